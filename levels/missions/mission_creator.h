#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "framework/date_time_helper.h"
#include "framework/exceptions.h"
#include "framework/optional.h"
#include "levels/missions/mission.h"
#include "levels/missions/missions_logger.h"
#include "levels/missions/missions_random.h"
#include "platform/engine/clock.h"

namespace levels {

// The configurations of a parsed configuration text, each tier entry's steps taken from its first variant that
// admits that completed-level count (an entry without one keeps its own).
template <class T>
std::vector<std::shared_ptr<MissionConfiguration<T>>> ConfigurationsForPlayer(MissionsConfiguration<T> parsed,
                                                                              std::int32_t completedLevels) {
    std::vector<std::shared_ptr<MissionConfiguration<T>>> configurations;
    for (auto& configuration : parsed.Missions) {
        for (auto& level : configuration.Levels) {
            for (const auto& variant : level.Data.Variants) {
                if (variant.Matches(completedLevels)) {
                    level.TotalSteps = variant.TotalSteps;
                    break;
                }
            }
        }
        configurations.push_back(std::make_shared<MissionConfiguration<T>>(std::move(configuration)));
    }
    return configurations;
}

// A new mission of the first configuration of that kind, from its tier entry, which must exist.
template <class T>
std::shared_ptr<Mission<T>> CreateMission(const std::vector<std::shared_ptr<MissionConfiguration<T>>>& configurations,
                                          std::int32_t missionType, std::int32_t level) {
    for (const auto& configuration : configurations) {
        if (configuration->Id != missionType)
            continue;
        const auto entry = configuration->GetLevel(level);
        if (!entry.HasValue)
            break;
        if (entry.Value.TotalSteps <= 0)
            MissionsLogger::LogWarning(
                fmt::format("GameMissionsController - The mission of type {} at level {} has {} total steps: it "
                            "cannot complete",
                            missionType, entry.Value.LevelId, entry.Value.TotalSteps));
        return std::make_shared<Mission<T>>(missionType, entry.Value.LevelId, entry.Value.RewardAmount,
                                            entry.Value.TotalSteps);
    }
    throw framework::ArgumentException(
        fmt::format("No configuration of the mission type {} has a tier entry for the level {}", missionType, level));
}

// Decides which missions a new set holds: one mission per tier, a kind that is alone on a tier first, then the
// first tier still open from the kinds that have it, picked at random. It keeps its state between creations: the
// tiers still without a mission, and one RunningMissions object that every creation refills. The configurations
// it is given are trimmed in place, so a later creation over the same configurations sees only the tier entries
// that the earlier ones left. T is the data of a tier entry; its Variants tell which players a tier entry admits.
template <class T>
class MissionCreator {
public:
    using Data = T;
    using Configuration = MissionConfiguration<T>;
    using ConfigurationPtr = std::shared_ptr<Configuration>;
    using Level = MissionLevelConfiguration<T>;
    using Variant = typename decltype(T::Variants)::value_type;
    using Running = std::shared_ptr<RunningMissions<T>>;

    static constexpr std::int64_t MissionsDurationInSeconds = 86400;

    explicit MissionCreator(std::shared_ptr<IMissionsRandom> random) : random_(std::move(random)) {}

    // Refills the reused set for that completed-level count, ending 24 hours from now (local time). False after
    // the 50-cycle error: the set then holds what the failed creation had put in it.
    bool Create(const std::vector<ConfigurationPtr>& configuration, std::int32_t completedLevels) {
        configuration_ = configuration;
        completedLevels_ = completedLevels;
        return Create();
    }

    // The refilled set, or empty after the 50-cycle error, in which case the reused set is left as it was: it
    // may be the one published.
    framework::Optional<Running> CreateNewMissions(const std::vector<ConfigurationPtr>& configuration,
                                                   std::int32_t completedLevels) {
        const auto endTime = runningMissions_->EndTime;
        auto missions = runningMissions_->Missions;
        if (Create(configuration, completedLevels))
            return framework::Optionals::Of(runningMissions_);
        runningMissions_->EndTime = endTime;
        runningMissions_->Missions = std::move(missions);
        return framework::Optionals::Empty<Running>();
    }

