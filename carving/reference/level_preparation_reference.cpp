/*
 * Builds a complete set of precomputed level data by chaining the plain loops: merged normals
 * become colours, colours shape the block's targets, and the repaint order comes from the
 * sculpture's own triangles.
 */
#include "carving/reference/level_preparation_reference.h"

#include <vector>

#include "carving/reference/block_mesh_reference.h"
#include "carving/reference/repaint_reference.h"

namespace carving::reference {

LevelPrecomputedInfos PrepareLevel(const engine::Mesh& sculpture, std::int32_t resolution, std::uint32_t randomSeed,
                                   bool randomPolishing) {
    const std::vector<glm::vec3>& positions = sculpture.Vertices();
    // A sculpture without normals gets zeros, one per vertex, because the merge reads a normal for
    // each position.
    const std::vector<glm::vec3> normals =
        sculpture.Normals().empty() ? std::vector<glm::vec3>(positions.size(), glm::vec3(0.0f)) : sculpture.Normals();
    LevelPrecomputedInfos prepared;
    prepared.resolution = resolution;
    prepared.randomPolishing = randomPolishing;
    // Without random polishing the seed has no effect on the order, so 0 is stored.
    prepared.randomSeed = randomPolishing ? randomSeed : 0;
    for (const glm::vec3& n : MergedNormals(positions, normals))
        prepared.insideMeshColors.push_back(engine::Color{n.x, n.y, n.z, 1.0f});
    // Has to follow the colour loop, since the targets are offset by these colours.
    BlockVertices block = DefineVerticesAndTargetPositions(resolution, positions, prepared.insideMeshColors);
    prepared.vertices = std::move(block.vertices);
    prepared.normals = std::move(block.normals);
    prepared.targetPositions = std::move(block.targetPositions);
    prepared.triangles = DefineTriangles(resolution);
    prepared.sortedTrianglesTotal = RepaintOrder(positions, sculpture.Triangles(), randomSeed, randomPolishing);
    return prepared;
}

}  // namespace carving::reference
