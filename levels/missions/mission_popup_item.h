#pragma once

#include <memory>
#include <string>
#include <vector>

#include "levels/missions/mission.h"
#include "levels/missions/mission_entities.h"
#include "levels/missions/mission_popup_row.h"
#include "platform/di/injection.h"
#include "platform/engine/canvas.h"
#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "ui/animator/generated/mission_popup_item_controller.h"

namespace levels {

class GameMissionsController;

// One row of the missions popup: several texts per field, and the first row animator, whose completion it
// reports. The row asks the missions controller for its title.
class MissionPopupItem
    : public MissionPopupRow<
          MissionLevelConfigurationData,
          ui::GeneratedParameterManipulation::MissionPopupItemController::MissionPopupItemControllerReceiver,
          ui::GeneratedEventDispatcher::MissionPopupItemController::MissionPopupItemControllerDispatcher> {
public:
    std::vector<engine::Ref<engine::Text>> missionText;
    std::vector<engine::Ref<engine::Text>> rewardAmountText;
    std::vector<engine::Ref<engine::Text>> progressBarText;

    void SetMission(std::shared_ptr<IMission<Data>> mission);
    // Fires "CompleteInstant" when instant, else "Complete"; for scene bindings.
    void SetAsCompleted(bool instant);

protected:
    void ShowTexts(const std::string& title, const std::string& reward) override;
    void ShowProgressText(const std::string& progress) override;
    void OnEnable() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    using Row = MissionPopupRow<Data, Receiver, Dispatcher>;

    DI_INJECT_WITH_BASE(Row, gameMissionsController_)
    std::shared_ptr<GameMissionsController> gameMissionsController_;
};

// The missions popup's scene set-up, on its root object, with the game's refresh fade.
class MissionsPopupExposer : public MissionsPopupLayout<MissionPopupItem> {
public:
    float refreshMissionAnimationDuration = 0.5f;
    engine::Ref<engine::CanvasGroup> MissionsCanvas;

protected:
    void RemapReferences(const engine::ReferenceMap& map) override;
};

}  // namespace levels
