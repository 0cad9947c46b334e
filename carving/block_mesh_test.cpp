/*
 * Checks the carving block and its vertex targets against hand-worked values and against plain
 * reference loops. A fixture reads a sculpture mesh, computes its merged normals and then builds
 * the block; the order matters because the second step stores the averaged normals as colours,
 * which the target search reads. The block tests cover layout, normals, refused resolutions and
 * baked data. The target tests cover the cone, ties, zero normals and irregular input, ending with
 * serial and parallel runs that must both match the reference exactly.
 */
#include "carving/block_mesh.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "carving/merged_normals.h"
#include "carving/reference/block_mesh_reference.h"
#include "carving/testing/sculpture_shapes.h"
#include "platform/engine/jobs.h"

namespace carving {
namespace {

using testing::MakeMesh;
using testing::ReadSculpture;
using testing::SameBits;

// Height of the block's underside, where a vertex with no candidate below it gets its target. It
// is written as centre minus half the size because the tests compare exactly: 2.0f - 2.2f does not
// round to the same float as -0.2f.
constexpr float kFloorY = 2.0f - 4.4f * 0.5f;

// Runs both steps on a sculpture, as the level start does.
class CarvingBlockFixture : public ::testing::Test {
protected:
    // Passing nullptr for the baked data makes both steps compute their results. The buffers they
    // create are registered in the fixture's disposable, which outlives the returned state inside
    // a test body.
    SculptMeshState Build(const std::shared_ptr<engine::Mesh>& mesh, std::int32_t resolution) {
        SculptMeshState state = ReadSculpture(mesh);
        ComputeMergedNormals(state, nullptr, target, disposable);
        CreateMesh(state, resolution, nullptr, mold, disposable);
        return state;
    }
    // The index of block vertex `corner` of cube (x, y, z).
    static std::size_t Vertex(std::int32_t n, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t corner) {
        // Cubes are numbered with z running fastest and x slowest, and each owns eight consecutive
        // vertices that it shares with no neighbour. For n = 8, corner 5 of cube (3, 1, 6) is
        // 8·(192 + 8 + 6) + 5 = 1653.
        return static_cast<std::size_t>(8 * (x * n * n + y * n + z) + corner);
    }

