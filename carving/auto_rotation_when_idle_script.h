#pragma once

#include <limits>
#include <memory>
#include <string_view>

#include "carving/super_mesh_shaper_settings.h"
#include "contracts/screens/menu_state_streams.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/engine/graphics.h"
#include "platform/engine/transform.h"

namespace carving {

// Turns the in-game camera slowly around the sculpture once the player has left the rotation zone alone for the
// settings' idle time on the settled in-game screen.
class AutoRotationWhenIdleScript final : public framework::AbstractController {
public:
    static constexpr std::string_view CameraRootId = "InGame/MeshCarvingCameraRoot";
    static constexpr std::string_view TouchRotationZoneId = "Game/TouchRotationZone";

    // One frame: turns the camera root when idle long enough, or restarts the wait off the settled screen.
    void TryToRotate();

    float LastInteractionValue() const { return lastInteractionValue_; }

protected:
    void InitializeController() override;

private:
    bool InGameSettled() const;

    DI_INJECT(di::WithId(meshCarvingCameraRoot_, CameraRootId), settings_, currentMenuStateController_,
              di::WithId(touchRotationZoneButton_, TouchRotationZoneId))
    std::shared_ptr<engine::Transform> meshCarvingCameraRoot_;
    std::shared_ptr<SuperMeshShaperFromIndependentMeshSettings> settings_;
    std::shared_ptr<screens::ICurrentMenuStateController> currentMenuStateController_;
    std::shared_ptr<engine::Button> touchRotationZoneButton_;
    float lastInteractionValue_ = std::numeric_limits<float>::lowest();
};

}  // namespace carving
