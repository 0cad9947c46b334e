#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/json/json_fields.h"
#include "platform/json/json_writers.h"

namespace levels {

// The game's record of a finished level inside the level-progress save: the money gained in the level and the
// texture the sculpture was painted with (no text when the save held null).
struct LevelSaveData {
    float MoneyGain = 0.0f;
    std::optional<std::string> TextureUsed;

    bool operator==(const LevelSaveData&) const = default;
};

inline void to_json(nlohmann::ordered_json& json, const LevelSaveData& record) {
    json = nlohmann::ordered_json::object();
    json["MoneyGain"] = json::WriteSingle(record.MoneyGain);
    json["TextureUsed"] = json::WriteOptionalText(record.TextureUsed);
}

inline void from_json(const nlohmann::ordered_json& json, LevelSaveData& record) {
    json::ReadMember(json, "MoneyGain", record.MoneyGain, json::Optional);
    json::ReadMember(json, "TextureUsed", record.TextureUsed, json::Optional);
}

}  // namespace levels
