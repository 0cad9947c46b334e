/*
 * Maps option and splash requests to button values, merges them into one subscription that calls
 * SetSelectedButton, and hands that subscription to Disposable, since its callback uses this
 * controller through the captured pointer.
 */
#include "template/navigation/navigation_menu_controllers.h"

#include "platform/rx/rx.h"

namespace baselode {

void NavigationMenuController::InitializeController() {
    using screens::WantToDisplayMenuParameters;
    Disposable->Add(
        rx::From(wantToDisplayOptionMenuStream_)
            .Select([](const WantToDisplayMenuParameters&) { return NavigationMenuButtonEnum::Settings; })
            .Merge(rx::From(wantToDisplaySplashMenuStream_).Select([](const WantToDisplayMenuParameters&) {
                return NavigationMenuButtonEnum::Home;
            }))
            .Subscribe([this](NavigationMenuButtonEnum button) { navigationMenu_->SetSelectedButton(button); }));
}

}  // namespace baselode
