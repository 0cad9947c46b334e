#pragma once

#include <string>
#include <string_view>

namespace data {

// The device's system language as one of the table's language codes.
class LocalizationHelper {
public:
    LocalizationHelper() = delete;

    // Dutch "nl_NL", French "fr_FR", German "de_DE", Italian "it_IT", Portuguese "pt_BR", Spanish "es_ES",
    // Turkish "tr_TR"; every other language, English included, "en_US". `systemLanguage` is the language's English
    // name as the device reports it ("French").
    static std::string GetLanguageCode(std::string_view systemLanguage);

    // The code of the device's own language (engine::Application::SystemLanguage()).
    static std::string GetDeviceLanguageCode();
};

}  // namespace data
