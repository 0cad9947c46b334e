/*
 * Decides the order in which a sculpture's triangles are repainted and then paints them over time.
 * A job validates the mesh, optionally shuffles the vertices and walks them with one of three
 * strategies that agree on the result, after which the order is copied out, or taken straight from
 * baked data. The phase object splits that order into parallel queues, and each frame takes
 * triangles from their fronts. A flat list of the remaining triangles is kept in step with the
 * queues, so that they can be split again when the split value changes.
 */
#include "carving/repaint.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

#include "carving/box_tree.h"
#include "carving/mesh_math.h"
#include "platform/engine/transform.h"

namespace carving {

// Throws before anything is indexed, so the code behind it can use the triangle entries as
// subscripts unchecked. The count is 64 bits wide, so a vertex total can be checked before it is
// narrowed. An empty triangle list passes.
void CheckRepaintInput(std::int64_t vertexCount, std::span<const std::int32_t> triangles) {
    if (triangles.size() % 3 != 0)
        throw std::invalid_argument("The repaint order needs whole triangles, got " + std::to_string(triangles.size()) +
                                    " indices");
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        if (triangles[i] < 0 || triangles[i] >= vertexCount)
            throw std::invalid_argument("Triangle index " + std::to_string(triangles[i]) + " at " + std::to_string(i) +
                                        " names no vertex of " + std::to_string(vertexCount));
    }
}

// Swaps each position with a random one at or after it. The standard fixes the output of mt19937
// and the reduction is done here, so a seed gives the same order with any standard library.
void ShuffleRandomIndices(std::span<std::int32_t> indices, std::uint32_t seed) {
    std::mt19937 generator(seed);
    const std::size_t size = indices.size();
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint64_t range = size - i;
        // Rejection keeps the pick uniform: only whole multiples of the range are accepted.
        const std::uint64_t limit = (std::uint64_t{1} << 32) / range * range;
        std::uint64_t draw = generator();
        while (draw >= limit)
            draw = generator();
        std::swap(indices[i], indices[i + static_cast<std::size_t>(draw % range)]);
    }
}

namespace {

// Progress shared by the three walks. It refers to the job rather than copying it, so the job must
// outlive the walk.
struct OrderWalk {
    const PreprocessSplitPassJob& job;
    // Lowest-numbered triangle containing each vertex, or -1 for a vertex in none.
    std::vector<std::int32_t> firstTriangle;
    // Triangles written so far, which is also the next free slot of the output.
    std::int32_t added = 0;
    // The vertex that the next nearest search measures from.
    std::int32_t previous = 0;

