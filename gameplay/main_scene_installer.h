#pragma once

#include <memory>

#include "platform/di/container.h"
#include "platform/engine/material.h"

namespace gameplay {

// The composition root: binds the level viewer's material, then installs every feature of the game in a fixed
// order, each closed over the game's records.
class MainSceneInstaller final : public di::Installer {
public:
    static constexpr const char* MaterialViewerId = "LevelMenu/Material";

    // ArgumentNullException without a material.
    explicit MainSceneInstaller(std::shared_ptr<engine::MeshMaterial> material);

    // What the level screen's viewer gives the sculpture of a tapped level.
    std::shared_ptr<engine::MeshMaterial> materialViewer;

    void InstallBindings() override;
};

}  // namespace gameplay
