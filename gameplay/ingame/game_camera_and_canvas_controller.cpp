/*
 * Switches both cameras and both canvases together, from one test of the menu state.
 */
#include "gameplay/ingame/game_camera_and_canvas_controller.h"

#include "platform/rx/rx.h"

namespace gameplay {

using screens::MenuType;

bool GameCameraAndCanvasController::IsOn(const screens::MenuState& state) {
    // A settled pause screen matches none of these, so all four go off there; while it is still
    // opening over the game, the game screen counts as closing and they stay on.
    return state.IsOpening(MenuType::InGameMenu) || state.IsClosing(MenuType::InGameMenu) ||
           state.IsOpen(MenuType::InGameMenu) || state.IsOpen(MenuType::EndGameMenu) ||
           state.IsOpening(MenuType::EndGameMenu) || state.IsClosing(MenuType::EndGameMenu) ||
           state.IsInterstitial(MenuType::InGameMenu) || state.IsInterstitial(MenuType::EndGameMenu);
}

void GameCameraAndCanvasController::InitializeController() {
    Disposable->Add(rx::From(currentMenuStateStream_).Subscribe([this](const screens::MenuState& state) {
        const bool on = IsOn(state);
        canvas_->SetEnabled(on);
        camera2D_->SetEnabled(on);
        camera3D_->SetEnabled(on);
        canvasBackground_->SetEnabled(on);
    }));
}

}  // namespace gameplay
