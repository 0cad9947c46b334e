#pragma once

#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "screens/popups/popup_controller.h"

namespace screens {

// Binds the popup controller for the game's popup kinds T.
template <class T>
class PopupInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        framework::DiContainerExtensions::BindController<PopupController<T>>(GetContainer());
    }
};

}  // namespace screens
