/*
 * Runs the player's missions: it restores or creates the running set and advances it on game
 * events. The initialize request parses the configuration and reads the stored missions before it
 * answers; when loading completes, a new set is created only if none is running. Finished games,
 * bought upgrades, boosters and rewarded ads then pass through Advance, which updates the
 * unfinished missions of one kind. The missions controller holds the published set, and this class
 * follows it in current_. Configurations are parsed again whenever a new set is made, since they
 * depend on the number of completed levels.
 */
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
#include "levels/missions/stored_missions.h"
#include "platform/engine/clock.h"
#include "platform/engine/time_source.h"
#include "platform/prefs/preference_store.h"
#include "platform/rx/rx.h"

namespace levels {

GameMissionsController* GameMissionsController::instance_ = nullptr;

namespace {

// A float count of steps as an integer, toward zero; an undefined value keeps the steps, a value out of range
// stops at the range's end.
std::int64_t TruncateSteps(float value, std::int64_t current) {
    // Tested first, because a value that is not a number fails both range comparisons and would
    // reach the cast, whose result is then undefined.
    if (std::isnan(value)) {
        MissionsLogger::LogWarning("GameMissionsController - The earned money is not a number: the steps stay");
        return current;
    }
    // The bound is 2 to the 63rd, one more than the largest 64-bit integer, which a float cannot
    // hold exactly; hence the comparison includes equality. A value of 1e19 ends at the maximum.
    if (value >= 9.2233720368547758e18f)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -9.2233720368547758e18f)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// 64-bit arithmetic that wraps instead of overflowing.
std::int64_t WrappingAdd(std::int64_t a, std::int64_t b) {
    // Unsigned arithmetic wraps by definition, while signed overflow is undefined. Adding 1 to the
    // largest value gives the smallest.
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
    // Cleared only if it still points here, so destroying an older controller does not drop a
    // newer one that has taken its place.
    if (instance_ == this)
        instance_ = nullptr;
}

void GameMissionsController::InitializeController() {
    // The order matters: the answer goes out last, when the configurations are parsed and any
    // stored set has been published.
    Disposable->Add(rx::From(wantToInitialize_).Subscribe([this](const gameplay::WantToInitializeMissionsInfo&) {
        ParseConfigurations(CompletedLevelCount());
        ReadStoredMissions();
        // The chain only waits for the answer; the flag is never read, and stays false on every path.
        initialized_.OnNext(gameplay::MissionsInitializedInfo{false});
    }));
    Disposable->Add(rx::From(loadingCompleted_).Subscribe([this](rx::Unit) {
        // A set restored during initialization counts as running and is kept; otherwise the player
        // gets a new one here.
        if (!MissionsRunning())
            CreateNewMissions();
        if (missionsChipRoot_)
            missionsChipRoot_->SetActive(false);
    }));
    Disposable->Add(rx::From(missionsController_->RunningMissions())
                        .Subscribe([this](const framework::Optional<std::shared_ptr<RunningMissions<Data>>>& set) {
                            // An empty value leaves current_ as it was. MissionsRunning does not
                            // use this field but asks the missions controller directly.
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
    // A second subscription to the same stream. Its handler tests for running missions again,
    // since the step before it may have changed the set.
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
        // Only a state that is switched on counts, so a booster that ends adds no step.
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
    // Both amounts are captured by value, so every mission of this kind is advanced by the same
    // sum.
    Advance(MissionType::EarnMoney, [moneyGain, bonus](const IMission<Data>& mission) {
        // Ten steps stand for one unit of money, and the factor is applied before truncation so
        // that tenths count. A gain of 2.5 with a bonus of 3 on a mission at 20 steps gives 5.5 x
        // 10 + 20 = 75.
        const float steps = (moneyGain + bonus) * 10.0f + static_cast<float>(mission.CompletedSteps());
        return TruncateSteps(steps, mission.CompletedSteps());
    });
}

void GameMissionsController::OnRewardedResult(const RewardedResult& result) {
    // An ad that was not completed changes nothing, whatever its source.
    if (result.ResultType != ads::AdRewardedResultType::Completed)
        return;
    if (result.SourceInfo == ads::RewardedAdSourceType::EndGame) {
        // The bonus was already counted once when the game was won, so only the rest of the
        // multiplied amount is added. A bonus of 3 with a multiplier of 3 gives 3 x 2 x 10 = 60
        // more steps; a multiplier of 1 gives none.
        const std::int64_t extra =
            WrappingMultiply(WrappingMultiply(endGameMoneyBonus_->MoneyBonusEndGameValue(),
                                              WrappingAdd(endGameMoneyBonus_->EndGameRewardedMultiplier(), -1)),
                             10);
        Advance(MissionType::EarnMoney,
                [extra](const IMission<Data>& mission) { return WrappingAdd(mission.CompletedSteps(), extra); });
    } else if (result.SourceInfo == ads::RewardedAdSourceType::MissionsReset) {
        // Unlike the loading step, this does not ask whether missions are running: the reset is
        // meant to replace them.
        CreateNewMissions();
    }
}

// The callback returns the mission's new total, not an increment, and is called once for each
// mission that matches.
void GameMissionsController::Advance(MissionType kind, const std::function<std::int64_t(const IMission<Data>&)>& next) {
    if (!current_)
        return;
    // A copy: an update may publish a new set while this one is walked.
    const auto missions = current_->Missions;
    for (const auto& mission : missions) {
        // A mission's configuration id is compared with the numeric value of the kind, so the two
        // numberings must stay the same. Completed missions are left alone.
        if (mission->MissionConfigurationId() == static_cast<std::int32_t>(kind) && !mission->Completed())
            mission->SetCompletedSteps(next(*mission));
    }
}

bool GameMissionsController::MissionsRunning() const {
    const auto& set = missionsController_->RunningMissions()->Value();
    // An optional can hold a value that is itself a null pointer, so both are tested. An empty
    // list counts as not running, which lets the loading step create a set.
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
    // Covers both a failed read of the value and a failed parse. The fallback in the handler is
    // not guarded in turn, so the built-in text must itself parse.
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
    // The parsed configuration is moved away here and must not be read afterwards.
    missionConfigurations_ = ConfigurationsForPlayer(std::move(parsed), completedLevels);
    MissionsLogger::Log("GameMissionsController - Configurations creation done !");
}

void GameMissionsController::ReadStoredMissions() {
    const std::string key(MissionsUserPrefKeys::RunningMissions);
    const std::string text = prefs::Preferences::GetString(key);
    // Nothing is published for an empty text, so MissionsRunning stays false and the loading step
    // creates the first set.
    if (text.empty()) {
        MissionsLogger::Log("GameMissionsController - No mission in the player prefs.");
        return;
    }
    // The stored text is the player's data: its size is logged, not what it holds.
    MissionsLogger::Log(fmt::format("GameMissionsController - Missions: {} characters", text.size()));
    const auto stored = ReadStoredMissionsOrKeepAside<Data>(text);
    // An unreadable text ends the same way as an empty one, with no set published from here.
    if (!stored)
        return;
    MissionsLogger::Log("GameMissionsController - Missions retrieved from the player prefs successfully !");
    for (const auto& mission : stored->Missions) {
        // This only warns; the mission stays in the set, which is published as it was stored.
        if (mission->TotalSteps() <= 0)
            MissionsLogger::LogWarning(fmt::format(
                "GameMissionsController - The stored mission of type {} at level {} has {} total steps: it cannot "
                "complete",
                mission->MissionConfigurationId(), mission->LevelId(), mission->TotalSteps()));
    }
    missionsController_->SetRunningMissions(stored);
}

// Returns a reference, so the empty answer needs a static object that outlives the call. It is
// given until the first call to CreateNewMissions has built the creator.
const std::vector<std::int32_t>& GameMissionsController::RemainingMissionLevels() const {
    static const std::vector<std::int32_t> none;
    return creator_ ? creator_->RemainingMissionLevels() : none;
}

void GameMissionsController::CreateNewMissions() {
    // Counted once and used for both the parsing and the creation, so the two work from the same
    // number.
    const std::int32_t completedLevels = CompletedLevelCount();
    ParseConfigurations(completedLevels);
    // Built on first use and then kept, because RemainingMissionLevels reads from it between
    // creations.
    if (!creator_)
        creator_ = std::make_unique<MissionCreator<Data>>(random_);
    // A failed creation publishes nothing (the creator has logged why).
    if (creator_->Create(missionConfigurations_, completedLevels))
        missionsController_->SetRunningMissions(creator_->RunningSet());
}

std::shared_ptr<Mission<GameMissionsController::Data>> GameMissionsController::CreateMission(std::int32_t missionType,
                                                                                             std::int32_t level) {
    // The qualifier selects the free function; without it the name would find this member. The
    // mission is built from the configurations parsed last and is returned without being
    // published.
    return levels::CreateMission(missionConfigurations_, missionType, level);
}

std::string GameMissionsController::GetMissionTitle(const IMission<Data>& mission) const {
    const std::int32_t kind = mission.MissionConfigurationId();
    // Titles exist for types 1 to 4. Another number is logged and gives a fixed text, so the
    // caller still has something to show.
    if (kind < 1 || kind > 4) {
        MissionsLogger::LogWarning(fmt::format("GameMissionsController - Mission type {0} not handled !", kind));
        return "*NOT FOUND*";
    }
    // Type 3 looks up "Missions_Type3_Title", with the mission's total steps passed in as a
    // formatted number.
    return localizationManager_->Get(
        fmt::format("Missions_Type{0}_Title", kind), "",
        {localizationManager_->GetNumberStringFormat(static_cast<double>(mission.TotalSteps()))});
}

}  // namespace levels
