/*
 * Builds the block as a grid of small cubes and gives each vertex the place on the sculpture where
 * it is to end up. The data is either copied from a baked level or computed by two parallel jobs,
 * one for vertices, normals and targets and one for triangles. Targets come from a nearest-vertex
 * search limited to a downward cone; a box tree speeds it up, while an exact float test makes the
 * final choice. The tree may therefore only skip boxes that surely hold no winner.
 */
#include "carving/block_mesh.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "carving/mesh_math.h"

namespace carving {

namespace {

const glm::vec3 kDown(0.0f, -1.0f, 0.0f);

// Sculpture values beyond this stay out of the tree, so that its margins stay small.
constexpr double kTreeLimit = 1e4;
// The exact test and the tree's offset points differ by at most about 7·2^-24 of the largest value involved; the
// margins take 4e-6 of it, some tenfold more.
constexpr double kMarginPerUnit = 4e-6;
// Above the cone's tangent for a cosine of 0.85 (0.6197), with room for the rounding of the normalisation.
constexpr double kConeTangentBound = 0.63;

// NaN and infinity fail the first check, so the tree and its margins see only finite values of
// limited size.
bool Bounded(float value) {
    return std::isfinite(value) && std::fabs(static_cast<double>(value)) <= kTreeLimit;
}
bool Bounded(const glm::vec3& v) {
    return Bounded(v.x) && Bounded(v.y) && Bounded(v.z);
}
double LargestComponent(const glm::vec3& v) {
    return std::max({std::fabs(static_cast<double>(v.x)), std::fabs(static_cast<double>(v.y)),
                     std::fabs(static_cast<double>(v.z))});
}
// Distance from `value` to the interval [lo, hi] along one axis.
double Gap(float value, float lo, float hi) {
    const double v = value;
    return std::max({0.0, static_cast<double>(lo) - v, v - static_cast<double>(hi)});
}

// Gives one axis of the outward direction: -1 or 1 if the cube is in the first or last layer and
// this corner lies on its outer side, else 0. At resolution 1 the cube is in both layers, and the
// masks alone decide the sign.
float OuterFaceComponent(std::int32_t coordinate, std::int32_t last, std::int32_t corner, std::int32_t lowMask,
                         std::int32_t highMask) {
    if (coordinate == 0 && ((lowMask >> corner) & 1) != 0)
        return -1.0f;
    if (coordinate == last && ((highMask >> corner) & 1) != 0)
        return 1.0f;
    return 0.0f;
}

// Sets one bit for each corner number; corners 0, 1, 6 and 7 give 1 + 2 + 64 + 128 = 195.
constexpr std::int32_t CornerMask(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    return (1 << a) | (1 << b) | (1 << c) | (1 << d);
}

void ThrowBakedLength(const char* what, std::size_t given, std::int64_t expected) {
    throw BakedDataError("baked data", std::string("has ") + std::to_string(given) + " " + what +
                                           " where the block has " + std::to_string(expected));
}

}  // namespace

// Splits the sculpture vertices in two: bounded ones go into the tree, the rest into a list that
// each search goes through in full. Thus odd values cost time but do not change the result.
SurfaceTargetSearch::SurfaceTargetSearch(std::span<const glm::vec3> targetVertices,
                                         std::span<const engine::Color> targetColors)
    : targetVertices_(targetVertices), targetColors_(targetColors) {
    if (targetVertices.size() != targetColors.size())
        throw std::invalid_argument("The sculpture needs one colour per vertex");
    const std::size_t count = targetVertices.size();
    std::vector<glm::vec3> offsetPoints(count, glm::vec3(0.0f));
    std::vector<std::int32_t> inTree;
    for (std::size_t j = 0; j < count; ++j) {
        const glm::vec3& t = targetVertices[j];
        const engine::Color& c = targetColors[j];
        const glm::vec3 w = TargetSurfaceOffset * glm::vec3(c.r, c.g, c.b);
        // The real test measures t - (p + w). Apart from rounding that equals (t - w) - p, so a
        // tree over the points t - w can be searched with the plain block vertex p.
        const glm::vec3 g = t - w;
        offsetPoints[j] = g;
        const auto index = static_cast<std::int32_t>(j);
        if (Bounded(t) && Bounded(w) && Bounded(g)) {
            inTree.push_back(index);
            // The largest value seen sets the scale of the rounding margins in FindBest.
            largestValue_ = std::max({largestValue_, LargestComponent(t), LargestComponent(w), LargestComponent(g)});
        } else {
            outsideTree_.push_back(index);
        }
    }
    tree_ = BoxTree::Build(offsetPoints, std::move(inTree));
    // Leaves read their points side by side, in tree order.
    treeTargets_.reserve(tree_.order.size());
    treeOffsets_.reserve(tree_.order.size());
    for (const std::int32_t j : tree_.order) {
        const engine::Color& c = targetColors[static_cast<std::size_t>(j)];
        treeTargets_.push_back(targetVertices[static_cast<std::size_t>(j)]);
        treeOffsets_.push_back(TargetSurfaceOffset * glm::vec3(c.r, c.g, c.b));
    }
}

// Returns true if no point in the box can win. The three checks look at height, cone and distance,
// each widened by some margin, because the boxes hold rounded offset points: a needless visit
// costs time, a wrong cut would change the result.
bool SurfaceTargetSearch::Cut(const BoxTree::Node& node, const glm::vec3& p, double margin, bool found,
                              float bestSqrDistance) const {
    // A candidate lies below the block vertex: the direction to it points down.
    if (static_cast<double>(node.lo.y) - static_cast<double>(p.y) > 2.0 * margin)
        return true;
    const double gx = Gap(p.x, node.lo.x, node.hi.x);
    const double gy = Gap(p.y, node.lo.y, node.hi.y);
    const double gz = Gap(p.z, node.lo.z, node.hi.z);
    // The lowest face of the box gives the greatest depth and so the widest part of the cone. At
    // depth 1 the box may be up to 0.63 away sideways, plus the margin, before it is cut.
    const double depth = std::max(0.0, static_cast<double>(p.y) - static_cast<double>(node.lo.y));
    const double coneRadius = kConeTangentBound * depth + 2.5 * margin;
    if (gx * gx + gz * gz > coneRadius * coneRadius)
        return true;
    if (found) {
        // Ties must still be seen: cut only boxes surely farther than the best.
        const double near = std::max(0.0, std::sqrt(gx * gx + gy * gy + gz * gz) - 1.8 * margin);
        // The factor just under 1 allows for rounding in the square root and the products, so a
        // box exactly as far as the best is still opened.
        if (near * near * (1.0 - 1e-6) > static_cast<double>(bestSqrDistance))
            return true;
    }
    return false;
}

// Replaces the best candidate if this one is nearer, or equally near with a lower index, and lies
// in the cone. The tie rule makes the result independent of the order of visits, which the tree
// walk needs. A near vertex outside the cone leaves the best as it was and so cannot hide a
// farther one inside it.
void SurfaceTargetSearch::Test(std::int32_t j, const glm::vec3& t, const glm::vec3& w, const glm::vec3& p,
                               std::int32_t& best, float& bestSqrDistance) {
    const glm::vec3 q = p + w;
    const glm::vec3 toTarget = t - q;
    const float s = SqrMagnitude(toTarget);
    // The cone test costs a normalisation: it waits until the distance could win.
    if (!(best < 0 || s < bestSqrDistance || (s == bestSqrDistance && j < best)))
        return;
    // A cosine of 0.85 accepts directions up to about 32 degrees from straight down.
    if (Dot(Normalize(toTarget), kDown) >= TargetConeCosine) {
        best = j;
        bestSqrDistance = s;
    }
}

void SurfaceTargetSearch::TestVertex(std::int32_t j, const glm::vec3& p, std::int32_t& best,
                                     float& bestSqrDistance) const {
    const engine::Color& c = targetColors_[static_cast<std::size_t>(j)];
    Test(j, targetVertices_[static_cast<std::size_t>(j)], TargetSurfaceOffset * glm::vec3(c.r, c.g, c.b), p, best,
         bestSqrDistance);
}

// Takes a position in tree order but passes on the original index, so ties are settled just as in
// TestVertex.
void SurfaceTargetSearch::TestEntry(std::int32_t k, const glm::vec3& p, std::int32_t& best,
                                    float& bestSqrDistance) const {
    const auto e = static_cast<std::size_t>(k);
    Test(tree_.order[e], treeTargets_[e], treeOffsets_[e], p, best, bestSqrDistance);
}

// Returns the index of the nearest sculpture vertex in the cone, or -1 if there is none. The
// vertices outside the tree go first, and a best found among them already helps to cut boxes.
std::int32_t SurfaceTargetSearch::FindBest(const glm::vec3& blockVertex) const {
    std::int32_t best = -1;
    float bestSqrDistance = 0.0f;
    for (const std::int32_t j : outsideTree_)
        TestVertex(j, blockVertex, best, bestSqrDistance);
    if (tree_.nodes.empty())
        return best;
    // The margins hold only for bounded values. For any other block vertex the whole tree list is
    // tested one by one.
    if (!Bounded(blockVertex)) {
        for (std::int32_t k = 0; k < static_cast<std::int32_t>(tree_.order.size()); ++k)
            TestEntry(k, blockVertex, best, bestSqrDistance);
        return best;
    }
    // With a largest value of 2.5 the margin is 1e-5. The tiny term keeps it above zero when all
    // values are zero.
    const double margin = kMarginPerUnit * std::max(largestValue_, LargestComponent(blockVertex)) + 1e-30;

    // The callbacks share best and its distance by reference, so each better find tightens the
    // cuts for the rest of the walk; going nearest first makes that happen early.
    tree_.WalkNearestFirst(
        blockVertex,
        [&](std::int32_t, const BoxTree::Node& node) {
            return Cut(node, blockVertex, margin, best >= 0, bestSqrDistance);
        },
        [&](std::int32_t k) { TestEntry(k, blockVertex, best, bestSqrDistance); });
    return best;
}

// Handles one vertex and writes only to its own index in the output arrays, so calls for different
// indices can run side by side.
void DefineVerticesAndTargetPositionJob::Execute(std::int32_t index) const {
    const std::int32_t n = resolution;
    // Eight vertices in a row belong to one cube, and cubes count up in z first, then y, then x.
    // At resolution 10, index 989 is corner 5 of cube 123, which is x = 1, y = 2, z = 3.
    const std::int32_t a = index % 8;
    const std::int32_t i = index / 8;
    const std::int32_t x = i / (n * n);
    const std::int32_t y = (i % (n * n)) / n;
    const std::int32_t z = i % n;

    const float d = smallCubeSideSize;
    const glm::vec3 p = baseCubeVertices[a] * d + cubeStartPos +
                        d * glm::vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    vertices[index] = p;

    // The masks name the corners on the low and high side of each axis. A vertex on one outer face
    // gets that face's direction, one on an edge or corner of the block the blend of two or three.
    const glm::vec3 outer(OuterFaceComponent(x, n - 1, a, CornerMask(0, 1, 6, 7), CornerMask(2, 3, 4, 5)),
                          OuterFaceComponent(y, n - 1, a, CornerMask(0, 3, 4, 7), CornerMask(1, 2, 5, 6)),
                          OuterFaceComponent(z, n - 1, a, CornerMask(0, 1, 2, 3), CornerMask(4, 5, 6, 7)));
    const glm::vec3 normal = Normalize(outer);
    // Vertices inside the block have no outward direction and get a plain upward normal.
    normals[index] = SamePosition(normal, glm::vec3(0.0f)) ? glm::vec3(0.0f, 1.0f, 0.0f) : normal;

    const std::int32_t best = surfaceTargets->FindBest(p);
    if (best >= 0) {
        const engine::Color& c = targetColors[best];
        // The same colour offset as in the search is added to the chosen vertex, with red, green
        // and blue as x, y and z.
        targetPositions[index] = targetVertices[best] + TargetSurfaceOffset * glm::vec3(c.r, c.g, c.b);
    } else {
        // With nothing in the cone below, the vertex goes straight down to the bottom of the
        // bounds.
        targetPositions[index] = glm::vec3(p.x, boundsCenterY - maxBoundSize * 0.5f, p.z);
    }
}

void DefineTrianglesJob::Execute(std::int32_t index) const {
    // Repeats the pattern of one cube, moved on by eight vertices per cube: the entries of the
    // third cube have 16 added.
    triangles[index] = baseCubeTriangles[index % CubeIndexCount] + CubeVertexCount * (index / CubeIndexCount);
}

// Fills the state with a new block mesh, its targets and its hit counters. The resolution and the
// sculpture mesh are checked before the state is touched; the baked lengths are checked later,
// after the old arrays have been replaced.
void CreateMesh(SculptMeshState& state, std::int32_t resolution, const LevelPrecomputedInfos* bakedData,
                engine::MeshFilter& moldMeshFilter, rx::CompositeDisposable& disposable) {
    if (resolution < 1 || resolution > MaxBlockResolution)
        throw std::invalid_argument("The block resolution must be 1 to 20, not " + std::to_string(resolution));
    if (!state.insideMesh)
        throw std::invalid_argument("The block needs the sculpture mesh");
    const std::int32_t n = resolution;
    const std::int32_t cubeCount = n * n * n;
    const std::int32_t vertexCount = CubeVertexCount * cubeCount;
    const std::int32_t indexCount = CubeIndexCount * cubeCount;
    const auto vertexSize = static_cast<std::size_t>(vertexCount);
    const auto indexSize = static_cast<std::size_t>(indexCount);

    state.superMeshVerticesBufferArray.assign(vertexSize, glm::vec3(0.0f));
    std::vector<glm::vec3> normalArray(vertexSize, glm::vec3(0.0f));
    std::vector<std::int32_t> triangleArray(indexSize, 0);
    state.superMesh = std::make_shared<engine::Mesh>();
    // 16-bit indices are enough because of the limit on the resolution: 20 * 20 * 20 cubes with
    // eight vertices each make 64000, below 65536.
    state.superMesh->SetIndexFormat(engine::IndexFormat::UInt16);

    // The disposable still holds the arrays of the previous block. They are taken out first, or it
    // would collect another pair with each new block.
    if (state.targetPositions) {
        disposable.Remove(state.targetPositions);
        state.targetPositions.reset();
    }
    if (state.cubesHitCount) {
        disposable.Remove(state.cubesHitCount);
        state.cubesHitCount.reset();
    }
    state.targetPositions =
        std::make_shared<engine::NativeArray<glm::vec3>>(vertexCount, engine::Allocator::Persistent);
    state.cubesHitCount = std::make_shared<engine::NativeArray<std::int32_t>>(cubeCount, engine::Allocator::Persistent);
    disposable.Add(state.targetPositions);
    disposable.Add(state.cubesHitCount);

    if (bakedData) {
        // The copies below go into arrays sized for this resolution, so data baked for another one
        // must be refused before it can run past their end.
        if (bakedData->targetPositions.size() != vertexSize)
            ThrowBakedLength("targets", bakedData->targetPositions.size(), vertexCount);
        if (bakedData->vertices.size() != vertexSize)
            ThrowBakedLength("vertices", bakedData->vertices.size(), vertexCount);
        if (bakedData->normals.size() != vertexSize)
            ThrowBakedLength("normals", bakedData->normals.size(), vertexCount);
        if (bakedData->triangles.size() != indexSize)
            ThrowBakedLength("triangle indices", bakedData->triangles.size(), indexCount);
        state.targetPositions->CopyFrom(bakedData->targetPositions);
        std::copy(bakedData->vertices.begin(), bakedData->vertices.end(), state.superMeshVerticesBufferArray.begin());
        state.superMeshVerticesBuffer.assign(state.superMeshVerticesBufferArray.begin(),
                                             state.superMeshVerticesBufferArray.end());
        std::copy(bakedData->normals.begin(), bakedData->normals.end(), normalArray.begin());
        std::copy(bakedData->triangles.begin(), bakedData->triangles.end(), triangleArray.begin());
    } else {
        // Checked here as well as in the search, so that a mismatch throws before the temporary
        // arrays are made.
        if (state.insideMeshColorsBufferArray.size() != state.insideMeshVerticesBufferArray.size())
            throw std::invalid_argument("The sculpture needs one colour per vertex");
        const float d = MeshBoundingMaxSize / static_cast<float>(n);
        // The first cube is placed half a side in from the corner (-2.2, -0.2, -2.2). With a side
        // of 0.4 that is (-2, 0, -2).
        const glm::vec3 cubeStartPos(d * 0.5f - 2.2f, d * 0.5f - 0.2f, d * 0.5f - 2.2f);

        engine::NativeArray<glm::vec3> cubeVertices(std::span<const glm::vec3>(baseCubeVertices),
                                                    engine::Allocator::TempJob);
        engine::NativeArray<std::int32_t> cubeTriangles(std::span<const std::int32_t>(baseCubeTriangles),
                                                        engine::Allocator::TempJob);
        engine::NativeArray<glm::vec3> targetVertices(state.insideMeshVerticesBufferArray, engine::Allocator::TempJob);
        engine::NativeArray<engine::Color> targetColors(state.insideMeshColorsBufferArray, engine::Allocator::TempJob);
        engine::NativeArray<glm::vec3> vertices(vertexCount, engine::Allocator::TempJob);
        engine::NativeArray<glm::vec3> normals(vertexCount, engine::Allocator::TempJob);
        engine::NativeArray<std::int32_t> triangles(indexCount, engine::Allocator::TempJob);

        const SurfaceTargetSearch surfaceTargets(targetVertices.AsSpan(), targetColors.AsSpan());
        DefineVerticesAndTargetPositionJob vertexJob;
        vertexJob.baseCubeVertices = cubeVertices.View();
        vertexJob.baseCubeTriangles = cubeTriangles.View();
        vertexJob.targetVertices = targetVertices.View();
        vertexJob.targetColors = targetColors.View();
        vertexJob.targetPositions = state.targetPositions->View();
        vertexJob.vertices = vertices.View();
        vertexJob.normals = normals.View();
        vertexJob.resolution = n;
        vertexJob.smallCubeSideSize = d;
        vertexJob.cubeStartPos = cubeStartPos;
        vertexJob.boundsCenterY = BlockBoundsCenterY;
        vertexJob.maxBoundSize = MeshBoundingMaxSize;
        // The job holds a bare pointer to a local object. That works because the call below
        // returns only when the job is complete.
        vertexJob.surfaceTargets = &surfaceTargets;
        engine::JobSystem::ScheduleParallelAndComplete(vertexJob, vertexCount,
                                                       DefineVerticesAndTargetPositionJob::BatchSize);

        vertices.CopyTo(state.superMeshVerticesBufferArray);
        state.superMeshVerticesBuffer.assign(state.superMeshVerticesBufferArray.begin(),
                                             state.superMeshVerticesBufferArray.end());
        normals.CopyTo(normalArray);

        const DefineTrianglesJob trianglesJob{cubeTriangles.View(), triangles.View()};
        engine::JobSystem::ScheduleParallelAndComplete(trianglesJob, indexCount, DefineTrianglesJob::BatchSize);
        triangles.CopyTo(triangleArray);

        // The jobs reach these arrays through views, so they are released only after both jobs are
        // complete and the results are copied out.
        cubeVertices.Dispose();
        cubeTriangles.Dispose();
        targetVertices.Dispose();
        targetColors.Dispose();
        vertices.Dispose();
        normals.Dispose();
        triangles.Dispose();
    }

    // The vertices go in before the triangles that refer to them.
    state.superMesh->SetVertices(state.superMeshVerticesBuffer);
    state.superMesh->SetTriangles(triangleArray);
    state.superMesh->SetNormals(normalArray);
    moldMeshFilter.SetMesh(state.superMesh);

    // This goes to the sculpture mesh, not the block, and happens for baked and computed blocks
    // alike.
    state.insideMesh->SetUv2(state.insideMeshUV2Buffer);
}

}  // namespace carving
