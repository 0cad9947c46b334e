#pragma once

#include <memory>

#include "contracts/screens/menu_state.h"
#include "platform/di/injection.h"
#include "platform/engine/camera.h"
#include "platform/engine/rect_transform.h"
#include "ui/camera/camera_3d_move_controller.h"
#include "ui/camera/camera_orbit_script.h"

namespace levels {

// The level screen's viewer camera: the player orbits and zooms the completed sculpture with touches on the
// screen's background; the rig is reset whenever the level screen starts opening.
class Camera3DLevelMenuMoveController final : public ui::Camera3DMoveController {
public:
    using Contracts = di::Contracts<>;
    static constexpr const char* Camera3DId = "LevelMenu/Camera3D";
    static constexpr const char* Camera2DId = "LevelMenu/Camera";
    // The orbit component sits on the viewer camera's object.
    static constexpr const char* CameraOrbitScriptId = "LevelMenu/Camera3D";
    static constexpr const char* TouchRotationZoneId = "LevelMenu/Background";

protected:
    std::shared_ptr<engine::Camera> Camera3D() const override { return camera3D_; }
    std::shared_ptr<engine::Camera> Camera2D() const override { return camera2D_; }
    std::shared_ptr<ui::CameraOrbitScript> CameraOrbitScript() const override { return cameraOrbitScript_; }
    std::shared_ptr<engine::RectTransform> TouchRotationZone() const override { return touchRotationZone_; }
    bool MustInitPosition(const screens::MenuState& state) const override {
        return state.IsOpening(screens::MenuType::LevelMenu);
    }

private:
    DI_INJECT_WITH_BASE(ui::Camera3DMoveController, di::WithId(camera3D_, Camera3DId),
                        di::WithId(camera2D_, Camera2DId), di::WithId(cameraOrbitScript_, CameraOrbitScriptId),
                        di::WithId(touchRotationZone_, TouchRotationZoneId))
    std::shared_ptr<engine::Camera> camera3D_;
    std::shared_ptr<engine::Camera> camera2D_;
    std::shared_ptr<ui::CameraOrbitScript> cameraOrbitScript_;
    std::shared_ptr<engine::RectTransform> touchRotationZone_;
};

}  // namespace levels
