/*
 * Checks the repaint order, the painting of one triangle and the repaint pass on small meshes with
 * results that can be worked out by hand. The order tests turn a mesh into a sculpture state, run
 * PreprocessSplitPasses on it and compare the triangles with a reference implementation or a short
 * literal list. The painting test reads the second UV channel and the avatar spot that comes back.
 * The pass tests share a fixture whose callbacks read its own fields; Start has to run first
 * because it builds the queues that PaintFrame then empties and CheckChangesOnAttributes cuts
 * anew.
 */
#include "carving/repaint.h"

#include <cmath>
#include <limits>
#include <numeric>

#include <gtest/gtest.h>

#include "carving/merged_normals.h"
#include "carving/reference/repaint_reference.h"
#include "carving/testing/sculpture_shapes.h"
#include "platform/engine/transform.h"

namespace carving {
namespace {

using testing::MakeMesh;
using testing::ReadSculpture;

// The groups are built from the state's own vertex buffer, so their indices agree with the buffers
// that PaintTriangle writes to.
SculptMeshState Sculpture(const std::shared_ptr<engine::Mesh>& mesh) {
    SculptMeshState state = ReadSculpture(mesh);
    state.similarVertices = GroupSimilarVertices(state.insideMeshVerticesBufferArray);
    return state;
}

// Passing null for the baked data forces the order to be computed. The deque is copied to a vector
// so that it compares directly with the reference's result and with literal lists.
std::vector<Triangle> JobOrder(const SculptMeshState& state, std::uint32_t seed, bool randomPolishing) {
    const std::deque<Triangle> order = PreprocessSplitPasses(state, nullptr, seed, randomPolishing);
    return {order.begin(), order.end()};
}

std::shared_ptr<engine::Mesh> WithLooseVertex() {
    // Vertex 2 lies in no triangle and is the highest: the walk must skip it and end.
    return MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 5, 0}, {0, 1, 0}, {1, 1, 0}}, {}, {0, 1, 3, 1, 4, 3});
}

// Vertex 1 has a usable height but no usable distance to other vertices; vertex 2 has neither.
// Ordered comparisons with NaN are false, so the result depends on how each comparison is written,
// in the top-down choice as well as in the walk.
std::shared_ptr<engine::Mesh> WithNaNVertex() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return MakeMesh({{0, 0, 0}, {nan, 1, 0}, {1, nan, 0}, {0, 1, 1}, {1, 1, 1}}, {}, {0, 1, 2, 2, 3, 4, 0, 3, 4});
}

// A grid of whole-number points: many vertices at exactly the same distance from the last one painted, so the
// walk's ties decide. `scale` moves it to where float squares underflow or overflow.
std::shared_ptr<engine::Mesh> Grid(int side, float scale) {
    std::vector<glm::vec3> vertices;
    std::vector<std::int32_t> triangles;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Heights take only the values 0, 1 and 2 times `scale`, for example (2 * 2) % 3 = 1,
            // so the top-down choice meets many ties too. At 1e19 one step squares to 1e38, which
            // a float still holds, while two steps give 4e38, which it does not.
            vertices.push_back(
                glm::vec3(static_cast<float>(x), static_cast<float>((x * y) % 3), static_cast<float>(y)) * scale);
            // The last column and row start no cell, as a + 1 or a + side would leave it. With
            // side 24, x = 1 and y = 2, a is 49 and the cell gives {49, 50, 73} and {50, 74, 73}.
            if (x + 1 < side && y + 1 < side) {
                const std::int32_t a = y * side + x;
                triangles.insert(triangles.end(), {a, a + 1, a + side, a + 1, a + side + 1, a + side});
            }
        }
    }
    std::vector<glm::vec3> normals(vertices.size(), glm::vec3(0.0f, 1.0f, 0.0f));
    return MakeMesh(vertices, normals, triangles);
}

// `make` is a plain function pointer, so a mesh is built when its case runs and not during static
// initialisation. Lambdas in the table must therefore capture nothing.
struct OrderCase {
    const char* name;
    std::shared_ptr<engine::Mesh> (*make)();
};