    // The reused set that every creation refills.
    const Running& RunningSet() const { return runningMissions_; }

    // The variant match for the completed-level count of the current creation.
    bool AreVariantConditionsFulfilled(const Configuration& /*configuration*/, const Level& /*level*/,
                                       const Variant& variant) const {
        return variant.Matches(completedLevels_);
    }
    // Whether one of the tier entry's variants matches.
    bool IsLevelMissionAvailable(const Configuration& configuration, const Level& level) const {
        return std::any_of(level.Data.Variants.begin(), level.Data.Variants.end(), [&](const auto& variant) {
            return AreVariantConditionsFulfilled(configuration, level, variant);
        });
    }
    // Whether one of the configuration's tier entries has a matching variant.
    bool IsMissionAvailable(const Configuration& configuration) const {
        return std::any_of(configuration.Levels.begin(), configuration.Levels.end(),
                           [&](const auto& level) { return IsLevelMissionAvailable(configuration, level); });
    }

    // The tiers without a mission, kept between creations.
    const std::vector<std::int32_t>& RemainingMissionLevels() const { return remainingMissionLevels_; }

private:
    struct Pick {
        std::int32_t MissionId = 0;
        std::int32_t LevelId = 0;
    };

    // Configurations grouped by tier, in the order the tiers are first met.
    struct TierGroup {
        std::int32_t Tier = 0;
        std::vector<ConfigurationPtr> Members;
    };

    static void AddToGroup(std::vector<TierGroup>& groups, std::int32_t tier, const ConfigurationPtr& configuration) {
        for (auto& group : groups) {
            if (group.Tier == tier) {
                group.Members.push_back(configuration);
                return;
            }
        }
        groups.push_back({tier, {configuration}});
    }

    bool Remaining(std::int32_t tier) const {
        return std::find(remainingMissionLevels_.begin(), remainingMissionLevels_.end(), tier) !=
               remainingMissionLevels_.end();
    }

    void RemoveRemaining(std::int32_t tier) {
        const auto found = std::find(remainingMissionLevels_.begin(), remainingMissionLevels_.end(), tier);
        if (found != remainingMissionLevels_.end())
            remainingMissionLevels_.erase(found);
    }

