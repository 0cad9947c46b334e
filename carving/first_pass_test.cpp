/*
 * Checks the first carving pass by comparing FirstPassBigJob with a reference implementation bit
 * for bit, and pins its hit rules with small hand-built blocks. Most job cases go through RunBoth,
 * which carves one starting state with the reference, repeats it through RunJob with 1 and 4
 * workers, and then leaves the reference's result in the caller's state so that a following call
 * continues from it. Separate tests cover refused input, the frame function around the job, and
 * handing hits to avatars.
 */
#include "carving/first_pass.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "carving/block_mesh.h"
#include "carving/merged_normals.h"
#include "carving/reference/first_pass_reference.h"
#include "carving/testing/sculpture_shapes.h"
#include "contracts/data/ordered_dictionary.h"
#include "platform/engine/jobs.h"

namespace carving {
namespace {

using reference::FirstPassHits;
using reference::FirstPassState;
using testing::SameBits;

::testing::AssertionResult SameFloatBits(const std::vector<float>& a, const std::vector<float>& b) {
    // The lengths must match before the loop, which indexes both vectors by the size of the first.
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "lengths " << a.size() << " and " << b.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Comparing bytes is stricter than == on floats: 0.0 and -0.0 differ here, while two NaNs
        // with the same bits count as equal.
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
            return ::testing::AssertionFailure() << "entry " << i << ": " << a[i] << " and " << b[i];
    }
    return ::testing::AssertionSuccess();
}

// Runs the job over a copy of `state` the way a frame does, and returns what the buffers hold afterwards.
FirstPassHits RunJob(FirstPassState& state, float strength, float radius, float height) {
    // `state` is only written after Run returns, so a refused call that throws leaves the caller's
    // state as it was.
    const auto n = static_cast<std::int32_t>(state.vertices.size());
    engine::NativeArray<glm::vec3> vertices(state.vertices, engine::Allocator::TempJob);
    engine::NativeArray<glm::vec3> targets(state.targetPositions, engine::Allocator::Persistent);
    engine::NativeArray<std::int32_t> cubes(state.cubesHitCount, engine::Allocator::Persistent);
    // Output buffers get their size from the vertex count: one distance and one possible hit per
    // vertex, plus single-entry counters for the finished flag and the number of hits. Run refuses
    // buffers that do not fit one another.
    engine::NativeArray<float> sqrMagnitudes(n, engine::Allocator::TempJob);
    engine::NativeArray<std::int32_t> finished(1, engine::Allocator::TempJob);
    engine::NativeArray<std::int32_t> hits(n, engine::Allocator::TempJob);
    engine::NativeArray<std::int32_t> hitCount(1, engine::Allocator::TempJob);
    // The initialiser is positional and must follow the field order of FirstPassBigJob. The fixed
    // 4.4 is the total height to carve and 2.0 the centre height, the same numbers RunBoth hands
    // to the reference. They put the carve front at 2.0 + 4.4 / 2 - height, so a height of 1.0
    // gives a front at y 3.2.
    const FirstPassBigJob job{cubes.View(),    sqrMagnitudes.View(),
                              targets.View(),  vertices.View(),
                              finished.View(), hits.View(),
                              hitCount.View(), strength,
                              radius,          4.4f,
                              height,          2.0f};
    job.Run();
    state.vertices = vertices.ToVector();
    state.targetPositions = targets.ToVector();
    state.cubesHitCount = cubes.ToVector();
    // The distances are copied out as well, so RunBoth can compare this working buffer and not
    // just the final positions.
    state.sqrMagnitudes = sqrMagnitudes.ToVector();
    FirstPassHits result;
    result.finished = finished[0] != 0;
    // The buffer has room for n hits, but only the first hitCount[0] entries belong to the result.
    result.pointsHitThisFrame.assign(hits.AsSpan().begin(), hits.AsSpan().begin() + hitCount[0]);
    return result;
}

// Runs the reference and the job with 1 and with 4 workers; all must agree bit for bit. Returns the reference.
FirstPassHits RunBoth(FirstPassState& state, float strength, float radius, float height) {
    // The reference works on a copy, so `state` still holds the untouched input when each job run
    // below takes its own copy.
    FirstPassState expected = state;
    const FirstPassHits expectedHits = reference::CarveFirstPass(expected, strength, radius, 4.4f, height, 2.0f);
    for (const int workers : {1, 4}) {
        SCOPED_TRACE("workers " + std::to_string(workers));
        // The scheduler is created anew for each worker count and put in place by the scope
        // object. It is declared before the scope, so it is destroyed after it and outlives its
        // use.
        engine::PoolJobScheduler scheduler(workers);
        engine::ScopedJobScheduler scope(scheduler);
        FirstPassState actual = state;
        const FirstPassHits actualHits = RunJob(actual, strength, radius, height);
        EXPECT_TRUE(SameBits(expected.vertices, actual.vertices));
        EXPECT_TRUE(SameBits(expected.targetPositions, actual.targetPositions));
        EXPECT_TRUE(SameFloatBits(expected.sqrMagnitudes, actual.sqrMagnitudes));
        EXPECT_EQ(expected.cubesHitCount, actual.cubesHitCount);
        EXPECT_EQ(expectedHits.pointsHitThisFrame, actualHits.pointsHitThisFrame);
        EXPECT_EQ(expectedHits.finished, actualHits.finished);
    }
    // Storing the reference result lets callers chain frames, and lets them check positions and
    // marks in `state` after the call.
    state = expected;
    return expectedHits;
}

// One cube whose vertices all sit on their targets low in the block, away from every hit.
FirstPassState RestingCubes(std::size_t cubes) {
    // Vertex i sits at x = i and y = -0.1 with an identical target, so its squared distance is 0
    // and it counts as reached. The low y matters: a reached corner within 0.005 below a hit
    // vertex would mark its cube, and the tests hit vertices well above that. Tests then overwrite
    // chosen vertices; cube c owns vertices 8c to 8c + 7.
    FirstPassState state;
    for (std::size_t i = 0; i < 8 * cubes; ++i) {
        const glm::vec3 p(static_cast<float>(i), -0.1f, 0.0f);
        state.vertices.push_back(p);
        state.targetPositions.push_back(p);
    }
    state.cubesHitCount.assign(cubes, 0);
    return state;
}

// Real meshes give irregular targets. Resolution 4 makes 512 block vertices, two batches of the
// job's 256, while resolutions 3 and 2 make 216 and 64, which fit in one.
TEST(CarvingFirstPassJob, MatchesReferenceOnBlocksOverSculptures) {
    struct Case {
        const char* name;
        std::shared_ptr<engine::Mesh> mesh;
        std::int32_t resolution;
    };
    const std::vector<Case> cases = {
        {"sphere", testing::SeamedSphere(glm::vec3(0.0f, 2.0f, 0.0f), 1.3f, 12, 8), 4},
        {"box", testing::FlatBox(glm::vec3(-1.0f, 0.0f, -0.5f), glm::vec3(1.2f, 3.1f, 0.7f)), 3},
        {"points", testing::ScatteredPoints(7u, 300), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SculptMeshState mesh = testing::ReadSculpture(c.mesh);
        engine::MeshFilter target;
        engine::MeshFilter mold;
        rx::CompositeDisposable disposable;
        ComputeMergedNormals(mesh, nullptr, target, disposable);
        CreateMesh(mesh, c.resolution, nullptr, mold, disposable);
        // The distances start empty because the pass produces them; the other three members are
        // copies of what CreateMesh left in the mesh state.
        FirstPassState state{
            mesh.superMeshVerticesBufferArray, mesh.targetPositions->ToVector(), mesh.cubesHitCount->ToVector(), {}};
        // Successive frames, the marks and targets carried over, until a front far below the block.
        bool finished = false;
        // The fronts fall to y 3.9, 3.1, 1.7, 0.2 and -95.8. Only the last is sure to be below the
        // whole block, so only the final `finished` is checked.
        for (const float height : {0.3f, 1.1f, 2.5f, 4.0f, 100.0f})
            finished = RunBoth(state, 0.05f, 2.0f, height).finished;
        EXPECT_TRUE(finished);
    }
}

TEST(CarvingFirstPassJob, HitRules) {
    // Ties go to the lower index: vertices 8 and 1 score alike, 1 is hit first.
    {
        // Both vertices are 1 above their targets at the same height, and the front is at y 3.2. A
        // strength of 2 exceeds the distance of 1, so each hit ends on the target. Being 3 apart
        // in x, the first hit barely moves the other, which still needs its own.
        FirstPassState state = RestingCubes(2);
        state.vertices[1] = glm::vec3(0.0f, 4.0f, 0.0f);
        state.targetPositions[1] = glm::vec3(0.0f, 3.0f, 0.0f);
        state.vertices[8] = glm::vec3(3.0f, 4.0f, 0.0f);
        state.targetPositions[8] = glm::vec3(3.0f, 3.0f, 0.0f);
        const FirstPassHits hits = RunBoth(state, 2.0f, 1.0f, 1.0f);
        ASSERT_EQ(hits.pointsHitThisFrame, (std::vector<std::int32_t>{1, 8}));
        EXPECT_TRUE(hits.finished);
    }
    // A hit vertex not above the front ends the frame without a hit; the block is not finished.
    for (const float height : {0.0f, 0.1f}) {
        // These heights put the front at y 4.2 and 4.1, both above the vertex at y 4.
        FirstPassState state = RestingCubes(1);
        state.vertices[0] = glm::vec3(0.0f, 4.0f, 0.0f);
        state.targetPositions[0] = glm::vec3(0.0f, 3.0f, 0.0f);
        const FirstPassHits hits = RunBoth(state, 0.25f, 1.0f, height);
        EXPECT_TRUE(hits.pointsHitThisFrame.empty());
        EXPECT_FALSE(hits.finished);
        EXPECT_EQ(state.vertices[0], glm::vec3(0.0f, 4.0f, 0.0f));
    }
    // The hit vertex moves by the strength, a far vertex by the fall-off, neither past its target.
    {
        FirstPassState state = RestingCubes(1);
        state.vertices[0] = glm::vec3(0.0f, 4.0f, 0.0f);
        state.targetPositions[0] = glm::vec3(0.0f, 3.0f, 0.0f);
        state.vertices[1] = glm::vec3(1.0f, 3.9f, 0.0f);
        state.targetPositions[1] = glm::vec3(1.0f, 3.8f, 0.0f);
        // The front is at y 3.95. One hit takes vertex 0 from 4.0 to 3.75, and vertex 1 already
        // lies below the front at 3.9, so no second hit follows.
        const FirstPassHits hits = RunBoth(state, 0.25f, 1.0f, 0.25f);
        ASSERT_EQ(hits.pointsHitThisFrame, (std::vector<std::int32_t>{0}));
        EXPECT_EQ(state.vertices[0], glm::vec3(0.0f, 3.75f, 0.0f));
        const float w = std::exp(-1.0225f * 1.0f);  // |(0, 3.75) - (1, 3.9)|^2 reads the hit vertex moved
        // The weight is about 0.360, giving y 3.8101. Measured from the unmoved hit vertex the
        // exponent would be -1.01 and the result about 3.8089, just outside the 0.001 tolerance,
        // so loosening the tolerance would stop this line telling the two apart.
        EXPECT_NEAR(state.vertices[1].y, 3.9f - w * 0.25f, 1e-3f);
        EXPECT_GT(state.vertices[1].y, 3.8f);
    }
}

TEST(CarvingFirstPassJob, ReachedCornerAtOrAboveTheHitCollapsesItsCube) {
    struct Case {
        float cornerY;
        bool collapses;
    };
    // With the hit at y 1 the limit is 0.995: a corner at 0.996 is 0.004 below and marks its cube,
    // one at 0.994 is 0.006 below and does not. A corner above the hit marks too.
    for (const Case c : {Case{1.2f, true}, Case{0.996f, true}, Case{0.994f, false}}) {
        SCOPED_TRACE(c.cornerY);
        FirstPassState state = RestingCubes(2);
        // Cube 1: corner 3 on its target at cornerY; the hit vertex is cube 0's corner 0 at y 1.
        state.vertices[11] = glm::vec3(5.0f, c.cornerY, 0.0f);
        state.targetPositions[11] = state.vertices[11];
        // Vertex 8 gets a target unlike those of its neighbours, so the checks below can recognise
        // which point the cube collapsed onto.
        state.targetPositions[8] = glm::vec3(7.0f, -0.15f, 0.0f);
        state.vertices[0] = glm::vec3(0.0f, 1.0f, 0.0f);
        state.targetPositions[0] = glm::vec3(0.0f, 0.5f, 0.0f);
        // The front at 0.95: one hit, the moved hit vertex (0.9) is below it.
        const FirstPassHits hits = RunBoth(state, 0.1f, 1.0f, 3.25f);
        ASSERT_EQ(hits.pointsHitThisFrame, (std::vector<std::int32_t>{0}));
        EXPECT_EQ(state.cubesHitCount[1] != 0, c.collapses);
        if (c.collapses) {
            // The mark is a bit per corner: vertex 11 is corner 3 of cube 1, hence bit 3. Other
            // bits are left unchecked.
            EXPECT_EQ(state.cubesHitCount[1] & (1 << 3), 1 << 3);
            // The targets must move with the vertices; otherwise the collapsed corners would count
            // as unfinished and be pulled apart again.
            for (std::size_t l = 8; l < 16; ++l) {
                EXPECT_EQ(state.vertices[l], glm::vec3(7.0f, -0.15f, 0.0f));
                EXPECT_EQ(state.targetPositions[l], state.vertices[l]);
            }
        }
    }
}

TEST(CarvingFirstPassJob, EveryHitMakesProgress) {
    // At a squared distance of exactly 0.0001 the pull leaves a vertex alone; the hit puts it on its target.
    FirstPassState state = RestingCubes(1);
    state.vertices[0] = glm::vec3(0.0f, 0.01f, 0.0f);
    state.targetPositions[0] = glm::vec3(0.0f);
    // The case rests on this product rounding to exactly the reached limit in float, so the test
    // stops here if it does not.
    ASSERT_EQ(0.01f * 0.01f, 0.0001f);
    // A height of 5 puts the front at y -0.8, below even the resting vertices, so the frame can
    // end only once vertex 0 is finished.
    const FirstPassHits boundary = RunBoth(state, 0.5f, 1.0f, 5.0f);
    EXPECT_EQ(boundary.pointsHitThisFrame, (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(boundary.finished);
    EXPECT_EQ(state.vertices[0], glm::vec3(0.0f));

    // A pull lost to rounding far from the origin: the hit vertex still lands on its target.
    FirstPassState far = RestingCubes(1);
    // Near one million, neighbouring floats are 0.0625 apart. A step of 0.000001 therefore changes
    // nothing, while the target, 0.125 away, is still a distinct value.
    far.vertices[0] = glm::vec3(1.0e6f, 3.0f, 0.0f);
    far.targetPositions[0] = glm::vec3(1.0e6f - 0.125f, 3.0f, 0.0f);
    const FirstPassHits rounding = RunBoth(far, 1e-6f, 1.0f, 5.0f);
    EXPECT_EQ(rounding.pointsHitThisFrame, (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(rounding.finished);
    EXPECT_EQ(far.vertices[0], far.targetPositions[0]);
}

TEST(CarvingFirstPassJob, RecordsAtMostOneHitPerVertex) {
    FirstPassState state = RestingCubes(1);
    for (std::size_t i = 0; i < 8; ++i) {
        // Neighbours are 10 apart, so the fall-off of a hit on the others is negligible. Each
        // vertex has 1 to drop at 0.1 a hit, so the frame makes more hits than the 8 entries the
        // list may hold.
        state.vertices[i] = glm::vec3(10.0f * static_cast<float>(i), 4.0f, 0.0f);
        state.targetPositions[i] = glm::vec3(10.0f * static_cast<float>(i), 3.0f, 0.0f);
    }
    const FirstPassHits hits = RunBoth(state, 0.1f, 1.0f, 50.0f);
    EXPECT_TRUE(hits.finished);
    EXPECT_EQ(hits.pointsHitThisFrame.size(), 8u);
}

TEST(CarvingFirstPassJob, RefusesStrengthNotAboveZeroAndMismatchedBuffers) {
    // NaN is included because a test for "strength <= 0" would let it through; only "not above 0"
    // refuses all three.
    for (const float strength : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        FirstPassState state = RestingCubes(1);
        FirstPassState copy = state;
        EXPECT_THROW(reference::CarveFirstPass(state, strength, 1.0f, 4.4f, 1.0f, 2.0f), std::invalid_argument);
        EXPECT_THROW(RunJob(copy, strength, 1.0f, 1.0f), std::invalid_argument);
    }
    FirstPassState state = RestingCubes(1);
    // Two cube marks for 8 vertices break the rule of 8 vertices per cube.
    state.cubesHitCount.push_back(0);
    FirstPassState copy = state;
    EXPECT_THROW(reference::CarveFirstPass(state, 1.0f, 1.0f, 4.4f, 1.0f, 2.0f), std::invalid_argument);
    EXPECT_THROW(RunJob(copy, 1.0f, 1.0f, 1.0f), std::invalid_argument);
}

TEST(CarvingFirstPassFrame, WritesTheBlockBackAndReleasesTheFrameBuffers) {
    SculptMeshState mesh = testing::ReadSculpture(testing::SeamedSphere(glm::vec3(0.0f, 2.0f, 0.0f), 1.2f, 10, 6));
    engine::MeshFilter target;
    engine::MeshFilter mold;
    rx::CompositeDisposable disposable;
    ComputeMergedNormals(mesh, nullptr, target, disposable);
    CreateMesh(mesh, 3, nullptr, mold, disposable);
    // Copied before the frame runs, because CarveFirstPassFrame overwrites the vertices, targets
    // and marks in `mesh`.
    FirstPassState expected{
        mesh.superMeshVerticesBufferArray, mesh.targetPositions->ToVector(), mesh.cubesHitCount->ToVector(), {}};
    // The frame function is not passed 4.4 or 2.0, so matching this result also requires it to
    // arrive at the same height and centre from the mesh state.
    const FirstPassHits expectedHits = reference::CarveFirstPass(expected, 0.1f, 2.0f, 4.4f, 1.5f, 2.0f);

    engine::MeshFilter newMold;
    // The count is compared with its value before the call rather than with zero, so buffers alive
    // elsewhere do not matter.
    const std::int64_t tempBefore = engine::JobBuffers::LiveCount(engine::Allocator::TempJob);
    const FirstPassFrameResult result = CarveFirstPassFrame(mesh, 0.1f, 2.0f, 1.5f, newMold);
    EXPECT_EQ(engine::JobBuffers::LiveCount(engine::Allocator::TempJob), tempBefore);
    EXPECT_FALSE(result.finished);
    EXPECT_FALSE(result.pointsHitThisFrame.empty());
    EXPECT_EQ(result.pointsHitThisFrame, expectedHits.pointsHitThisFrame);
    // The carved positions must agree in all three places: the array the next frame starts from,
    // the upload buffer and the mesh itself.
    EXPECT_TRUE(SameBits(expected.vertices, mesh.superMeshVerticesBufferArray));
    EXPECT_TRUE(SameBits(expected.vertices, mesh.superMeshVerticesBuffer));
    EXPECT_TRUE(SameBits(expected.vertices, mesh.superMesh->Vertices()));
    EXPECT_TRUE(SameBits(expected.targetPositions, mesh.targetPositions->AsSpan()));
    EXPECT_EQ(expected.cubesHitCount, mesh.cubesHitCount->ToVector());
    EXPECT_EQ(newMold.SharedMesh(), mesh.superMesh);

    // The second frame starts from what the first left behind, with the front now at y -5.8, below
    // the block.
    const FirstPassFrameResult resumed = CarveFirstPassFrame(mesh, 0.1f, 2.0f, 10.0f, newMold);
    EXPECT_TRUE(resumed.finished);
}

TEST(CarvingFirstPassAvatars, HitsGoToTheAvatarsInTurn) {
    std::deque<char> avatars = {'a', 'b', 'c'};
    data::OrderedDictionary<char, std::int32_t> association;
    const std::vector<std::int32_t> hits = {10, 11, 12, 13, 14, 15, 16};
    // Seven hits over three avatars: a takes 10, 13 and 16, b takes 11 and 14, c takes 12 and 15.
    // The last hit goes to a, which moves to the back and leaves b next.
    AssignHitsToAvatars(avatars, association, hits);
    EXPECT_EQ(association.at('a'), 16);
    EXPECT_EQ(association.at('b'), 14);
    EXPECT_EQ(association.at('c'), 15);
    EXPECT_EQ(avatars, (std::deque<char>{'b', 'c', 'a'}));
    // Although a was set three times, it keeps its first place in the dictionary.
    EXPECT_EQ(association.begin()->first, 'a');

    std::deque<char> none;
    data::OrderedDictionary<char, std::int32_t> empty;
    AssignHitsToAvatars(none, empty, hits);
    EXPECT_TRUE(empty.empty());
}

}  // namespace
}  // namespace carving
