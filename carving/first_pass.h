#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "carving/sculpt_mesh_state.h"
#include "platform/engine/jobs.h"
#include "platform/engine/mesh.h"

namespace carving {

// A vertex closer to its target than this (squared) has reached it.
inline constexpr float FirstPassReachedSqrDistance = 0.0001f;
// A reached corner marks its cube when it lies at most this far below the hit vertex.
inline constexpr float FirstPassMarkTolerance = 0.005f;
// Every hit of a working frame in one call: pick the highest unfinished vertex above the carve front, collapse
// the cubes it marks, pull every unfinished vertex towards its target, until no vertex is left above the front.
// The hits follow one another; the passes over the block within a hit go to the job system, each index writing
// only its own entries, so the result has the same bits whatever the number of workers.
//
// A hit that does not bring its hit vertex closer to its target (a vertex at a squared distance of exactly
// 0.0001, which the pull leaves alone, or a pull lost to rounding) puts that vertex on its target, so every hit
// makes progress and the hits of a frame come to an end.
struct FirstPassBigJob {
    engine::BufferView<std::int32_t> cubesHitCount;
    engine::BufferView<float> sqrMagnitudes;
    engine::BufferView<glm::vec3> targetPositions;
    engine::BufferView<glm::vec3> vertices;
    engine::BufferView<std::int32_t> finished;
    engine::BufferView<std::int32_t> pointsHitThisFrame;
    engine::BufferView<std::int32_t> pointsHitThisFrameCount;
    float sculptStrength = 0.0f;
    float sculptRadius = 0.0f;
    float totalHeightToCarve = 0.0f;
    float firstPhaseHeightToCarve = 0.0f;
    float boundsCenterY = 0.0f;

    static constexpr std::int32_t VertexBatchSize = 256;
    static constexpr std::int32_t CubeBatchSize = 32;

    // Runs on the calling thread and schedules its passes on the job system; call it from the main thread, not
    // from a job. std::invalid_argument when `sculptStrength` is not above 0 or the buffers do not fit one
    // another (8 vertices per cube, one target, distance and hit entry per vertex, one entry in each counter).
    void Run() const;
};

// What one working frame of the first phase carved.
struct FirstPassFrameResult {
    // No block vertex is left to carve.
    bool finished = false;
    // The vertices hit in the frame, in order (at most one entry per block vertex).
    std::vector<std::int32_t> pointsHitThisFrame;
};

// The mesh work of a working frame at carve height `firstPhaseHeightToCarve`: runs FirstPassBigJob over copies of
// the block vertices, writes them back into `superMeshVerticesBufferArray` (the targets and cube marks change in
// their persistent buffers), releases the frame's job buffers, refills `superMeshVerticesBuffer`, gives it to
// `superMesh` and shows `superMesh` in the mold holder again. std::invalid_argument as FirstPassBigJob::Run, or
// when the block has not been made.
FirstPassFrameResult CarveFirstPassFrame(SculptMeshState& state, float sculptStrength, float sculptRadius,
                                         float firstPhaseHeightToCarve, engine::MeshFilter& moldMeshFilter);

// Gives the frame's hits to the avatars in turn: the avatar at the front of the queue takes the next hit (its
// entry in `association` is set or added) and goes to the back. With more hits than avatars the later hits
// replace the earlier ones of the same avatar; with no avatar the hits go to nobody. `association` stores with
// Set(avatar, vertexIndex), keeping the place of an entry already there.
template <class TAvatar, class TAssociation>
void AssignHitsToAvatars(std::deque<TAvatar>& avatars, TAssociation& association,
                         std::span<const std::int32_t> pointsHitThisFrame) {
    if (avatars.empty())
        return;
    for (const std::int32_t vertex : pointsHitThisFrame) {
        TAvatar avatar = avatars.front();
        avatars.pop_front();
        association.Set(avatar, vertex);
        avatars.push_back(avatar);
    }
}

}  // namespace carving
