#pragma once

#include <memory>

#include "contracts/screens/menu_state_streams.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "template/navigation/navigation_menu.h"

namespace baselode {

// Moves the highlight as screens are asked for: an options request to Settings, a splash request to Home,
// whether or not the screen state machine then takes the request. Achievements requests leave it.
class NavigationMenuController final : public framework::AbstractController {
protected:
    void InitializeController() override;

private:
    DI_INJECT(navigationMenu_, wantToDisplayOptionMenuStream_, wantToDisplaySplashMenuStream_)
    std::shared_ptr<NavigationMenu> navigationMenu_;
    std::shared_ptr<screens::IWantToDisplayOptionMenuStream> wantToDisplayOptionMenuStream_;
    std::shared_ptr<screens::IWantToDisplaySplashMenuStream> wantToDisplaySplashMenuStream_;
};

}  // namespace baselode
