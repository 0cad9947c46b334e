#include "levels/missions/mission_popup_item.h"

#include <cmath>
#include <string>

#include "levels/missions/game_missions_controller.h"
#include "platform/rx/rx.h"

namespace levels {

MissionPopupItem::MissionPopupItem(const MissionPopupItem& other)
    : engine::Behaviour(other),
      missionText(other.missionText),
      rewardAmountText(other.rewardAmountText),
      progressBarText(other.progressBarText),
      progressBar(other.progressBar),
      receiver(other.receiver),
      dispatcher(other.dispatcher),
      SoftCurrencyIcon(other.SoftCurrencyIcon),
      progressAnimationDuration(other.progressAnimationDuration),
      localizationManager_(other.localizationManager_),
      gameMissionsController_(other.gameMissionsController_) {}

void MissionPopupItem::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(missionText);
    map.Remap(rewardAmountText);
    map.Remap(progressBarText);
    map.Remap(progressBar);
    map.Remap(receiver);
    map.Remap(dispatcher);
    map.Remap(SoftCurrencyIcon);
}

void MissionPopupItem::SetMission(std::shared_ptr<IMission<Data>> mission) {
    mission_ = std::move(mission);
    const std::string title = gameMissionsController_->GetMissionTitle(*mission_);
    for (const auto& text : missionText)
        text->SetText(title);
    for (const auto& text : rewardAmountText)
        text->SetText(std::to_string(mission_->RewardAmount()));
    if (mission_->Completed() && mission_->Collected())
        receiver->CompleteInstantSet();
    else
        receiver->InProgressInstantSet();
    Refresh();
}

float MissionPopupItem::DisplayedFraction() const {
    if (mission_->TotalSteps() <= 0)
        return 0.0f;
    return static_cast<float>(mission_->DisplayedCompletedSteps()) / static_cast<float>(mission_->TotalSteps());
}

void MissionPopupItem::Refresh() {
    if (!mission_)
        return;
    const std::string progress =
        localizationManager_->GetNumberStringFormat(static_cast<double>(mission_->CompletedSteps())) + " / " +
        localizationManager_->GetNumberStringFormat(static_cast<double>(mission_->TotalSteps()));
    for (const auto& text : progressBarText)
        text->SetText(progress);
    if (!(std::fabs(progressBar->Progress() - mission_->GetProgression()) <= 0.01f))
        progressBar->SetProgress(DisplayedFraction());
}

void MissionPopupItem::PlayProgressionAnimation() {
    if (mission_->DisplayedCompletedSteps() != mission_->CompletedSteps()) {
        progressBar->SetProgress(DisplayedFraction(), mission_->GetProgression(), progressAnimationDuration);
    } else {
        progressBar->SetProgress(mission_->GetProgression());
        Emit(MissionPopupItemUpdateReason::ProgressBarAnimationComplete);
    }
}

void MissionPopupItem::SetAsCompleted(bool instant) {
    if (instant)
        receiver->CompleteInstantSet();
    else
        receiver->CompleteSet();
}

void MissionPopupItem::InformStartPlaySoftCurrencyAnimation() {
    Emit(MissionPopupItemUpdateReason::InformPlaySoftCurrencyAnimation);
}

void MissionPopupItem::Emit(MissionPopupItemUpdateReason reason) {
    updated_->OnNext(Signal{mission_, reason});
}

void MissionPopupItem::OnEnable() {
    Disposables().Add(
        progressBar->OnProgressAnimationComplete().TakeUntil(cancel_->AsObservable()).Subscribe([this](rx::Unit) {
            Emit(MissionPopupItemUpdateReason::ProgressBarAnimationComplete);
        }));
    Disposables().Add(
        dispatcher->BaseLayerCompletedEnterSubject.AsObservable()
            .TakeUntil(cancel_->AsObservable())
            .Subscribe([this](rx::Unit) { Emit(MissionPopupItemUpdateReason::SetAsCompleteAnimationCompleted); }));
}

void MissionPopupItem::OnDisable() {
    if (progressBar)
        progressBar->SetProgress(0.0f);
    cancel_->OnNext(rx::Unit{});
}

MissionsPopupExposer::MissionsPopupExposer(const MissionsPopupExposer& other)
    : engine::Behaviour(other),
      delayBeforeStartPlayingProgressAnimations(other.delayBeforeStartPlayingProgressAnimations),
      delayBetweenStartProgressBarAnimations(other.delayBetweenStartProgressBarAnimations),
      numberOfSoftCurrencyIcons(other.numberOfSoftCurrencyIcons),
      softCurrencyTotalAnimationDuration(other.softCurrencyTotalAnimationDuration),
      delayBetweenIcons(other.delayBetweenIcons),
      missionAnimationCurve(other.missionAnimationCurve),
      RemainingTimeText(other.RemainingTimeText),
      ItemsContainer(other.ItemsContainer),
      ItemsPool(other.ItemsPool),
      itemTemplate(other.itemTemplate),
      refreshMissionAnimationDuration(other.refreshMissionAnimationDuration),
      MissionsCanvas(other.MissionsCanvas) {}

void MissionsPopupExposer::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(RemainingTimeText);
    map.Remap(ItemsContainer);
    map.Remap(ItemsPool);
    map.Remap(itemTemplate);
    map.Remap(MissionsCanvas);
}

}  // namespace levels
