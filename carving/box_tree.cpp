/*
 * Builds a binary tree of bounding boxes over chosen points and measures how far a point lies from
 * a box. The tree stores indices, not points: building reorders the index list in place until
 * every node covers one contiguous range of it. Parents are stored before their children, so the
 * root is node 0.
 */
#include "carving/box_tree.h"

#include <algorithm>

namespace carving {

namespace {

// A range of 9 splits into 4 and 5, so leaves below a split hold 4 to 8 points.
constexpr std::int32_t kLeafSize = 8;

}  // namespace

BoxTree BoxTree::Build(std::span<const glm::vec3> points, std::vector<std::int32_t> indices) {
    BoxTree tree;
    tree.order = std::move(indices);
    if (!tree.order.empty()) {
        // An estimate, not a bound: 49 points reserve 14 nodes but make 15.
        tree.nodes.reserve(2 * tree.order.size() / kLeafSize + 2);
        tree.BuildNode(points, -1, 0, static_cast<std::int32_t>(tree.order.size()));
    }
    return tree;
}

double BoxTree::SqrDistance(const Node& node, const glm::vec3& p) {
    double sum = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        const double v = p[axis];
        // At most one difference is positive; inside the box's span the gap is 0. For a span of 1
        // to 3 and v = 5 it is 2.
        const double gap =
            std::max({0.0, static_cast<double>(node.lo[axis]) - v, v - static_cast<double>(node.hi[axis])});
        sum += gap * gap;
    }
    return sum;
}

// Needs begin < end, since the box starts from the first point.
std::int32_t BoxTree::BuildNode(std::span<const glm::vec3> points, std::int32_t parent, std::int32_t begin,
                                std::int32_t end) {
    const auto at = [&](std::int32_t k) -> const glm::vec3& {
        return points[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])];
    };
    Node node;
    node.parent = parent;
    node.first = begin;
    node.count = end - begin;
    node.lo = node.hi = at(begin);
    for (std::int32_t k = begin; k < end; ++k) {
        node.lo = glm::min(node.lo, at(k));
        node.hi = glm::max(node.hi, at(k));
    }
    const auto self = static_cast<std::int32_t>(nodes.size());
    nodes.push_back(node);
    if (end - begin <= kLeafSize)
        return self;
    const glm::vec3 extent = node.hi - node.lo;
    const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    const std::int32_t middle = begin + (end - begin) / 2;
    // Breaking ties by index makes the order total, and splitting by count ends the recursion even
    // when all points coincide.
    std::nth_element(order.begin() + begin, order.begin() + middle, order.begin() + end,
                     [&points, axis](std::int32_t a, std::int32_t b) {
                         const float ka = points[static_cast<std::size_t>(a)][axis];
                         const float kb = points[static_cast<std::size_t>(b)][axis];
                         return ka < kb || (ka == kb && a < b);
                     });
    const std::int32_t low = BuildNode(points, self, begin, middle);
    const std::int32_t high = BuildNode(points, self, middle, end);
    // Reached by index because the recursive calls may have reallocated the nodes.
    nodes[static_cast<std::size_t>(self)].low = low;
    nodes[static_cast<std::size_t>(self)].high = high;
    return self;
}

}  // namespace carving
