#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// Writing the members of the files the program saves; they are read with json::ReadMember (json_fields.h).

namespace json {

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

inline nlohmann::ordered_json WriteOptionalText(const std::optional<std::string>& text) {
    if (!text)
        return nullptr;
    return *text;
}

}  // namespace json
