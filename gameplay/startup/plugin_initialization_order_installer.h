#pragma once

#include "framework/di_container_extensions.h"
#include "gameplay/startup/loading_bar_controller.h"
#include "gameplay/startup/plugin_initialization_order_controller.h"
#include "platform/di/container.h"

namespace gameplay {

// The start-up chain and the loading screen's bar that shows its progress.
class PluginInitializationOrderInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        framework::DiContainerExtensions::BindController<PluginInitializationOrderController>(GetContainer());
        framework::DiContainerExtensions::BindController<LoadingBarController>(GetContainer());
    }
};

}  // namespace gameplay