    bool Create() {
        availableMissions_.clear();
        for (const auto& configuration : configuration_) {
            availableMissions_.push_back(configuration);
            for (const auto& level : configuration->Levels)
                if (!Remaining(level.LevelId))
                    remainingMissionLevels_.push_back(level.LevelId);
        }

        // Tier entries that no variant admits for this player are dropped; their tiers stay to be filled.
        for (const auto& configuration : availableMissions_) {
            std::vector<std::size_t> dropped;
            for (std::size_t i = 0; i < configuration->Levels.size(); ++i) {
                const auto& level = configuration->Levels[i];
                if (level.Data.Variants.empty())
                    MissionsLogger::LogWarning(
                        fmt::format("The mission with id : {0} has no variant for the level id {1}", configuration->Id,
                                    level.LevelId));
                if (!IsLevelMissionAvailable(*configuration, level)) {
                    MissionsLogger::Log(
                        fmt::format("Removing level id {0} of the mission {1} because their is no available "
                                    "variant regarding the completed levels of the player ({2})",
                                    level.LevelId, configuration->Id, completedLevels_));
                    dropped.push_back(i);
                }
            }
            for (auto it = dropped.rbegin(); it != dropped.rend(); ++it)
                configuration->Levels.erase(configuration->Levels.begin() + static_cast<std::ptrdiff_t>(*it));
        }

        runningMissions_->EndTime =
            framework::DateTime::FromTimePoint(engine::WallClock::LocalNow()) +
            std::chrono::duration_cast<framework::DateTime::Ticks>(std::chrono::seconds{MissionsDurationInSeconds});
        MissionsLogger::LogWarning("GameMissionsController - Creating new missions !");
        runningMissions_->Missions = {};

        bool stay = true;
        bool stay2 = true;
        int i = 0;
        while (stay || (i <= 49 && stay2)) {
            Trim();
            stay2 = true;
            for (int pass = 0; pass < 50; ++pass) {
                Trim();
                std::vector<TierGroup> groups;
                for (const auto& configuration : availableMissions_)
                    if (configuration->Levels.size() == 1)
                        AddToGroup(groups, configuration->Levels.front().LevelId, configuration);
                if (groups.empty()) {
                    stay2 = false;
                    break;
                }
                stay2 = true;
                for (const auto& group : groups)
                    Place({Choose(group.Members)->Id, group.Tier});
            }

            if (remainingMissionLevels_.empty()) {
                stay = false;
            } else {
                const std::int32_t tier = remainingMissionLevels_.front();
                std::vector<ConfigurationPtr> candidates;
                for (const auto& configuration : availableMissions_)
                    if (configuration->GetLevel(tier).HasValue)
                        candidates.push_back(configuration);
                if (candidates.empty()) {
                    MissionsLogger::LogError("Impossible to find a mission conf for the level id : " +
                                             std::to_string(tier));
                    stay = false;
                } else {
                    stay = true;
                    Place({Choose(candidates)->Id, tier});
                }
            }
            ++i;
        }

        if (i >= 50) {
            MissionsLogger::LogError("Something went wrong when trying to create missions ! Infinite loop ?");
            return false;
        }

        // The groups are all formed first: a configuration left alone on two tiers gives a mission for each.
        std::vector<TierGroup> groups;
        for (const auto& configuration : availableMissions_)
            for (const auto& level : configuration->Levels)
                AddToGroup(groups, level.LevelId, configuration);
        for (const auto& group : groups) {
            if (group.Members.size() != 1)
                continue;
            const auto& configuration = group.Members.front();
            runningMissions_->Missions.push_back(CreateMission(configuration_, configuration->Id, group.Tier));
            const auto found = std::find(availableMissions_.begin(), availableMissions_.end(), configuration);
            if (found != availableMissions_.end())
                availableMissions_.erase(found);
            RemoveRemaining(group.Tier);
        }

        MissionsLogger::Log("GameMissionsController - Mission creation complete !");
        return true;
    }

    void Trim() {
        for (const auto& configuration : availableMissions_) {
            auto& levels = configuration->Levels;
            levels.erase(std::remove_if(levels.begin(), levels.end(),
                                        [this](const Level& level) { return !Remaining(level.LevelId); }),
                         levels.end());
        }
    }

    ConfigurationPtr Choose(const std::vector<ConfigurationPtr>& candidates) {
        if (candidates.size() == 1)
            return candidates.front();
        const std::int32_t index = random_->Range(static_cast<std::int32_t>(candidates.size()));
        if (index < 0 || static_cast<std::size_t>(index) >= candidates.size())
            throw framework::ArgumentOutOfRangeException("index", "The random pick is outside the candidates.");
        return candidates[static_cast<std::size_t>(index)];
    }

    void Place(const Pick& pick) {
        runningMissions_->Missions.push_back(CreateMission(configuration_, pick.MissionId, pick.LevelId));
        MissionsLogger::Log(
            fmt::format("Adding mission (id : {}, level : {}) to the running missions", pick.MissionId, pick.LevelId));
        const auto found = std::find_if(availableMissions_.begin(), availableMissions_.end(),
                                        [&](const ConfigurationPtr& c) { return c->Id == pick.MissionId; });
        if (found != availableMissions_.end())
            availableMissions_.erase(found);
        RemoveRemaining(pick.LevelId);
    }

    std::shared_ptr<IMissionsRandom> random_;
    std::vector<ConfigurationPtr> configuration_;
    std::int32_t completedLevels_ = 0;
    std::vector<ConfigurationPtr> availableMissions_;
    std::vector<std::int32_t> remainingMissionLevels_;
    Running runningMissions_ = std::make_shared<RunningMissions<T>>();
};

}  // namespace levels
