#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "data/save/save_json.h"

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
    json["MoneyGain"] = data::save_json::WriteSingle(record.MoneyGain);
    json["TextureUsed"] = data::save_json::WriteOptionalText(record.TextureUsed);
}

inline void from_json(const nlohmann::ordered_json& json, LevelSaveData& record) {
    data::save_json::RequireObject(json, "");
    data::save_json::ReadSingleMember(json, "MoneyGain", record.MoneyGain);
    data::save_json::ReadOptionalTextMember(json, "TextureUsed", record.TextureUsed);
}

}  // namespace levels
