#include "levels/missions/missions_popup_controller.h"

#include <algorithm>

#include <fmt/format.h>

#include "levels/missions/missions_logger.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/rx.h"
#include "platform/tween/shortcuts.h"

namespace levels {

std::vector<std::shared_ptr<MissionPopupItem>> MissionsPopupController::ShownRows() const {
    std::vector<std::shared_ptr<MissionPopupItem>> rows;
    for (const auto& [mission, row] : shown_)
        rows.push_back(row);
    return rows;
}

void MissionsPopupController::InitializeController() {
    Disposable->Add(exposer_->EnabledChanged().Subscribe([this](bool shown) {
        if (shown)
            OnShown();
        else
            OnHidden();
    }));
    if (exposer_->IsActiveAndEnabled())
        OnShown();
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
                            for (const auto& row : ShownRows())
                                row->Refresh();
                        }));
}

void MissionsPopupController::OnHidden() {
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
    return std::all_of(set.Value->Missions.begin(), set.Value->Missions.end(),
                       [](const MissionPtr& mission) { return mission->Collected(); });
}

void MissionsPopupController::SetMissions(const framework::Optional<std::shared_ptr<RunningMissions<Data>>>& set) {
    if (refreshSequence_) {
        auto pending = *refreshSequence_;
        refreshSequence_.reset();
        pending.Kill();
    }
    SetResetButtonVisible(set.HasValue && std::all_of(set.Value->Missions.begin(), set.Value->Missions.end(),
                                                      [](const MissionPtr& mission) { return mission->Collected(); }));
    if (MissionsPopupOpened()) {
        const float half = exposer_->refreshMissionAnimationDuration * 0.5f;
        auto canvas = exposer_->MissionsCanvas;
        refreshSequence_ = tween::MakeSequence()
                               .Append(tween::Fade(canvas, 0.0f, half))
                               .AppendCallback([this, set] {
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
    // Ended where they stand at their end, without starting the row animations still ahead.
    if (progressSequence_.IsActive())
        progressSequence_.Complete(false);
    for (auto& coins : coinSequences_)
        if (coins.IsActive())
            coins.Complete(false);
    coinSequences_.clear();
    rowCancel_.OnNext(rx::Unit{});
    for (const auto& [mission, row] : shown_) {
        row->Owner().SetActive(false);
        exposer_->ItemsPool.push_back(row);
    }
    shown_.clear();
}

void MissionsPopupController::Show(const RunningMissions<Data>& set) {
    for (const auto& mission : set.Missions) {
        std::shared_ptr<MissionPopupItem> row;
        auto& pool = exposer_->ItemsPool;
        while (!pool.empty() && !row) {
            row = pool.front().Lock();
            pool.erase(pool.begin());
        }
        if (!row) {
            auto copy = engine::InstantiateInjected(*container_, exposer_->itemTemplate->Owner(),
                                                    exposer_->ItemsContainer.Get());
            row = copy->GetComponent<MissionPopupItem>();
        }
        row->Owner().SetActive(true);
        shown_.emplace_back(mission, row);
        Disposable->Add(row->OnUpdate()
                            .TakeUntil(rowCancel_.AsObservable())
                            .Subscribe([this](const MissionPopupItem::Signal& signal) { OnRowUpdate(signal); }));
        row->SetMission(mission);
    }
    progressSequence_ = tween::MakeSequence();
    for (std::size_t k = 0; k < shown_.size(); ++k) {
        const float at = exposer_->delayBeforeStartPlayingProgressAnimations +
                         exposer_->delayBetweenStartProgressBarAnimations * static_cast<float>(k);
        progressSequence_.InsertCallback(at, [row = shown_[k].second] { row->PlayProgressionAnimation(); });
    }
}

std::shared_ptr<MissionPopupItem> MissionsPopupController::RowOf(const MissionPtr& mission) const {
    for (const auto& [shownMission, row] : shown_)
        if (shownMission == mission)
            return row;
    return nullptr;
}

void MissionsPopupController::OnRowUpdate(const MissionPopupItem::Signal& signal) {
    const auto& mission = signal.Mission;
    switch (signal.Reason) {
        case MissionPopupItemUpdateReason::ProgressBarAnimationComplete:
            if (mission->Completed() && !mission->Collected())
                if (auto row = RowOf(mission))
                    row->receiver->CompleteSet();
            mission->UpdateDisplayedCompletedSteps();
            return;
        case MissionPopupItemUpdateReason::InformPlaySoftCurrencyAnimation:
            mission->UpdateDisplayedCompletedSteps();
            if (mission->Completed())
                wantToCollect_.OnNext(mission);
            return;
        case MissionPopupItemUpdateReason::SetAsCompleteAnimationCompleted:
            SetResetButtonVisible(AllCollected());
            return;
    }
    // Logged rather than raised: the row's other signals keep coming.
    MissionsLogger::LogError(fmt::format("MissionsPopupController - Unknown row update reason {}",
                                         static_cast<std::int32_t>(signal.Reason)));
}

void MissionsPopupController::PlayCoins(const MissionPtr& mission) {
    const auto row = RowOf(mission);
    if (!row)
        return;
    const auto& keys = exposer_->missionAnimationCurve.Keys();
    tween::AnimationCurve curve = exposer_->missionAnimationCurve;
    if (keys.size() == 3) {
        curve = tween::AnimationCurve(
            {keys[0], {keys[1].time, keys[1].value * static_cast<float>(mission->LevelId()), 0.0f, 0.0f}, keys[2]});
    } else {
        MissionsLogger::LogWarning(fmt::format(
            "MissionsPopupController - The coin curve has {} keys instead of 3: it is used unscaled", keys.size()));
    }
    auto coins = coinAnimator_->PlayAnimation(
        exposer_->numberOfSoftCurrencyIcons, exposer_->softCurrencyTotalAnimationDuration, exposer_->delayBetweenIcons,
        *row->SoftCurrencyIcon, splashCamera_.get(), *navigationSoftCurrencyIcon_, navigationCamera_.get(), curve);
    coinSequences_.push_back(coins);
}

void MissionsPopupController::SetResetButtonVisible(bool show) {
    if (resetButtonFade_) {
        auto fade = *resetButtonFade_;
        resetButtonFade_.reset();
        fade.Kill();
    }
    const float alpha = show ? 1.0f : 0.0f;
    const auto& state = splashPopupController_->SplashPopupState()->Value();
    if (state.CustomInfo != gameplay::SplashPopupType::Missions ||
        state.TransitionState == screens::PopupTransitionState::Closed) {
        resetButton_->SetAlpha(alpha);
        resetButton_->SetInteractable(show);
        resetButton_->SetBlocksRaycasts(show);
        return;
    }
    resetButtonFade_ = tween::Fade(resetButton_, alpha, 0.5f)
                           .OnComplete([this, show] {
                               resetButton_->SetInteractable(show);
                               resetButton_->SetBlocksRaycasts(show);
                               resetButtonFade_.reset();
                           })
                           .OnKill([this] { resetButtonFade_.reset(); });
}

}  // namespace levels