    // Covers `chosen` with its first triangle; a vertex in no triangle is only marked, so it is not chosen again.
    void Cover(std::int32_t chosen) {
        const std::int32_t t = firstTriangle[static_cast<std::size_t>(chosen)];
        if (t < 0) {
            job.alreadyAddedVertices[chosen] = 1;
            return;
        }
        const Triangle triangle{job.triangles[std::int64_t{t} * 3], job.triangles[std::int64_t{t} * 3 + 1],
                                job.triangles[std::int64_t{t} * 3 + 2]};
        // Cannot run past the output as long as the callers pass uncovered vertices: a triangle
        // written before has covered all its corners, so none is written twice.
        job.sortedTrianglesOnToApplySplitPass[added] = triangle;
        job.alreadyAddedVertices[triangle.v1] = 1;
        job.alreadyAddedVertices[triangle.v2] = 1;
        job.alreadyAddedVertices[triangle.v3] = 1;
        ++added;
        previous = chosen;
    }
    bool Covered(std::int32_t v) const { return job.alreadyAddedVertices[v] != 0; }
};

// The scan and the tree search both use this one expression, so their float distances, and with
// them their ties, are identical.
float SqrDistance(const glm::vec3& p, const glm::vec3& from) {
    return SqrMagnitude(glm::vec3(p.x - from.x, p.y - from.y, p.z - from.z));
}

// Every step scans all vertices: the only form that keeps the scan's own answer when positions are not finite
// (a NaN best is never replaced).
void WalkByScan(OrderWalk& walk, std::int32_t vertexCount) {
    const auto& job = walk.job;
    for (;;) {
        std::int32_t chosen = -1;
        float best = 0.0f;
        if (job.randomPolishing) {
            const glm::vec3 from = job.vertices[walk.previous];
            for (std::int32_t r = 0; r < vertexCount; ++r) {
                const std::int32_t v = job.randomIndices[r];
                if (walk.Covered(v))
                    continue;
                const float d = SqrDistance(job.vertices[v], from);
                // The first uncovered candidate is accepted whatever its value; after that a tie
                // goes to the vertex later in the shuffled order.
                if (chosen < 0 || d <= best) {
                    chosen = v;
                    best = d;
                }
            }
        } else {
            for (std::int32_t v = 0; v < vertexCount; ++v) {
                if (walk.Covered(v))
                    continue;
                const float y = job.vertices[v].y;
                if (chosen < 0 || y >= best) {
                    chosen = v;
                    best = y;
                }
            }
        }
        if (chosen < 0)
            return;
        walk.Cover(chosen);
    }
}

// With finite positions heights and distances are totally ordered, so the scan's answer is the highest vertex
// (ties to the higher index) taken from one sorted list.
void WalkTopDown(OrderWalk& walk, std::int32_t vertexCount) {
    const auto& job = walk.job;
    std::vector<std::int32_t> order(static_cast<std::size_t>(vertexCount));
    for (std::int32_t v = 0; v < vertexCount; ++v)
        order[static_cast<std::size_t>(v)] = v;
    // Reproduces the scan's greater-or-equal test, which lets the last of several equal heights
    // win. The comparison is a valid sort order only without NaN, which is why the caller checks
    // for finite positions first.
    std::sort(order.begin(), order.end(), [&job](std::int32_t a, std::int32_t b) {
        const float ya = job.vertices[a].y;
        const float yb = job.vertices[b].y;
        return ya > yb || (ya == yb && a > b);
    });
    // Heights do not change while covering, so one pass that skips covered vertices finds the same
    // sequence as scanning afresh each time.
    for (const std::int32_t v : order) {
        if (!walk.Covered(v))
            walk.Cover(v);
    }
}

// The uncovered vertices in a bounding-box tree that keeps, per node, how many are left, so that a nearest query
// skips what is covered and boxes surely farther than the best so far. Distances are the walk's own float
// distances; a box is cut only when its distance, measured in double, stays above the best with a margin far
// wider than the float rounding (a few parts in 10^7), so ties are always seen and the answer is the scan's.
class UncoveredVertices {
public:
    // Keeps spans of the positions and ranks, so the caller's arrays must outlive this object.
    // Each vertex remembers the leaf that holds it, which lets a removal climb from there to the
    // root.
    UncoveredVertices(std::span<const glm::vec3> positions, std::span<const std::int32_t> ranks)
        : positions_(positions), ranks_(ranks), alive_(positions.size(), 1), leafOf_(positions.size(), -1) {
        std::vector<std::int32_t> all(positions.size());
        for (std::size_t v = 0; v < positions.size(); ++v)
            all[v] = static_cast<std::int32_t>(v);
        tree_ = BoxTree::Build(positions, std::move(all));
        left_.resize(tree_.nodes.size());
        for (std::size_t n = 0; n < tree_.nodes.size(); ++n) {
            const BoxTree::Node& node = tree_.nodes[n];
            left_[n] = node.count;
            if (node.Leaf()) {
                for (std::int32_t k = node.first; k < node.first + node.count; ++k)
                    leafOf_[static_cast<std::size_t>(tree_.order[static_cast<std::size_t>(k)])] =
                        static_cast<std::int32_t>(n);
            }
        }
    }

    bool Empty() const { return left_.empty() || left_[0] == 0; }

    // Lowers the count in the leaf and in each node above it. Removing a vertex twice has no
    // effect; neighbouring triangles share corners, and a second decrement would make nodes look
    // empty while they still hold vertices.
    void Remove(std::int32_t v) {
        const auto index = static_cast<std::size_t>(v);
        if (alive_[index] == 0)
            return;
        alive_[index] = 0;
        for (std::int32_t n = leafOf_[index]; n >= 0; n = tree_.nodes[static_cast<std::size_t>(n)].parent)
            --left_[static_cast<std::size_t>(n)];
    }

