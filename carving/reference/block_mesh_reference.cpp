/*
 * Computes merged normals, block vertices with their carving targets, and block triangles with
 * plain serial loops. The averaged normals reach the block code as vertex colours, where they push
 * the targets off the sculpture's surface. Vertices and triangles share one layout, eight
 * consecutive vertices per cube with cubes in the same order, and the index offsets depend on it.
 */
#include "carving/reference/block_mesh_reference.h"

#include "carving/block_mesh.h"
#include "carving/mesh_math.h"

namespace carving::reference {

// Tests every pair, so closeness is judged per vertex and not per group. Normals must be at least
// as many as vertices, because both are read with the same index.
std::vector<glm::vec3> MergedNormals(std::span<const glm::vec3> vertices, std::span<const glm::vec3> normals) {
    std::vector<glm::vec3> merged(vertices.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        glm::vec3 sum(0.0f);
        std::int32_t count = 0;
        for (std::size_t j = 0; j < vertices.size(); ++j) {
            if (SamePosition(vertices[j], vertices[i])) {
                sum = sum + normals[j];
                ++count;
            }
        }
        // A finite vertex matches itself, so the count is at least 1; a vertex with a NaN
        // coordinate matches nothing and gets 0/0, which is NaN.
        const float number = static_cast<float>(count);
        merged[i] = glm::vec3(sum.x / number, sum.y / number, sum.z / number);
    }
    return merged;
}

BlockVertices DefineVerticesAndTargetPositions(std::int32_t resolution, std::span<const glm::vec3> targetVertices,
                                               std::span<const engine::Color> targetColors) {
    const std::int32_t n = resolution;
    const std::int32_t count = 8 * n * n * n;
    const float d = MeshBoundingMaxSize / static_cast<float>(n);
    const glm::vec3 cubeStartPos(d * 0.5f - 2.2f, d * 0.5f - 0.2f, d * 0.5f - 2.2f);
    const float boundsCenterY = 2.0f;
    const float maxBoundSize = 4.4f;
    const glm::vec3 down(0.0f, -1.0f, 0.0f);

    BlockVertices block;
    block.vertices.resize(static_cast<std::size_t>(count), glm::vec3(0.0f));
    block.normals.resize(static_cast<std::size_t>(count), glm::vec3(0.0f));
    block.targetPositions.resize(static_cast<std::size_t>(count), glm::vec3(0.0f));

    for (std::int32_t v = 0; v < count; ++v) {
        // Splits the flat index into corner and cube, with z running fastest. For n = 2, v = 45
        // gives a = 5, i = 5 and so x = 1, y = 0, z = 1.
        const std::int32_t a = v % 8;
        const std::int32_t i = v / 8;
        const std::int32_t x = i / (n * n);
        const std::int32_t y = (i % (n * n)) / n;
        const std::int32_t z = i % n;
        const auto out = static_cast<std::size_t>(v);

        const glm::vec3 p = baseCubeVertices[static_cast<std::size_t>(a)] * d + cubeStartPos +
                            d * glm::vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
        block.vertices[out] = p;

        glm::vec3 normal(0.0f);
        // The two corner sets are disjoint, so the else-if also works for n = 1, where a cube lies
        // on both outer faces at once.
        if (x == 0 && (a == 0 || a == 1 || a == 6 || a == 7))
            normal.x = -1.0f;
        else if (x == n - 1 && (a == 2 || a == 3 || a == 4 || a == 5))
            normal.x = 1.0f;
        if (y == 0 && (a == 0 || a == 3 || a == 4 || a == 7))
            normal.y = -1.0f;
        else if (y == n - 1 && (a == 1 || a == 2 || a == 5 || a == 6))
            normal.y = 1.0f;
        if (z == 0 && (a == 0 || a == 1 || a == 2 || a == 3))
            normal.z = -1.0f;
        else if (z == n - 1 && (a == 4 || a == 5 || a == 6 || a == 7))
            normal.z = 1.0f;
        normal = Normalize(normal);
        // Vertices on no outer face still have a zero normal here and get straight up instead.
        if (SamePosition(normal, glm::vec3(0.0f)))
            normal = glm::vec3(0.0f, 1.0f, 0.0f);
        block.normals[out] = normal;

        bool found = false;
        std::size_t best = 0;
        float bestSqrDistance = 0.0f;
        for (std::size_t j = 0; j < targetVertices.size(); ++j) {
            const glm::vec3 t = targetVertices[j];
            const glm::vec3 c(targetColors[j].r, targetColors[j].g, targetColors[j].b);
            const glm::vec3 q = p + 0.2f * c;
            const glm::vec3 u = Normalize(t - q);
            const float s = SqrMagnitude(t - q);
            // Accepts just candidates within about 32 degrees of straight down, as acos(0.85) is
            // 31.8 degrees. The strict comparison keeps the lowest index on a tie, and a candidate
            // exactly at q has a zero direction and is refused.
            if ((!found || s < bestSqrDistance) && Dot(u, down) >= 0.85f) {
                found = true;
                best = j;
                bestSqrDistance = s;
            }
        }
        if (found) {
            const glm::vec3 c(targetColors[best].r, targetColors[best].g, targetColors[best].b);
            block.targetPositions[out] = targetVertices[best] + 0.2f * c;
        } else {
            // With no candidate below, the vertex goes straight down to y = 2.0 - 2.2 = -0.2.
            block.targetPositions[out] = glm::vec3(p.x, boundsCenterY - maxBoundSize * 0.5f, p.z);
        }
    }
    return block;
}

std::vector<std::int32_t> DefineTriangles(std::int32_t resolution) {
    const std::int32_t count = 36 * resolution * resolution * resolution;
    std::vector<std::int32_t> triangles(static_cast<std::size_t>(count), 0);
    // Entry 40 is entry 4 of the base cube shifted by 8, the first vertex of cube 1. Resolutions
    // up to 390 keep 36·n³ within 32 bits.
    for (std::int32_t t = 0; t < count; ++t)
        triangles[static_cast<std::size_t>(t)] = baseCubeTriangles[static_cast<std::size_t>(t % 36)] + 8 * (t / 36);
    return triangles;
}

}  // namespace carving::reference