const OrderCase kOrderCases[] = {
    {"sphere",
     [] {
         return testing::SeamedSphere({0.1f, 0.2f, 0.3f}, 1.5f, 13, 9);
     }},
    {"box",
     [] {
         return testing::FlatBox({-1, -2, -1}, {1, 2, 3});
     }},
    {"joined",
     [] {
         const std::shared_ptr<engine::Mesh> parts[] = {testing::SeamedSphere({0, 0, 0}, 1.0f, 8, 6),
                                                        testing::FlatBox({0.5f, 0.5f, 0.5f}, {2, 2, 2})};
         return testing::Join(parts);
     }},
    {"loose vertex", WithLooseVertex},
    {"not a number", WithNaNVertex},
    {"degenerate triangle",
     [] {
         // Vertex 2 is the highest, and the first triangle that names it has it at two corners, so
         // a triangle without area takes part in the order.
         return MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {2, 2, 1, 0, 1, 2});
     }},
    {"empty", [] { return MakeMesh({}, {}, {}); }},
    {"grid of ties", [] { return Grid(24, 1.0f); }},
    {"grid of tiny distances", [] { return Grid(12, 1e-22f); }},
    {"grid of overflowing distances", [] { return Grid(12, 1e19f); }},
    {"sphere beside far points",
     [] {
         // Neighbouring grid points are 3e19 apart, which squares to 9e38 and is infinite as a
         // float, while distances within the sphere stay ordinary. One walk has to deal with both
         // kinds.
         const std::shared_ptr<engine::Mesh> parts[] = {testing::SeamedSphere({0, 2, 0}, 1.5f, 24, 16), Grid(6, 3e19f)};
         return testing::Join(parts);
     }},
};

TEST(CarvingRepaintOrder, JobMatchesReferenceBitForBitWithAnyScheduler) {
    // Declared before the loops so that one pool serves all cases and outlives each
    // ScopedJobScheduler that refers to it.
    engine::PoolJobScheduler parallel(4);
    for (const OrderCase& c : kOrderCases) {
        const SculptMeshState state = Sculpture(c.make());
        for (const bool randomPolishing : {false, true}) {
            // The seed also varies for the top-down order, where both sides must still agree.
            for (const std::uint32_t seed : {0u, 7u, 2147483646u}) {
                SCOPED_TRACE(std::string(c.name) + (randomPolishing ? " polishing" : " top-down") + " seed " +
                             std::to_string(seed));
                const std::vector<Triangle> expected = reference::RepaintOrder(
                    state.insideMeshVerticesBufferArray, state.insideMeshTrianglesBufferArray, seed, randomPolishing);
                EXPECT_EQ(JobOrder(state, seed, randomPolishing), expected);
                // Installed only after the first comparison and gone at the end of the iteration,
                // so each combination runs once without the pool and once with it.
                engine::ScopedJobScheduler scoped(parallel);
                EXPECT_EQ(JobOrder(state, seed, randomPolishing), expected);
            }
        }
    }
    // Checked once after all runs: a temporary buffer left behind by any of them, the empty mesh
    // included, would still be counted here.
    EXPECT_EQ(engine::JobBuffers::LiveCount(engine::Allocator::TempJob), 0);
}

TEST(CarvingRepaintOrder, TopDownTiesGoToTheHigherIndexAndCoveredTrianglesAreLeftOut) {
    // Vertices 1 and 3 share the top height; 3 wins. Triangle (0,1,2) is then left out: its corners are covered.
    const SculptMeshState state =
        Sculpture(MakeMesh({{0, 0, 0}, {0, 2, 0}, {1, 0, 0}, {1, 2, 0}, {2, 1, 0}}, {}, {0, 1, 2, 2, 3, 4, 0, 1, 3}));
    // Vertex 3 brings in {2, 3, 4}, which covers 2, 3 and 4. Vertex 1 is then the highest one
    // left, and {0, 1, 2} covers it together with 0. Nothing is left for {0, 1, 3} to cover, so it
    // does not appear.
    EXPECT_EQ(JobOrder(state, 0, false), (std::vector<Triangle>{{2, 3, 4}, {0, 1, 2}}));
}

