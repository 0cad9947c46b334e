#include "template/missions/mission_popup_item.h"

#include <cmath>

#include "platform/rx/rx.h"

namespace baselode {

MissionPopupItem::MissionPopupItem(const MissionPopupItem& other)
    : engine::Behaviour(other),
      missionText(other.missionText),
      rewardAmountText(other.rewardAmountText),
      progressBar(other.progressBar),
      receiver(other.receiver),
      dispatcher(other.dispatcher),
      SoftCurrencyIcon(other.SoftCurrencyIcon),
      progressAnimationDuration(other.progressAnimationDuration),
      localizationManager_(other.localizationManager_) {}

void MissionPopupItem::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(missionText);
    map.Remap(rewardAmountText);
    map.Remap(progressBar);
    map.Remap(receiver);
    map.Remap(dispatcher);
    map.Remap(SoftCurrencyIcon);
}

void MissionPopupItem::SetMission(std::shared_ptr<levels::IMission<Data>> mission, const std::string& title) {
    mission_ = std::move(mission);
    missionText->SetText(title);
    rewardAmountText->SetText(std::to_string(mission_->RewardAmount()));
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
    progressBar->ProgressText->SetText(
        localizationManager_->GetNumberStringFormat(static_cast<double>(mission_->CompletedSteps())) + " / " +
        localizationManager_->GetNumberStringFormat(static_cast<double>(mission_->TotalSteps())));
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
      itemTemplate(other.itemTemplate) {}

void MissionsPopupExposer::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(RemainingTimeText);
    map.Remap(ItemsContainer);
    map.Remap(ItemsPool);
    map.Remap(itemTemplate);
}

}  // namespace baselode
