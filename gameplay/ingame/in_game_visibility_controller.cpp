/*
 * Raises the animation triggers from the menu state, letting through just the phase in which one
 * screen closes and the next opens.
 */
#include "gameplay/ingame/in_game_visibility_controller.h"

#include "platform/rx/rx.h"

namespace gameplay {

using screens::MenuType;
using screens::TransitionState;

void InGameVisibilityController::InitializeController() {
    Disposable->Add(rx::From(currentMenuStateStream_)
                        .Where([](const screens::MenuState& state) {
                            // An equality, not a test for one flag: Opening alone or Done does not
                            // pass, so they raise no trigger again.
                            return state.TransitionState == (TransitionState::Closing | TransitionState::Opening);
                        })
                        .Subscribe([this](const screens::MenuState& state) {
                            if (state.Current == MenuType::InGameMenu)
                                receiver_->ShowSet();
                            if (state.Previous == MenuType::InGameMenu)
                                receiver_->HideSet();
                        }));
}

}  // namespace gameplay
