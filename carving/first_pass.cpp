/*
 * Carves the block's first phase by moving the vertices of its cubes, eight per cube, towards
 * their target positions. CarveFirstPassFrame copies the vertices into a temporary array, runs
 * FirstPassBigJob on it and writes the result back to the state and the mesh. Run repeats rounds
 * of score, choose a hit vertex, mark cubes and pull, until the hit lies below this frame's
 * carving depth or no unreached vertex is left. Targets and cube marks are changed in the state
 * itself, so they carry over to the next frame.
 */
#include "carving/first_pass.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "carving/mesh_math.h"

namespace carving {

namespace {

struct ScoreJob {
    engine::BufferView<const glm::vec3> vertices;
    engine::BufferView<const glm::vec3> targetPositions;
    engine::BufferView<float> sqrMagnitudes;

    void Execute(std::int32_t j) const { sqrMagnitudes[j] = SqrMagnitude(targetPositions[j] - vertices[j]); }
};

// Records which corners have reached their target at or above the hit's height, less a tolerance.
// Despite its name, cubesHitCount holds a bit mask per cube: corners 0 and 3 give 1 | 8 = 9. Bits
// are only added, so a marked cube stays marked.
struct MarkJob {
    engine::BufferView<const glm::vec3> vertices;
    engine::BufferView<const float> sqrMagnitudes;
    engine::BufferView<std::int32_t> cubesHitCount;
    float hitY = 0.0f;

    void Execute(std::int32_t c) const {
        for (std::int32_t m = 0; m < 8; ++m) {
            const std::int32_t j = 8 * c + m;
            if (vertices[j].y >= hitY - FirstPassMarkTolerance && sqrMagnitudes[j] < FirstPassReachedSqrDistance)
                cubesHitCount[c] |= 1 << m;
        }
    }
};

// The pull of one unmarked vertex, with the hit vertex at `hit`.
glm::vec3 Pulled(const glm::vec3& v, const glm::vec3& t, float s, const glm::vec3& hit, float sculptStrength,
                 float sculptRadius) {
    // Written as a negation so that a NaN distance also leaves the vertex where it is.
    if (!(s > FirstPassReachedSqrDistance))
        return v;
    // The weight is 1 at the hit and falls with squared distance; a larger sculptRadius makes the
    // pull narrower. At squared distance 1 and sculptRadius 2 it is about 0.135.
    const float w = std::exp(-SqrMagnitude(hit - v) * sculptRadius);
    // The step is capped at the remaining distance, so a strong pull stops on the target instead
    // of passing it.
    return v + Normalize(t - v) * std::min(std::sqrt(s), w * sculptStrength);
}

// A cube's corners in order, so that every corner reads its cube's corner-0 target in the same state as the
// in-place loop does. Vertices before the hit vertex see its old position, those after it its new one.
struct PullJob {
    engine::BufferView<glm::vec3> vertices;
    engine::BufferView<glm::vec3> targetPositions;
    engine::BufferView<const float> sqrMagnitudes;
    engine::BufferView<const std::int32_t> cubesHitCount;
    std::int32_t hitIndex = 0;
    glm::vec3 hitBefore{0.0f};
    glm::vec3 hitAfter{0.0f};
    float sculptStrength = 0.0f;
    float sculptRadius = 0.0f;