    // The uncovered vertex nearest to `from`, ties to the higher rank.
    std::int32_t Nearest(const glm::vec3& from) const {
        std::int32_t best = -1;
        float bestDistance = 0.0f;
        tree_.WalkNearestFirst(
            from,
            [&](std::int32_t n, const BoxTree::Node& node) {
                // A box may be cut by distance only once there is a best to compare with; an empty
                // one can be cut at any time.
                return left_[static_cast<std::size_t>(n)] == 0 || (best >= 0 && Farther(node, from, bestDistance));
            },
            [&](std::int32_t k) {
                const std::int32_t v = tree_.order[static_cast<std::size_t>(k)];
                if (alive_[static_cast<std::size_t>(v)] == 0)
                    return;
                const float d = SqrDistance(positions_[static_cast<std::size_t>(v)], from);
                // Ranks are distinct, so the winner does not depend on the order in which the tree
                // is visited.
                if (best < 0 || d < bestDistance ||
                    (d == bestDistance &&
                     ranks_[static_cast<std::size_t>(v)] > ranks_[static_cast<std::size_t>(best)])) {
                    best = v;
                    bestDistance = d;
                }
            });
        return best;
    }

private:
    static bool Farther(const BoxTree::Node& node, const glm::vec3& p, float bestDistance) {
        // With a best of 1 a box must lie beyond about 1.000001 to be skipped. The absolute 1e-40
        // covers tiny distances: a box at 1e-50 is still visited when the best is 0, because its
        // float distance could underflow to 0 and tie.
        return BoxTree::SqrDistance(node, p) * (1.0 - 1e-6) - 1e-40 > static_cast<double>(bestDistance);
    }

    std::span<const glm::vec3> positions_;
    // Position of each vertex in the shuffled order.
    std::span<const std::int32_t> ranks_;
    std::vector<std::uint8_t> alive_;
    std::vector<std::int32_t> leafOf_;
    BoxTree tree_;
    std::vector<std::int32_t> left_;  // uncovered vertices under each node
};

// The nearest uncovered vertex, ties to the later one in the shuffled order. Needs finite positions.
void WalkNearest(OrderWalk& walk, std::int32_t vertexCount) {
    const auto& job = walk.job;
    // The inverse of the shuffle: for an order of 2, 0, 1 the ranks of vertices 0, 1 and 2 are 1,
    // 2 and 0.
    std::vector<std::int32_t> ranks(static_cast<std::size_t>(vertexCount));
    for (std::int32_t r = 0; r < vertexCount; ++r)
        ranks[static_cast<std::size_t>(job.randomIndices[r])] = r;
    UncoveredVertices uncovered(job.vertices.AsSpan(), ranks);
    while (!uncovered.Empty()) {
        const std::int32_t chosen = uncovered.Nearest(job.vertices[walk.previous]);
        const std::int32_t t = walk.firstTriangle[static_cast<std::size_t>(chosen)];
        // Marks the vertex in the job's buffer while the removals below update the tree. Both
        // records must change together, or the tree would offer a vertex that is already covered.
        walk.Cover(chosen);
        if (t < 0) {
            uncovered.Remove(chosen);
            continue;
        }
        // The chosen vertex is a corner of its own first triangle, so each round removes at least
        // one vertex and the loop ends.
        for (std::int64_t corner = 0; corner < 3; ++corner)
            uncovered.Remove(job.triangles[std::int64_t{t} * 3 + corner]);
    }
}

}  // namespace

