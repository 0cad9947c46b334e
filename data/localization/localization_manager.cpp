/*
 * Holds the translation table with the current language, and writes texts, numbers and dates.
 * LoadFromString fills trad_ with one dictionary per language code, and SetLanguage names the code
 * that later lookups use; either may come first, because the code is looked up at each call.
 * Numbers pass through PatternFor and FormatWithPattern to a cached ICU formatter with the current
 * language's symbols. Dates take their field order from the current language, but their separator
 * and calendar from the device's culture. The number methods are const yet fill caches, so even
 * they change the manager's state.
 */
#include "data/localization/localization_manager.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/fieldpos.h>
#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "data/localization/composite_format.h"
#include "data/localization/csv_reader.h"
#include "framework/config_assets.h"
#include "framework/exceptions.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/time_source.h"

namespace data {

namespace {

constexpr std::string_view EnglishCode = "en_US";
constexpr std::string_view HoursSymbolKey = "TIMER_HOURS_SYMBOL";

std::string ToUtf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

// The culture of a BCP 47 name; the invariant culture for an empty name or one that is not a language tag.
icu::Locale CultureLocale(const std::string& culture) {
    if (culture.empty())
        return icu::Locale::getRoot();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(culture, status);
    if (U_FAILURE(status) || locale.isBogus())
        return icu::Locale::getRoot();
    return locale;
}

// "fr_FR" names the culture fr-FR.
std::string CultureOfLanguage(const std::string& lang) {
    std::string culture = lang;
    for (char& c : culture) {
        if (c == '_')
            c = '-';
    }
    return culture;
}

// The ICU pattern that writes what a pattern text of PatternFor writes.
std::string IcuPattern(const std::string& pattern) {
    // "N2" asks for exactly two decimals and becomes "#,##0.00"; "N0" has no point at all.
    if (!pattern.empty() && pattern[0] == 'N') {
        const int decimals = std::stoi(pattern.substr(1));
        return decimals == 0 ? "#,##0" : "#,##0." + std::string(static_cast<std::size_t>(decimals), '0');
    }
    // "#,##0." followed by the optional digits; with none, the point is not written.
    const std::size_t optional = pattern.size() - std::string_view("#,##0.").size();
    return optional == 0 ? "#,##0" : "#,##0." + std::string(optional, '#');
}

// The number to 15 significant digits, as an exact decimal text, so that rounding to the pattern's decimals
// works on the digits a reader sees (0.285 rounds to 0.29, not to the binary value's 0.28).
std::string SignificantDigits(double number) {
    // One digit before the point and fourteen after it make the fifteen: 0.285 becomes
    // "2.85000000000000e-01".
    return fmt::format("{:.14e}", number);
}

// Date fields in the culture's own calendar, at a local time given as seconds since 1970-01-01 00:00:00.
struct LocalDate {
    int year;
    int month;
    int day;
};

LocalDate CivilDate(std::int64_t localSeconds) {
    // Rounds down rather than towards zero, so one second before the epoch falls on 1969-12-31.
    const auto days =
        std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds{std::chrono::seconds{localSeconds}});
    const std::chrono::year_month_day date{days};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day()))};
}

LocalDate CultureDate(std::int64_t localSeconds, const icu::Locale& locale) {
    const LocalDate gregorian = CivilDate(localSeconds);
    UErrorCode status = U_ZERO_ERROR;
    // The seconds already include the local offset, so the calendar runs in GMT to avoid adding
    // one again. It takes ownership of the zone it is given, hence the clone.
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), locale, status));
    if (U_FAILURE(status) || calendar == nullptr || std::string_view(calendar->getType()) == "gregorian")
        return gregorian;
    // ICU counts in milliseconds and numbers months from 0. For a Buddhist calendar the year 2024
    // comes out as 2567.
    calendar->setTime(static_cast<UDate>(localSeconds) * 1000.0, status);
    const LocalDate date{calendar->get(UCAL_YEAR, status), calendar->get(UCAL_MONTH, status) + 1,
                         calendar->get(UCAL_DATE, status)};
    // ICU calls do nothing once `status` holds a failure, so one check covers the whole chain.
    return U_FAILURE(status) ? gregorian : date;
}

