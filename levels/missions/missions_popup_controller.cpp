/*
 * Keeps the missions popup in step with the running set. Enabling the exposer starts two
 * subscriptions, one that rebuilds the rows for a new set and one that refreshes them on updates;
 * disabling it ends both through popupCancel_ and clears the rows. Collect requests from rows
 * leave through wantToCollect_, and a collected signal comes back to play the coins. The row swap
 * and the reset button each have a stored tween, which is killed before a new one replaces it.
 */
#include "levels/missions/missions_popup_controller.h"

#include <algorithm>

#include <fmt/format.h>

#include "levels/missions/missions_logger.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/rx.h"
#include "platform/tween/shortcuts.h"

namespace levels {

std::vector<std::shared_ptr<MissionPopupItem>> MissionsPopupController::ShownRows() const {
    return rows_.Rows();
}

void MissionsPopupController::InitializeController() {
    Disposable->Add(exposer_->EnabledChanged().Subscribe([this](bool shown) {
        if (shown)
            OnShown();
        else
            OnHidden();
    }));
    // The exposer may have been enabled before the subscription above existed, so its current
    // state is checked as well.
    if (exposer_->IsActiveAndEnabled())
        OnShown();
    // Not bound to popupCancel_: it outlives each showing, and PlayCoins does nothing for a
    // mission without a row.
    Disposable->Add(rx::From(missionCollected_).Subscribe([this](const MissionCollectedSignal<Data>& signal) {
        PlayCoins(signal.Mission);
    }));
}

void MissionsPopupController::OnShown() {
    Disposable->Add(rx::From(missionsController_->RunningMissions())
                        .TakeUntil(popupCancel_.AsObservable())
                        .Subscribe([this](const framework::Optional<std::shared_ptr<RunningMissions<Data>>>& set) {
                            SetMissions(set);
                        }));
    Disposable->Add(rx::From(missionUpdated_)
                        .TakeUntil(popupCancel_.AsObservable())
                        .Subscribe([this](const MissionUpdatedSignal<Data>&) {
                            // One mission's update refreshes all rows, whichever mission sent it.
                            for (const auto& row : ShownRows())
                                row->Refresh();
                        }));
}

void MissionsPopupController::OnHidden() {
    // Ending the subscriptions first keeps a later set from filling the rows again through them.
    popupCancel_.OnNext(rx::Unit{});
    Clear();
}

bool MissionsPopupController::MissionsPopupOpened() const {
    const auto& state = splashPopupController_->SplashPopupState()->Value();
    return state.CustomInfo == gameplay::SplashPopupType::Missions &&
           state.TransitionState == screens::PopupTransitionState::Opened;
}

bool MissionsPopupController::AllCollected() const {
    const auto& set = missionsController_->RunningMissions()->Value();
    if (!set.HasValue)
        return false;
    // A set with no missions counts as all collected, whereas an absent set does not.
    return std::all_of(set.Value->Missions.begin(), set.Value->Missions.end(),
                       [](const MissionPtr& mission) { return mission->Collected(); });
}

void MissionsPopupController::SetMissions(const framework::Optional<std::shared_ptr<RunningMissions<Data>>>& set) {
    if (refreshSequence_) {
        // The handle is copied out and the field emptied before Kill, because OnKill resets that
        // same field and would otherwise destroy the handle while it is in use.
        auto pending = *refreshSequence_;
        refreshSequence_.reset();
        pending.Kill();
    }
    SetResetButtonVisible(set.HasValue && std::all_of(set.Value->Missions.begin(), set.Value->Missions.end(),
                                                      [](const MissionPtr& mission) { return mission->Collected(); }));
    if (MissionsPopupOpened()) {
        // Fading out and in share the duration equally: 0.6 seconds means 0.3 each way.
        const float half = exposer_->refreshMissionAnimationDuration * 0.5f;
        auto canvas = exposer_->MissionsCanvas;
        // The callback holds its own copy of the optional, since the parameter is a reference that
        // may be gone when it runs.
        refreshSequence_ = tween::MakeSequence()
                               .Append(tween::Fade(canvas, 0.0f, half))
                               .AppendCallback([this, set] {
                                   // Rows are exchanged between the two fades, while the canvas is
                                   // fully transparent.
                                   Clear();
                                   if (set.HasValue)
                                       Show(*set.Value);
                               })
                               .Append(tween::Fade(canvas, 1.0f, half))
                               .OnComplete([this] { refreshSequence_.reset(); })
                               .OnKill([this] { refreshSequence_.reset(); });
    } else {
        Clear();
        if (set.HasValue)
            Show(*set.Value);
    }
}

void MissionsPopupController::Clear() {
    rows_.Clear(*exposer_);
}

void MissionsPopupController::Show(const RunningMissions<Data>& set) {
    rows_.Show(
        set, *exposer_, *container_, *Disposable,
        [this](const MissionPopupItem::Signal& signal) {
            // A row's signal never collects directly; the mission is only offered to
            // wantToCollect_. The second callback re-evaluates the reset button over the whole
            // current set.
            rows_.OnRowUpdate(
                signal, [this](const MissionPtr& mission) { wantToCollect_.OnNext(mission); },
                [this] { SetResetButtonVisible(AllCollected()); });
        },
        [](MissionPopupItem& row, const MissionPtr& mission) { row.SetMission(mission); });
}

void MissionsPopupController::PlayCoins(const MissionPtr& mission) {
    const auto row = rows_.RowOf(mission);
    if (!row)
        return;
    const auto& keys = exposer_->missionAnimationCurve.Keys();
    // Works on a copy, so the scaling never builds up in the exposer's curve from one play to the
    // next.
    tween::AnimationCurve curve = exposer_->missionAnimationCurve;
    if (keys.size() == 3) {
        // Only the middle key is scaled, by the level id: a value of 2 at level 5 becomes 10, at
        // an unchanged time.
        curve = tween::AnimationCurve(
            {keys[0], {keys[1].time, keys[1].value * static_cast<float>(mission->LevelId()), 0.0f, 0.0f}, keys[2]});
    } else {
        MissionsLogger::LogWarning(fmt::format(
            "MissionsPopupController - The coin curve has {} keys instead of 3: it is used unscaled", keys.size()));
    }
    auto coins = coinAnimator_->PlayAnimation(
        exposer_->numberOfSoftCurrencyIcons, exposer_->softCurrencyTotalAnimationDuration, exposer_->delayBetweenIcons,
        *row->SoftCurrencyIcon, splashCamera_.get(), *navigationSoftCurrencyIcon_, navigationCamera_.get(), curve);
    rows_.KeepCoins(coins);
}

void MissionsPopupController::SetResetButtonVisible(bool show) {
    if (resetButtonFade_) {
        auto fade = *resetButtonFade_;
        resetButtonFade_.reset();
        fade.Kill();
    }
    const float alpha = show ? 1.0f : 0.0f;
    const auto& state = splashPopupController_->SplashPopupState()->Value();
    // With another popup showing, or this one closed, there is nothing to animate and the final
    // state is applied at once.
    if (state.CustomInfo != gameplay::SplashPopupType::Missions ||
        state.TransitionState == screens::PopupTransitionState::Closed) {
        resetButton_->SetAlpha(alpha);
        resetButton_->SetInteractable(show);
        resetButton_->SetBlocksRaycasts(show);
        return;
    }
    // Input flags change only when the fade completes, so until then the button keeps its former
    // ones. A killed fade leaves them alone; the call that replaced it sets them.
    resetButtonFade_ = tween::Fade(resetButton_, alpha, 0.5f)
                           .OnComplete([this, show] {
                               resetButton_->SetInteractable(show);
                               resetButton_->SetBlocksRaycasts(show);
                               resetButtonFade_.reset();
                           })
                           .OnKill([this] { resetButtonFade_.reset(); });
}

}  // namespace levels
