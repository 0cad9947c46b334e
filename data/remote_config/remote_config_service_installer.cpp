/*
 * Binds the values service first and then the start-up controller, both through the framework's
 * shared helpers, so this installer spells out neither contracts nor lifetimes itself.
 */
#include "data/remote_config/remote_config_service_installer.h"

#include "data/remote_config/config_values_service.h"
#include "data/remote_config/remote_config_controller.h"
#include "framework/di_container_extensions.h"

namespace data {

void RemoteConfigServiceInstaller::InstallBindings() {
    di::Container& container = GetContainer();
    framework::DiContainerExtensions::BindService<ConfigValuesService>(container);
    framework::DiContainerExtensions::BindController<RemoteConfigController>(container);
}

}  // namespace data