// The text between the first two date fields of the culture's short date pattern ("." in "dd.MM.yy"), without
// quoting and direction marks; "/" for the invariant culture and for one that has none to read.
std::string DateSeparator(const std::string& culture) {
    const icu::Locale locale = CultureLocale(culture);
    if (culture.empty() || locale == icu::Locale::getRoot())
        return "/";
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
    // The cast also gives null when no format was created, so both cases fall back to "/".
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
    if (simple == nullptr)
        return "/";
    icu::UnicodeString icuPattern;
    simple->toPattern(icuPattern);
    const std::string pattern = ToUtf8(icuPattern);

    auto isField = [](char c) { return c == 'd' || c == 'M' || c == 'y' || c == 'L'; };
    // Finds the first field letter outside quotes, since quoted text may contain the same letters
    // as plain words.
    std::size_t i = 0;
    bool inQuote = false;
    while (i < pattern.size() && (inQuote || !isField(pattern[i]))) {
        if (pattern[i] == '\'')
            inQuote = !inQuote;
        ++i;
    }
    if (i == pattern.size())
        return "/";
    const char field = pattern[i];
    // A run of one letter is a single field, so "dd" or "yyyy" is passed as a whole.
    while (i < pattern.size() && pattern[i] == field)
        ++i;
    std::string separator;
    inQuote = false;
    // Collects everything up to the next field letter outside quotes. Single quotes are dropped
    // and a doubled one stands for a literal quote: "d 'de' M" gives " de ".
    for (; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                separator += '\'';
                ++i;
            } else {
                inQuote = !inQuote;
            }
            continue;
        }
        if (!inQuote && isField(c))
            break;
        separator += c;
    }
    // Each mark takes several bytes in UTF-8, so it is searched for and erased as a string. If
    // nothing else was there, "/" is used.
    for (std::string_view mark : {"\u200E", "\u200F", "\u061C"}) {
        for (std::size_t at = separator.find(mark); at != std::string::npos; at = separator.find(mark))
            separator.erase(at, mark.size());
    }
    return separator.empty() ? "/" : separator;
}

// Widened to 64 bits before the offset is added, so times near the limits of int do not overflow.
std::int64_t LocalSeconds(int unixTimeSeconds) {
    return static_cast<std::int64_t>(unixTimeSeconds) + engine::TimeSources::Current().LocalOffset().count();
}

}  // namespace

// ICU formatters are costly to build, so one is kept for each pair of culture and pattern for as
// long as the manager lives.
struct LocalizationManager::Formatters {
    std::map<std::string, std::unique_ptr<icu::DecimalFormat>> byCultureAndPattern;

    icu::DecimalFormat& For(const std::string& culture, const std::string& pattern);
};

LocalizationManager::LocalizationManager() : formatters_(std::make_unique<Formatters>()) {}
// Defined here, after Formatters is complete, because unique_ptr cannot delete an incomplete type.
LocalizationManager::~LocalizationManager() = default;

std::string LocalizationManager::DefaultLang() const {
    return std::string(EnglishCode);
}

// An exact match: another English code, such as "en_GB", does not count.
bool LocalizationManager::LanguageIsEnglish() const {
    return currentLang_ == EnglishCode;
}

// --- Numbers ---------------------------------------------------------------------------------------------------

