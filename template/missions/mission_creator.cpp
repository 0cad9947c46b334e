/*
 * Builds a set of running missions by matching mission configurations to tiers. CreateNewMissions
 * stores its input in members and calls Create, which drops the tier entries the player does not
 * qualify for, places configurations that have a single tier left, and picks at random when
 * nothing is forced. Trim, Choose and Place share two lists: availableMissions_ holds the
 * configurations not yet used, remainingMissionLevels_ the tiers still to fill. availableMissions_
 * and configuration_ hold the same pointers, so a trim also changes the configurations that
 * CreateMission looks up.
 */
#include "template/missions/mission_creator.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "framework/exceptions.h"
#include "levels/missions/missions_logger.h"
#include "platform/engine/clock.h"

namespace baselode {

namespace {

using levels::MissionsLogger;

bool Contains(const std::vector<std::int32_t>& tiers, std::int32_t tier) {
    return std::find(tiers.begin(), tiers.end(), tier) != tiers.end();
}

// Removing one entry is enough because Create adds a tier only when the list does not hold it yet.
void RemoveFirst(std::vector<std::int32_t>& tiers, std::int32_t tier) {
    const auto found = std::find(tiers.begin(), tiers.end(), tier);
    if (found != tiers.end())
        tiers.erase(found);
}

// Configurations grouped by tier, in the order the tiers are first met.
struct TierGroup {
    std::int32_t Tier = 0;
    std::vector<MissionCreator::ConfigurationPtr> Members;
};

void AddToGroup(std::vector<TierGroup>& groups, std::int32_t tier,
                const MissionCreator::ConfigurationPtr& configuration) {
    for (auto& group : groups) {
        if (group.Tier == tier) {
            group.Members.push_back(configuration);
            return;
        }
    }
    groups.push_back({tier, {configuration}});
}

}  // namespace

MissionCreator::MissionCreator(std::shared_ptr<levels::IMissionsRandom> random) : random_(std::move(random)) {}

// Depends on completedLevels_ alone, so CreateNewMissions has to store the player's count before
// availability is asked for.
bool MissionCreator::AreVariantConditionsFulfilled(const Configuration& /*configuration*/,
                                                   const levels::MissionLevelConfiguration<Data>& /*level*/,
                                                   const PlayerCompletedLevelsAndMissionTotalSteps& variant) const {
    return variant.Matches(completedLevels_);
}

// One matching variant is enough. A level without variants matches nothing, so Create drops it.
bool MissionCreator::IsLevelMissionAvailable(const Configuration& configuration,
                                             const levels::MissionLevelConfiguration<Data>& level) const {
    return std::any_of(level.Data.Variants.begin(), level.Data.Variants.end(), [&](const auto& variant) {
        return AreVariantConditionsFulfilled(configuration, level, variant);
    });
}

bool MissionCreator::IsMissionAvailable(const Configuration& configuration) const {
    return std::any_of(configuration.Levels.begin(), configuration.Levels.end(),
                       [&](const auto& level) { return IsLevelMissionAvailable(configuration, level); });
}

framework::Optional<MissionCreator::Running> MissionCreator::CreateNewMissions(
    const std::vector<ConfigurationPtr>& configuration, std::int32_t completedLevels) {
    configuration_ = configuration;
    completedLevels_ = completedLevels;
    // A failed creation leaves the reused set as it was: it may be the one published.
    const auto endTime = runningMissions_->EndTime;
    auto missions = runningMissions_->Missions;
    if (Create())
        return framework::Optionals::Of(runningMissions_);
    runningMissions_->EndTime = endTime;
    runningMissions_->Missions = std::move(missions);
    return framework::Optionals::Empty<Running>();
}

bool MissionCreator::Create() {
    availableMissions_.clear();
    for (const auto& configuration : configuration_) {
        availableMissions_.push_back(configuration);
        // A tier shared by several configurations is listed once, in the order first met; a tier
        // still listed from an earlier call is not added again.
        for (const auto& level : configuration->Levels)
            if (!Contains(remainingMissionLevels_, level.LevelId))
                remainingMissionLevels_.push_back(level.LevelId);
    }

    // Tier entries that no variant admits for this player are dropped; their tiers stay to be filled.
    for (const auto& configuration : availableMissions_) {
        std::vector<std::size_t> dropped;
        for (std::size_t i = 0; i < configuration->Levels.size(); ++i) {
            const auto& level = configuration->Levels[i];
            if (level.Data.Variants.empty())
                MissionsLogger::LogWarning(fmt::format("The mission with id : {0} has no variant for the level id {1}",
                                                       configuration->Id, level.LevelId));
            if (!IsLevelMissionAvailable(*configuration, level)) {
                MissionsLogger::Log(
                    fmt::format("Removing level id {0} of the mission {1} because their is no available "
                                "variant regarding the completed levels of the player ({2})",
                                level.LevelId, configuration->Id, completedLevels_));
                dropped.push_back(i);
            }
        }
        // Erasing from the back keeps the smaller indexes valid: with 0 and 2 dropped out of three
        // levels, 2 goes first and 0 still names the first level.
        for (auto it = dropped.rbegin(); it != dropped.rend(); ++it)
            configuration->Levels.erase(configuration->Levels.begin() + static_cast<std::ptrdiff_t>(*it));
    }

    // MissionsPopupController::RemainingTime subtracts the same local clock from this end, so the
    // two must keep the same time base.
    runningMissions_->EndTime =
        framework::DateTime::FromTimePoint(engine::WallClock::LocalNow()) +
        std::chrono::duration_cast<framework::DateTime::Ticks>(std::chrono::seconds{MissionsDurationInSeconds});
    MissionsLogger::LogWarning("GameMissionsController - Creating new missions !");
    runningMissions_->Missions = {};

    bool stay = true;
    bool stay2 = true;
    int i = 0;
    // Each round makes the forced placements, then at most one free pick. stay holds after a round
    // that made such a pick, stay2 while forced placements may be pending. A pick takes one tier
    // off the list, so stay cannot hold forever.
    while (stay || (i <= 49 && stay2)) {
        Trim();
        stay2 = true;
        // Placing one mission can force the next, hence the repeated passes. With A on tier 1, B
        // on 1 and 2, and C on 2 and 3, placing A trims B to tier 2, placing B trims C to tier 3,
        // and no random pick is needed.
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
            // One member of each group gets the tier. The others lose their last level at the next
            // Trim and can no longer be chosen.
            for (const auto& group : groups)
                Place({Choose(group.Members)->Id, group.Tier});
        }

        if (remainingMissionLevels_.empty()) {
            stay = false;
        } else {
            // Normally no configuration is down to one tier here. With A and B both on tiers 1 and
            // 2, a pick of 0 gives tier 1 to A; the next round trims B to tier 2 and places it
            // there.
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
        runningMissions_->Missions.push_back(CreateMission(configuration->Id, group.Tier));
        const auto found = std::find(availableMissions_.begin(), availableMissions_.end(), configuration);
        // A configuration that serves a second tier was already removed for its first, so finding
        // nothing is expected.
        if (found != availableMissions_.end())
            availableMissions_.erase(found);
        RemoveFirst(remainingMissionLevels_, group.Tier);
    }

    MissionsLogger::Log("GameMissionsController - Mission creation complete !");
    return true;
}

// Placed configurations have left availableMissions_, so they keep the levels they had. A
// configuration may end up with no level and stay in the list; the placements then pass over it.
void MissionCreator::Trim() {
    for (const auto& configuration : availableMissions_) {
        auto& levels = configuration->Levels;
        levels.erase(std::remove_if(levels.begin(), levels.end(),
                                    [this](const levels::MissionLevelConfiguration<Data>& level) {
                                        return !Contains(remainingMissionLevels_, level.LevelId);
                                    }),
                     levels.end());
    }
}

// A single candidate uses no random number, so picks are spent on real choices. The index must lie
// between 0 and size minus 1; with an empty list every index fails the check.
MissionCreator::ConfigurationPtr MissionCreator::Choose(const std::vector<ConfigurationPtr>& candidates) {
    if (candidates.size() == 1)
        return candidates.front();
    const std::int32_t index = random_->Range(static_cast<std::int32_t>(candidates.size()));
    if (index < 0 || static_cast<std::size_t>(index) >= candidates.size())
        throw framework::ArgumentOutOfRangeException("index", "The random pick is outside the candidates.");
    return candidates[static_cast<std::size_t>(index)];
}

// CreateMission comes first: if it throws, both lists still hold their entries. It also needs the
// tier entry, which a Trim would erase once the tier is off the list.
void MissionCreator::Place(const Pick& pick) {
    runningMissions_->Missions.push_back(CreateMission(pick.MissionId, pick.LevelId));
    MissionsLogger::Log(
        fmt::format("Adding mission (id : {}, level : {}) to the running missions", pick.MissionId, pick.LevelId));
    const auto found = std::find_if(availableMissions_.begin(), availableMissions_.end(),
                                    [&](const ConfigurationPtr& c) { return c->Id == pick.MissionId; });
    if (found != availableMissions_.end())
        availableMissions_.erase(found);
    RemoveFirst(remainingMissionLevels_, pick.LevelId);
}

// An unknown id and an id without that tier both end in the exception. A total of zero or fewer
// steps is logged, and the mission is still made.
std::shared_ptr<levels::Mission<MissionCreator::Data>> MissionCreator::CreateMission(std::int32_t missionType,
                                                                                     std::int32_t level) const {
    for (const auto& configuration : configuration_) {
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
        return std::make_shared<levels::Mission<Data>>(missionType, entry.Value.LevelId, entry.Value.RewardAmount,
                                                       entry.Value.TotalSteps);
    }
    throw framework::ArgumentException(
        fmt::format("No configuration of the mission type {} has a tier entry for the level {}", missionType, level));
}

}  // namespace baselode