TEST(CarvingRepaintOrder, VertexInNoTriangleIsSkippedAndTheWalkEnds) {
    const SculptMeshState state = Sculpture(WithLooseVertex());
    // Vertices 3 and 4 tie at height 1 and the higher index wins, giving {1, 4, 3}. Only vertex 0
    // is then uncovered, which adds {0, 1, 3}.
    EXPECT_EQ(JobOrder(state, 0, false), (std::vector<Triangle>{{1, 4, 3}, {0, 1, 3}}));
    // Only the size is checked, since the order depends on the shuffle. Vertex 0 lies only in the
    // first triangle and vertex 4 only in the second, so any complete walk needs both.
    EXPECT_EQ(JobOrder(state, 3, true).size(), 2u);
    // Only loose vertices: nothing to paint.
    EXPECT_TRUE(JobOrder(Sculpture(MakeMesh({{0, 0, 0}, {1, 1, 1}}, {}, {})), 5, true).empty());
}

TEST(CarvingRepaintOrder, ShuffleIsASeededPermutation) {
    std::vector<std::int32_t> a(50);
    std::iota(a.begin(), a.end(), 0);
    std::vector<std::int32_t> b = a;
    std::vector<std::int32_t> c = a;
    ShuffleRandomIndices(a, 42);
    ShuffleRandomIndices(b, 42);
    // Seeds are fixed and the generator is the same everywhere, so the inequality below cannot
    // fail by chance on some runs.
    ShuffleRandomIndices(c, 43);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Sorting the shuffled entries must give back 0 to 49, which shows that no index was lost or
    // doubled.
    std::sort(c.begin(), c.end());
    std::vector<std::int32_t> sorted(50);
    std::iota(sorted.begin(), sorted.end(), 0);
    EXPECT_EQ(c, sorted);
}

TEST(CarvingRepaintOrder, BakedOrderIsTakenAsItIsAndBadTrianglesAreRefused) {
    LevelPrecomputedInfos baked;
    // The first triangle names vertices 5 to 7, which the five-vertex mesh below does not have. It
    // still comes back unchanged, so a baked order is not checked against the sculpture.
    baked.sortedTrianglesTotal = {{5, 6, 7}, {1, 2, 3}};
    const SculptMeshState state = Sculpture(WithLooseVertex());
    const std::deque<Triangle> order = PreprocessSplitPasses(state, &baked, 0, false);
    EXPECT_EQ(std::vector<Triangle>(order.begin(), order.end()), baked.sortedTrianglesTotal);

    // Index 1 is out of range for a mesh with one vertex. The next check gives the reference two
    // indices, which is not a whole triangle; both must throw the same type.
    EXPECT_THROW(JobOrder(Sculpture(MakeMesh({{0, 0, 0}}, {}, {0, 0, 1})), 0, false), std::invalid_argument);
    EXPECT_THROW(reference::RepaintOrder(std::vector<glm::vec3>{{0, 0, 0}}, std::vector<std::int32_t>{0, 0}, 0, false),
                 std::invalid_argument);
}

