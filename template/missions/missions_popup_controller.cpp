/*
 * Runs the missions popup while it is shown and decides when to ask for it.
 * MissionsPopupController follows the exposer's enabled state: showing opens three subscriptions,
 * to the running set, the mission updates and a one-second tick, and hiding ends them through
 * popupCancel_ and clears the rows. A row's collect request goes out on wantToCollect_, and the
 * collected signal that comes back starts the coins from that row.
 * MissionsPopupVisibilityController reads the same running set but only sends requests; it does
 * not show the popup itself.
 */
#include "template/missions/missions_popup_controller.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>

#include <fmt/format.h>

#include "levels/missions/missions_logger.h"
#include "platform/engine/clock.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/rx.h"

namespace baselode {

namespace {

// Two digits at least, with a sign before them when negative.
std::string D2(std::int64_t value) {
    return (value < 0 ? "-" : "") + fmt::format("{:02}", std::llabs(value));
}

}  // namespace

std::vector<std::shared_ptr<MissionPopupItem>> MissionsPopupController::ShownRows() const {
    return rows_.Rows();
}

void MissionsPopupController::InitializeController() {
    // Until loading completes, the fallback text is used. RemainingTime reads the kept text at
    // each call, so an open popup takes the translation at its next tick.
    Disposable->Add(rx::From(loadingCompleted_).Subscribe([this](rx::Unit) {
        remainingTimeText_ = localizationManager_->Get(RemainingTimeKey, RemainingTimeFallback);
    }));
    Disposable->Add(exposer_->EnabledChanged().Subscribe([this](bool shown) {
        if (shown)
            OnShown();
        else
            OnHidden();
    }));
    // Covers a popup whose object is already shown when the controller starts.
    if (exposer_->IsActiveAndEnabled())
        OnShown();
    Disposable->Add(rx::From(missionCollected_).Subscribe([this](const levels::MissionCollectedSignal<Data>& signal) {
        PlayCoins(signal.Mission);
    }));
}

std::string MissionsPopupController::RemainingTime() const {
    const auto& set = missionsController_->RunningMissions()->Value();
    if (!set.HasValue || !set.Value)
        return NoMissionsText;
    const auto left = set.Value->EndTime - framework::DateTime::FromTimePoint(engine::WallClock::LocalNow());
    const std::int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(left).count();
    // Hours are not wrapped into days: 90061 seconds give 25:01:01.
    const std::string time = D2(seconds / 3600) + ":" + D2(seconds / 60 % 60) + ":" + D2(seconds % 60);
    std::string text = remainingTimeText_;
    // The search resumes behind the inserted time; a text without {0} comes back unchanged.
    for (auto at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + time.size()))
        text.replace(at, 3, time);
    return text;
}

void MissionsPopupController::OnShown() {
    // The rows are cleared before the value is tested, so an empty value leaves the popup without
    // rows.
    Disposable->Add(
        rx::From(missionsController_->RunningMissions())
            .TakeUntil(popupCancel_.AsObservable())
            .Subscribe([this](const framework::Optional<std::shared_ptr<levels::RunningMissions<Data>>>& set) {
                Clear();
                if (set.HasValue && set.Value)
                    Show(*set.Value);
            }));
    Disposable->Add(rx::From(missionUpdated_)
                        .TakeUntil(popupCancel_.AsObservable())
                        .Subscribe([this](const levels::MissionUpdatedSignal<Data>&) {
                            for (const auto& row : ShownRows())
                                row->Refresh();
                        }));
    // The interval first fires after a second, so the opening text is written here.
    exposer_->RemainingTimeText->SetText(RemainingTime());
    Disposable->Add(rx::IntervalUnscaled(std::chrono::seconds{1})
                        .TakeUntil(popupCancel_.AsObservable())
                        .Subscribe([this](std::int64_t) { exposer_->RemainingTimeText->SetText(RemainingTime()); }));
}

void MissionsPopupController::OnHidden() {
    // Ends the three subscriptions made by OnShown; without it each reopening would add another
    // three.
    popupCancel_.OnNext(rx::Unit{});
    Clear();
}

void MissionsPopupController::Clear() {
    rows_.Clear(*exposer_);
}

void MissionsPopupController::Show(const levels::RunningMissions<Data>& set) {
    rows_.Show(
        set, *exposer_, *container_, *Disposable,
        [this](const MissionPopupItem::Signal& signal) {
            rows_.OnRowUpdate(
                signal, [this](const MissionPtr& mission) { wantToCollect_.OnNext(mission); },
                [] {});  // no reset button to show
        },
        [this](MissionPopupItem& row, const MissionPtr& mission) {
            row.SetMission(mission, gameMissionsController_->GetMissionTitle(*mission));
        });
}

void MissionsPopupController::PlayCoins(const MissionPtr& mission) {
    // The collected stream is followed even while the popup is hidden. A mission without a row has
    // no starting point for the coins, so none are played.
    const auto row = rows_.RowOf(mission);
    if (!row)
        return;
    rows_.KeepCoins(
        coinAnimator_->PlayAnimation(exposer_->numberOfSoftCurrencyIcons, exposer_->softCurrencyTotalAnimationDuration,
                                     exposer_->delayBetweenIcons, *row->SoftCurrencyIcon, popupCamera_.get(),
                                     *splashSoftCurrencyIcon_, splashCamera_.get(), exposer_->missionAnimationCurve));
}

void MissionsPopupVisibilityController::InitializeController() {
    // The check runs on menu states: a set published while the splash screen is already open waits
    // for the next state.
    Disposable->Add(
        rx::From(currentMenuStateController_->CurrentMenuState()).Subscribe([this](const screens::MenuState& state) {
            if (missionsController_->RunningMissions()->Value().HasValue && state.IsOpen(screens::MenuType::SplashMenu))
                Check();
        }));
    // A click sends the request without looking for news or even for a set.
    Disposable->Add(
        currencyButton_->OnClickAsObservable().Subscribe([this](rx::Unit) { wantToShow_.OnNext(rx::Unit{}); }));
}

// Something to show: progress not yet animated, or a completed mission not yet collected.
void MissionsPopupVisibilityController::Check() {
    const auto& set = missionsController_->RunningMissions()->Value();
    if (!set.HasValue || !set.Value)
        return;
    const bool news = std::any_of(set.Value->Missions.begin(), set.Value->Missions.end(), [](const auto& mission) {
        return mission->CompletedSteps() != mission->DisplayedCompletedSteps() ||
               (mission->Completed() && !mission->Collected());
    });
    if (news)
        wantToShow_.OnNext(rx::Unit{});
}

}  // namespace baselode
