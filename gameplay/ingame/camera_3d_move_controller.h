#pragma once

#include <memory>

#include "contracts/screens/menu_state_streams.h"
#include "framework/abstract_controller.h"
#include "gameplay/ingame/camera_orbit_script.h"
#include "platform/di/injection.h"
#include "platform/engine/camera.h"
#include "platform/engine/rect_transform.h"

namespace gameplay {

// Touch control of a 3D camera around the sculpture: one finger in the rotation zone turns it, two fingers
// anywhere zoom it, at the end of every frame while the camera is enabled; and the rig's reset on the screen
// states a variant names. The variants give the scene objects.
class Camera3DMoveController : public framework::AbstractController {
public:
    // The end-of-frame step: what the touches of this frame do to the rig.
    void MoveWithTouches();

protected:
    void InitializeController() override;

    virtual std::shared_ptr<engine::Camera> Camera3D() const = 0;
    virtual std::shared_ptr<engine::Camera> Camera2D() const = 0;
    virtual std::shared_ptr<gameplay::CameraOrbitScript> CameraOrbitScript() const = 0;
    virtual std::shared_ptr<engine::RectTransform> TouchRotationZone() const = 0;
    virtual bool MustInitPosition(const screens::MenuState& state) const = 0;

    DI_INJECT(currentMenuStateStream_)
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuStateStream_;
};

// The game screen's camera: reset whenever the game screen starts opening, except when it opens again from the
// pause screen.
class CameraInGameMoveController final : public Camera3DMoveController {
public:
    using Contracts = di::Contracts<>;
    static constexpr const char* Camera3DId = "Game/Camera3D";
    static constexpr const char* Camera2DId = "InGameMenu/Camera";
    static constexpr const char* CameraOrbitScriptId = "Game/CameraOrbit";
    static constexpr const char* TouchRotationZoneId = "Game/TouchRotationZone";

protected:
    std::shared_ptr<engine::Camera> Camera3D() const override { return camera3D_; }
    std::shared_ptr<engine::Camera> Camera2D() const override { return camera2D_; }
    std::shared_ptr<gameplay::CameraOrbitScript> CameraOrbitScript() const override { return cameraOrbitScript_; }
    std::shared_ptr<engine::RectTransform> TouchRotationZone() const override { return touchRotationZone_; }
    bool MustInitPosition(const screens::MenuState& state) const override {
        return state.IsOpening(screens::MenuType::InGameMenu) && !state.IsClosing(screens::MenuType::PauseMenu);
    }

private:
    DI_INJECT_WITH_BASE(Camera3DMoveController, di::WithId(camera3D_, Camera3DId), di::WithId(camera2D_, Camera2DId),
                        di::WithId(cameraOrbitScript_, CameraOrbitScriptId),
                        di::WithId(touchRotationZone_, TouchRotationZoneId))
    std::shared_ptr<engine::Camera> camera3D_;
    std::shared_ptr<engine::Camera> camera2D_;
    std::shared_ptr<gameplay::CameraOrbitScript> cameraOrbitScript_;
    std::shared_ptr<engine::RectTransform> touchRotationZone_;
};

}  // namespace gameplay
