/*
 * Holds the indexed, parallel merging of normals to the bits of a plain quadratic loop, then tests
 * the sculpting step built on top of it. The first two tests feed raw vertex and normal arrays to
 * the job through one helper and compare with hand-computed averages or with the reference. The
 * fixture tests call ComputeMergedNormals on a full sculpture state and look at what it leaves
 * behind: mesh colours, colour buffers, groups of coincident vertices and live job buffers.
 */
#include "carving/merged_normals.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "carving/reference/block_mesh_reference.h"
#include "carving/testing/sculpture_shapes.h"
#include "platform/engine/jobs.h"

namespace carving {
namespace {

using testing::MakeMesh;
using testing::ReadSculpture;
using testing::SameBits;

// Copies both inputs into job buffers, builds the position index over the copied vertices and
// blocks until the job is done. The job holds views and a pointer to the index, so the arrays and
// the index have to outlive the scheduling call. One normal per vertex is expected.
std::vector<glm::vec3> RunMergedNormals(const std::vector<glm::vec3>& vertices, const std::vector<glm::vec3>& normals) {
    engine::NativeArray<glm::vec3> v(vertices, engine::Allocator::TempJob);
    engine::NativeArray<glm::vec3> n(normals, engine::Allocator::TempJob);
    engine::NativeArray<glm::vec3> merged(static_cast<std::int32_t>(vertices.size()), engine::Allocator::TempJob);
    const CoLocatedVertexIndex index(v.AsSpan());
    const ComputeMergedNormalsJob job{v.View(), n.View(), merged.View(), &index};
    engine::JobSystem::ScheduleParallelAndComplete(job, v.Length(), ComputeMergedNormalsJob::BatchSize);
    return merged.ToVector();
}

TEST(CarvingMergedNormals, AveragesTheNormalsOfEveryVertexAtThePositionWithoutRenormalising) {
    const glm::vec3 p(0.5f, 1.0f, -0.25f);
    const std::vector<glm::vec3> vertices = {
        p,
        glm::vec3(1.0f, 1.0f, 1.0f),         // alone
        p,                                   // exact duplicate
        p + glm::vec3(6e-6f, 0.0f, 0.0f),    // 3.6e-11 from p: the same point
        p + glm::vec3(1.2e-5f, 0.0f, 0.0f),  // the same as vertex 3, but 1.44e-10 from p
    };
    const glm::vec3 e0(1.0f, 0.0f, 0.0f), e1(0.0f, 1.0f, 0.0f), e2(0.0f, 0.0f, 1.0f), down(0.0f, -1.0f, 0.0f);
    const std::vector<glm::vec3> normals = {e0, glm::vec3(0.0f, 0.0f, 2.0f), e1, e2, down};
    const auto merged = RunMergedNormals(vertices, normals);

    // Divides each component by the count, as the reference does; multiplying by a reciprocal
    // could round differently and fail the exact comparisons below.
    auto average = [](glm::vec3 sum, float count) { return glm::vec3(sum.x / count, sum.y / count, sum.z / count); };
    // Pairs decide, not groups: the relation is not transitive.
    EXPECT_EQ(merged[0], average(e0 + e1 + e2, 3.0f));
    EXPECT_EQ(merged[2], average(e0 + e1 + e2, 3.0f));
    // Vertex 3 is 6e-6 from vertices 0 and 2 and also 6e-6 from vertex 4, so it averages four
    // normals, while vertex 0 leaves out vertex 4 and averages three.
    EXPECT_EQ(merged[3], average(e0 + e1 + e2 + down, 4.0f));
    EXPECT_EQ(merged[4], average(e2 + down, 2.0f));
    // A lone vertex gets its own normal back, and the length of 2 shows that nothing is scaled to
    // unit length.
    EXPECT_EQ(merged[1], glm::vec3(0.0f, 0.0f, 2.0f));
    EXPECT_TRUE(SameBits(reference::MergedNormals(vertices, normals), merged));
}

TEST(CarvingMergedNormals, MatchesThePlainLoopOnGeneratedShapesWhateverTheWorkers) {
    const std::vector<std::shared_ptr<engine::Mesh>> shapes = {
        testing::SeamedSphere(glm::vec3(0.0f, 2.0f, 0.0f), 1.5f, 24, 12),
        testing::FlatBox(glm::vec3(-1.0f, 0.0f, -0.5f), glm::vec3(1.0f, 3.0f, 0.5f)),
        testing::ScatteredPoints(7, 1500),
    };
    // Values the grid cannot hold still merge as a full scan would, NaN included.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The NaN and infinite positions do not even match themselves, since their difference is NaN,
    // so their count is 0 and the average is 0/0. The two vertices at 1e12 are at distance 0 and
    // share (0.5 + 0.25) / 2 = 0.375.
    const auto odd = MakeMesh({glm::vec3(nan, 0.0f, 0.0f), glm::vec3(1e12f, 0.0f, 0.0f), glm::vec3(1e12f, 0.0f, 0.0f),
                               glm::vec3(std::numeric_limits<float>::infinity(), 1.0f, 1.0f)},
                              {glm::vec3(1.0f), glm::vec3(0.5f), glm::vec3(0.25f), glm::vec3(1.0f)}, {});
    // Points a hair apart on either side of the grid's cell edges (multiples of 1/4096), along one axis and at
    // a corner where eight cells meet, and one just out of reach.
    const glm::vec3 corner(1.0f, 0.5f, -0.25f);
    // Measured from the corner, the squared distances are 1.6e-11, 2.7e-11 twice and 8.1e-11, all
    // below 1e-10, while the last point, at 1.21e-10, does not merge with it.
    const auto edges = MakeMesh({corner, corner + glm::vec3(-4e-6f, 0.0f, 0.0f),
                                 corner + glm::vec3(-3e-6f, -3e-6f, -3e-6f), corner + glm::vec3(3e-6f, -3e-6f, 3e-6f),
                                 corner + glm::vec3(0.0f, 9e-6f, 0.0f), corner + glm::vec3(0.0f, -1.1e-5f, 0.0f)},
                                {glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f),
                                 glm::vec3(0.5f), glm::vec3(-1.0f, 0.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f)},
                                {});
    engine::PoolJobScheduler pool(4);
    for (const auto& shape : {shapes[0], shapes[1], shapes[2], testing::Join(shapes), odd, edges}) {
        const auto expected = reference::MergedNormals(shape->Vertices(), shape->Normals());
        EXPECT_TRUE(SameBits(expected, RunMergedNormals(shape->Vertices(), shape->Normals())));
        // From here to the end of the iteration jobs run on the pool; the run above used the
        // scheduler in place before, so one expected result covers both.
        engine::ScopedJobScheduler scope(pool);
        EXPECT_TRUE(SameBits(expected, RunMergedNormals(shape->Vertices(), shape->Normals())));
    }
}

// GoogleTest builds a new fixture object for each test, so the disposable counts asserted below
// start from zero.
class CarvingMergedNormalsStep : public ::testing::Test {
protected:
    engine::MeshFilter target;
    rx::CompositeDisposable disposable;
};

TEST_F(CarvingMergedNormalsStep, WritesTheAveragedNormalsAsColoursAndGroupsTheSharedPositions) {
    // Split normals: every corner position of the box has three vertices.
    auto mesh = testing::FlatBox(glm::vec3(-1.0f, 0.0f, -1.0f), glm::vec3(1.0f, 2.0f, 1.0f));
    SculptMeshState state = ReadSculpture(mesh);
    ComputeMergedNormals(state, nullptr, target, disposable);

    ASSERT_TRUE(state.mergedNormals);
    const auto expected = reference::MergedNormals(mesh->Vertices(), mesh->Normals());
    EXPECT_TRUE(SameBits(expected, state.mergedNormals->AsSpan()));
    // An ASSERT rather than an EXPECT, because the loop below indexes 24 entries; they are the 8
    // corner positions times 3 vertices.
    ASSERT_EQ(mesh->Colors().size(), 24u);
    for (std::size_t i = 0; i < 24; ++i) {
        const engine::Color color{expected[i].x, expected[i].y, expected[i].z, 1.0f};
        EXPECT_EQ(mesh->Colors()[i], color);
        EXPECT_EQ(state.insideMeshColorsBufferArray[i], color);
        EXPECT_EQ(state.insideMeshColorsBuffer[i], color);
    }
    EXPECT_EQ(target.GetMesh(), mesh);

    ASSERT_EQ(state.similarVertices.size(), 8u);
    for (const auto& [position, indices] : state.similarVertices) {
        ASSERT_EQ(indices.size(), 3u);
        EXPECT_TRUE(std::is_sorted(indices.begin(), indices.end()));
        for (const std::int32_t i : indices) {
            EXPECT_EQ(mesh->Vertices()[static_cast<std::size_t>(i)], position);
            // Vertices at exactly the same position match the same set of neighbours and sum them
            // in the same order, so their colours are equal to the last bit.
            EXPECT_EQ(state.insideMeshColorsBuffer[static_cast<std::size_t>(i)],
                      state.insideMeshColorsBuffer[static_cast<std::size_t>(indices[0])]);
        }
    }
}

TEST_F(CarvingMergedNormalsStep, AMeshWithoutNormalsGetsZeroNormalsAndTheNextLevelReleasesTheBuffer) {
    auto mesh = MakeMesh({glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f)}, {}, {0, 1, 2});
    SculptMeshState state = ReadSculpture(mesh);
    // Taken after the sculpture is read, so the comparison at the end counts just what the step
    // itself keeps alive.
    const auto before = engine::JobBuffers::LiveCount(engine::Allocator::Persistent);
    ComputeMergedNormals(state, nullptr, target, disposable);
    // Holding on to the first buffer's handle lets the test ask, after the second run has replaced
    // it in the state, whether its memory was released.
    const auto first = state.mergedNormals;
    EXPECT_EQ(disposable.Count(), 1u);
    EXPECT_EQ(engine::JobBuffers::LiveCount(engine::Allocator::TempJob), 0);
    for (const auto& color : mesh->Colors())
        EXPECT_EQ(color, (engine::Color{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(state.similarVertices.at(glm::vec3(0.0f)), (std::vector<std::int32_t>{0, 1}));

    ComputeMergedNormals(state, nullptr, target, disposable);
    EXPECT_FALSE(first->IsCreated());
    EXPECT_EQ(disposable.Count(), 1u);
    // One more than before, not two: the second run gave back the first run's buffer before or
    // while registering its own.
    EXPECT_EQ(engine::JobBuffers::LiveCount(engine::Allocator::Persistent), before + 1);
}

TEST_F(CarvingMergedNormalsStep, BakedColoursAreCopiedFromTheStartAndLeaveTheRest) {
    auto mesh = MakeMesh({glm::vec3(0.0f), glm::vec3(1.0f), glm::vec3(2.0f)}, {}, {});
    SculptMeshState state = ReadSculpture(mesh);
    LevelPrecomputedInfos baked;
    // Two colours for three vertices: the third vertex has to keep the default colour.
    baked.insideMeshColors = {engine::Color{0.1f, 0.2f, 0.3f, 1.0f}, engine::Color{0.4f, 0.5f, 0.6f, 1.0f}};
    ComputeMergedNormals(state, &baked, target, disposable);

    EXPECT_FALSE(state.mergedNormals);
    EXPECT_EQ(disposable.Count(), 0u);
    EXPECT_EQ(mesh->Colors(),
              (std::vector<engine::Color>{baked.insideMeshColors[0], baked.insideMeshColors[1], engine::Color{}}));
    EXPECT_EQ(state.similarVertices.size(), 3u);

    // Four colours no longer fit the three vertices, and this excess is refused where the
    // shortfall above was accepted.
    baked.insideMeshColors.resize(4);
    EXPECT_THROW(ComputeMergedNormals(state, &baked, target, disposable), BakedDataError);
}

}  // namespace
}  // namespace carving
