#pragma once

#include <memory>

#include "contracts/screens/menu_state_streams.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"

namespace gameplay {

// The game's cameras and canvases are on while the game or end-game screen is
// visible in any phase, an interstitial between them included.
class GameCameraAndCanvasController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;
    static constexpr const char* CanvasId = "Game/Canvas";
    static constexpr const char* Camera2DId = "Game/Camera2D";
    static constexpr const char* Camera3DId = "Game/Camera3D";
    static constexpr const char* CanvasBackgroundId = "Game/CanvasBackground";

    static bool IsOn(const screens::MenuState& state);

protected:
    void InitializeController() override;

private:
    DI_INJECT(di::WithId(canvas_, CanvasId), di::WithId(camera2D_, Camera2DId), di::WithId(camera3D_, Camera3DId),
              di::WithId(canvasBackground_, CanvasBackgroundId), currentMenuStateStream_)
    std::shared_ptr<engine::Canvas> canvas_;
    std::shared_ptr<engine::Camera> camera2D_;
    std::shared_ptr<engine::Camera> camera3D_;
    std::shared_ptr<engine::Canvas> canvasBackground_;
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuStateStream_;
};

}  // namespace gameplay
