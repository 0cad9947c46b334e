#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "carving/mesh_math.h"
#include "platform/engine/color.h"
#include "platform/engine/jobs.h"
#include "platform/engine/mesh.h"

namespace carving {

// For every distinct position of the sculpture, the indices of its vertices there, in index order.
using SimilarVertices = std::unordered_map<glm::vec3, std::vector<std::int32_t>, ExactPositionHash, ExactPositionEqual>;

// The carving controller's per-level mesh state that the block and target steps read and write. The controller
// owns one and keeps it from level to level; the buffers are refilled at every level start.
struct SculptMeshState {
    // The sculpture as the level start read it.
    std::shared_ptr<engine::Mesh> insideMesh;
    std::vector<glm::vec3> insideMeshVerticesBufferArray;
    std::vector<std::int32_t> insideMeshTrianglesBufferArray;
    std::vector<glm::vec3> insideMeshNormalsBufferArray;
    std::vector<engine::Color> insideMeshColorsBufferArray;
    std::vector<engine::Color> insideMeshColorsBuffer;
    std::vector<glm::vec2> insideMeshUV2Buffer;

    // Averaged normals, one per sculpture vertex; not made when the colours come from baked data.
    std::shared_ptr<engine::NativeArray<glm::vec3>> mergedNormals;
    SimilarVertices similarVertices;

    // The block.
    std::shared_ptr<engine::Mesh> superMesh;
    std::vector<glm::vec3> superMeshVerticesBuffer;
    std::vector<glm::vec3> superMeshVerticesBufferArray;
    std::shared_ptr<engine::NativeArray<glm::vec3>> targetPositions;
    std::shared_ptr<engine::NativeArray<std::int32_t>> cubesHitCount;
};

}  // namespace carving
