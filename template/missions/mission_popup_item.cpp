/*
 * Writes the texts of one missions popup row; SetMission passes the mission to the base row's
 * Show.
 */
#include "template/missions/mission_popup_item.h"

#include <utility>

namespace baselode {

void MissionPopupItem::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(missionText);
    map.Remap(rewardAmountText);
    // The base call covers the references it holds itself, beyond the two texts declared in this
    // class.
    Row::RemapReferences(map);
}

void MissionPopupItem::SetMission(std::shared_ptr<levels::IMission<Data>> mission, const std::string& title) {
    Show(std::move(mission), title);
}

void MissionPopupItem::ShowTexts(const std::string& title, const std::string& reward) {
    missionText->SetText(title);
    rewardAmountText->SetText(reward);
}

void MissionPopupItem::ShowProgressText(const std::string& progress) {
    progressBar->ProgressText->SetText(progress);
}

}  // namespace baselode
