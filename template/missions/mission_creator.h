#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/optional.h"
#include "levels/missions/mission.h"
#include "levels/missions/missions_random.h"
#include "template/records/mission_level_configuration_data.h"

namespace baselode {

// The template's mission kinds.
enum class MissionType : std::int32_t {
    CompletedLevels = 1,
    ConnectToGame = 2,
    ShowInGameAd = 3,
};

// Decides which missions a new set holds, with the game's creation algorithm. It keeps its state between
// creations: the tiers still without a mission, and one RunningMissions object that every creation refills. The
// configurations it is given are trimmed in place, so a later creation over the same configurations sees only
// the tier entries that the earlier ones left.
class MissionCreator {
public:
    using Data = MissionLevelConfigurationData;
    using Configuration = levels::MissionConfiguration<Data>;
    using ConfigurationPtr = std::shared_ptr<Configuration>;
    using Running = std::shared_ptr<levels::RunningMissions<Data>>;

    static constexpr std::int64_t MissionsDurationInSeconds = 86400;

    explicit MissionCreator(std::shared_ptr<levels::IMissionsRandom> random);

    // The new set, ending 24 hours from now (local time), or empty after the 50-cycle error, in which case the
    // reused set is left as it was.
    framework::Optional<Running> CreateNewMissions(const std::vector<ConfigurationPtr>& configuration,
                                                   std::int32_t completedLevels);

    // The variant match for the completed-level count of the current creation.
    bool AreVariantConditionsFulfilled(const Configuration& configuration,
                                       const levels::MissionLevelConfiguration<Data>& level,
                                       const PlayerCompletedLevelsAndMissionTotalSteps& variant) const;
    // Whether one of the tier entry's variants matches.
    bool IsLevelMissionAvailable(const Configuration& configuration,
                                 const levels::MissionLevelConfiguration<Data>& level) const;
    // Whether one of the configuration's tier entries has a matching variant.
    bool IsMissionAvailable(const Configuration& configuration) const;

    const std::vector<std::int32_t>& RemainingMissionLevels() const { return remainingMissionLevels_; }

private:
    struct Pick {
        std::int32_t MissionId = 0;
        std::int32_t LevelId = 0;
    };

    void Trim();
    void Place(const Pick& pick);
    ConfigurationPtr Choose(const std::vector<ConfigurationPtr>& candidates);
    std::shared_ptr<levels::Mission<Data>> CreateMission(std::int32_t missionType, std::int32_t level) const;
    bool Create();

    std::shared_ptr<levels::IMissionsRandom> random_;
    std::vector<ConfigurationPtr> configuration_;
    std::int32_t completedLevels_ = 0;
    std::vector<ConfigurationPtr> availableMissions_;
    std::vector<std::int32_t> remainingMissionLevels_;
    Running runningMissions_ = std::make_shared<levels::RunningMissions<Data>>();
};

}  // namespace baselode
