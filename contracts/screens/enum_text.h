#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

// How the screens' enumerations print in diagnostics: a plain value by its name, a bit mask by the names of its
// bits. A value that the names do not cover prints as its number.
namespace screens::detail {

using EnumName = std::pair<std::int32_t, std::string_view>;

inline std::string ValueText(std::int32_t value, std::initializer_list<EnumName> names) {
    for (const auto& [named, name] : names) {
        if (named == value)
            return std::string(name);
    }
    return std::to_string(value);
}

// The names of the set bits in ascending order, joined by ", ".
inline std::string FlagsText(std::int32_t value, std::initializer_list<EnumName> names) {
    std::string text;
    auto remaining = static_cast<std::uint32_t>(value);
    for (const auto& [named, name] : names) {
        const auto bits = static_cast<std::uint32_t>(named);
        if (bits != 0 && (remaining & bits) == bits) {
            if (!text.empty())
                text += ", ";
            text += name;
            remaining &= ~bits;
        }
    }
    if (remaining != 0 || text.empty())
        return ValueText(value, names);
    return text;
}

}  // namespace screens::detail
