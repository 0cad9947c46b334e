#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/color.h"

// The block and target loops written plainly: serial, every vertex against every other one. Slow (V² and
// 8·n³·V comparisons) and kept as the yardstick the parallel, accelerated code must match bit for bit.
namespace carving::reference {

// For every vertex, the average of the normals of all vertices at its position, summed in index order.
std::vector<glm::vec3> MergedNormals(std::span<const glm::vec3> vertices, std::span<const glm::vec3> normals);

struct BlockVertices {
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec3> targetPositions;
};

// Positions, outer-face normals and targets of the 8·n³ block vertices over a sculpture whose vertex colours hold
// its averaged normals.
BlockVertices DefineVerticesAndTargetPositions(std::int32_t resolution, std::span<const glm::vec3> targetVertices,
                                               std::span<const engine::Color> targetColors);

// The 36·n³ triangle indices of the block.
std::vector<std::int32_t> DefineTriangles(std::int32_t resolution);

}  // namespace carving::reference
