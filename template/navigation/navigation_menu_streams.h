#pragma once

#include <memory>
#include <vector>

#include "contracts/gameplay/startup_signals.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/navigation_menu_streams.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "template/navigation/navigation_menu.h"

namespace baselode {

// The bar's clicks on any button but the highlighted one, once the start-up chain has completed. Each completion
// starts a new merge with one leading Home, which counts unless Home is highlighted then.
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

// A unit each time a screen with a place for the bar starts opening; the template reads no splash popup.
class WantToShowNavigationMenuStream final : public framework::AbstractHotStream<rx::Unit>,
                                             public screens::IWantToShowNavigationMenuStream {
public:
    using Contracts = di::Contracts<screens::IWantToShowNavigationMenuStream>;

    WantToShowNavigationMenuStream();

    std::vector<screens::MenuType> AvailableStates;

protected:
    rx::Observable<rx::Unit> Describe() override;

private:
    DI_INJECT(currentMenuStateStream_)
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuStateStream_;
};

// A unit each time a screen without a place for the bar starts opening, the game screen included.
class WantToHideNavigationMenuStream final : public framework::AbstractHotStream<rx::Unit>,
                                             public screens::IWantToHideNavigationMenuStream {
public:
    using Contracts = di::Contracts<screens::IWantToHideNavigationMenuStream>;

    WantToHideNavigationMenuStream();

    std::vector<screens::MenuType> NonAvailableStates;

protected:
    rx::Observable<rx::Unit> Describe() override;

private:
    DI_INJECT(currentMenuStateStream_)
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuStateStream_;
};

}  // namespace baselode
