#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/json/json_fields.h"
#include "platform/json/json_writers.h"

namespace levels {

// The game's result of a finished level: the money gained in it and the texture the sculpture was painted with.
struct LevelResultData {
    float MoneyGain = 0.0f;
    std::optional<std::string> TextureUsed;

    bool operator==(const LevelResultData&) const = default;
};

inline void to_json(nlohmann::ordered_json& json, const LevelResultData& record) {
    json = nlohmann::ordered_json::object();
    json["MoneyGain"] = json::WriteSingle(record.MoneyGain);
    json["TextureUsed"] = json::WriteOptionalText(record.TextureUsed);
}

inline void from_json(const nlohmann::ordered_json& json, LevelResultData& record) {
    json::ReadMember(json, "MoneyGain", record.MoneyGain, json::Optional);
    json::ReadMember(json, "TextureUsed", record.TextureUsed, json::Optional);
}

}  // namespace levels
