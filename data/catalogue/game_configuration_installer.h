/*
 * Registers the catalogue services with the container and makes the controller's current-catalogue
 * property injectable by itself. The stream is the source for both controllers: one answers
 * start-up requests, the other copies the catalogue into its property. A request for that property
 * goes from the main container to a subcontainer, whose getter takes it from the controller.
 */
#pragma once

#include <memory>

#include "data/catalogue/game_configuration.h"
#include "data/catalogue/game_configuration_controllers.h"
#include "data/catalogue/game_configuration_from_json_stream.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/rx/subject.h"

namespace data {

// The level catalogue: its stream, its start-up step and the current catalogue, which any feature can inject
// as the read-only property of CurrentGameConfiguration. Closed by the composition roots over their records.
template <class TLevelConfigData, class TCategoryConfigData>
class GameConfigurationInstaller final : public di::Installer {
public:
    using Current = CurrentGameConfiguration<TLevelConfigData, TCategoryConfigData>;
    using CurrentController = CurrentGameConfigurationController<TLevelConfigData, TCategoryConfigData>;
    using CurrentProperty = rx::IReadOnlyReactiveProperty<Current>;

    void InstallBindings() override {
        di::Container& container = GetContainer();
        di::Container& subContainer = container.CreateSubContainer();
        subContainer.StartAndDisposeWithParent();

        framework::DiContainerExtensions::BindStream<
            GameConfigurationFromJsonStream<TLevelConfigData, TCategoryConfigData>>(container);
        framework::DiContainerExtensions::BindController<
            GameConfigurationInitializeController<TLevelConfigData, TCategoryConfigData>>(container);
        // Bound under its own type as well, because the getter below asks for the concrete
        // controller.
        container.BindContractsAndSelf<CurrentController>().AsSingle().NonLazy();

        subContainer.Bind<CurrentProperty>()
            .template FromGetter<CurrentController>(
                [](CurrentController& controller) { return controller.CurrentGameConfiguration(); })
            .AsSingle();
        // The lambda holds the subcontainer by reference, so this binding may be resolved only
        // while the subcontainer exists.
        container.Bind<CurrentProperty>().FromMethod(
            [&subContainer] { return subContainer.Resolve<CurrentProperty>(); });
    }
};

}  // namespace data
