#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "data/catalogue/json_fields.h"

// Reading and writing the members of the save files. A member of the wrong type, or a number that its field
// cannot hold, fails with JsonFieldError naming the member rather than being converted or cut to fit.

namespace data::save_json {

// The smallest magnitude that rounds to infinity in single precision: 2^128 - 2^103. Anything below it rounds
// to a finite float, FLT_MAX included for the texts just above it that the shortest writer produces.
inline constexpr double kSingleOverflow = 0x1.ffffffp+127;

// A single-precision number from an integer or decimal JSON number, rounded to the nearest float.
inline float ReadSingle(const nlohmann::ordered_json& value, std::string_view name) {
    if (value.is_number_unsigned())
        return static_cast<float>(value.get<std::uint64_t>());
    if (value.is_number_integer())
        return static_cast<float>(value.get<std::int64_t>());
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number) || std::fabs(number) >= kSingleOverflow)
            throw JsonFieldError(std::string(name),
                                 "must be a single-precision number, and " + value.dump() + " is out of range");
        if (std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max()))
            return number > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
        return static_cast<float>(number);
    }
    throw JsonFieldError(std::string(name), "must be a number, not " + json_fields::KindOf(value));
}

// A float as the JSON number of its shortest round-trip text, so 0.1f is written 0.1 and not as the double
// nearest to it. A value that is not finite has no JSON number and is written as null.
inline nlohmann::ordered_json WriteSingle(float value) {
    if (!std::isfinite(value))
        return nullptr;
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double number = 0.0;
    std::from_chars(text, written.ptr, number);
    return number;
}

// A text that may be absent: JSON null reads as no text.
inline std::optional<std::string> ReadOptionalText(const nlohmann::ordered_json& value, std::string_view name) {
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw JsonFieldError(std::string(name), "must be a text or null, not " + json_fields::KindOf(value));
    return value.get<std::string>();
}

inline nlohmann::ordered_json WriteOptionalText(const std::optional<std::string>& text) {
    if (!text)
        return nullptr;
    return *text;
}

// Members of a record; an absent member leaves the field at its default (0, no text).
inline void ReadSingleMember(const nlohmann::ordered_json& object, std::string_view name, float& field) {
    const auto* value = json_fields::Find(object, name);
    field = value == nullptr ? 0.0f : ReadSingle(*value, name);
}

inline void ReadOptionalTextMember(const nlohmann::ordered_json& object, std::string_view name,
                                   std::optional<std::string>& field) {
    const auto* value = json_fields::Find(object, name);
    field = value == nullptr ? std::nullopt : ReadOptionalText(*value, name);
}

inline void RequireObject(const nlohmann::ordered_json& value, std::string_view name) {
    if (!value.is_object())
        throw JsonFieldError(std::string(name), "must be an object, not " + json_fields::KindOf(value));
}

}  // namespace data::save_json