    // Writes only this cube's eight entries and takes the hit vertex by value, so the result
    // doesn't depend on the order in which cubes run.
    void Execute(std::int32_t c) const {
        const bool marked = cubesHitCount[c] != 0;
        for (std::int32_t m = 0; m < 8; ++m) {
            const std::int32_t l = 8 * c + m;
            if (marked) {
                // A marked cube collapses: all eight corners go to corner 0's target, which also
                // becomes their own target. Their distance is then 0 at the next scoring.
                vertices[l] = targetPositions[8 * c];
                targetPositions[l] = vertices[l];
            } else if (l == hitIndex) {
                vertices[l] = hitAfter;
            } else {
                // With hitIndex 10, corners 8 and 9 measure from the old position and corner 11
                // from the new one.
                const glm::vec3& hit = l < hitIndex ? hitBefore : hitAfter;
                vertices[l] =
                    Pulled(vertices[l], targetPositions[l], sqrMagnitudes[l], hit, sculptStrength, sculptRadius);
            }
        }
    }
};

void CheckArguments(const FirstPassBigJob& job) {
    if (!(job.sculptStrength > 0.0f))
        throw std::invalid_argument("sculptStrength must be above 0");
    const std::int32_t n = job.vertices.Length();
    // 24 vertices need 3 entries in cubesHitCount. A length of 0 passes, and Run then reports
    // finished.
    if (n % 8 != 0 || job.targetPositions.Length() != n || job.sqrMagnitudes.Length() != n ||
        job.pointsHitThisFrame.Length() != n || job.cubesHitCount.Length() != n / 8 || job.finished.Length() != 1 ||
        job.pointsHitThisFrameCount.Length() != 1)
        throw std::invalid_argument(
            "The first pass needs 8 vertices per cube, one target, distance and hit entry per vertex and one entry "
            "in each counter");
}

}  // namespace

void FirstPassBigJob::Run() const {
    CheckArguments(*this);
    const std::int32_t n = vertices.Length();
    const std::int32_t cubes = n / 8;
    finished[0] = 0;
    std::int32_t hitCount = 0;
    pointsHitThisFrameCount[0] = 0;

    const ScoreJob score{vertices, targetPositions, sqrMagnitudes};
    while (true) {
        // Scored anew each round, because the pull moves vertices and can change targets.
        engine::JobSystem::ScheduleParallelAndComplete(score, n, VertexBatchSize);

        // A linear scan with ties to the lower index; cheap next to the passes that evaluate exp and sqrt.
        std::int32_t b = -1;
        float bestScore = 0.0f;
        for (std::int32_t j = 0; j < n; ++j) {
            const float s = sqrMagnitudes[j];
            // Skips reached vertices, and NaN distances too.
            if (!(s >= FirstPassReachedSqrDistance))
                continue;
            // Height counts most, but distance can outweigh it: y = 2.9 with s = 4 scores 3.3 and
            // beats y = 3.0 with s = 1, which scores 3.1.
            const float candidate = vertices[j].y + 0.1f * s;
            // The test b < 0 takes the first candidate whatever its score, since scores can be
            // negative.
            if (b < 0 || candidate > bestScore) {
                b = j;
                bestScore = candidate;
            }
        }
        if (b < 0) {
            finished[0] = 1;
            return;
        }

        const glm::vec3 hitBefore = vertices[b];
        // The depth left below the block's top. With centre 2.0, total height 4.4 and a phase
        // height of 1.5 the top is 4.2: a hit at y = 3 leaves 0.3, one at 2.5 leaves nothing and
        // ends the frame with finished still 0.
        const float depth =
            std::max(0.0f, firstPhaseHeightToCarve - (boundsCenterY + totalHeightToCarve * 0.5f - hitBefore.y));
        if (!(depth > 0.0f))
            return;

        const MarkJob mark{vertices, sqrMagnitudes, cubesHitCount, hitBefore.y};
        engine::JobSystem::ScheduleParallelAndComplete(mark, cubes, CubeBatchSize);

        // The hit vertex's new position first, so that the pass can give it to the vertices after it.
        glm::vec3 hitAfter(0.0f);
        const std::int32_t hitCube = b / 8;
        // Read after the mark job, so a mark set in this very round counts. The value must match
        // what PullJob writes for a marked cube.
        if (cubesHitCount[hitCube] != 0) {
            hitAfter = targetPositions[8 * hitCube];
        } else {
            const float s = sqrMagnitudes[b];
            // The vertex is its own hit, so its weight is 1 and it moves by the full strength or
            // the remaining distance.
            hitAfter = Pulled(hitBefore, targetPositions[b], s, hitBefore, sculptStrength, sculptRadius);
            // Guarantees progress: if rounding leaves the vertex no closer, it jumps to its
            // target. Otherwise the same vertex could be chosen again without end.
            if (!(SqrMagnitude(targetPositions[b] - hitAfter) < s))
                hitAfter = targetPositions[b];
        }
        const PullJob pull{vertices,  targetPositions, sqrMagnitudes,  cubesHitCount, b,
                           hitBefore, hitAfter,        sculptStrength, sculptRadius};
        engine::JobSystem::ScheduleParallelAndComplete(pull, cubes, CubeBatchSize);

        // A vertex can be hit in several rounds, so hits may outnumber the n slots; further ones
        // are not recorded, but carving goes on.
        if (hitCount < n) {
            pointsHitThisFrame[hitCount] = b;
            ++hitCount;
            pointsHitThisFrameCount[0] = hitCount;
        }
    }
}

// Runs as many rounds as firstPhaseHeightToCarve allows, so one call does all the carving down to
// that height. It throws unless the mesh, the targets and the cube marks exist.
FirstPassFrameResult CarveFirstPassFrame(SculptMeshState& state, float sculptStrength, float sculptRadius,
                                         float firstPhaseHeightToCarve, engine::MeshFilter& moldMeshFilter) {
    if (!state.superMesh || !state.targetPositions || !state.cubesHitCount)
        throw std::invalid_argument("The first pass needs the block made first");
    const auto n = static_cast<std::int32_t>(state.superMeshVerticesBufferArray.size());

    engine::NativeArray<glm::vec3> vertices(state.superMeshVerticesBufferArray, engine::Allocator::TempJob);
    engine::NativeArray<float> sqrMagnitudes(n, engine::Allocator::TempJob);
    engine::NativeArray<std::int32_t> finished(1, engine::Allocator::TempJob);
    engine::NativeArray<std::int32_t> pointsHitThisFrame(n, engine::Allocator::TempJob);
    engine::NativeArray<std::int32_t> pointsHitThisFrameCount(1, engine::Allocator::TempJob);

    FirstPassBigJob job;
    job.cubesHitCount = state.cubesHitCount->View();
    job.sqrMagnitudes = sqrMagnitudes.View();
    job.targetPositions = state.targetPositions->View();
    job.vertices = vertices.View();
    job.finished = finished.View();
    job.pointsHitThisFrame = pointsHitThisFrame.View();
    job.pointsHitThisFrameCount = pointsHitThisFrameCount.View();
    job.sculptStrength = sculptStrength;
    job.sculptRadius = sculptRadius;
    job.totalHeightToCarve = 4.4f;
    job.firstPhaseHeightToCarve = firstPhaseHeightToCarve;
    job.boundsCenterY = 2.0f;
    job.Run();

    // Must come before the Dispose calls and before the copy into superMeshVerticesBuffer, which
    // reads this array.
    vertices.CopyTo(state.superMeshVerticesBufferArray);
    FirstPassFrameResult result;
    result.finished = finished[0] != 0;
    // Only the counted entries are hits; the rest of the array is unused space.
    const auto hitSpan = pointsHitThisFrame.AsSpan().first(static_cast<std::size_t>(pointsHitThisFrameCount[0]));
    result.pointsHitThisFrame.assign(hitSpan.begin(), hitSpan.end());

    vertices.Dispose();
    sqrMagnitudes.Dispose();
    finished.Dispose();
    pointsHitThisFrame.Dispose();
    pointsHitThisFrameCount.Dispose();

    state.superMeshVerticesBuffer.assign(state.superMeshVerticesBufferArray.begin(),
                                         state.superMeshVerticesBufferArray.end());
    state.superMesh->SetVertices(state.superMeshVerticesBuffer);
    moldMeshFilter.SetMesh(state.superMesh);
    return result;
}

}  // namespace carving
