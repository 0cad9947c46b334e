/*
 * Builds a version from dotted text, one component per pass, and gives up on the whole text at the
 * first part that breaks a rule.
 */
#include "data/remote_config/application_version.h"

#include <charconv>
#include <system_error>

namespace data {

std::optional<ApplicationVersion> ApplicationVersion::TryParse(std::string_view text) {
    ApplicationVersion version;
    while (true) {
        const std::size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        // Checked before a part is added, so "1.2.3.4.5" fails on its fifth part and "1.2." on the
        // empty part after the last dot.
        if (part.empty() || version.components_.size() == 4)
            return std::nullopt;
        // std::from_chars would take a leading minus, so this loop is what rejects "1.-2".
        for (char c : part) {
            if (c < '0' || c > '9')
                return std::nullopt;
        }
        std::int32_t value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (error != std::errc() || end != part.data() + part.size())
            return std::nullopt;
        version.components_.push_back(value);
        if (dot == std::string_view::npos)
            break;
        text.remove_prefix(dot + 1);
    }
    if (version.components_.size() < 2)
        return std::nullopt;
    return version;
}

}  // namespace data
