/*
 * Averages the normals of vertices that share a position and stores the averages as the
 * sculpture's colours. ComputeMergedNormals builds a CoLocatedVertexIndex over the vertices, runs
 * ComputeMergedNormalsJob for each vertex in parallel, then fills the colour buffers and the mesh;
 * with baked colours it copies those instead. The index only narrows the search: the job still
 * tests each candidate with SamePosition, so the index may offer too many vertices but must not
 * miss one. It does not change after construction, which lets worker threads query it together.
 */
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
// Above the largest coordinate difference SamePosition accepts (1e-5, with the rounding of the float subtraction).
constexpr double kReach = 2e-5;

bool CellCoordinate(float value, std::int64_t& cell) {
    if (!std::isfinite(value) || std::fabs(static_cast<double>(value)) > kGridLimit)
        return false;
    cell = static_cast<std::int64_t>(std::floor(static_cast<double>(value) * kCellsPerUnit));
    return true;
}

}  // namespace

std::uint64_t CoLocatedVertexIndex::Hash(const CellKey& key) {
    // Neighbouring cells differ by one in a component: every bit of the key is mixed so that they spread over
    // the table instead of clustering.
    const auto mix = [](std::uint64_t h) {
        h ^= h >> 30;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 27;
        h *= 0x94D049BB133111EBull;
        return h ^ (h >> 31);
    };
    std::uint64_t h = mix(static_cast<std::uint64_t>(key.x));
    h = mix(h ^ static_cast<std::uint64_t>(key.y));
    return mix(h ^ static_cast<std::uint64_t>(key.z));
}

bool CoLocatedVertexIndex::CellOf(const glm::vec3& position, CellKey& key) {
    return CellCoordinate(position.x, key.x) && CellCoordinate(position.y, key.y) && CellCoordinate(position.z, key.z);
}

// Probes linearly from the hashed slot. The search ends because at least half of the slots stay
// free, and a found slot stays valid because slots are not emptied again.
std::size_t CoLocatedVertexIndex::SlotOf(const CellKey& key) const {
    std::size_t slot = static_cast<std::size_t>(Hash(key)) & mask_;
    while (slots_[slot].count != 0 && !(slots_[slot].key == key))
        slot = (slot + 1) & mask_;
    return slot;
}

CoLocatedVertexIndex::CoLocatedVertexIndex(std::span<const glm::vec3> vertices)
    : vertexCount_(static_cast<std::int32_t>(vertices.size())) {
    // Open addressing at most half full; a cell's vertices end up side by side in index order.
    std::size_t capacity = 16;
    // A power of two lets hash & mask_ stand for the remainder: 9 vertices need 18 slots and get
    // 32, with mask 31.
    while (capacity < 2 * vertices.size())
        capacity *= 2;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;

    // Remembers each vertex's slot for the second pass, with -1 for a vertex outside the grid.
    // Slot numbers stay valid because the table does not grow.
    std::vector<std::int64_t> slotOfVertex(vertices.size(), -1);
    for (std::int32_t i = 0; i < vertexCount_; ++i) {
        CellKey key;
        if (!CellOf(vertices[static_cast<std::size_t>(i)], key)) {
            outsideGrid_.push_back(i);
            continue;
        }
        const std::size_t slot = SlotOf(key);
        slots_[slot].key = key;
        ++slots_[slot].count;
        slotOfVertex[static_cast<std::size_t>(i)] = static_cast<std::int64_t>(slot);
    }
    // Turns the counts into start positions: counts 2, 0, 3 give first values 0, 2, 2 and a total
    // of 5, the number of vertices inside the grid.
    std::int32_t next = 0;
    for (Slot& slot : slots_) {
        slot.first = next;
        next += slot.count;
    }
    sorted_.resize(static_cast<std::size_t>(next));
    std::vector<std::int32_t> filled(capacity, 0);
    // Taking the vertices in ascending order leaves each cell's part of sorted_ ascending, which
    // lets Candidates skip its sort for a single cell.
    for (std::int32_t i = 0; i < vertexCount_; ++i) {
        const std::int64_t slot = slotOfVertex[static_cast<std::size_t>(i)];
        if (slot < 0)
            continue;
        const auto s = static_cast<std::size_t>(slot);
        sorted_[static_cast<std::size_t>(slots_[s].first + filled[s]++)] = i;
    }
}

