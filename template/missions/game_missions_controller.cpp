/*
 * Keeps a timed set of missions running and moves its missions forward as game events arrive. The
 * two controllers meet in the set held by MissionsController: the first publishes sets into it,
 * the second writes steps into its missions. The start-up signal parses the configuration and
 * restores a stored set, the end of loading then decides whether a new set is due, and a repeating
 * check takes over from there. Creation works on the configuration left by that parse, so the
 * start-up signal has to come before the end of loading.
 */
#include "template/missions/game_missions_controller.h"

#include <chrono>
#include <exception>

#include <fmt/format.h>

#include "contracts/levels/level_helpers.h"
#include "contracts/screens/user_level_status.h"
#include "levels/missions/missions_json.h"
#include "levels/missions/missions_logger.h"
#include "levels/missions/stored_missions.h"
#include "platform/engine/clock.h"
#include "platform/engine/time_source.h"
#include "platform/prefs/preference_store.h"
#include "platform/rx/rx.h"
#include "template/remote_config/remote_config_default_values_service.h"
#include "template/remote_config/remote_config_keys.h"

namespace baselode {

namespace {

using levels::MissionsLogger;

}  // namespace

void GameMissionsController::InitializeController() {
    creator_ = std::make_unique<MissionCreator>(random_);
    // Configuration and stored set are both in place before the answer goes out, so whoever waits
    // for it can already see the restored missions.
    Disposable->Add(rx::From(wantToInitialize_).Subscribe([this](const gameplay::WantToInitializeMissionsInfo&) {
        ParseConfigurations(CompletedLevelCount());
        ReadStoredMissions();
        // The chain only waits for the answer; the flag is never read.
        initialized_.OnNext(gameplay::MissionsInitializedInfo{false});
    }));
    Disposable->Add(
        rx::From(missionsController_->RunningMissions()).Subscribe([this](const framework::Optional<Running>& set) {
            if (set.HasValue && set.Value)
                LogSet(*set.Value);
        }));
    // MissionsRunning() is tested first because it rules out a missing value and a null pointer;
    // only then may Outdated() dereference the set. A missing, empty or expired set is replaced
    // here.
    Disposable->Add(rx::From(loadingCompleted_).Subscribe([this](rx::Unit) {
        const auto& set = missionsController_->RunningMissions()->Value();
        if (!MissionsRunning() || Outdated(*set.Value))
            CreateNewMissions();
        // Loading can end more than once. The flag keeps a later end from adding a second interval
        // beside the first, while the test above still runs each time.
        if (checking_)
            return;
        checking_ = true;
        Disposable->Add(rx::IntervalUnscaled(std::chrono::seconds{1}).Subscribe([this](std::int64_t) {
            const auto& published = missionsController_->RunningMissions()->Value();
            // Unlike the end of loading, this check does not create a set where there is none; it
            // only replaces a published one that has expired.
            if (!published.HasValue || !published.Value || !Outdated(*published.Value))
                return;
            MissionsLogger::Log("GameMissionsController - Missions are now outdated. Creating new ones.");
            CreateNewMissions();
        }));
    }));
}

// Publishes a set only when the creator returns one. On failure the old set stays published, and
// if it is outdated the next check calls this again.
void GameMissionsController::CreateNewMissions() {
    const auto created = creator_->CreateNewMissions(missionConfigurations_, CompletedLevelCount());
    if (!created.HasValue) {
        MissionsLogger::LogError("GameMissionsController - Missions creation failed !");
        return;
    }
    missionsController_->SetRunningMissions(created.Value);
}

// The comparison is strict and in local time: a set ending at 12:00:00 still runs at 12:00:00 and
// is outdated from the first later instant.
bool GameMissionsController::Outdated(const levels::RunningMissions<Data>& set) const {
    return set.EndTime < framework::DateTime::FromTimePoint(engine::WallClock::LocalNow());
}

bool GameMissionsController::MissionsRunning() const {
    const auto& set = missionsController_->RunningMissions()->Value();
    return set.HasValue && set.Value && !set.Value->Missions.empty();
}

// Without a save property the helper receives a null pointer, so the count of a missing save is
// decided there.
std::int32_t GameMissionsController::CompletedLevelCount() const {
    const data::UserSaveData<LevelSaveData>* save = userSaveData_ ? userSaveData_->Value().UserSaveData.get() : nullptr;
    return levels::LevelHelper::SavedLevelCount(save);
}

void GameMissionsController::LogSet(const levels::RunningMissions<Data>& set) const {
    MissionsLogger::Log("GameMissionsController - Missions updated. Number of missions : " +
                        std::to_string(set.Missions.size()));
    MissionsLogger::Log("GameMissionsController - Missions end time : " + set.EndTime.ToIsoString());
    for (const auto& mission : set.Missions)
        MissionsLogger::Log("GameMissionsController - " + GetMissionTitle(*mission));
}

// Replaces the configuration list, undoing whatever earlier creations did to it. The
// completed-level count selects what suits the player at this moment; later creations pass a fresh
// count but keep this list.
void GameMissionsController::ParseConfigurations(std::int32_t completedLevels) {
    MissionsLogger::Log(fmt::format("GameMissionsController - User has completed {} levels !", completedLevels));
    levels::MissionsConfiguration<Data> parsed;
    try {
        parsed =
            ParseMissionsConfiguration(configValuesService_->GetStringValue(RemoteConfigKeys::MissionsConfiguration));
    } catch (const std::exception& error) {
        // Without a configuration the start-up step would never answer: the built-in one stands in.
        MissionsLogger::LogError(fmt::format(
            "GameMissionsController - The remote value \"{}\" does not read ({}): the built-in configuration is used",
            RemoteConfigKeys::MissionsConfiguration, error.what()));
        // This second parse is outside the try block, so the built-in text has to stay readable:
        // an exception from it would leave the method.
        parsed = ParseMissionsConfiguration(RemoteConfigDefaultValuesService::MissionsConfigurationJson);
    }
    missionConfigurations_ = levels::ConfigurationsForPlayer(std::move(parsed), completedLevels);
    MissionsLogger::Log("GameMissionsController - OK !");
}

// Publishes the stored set even when its end time has passed; the end of loading does the expiry
// test. Empty text or a null result leaves the running set untouched.
void GameMissionsController::ReadStoredMissions() {
    const std::string key(levels::MissionsUserPrefKeys::RunningMissions);
    const std::string text = prefs::Preferences::GetString(key);
    if (text.empty()) {
        MissionsLogger::Log("GameMissionsController - No mission in the player prefs.");
        return;
    }
    const auto stored = levels::ReadStoredMissionsOrKeepAside<Data>(text);
    if (!stored)
        return;
    MissionsLogger::LogWarning("GameMissionsController - Missions retrieved from the player prefs successfully !");
    missionsController_->SetRunningMissions(stored);
}

// The numeric kind forms the key, so kind 3 with 5 total steps looks up "Missions_Type3_Title"
// with 5 as its parameter. A kind outside the enum, such as 7, matches no case and falls through
// to the warning. A new kind needs a case here as well as a translation.
std::string GameMissionsController::GetMissionTitle(const levels::IMission<Data>& mission) const {
    const std::int32_t kind = mission.MissionConfigurationId();
    const std::string key = fmt::format("Missions_Type{0}_Title", kind);
    switch (static_cast<MissionType>(kind)) {
        case MissionType::CompletedLevels:
        case MissionType::ShowInGameAd:
            return localizationManager_->Get(
                key, "", {localizationManager_->GetNumberStringFormat(static_cast<double>(mission.TotalSteps()))});
        case MissionType::ConnectToGame:
            return localizationManager_->Get(key);
    }
    MissionsLogger::LogWarning(fmt::format("GameMissionsController - Mission type {0} not handled !", kind));
    return "*NOT FOUND*";
}

void GameMissionsProgressionController::InitializeController() {
    using EndGame = screens::EndGameResult<LevelConfigData, LevelResultData>;
    using Mission = levels::IMission<Data>;
    Disposable->Add(rx::From(gameCompleted_).Subscribe([this](const EndGame& result) {
        // Every handler asks MissionsRunning() before Advance(), which dereferences the published
        // set without a check of its own.
        if (MissionsRunning() && screens::EndGameStatusHelper::IsWinningStatus(result.UserLevelStatus))
            Advance(MissionType::CompletedLevels, [](const Mission& mission) { return mission.CompletedSteps() + 1; });
    }));
    Disposable->Add(rx::From(rewardedResult_).Subscribe([this](const RewardedResult& result) {
        if (MissionsRunning() && result.SourceInfo == RewardedAdSourceType::InGameHint &&
            result.ResultType == ads::AdRewardedResultType::Completed)
            Advance(MissionType::ShowInGameAd, [](const Mission& mission) { return mission.CompletedSteps() + 1; });
    }));
    Disposable->Add(rx::From(missionsController_->RunningMissions())
                        .Subscribe([this](const framework::Optional<MissionCreator::Running>& set) {
                            // The step count is set to 1 rather than increased, so handling the
                            // same set again cannot push the mission further.
                            if (set.HasValue && MissionsRunning())
                                Advance(MissionType::ConnectToGame, [](const Mission&) { return std::int64_t{1}; });
                        }));
}

bool GameMissionsProgressionController::MissionsRunning() const {
    const auto& set = missionsController_->RunningMissions()->Value();
    return set.HasValue && set.Value && !set.Value->Missions.empty();
}

// The copy holds the mission pointers, not new missions, so steps are written to the published
// objects. Completed missions are skipped and keep their count. Since `next` is a plain function
// pointer, the lambdas passed in cannot capture anything.
void GameMissionsProgressionController::Advance(MissionType kind, std::int64_t (*next)(const levels::IMission<Data>&)) {
    // A copy: an update may publish a new set while this one is walked.
    const auto missions = missionsController_->RunningMissions()->Value().Value->Missions;
    for (const auto& mission : missions) {
        if (mission->MissionConfigurationId() == static_cast<std::int32_t>(kind) && !mission->Completed())
            mission->SetCompletedSteps(next(*mission));
    }
}

}  // namespace baselode
