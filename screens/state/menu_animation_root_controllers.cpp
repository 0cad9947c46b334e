/*
 * Turns each published menu state into at most one trigger on the controller's own screen root.
 */
#include "screens/state/menu_animation_root_controllers.h"

#include "platform/rx/rx.h"

namespace screens {

void AbstractMenuAnimationRootController::InitializeController() {
    Disposable->Add(rx::From(currentMenuStateStream_).Subscribe([this](const MenuState& state) { Act(state); }));
}

void AbstractMenuAnimationRootController::Act(const MenuState& state) {
    const MenuType menu = GetMenuType();
    // Closing looks at Previous and Opening at Current, so one SplashMenu to LevelMenu state hides
    // the splash root and shows the level root.
    if (state.HasState(TransitionState::Closing) && Meets(menu, state.Previous)) {
        GetShowHideReceiver()->HideSet();
        return;
    }
    if (state.HasState(TransitionState::Opening) && Meets(menu, state.Current))
        GetShowHideReceiver()->ShowSet();
}

}  // namespace screens
