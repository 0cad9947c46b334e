#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_save_data.h"
#include "contracts/screens/level_flow_streams.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/popup_state.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/rect_transform.h"
#include "platform/rx/disposable.h"
#include "platform/tween/tween.h"

namespace gameplay {

// The two gesture hints of the first level: "slide", then "zoom", each dismissed by a finger lifted in the
// sculpture's touch zone while no popup is up. It shows every time the first level is loaded for play, and ends
// when the splash or end-game screen starts opening.
class TutorialController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;
    using LoadGameLevelStream = screens::ILoadGameLevelStream<levels::LevelConfigData, levels::LevelSaveData>;

    static constexpr float TimeAnimation = 0.5f;
    static constexpr float TimeBeforeStart = 1.0f;
    static constexpr const char* SlideCanvasId = "Tutorial/SlideCanvas";
    static constexpr const char* ZoomCanvasId = "Tutorial/ZoomCanvas";
    static constexpr const char* TouchRotationZoneId = "Game/TouchRotationZone";
    static constexpr const char* InGameMenuCameraId = "InGameMenu/Camera";

    bool HasRunningSequence() const { return currentSequence_.has_value(); }

protected:
    void InitializeController() override;

private:
    void StartRun();
    void EndRun();
    // Calls `then` in the first frame, from the next one on, with a finger lifted inside the touch zone while no
    // popup is up.
    void WaitForTouch(void (TutorialController::*then)());
    void OnSlideTouch();
    void OnZoomTouch();
    bool QualifyingTouch() const;
    void StopSequence();
    void Play(tween::Sequence sequence, std::shared_ptr<engine::CanvasGroup> resetOnEnd);
    static void SetHintActive(const std::shared_ptr<engine::CanvasGroup>& hint, bool active);

    std::optional<tween::Sequence> currentSequence_;
    std::uint64_t sequenceId_ = 0;
    std::shared_ptr<rx::SerialDisposable> run_ = std::make_shared<rx::SerialDisposable>();
    std::shared_ptr<rx::SerialDisposable> touchWait_;

    DI_INJECT(loadGameLevelStream_, currentMenuStateStream_, di::WithId(slideCanvas_, SlideCanvasId),
              di::WithId(zoomCanvas_, ZoomCanvasId), di::WithId(touchRotationZone_, TouchRotationZoneId),
              di::WithId(inGameMenuCamera_, InGameMenuCameraId), popupController_)
    std::shared_ptr<LoadGameLevelStream> loadGameLevelStream_;
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuStateStream_;
    std::shared_ptr<engine::CanvasGroup> slideCanvas_;
    std::shared_ptr<engine::CanvasGroup> zoomCanvas_;
    std::shared_ptr<engine::RectTransform> touchRotationZone_;
    std::shared_ptr<engine::Camera> inGameMenuCamera_;
    // Only whether a popup is on screen matters here, whatever its kind.
    std::shared_ptr<screens::ICurrentPopupTransitionState> popupController_;
};

}  // namespace gameplay