const std::string& LocalizationManager::PatternFor(int decimals, bool hideZeros) const {
    // Refused before the cache is touched, so the string built below has a bounded length and
    // IcuPattern never sees a negative count.
    if (decimals < 0 || decimals > MaxDecimals) {
        throw framework::ArgumentOutOfRangeException(
            "decimals", fmt::format("A number is written with 0 to {} decimal digits, not {}.", MaxDecimals, decimals));
    }
    auto& cache = hideZeros ? hideZerosPatterns_ : numberPatterns_;
    auto found = cache.find(decimals);
    // With two decimals the pattern is "#,##0.##" when zeros are hidden and "N2" when they are
    // kept. The two caches are separate because both use the number of decimals as their key.
    if (found == cache.end()) {
        std::string pattern = hideZeros ? "#,##0." + std::string(static_cast<std::size_t>(decimals), '#')
                                        : "N" + std::to_string(decimals);
        found = cache.emplace(decimals, std::move(pattern)).first;
    }
    return found->second;
}

icu::DecimalFormat& LocalizationManager::Formatters::For(const std::string& culture, const std::string& pattern) {
    // The line break keeps the two parts apart, so different pairs cannot run together into one
    // key.
    const std::string cacheKey = culture + '\n' + pattern;
    auto found = byCultureAndPattern.find(cacheKey);
    if (found != byCultureAndPattern.end())
        return *found->second;

    UErrorCode status = U_ZERO_ERROR;
    auto symbols = std::make_unique<icu::DecimalFormatSymbols>(CultureLocale(culture), status);
    if (U_FAILURE(status)) {
        // Must be reset, or the second attempt would see the old failure and do nothing.
        status = U_ZERO_ERROR;
        symbols = std::make_unique<icu::DecimalFormatSymbols>(icu::Locale::getRoot(), status);
    }
    // The formatter takes ownership of the symbols, hence the release.
    auto formatter = std::make_unique<icu::DecimalFormat>(icu::UnicodeString::fromUTF8(IcuPattern(pattern)),
                                                          symbols.release(), status);
    if (U_FAILURE(status))
        throw std::runtime_error(
            fmt::format("No number format for the pattern \"{}\": {}", pattern, u_errorName(status)));
    // Group every three digits from the first thousand, whatever the culture's own habit for four-digit numbers.
    formatter->setMinimumGroupingDigits(1);
    formatter->setRoundingMode(icu::DecimalFormat::kRoundHalfUp);  // halves away from zero
    formatter->setDecimalSeparatorAlwaysShown(false);
    return *byCultureAndPattern.emplace(cacheKey, std::move(formatter)).first->second;
}

