/*
 * Writes each string of a row to all the text objects of that field and passes the animator's end
 * on as a row update. The base row sets the order: Show and Refresh call the text overrides here.
 */
#include "levels/missions/mission_popup_item.h"

#include "levels/missions/game_missions_controller.h"
#include "platform/rx/rx.h"

namespace levels {

void MissionPopupItem::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(missionText);
    map.Remap(rewardAmountText);
    map.Remap(progressBarText);
    Row::RemapReferences(map);
}

void MissionPopupItem::SetMission(std::shared_ptr<IMission<Data>> mission) {
    // Read before the move: inside one call, the moved pointer could already be empty when it is
    // dereferenced for the title.
    const std::string title = gameMissionsController_->GetMissionTitle(*mission);
    Show(std::move(mission), title);
}

void MissionPopupItem::ShowTexts(const std::string& title, const std::string& reward) {
    for (const auto& text : missionText)
        text->SetText(title);
    for (const auto& text : rewardAmountText)
        text->SetText(reward);
}

void MissionPopupItem::ShowProgressText(const std::string& progress) {
    for (const auto& text : progressBarText)
        text->SetText(progress);
}

void MissionPopupItem::SetAsCompleted(bool instant) {
    if (instant)
        receiver->CompleteInstantSet();
    else
        receiver->CompleteSet();
}

void MissionPopupItem::OnEnable() {
    Row::OnEnable();
    // Ends at the next OnDisable, so a pooled row enabled again does not report one completion
    // twice.
    Disposables().Add(
        dispatcher->BaseLayerCompletedEnterSubject.AsObservable().TakeUntil(Disabled()).Subscribe([this](rx::Unit) {
            Emit(MissionPopupItemUpdateReason::SetAsCompleteAnimationCompleted);
        }));
}

void MissionsPopupExposer::RemapReferences(const engine::ReferenceMap& map) {
    MissionsPopupLayout<MissionPopupItem>::RemapReferences(map);
    map.Remap(MissionsCanvas);
}

}  // namespace levels
