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
    std::vector<std::shared_ptr<MissionPopupItem>> rows;
    for (const auto& [mission, row] : shown_)
        rows.push_back(row);
    return rows;
}

void MissionsPopupController::InitializeController() {
    Disposable->Add(rx::From(loadingCompleted_).Subscribe([this](rx::Unit) {
        remainingTimeText_ = localizationManager_->Get(RemainingTimeKey, RemainingTimeFallback);
    }));
    Disposable->Add(exposer_->EnabledChanged().Subscribe([this](bool shown) {
        if (shown)
            OnShown();
        else
            OnHidden();
    }));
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
    const std::string time = D2(seconds / 3600) + ":" + D2(seconds / 60 % 60) + ":" + D2(seconds % 60);
    std::string text = remainingTimeText_;
    for (auto at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + time.size()))
        text.replace(at, 3, time);
    return text;
}

void MissionsPopupController::OnShown() {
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
    exposer_->RemainingTimeText->SetText(RemainingTime());
    Disposable->Add(rx::IntervalUnscaled(std::chrono::seconds{1})
                        .TakeUntil(popupCancel_.AsObservable())
                        .Subscribe([this](std::int64_t) { exposer_->RemainingTimeText->SetText(RemainingTime()); }));
}

void MissionsPopupController::OnHidden() {
    popupCancel_.OnNext(rx::Unit{});
    Clear();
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

void MissionsPopupController::Show(const levels::RunningMissions<Data>& set) {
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
        row->SetMission(mission, gameMissionsController_->GetMissionTitle(*mission));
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
            return;  // no reset button to show
    }
    levels::MissionsLogger::LogError(fmt::format("MissionsPopupController - Unknown row update reason {}",
                                                 static_cast<std::int32_t>(signal.Reason)));
}

void MissionsPopupController::PlayCoins(const MissionPtr& mission) {
    const auto row = RowOf(mission);
    if (!row)
        return;
    coinSequences_.push_back(
        coinAnimator_->PlayAnimation(exposer_->numberOfSoftCurrencyIcons, exposer_->softCurrencyTotalAnimationDuration,
                                     exposer_->delayBetweenIcons, *row->SoftCurrencyIcon, popupCamera_.get(),
                                     *splashSoftCurrencyIcon_, splashCamera_.get(), exposer_->missionAnimationCurve));
}

void MissionsPopupVisibilityController::InitializeController() {
    Disposable->Add(
        rx::From(currentMenuStateController_->CurrentMenuState()).Subscribe([this](const screens::MenuState& state) {
            if (missionsController_->RunningMissions()->Value().HasValue && state.IsOpen(screens::MenuType::SplashMenu))
                Check();
        }));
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