TEST(CarvingRepaintPaint, PaintsCornersAndEveryCoLocatedVertex) {
    // Vertices 3 and 4 sit where 1 and 2 are (a seam); vertex 5 is elsewhere and stays unpainted.
    SculptMeshState state =
        Sculpture(MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {3, 3, 3}}, {}, {0, 1, 2, 3, 5, 4}));
    const AvatarSpot spot = PaintTriangle(state, {0, 1, 2}, {0.0f, 1.0f});
    const std::vector<glm::vec2> expected = {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 0}};
    EXPECT_EQ(state.insideMeshUV2Buffer, expected);
    // The centre is the mean of the three corners: (0 + 1 + 0) / 3 in x and in y, and 0 in z.
    EXPECT_EQ(spot.position, glm::vec3(1.0f / 3.0f, 1.0f / 3.0f, 0.0f));
    // The corners run counter-clockwise seen from +z, so the surface faces +z and the avatar,
    // looking into it, faces −z.
    EXPECT_EQ(spot.rotation, engine::LookRotation(glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f)));

    // A triangle with no area keeps the identity rotation.
    const AvatarSpot flat = PaintTriangle(state, {1, 3, 3}, {1.0f, 1.0f});
    // Vertices 1 and 3 share a position, so all three corners are one point and give no direction
    // to face. The quaternion's first argument is w.
    EXPECT_EQ(flat.rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// Triangle i has vertex i at all its corners, so a painted vertex or an avatar position tells
// exactly which triangle was worked on.
std::deque<Triangle> Numbered(std::int32_t count) {
    std::deque<Triangle> triangles;
    for (std::int32_t i = 0; i < count; ++i)
        triangles.push_back({i, i, i});
    return triangles;
}

// The callbacks hold `this`, so a fixture must stay where it was built: a copy's phase would go on
// reading the fields of the original. Tests change `split` and `progression` directly, and the
// phase sees the new value at its next call.
struct PhaseFixture {
    std::int64_t split = 7;
    float progression = 0.0f;
    SplitWorkOnTrianglesPhase phase;
    SculptMeshState state;

    explicit PhaseFixture(std::int32_t vertexCount) {
        // GetSpeedValue and GetPhaseRatio stay empty. Calling an empty std::function throws, so
        // the paths tested here must do without them.
        phase.GetSplitValue = [this] { return split; };
        phase.GetProgression = [this] { return progression; };
        phase.GetPhaseUVInfo = [] { return glm::vec2(0.0f, 1.0f); };
        std::vector<glm::vec3> vertices;
        // Vertex i sits at x = i. No two share a position, so painting one never paints another.
        for (std::int32_t i = 0; i < vertexCount; ++i)
            vertices.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
        state = Sculpture(MakeMesh(vertices, {}, {}));
    }
    std::vector<std::size_t> Sizes() const {
        std::vector<std::size_t> sizes;
        for (const auto& queue : phase.SortedTrianglesOnToApplyMultiple)
            sizes.push_back(queue.size());
        return sizes;
    }
};

TEST(CarvingSplitPhase, QueuesSplitEvenlyWithTheRestOnTheLast) {
    PhaseFixture f(100);
    EXPECT_EQ(f.phase.Start(Numbered(100)), 7);
    // 100 / 7 gives 14 per queue with 2 over, so the last queue holds 16 and starts at 6 * 14 =
    // 84.
    EXPECT_EQ(f.Sizes(), (std::vector<std::size_t>{14, 14, 14, 14, 14, 14, 16}));
    EXPECT_EQ(f.phase.SortedTrianglesOnToApplyMultipleStartIndex,
              (std::vector<std::int32_t>{0, 14, 28, 42, 56, 70, 84}));
    // The longest queue sets the pace: the counter has to reach 16 by the end of the pass.
    EXPECT_EQ(f.phase.TotalTrianglesToGoForLastSplit, 16);
    EXPECT_EQ(f.phase.SortedTrianglesOnToApplyMultiple[1].front(), (Triangle{14, 14, 14}));

    // Half the pass duration: the counter is at 8, so every queue paints 8.
    const auto steps = f.phase.PaintFrame(f.state, 5.0f, 10.0f);
    // 16 triangles * 5 / 10 of the duration = 8.
    EXPECT_EQ(f.phase.PhaseVertexCountContinuous, 8.0f);
    EXPECT_EQ(f.Sizes(), (std::vector<std::size_t>{6, 6, 6, 6, 6, 6, 8}));
    // Start indices follow the shortened queues: they are positions in the remaining flat list,
    // not in the original order.
    EXPECT_EQ(f.phase.SortedTrianglesOnToApplyMultipleStartIndex,
              (std::vector<std::int32_t>{0, 6, 12, 18, 24, 30, 36}));
    ASSERT_EQ(steps.size(), 7u);
    // The last queue began at triangle 84 and painted eight, 84 to 91, so its avatar stands at
    // vertex 91.
    EXPECT_EQ(steps[6].lastSpot->position, glm::vec3(91.0f, 0.0f, 0.0f));
    // Queue 0 painted triangles 0 to 7; vertex 8 is the first it has not reached.
    EXPECT_EQ(f.state.insideMeshUV2Buffer[7], glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(f.state.insideMeshUV2Buffer[8], glm::vec2(0.0f, 0.0f));
    // The flat list stays the queues one after the other.
    std::vector<Triangle> joined;
    for (const auto& queue : f.phase.SortedTrianglesOnToApplyMultiple)
        joined.insert(joined.end(), queue.begin(), queue.end());
    EXPECT_EQ(f.phase.SortedTrianglesOnToApply, joined);

    // The rest of the duration finishes the last queue; the others empty sooner and are hidden next frame.
    f.phase.PaintFrame(f.state, 5.0f, 10.0f);
    // The counter goes from 8 to 16, so each queue owes eight more. That empties the six queues
    // with 6 left and the last one with 8.
    EXPECT_TRUE(f.phase.AllQueuesEmpty());
    EXPECT_TRUE(f.phase.SortedTrianglesOnToApply.empty());
    // A queue counts as empty only if it was so when the frame began, hence the extra frame. With
    // a time step of 0 it paints nothing.
    for (const SplitQueueStep& step : f.phase.PaintFrame(f.state, 0.0f, 10.0f))
        EXPECT_TRUE(step.deactivate);
}

TEST(CarvingSplitPhase, FewerTrianglesThanToolsLeaveAllOnTheLastQueue) {
    PhaseFixture f(3);
    f.split = 5;
    f.phase.Start(Numbered(3));
    // 3 / 5 is 0 in whole numbers, so the first four queues get nothing and the rest, all 3, goes
    // to the last.
    EXPECT_EQ(f.Sizes(), (std::vector<std::size_t>{0, 0, 0, 0, 3}));
    const auto steps = f.phase.PaintFrame(f.state, 0.0f, 1.0f);
    for (std::size_t q = 0; q < 4; ++q)
        EXPECT_TRUE(steps[q].deactivate);
    EXPECT_FALSE(steps[4].deactivate);
    EXPECT_FALSE(steps[4].lastSpot.has_value());  // counter still 0
}

TEST(CarvingSplitPhase, ResumedPassPaintsTheSavedWholePartAtOnce) {
    PhaseFixture f(100);
    f.progression = 3.75f;
    f.phase.Start(Numbered(100));
    // Building the queues keeps only the counter's fraction, so Start has to put the saved value
    // back afterwards for the whole part to survive.
    EXPECT_EQ(f.phase.PhaseVertexCountContinuous, 3.75f);
    f.phase.PaintFrame(f.state, 0.0f, 10.0f);
    // The whole part of 3.75 is owed in the first frame even with no time passed: 14 − 3 = 11 and
    // 16 − 3 = 13.
    EXPECT_EQ(f.Sizes(), (std::vector<std::size_t>{11, 11, 11, 11, 11, 11, 13}));
}

TEST(CarvingSplitPhase, SplitChangeRebuildsFromWhatIsLeftKeepingTheFraction) {
    struct Change {
        std::int64_t from;
        std::int64_t to;
        float counter;  // paints floor(counter) per queue before the change
        std::vector<std::size_t> sizes;
        float fraction;
    };
    // 100 triangles over 30 queues give 3 each with 10 over, so the last holds 13. A counter of
    // 0.25 paints none before the change.
    std::vector<std::size_t> thirty(29, 3);
    thirty.push_back(13);
    const Change changes[] = {
        // 100 − 7 painted = 93 left, cut into 10: 9 each, 12 on the last.
        {7, 10, 1.5f, {9, 9, 9, 9, 9, 9, 9, 9, 9, 12}, 0.5f},
        // Above the cap the number of queues stays 30, but the queues and avatars are still rebuilt.
        {31, 32, 0.25f, thirty, 0.25f},
    };
    for (const Change& change : changes) {
        PhaseFixture f(100);
        f.split = change.from;
        f.phase.Start(Numbered(100));
        EXPECT_FALSE(f.phase.CheckChangesOnAttributes());
        // Setting the counter directly and painting with a time step of 0 makes the number painted
        // independent of the pace.
        f.phase.PhaseVertexCountContinuous = change.counter;
        f.phase.PaintFrame(f.state, 0.0f, 1.0f);
        f.split = change.to;
        EXPECT_TRUE(f.phase.CheckChangesOnAttributes());
        // The stored count is the uncapped one. Were it cut to 30, a change from 31 to 32 would go
        // unnoticed.
        EXPECT_EQ(f.phase.LastSplitCount, change.to);
        EXPECT_EQ(f.phase.PhaseVertexCountContinuous, change.fraction);
        EXPECT_EQ(f.Sizes(), change.sizes);
        EXPECT_EQ(f.phase.TotalTrianglesToGoForLastSplit, static_cast<std::int32_t>(change.sizes.back()));
    }
}

}  // namespace
}  // namespace carving
