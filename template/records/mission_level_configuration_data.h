#pragma once

#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "levels/missions/mission.h"
#include "levels/missions/mission_entities.h"
#include "levels/missions/missions_json.h"
#include "platform/json/json_fields.h"
#include "platform/json/json_text.h"

namespace baselode {

// The template's missions read the same tier variants as the game's ("mincl", "maxcl", "ts").
using PlayerCompletedLevelsAndMissionTotalSteps = levels::PlayerCompletedLevelsAndMissionTotalSteps;

// The data of one tier entry of the template's missions: its own type, so that its stored missions carry the
// template's type tag and a set stored by the game does not read as the template's.
struct MissionLevelConfigurationData {
    std::vector<PlayerCompletedLevelsAndMissionTotalSteps> Variants;  // "Variants"

    bool operator==(const MissionLevelConfigurationData&) const = default;

    friend void from_json(const nlohmann::ordered_json& json, MissionLevelConfigurationData& record) {
        json::ReadMember(json, "Variants", record.Variants, json::Optional);
    }
};

// The template's "missions_configuration" text, read as the game reads its own. Raises json::SyntaxError or
// json::FieldError.
inline levels::MissionsConfiguration<MissionLevelConfigurationData> ParseMissionsConfiguration(std::string_view text) {
    levels::MissionsConfiguration<MissionLevelConfigurationData> configuration;
    json::ReadValue(json::ParseText<nlohmann::ordered_json>(text), configuration);
    return configuration;
}

}  // namespace baselode

template <>
struct levels::MissionTypeTag<baselode::MissionLevelConfigurationData> {
    static constexpr std::string_view Value =
        "Missions.Entities.Mission`1[[Baselode.Scripts.Missions.Entities.MissionLevelConfigurationData, "
        "Assembly-CSharp]], Missions";
};
