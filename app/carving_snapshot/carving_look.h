#pragma once

#include <memory>
#include <vector>

#include "platform/engine/color.h"
#include "platform/engine/material.h"
#include "platform/engine/mesh.h"

namespace engine {
class Camera;
class SceneObject;
class Texture2D;
}  // namespace engine

namespace carving_snapshot {

// The carving's looks, which the game leaves to its shaders, as vertex colours for the engine's snapshot:
//   - the block and the tool avatars: their material's "_Color" (white when unset);
//   - the sculpture, by its second texture-coordinate channel: (0, 0) not yet painted, the block's colour (the
//     stone just carved); (0, 1) painted by pass 2, its material's "_Color1"; (1, 1) painted by pass 3, its
//     texture "_MainTexP3" at the mesh's uvs when "_UseLegacyUV" is 1, else at the point's place seen from the
//     front across the block, and without a texture "_Color1" lightened halfway to white (the polish).
// `blockColor` is the block material's "_Color".
std::vector<engine::Color> SculptureColors(const engine::Mesh& sculpture, const engine::MeshMaterial& material,
                                           const engine::Color& blockColor);

// The picture the camera takes of every active, enabled mesh renderer under `roots`, `side` pixels square.
// `sculpture` is the object whose renderer shows the sculpture and `block` the one that shows the block.
std::shared_ptr<engine::Texture2D> TakePicture(const engine::Camera& camera,
                                               const std::vector<std::shared_ptr<engine::SceneObject>>& roots,
                                               const engine::SceneObject& sculpture, const engine::SceneObject& block,
                                               int side);

}  // namespace carving_snapshot
