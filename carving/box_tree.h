#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace carving {

// A bounding-box tree over points for the searches that must give the answer of a full scan: leaves of at most
// eight points; an inner node splits its points at the median of its widest extent (ties by index), so the tree
// depends on the points alone.
struct BoxTree {
    struct Node {
        glm::vec3 lo{0.0f};
        glm::vec3 hi{0.0f};
        std::int32_t parent = -1;
        std::int32_t first = 0;  // a leaf's points are order[first, first + count)
        std::int32_t count = 0;
        std::int32_t low = -1;  // children of an inner node; -1 in a leaf
        std::int32_t high = -1;

        bool Leaf() const { return low < 0; }
    };

    // Point indices, a leaf's side by side.
    std::vector<std::int32_t> order;
    // The root first; empty when there are no points.
    std::vector<Node> nodes;

    // The tree over points[i] for every i in `indices`.
    static BoxTree Build(std::span<const glm::vec3> points, std::vector<std::int32_t> indices);

    // Squared distance from p to the box, in double: every float input is exact there.
    static double SqrDistance(const Node& node, const glm::vec3& p);

private:
    std::int32_t BuildNode(std::span<const glm::vec3> points, std::int32_t parent, std::int32_t begin,
                           std::int32_t end);
};

}  // namespace carving
