#pragma once

#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "template/main_scene/loading_bar_controller.h"
#include "template/main_scene/plugin_initialization_order_controller.h"

namespace baselode {

// The template's start-up chain and the loading screen's bar that shows its progress.
class PluginInitializationOrderInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        framework::DiContainerExtensions::BindController<PluginInitializationOrderController>(GetContainer());
        framework::DiContainerExtensions::BindController<LoadingBarController>(GetContainer());
    }
};

}  // namespace baselode
