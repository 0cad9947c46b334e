#pragma once

#include <memory>

#include "platform/engine/scene.h"
#include "template/gallery/gallery_headers.h"
#include "template/game/placeholder_game.h"

namespace baselode {

// What the root is given besides the objects the container finds by identifier.
struct MainSceneObjects {
    std::shared_ptr<AllCategoryConfigurationScript> categoryColors;
    std::shared_ptr<PlaceholderGameScene> gameScene;
};

// Makes the template's main scene objects, binds each part under its row's identifier, and lists the scene
// components that install bindings (the soft currency's installer).
MainSceneObjects BuildMainSceneObjects(engine::SceneBuilder& scene);

}  // namespace baselode
