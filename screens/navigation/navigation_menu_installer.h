#pragma once

#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "screens/navigation/navigation_menu_controllers.h"
#include "screens/navigation/navigation_menu_streams.h"

namespace screens {

// The navigation bar's streams and controllers. The bar itself is a scene component that the scene binds.
class NavigationMenuInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        using Bind = framework::DiContainerExtensions;
        auto& container = GetContainer();
        Bind::BindStream<WantToShowNavigationMenuStream>(container);
        Bind::BindStream<WantToHideNavigationMenuStream>(container);
        Bind::BindStream<NavigationMenuButtonClickedStream>(container);
        Bind::BindStream<NavigationMenuVisibilityStream>(container);
        Bind::BindController<NavigationMenuController>(container);
        Bind::BindController<NavigationMenuVisibilityController>(container);
    }
};

}  // namespace screens
