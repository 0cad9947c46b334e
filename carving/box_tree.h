#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/debug_assert.h"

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

    // The walk of the nearest-point searches, nearest first from the root. A node for which skip(index, node) is
    // true is passed over with everything below it; visit(k) sees each entry k (point order[k]) of every leaf
    // reached, in order; of an inner node's children the one whose box is nearer to p is walked first, the low
    // one on a tie. A search prunes with the best it has found so far, so this order is what makes it fast.
    template <class TSkip, class TVisit>
    void WalkNearestFirst(const glm::vec3& p, TSkip&& skip, TVisit&& visit) const;

private:
    std::int32_t BuildNode(std::span<const glm::vec3> points, std::int32_t parent, std::int32_t begin,
                           std::int32_t end);
};

template <class TSkip, class TVisit>
void BoxTree::WalkNearestFirst(const glm::vec3& p, TSkip&& skip, TVisit&& visit) const {
    if (nodes.empty())
        return;
    // Each node taken off pushes its two children, so the stack holds at most one more entry than the tree is
    // deep; median splits keep that near log2(points / 8), far below this size.
    constexpr int kStackSize = 128;
    std::int32_t stack[kStackSize];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const std::int32_t n = stack[--top];
        const Node& node = nodes[static_cast<std::size_t>(n)];
        if (skip(n, node))
            continue;
        if (node.Leaf()) {
            for (std::int32_t k = node.first; k < node.first + node.count; ++k)
                visit(k);
            continue;
        }
        TESS_DEBUG_ASSERT(top + 2 <= kStackSize, "the box tree is deeper than its walk's stack");
        // The nearer child last on the stack, so that it is walked first.
        if (SqrDistance(nodes[static_cast<std::size_t>(node.low)], p) <=
            SqrDistance(nodes[static_cast<std::size_t>(node.high)], p)) {
            stack[top++] = node.high;
            stack[top++] = node.low;
        } else {
            stack[top++] = node.low;
            stack[top++] = node.high;
        }
    }
}

}  // namespace carving