void CoLocatedVertexIndex::Candidates(const glm::vec3& position, std::vector<std::int32_t>& out) const {
    out.clear();
    CellKey lo;
    if (!CellOf(position, lo)) {
        out.resize(static_cast<std::size_t>(vertexCount_));
        for (std::int32_t j = 0; j < vertexCount_; ++j)
            out[static_cast<std::size_t>(j)] = j;
        return;
    }
    // Only the cells within reach of the same-position distance are looked at: one for most points, as the
    // cells are far wider than that distance.
    CellKey hi = lo;
    // Near a border the range covers two cells: 0.25 lies at the start of cell 1024 and its range
    // runs from about 1023.92 to 1024.08, so cells 1023 and 1024 are both searched. The range is
    // about 0.16 cells wide, so a query visits at most two cells per axis, eight in all.
    const auto reach = [](float value, std::int64_t& low, std::int64_t& high) {
        low = static_cast<std::int64_t>(std::floor((static_cast<double>(value) - kReach) * kCellsPerUnit));
        high = static_cast<std::int64_t>(std::floor((static_cast<double>(value) + kReach) * kCellsPerUnit));
    };
    reach(position.x, lo.x, hi.x);
    reach(position.y, lo.y, hi.y);
    reach(position.z, lo.z, hi.z);
    std::int32_t cells = 0;
    for (std::int64_t x = lo.x; x <= hi.x; ++x) {
        for (std::int64_t y = lo.y; y <= hi.y; ++y) {
            for (std::int64_t z = lo.z; z <= hi.z; ++z) {
                const Slot& slot = slots_[SlotOf(CellKey{x, y, z})];
                if (slot.count == 0)
                    continue;
                const auto begin = sorted_.begin() + slot.first;
                out.insert(out.end(), begin, begin + slot.count);
                ++cells;
            }
        }
    }
    // The sums must run in index order to give the bits of a scan over every vertex.
    if (cells > 1 || !outsideGrid_.empty()) {
        out.insert(out.end(), outsideGrid_.begin(), outsideGrid_.end());
        std::sort(out.begin(), out.end());
    }
}

// Writes only mergedNormals[index], so parallel calls do not touch each other's results. Two
// vertices at one position with normals (1, 0, 0) and (0, 1, 0) both get (0.5, 0.5, 0).
void ComputeMergedNormalsJob::Execute(std::int32_t index) const {
    // Each worker thread has its own list, whose memory is reused from one index to the next.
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
    groups.reserve(vertices.size());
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

    // The pointer is reset as well because the baked path creates no new buffer and leaves
    // mergedNormals null.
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
        // Fewer baked colours than vertices is allowed: the remaining entries keep the colours
        // they had, and the whole array is then copied to the second buffer.
        std::copy(baked.begin(), baked.end(), state.insideMeshColorsBufferArray.begin());
        state.insideMeshColorsBuffer.assign(state.insideMeshColorsBufferArray.begin(),
                                            state.insideMeshColorsBufferArray.end());
    } else {
        // This buffer outlives the call and is handed to disposable, unlike the two TempJob
        // copies, which are disposed of below.
        state.mergedNormals = std::make_shared<engine::NativeArray<glm::vec3>>(
            static_cast<std::int32_t>(state.insideMeshNormalsBufferArray.size()), engine::Allocator::Persistent);
        disposable.Add(state.mergedNormals);

        engine::NativeArray<glm::vec3> vertices(state.insideMeshVerticesBufferArray, engine::Allocator::TempJob);
        engine::NativeArray<glm::vec3> normals(state.insideMeshNormalsBufferArray, engine::Allocator::TempJob);
        // The job holds a plain pointer to this index, which is enough because the scheduling call
        // returns only after the job is complete.
        const CoLocatedVertexIndex coLocated(vertices.AsSpan());
        const ComputeMergedNormalsJob job{vertices.View(), normals.View(), state.mergedNormals->View(), &coLocated};
        engine::JobSystem::ScheduleParallelAndComplete(job, vertices.Length(), ComputeMergedNormalsJob::BatchSize);

        state.insideMeshColorsBuffer.resize(vertexCount);
        for (std::size_t i = 0; i < vertexCount; ++i) {
            const glm::vec3 n = (*state.mergedNormals)[static_cast<std::int64_t>(i)];
            // The components are stored as they are, not mapped to 0 to 1, so a colour channel can
            // be negative.
            const engine::Color color{n.x, n.y, n.z, 1.0f};
            state.insideMeshColorsBufferArray[i] = color;
            state.insideMeshColorsBuffer[i] = color;
        }
        vertices.Dispose();
        normals.Dispose();
    }

    state.insideMesh->SetColors(state.insideMeshColorsBuffer);
    targetMeshFilter.SetMesh(state.insideMesh);

    // Grouping goes by exact position while the averaging allows a small distance, so vertices
    // that were averaged together can still land in different groups.
    state.similarVertices = GroupSimilarVertices(state.insideMeshVerticesBufferArray);
}

}  // namespace carving
