#pragma once

#include <memory>

#include "platform/di/container.h"
#include "template/gallery/gallery_headers.h"
#include "template/game/placeholder_game.h"

namespace baselode {

// The template's composition root: binds the gallery's category colours, then installs every feature of the
// template in a fixed order, each closed over the template's records.
class MainSceneInstaller final : public di::Installer {
public:
    // ArgumentNullException without the colours or the placeholder game's scene objects.
    MainSceneInstaller(std::shared_ptr<AllCategoryConfigurationScript> categoryColors,
                       std::shared_ptr<PlaceholderGameScene> gameScene);

    // The gallery's category colours, injected as an instance.
    std::shared_ptr<AllCategoryConfigurationScript> allCategoryConfigurationScript;

    void InstallBindings() override;

private:
    // The scene objects of the placeholder game, which its installer binds as a model.
    std::shared_ptr<PlaceholderGameScene> placeholderGameScene_;
};

}  // namespace baselode
