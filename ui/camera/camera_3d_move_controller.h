#pragma once

#include <memory>

#include "contracts/screens/menu_state_streams.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/engine/camera.h"
#include "platform/engine/rect_transform.h"
#include "ui/camera/camera_orbit_script.h"

namespace ui {

// Touch control of a 3D camera around a sculpture: one finger in the rotation zone turns it, two fingers
// anywhere zoom it, at the end of every frame while the camera is enabled; and the rig's reset on the screen
// states a variant names. The variants (the game screen's, the level screen's viewer) give the scene objects.
class Camera3DMoveController : public framework::AbstractController {
public:
    // The end-of-frame step: what the touches of this frame do to the rig.
    void MoveWithTouches();

protected:
    void InitializeController() override;

    virtual std::shared_ptr<engine::Camera> Camera3D() const = 0;
    virtual std::shared_ptr<engine::Camera> Camera2D() const = 0;
    virtual std::shared_ptr<ui::CameraOrbitScript> CameraOrbitScript() const = 0;
    virtual std::shared_ptr<engine::RectTransform> TouchRotationZone() const = 0;
    virtual bool MustInitPosition(const screens::MenuState& state) const = 0;

    DI_INJECT(currentMenuStateStream_)
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuStateStream_;
};

}  // namespace ui
