#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "carving/level_precomputed_infos.h"
#include "carving/sculpt_mesh_state.h"
#include "carving/triangle.h"
#include "platform/engine/jobs.h"

namespace carving {

// std::invalid_argument unless `triangles` holds whole triangles whose corners name one of `vertexCount` vertices.
void CheckRepaintInput(std::int64_t vertexCount, std::span<const std::int32_t> triangles);

// For i from 0 to size − 1, swaps entry i with one picked uniformly in [i, size). The generator is mt19937 with an
// unbiased pick of our own, so the same seed gives the same order with every standard library.
void ShuffleRandomIndices(std::span<std::int32_t> indices, std::uint32_t seed);

// Computes the repaint order: one triangle for every vertex it newly covers, vertices chosen top-down or, with
// `randomPolishing`, by a nearest-neighbour walk from a shuffled order. A vertex in no triangle is marked covered
// and skipped, so the walk always ends.
struct PreprocessSplitPassJob {
    engine::BufferView<const glm::vec3> vertices;
    engine::BufferView<const std::int32_t> triangles;
    std::uint32_t randomSeed = 0;
    bool randomPolishing = false;
    engine::BufferView<Triangle> sortedTrianglesOnToApplySplitPass;
    engine::BufferView<std::int32_t> alreadyAddedVertices;
    engine::BufferView<std::int32_t> randomIndices;
    engine::BufferView<std::int32_t> trianglesAdded;

    void Execute() const;
};

// The level's repaint order: the baked one when `bakedData` is given, otherwise the order job's over the sculpture
// buffers of `state`, run on the engine's job system with temporary buffers released before returning.
std::deque<Triangle> PreprocessSplitPasses(const SculptMeshState& state, const LevelPrecomputedInfos* bakedData,
                                           std::uint32_t randomSeed, bool randomPolishing);

// Where an avatar stands after painting a triangle: its centre, facing into the surface.
struct AvatarSpot {
    glm::vec3 position = glm::vec3(0.0f);
    glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);

    bool operator==(const AvatarSpot&) const = default;
};

// Writes `uv` into the second channel for the triangle's corners and every vertex at their positions (so seams
// get the same paint), and returns the triangle's avatar spot.
AvatarSpot PaintTriangle(SculptMeshState& state, const Triangle& triangle, glm::vec2 uv);

// What one frame did for queue q (the controller moves or hides avatar q accordingly).
struct SplitQueueStep {
    // The queue was empty at the start of the frame: its avatar is deactivated.
    bool deactivate = false;
    // The spot of the last triangle painted this frame, when one was painted.
    std::optional<AvatarSpot> lastSpot;

    bool operator==(const SplitQueueStep&) const = default;
};

// One repaint pass: the order cut into one queue per tool, worked at once at a pace set by a counter.
class SplitWorkOnTrianglesPhase {
public:
    static constexpr std::int64_t MaxSnakes = 30;

    std::function<std::int64_t()> GetSplitValue;
    std::function<float()> GetSpeedValue;
    std::function<double()> GetPhaseRatio;
    std::function<glm::vec2()> GetPhaseUVInfo;
    std::function<float()> GetProgression;

    std::vector<std::deque<Triangle>> SortedTrianglesOnToApplyMultiple;
    std::vector<std::int32_t> SortedTrianglesOnToApplyMultipleStartIndex;
    std::vector<Triangle> SortedTrianglesOnToApply;
    float PhaseVertexCountContinuous = 0.0f;
    std::int64_t LastSplitCount = 0;
    std::int32_t TotalTrianglesToGoForLastSplit = 0;
    std::int32_t TotalTrianglesForPhase = 0;

    // The pass's first step after its tweens are killed: takes the whole order, builds the queues and restores
    // the saved counter. Returns the number of queues (= avatars to make).
    std::int32_t Start(const std::deque<Triangle>& sortedTrianglesTotal);

    // Cuts SortedTrianglesOnToApply into min(30, LastSplitCount) queues, the rest going to the last one; the
    // counter keeps only its fraction. Returns the number of queues. std::invalid_argument when LastSplitCount
    // is below 1.
    std::int32_t PreprocessSplitTrianglePhase();

    // Rebuilds the queues when the split value changed since they were built; true when it did.
    bool CheckChangesOnAttributes();

    // True when there is no queue or every queue is empty: the pass is over.
    bool AllQueuesEmpty() const;

    // Advances the counter by `deltaTime` over `expectedPhaseDuration` and paints the triangles every queue owes,
    // queue k − 1 first. Returns one step per queue, index q for queue q.
    std::vector<SplitQueueStep> PaintFrame(SculptMeshState& state, float deltaTime, float expectedPhaseDuration);
};

}  // namespace carving