    engine::MeshFilter target;
    engine::MeshFilter mold;
    rx::CompositeDisposable disposable;
};

using CarvingBlock = CarvingBlockFixture;
using CarvingTargets = CarvingBlockFixture;

TEST_F(CarvingBlock, ResolutionEightMakesTheBlockOfSmallCubesWithSixteenBitIndices) {
    const auto mesh = testing::FlatBox(glm::vec3(-1.0f, 0.0f, -1.0f), glm::vec3(1.0f, 2.0f, 1.0f));
    const SculptMeshState state = Build(mesh, 8);
    const engine::Mesh& block = *state.superMesh;

    // 8³ = 512 cubes give 512·8 = 4096 vertices and 512·36 = 18432 indices. This one is an ASSERT
    // because the checks below index into the vertices.
    ASSERT_EQ(block.Vertices().size(), 4096u);
    EXPECT_EQ(block.Triangles().size(), 18432u);
    EXPECT_EQ(block.GetIndexFormat(), engine::IndexFormat::UInt16);
    EXPECT_EQ(state.targetPositions->Length(), 4096);
    EXPECT_EQ(state.cubesHitCount->Length(), 512);
    for (const std::int32_t hits : state.cubesHitCount->AsSpan())
        EXPECT_EQ(hits, 0);
    EXPECT_EQ(mold.GetMesh(), state.superMesh);
    EXPECT_EQ(state.superMeshVerticesBuffer, block.Vertices());
    EXPECT_EQ(state.superMeshVerticesBufferArray, block.Vertices());
    // The second texture-coordinate channel is written to the sculpture, not the block, with one
    // zero pair per sculpture vertex.
    EXPECT_EQ(mesh->Uv2(), std::vector<glm::vec2>(mesh->Vertices().size(), glm::vec2(0.0f)));
    EXPECT_EQ(disposable.Count(), 3u);  // averaged normals, targets, hit counts
    // Temporary job buffers must all be gone once the build returns; just the three registered
    // above stay alive.
    EXPECT_EQ(engine::JobBuffers::LiveCount(engine::Allocator::TempJob), 0);

    const float d = 4.4f / 8.0f;
    // Centre of cube (0, 0, 0), half a cube in from the block's lowest corner: with d = 0.55 it is
    // (-1.925, 0.075, -1.925). Corner 5 of cube (3, 1, 6) then lies near (0, 0.9, 1.65).
    const glm::vec3 start(d * 0.5f - 2.2f, d * 0.5f - 0.2f, d * 0.5f - 2.2f);
    // Corner 5 of cube (3, 1, 6): (0.5, 0.5, 0.5)·d + start + d·(3, 1, 6).
    EXPECT_EQ(block.Vertices()[Vertex(8, 3, 1, 6, 5)],
              glm::vec3(0.5f, 0.5f, 0.5f) * d + start + d * glm::vec3(3.0f, 1.0f, 6.0f));
    EXPECT_NEAR(block.Vertices()[0].x, -2.2f, 1e-6f);
    EXPECT_NEAR(block.Vertices()[0].y, -0.2f, 1e-6f);
    EXPECT_NEAR(block.Vertices()[Vertex(8, 7, 7, 7, 5)].y, 4.2f, 1e-6f);

    // Cube 1's first triangles name its own corners 8..15 in the cube's order.
    const std::vector<std::int32_t> cube1(block.Triangles().begin() + 36, block.Triangles().begin() + 48);
    // Twelve indices cover the cube's z = -0.5 and z = +0.5 faces; each is the base index plus 8,
    // the number of vertices before cube 1.
    EXPECT_EQ(cube1, (std::vector<std::int32_t>{8, 9, 10, 8, 10, 11, 12, 13, 14, 12, 14, 15}));
    EXPECT_EQ(block.Triangles(), reference::DefineTriangles(8));
}

TEST_F(CarvingBlock, NormalsPointOutOfTheOuterFacesAndUpInside) {
    const auto mesh = MakeMesh({glm::vec3(0.0f, 1.0f, 0.0f)}, {}, {});
    const SculptMeshState state = Build(mesh, 3);
    const auto& normals = state.superMesh->Normals();
    // Component size of a unit normal shared by three faces, about 0.577; the next constant, about
    // 0.707, is the same for two faces.
    const float third = 1.0f / std::sqrt(3.0f);
    const float half = 1.0f / std::sqrt(2.0f);
    struct Case {
        std::int32_t x, y, z, corner;
        glm::vec3 normal;
    };
    // At resolution 3 a corner touches the outside only if its cube is at 0 or 2 on an axis and
    // the corner is on the outward side. Cube (1, 2, 0) with corner 1 (-x, +y, -z) touches the top
    // and the low z face but not an x face, hence (0, half, -half). A corner touching no outer
    // face gets straight up.
    const Case cases[] = {
        {0, 0, 0, 0, glm::vec3(-third, -third, -third)},                                             // block corner
        {2, 2, 2, 5, glm::vec3(third, third, third)},    {1, 1, 1, 0, glm::vec3(0.0f, 1.0f, 0.0f)},  // inner cube
        {0, 1, 1, 5, glm::vec3(0.0f, 1.0f, 0.0f)},  // the cube's inner side of an outer cube
        {0, 1, 1, 0, glm::vec3(-1.0f, 0.0f, 0.0f)},      {1, 2, 0, 1, glm::vec3(0.0f, half, -half)},  // edge
    };
    for (const Case& c : cases) {
        const glm::vec3 n = normals[Vertex(3, c.x, c.y, c.z, c.corner)];
        EXPECT_NEAR(n.x, c.normal.x, 1e-6f) << c.x << c.y << c.z << " corner " << c.corner;
        EXPECT_NEAR(n.y, c.normal.y, 1e-6f) << c.x << c.y << c.z << " corner " << c.corner;
        EXPECT_NEAR(n.z, c.normal.z, 1e-6f) << c.x << c.y << c.z << " corner " << c.corner;
    }
    // One cube: every corner is a block corner.
    const SculptMeshState single = Build(mesh, 1);
    // Corner a doubled is (±1, ±1, ±1), and scaling by 1/√3 makes it the unit diagonal through
    // that corner. A dot product of 1 with a unit normal means both point the same way.
    for (std::size_t a = 0; a < 8; ++a)
        EXPECT_NEAR(glm::dot(single.superMesh->Normals()[a], baseCubeVertices[a] * 2.0f * third), 1.0f, 1e-6f);
}

TEST_F(CarvingBlock, RefusesResolutionsThatDoNotFitSixteenBitIndices) {
    SculptMeshState state = ReadSculpture(MakeMesh({glm::vec3(0.0f)}, {}, {}));
    // 21 cubes along an edge would need 8·9261 = 74088 vertices, more than 16-bit indices can
    // name.
    EXPECT_THROW(CreateMesh(state, 21, nullptr, mold, disposable), std::invalid_argument);
    EXPECT_THROW(CreateMesh(state, 0, nullptr, mold, disposable), std::invalid_argument);
    // The largest accepted resolution, with 8·8000 = 64000 vertices, built on the same state that
    // the two refused calls received.
    CreateMesh(state, 20, nullptr, mold, disposable);
    EXPECT_EQ(state.superMesh->Vertices().size(), 64000u);
}

TEST_F(CarvingBlock, BakedDataIsCopiedInsteadOfComputed) {
    const auto mesh = MakeMesh({glm::vec3(0.0f, 1.0f, 0.0f)}, {glm::vec3(0.0f, 1.0f, 0.0f)}, {});
    const SculptMeshState computed = Build(mesh, 2);
    LevelPrecomputedInfos baked;
    baked.resolution = 2;
    baked.vertices = computed.superMesh->Vertices();
    baked.normals = computed.superMesh->Normals();
    baked.triangles = computed.superMesh->Triangles();
    baked.targetPositions = computed.targetPositions->ToVector();
    // A value no computation would give for this sculpture, as it lies well outside the block.
    // Finding it in the result proves that the targets were copied.
    baked.targetPositions[3] = glm::vec3(9.0f);

    SculptMeshState state = ReadSculpture(mesh);
    // The merged normals are not computed for this state: the baked arrays already hold what would
    // be derived from them.
    CreateMesh(state, 2, &baked, mold, disposable);
    EXPECT_EQ(state.targetPositions->ToVector(), baked.targetPositions);
    EXPECT_EQ(state.superMesh->Vertices(), baked.vertices);
    EXPECT_EQ(state.superMesh->Triangles(), baked.triangles);
    EXPECT_EQ(state.superMeshVerticesBuffer, baked.vertices);

    // Leaves 63 normals where resolution 2 needs 2³·8 = 64, so the array lengths no longer fit the
    // block.
    baked.normals.pop_back();
    EXPECT_THROW(CreateMesh(state, 2, &baked, mold, disposable), BakedDataError);
}

// A 2×2×2 block (d = 2.2, vertices at x, z in {-2.2, 0, 2.2} and y in {-0.2, 2, 4.2}) over one small flat
// triangle at height 1 facing up, plus a vertex that no triangle uses.
TEST_F(CarvingTargets, TwoByTwoBlockOverOneTriangle) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const auto mesh = MakeMesh({glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.5f, 1.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.5f),
                                glm::vec3(2.2f, 0.5f, 2.2f)},
                               {up, up, up, up}, {0, 1, 2});
    const SculptMeshState state = Build(mesh, 2);
    const auto& targets = *state.targetPositions;
    const auto& vertices = state.superMesh->Vertices();
    struct Case {
        std::size_t vertex;
        glm::vec3 target;
    };
    // The offset is spelled out as the same float operations the target goes through, because the
    // comparison below is exact.
    const glm::vec3 onTriangle(0.0f, 1.0f + 0.2f * 1.0f, 0.0f);
    // For (0, 2, 0) the test point is raised to y = 2.2, so vertex 0 lies 1.2 straight below;
    // vertex 1 is also inside the cone but 1.3 away. From (2.2, 2, 0) the direction to vertex 1 is
    // (-1.7, -1.2, 0), cosine 0.58, and to the lone vertex (0, -1.7, 2.2), cosine 0.61. Both miss
    // 0.85, so the target drops to the floor below the block vertex.
    const Case cases[] = {
        {Vertex(2, 0, 0, 0, 5), onTriangle},                                 // (0, 2, 0): straight above vertex 0
        {Vertex(2, 0, 1, 0, 5), onTriangle},                                 // (0, 4.2, 0)
        {Vertex(2, 0, 0, 0, 4), glm::vec3(0.0f, kFloorY, 0.0f)},             // (0, -0.2, 0): the triangle is above
        {Vertex(2, 1, 0, 0, 5), glm::vec3(2.2f, kFloorY, 0.0f)},             // (2.2, 2, 0): outside the cone
        {Vertex(2, 1, 0, 1, 5), glm::vec3(2.2f, 0.5f + 0.2f * 1.0f, 2.2f)},  // (2.2, 2, 2.2): the lone vertex
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertex);
        EXPECT_EQ(targets[static_cast<std::int64_t>(c.vertex)].x, c.target.x);
        EXPECT_EQ(targets[static_cast<std::int64_t>(c.vertex)].y, c.target.y);
        EXPECT_EQ(targets[static_cast<std::int64_t>(c.vertex)].z, c.target.z);
    }
    // Confirms that the index used for the lone-vertex case really names the corner at x = 2.2.
    EXPECT_NEAR(vertices[Vertex(2, 1, 0, 1, 5)].x, 2.2f, 1e-6f);

    // The reference receives the same vertices and averaged normals as the search, so a difference
    // here comes from the block step alone.
    const auto expected = reference::DefineVerticesAndTargetPositions(2, state.insideMeshVerticesBufferArray,
                                                                      state.insideMeshColorsBufferArray);
    EXPECT_TRUE(SameBits(expected.targetPositions, targets.AsSpan()));
    EXPECT_TRUE(SameBits(expected.vertices, vertices));
    EXPECT_TRUE(SameBits(expected.normals, state.superMesh->Normals()));
}

