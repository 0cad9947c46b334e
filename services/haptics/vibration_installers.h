/*
 * Splits the haptic bindings in two: one installer binds the controllers that play effects, the
 * other the streams that ask for them. The controllers need their streams injected and the streams
 * play nothing by themselves, so a container needs stream bindings beside the controllers. Both
 * lists run in the same order.
 */
#pragma once

#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "services/haptics/vibration_controllers.h"
#include "services/haptics/vibration_streams.h"

namespace services {

// The seven controllers that play the effects, in their binding order.
class CommonVibrationInstaller final : public di::Installer {
public:
    // Each line names an alias that pairs one stream interface with one effect. A new effect needs
    // its alias, a line here and a bound stream; without the line here, requests for it would play
    // nothing.
    void InstallBindings() override {
        auto& container = GetContainer();
        framework::DiContainerExtensions::BindController<SimpleMediumVibrationController>(container);
        framework::DiContainerExtensions::BindController<SimpleHeavyVibrationController>(container);
        framework::DiContainerExtensions::BindController<SimpleLightVibrationController>(container);
        framework::DiContainerExtensions::BindController<HapticSelectionVibrationController>(container);
        framework::DiContainerExtensions::BindController<HapticSuccessVibrationController>(container);
        framework::DiContainerExtensions::BindController<HapticWarningVibrationController>(container);
        framework::DiContainerExtensions::BindController<HapticFailureVibrationController>(container);
    }
};

// The game's seven request streams, in their binding order.
class VibrationInstaller final : public di::Installer {
public:
    // A game with other sources of vibration can replace this installer and keep the controllers,
    // which know the streams only by interface.
    void InstallBindings() override {
        auto& container = GetContainer();
        framework::DiContainerExtensions::BindStream<SimpleMediumVibrationStream>(container);
        framework::DiContainerExtensions::BindStream<SimpleHeavyVibrationStream>(container);
        framework::DiContainerExtensions::BindStream<SimpleLightVibrationStream>(container);
        framework::DiContainerExtensions::BindStream<HapticSelectionVibrationStream>(container);
        framework::DiContainerExtensions::BindStream<HapticSuccessVibrationStream>(container);
        framework::DiContainerExtensions::BindStream<HapticWarningVibrationStream>(container);
        framework::DiContainerExtensions::BindStream<HapticFailureVibrationStream>(container);
    }
};

}  // namespace services
