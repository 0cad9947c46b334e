#pragma once

#include <memory>
#include <string>

#include "levels/missions/mission.h"
#include "levels/missions/mission_popup_row.h"
#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "template/records/mission_level_configuration_data.h"
#include "ui/animator/generated/mission_popup_item_controller_ac.h"

namespace baselode {

using MissionPopupItemUpdateReason = levels::MissionPopupItemUpdateReason;
using MissionPopupItemUpdateSignal = levels::MissionPopupItemUpdateSignal<MissionLevelConfigurationData>;

// One row of the template's missions popup: one title and one reward text, the progress bar with its own
// progress text, and the second row animator. The popup gives the row its title.
class MissionPopupItem
    : public levels::MissionPopupRow<
          MissionLevelConfigurationData,
          ui::GeneratedParameterManipulation::MissionPopupItemControllerAC::MissionPopupItemControllerACReceiver,
          ui::GeneratedEventDispatcher::MissionPopupItemControllerAC::MissionPopupItemControllerACDispatcher> {
public:
    engine::Ref<engine::Text> missionText;
    engine::Ref<engine::Text> rewardAmountText;

    void SetMission(std::shared_ptr<levels::IMission<Data>> mission, const std::string& title);

protected:
    void ShowTexts(const std::string& title, const std::string& reward) override;
    void ShowProgressText(const std::string& progress) override;
    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    using Row = levels::MissionPopupRow<Data, Receiver, Dispatcher>;
};

// The template's missions popup, on its root object: the row set-up, the remaining-time text, and when the
// object is shown and hidden (the popup content shows it for the Missions kind).
class MissionsPopupExposer : public levels::MissionsPopupLayout<MissionPopupItem> {};

}  // namespace baselode