TEST_F(CarvingTargets, EqualDistancesKeepTheEarlierVertexAndAPointAtTheTestPointIsNeverTaken) {
    // Eight vertices at exactly the same distance below (0, 2, 0), listed in a scrambled order, among many
    // vertices above the block vertex, so that the search must split them over several boxes.
    std::vector<glm::vec3> vertices;
    // These sit at y = 3.9, above the block vertex, so they can never be its target. With them the
    // tree holds 49 points and halves down to leaves of 6 or 7, too small for the eight tied
    // vertices to share one.
    for (int k = 0; k < 40; ++k)
        vertices.push_back(glm::vec3(-2.0f + 0.1f * static_cast<float>(k), 3.9f, 0.3f));
    // Powers of two keep the squares exact: 0.0625 + 0.015625 comes out the same with x and z
    // swapped or negated, so the eight distances tie to the last bit.
    const float a = 0.25f;
    const float b = 0.125f;
    const glm::vec3 ring[] = {{a, 1.0f, b},  {-b, 1.0f, a}, {b, 1.0f, -a},  {-a, 1.0f, -b},
                              {-a, 1.0f, b}, {b, 1.0f, a},  {-b, 1.0f, -a}, {a, 1.0f, -b}};
    const std::size_t firstTie = vertices.size();
    vertices.insert(vertices.end(), std::begin(ring), std::end(ring));
    // A vertex exactly at (0, 2, 0) + 0.2·(0, 1, 0), nearer than all of them, is never taken.
    const glm::vec3 blockVertex(0.0f, 2.0f, 0.0f);
    vertices.push_back(blockVertex + 0.2f * glm::vec3(0.0f, 1.0f, 0.0f));
    const std::vector<glm::vec3> normals(vertices.size(), glm::vec3(0.0f, 1.0f, 0.0f));

    // Straight normals: each vertex is its own group, so its averaged normal is its own.
    const SculptMeshState state = Build(MakeMesh(vertices, normals, {}), 2);
    // The first ring vertex, index 40, must win whichever box the search opens first.
    const glm::vec3 expected = vertices[firstTie] + 0.2f * glm::vec3(0.0f, 1.0f, 0.0f);
    EXPECT_TRUE(
        SameBits(std::vector<glm::vec3>{expected},
                 std::vector<glm::vec3>{(*state.targetPositions)[static_cast<std::int64_t>(Vertex(2, 0, 0, 0, 5))]}));

    const auto plain = reference::DefineVerticesAndTargetPositions(2, state.insideMeshVerticesBufferArray,
                                                                   state.insideMeshColorsBufferArray);
    // Covers the other block vertices too, where the row at y = 3.9 can be a candidate.
    EXPECT_TRUE(SameBits(plain.targetPositions, state.targetPositions->AsSpan()));
}

