/*
 * Fits the shared 3D camera controller to the game screen. The container fills four scene-object
 * pointers by id, the overrides hand them to ui::Camera3DMoveController, and MustInitPosition
 * decides which menu states reset the rig.
 */
#pragma once

#include <memory>

#include "contracts/screens/menu_state.h"
#include "platform/di/injection.h"
#include "platform/engine/camera.h"
#include "platform/engine/rect_transform.h"
#include "ui/camera/camera_3d_move_controller.h"
#include "ui/camera/camera_orbit_script.h"

namespace gameplay {

// The game screen's camera: reset whenever the game screen starts opening, except when it opens again from the
// pause screen.
class CameraInGameMoveController final : public ui::Camera3DMoveController {
public:
    using Contracts = di::Contracts<>;
    // These ids must match the ones the scene objects are bound under, or the injection below
    // cannot find them.
    static constexpr const char* Camera3DId = "Game/Camera3D";
    static constexpr const char* Camera2DId = "InGameMenu/Camera";
    static constexpr const char* CameraOrbitScriptId = "Game/CameraOrbit";
    static constexpr const char* TouchRotationZoneId = "Game/TouchRotationZone";

protected:
    std::shared_ptr<engine::Camera> Camera3D() const override { return camera3D_; }
    std::shared_ptr<engine::Camera> Camera2D() const override { return camera2D_; }
    std::shared_ptr<ui::CameraOrbitScript> CameraOrbitScript() const override { return cameraOrbitScript_; }
    std::shared_ptr<engine::RectTransform> TouchRotationZone() const override { return touchRotationZone_; }
    bool MustInitPosition(const screens::MenuState& state) const override {
        // From another screen, opening is true and pause closing is false, so the rig resets; on
        // resuming from pause both are true, so the player's view is kept.
        return state.IsOpening(screens::MenuType::InGameMenu) && !state.IsClosing(screens::MenuType::PauseMenu);
    }

private:
    // The base class is named so that its own injected members are filled too; the ids tell apart
    // the two pointers of type engine::Camera.
    DI_INJECT_WITH_BASE(ui::Camera3DMoveController, di::WithId(camera3D_, Camera3DId),
                        di::WithId(camera2D_, Camera2DId), di::WithId(cameraOrbitScript_, CameraOrbitScriptId),
                        di::WithId(touchRotationZone_, TouchRotationZoneId))
    std::shared_ptr<engine::Camera> camera3D_;
    std::shared_ptr<engine::Camera> camera2D_;
    std::shared_ptr<ui::CameraOrbitScript> cameraOrbitScript_;
    std::shared_ptr<engine::RectTransform> touchRotationZone_;
};

}  // namespace gameplay
