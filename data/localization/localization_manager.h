#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "contracts/data/localization_manager.h"
#include "platform/di/injection.h"

namespace data {

class LocalizationManager final : public ILocalizationManager {
public:
    using Contracts = di::Contracts<ILocalizationManager>;

    // Decimal digit counts the number formats accept.
    static constexpr int MaxDecimals = 99;

    LocalizationManager();
    ~LocalizationManager() override;
    LocalizationManager(const LocalizationManager&) = delete;
    LocalizationManager& operator=(const LocalizationManager&) = delete;

    std::string DefaultLang() const override;
    bool LanguageIsEnglish() const;

    std::string GetNumberStringFormat(double number, int decimals, bool hideZeros) const override;
    std::string GetNumberStringFormat(double number) const override;
    std::string GetNumberStringBigUnitsFormat(double number) const override;
    std::string GetNumberStringBigUnitsFormat(double number, int decimals) const override;
    std::string GetNumberStringBigUnitsFormat(double number, int decimals, bool hideZeros) const;

    void LoadFromString(const std::string& text) override;

    std::string Get(const std::string& key, const std::string& fallback) const override;
    std::string Get(const std::string& key) const override;
    std::string Get(const std::string& key, const std::string& fallback,
                    const std::vector<std::string>& parameters) const override;

    std::string GetWithOrWithoutSuffix(const std::string& key, const std::string& suffix) const override;
    std::string GetWithOrWithoutSuffix(const std::string& key, const std::string& suffix,
                                       const std::string& fallback) const override;

    std::string GetLocalizationCurrency(const std::string& currency) const override;
    std::string GetDate(int unixTimeSeconds) const override;
    std::string GetHourOfDay(int unixTimeSeconds) const override;

    void SetLanguage(const std::string& lang) override;
    void SetVersion(const std::string& version) override;
    void ResetTrad() override;

    const std::string& CurrentLang() const { return currentLang_; }
    const std::string& CurrentVersion() const { return currentVersion_; }

private:
    using Dictionary = std::unordered_map<std::string, std::string>;

    // The pattern text for a digit count, made on first use: "#,##0." and one "#" per digit when hiding zeros,
    // "N" and the count otherwise.
    const std::string& PatternFor(int decimals, bool hideZeros) const;
    // `number` written with a pattern of PatternFor in the current language's culture.
    std::string FormatWithPattern(double number, const std::string& pattern) const;

    std::string currentLang_;
    std::string currentVersion_;
    std::unordered_map<std::string, Dictionary> trad_;
    mutable std::map<int, std::string> hideZerosPatterns_;
    mutable std::map<int, std::string> numberPatterns_;
    // The culture's formatters, one per culture and pattern: making one is far slower than using it.
    struct Formatters;
    std::unique_ptr<Formatters> formatters_;
};

}  // namespace data
