#pragma once

#include <string>
#include <vector>

namespace data {

// Translated texts, numbers and dates in the player's language. Texts are looked up by key in the translation
// table; numbers and dates use the culture data of the current language (numbers) or of the device (dates).
class ILocalizationManager {
public:
    virtual ~ILocalizationManager() = default;

    // "en_US".
    virtual std::string DefaultLang() const = 0;

    // `number` in the current language's culture with `decimals` decimal digits (0 to 99): with `hideZeros`, at
    // most that many and trailing zeros dropped (the decimal separator too when none remains); without, exactly
    // that many. Group separators every three digits. Raises framework::ArgumentOutOfRangeException for a digit
    // count outside 0 to 99.
    virtual std::string GetNumberStringFormat(double number, int decimals, bool hideZeros) const = 0;
    // No decimals, hiding zeros.
    virtual std::string GetNumberStringFormat(double number) const = 0;
    // With the unit K, M, G or T for thousands, millions, billions and trillions: no decimals, hiding zeros.
    virtual std::string GetNumberStringBigUnitsFormat(double number) const = 0;
    // The same with that many decimals, hiding zeros.
    virtual std::string GetNumberStringBigUnitsFormat(double number, int decimals) const = 0;

    // Replaces the table with the CSV text. Raises data::CsvException for a text that breaks the CSV rules and
    // framework::ArgumentException for a repeated language code or key; the table then keeps what was added
    // before the failure.
    virtual void LoadFromString(const std::string& text) = 0;

    // The key's text in the current language; when the language or the key is missing, an error is logged and
    // the fallback is returned, or the key itself when the fallback is empty.
    virtual std::string Get(const std::string& key, const std::string& fallback) const = 0;
    virtual std::string Get(const std::string& key) const = 0;
    // That text as a composite format ("{0}", "{1}") filled with the parameters. A text whose places do not match
    // the parameters is logged as an error and returned unformatted.
    virtual std::string Get(const std::string& key, const std::string& fallback,
                            const std::vector<std::string>& parameters) const = 0;

    virtual std::string GetWithOrWithoutSuffix(const std::string& key, const std::string& suffix) const = 0;
    // The text of key + "_" + suffix, else of the key; else the fallback, or (with a warning) key + "_" + suffix
    // when the fallback is empty. Raises framework::KeyNotFoundException while the current language is not in
    // the table.
    virtual std::string GetWithOrWithoutSuffix(const std::string& key, const std::string& suffix,
                                               const std::string& fallback) const = 0;

    // "€" for "EUR", otherwise the code itself.
    virtual std::string GetLocalizationCurrency(const std::string& currency) const = 0;
    // The local date of that Unix second: "MM/dd/yyyy" in "en_US", "dd/MM/yyyy" otherwise, with the device
    // culture's date separator in place of "/".
    virtual std::string GetDate(int unixTimeSeconds) const = 0;
    // The local hour of that Unix second (0 to 23) followed by the text of "TIMER_HOURS_SYMBOL".
    virtual std::string GetHourOfDay(int unixTimeSeconds) const = 0;

    // Takes the language code as it is, unchecked.
    virtual void SetLanguage(const std::string& lang) = 0;
    // The version text that the log lines carry.
    virtual void SetVersion(const std::string& version) = 0;
    // Empties the table.
    virtual void ResetTrad() = 0;
};

}  // namespace data
