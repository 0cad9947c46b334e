#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/log.h"

// Writing the members of the files the program saves; they are read with json::ReadMember (json_fields.h).

namespace json {

// A float as the JSON number of its shortest round-trip text, so 0.1f is written 0.1 and not as the double
// nearest to it. NaN and the infinities have no JSON number, and a null would make the whole file unreadable:
// they are logged and written as 0.
inline nlohmann::ordered_json WriteSingle(float value) {
    if (!std::isfinite(value)) {
        engine::Log::Error(
            fmt::format("A number that is not finite ({}) cannot be saved: 0 is written instead", value));
        return 0.0;
    }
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
