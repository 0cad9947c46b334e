#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "carving/level_precomputed_infos.h"
#include "carving/sculpt_mesh_state.h"
#include "platform/engine/jobs.h"
#include "platform/engine/mesh.h"
#include "platform/rx/disposable.h"

namespace carving {

// Finds the vertices that may share a position with a given point, so that the averaged normals need not compare
// every vertex with every other one. A hashed grid of cells much larger than the same-position distance: a query
// looks only at the cells within that distance of its point. Vertices that do not fit the grid
// (not finite, or very far out) are offered to every query, and a query from such a position gets every vertex.
class CoLocatedVertexIndex {
public:
    explicit CoLocatedVertexIndex(std::span<const glm::vec3> vertices);

    // Fills `out` with a superset, in ascending index order, of the vertices that SamePosition accepts for
    // `position`.
    void Candidates(const glm::vec3& position, std::vector<std::int32_t>& out) const;

private:
    struct CellKey {
        std::int64_t x = 0;
        std::int64_t y = 0;
        std::int64_t z = 0;
        bool operator==(const CellKey&) const = default;
    };
    // One grid cell: its vertices are sorted_[first, first + count). A slot with no vertex is free.
    struct Slot {
        CellKey key;
        std::int32_t first = 0;
        std::int32_t count = 0;
    };
    static std::uint64_t Hash(const CellKey& key);
    static bool CellOf(const glm::vec3& position, CellKey& key);
    // The slot holding `key`, or the free slot where it would go.
    std::size_t SlotOf(const CellKey& key) const;

    std::int32_t vertexCount_ = 0;
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::vector<std::int32_t> sorted_;
    std::vector<std::int32_t> outsideGrid_;
};

// For vertex i: the sum of the normals of every vertex at the same position (i included), in index order, divided
// by their number. Not re-normalised. `coLocated` must index `vertices`.
struct ComputeMergedNormalsJob {
    engine::BufferView<const glm::vec3> vertices;
    engine::BufferView<const glm::vec3> normals;
    engine::BufferView<glm::vec3> mergedNormals;
    const CoLocatedVertexIndex* coLocated = nullptr;

    static constexpr std::int32_t BatchSize = 64;

    void Execute(std::int32_t index) const;
};

// The sculpture's colours become the averaged normals of its vertices (or the baked colours, when `bakedData` is
// given), are written into the sculpture mesh, which the target holder then shows; `similarVertices` is rebuilt.
// The averaged normals buffer of an earlier level is removed from `disposable` (which releases it), the new one
// added. Reads the buffers the level start filled; std::invalid_argument when their lengths disagree, and
// BakedDataError when the baked colours outnumber the sculpture's vertices.
void ComputeMergedNormals(SculptMeshState& state, const LevelPrecomputedInfos* bakedData,
                          engine::MeshFilter& targetMeshFilter, rx::CompositeDisposable& disposable);

// Every vertex index under its exact position, in index order.
SimilarVertices GroupSimilarVertices(std::span<const glm::vec3> vertices);

}  // namespace carving