std::string LocalizationManager::FormatWithPattern(double number, const std::string& pattern) const {
    icu::DecimalFormat& formatter = formatters_->For(CultureOfLanguage(currentLang_), pattern);
    icu::UnicodeString out;
    // Infinity and not-a-number have no decimal digits, so they cannot take the route through
    // SignificantDigits.
    if (!std::isfinite(number)) {
        // The culture's own infinity and not-a-number symbols.
        formatter.format(number, out);
        return ToUtf8(out);
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::string digits = SignificantDigits(number);
    // Built from the decimal text, so ICU rounds those digits and not the binary double.
    const icu::Formattable value(icu::StringPiece(digits.data(), static_cast<int32_t>(digits.size())), status);
    icu::FieldPosition position;
    formatter.format(value, out, position, status);
    if (U_FAILURE(status))
        throw std::runtime_error(fmt::format("The number {} cannot be written: {}", digits, u_errorName(status)));
    return ToUtf8(out);
}

std::string LocalizationManager::GetNumberStringFormat(double number, int decimals, bool hideZeros) const {
    return FormatWithPattern(number, PatternFor(decimals, hideZeros));
}

// Whole numbers by default, with halves rounded away from zero: 2.5 gives "3".
std::string LocalizationManager::GetNumberStringFormat(double number) const {
    return GetNumberStringFormat(number, 0, true);
}

std::string LocalizationManager::GetNumberStringBigUnitsFormat(double number) const {
    // With no decimals the scaled value is rounded too: 1500 becomes 1.5 and is written "2K". Ask
    // for one decimal to get the half.
    return GetNumberStringBigUnitsFormat(number, 0, true);
}

std::string LocalizationManager::GetNumberStringBigUnitsFormat(double number, int decimals) const {
    return GetNumberStringBigUnitsFormat(number, decimals, true);
}

std::string LocalizationManager::GetNumberStringBigUnitsFormat(double number, int decimals, bool hideZeros) const {
    // Fetched first, so a bad number of decimals raises whatever the number is.
    const std::string& pattern = PatternFor(decimals, hideZeros);
    // The unit is chosen before rounding, so 999999 with one decimal is "1,000K". A negative number has none.
    std::string_view unit;
    // Tested from the largest unit down, because each test has only a lower bound. 2500000 is
    // divided to 2.5 and gets "M"; below 1000 the unit stays empty and nothing is appended.
    if (number >= 1e12) {
        number /= 1e12;
        unit = "T";
    } else if (number >= 1e9) {
        number /= 1e9;
        unit = "G";
    } else if (number >= 1e6) {
        number /= 1e6;
        unit = "M";
    } else if (number >= 1e3) {
        number /= 1e3;
        unit = "K";
    }
    return FormatWithPattern(number, pattern).append(unit);
}

// --- Table -----------------------------------------------------------------------------------------------------

void LocalizationManager::LoadFromString(const std::string& text) {
    // The old table goes first, so after an error the manager holds only what was read before the
    // bad line, not the previous table.
    trad_.clear();
    CsvReader reader(text);
    const CsvRecord& header = reader.Header();

    // Dictionary nodes stay where they are when the table grows, so the column pointers stay valid.
    std::vector<Dictionary*> columns;
    // Starts at 1 because column 0 holds the keys; its header text is not used.
    for (std::size_t column = 1; column < header.Fields.size(); ++column) {
        const std::string& code = header.Fields[column];
        auto [entry, added] = trad_.try_emplace(code);
        if (!added) {
            throw framework::ArgumentException(
                fmt::format("line {}: the language code \"{}\" appears twice in the header row", header.Line, code));
        }
        columns.push_back(&entry->second);
    }

    CsvRecord record;
    while (reader.Read(record)) {
        const std::string& key = record.Fields[0];
        // Read has checked that the record is as wide as the header, so `column - 1` always has
        // its dictionary. An empty cell is stored as an empty text, which Get returns as found.
        for (std::size_t column = 1; column < record.Fields.size(); ++column) {
            if (!columns[column - 1]->try_emplace(key, record.Fields[column]).second) {
                throw framework::ArgumentException(
                    fmt::format("line {}: the key \"{}\" appears twice in the table", record.Line, key));
            }
        }
    }
}

// Empties the table only; the current language and version stay.
void LocalizationManager::ResetTrad() {
    trad_.clear();
}

// The code is not checked against the table. One without a column shows up later: Get logs an
// error, and GetWithOrWithoutSuffix raises.
void LocalizationManager::SetLanguage(const std::string& lang) {
    currentLang_ = lang;
}

void LocalizationManager::SetVersion(const std::string& version) {
    currentVersion_ = version;
}

// --- Texts -----------------------------------------------------------------------------------------------------

std::string LocalizationManager::Get(const std::string& key, const std::string& fallback) const {
    // A missing language and a missing key are both logged with the table version, then answered
    // in the same way, so a caller always gets something to show.
    const auto language = trad_.find(currentLang_);
    if (language == trad_.end()) {
        engine::Log::Error(
            fmt::format("Language \"{}\" not found in trad dictionnary - {}", currentLang_, currentVersion_));
    } else {
        const auto text = language->second.find(key);
        if (text != language->second.end())
            return text->second;
        engine::Log::Error(fmt::format("Key \"{}\" not found in trad dictionnary - {}", key, currentVersion_));
    }
    // An empty fallback counts as none, and the key itself becomes the visible text.
    return fallback.empty() ? key : fallback;
}

std::string LocalizationManager::Get(const std::string& key) const {
    return Get(key, std::string());
}

std::string LocalizationManager::Get(const std::string& key, const std::string& fallback,
                                     const std::vector<std::string>& parameters) const {
    // The fallback or the key is formatted as well when the text is missing, so a fallback of
    // "Level {0}" with "3" gives "Level 3".
    std::string text = Get(key, fallback);
    try {
        return FormatComposite(text, parameters);
    } catch (const framework::FormatException& error) {
        // A translation that does not fit its parameters is shown as it is written rather than not at all.
        engine::Log::Error(fmt::format("Key \"{}\" cannot be formatted: {} - {}", key, error.what(), currentVersion_));
        return text;
    }
}

std::string LocalizationManager::GetWithOrWithoutSuffix(const std::string& key, const std::string& suffix) const {
    return GetWithOrWithoutSuffix(key, suffix, std::string());
}

std::string LocalizationManager::GetWithOrWithoutSuffix(const std::string& key, const std::string& suffix,
                                                        const std::string& fallback) const {
    // For "TITLE" and "SHORT" the order is "TITLE_SHORT", then "TITLE", then the fallback, and
    // last the name "TITLE_SHORT" itself with a warning.
    const std::string candidate = key + "_" + suffix;
    const auto language = trad_.find(currentLang_);
    // Unlike Get, this raises for a missing language, even when a fallback is given.
    if (language == trad_.end()) {
        throw framework::KeyNotFoundException(
            currentLang_, fmt::format("The given key '{}' was not present in the dictionary.", currentLang_));
    }
    if (const auto text = language->second.find(candidate); text != language->second.end())
        return text->second;
    if (const auto text = language->second.find(key); text != language->second.end())
        return text->second;
    if (!fallback.empty())
        return fallback;
    engine::Log::Warning(fmt::format("Key \"{}\" not found in trad dictionnary - {}", candidate, currentVersion_));
    return candidate;
}

std::string LocalizationManager::GetLocalizationCurrency(const std::string& currency) const {
    // Only the exact code "EUR" has a symbol; any other text, an empty one included, comes back
    // unchanged.
    return currency == "EUR" ? "€" : currency;
}

// --- Dates -----------------------------------------------------------------------------------------------------

std::string LocalizationManager::GetDate(int unixTimeSeconds) const {
    // The device's own culture decides the separator and the calendar, whatever language the texts are in.
    const std::string& device = engine::Application::CurrentCulture();
    // The shift to local time comes before the split into fields, because the offset can move the
    // time into the neighbouring day.
    const LocalDate date = CultureDate(LocalSeconds(unixTimeSeconds), CultureLocale(device));
    const std::string separator = DateSeparator(device);
    // Month first for English, day first for every other language. With "/" and no offset, 2678400
    // gives "02/01/1970" in English and "01/02/1970" otherwise.
    if (LanguageIsEnglish())
        return fmt::format("{:02}{}{:02}{}{:04}", date.month, separator, date.day, separator, date.year);
    return fmt::format("{:02}{}{:02}{}{:04}", date.day, separator, date.month, separator, date.year);
}

std::string LocalizationManager::GetHourOfDay(int unixTimeSeconds) const {
    constexpr std::int64_t SecondsPerDay = 86'400;
    // The remainder of a negative time is negative in C++, so a day is added and the remainder
    // taken again: -3600 becomes 82800, which is 23 hours.
    const std::int64_t secondOfDay = ((LocalSeconds(unixTimeSeconds) % SecondsPerDay) + SecondsPerDay) % SecondsPerDay;
    // The hour runs from 0 to 23 without a leading zero. The symbol is an ordinary table text, so
    // if it is missing Get logs an error and the key's name follows the hour.
    return std::to_string(secondOfDay / 3600) + Get(std::string(HoursSymbolKey));
}

}  // namespace data
