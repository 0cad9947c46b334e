#pragma once

#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "screens/navigation/navigation_menu_controllers.h"
#include "screens/navigation/navigation_menu_streams.h"
#include "template/navigation/navigation_menu_controllers.h"
#include "template/navigation/navigation_menu_streams.h"

namespace baselode {

// The template bar's streams and controllers, in the game bar's order. Visibility works as in the game: its
// stream and controller are the game's, fed by the template's show and hide signals. The bar itself is a scene
// component that the scene binds.
class NavigationMenuInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        using Bind = framework::DiContainerExtensions;
        auto& container = GetContainer();
        Bind::BindStream<WantToShowNavigationMenuStream>(container);
        Bind::BindStream<WantToHideNavigationMenuStream>(container);
        Bind::BindStream<NavigationMenuButtonClickedStream>(container);
        Bind::BindStream<screens::NavigationMenuVisibilityStream>(container);
        Bind::BindController<NavigationMenuController>(container);
        Bind::BindController<screens::NavigationMenuVisibilityController>(container);
    }
};

}  // namespace baselode
