#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/popup_state.h"
#include "contracts/screens/popup_type.h"
#include "framework/abstract_streams.h"
#include "gameplay/rewards/in_game_click_sculpture.h"
#include "platform/di/injection.h"
#include "platform/engine/camera.h"
#include "platform/engine/collider.h"

namespace gameplay {

// Taps on the carved block: in the frame the first finger lifts, while the in-game screen is open and no popup
// shows, the 3D camera's ray through that finger is cast against the block's box; a hit publishes its point.
class ClickInGameSculptureStream final : public framework::AbstractHotStream<glm::vec3>,
                                         public IClickInGameSculptureStream {
public:
    using Contracts = di::Contracts<IClickInGameSculptureStream>;

    // How far from the camera a tap reaches.
    static constexpr float MaxDistance = 100.0f;

protected:
    rx::Observable<glm::vec3> Describe() override;

private:
    DI_INJECT(currentMenuState_, popupController_, di::WithId(camera_, "Game/Camera3D"),
              di::WithId(mold_, "InGame/MeshSculptJob/Mold"))
    std::shared_ptr<screens::ICurrentMenuStateController> currentMenuState_;
    std::shared_ptr<screens::IPopupController<screens::PopupType>> popupController_;
    std::shared_ptr<engine::Camera> camera_;
    std::shared_ptr<engine::BoxCollider> mold_;
};

}  // namespace gameplay
