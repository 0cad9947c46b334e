/*
 * Maps an English language name to one of the table's codes by a scan of a small fixed list, with
 * a default code for names not listed; the device's own language goes through the same lookup.
 */
#include "data/localization/localization_helper.h"

#include <array>
#include <utility>

#include "platform/engine/application.h"

namespace data {

namespace {

// Names must match letter for letter: "french" gets the default code.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> LanguageCodes{{
    {"Dutch", "nl_NL"},
    {"French", "fr_FR"},
    {"German", "de_DE"},
    {"Italian", "it_IT"},
    {"Portuguese", "pt_BR"},
    {"Spanish", "es_ES"},
    {"Turkish", "tr_TR"},
}};

constexpr std::string_view DefaultCode = "en_US";

}  // namespace

std::string LocalizationHelper::GetLanguageCode(std::string_view systemLanguage) {
    for (const auto& [language, code] : LanguageCodes) {
        if (language == systemLanguage)
            return std::string(code);
    }
    return std::string(DefaultCode);
}

std::string LocalizationHelper::GetDeviceLanguageCode() {
    return GetLanguageCode(engine::Application::SystemLanguage());
}

}  // namespace data
