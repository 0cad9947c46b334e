#include "levels/missions/game_missions_controller.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include <fmt/format.h>

#include "contracts/levels/level_helpers.h"
#include "contracts/screens/user_level_status.h"
#include "data/remote_config/remote_config_default_values_service.h"
#include "data/remote_config/remote_config_keys.h"
#include "framework/exceptions.h"
#include "levels/missions/missions_json.h"
#include "levels/missions/missions_logger.h"
#include "platform/engine/clock.h"
#include "platform/engine/time_source.h"
#include "platform/prefs/preference_store.h"
#include "platform/rx/rx.h"

namespace levels {

GameMissionsController* GameMissionsController::instance_ = nullptr;

namespace {

bool Contains(const std::vector<std::int32_t>& tiers, std::int32_t tier) {
    return std::find(tiers.begin(), tiers.end(), tier) != tiers.end();
}

void RemoveFirst(std::vector<std::int32_t>& tiers, std::int32_t tier) {
    const auto found = std::find(tiers.begin(), tiers.end(), tier);
    if (found != tiers.end())
        tiers.erase(found);
}

// Groups of configurations by tier, in the order the tiers are first met.
template <class Ptr>
struct TierGroup {
    std::int32_t Tier = 0;
    std::vector<Ptr> Members;
};

template <class Ptr>
void AddToGroup(std::vector<TierGroup<Ptr>>& groups, std::int32_t tier, const Ptr& configuration) {
    for (auto& group : groups) {
        if (group.Tier == tier) {
            group.Members.push_back(configuration);
            return;
        }
    }
    groups.push_back({tier, {configuration}});
}

// A float count of steps as an integer, toward zero; an undefined value keeps the steps, a value out of range
// stops at the range's end.
std::int64_t TruncateSteps(float value, std::int64_t current) {
    if (std::isnan(value)) {
        MissionsLogger::LogWarning("GameMissionsController - The earned money is not a number: the steps stay");
        return current;
    }
    if (value >= 9.2233720368547758e18f)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -9.2233720368547758e18f)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// 64-bit arithmetic that wraps instead of overflowing.
std::int64_t WrappingAdd(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
std::int64_t WrappingMultiply(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

}  // namespace

GameMissionsController::GameMissionsController() {
    instance_ = this;
}

GameMissionsController::~GameMissionsController() {
    if (instance_ == this)
        instance_ = nullptr;
}

void GameMissionsController::InitializeController() {
    Disposable->Add(rx::From(wantToInitialize_).Subscribe([this](const gameplay::WantToInitializeMissionsInfo&) {
        ParseConfigurations(CompletedLevelCount());
        ReadStoredMissions();
        // The chain only waits for the answer; the flag is never read, and stays false on every path.
        initialized_.OnNext(gameplay::MissionsInitializedInfo{false});
    }));
    Disposable->Add(rx::From(loadingCompleted_).Subscribe([this](rx::Unit) {
        if (!MissionsRunning())
            CreateNewMissions();
        if (missionsChipRoot_)
            missionsChipRoot_->SetActive(false);
    }));
    Disposable->Add(rx::From(missionsController_->RunningMissions())
                        .Subscribe([this](const framework::Optional<std::shared_ptr<RunningMissions<Data>>>& set) {
                            if (set.HasValue)
                                current_ = set.Value;
                        }));

    // A finished game advances the cleared levels first, then the earned money.
    Disposable->Add(rx::From(gameCompleted_)
                        .Subscribe([this](const screens::EndGameResult<LevelConfigData, LevelResultData>& result) {
                            if (MissionsRunning() &&
                                screens::EndGameStatusHelper::IsWinningStatus(result.UserLevelStatus))
                                Advance(MissionType::ClearLevels,
                                        [](const IMission<Data>& mission) { return mission.CompletedSteps() + 1; });
                        }));
    Disposable->Add(rx::From(gameCompleted_)
                        .Subscribe([this](const screens::EndGameResult<LevelConfigData, LevelResultData>& result) {
                            OnGameCompleted(result);
                        }));
    Disposable->Add(rx::From(userBoughtUpgrade_).Subscribe([this](rx::Unit) {
        if (MissionsRunning())
            Advance(MissionType::BuyUpgrades,
                    [](const IMission<Data>& mission) { return mission.CompletedSteps() + 1; });
    }));
    Disposable->Add(rx::From(boosterState_).Subscribe([this](const gameplay::BoosterState& state) {
        if (state.State)
            Advance(MissionType::UseBoosters,
                    [](const IMission<Data>& mission) { return mission.CompletedSteps() + 1; });
    }));
    Disposable->Add(
        rx::From(rewardedResult_).Subscribe([this](const RewardedResult& result) { OnRewardedResult(result); }));
}

void GameMissionsController::OnGameCompleted(const screens::EndGameResult<LevelConfigData, LevelResultData>& result) {
    if (!MissionsRunning() || !screens::EndGameStatusHelper::IsWinningStatus(result.UserLevelStatus))
        return;
    const float moneyGain = result.ResultData.MoneyGain;
    const float bonus = static_cast<float>(endGameMoneyBonus_->MoneyBonusEndGameValue());
    Advance(MissionType::EarnMoney, [moneyGain, bonus](const IMission<Data>& mission) {
        const float steps = (moneyGain + bonus) * 10.0f + static_cast<float>(mission.CompletedSteps());
        return TruncateSteps(steps, mission.CompletedSteps());
    });
}

void GameMissionsController::OnRewardedResult(const RewardedResult& result) {
    if (result.ResultType != ads::AdRewardedResultType::Completed)
        return;
    if (result.SourceInfo == ads::RewardedAdSourceType::EndGame) {
        const std::int64_t extra =
            WrappingMultiply(WrappingMultiply(endGameMoneyBonus_->MoneyBonusEndGameValue(),
                                              WrappingAdd(endGameMoneyBonus_->EndGameRewardedMultiplier(), -1)),
                             10);
        Advance(MissionType::EarnMoney,
                [extra](const IMission<Data>& mission) { return WrappingAdd(mission.CompletedSteps(), extra); });
    } else if (result.SourceInfo == ads::RewardedAdSourceType::MissionsReset) {
        CreateNewMissions();
    }
}

void GameMissionsController::Advance(MissionType kind, const std::function<std::int64_t(const IMission<Data>&)>& next) {
    if (!current_)
        return;
    // A copy: an update may publish a new set while this one is walked.
    const auto missions = current_->Missions;
    for (const auto& mission : missions) {
        if (mission->MissionConfigurationId() == static_cast<std::int32_t>(kind) && !mission->Completed())
            mission->SetCompletedSteps(next(*mission));
    }
}

bool GameMissionsController::MissionsRunning() const {
    const auto& set = missionsController_->RunningMissions()->Value();
    return set.HasValue && set.Value && !set.Value->Missions.empty();
}

std::int32_t GameMissionsController::CompletedLevelCount() const {
    const data::UserSaveData<LevelSaveData>* save = userSaveData_ ? userSaveData_->Value().UserSaveData.get() : nullptr;
    return LevelHelper::SavedLevelCount(save);
}

void GameMissionsController::ParseConfigurations(std::int32_t completedLevels) {
    MissionsLogger::Log(fmt::format(
        "GameMissionsController - Parsing and creating mission configurations. User has completed {} levels !",
        completedLevels));
    MissionsConfiguration<Data> parsed;
    try {
        parsed = ParseMissionsConfiguration(
            configValuesService_->GetStringValue(data::RemoteConfigKeys::MissionsConfiguration));
    } catch (const std::exception& error) {
        // Without a configuration the start-up step would never answer: the built-in one stands in.
        MissionsLogger::LogError(fmt::format(
            "GameMissionsController - The remote value \"{}\" does not read ({}): the built-in configuration is used",
            data::RemoteConfigKeys::MissionsConfiguration, error.what()));
        parsed = ParseMissionsConfiguration(data::RemoteConfigDefaultValuesService::MissionsConfigurationJson);
    }
    missionConfigurations_.clear();
    for (auto& configuration : parsed.Missions) {
        for (auto& level : configuration.Levels) {
            for (const auto& variant : level.Data.Variants) {
                if (variant.Matches(completedLevels)) {
                    level.TotalSteps = variant.TotalSteps;
                    break;
                }
            }
        }
        missionConfigurations_.push_back(std::make_shared<Configuration>(std::move(configuration)));
    }
    MissionsLogger::Log("GameMissionsController - Configurations creation done !");
}

void GameMissionsController::ReadStoredMissions() {
    const std::string key(MissionsUserPrefKeys::RunningMissions);
    const std::string text = prefs::Preferences::GetString(key);
    if (text.empty()) {
        MissionsLogger::Log("GameMissionsController - No mission in the player prefs.");
        return;
    }
    // The stored text is the player's data: its size is logged, not what it holds.
    MissionsLogger::Log(fmt::format("GameMissionsController - Missions: {} characters", text.size()));
    std::shared_ptr<RunningMissions<Data>> stored;
    try {
        stored = ReadRunningMissions<Data>(text, engine::TimeSources::Current().LocalOffset());
    } catch (const RunningMissionsFormatException& error) {
        MissionsLogger::LogError(
            "GameMissionsController - Error while deserializing the mission from the player prefs.");
        // Kept aside before a new set replaces it, under the first free name.
        std::string aside = key + ".corrupt";
        for (int n = 1; prefs::Preferences::HasKey(aside); ++n)
            aside = fmt::format("{}.corrupt.{}", key, n);
        prefs::Preferences::SetString(aside, text);
        MissionsLogger::LogWarning(
            fmt::format("GameMissionsController - The stored missions do not read ({}): they are kept as \"{}\"",
                        error.what(), aside));
        return;
    }
    MissionsLogger::Log("GameMissionsController - Missions retrieved from the player prefs successfully !");
    for (const auto& mission : stored->Missions) {
        if (mission->TotalSteps() <= 0)
            MissionsLogger::LogWarning(fmt::format(
                "GameMissionsController - The stored mission of type {} at level {} has {} total steps: it cannot "
                "complete",
                mission->MissionConfigurationId(), mission->LevelId(), mission->TotalSteps()));
    }
    missionsController_->SetRunningMissions(stored);
}

void GameMissionsController::Trim() {
    for (const auto& configuration : availableMissions_) {
        auto& levels = configuration->Levels;
        levels.erase(std::remove_if(levels.begin(), levels.end(),
                                    [this](const MissionLevelConfiguration<Data>& level) {
                                        return !Contains(remainingMissionLevels_, level.LevelId);
                                    }),
                     levels.end());
    }
}

GameMissionsController::ConfigurationPtr GameMissionsController::Pick(const std::vector<ConfigurationPtr>& candidates) {
    if (candidates.size() == 1)
        return candidates.front();
    const std::int32_t index = random_->Range(static_cast<std::int32_t>(candidates.size()));
    if (index < 0 || static_cast<std::size_t>(index) >= candidates.size())
        throw framework::ArgumentOutOfRangeException("index", "The random pick is outside the candidates.");
    return candidates[static_cast<std::size_t>(index)];
}

void GameMissionsController::Place(const MissionIdAndLevelId& pick) {
    runningMissions_->Missions.push_back(CreateMission(pick.MissionId, pick.LevelId));
    MissionsLogger::Log(
        fmt::format("Adding mission (id : {}, level : {}) to the running missions", pick.MissionId, pick.LevelId));
    const auto found = std::find_if(availableMissions_.begin(), availableMissions_.end(),
                                    [&](const ConfigurationPtr& c) { return c->Id == pick.MissionId; });
    if (found != availableMissions_.end())
        availableMissions_.erase(found);
    RemoveFirst(remainingMissionLevels_, pick.LevelId);
}

void GameMissionsController::CreateNewMissions() {
    const std::int32_t completedLevels = CompletedLevelCount();
    ParseConfigurations(completedLevels);

    availableMissions_.clear();
    for (const auto& configuration : missionConfigurations_) {
        availableMissions_.push_back(configuration);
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
            const bool matches = std::any_of(level.Data.Variants.begin(), level.Data.Variants.end(),
                                             [&](const auto& variant) { return variant.Matches(completedLevels); });
            if (!matches) {
                MissionsLogger::Log(
                    fmt::format("Removing level id {0} of the mission {1} because their is no available "
                                "variant regarding the completed levels of the player ({2})",
                                level.LevelId, configuration->Id, completedLevels));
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
            std::vector<TierGroup<ConfigurationPtr>> groups;
            for (const auto& configuration : availableMissions_)
                if (configuration->Levels.size() == 1)
                    AddToGroup(groups, configuration->Levels.front().LevelId, configuration);
            if (groups.empty()) {
                stay2 = false;
                break;
            }
            stay2 = true;
            for (const auto& group : groups)
                Place({Pick(group.Members)->Id, group.Tier});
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
                Place({Pick(candidates)->Id, tier});
            }
        }
        ++i;
    }

    if (i >= 50) {
        MissionsLogger::LogError("Something went wrong when trying to create missions ! Infinite loop ?");
        return;
    }

    // The groups are all formed first: a configuration left alone on two tiers gives a mission for each.
    std::vector<TierGroup<ConfigurationPtr>> groups;
    for (const auto& configuration : availableMissions_)
        for (const auto& level : configuration->Levels)
            AddToGroup(groups, level.LevelId, configuration);
    for (const auto& group : groups) {
        if (group.Members.size() != 1)
            continue;
        const auto& configuration = group.Members.front();
        runningMissions_->Missions.push_back(CreateMission(configuration->Id, group.Tier));
        const auto found = std::find(availableMissions_.begin(), availableMissions_.end(), configuration);
        if (found != availableMissions_.end())
            availableMissions_.erase(found);
        RemoveFirst(remainingMissionLevels_, group.Tier);
    }

    MissionsLogger::Log("GameMissionsController - Mission creation complete !");
    missionsController_->SetRunningMissions(runningMissions_);
}

std::shared_ptr<Mission<GameMissionsController::Data>> GameMissionsController::CreateMission(std::int32_t missionType,
                                                                                             std::int32_t level) {
    for (const auto& configuration : missionConfigurations_) {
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
        return std::make_shared<Mission<Data>>(missionType, entry.Value.LevelId, entry.Value.RewardAmount,
                                               entry.Value.TotalSteps);
    }
    throw framework::ArgumentException(
        fmt::format("No configuration of the mission type {} has a tier entry for the level {}", missionType, level));
}

std::string GameMissionsController::GetMissionTitle(const IMission<Data>& mission) const {
    const std::int32_t kind = mission.MissionConfigurationId();
    if (kind < 1 || kind > 4) {
        MissionsLogger::LogWarning(fmt::format("GameMissionsController - Mission type {0} not handled !", kind));
        return "*NOT FOUND*";
    }
    return localizationManager_->Get(
        fmt::format("Missions_Type{0}_Title", kind), "",
        {localizationManager_->GetNumberStringFormat(static_cast<double>(mission.TotalSteps()))});
}

}  // namespace levels