// Expects the covered flags to be zero on entry and the random indices to hold each vertex once.
// Input and buffer sizes are checked before any buffer is written.
void PreprocessSplitPassJob::Execute() const {
    const std::int32_t vertexCount = vertices.Length();
    CheckRepaintInput(vertexCount, triangles.AsSpan());
    if (alreadyAddedVertices.Length() != vertexCount || randomIndices.Length() != vertexCount ||
        sortedTrianglesOnToApplySplitPass.Length() != triangles.Length() / 3 || trianglesAdded.Length() != 1)
        throw std::invalid_argument("The repaint order job's buffers do not fit its mesh");

    if (randomPolishing)
        ShuffleRandomIndices(randomIndices.AsSpan(), randomSeed);
    // Leaves before the walk is set up, which reads the first random index.
    if (vertexCount == 0) {
        trianglesAdded[0] = 0;
        return;
    }

    OrderWalk walk{*this, std::vector<std::int32_t>(static_cast<std::size_t>(vertexCount), -1), 0, randomIndices[0]};
    const std::int32_t triangleCount = triangles.Length() / 3;
    // Runs backwards so that the lowest triangle is written last and stays: a vertex in triangles
    // 2 and 5 gets 5 first and then 2.
    for (std::int32_t t = triangleCount - 1; t >= 0; --t) {
        for (std::int64_t corner = 0; corner < 3; ++corner)
            walk.firstTriangle[static_cast<std::size_t>(triangles[std::int64_t{t} * 3 + corner])] = t;
    }

    // A single NaN or infinite coordinate sends the whole mesh to the slow scan, since the sorted
    // list and the tree both rely on ordered values.
    bool finite = true;
    for (const glm::vec3& p : vertices.AsSpan())
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    if (!finite)
        WalkByScan(walk, vertexCount);
    else if (randomPolishing)
        WalkNearest(walk, vertexCount);
    else
        WalkTopDown(walk, vertexCount);
    // Tells the caller how much of the output is filled; entries after this count are not part of
    // the order.
    trianglesAdded[0] = walk.added;
}

// Baked data wins outright: its stored order is copied and the seed, the mode and the mesh in the
// state are ignored.
std::deque<Triangle> PreprocessSplitPasses(const SculptMeshState& state, const LevelPrecomputedInfos* bakedData,
                                           std::uint32_t randomSeed, bool randomPolishing) {
    if (bakedData != nullptr)
        return std::deque<Triangle>(bakedData->sortedTrianglesTotal.begin(), bakedData->sortedTrianglesTotal.end());

    const std::vector<glm::vec3>& sourceVertices = state.insideMeshVerticesBufferArray;
    const std::vector<std::int32_t>& sourceTriangles = state.insideMeshTrianglesBufferArray;
    // Comes before the copies, while the vertex count still has its full width.
    CheckRepaintInput(static_cast<std::int64_t>(sourceVertices.size()), sourceTriangles);

    engine::NativeArray<glm::vec3> vertices(sourceVertices, engine::Allocator::TempJob);
    engine::NativeArray<std::int32_t> triangles(sourceTriangles, engine::Allocator::TempJob);
    const std::int32_t vertexCount = vertices.Length();
    engine::NativeArray<std::int32_t> randomIndices(vertexCount, engine::Allocator::TempJob);
    // The shuffle only swaps entries, so it must start from a list that names each vertex once.
    for (std::int32_t v = 0; v < vertexCount; ++v)
        randomIndices[v] = v;
    engine::NativeArray<std::int32_t> alreadyAddedVertices(vertexCount, engine::Allocator::TempJob);
    engine::NativeArray<Triangle> order(triangles.Length() / 3, engine::Allocator::TempJob);
    engine::NativeArray<std::int32_t> trianglesAdded(1, engine::Allocator::TempJob);

    const PreprocessSplitPassJob job{vertices.View(),      triangles.View(),     randomSeed,
                                     randomPolishing,      order.View(),         alreadyAddedVertices.View(),
                                     randomIndices.View(), trianglesAdded.View()};
    engine::JobSystem::ScheduleAndComplete(job);

    // Vertices share triangles, so the order is usually shorter than the triangle list and the
    // unused tail is cut off.
    const auto span = order.AsSpan().first(static_cast<std::size_t>(trianglesAdded[0]));
    return std::deque<Triangle>(span.begin(), span.end());
}

