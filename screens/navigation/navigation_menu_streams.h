#pragma once

#include <memory>
#include <vector>

#include "contracts/gameplay/soft_currency.h"
#include "contracts/gameplay/splash_popup.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/navigation_menu_streams.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "screens/navigation/navigation_menu.h"

namespace screens {

// The bar's clicks that its state allows, once the start-up chain has completed. Each completion starts a new
// merge with one leading Home, which counts only if the bar is then in its Settings state.
class NavigationMenuButtonClickedStream final : public framework::AbstractHotStream<NavigationMenuButtonEnum>,
                                                public INavigationMenuButtonClickedStream {
public:
    using Contracts = di::Contracts<INavigationMenuButtonClickedStream>;

protected:
    rx::Observable<NavigationMenuButtonEnum> Describe() override;

private:
    DI_INJECT(loadingCompletedStream_, navigationMenu_)
    std::shared_ptr<gameplay::ILoadingCompletedStream> loadingCompletedStream_;
    std::shared_ptr<NavigationMenu> navigationMenu_;
};

// A unit each time the current screen (any phase) has a place for the bar and no splash popup is up.
class WantToShowNavigationMenuStream final : public framework::AbstractHotStream<rx::Unit>,
                                             public IWantToShowNavigationMenuStream {
public:
    using Contracts = di::Contracts<IWantToShowNavigationMenuStream>;

    WantToShowNavigationMenuStream();

    std::vector<MenuType> AvailableStates;

protected:
    rx::Observable<rx::Unit> Describe() override;

private:
    DI_INJECT(currentMenuStateStream_, splashPopupController_)
    std::shared_ptr<ICurrentMenuStateStream> currentMenuStateStream_;
    std::shared_ptr<gameplay::ISplashPopupController> splashPopupController_;
};

// A unit each time a screen without a place for the bar starts opening, or the offline-earnings popup is up.
class WantToHideNavigationMenuStream final : public framework::AbstractHotStream<rx::Unit>,
                                             public IWantToHideNavigationMenuStream {
public:
    using Contracts = di::Contracts<IWantToHideNavigationMenuStream>;

    WantToHideNavigationMenuStream();

    std::vector<MenuType> NonAvailableStates;

protected:
    rx::Observable<rx::Unit> Describe() override;

private:
    DI_INJECT(currentMenuStateStream_, splashPopupController_)
    std::shared_ptr<ICurrentMenuStateStream> currentMenuStateStream_;
    std::shared_ptr<gameplay::ISplashPopupController> splashPopupController_;
};

// Show signals as true, hide signals as false, never the same value twice in a row; no start value.
class NavigationMenuVisibilityStream final : public framework::AbstractHotStream<bool>,
                                             public INavigationMenuVisibilityStream {
public:
    using Contracts = di::Contracts<INavigationMenuVisibilityStream>;

protected:
    rx::Observable<bool> Describe() override;

private:
    DI_INJECT(wantToShowNavigationMenuStream_, wantToHideNavigationMenuStream_)
    std::shared_ptr<IWantToShowNavigationMenuStream> wantToShowNavigationMenuStream_;
    std::shared_ptr<IWantToHideNavigationMenuStream> wantToHideNavigationMenuStream_;
};

}  // namespace screens
