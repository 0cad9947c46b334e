#pragma once

#include <memory>

#include "carving/super_mesh_shaper_settings.h"
#include "platform/di/container.h"

namespace carving {

// The carving's installer, listed by the scene beside the composition root: the settings, the carving controller
// and the idle camera rotation.
class SuperMeshShaperFromIndependentMeshInstaller final : public di::Installer {
public:
    explicit SuperMeshShaperFromIndependentMeshInstaller(
        std::shared_ptr<SuperMeshShaperFromIndependentMeshSettings> settings)
        : Settings(std::move(settings)) {}

    std::shared_ptr<SuperMeshShaperFromIndependentMeshSettings> Settings;

    void InstallBindings() override;
};

}  // namespace carving
