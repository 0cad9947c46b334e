#pragma once

#include <cstdint>

#include "levels/missions/mission_creator.h"
#include "template/records/mission_level_configuration_data.h"

namespace baselode {

// The template's mission kinds.
enum class MissionType : std::int32_t {
    CompletedLevels = 1,
    ConnectToGame = 2,
    ShowInGameAd = 3,
};

// The game's creation over the template's tier data; the template keeps one creator, so the configuration read at
// start-up is trimmed by every creation in turn.
using MissionCreator = levels::MissionCreator<MissionLevelConfigurationData>;

}  // namespace baselode
