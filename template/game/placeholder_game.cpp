/*
 * Holds the non-template parts of the placeholder game: the grade names and two controllers that
 * follow the menu state. One fires the show and hide triggers once a change runs; the other
 * recomputes the canvas and camera from every state, so they can be on before the show trigger.
 */
#include "template/game/placeholder_game.h"

namespace baselode {

std::string ToString(screens::UserLevelStatus status) {
    switch (status) {
        case screens::UserLevelStatus::Win1Star:
            return "Win1Star";
        case screens::UserLevelStatus::Win2Stars:
            return "Win2Stars";
        case screens::UserLevelStatus::Win3Stars:
            return "Win3Stars";
        case screens::UserLevelStatus::WinPerfect:
            return "WinPerfect";
        case screens::UserLevelStatus::Lose:
            return "Lose";
        case screens::UserLevelStatus::Locked:
            return "Locked";
        case screens::UserLevelStatus::Started:
            return "Started";
    }
    // Reached by a value with no case above, which is shown as its number.
    return std::to_string(static_cast<int>(status));
}

void InGameVisibilityController::InitializeController() {
    // Both flags together; the equality test below rejects a state that has only one of them.
    static constexpr auto running = static_cast<screens::TransitionState>(
        static_cast<int>(screens::TransitionState::Closing) | static_cast<int>(screens::TransitionState::Opening));
    Disposable->Add(rx::From(currentMenuStateStream_).Subscribe([this](const screens::MenuState& state) {
        if (state.TransitionState != running)
            return;
        if (state.Current == screens::MenuType::InGameMenu)
            scene_->inGameShowHide->ShowSet();
        if (state.Previous == screens::MenuType::InGameMenu)
            scene_->inGameShowHide->HideSet();
    }));
}

void GameCameraAndCanvasController::InitializeController() {
    Disposable->Add(rx::From(currentMenuStateStream_).Subscribe([this](const screens::MenuState& state) {
        // From in-game to end-game this stays true while the change runs and turns false at Done.
        const bool shown =
            state.Current == screens::MenuType::InGameMenu || (state.Previous == screens::MenuType::InGameMenu &&
                                                               state.TransitionState != screens::TransitionState::Done);
        scene_->canvas->SetEnabled(shown);
        scene_->camera->SetEnabled(shown);
    }));
}

}  // namespace baselode