// Without normals or triangles the averaged normal is zero, so neither the test point nor the
// target moves: the vertex 1.0 below (0, 2, 0) is returned unshifted.
TEST_F(CarvingTargets, ZeroNormalsGiveTargetsOnTheSurfaceItself) {
    const auto mesh = MakeMesh({glm::vec3(0.0f, 1.0f, 0.0f)}, {}, {});
    const SculptMeshState state = Build(mesh, 2);
    EXPECT_EQ((*state.targetPositions)[static_cast<std::int64_t>(Vertex(2, 0, 0, 0, 5))], glm::vec3(0.0f, 1.0f, 0.0f));
}

// The accelerated, parallel search against the plain scan over every sculpture vertex.
TEST_F(CarvingTargets, MatchThePlainLoopOnGeneratedShapesWhateverTheWorkers) {
    const std::vector<std::shared_ptr<engine::Mesh>> parts = {
        testing::SeamedSphere(glm::vec3(0.0f, 2.5f, 0.0f), 1.2f, 20, 10),
        testing::FlatBox(glm::vec3(-1.5f, -0.2f, -1.5f), glm::vec3(1.5f, 0.3f, 1.5f)),
        // An overhang: a thin plate above a hollow, its underside facing down.
        testing::FlatBox(glm::vec3(-2.0f, 3.6f, -0.4f), glm::vec3(2.0f, 3.7f, 0.4f)),
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Mixes an ordinary vertex with a NaN coordinate, a height of 20000 and a normal of length
    // 300000. NaN fails every ordering comparison, so such a vertex cannot be sorted into a tree
    // and must be handled beside it.
    const auto odd = MakeMesh(
        {glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(nan, 0.0f, 0.0f), glm::vec3(0.3f, 2e4f, 0.1f),
         glm::vec3(0.5f, 0.5f, 0.5f)},
        {glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(1.0f), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(3e5f, 0.0f, 0.0f)}, {});
    struct Case {
        std::shared_ptr<engine::Mesh> mesh;
        std::int32_t resolution;
    };
    // The cases vary the point count as well as the resolution, up to the largest the block
    // allows.
    const Case cases[] = {
        {testing::Join(parts), 8},
        {testing::ScatteredPoints(11, 700), 6},
        {testing::SeamedSphere(glm::vec3(0.3f, 1.0f, -0.2f), 0.9f, 12, 6), 20},
        {odd, 4},
    };
    engine::PoolJobScheduler pool(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        // Built before the pool is installed for this case, so it runs on the default scheduler.
        SculptMeshState serial = Build(c.mesh, c.resolution);
        // The reference starts from the mesh's own vertices, not from the averaged normals under
        // test, so an error in either step shows up.
        const auto merged = reference::MergedNormals(c.mesh->Vertices(), serial.insideMeshNormalsBufferArray);
        std::vector<engine::Color> colors;
        for (const glm::vec3& n : merged)
            colors.push_back(engine::Color{n.x, n.y, n.z, 1.0f});
        const auto plain = reference::DefineVerticesAndTargetPositions(c.resolution, c.mesh->Vertices(), colors);
        // Must hold before the byte comparison, which reads colors.size() elements from both
        // arrays.
        ASSERT_EQ(serial.insideMeshColorsBufferArray.size(), colors.size());
        // Bytes are compared because NaN never equals itself; an ordinary float comparison would
        // fail on identical results.
        EXPECT_EQ(std::memcmp(serial.insideMeshColorsBufferArray.data(), colors.data(),
                              colors.size() * sizeof(engine::Color)),
                  0);
        EXPECT_TRUE(SameBits(plain.targetPositions, serial.targetPositions->AsSpan()));
        EXPECT_TRUE(SameBits(plain.vertices, serial.superMesh->Vertices()));
        EXPECT_TRUE(SameBits(plain.normals, serial.superMesh->Normals()));

        // Installs the pool until the end of the iteration, so the next case's serial build is
        // back on the default scheduler.
        engine::ScopedJobScheduler scope(pool);
        SculptMeshState parallel = Build(c.mesh, c.resolution);
        EXPECT_TRUE(SameBits(plain.targetPositions, parallel.targetPositions->AsSpan()));
        EXPECT_EQ(parallel.superMesh->Triangles(), reference::DefineTriangles(c.resolution));
    }
}

}  // namespace
}  // namespace carving
