#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "carving/box_tree.h"
#include "carving/level_precomputed_infos.h"
#include "carving/sculpt_mesh_state.h"
#include "platform/engine/color.h"
#include "platform/engine/jobs.h"
#include "platform/engine/mesh.h"
#include "platform/rx/disposable.h"

namespace carving {

// Edge of the block and height to carve.
inline constexpr float MeshBoundingMaxSize = 4.4f;
// The block's middle height: it spans y from -0.2 to 4.2.
inline constexpr float BlockBoundsCenterY = 2.0f;
// Targets sit this far outside the sculpture, along its averaged normals.
inline constexpr float TargetSurfaceOffset = 0.2f;
// A sculpture point is a candidate target when the direction to it is within this cosine of straight down.
inline constexpr float TargetConeCosine = 0.85f;
// The block has 16-bit indices: 8·n³ vertices fit them up to 20 cubes along an edge.
inline constexpr std::int32_t MaxBlockResolution = 20;
inline constexpr std::int32_t CubeVertexCount = 8;
inline constexpr std::int32_t CubeIndexCount = 36;

// Corners of the unit cube, in the order the cube's triangles name them.
inline const std::array<glm::vec3, 8> baseCubeVertices = {
    glm::vec3(-0.5f, -0.5f, -0.5f), glm::vec3(-0.5f, 0.5f, -0.5f), glm::vec3(0.5f, 0.5f, -0.5f),
    glm::vec3(0.5f, -0.5f, -0.5f),  glm::vec3(0.5f, -0.5f, 0.5f),  glm::vec3(0.5f, 0.5f, 0.5f),
    glm::vec3(-0.5f, 0.5f, 0.5f),   glm::vec3(-0.5f, -0.5f, 0.5f),
};

// Two triangles per face: z = -0.5, z = +0.5, x = +0.5, x = -0.5, y = +0.5, y = -0.5.
inline constexpr std::array<std::int32_t, 36> baseCubeTriangles = {
    0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 3, 2, 5, 3, 5, 4, 7, 6, 1, 7, 1, 0, 1, 6, 5, 1, 5, 2, 0, 7, 4, 0, 4, 3,
};

// Finds the target of a block vertex among the sculpture's vertices without looking at all of them: a bounding-box
// tree over the offset sculpture points, searched nearest first and cut wherever a box lies surely above the block
// vertex, surely outside the downward cone, or surely farther than the best so far. Every cut keeps a margin far
// above the rounding of the exact test, which is then applied to each remaining vertex with ties to the lower
// index, so the answer is the one a scan over every vertex in index order gives. Vertices with non-finite or very
// large values stay out of the tree and are tested by every query.
class SurfaceTargetSearch {
public:
    // The spans must outlive the search.
    SurfaceTargetSearch(std::span<const glm::vec3> targetVertices, std::span<const engine::Color> targetColors);

    // The sculpture vertex nearest to `blockVertex` among those within the cone below it (distances and the cone
    // measured from the block vertex moved along each candidate's averaged normal); -1 when there is none.
    std::int32_t FindBest(const glm::vec3& blockVertex) const;

private:
    bool Cut(const BoxTree::Node& node, const glm::vec3& p, double margin, bool found, float bestSqrDistance) const;
    // The exact test of vertex j (target t, offset w = 0.2·c_j) against block vertex p.
    static void Test(std::int32_t j, const glm::vec3& t, const glm::vec3& w, const glm::vec3& p, std::int32_t& best,
                     float& bestSqrDistance);
    void TestVertex(std::int32_t j, const glm::vec3& p, std::int32_t& best, float& bestSqrDistance) const;
    void TestEntry(std::int32_t k, const glm::vec3& p, std::int32_t& best, float& bestSqrDistance) const;

    std::span<const glm::vec3> targetVertices_;
    std::span<const engine::Color> targetColors_;
    BoxTree tree_;                        // over t_j - 0.2·c_j, the point the cone test measures in effect
    std::vector<glm::vec3> treeTargets_;  // in tree order
    std::vector<glm::vec3> treeOffsets_;
    std::vector<std::int32_t> outsideTree_;
    double largestValue_ = 0.0;
};

// One block vertex: its position, the outward normal of the block faces it lies on, and its target.
// `surfaceTargets` must search `targetVertices` and `targetColors`.
struct DefineVerticesAndTargetPositionJob {
    engine::BufferView<const glm::vec3> baseCubeVertices;
    engine::BufferView<const std::int32_t> baseCubeTriangles;  // carried along, not read
    engine::BufferView<const glm::vec3> targetVertices;
    engine::BufferView<const engine::Color> targetColors;
    engine::BufferView<glm::vec3> targetPositions;
    engine::BufferView<glm::vec3> vertices;
    engine::BufferView<glm::vec3> normals;
    std::int32_t resolution = 0;
    float smallCubeSideSize = 0.0f;
    glm::vec3 cubeStartPos{0.0f};
    float boundsCenterY = 0.0f;
    float maxBoundSize = 0.0f;
    const SurfaceTargetSearch* surfaceTargets = nullptr;

    static constexpr std::int32_t BatchSize = 32;

    void Execute(std::int32_t index) const;
};

// Triangle index t of the block: corner baseCubeTriangles[t mod 36] of cube t div 36.
struct DefineTrianglesJob {
    engine::BufferView<const std::int32_t> baseCubeTriangles;
    engine::BufferView<std::int32_t> triangles;

    static constexpr std::int32_t BatchSize = 32;

    void Execute(std::int32_t index) const;
};

// Builds the block of resolution³ cubes and the targets of its vertices (or copies them from `bakedData`), shows
// the block in the mold holder and writes the sculpture's second texture-coordinate channel. The target and
// hit-count buffers of an earlier level are removed from `disposable` (which releases them), the new ones added.
// Reads the sculpture's vertices and colours as ComputeMergedNormals left them. std::invalid_argument for a
// resolution outside 1 to 20 or sculpture buffers of different lengths; BakedDataError for baked arrays that do
// not fit the resolution.
void CreateMesh(SculptMeshState& state, std::int32_t resolution, const LevelPrecomputedInfos* bakedData,
                engine::MeshFilter& moldMeshFilter, rx::CompositeDisposable& disposable);

}  // namespace carving
