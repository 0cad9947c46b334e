/*
 * Registers two services and one controller in the installer's container; BindService and
 * BindController decide which types they can be resolved by afterwards.
 */
#include "framework/common_installer.h"

#include "framework/di_container_extensions.h"
#include "framework/internet_available.h"
#include "framework/io_service.h"
#include "framework/web_request_services.h"

namespace framework {

void CommonInstaller::InstallBindings() {
    di::Container& container = GetContainer();
    DiContainerExtensions::BindService<IoService>(container);
    DiContainerExtensions::BindService<ObservableWebRequestService>(container);
    DiContainerExtensions::BindController<InternetAvailableController>(container);
}

}  // namespace framework
