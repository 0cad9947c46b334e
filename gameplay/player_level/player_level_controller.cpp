/*
 * Keeps the player's current level in memory and in the preferences, and tells the splash screen
 * when to show progress or a finished level. At startup the stored record is read first, then the
 * end of loading fills in a first level if none was found and publishes it. Step increments are
 * only stored; they are shown later, when the splash screen is free of popups and pending mission
 * results. A full level is published together with its successor, and the currency stream turns
 * that signal into the reward.
 */
#include "gameplay/player_level/player_level_controller.h"

#include <exception>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "data/preferences/preferences_helper.h"
#include "platform/engine/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/rx/rx.h"

namespace gameplay {

namespace {

using screens::PopupTransitionState;
using SplashState = screens::PopupState<SplashPopupType>;

// With NDEBUG the message is dropped, but the caller has still built its text.
void DebugInfo(std::string_view message) {
#ifndef NDEBUG
    engine::Log::Info(message);
#else
    (void)message;
#endif
}

}  // namespace

void PlayerLevelController::InitializeController() {
    // This read has to come before the end of loading: with no record held, LoadingCompleted
    // starts level 1 and stores it over the saved text.
    Disposable->Add(
        rx::From(wantToInitialize_).Subscribe([this](const WantToInitializePlayerLevelInfo&) { ReadFromPrefs(); }));
    Disposable->Add(rx::From(loadingCompleted_).Subscribe([this](const rx::Unit&) { LoadingCompleted(); }));
    Disposable->Add(rx::From(incrementPlayerLevel_).Subscribe([this](std::int32_t steps) {
        // Steps that arrive before a level is held are dropped, not queued.
        if (!held_.HasValue)
            return;
        held_.Value.Increment(steps);
        Store();
    }));
    auto splash = splashPopupController_->SplashPopupState();
    // The popup state is read at the moment the menu state arrives, so opening the splash menu
    // under a popup shows nothing yet.
    Disposable->Add(rx::From(currentMenuState_)
                        .Where([this, splash](const screens::MenuState& state) {
                            return state.IsOpen(screens::MenuType::SplashMenu) &&
                                   splash->Value().TransitionState == PopupTransitionState::Closed &&
                                   NoMissionRunning();
                        })
                        .Subscribe([this](const screens::MenuState&) { CheckAndShow(); }));
    // Covers the case the subscription above turns away: once the offline earnings or missions
    // popup has closed, the check runs again. Other popups do not trigger it.
    Disposable->Add(rx::From(splash)
                        .Where([this](const SplashState& state) {
                            return state.TransitionState == PopupTransitionState::Closed &&
                                   (state.CustomInfo == SplashPopupType::OfflineEarnings ||
                                    state.CustomInfo == SplashPopupType::Missions) &&
                                   NoMissionRunning();
                        })
                        .Subscribe([this](const SplashState&) { CheckAndShow(); }));
}

void PlayerLevelController::ReadFromPrefs() {
    const std::string text = prefs::Preferences::GetString(CurrentPlayerLevel);
    if (text.empty()) {
        DebugInfo("PlayerLevelController - No player current level in the player prefs.");
    } else {
        // The stored text is the player's data and stays out of the log.
        DebugInfo(fmt::format("PlayerLevelController - Level: {0} characters", text.size()));
        // Malformed text, a field of the wrong type and a JSON null all end in the same handler.
        // The held level is assigned only after a successful read, so a failure leaves it as it
        // was.
        try {
            framework::Optional<gameplay::PlayerCurrentLevel> level = gameplay::PlayerCurrentLevel::FromJson(text);
            if (!level.HasValue)
                throw std::invalid_argument("no record");
            held_ = level;
            DebugInfo("PlayerLevelController - Player current level retrieved from the player prefs successfully !");
        } catch (const std::exception&) {
#ifndef NDEBUG
            engine::Log::Error(
                "PlayerLevelController - Error while deserializing the player level from the player prefs.");
#endif
        }
    }
    // Published whether a level was found, absent or unreadable, so whoever waits for this answer
    // is not held up by bad data.
    initialized_.OnNext(PlayerLevelInitializedInfo{});
}

void PlayerLevelController::LoadingCompleted() {
    // With no usable record the player starts at level 1, which needs 1 + 10 = 11 steps, with the
    // reward taken from the configuration.
    if (!held_.HasValue)
        held_ = framework::Optionals::Of(
            gameplay::PlayerCurrentLevel(1, configValues_->GetIntValue("player_level_reward_amount")));
    const gameplay::PlayerCurrentLevel& level = held_.Value;
    // Both flags are false, so this first signal neither animates nor pays, even for a level that
    // is already full; CheckAndShow deals with that later.
    updates_.OnNext(UpdatePlayerLevelSignal{level.Id(),
                                            level.DisplayedCompletedSteps(),
                                            level.CompletedSteps(),
                                            level.TotalSteps(),
                                            false,
                                            false,
                                            level.RewardAmount(),
                                            {}});
    Store();
}

// Tells whether missions have nothing left to show, not whether any is in progress. A mission with
// 3 steps done and 3 displayed does not block; one with 3 done and 2 displayed does, and so does a
// completed one not yet collected.
bool PlayerLevelController::NoMissionRunning() const {
    const auto& running = missions_->RunningMissions()->Value();
    if (!running.HasValue || !running.Value)
        return true;
    for (const auto& mission : running.Value->Missions) {
        if (mission->CompletedSteps() != mission->DisplayedCompletedSteps() ||
            (mission->Completed() && !mission->Collected()))
            return false;
    }
    return true;
}

void PlayerLevelController::CheckAndShow() {
    if (!held_.HasValue)
        return;
    // A copy, so the signal and the next level are built from one consistent record even if the
    // held one changes.
    const gameplay::PlayerCurrentLevel level = held_.Value;
    // Both conditions are needed to stay silent: an uncollected level is published again even when
    // no step was added, with its animation flag false.
    if (level.DisplayedCompletedSteps() == level.CompletedSteps() && level.Collected())
        return;
    framework::Optional<gameplay::PlayerCurrentLevel> next;
    // Equality is enough for counted steps because Increment caps them at the total. For level 1
    // with 8 steps displayed and 11 done, the signal animates from 8 to 11, asks for collection
    // and carries level 2, which needs 12.
    const bool full = level.CompletedSteps() == level.TotalSteps();
    if (full)
        next = framework::Optionals::Of(
            gameplay::PlayerCurrentLevel(level.Id() + 1, configValues_->GetIntValue("player_level_reward_amount")));
    // Published before the record is replaced: the wallet pays the full level's own reward within this call.
    updates_.OnNext(UpdatePlayerLevelSignal{
        level.Id(), level.DisplayedCompletedSteps(), level.CompletedSteps(), level.TotalSteps(),
        level.CompletedSteps() != level.DisplayedCompletedSteps(), full, level.RewardAmount(), next});
    if (next.HasValue)
        held_ = next;
    // Marks the progress as shown, so the next check does not animate it again. After a level
    // change this acts on the new record, where both counts are 0.
    held_.Value.SetDisplayedToCurrent();
    Store();
}

void PlayerLevelController::Store() {
    // Needs a held level; each caller has either checked for one or just created it.
    data::PreferencesHelper::SetAndSaveString(CurrentPlayerLevel, held_.Value.ToJson());
}

rx::Observable<IncrementSoftCurrencyFromLevelSignal> IncrementSoftCurrencyFromPlayerLevelStream::Describe() {
    // Only a full level sets MustCollect, so startup and partial progress pay nothing. The amount
    // is the finished level's own reward, not that of the next level.
    return rx::From(updates_)
        .Where([](const UpdatePlayerLevelSignal& signal) { return signal.MustCollect; })
        .Select([](const UpdatePlayerLevelSignal& signal) {
            return IncrementSoftCurrencyFromLevelSignal{signal.SoftCurrencyGain};
        });
}

}  // namespace gameplay
