/*
 * Builds a picture of the carving scene by giving each mesh one colour per vertex and drawing it
 * into an engine::Snapshot. TakePicture walks the renderers under the roots; the sculpture gets
 * its colours from SculptureColors, while other meshes get one material colour repeated over their
 * vertices. The block's colour is read before the walk, since unpainted sculpture vertices need it
 * whatever the order of the roots.
 */
#include "app/carving_snapshot/carving_look.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "platform/engine/camera.h"
#include "platform/engine/graphics.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/snapshot.h"
#include "platform/engine/transform.h"

namespace carving_snapshot {

namespace {

constexpr engine::Color kBackground{0.16f, 0.17f, 0.2f, 1.0f};
// The block spans x and z within ±2.2 and y from -0.2 to 4.2: the front view maps it onto the texture.
constexpr float kBlockEdge = 4.4f;
constexpr float kBlockBottom = -0.2f;

engine::Color MaterialColor(const engine::MeshRenderer& renderer) {
    const auto material = renderer.SharedMaterial();
    if (!material || !material->HasColor("_Color"))
        return engine::Color::White();
    return material->GetColor("_Color");
}

}  // namespace

std::vector<engine::Color> SculptureColors(const engine::Mesh& sculpture, const engine::MeshMaterial& material,
                                           const engine::Color& blockColor) {
    const auto& vertices = sculpture.Vertices();
    const auto& paint = sculpture.Uv2();
    const auto& uv = sculpture.Uv();
    const engine::Color secondPass = material.GetColor("_Color1");
    const auto texture = material.GetTexture("_MainTexP3");
    const bool textured = texture && texture->IsReadable();
    // Without one uv per vertex, uv[i] would run past the end, so such a mesh falls back to the
    // front projection.
    const bool ownUvs = material.GetFloat("_UseLegacyUV") == 1.0f && uv.size() == vertices.size();
    const engine::Color polish = engine::Color::Lerp(secondPass, engine::Color::White(), 0.5f);

    // Starting from the block's colour means unpainted vertices need no write, and a mesh without
    // a full paint channel comes back as wholly unpainted.
    std::vector<engine::Color> colors(vertices.size(), blockColor);
    if (paint.size() != vertices.size())
        return colors;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        if (paint[i].y < 0.5f)
            continue;  // not painted yet
        if (paint[i].x < 0.5f) {
            colors[i] = secondPass;
        } else if (!textured) {
            colors[i] = polish;
        } else {
            // The projection ignores z: a vertex at x 1.1, y 2.0 reads the texture at (1.1 / 4.4 +
            // 0.5, 2.2 / 4.4) = (0.75, 0.5).
            const glm::vec2 at =
                ownUvs ? uv[i]
                       : glm::vec2(vertices[i].x / kBlockEdge + 0.5f, (vertices[i].y - kBlockBottom) / kBlockEdge);
            colors[i] = texture->GetPixelBilinear(at.x, at.y);
        }
    }
    return colors;
}

std::shared_ptr<engine::Texture2D> TakePicture(const engine::Camera& camera,
                                               const std::vector<std::shared_ptr<engine::SceneObject>>& roots,
                                               const engine::SceneObject& sculpture, const engine::SceneObject& block,
                                               int side) {
    engine::Snapshot snapshot(camera, side, side, kBackground);
    const auto blockRenderer = block.GetComponent<engine::MeshRenderer>();
    const engine::Color blockColor = blockRenderer ? MaterialColor(*blockRenderer) : engine::Color::White();
    for (const auto& root : roots) {
        for (const auto& renderer : root->GetComponentsInChildren<engine::MeshRenderer>()) {
            const auto filter = renderer->Owner().GetComponent<engine::MeshFilter>();
            if (!renderer->Enabled() || !filter || !filter->SharedMesh())
                continue;
            const engine::Mesh& mesh = *filter->SharedMesh();
            const glm::mat4 place = renderer->GetTransform().LocalToWorldMatrix();
            // The sculpture is recognised by address, so the caller must pass the very object
            // found under the roots. Without a material it takes the other branch and is drawn
            // white.
            if (&renderer->Owner() == &sculpture && renderer->SharedMaterial()) {
                snapshot.Draw(mesh, place, SculptureColors(mesh, *renderer->SharedMaterial(), blockColor));
            } else {
                const std::vector<engine::Color> colors(mesh.Vertices().size(), MaterialColor(*renderer));
                snapshot.Draw(mesh, place, colors);
            }
        }
    }
    return snapshot.Picture("snapshot");
}

}  // namespace carving_snapshot
