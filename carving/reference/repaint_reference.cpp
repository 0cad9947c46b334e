/*
 * Orders a sculpture's triangles for repainting by choosing one uncovered vertex at a time and
 * taking the first triangle that contains it. The next vertex is the nearest to the last one in
 * random mode and the highest otherwise. The order ends when all vertices are covered, so
 * triangles whose corners were covered by others are left out.
 */
#include "carving/reference/repaint_reference.h"

#include <numeric>

#include "carving/mesh_math.h"
#include "carving/repaint.h"

namespace carving::reference {

std::vector<Triangle> RepaintOrder(std::span<const glm::vec3> vertices, std::span<const std::int32_t> triangles,
                                   std::uint32_t randomSeed, bool randomPolishing) {
    const auto vertexCount = static_cast<std::int32_t>(vertices.size());
    CheckRepaintInput(vertexCount, triangles);
    const auto triangleCount = static_cast<std::int32_t>(triangles.size() / 3);

    std::vector<std::int32_t> randomIndices(static_cast<std::size_t>(vertexCount));
    std::iota(randomIndices.begin(), randomIndices.end(), 0);
    if (randomPolishing)
        ShuffleRandomIndices(randomIndices, randomSeed);
    std::vector<Triangle> order;
    if (vertexCount == 0)
        return order;

    std::vector<std::int32_t> covered(static_cast<std::size_t>(vertexCount), 0);
    // The first search measures from the first shuffled vertex, which is itself at distance 0.
    std::int32_t previous = randomIndices[0];
    for (;;) {
        std::int32_t chosen = -1;
        float best = 0.0f;
        if (randomPolishing) {
            const glm::vec3 from = vertices[static_cast<std::size_t>(previous)];
            for (std::int32_t r = 0; r < vertexCount; ++r) {
                const std::int32_t v = randomIndices[static_cast<std::size_t>(r)];
                if (covered[static_cast<std::size_t>(v)] != 0)
                    continue;
                const glm::vec3 p = vertices[static_cast<std::size_t>(v)];
                const float d = SqrMagnitude(glm::vec3(p.x - from.x, p.y - from.y, p.z - from.z));
                // Less-or-equal gives a tie to the vertex later in the shuffled order; the height
                // branch below likewise gives it to the higher index.
                if (chosen < 0 || d <= best) {
                    chosen = v;
                    best = d;
                }
            }
        } else {
            for (std::int32_t v = 0; v < vertexCount; ++v) {
                if (covered[static_cast<std::size_t>(v)] != 0)
                    continue;
                const float y = vertices[static_cast<std::size_t>(v)].y;
                if (chosen < 0 || y >= best) {
                    chosen = v;
                    best = y;
                }
            }
        }
        if (chosen < 0)
            break;

        std::int32_t found = -1;
        // The lowest-numbered triangle wins. It cannot already be in the order, because taking it
        // would have covered the chosen vertex. With triangles (0,1,2) and (2,1,3) and vertex 3
        // highest, triangle 1 comes first and vertex 0 then brings in triangle 0.
        for (std::int32_t t = 0; t < triangleCount; ++t) {
            const std::size_t at = static_cast<std::size_t>(t) * 3;
            if (triangles[at] == chosen || triangles[at + 1] == chosen || triangles[at + 2] == chosen) {
                found = t;
                break;
            }
        }
        if (found < 0) {
            // In no triangle: nothing to paint, but it must not be chosen again.
            covered[static_cast<std::size_t>(chosen)] = 1;
            continue;
        }
        const std::size_t at = static_cast<std::size_t>(found) * 3;
        const Triangle triangle{triangles[at], triangles[at + 1], triangles[at + 2]};
        order.push_back(triangle);
        covered[static_cast<std::size_t>(triangle.v1)] = 1;
        covered[static_cast<std::size_t>(triangle.v2)] = 1;
        covered[static_cast<std::size_t>(triangle.v3)] = 1;
        // The next distance is measured from the chosen vertex, not from the triangle's centre,
        // and a vertex without a triangle does not move this point.
        previous = chosen;
    }
    return order;
}

}  // namespace carving::reference