// Writes the UV to the three corners and to the vertices that sit at exactly the same positions,
// so that split vertices along a seam change together. An index outside the buffers throws
// std::out_of_range, possibly after some entries have been written. The returned spot is the
// triangle's centre with a rotation facing it.
AvatarSpot PaintTriangle(SculptMeshState& state, const Triangle& triangle, glm::vec2 uv) {
    std::vector<glm::vec2>& uv2 = state.insideMeshUV2Buffer;
    const std::vector<glm::vec3>& vertices = state.insideMeshVerticesBufferArray;
    uv2.at(static_cast<std::size_t>(triangle.v1)) = uv;
    uv2.at(static_cast<std::size_t>(triangle.v2)) = uv;
    uv2.at(static_cast<std::size_t>(triangle.v3)) = uv;
    const glm::vec3 p1 = vertices.at(static_cast<std::size_t>(triangle.v1));
    const glm::vec3 p2 = vertices.at(static_cast<std::size_t>(triangle.v2));
    const glm::vec3 p3 = vertices.at(static_cast<std::size_t>(triangle.v3));
    for (const glm::vec3& p : {p1, p2, p3}) {
        const auto found = state.similarVertices.find(p);
        // A position without a group is no error; the corner itself was painted above.
        if (found == state.similarVertices.end())
            continue;
        for (const std::int32_t v : found->second)
            uv2.at(static_cast<std::size_t>(v)) = uv;
    }

    AvatarSpot spot;
    spot.position = glm::vec3((p1.x + p2.x + p3.x) / 3.0f, (p1.y + p2.y + p3.y) / 3.0f, (p1.z + p2.z + p3.z) / 3.0f);
    const glm::vec3 a(p2.x - p1.x, p2.y - p1.y, p2.z - p1.z);
    const glm::vec3 b(p3.x - p1.x, p3.y - p1.y, p3.z - p1.z);
    // The cross product gives the winding normal, and the spot looks against it: corners (0,0,0),
    // (1,0,0), (0,1,0) give (0,0,1) and a view along (0,0,-1). A triangle too thin to have a
    // normal gives zero and keeps the default rotation.
    const glm::vec3 m = Normalize(glm::vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x));
    if (!(m.x == 0.0f && m.y == 0.0f && m.z == 0.0f))
        spot.rotation = engine::LookRotation(glm::vec3(-m.x, -m.y, -m.z), glm::vec3(0.0f, 1.0f, 0.0f));
    return spot;
}

// The split value must be set before the queues are built from it. The counter is set last,
// because building the queues reduces it to its fraction. Returns the number of queues.
std::int32_t SplitWorkOnTrianglesPhase::Start(const std::deque<Triangle>& sortedTrianglesTotal) {
    SortedTrianglesOnToApply.assign(sortedTrianglesTotal.begin(), sortedTrianglesTotal.end());
    LastSplitCount = GetSplitValue();
    TotalTrianglesForPhase = static_cast<std::int32_t>(sortedTrianglesTotal.size());
    const std::int32_t queues = PreprocessSplitTrianglePhase();
    PhaseVertexCountContinuous = GetProgression();
    return queues;
}

std::int32_t SplitWorkOnTrianglesPhase::PreprocessSplitTrianglePhase() {
    if (LastSplitCount < 1)
        throw std::invalid_argument("A repaint pass needs at least one queue, got a split value of " +
                                    std::to_string(LastSplitCount));
    // A copy of the flat list, which the queues are cut from; after a change of split it holds
    // just the triangles still to be painted.
    const std::vector<Triangle> remaining = SortedTrianglesOnToApply;
    const auto total = static_cast<std::int32_t>(remaining.size());
    const auto k = static_cast<std::int32_t>(std::min(MaxSnakes, LastSplitCount));
    SortedTrianglesOnToApplyMultiple.clear();
    SortedTrianglesOnToApplyMultipleStartIndex.clear();
    // Eleven triangles in 4 queues give 2 each, starting at 0, 2, 4 and 6, and the last queue
    // takes the 3 left over for a length of 5. With fewer triangles than queues, all of them go to
    // the last.
    const std::int32_t per = total / k;
    for (std::int32_t q = 0; q < k; ++q) {
        const auto begin = remaining.begin() + static_cast<std::ptrdiff_t>(q) * per;
        SortedTrianglesOnToApplyMultiple.emplace_back(begin, begin + per);
        SortedTrianglesOnToApplyMultipleStartIndex.push_back(q * per);
    }
    SortedTrianglesOnToApplyMultiple.back().insert(SortedTrianglesOnToApplyMultiple.back().end(),
                                                   remaining.begin() + static_cast<std::ptrdiff_t>(k) * per,
                                                   remaining.end());
    TotalTrianglesToGoForLastSplit = static_cast<std::int32_t>(SortedTrianglesOnToApplyMultiple.back().size());
    // Triangles done are counted from zero again for the new queues, so only the unspent fraction
    // carries over: 7.4 becomes 0.4.
    PhaseVertexCountContinuous = std::fmod(PhaseVertexCountContinuous, 1.0f);
    return k;
}

