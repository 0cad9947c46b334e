#include "carving/merged_normals.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "carving/mesh_math.h"

namespace carving {

namespace {

// 2^12 cells per unit: cells are far wider than the same-position distance (1e-5), and scaling by a power of two
// is exact, so the cell of a coordinate never depends on rounding.
constexpr double kCellsPerUnit = 4096.0;
// Coordinates beyond this stay out of the grid, so that cell numbers always fit 64 bits.
constexpr double kGridLimit = 1e9;

bool CellCoordinate(float value, std::int64_t& cell) {
    if (!std::isfinite(value) || std::fabs(static_cast<double>(value)) > kGridLimit)
        return false;
    cell = static_cast<std::int64_t>(std::floor(static_cast<double>(value) * kCellsPerUnit));
    return true;
}

}  // namespace

std::size_t CoLocatedVertexIndex::CellKeyHash::operator()(const CellKey& key) const {
    std::uint64_t h = static_cast<std::uint64_t>(key.x);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(key.y);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(key.z);
    return static_cast<std::size_t>(h ^ (h >> 31));
}

bool CoLocatedVertexIndex::CellOf(const glm::vec3& position, CellKey& key) {
    return CellCoordinate(position.x, key.x) && CellCoordinate(position.y, key.y) && CellCoordinate(position.z, key.z);
}

CoLocatedVertexIndex::CoLocatedVertexIndex(std::span<const glm::vec3> vertices)
    : vertexCount_(static_cast<std::int32_t>(vertices.size())) {
    for (std::int32_t i = 0; i < vertexCount_; ++i) {
        CellKey key;
        if (CellOf(vertices[static_cast<std::size_t>(i)], key))
            cells_[key].push_back(i);
        else
            outsideGrid_.push_back(i);
    }
}

void CoLocatedVertexIndex::Candidates(const glm::vec3& position, std::vector<std::int32_t>& out) const {
    out.clear();
    CellKey centre;
    if (!CellOf(position, centre)) {
        out.resize(static_cast<std::size_t>(vertexCount_));
        for (std::int32_t j = 0; j < vertexCount_; ++j)
            out[static_cast<std::size_t>(j)] = j;
        return;
    }
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
            for (std::int64_t dz = -1; dz <= 1; ++dz) {
                const auto it = cells_.find(CellKey{centre.x + dx, centre.y + dy, centre.z + dz});
                if (it != cells_.end())
                    out.insert(out.end(), it->second.begin(), it->second.end());
            }
        }
    }
    out.insert(out.end(), outsideGrid_.begin(), outsideGrid_.end());
    // The sums must run in index order to give the bits of a scan over every vertex.
    std::sort(out.begin(), out.end());
}

void ComputeMergedNormalsJob::Execute(std::int32_t index) const {
    thread_local std::vector<std::int32_t> candidates;
    const glm::vec3 position = vertices[index];
    coLocated->Candidates(position, candidates);
    glm::vec3 sum(0.0f);
    std::int32_t count = 0;
    for (const std::int32_t j : candidates) {
        if (SamePosition(vertices[j], position)) {
            sum = sum + normals[j];
            ++count;
        }
    }
    const float number = static_cast<float>(count);
    mergedNormals[index] = glm::vec3(sum.x / number, sum.y / number, sum.z / number);
}

SimilarVertices GroupSimilarVertices(std::span<const glm::vec3> vertices) {
    SimilarVertices groups;
    for (std::size_t i = 0; i < vertices.size(); ++i)
        groups[vertices[i]].push_back(static_cast<std::int32_t>(i));
    return groups;
}

void ComputeMergedNormals(SculptMeshState& state, const LevelPrecomputedInfos* bakedData,
                          engine::MeshFilter& targetMeshFilter, rx::CompositeDisposable& disposable) {
    if (!state.insideMesh)
        throw std::invalid_argument("The averaged normals need the sculpture mesh");
    const std::size_t vertexCount = state.insideMeshVerticesBufferArray.size();
    if (state.insideMeshNormalsBufferArray.size() != vertexCount ||
        state.insideMeshColorsBufferArray.size() != vertexCount)
        throw std::invalid_argument("The sculpture's normals and colours must have one entry per vertex (" +
                                    std::to_string(vertexCount) + ")");

    if (state.mergedNormals) {
        disposable.Remove(state.mergedNormals);
        state.mergedNormals.reset();
    }

    if (bakedData) {
        const auto& baked = bakedData->insideMeshColors;
        if (baked.size() > vertexCount)
            throw BakedDataError("baked data", "has " + std::to_string(baked.size()) +
                                                   " sculpture colours for a sculpture of " +
                                                   std::to_string(vertexCount) + " vertices");
        std::copy(baked.begin(), baked.end(), state.insideMeshColorsBufferArray.begin());
        state.insideMeshColorsBuffer.assign(state.insideMeshColorsBufferArray.begin(),
                                            state.insideMeshColorsBufferArray.end());
    } else {
        state.mergedNormals = std::make_shared<engine::NativeArray<glm::vec3>>(
            static_cast<std::int32_t>(state.insideMeshNormalsBufferArray.size()), engine::Allocator::Persistent);
        disposable.Add(state.mergedNormals);

        engine::NativeArray<glm::vec3> vertices(state.insideMeshVerticesBufferArray, engine::Allocator::TempJob);
        engine::NativeArray<glm::vec3> normals(state.insideMeshNormalsBufferArray, engine::Allocator::TempJob);
        const CoLocatedVertexIndex coLocated(vertices.AsSpan());
        const ComputeMergedNormalsJob job{vertices.View(), normals.View(), state.mergedNormals->View(), &coLocated};
        engine::JobSystem::ScheduleParallelAndComplete(job, vertices.Length(), ComputeMergedNormalsJob::BatchSize);

        state.insideMeshColorsBuffer.resize(vertexCount);
        for (std::size_t i = 0; i < vertexCount; ++i) {
            const glm::vec3 n = (*state.mergedNormals)[static_cast<std::int64_t>(i)];
            const engine::Color color{n.x, n.y, n.z, 1.0f};
            state.insideMeshColorsBufferArray[i] = color;
            state.insideMeshColorsBuffer[i] = color;
        }
        vertices.Dispose();
        normals.Dispose();
    }

    state.insideMesh->SetColors(state.insideMeshColorsBuffer);
    targetMeshFilter.SetMesh(state.insideMesh);

    state.similarVertices = GroupSimilarVertices(state.insideMeshVerticesBufferArray);
}

}  // namespace carving
