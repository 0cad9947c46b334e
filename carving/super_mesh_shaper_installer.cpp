#include "carving/super_mesh_shaper_installer.h"

#include <stdexcept>

#include "carving/auto_rotation_when_idle_script.h"
#include "carving/super_mesh_shaper_controller.h"
#include "framework/di_container_extensions.h"

namespace carving {

void SuperMeshShaperFromIndependentMeshInstaller::InstallBindings() {
    if (!Settings)
        throw std::invalid_argument("The carving installer has no settings");
    di::Container& container = GetContainer();
    // The settings type implements no interface, so its own type is the one binding.
    container.BindInstance<SuperMeshShaperFromIndependentMeshSettings>(Settings).NonLazy();
    framework::DiContainerExtensions::BindController<SuperMeshShaperFromIndependentMeshController>(container);
    framework::DiContainerExtensions::BindController<AutoRotationWhenIdleScript>(container);
}

}  // namespace carving