// Returns true when the queues were rebuilt, after which queue numbers and their count from before
// no longer apply. The last queue is at least as long as the others, so once it is empty there is
// nothing left to split.
bool SplitWorkOnTrianglesPhase::CheckChangesOnAttributes() {
    if (SortedTrianglesOnToApplyMultiple.empty() || SortedTrianglesOnToApplyMultiple.back().empty())
        return false;
    const std::int64_t split = GetSplitValue();
    if (split == LastSplitCount)
        return false;
    LastSplitCount = split;
    PreprocessSplitTrianglePhase();
    return true;
}

// Also true when no queue has been made yet.
bool SplitWorkOnTrianglesPhase::AllQueuesEmpty() const {
    return std::all_of(SortedTrianglesOnToApplyMultiple.begin(), SortedTrianglesOnToApplyMultiple.end(),
                       [](const std::deque<Triangle>& queue) { return queue.empty(); });
}

std::vector<SplitQueueStep> SplitWorkOnTrianglesPhase::PaintFrame(SculptMeshState& state, float deltaTime,
                                                                  float expectedPhaseDuration) {
    const auto k = static_cast<std::int32_t>(SortedTrianglesOnToApplyMultiple.size());
    std::vector<SplitQueueStep> steps(static_cast<std::size_t>(k));
    if (k == 0)
        return steps;
    // Length of the last queue if the whole phase were split into k, so the pace fits the longest
    // queue into the expected duration. For 11 triangles in 4 queues it is 5; over 2 seconds, a
    // frame of 0.1 adds 0.25 and a triangle falls due every fourth frame.
    const std::int32_t largest = TotalTrianglesForPhase / k + TotalTrianglesForPhase % k;
    PhaseVertexCountContinuous += deltaTime * static_cast<float>(largest) / expectedPhaseDuration;

    const auto lastDone =
        TotalTrianglesToGoForLastSplit - static_cast<std::int32_t>(SortedTrianglesOnToApplyMultiple.back().size());
    // The debt is measured on the last queue: a counter of 3.6 with 2 triangles done owes 1. The
    // same number is then taken from each queue, as far as it has that many.
    const float owed = std::floor(PhaseVertexCountContinuous - static_cast<float>(lastDone));
    // A counter that is not a number, or runs past any queue, is clamped so the conversion stays defined.
    std::int64_t n = 0;
    if (owed > 0.0f)
        n = owed >= 2147483647.0f ? std::int64_t{2147483647} : static_cast<std::int64_t>(owed);

    const glm::vec2 uv = GetPhaseUVInfo();
    for (std::int32_t q = k - 1; q >= 0; --q) {
        std::deque<Triangle>& queue = SortedTrianglesOnToApplyMultiple[static_cast<std::size_t>(q)];
        SplitQueueStep& step = steps[static_cast<std::size_t>(q)];
        // Tested before painting, so a queue that runs dry in this frame reports its deactivation
        // in the next one.
        if (queue.empty()) {
            step.deactivate = true;
            continue;
        }
        if (n <= 0)
            continue;
        std::int32_t taken = 0;
        while (!queue.empty() && taken < n) {
            step.lastSpot = PaintTriangle(state, queue.front(), uv);
            queue.pop_front();
            ++taken;
        }
        const std::int32_t start = SortedTrianglesOnToApplyMultipleStartIndex[static_cast<std::size_t>(q)];
        // The flat list is the queues laid end to end, so what was painted leaves it at this
        // queue's start, and the queues behind it move forward by the same amount. Lengths 2, 2,
        // 2, 5 with one taken from each turn the starts 0, 2, 4, 6 into 0, 1, 2, 3.
        SortedTrianglesOnToApply.erase(SortedTrianglesOnToApply.begin() + start,
                                       SortedTrianglesOnToApply.begin() + start + taken);
        for (std::int32_t later = q + 1; later < k; ++later)
            SortedTrianglesOnToApplyMultipleStartIndex[static_cast<std::size_t>(later)] -= taken;
    }
    return steps;
}

}  // namespace carving
