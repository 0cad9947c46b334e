/*
 * Computes a level's carving data from a sculpture mesh and compares two sets of such data.
 * PrepareLevel loads a SculptMeshState with the mesh's buffers and passes it through three steps
 * in turn: averaged normals, block with targets, repaint order. What they produce is then gathered
 * into a LevelPrecomputedInfos. FirstDifference goes from the settings to the arrays and stops at
 * the first mismatch.
 */
#include "carving/level_preparation.h"

#include <cstring>
#include <deque>
#include <sstream>
#include <vector>

#include "carving/block_mesh.h"
#include "carving/merged_normals.h"
#include "carving/repaint.h"
#include "carving/sculpt_mesh_state.h"
#include "platform/rx/disposable.h"

namespace carving {

namespace {

// Nine significant digits tell any two different finite floats apart, so a mismatch in the last
// bit still shows as two different texts. The Describe overloads stand above FirstDifferentEntry
// because the template has to find them by ordinary lookup where it is defined.
std::string Describe(const glm::vec3& v) {
    std::ostringstream out;
    out.precision(9);
    out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
    return out.str();
}
std::string Describe(const engine::Color& c) {
    std::ostringstream out;
    out.precision(9);
    out << '(' << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
    return out.str();
}
std::string Describe(std::int32_t i) {
    return std::to_string(i);
}
std::string Describe(const Triangle& t) {
    return '(' + std::to_string(t.v1) + ", " + std::to_string(t.v2) + ", " + std::to_string(t.v3) + ')';
}

// Compares the lengths first, so that the loop can index both vectors by the expected size. With
// two entries expected and one given, the text ends in "1 entries where 2 were expected".
template <class T>
std::optional<std::string> FirstDifferentEntry(const char* name, const std::vector<T>& expected,
                                               const std::vector<T>& actual) {
    if (expected.size() != actual.size())
        return std::string(name) + ": " + std::to_string(actual.size()) + " entries where " +
               std::to_string(expected.size()) + " were expected";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Bytes are compared, not values: 0.0 and -0.0 count as different, and a NaN matches a NaN
        // with the same bits. T must therefore have no padding.
        if (std::memcmp(&expected[i], &actual[i], sizeof(T)) != 0)
            return std::string(name) + "[" + std::to_string(i) + "]: " + Describe(actual[i]) + " where " +
                   Describe(expected[i]) + " was expected";
    }
    return std::nullopt;
}

}  // namespace

LevelPrecomputedInfos PrepareLevel(const std::shared_ptr<engine::Mesh>& sculpture, std::int32_t resolution,
                                   std::uint32_t randomSeed, bool randomPolishing) {
    engine::MeshFilter target;
    engine::MeshFilter mold;
    rx::CompositeDisposable disposable;
    target.SetSharedMesh(sculpture);

    // The buffers as the level start sets them from the holder's own mesh instance.
    SculptMeshState state;
    // The first step writes colours into this mesh, so it has to be the holder's own copy and not
    // the caller's sculpture.
    state.insideMesh = target.GetMesh();
    const std::size_t count = state.insideMesh->Vertices().size();
    state.insideMeshVerticesBufferArray = state.insideMesh->Vertices();
    state.insideMeshTrianglesBufferArray = state.insideMesh->Triangles();
    // A mesh without normals or colours gets one filler entry per vertex, because
    // ComputeMergedNormals throws when the lengths disagree.
    state.insideMeshNormalsBufferArray = state.insideMesh->Normals().empty()
                                             ? std::vector<glm::vec3>(count, glm::vec3(0.0f))
                                             : state.insideMesh->Normals();
    state.insideMeshColorsBufferArray = state.insideMesh->Colors().empty()
                                            ? std::vector<engine::Color>(count, engine::Color{})
                                            : state.insideMesh->Colors();
    state.insideMeshColorsBuffer = state.insideMeshColorsBufferArray;
    state.insideMeshUV2Buffer.assign(count, glm::vec2(0.0f));

    // With no baked data given, this computes the averages and overwrites the colours set above
    // with them; those are the colours gathered below.
    ComputeMergedNormals(state, nullptr, target, disposable);
    CreateMesh(state, resolution, nullptr, mold, disposable);
    const std::deque<Triangle> order = PreprocessSplitPasses(state, nullptr, randomSeed, randomPolishing);

    LevelPrecomputedInfos prepared;
    prepared.resolution = resolution;
    prepared.randomPolishing = randomPolishing;
    // Recording 0 keeps two runs without polishing from being reported as different merely because
    // they were called with different seeds.
    prepared.randomSeed = randomPolishing ? randomSeed : 0;
    prepared.vertices = state.superMesh->Vertices();
    prepared.targetPositions = state.targetPositions->ToVector();
    prepared.triangles = state.superMesh->Triangles();
    prepared.normals = state.superMesh->Normals();
    prepared.insideMeshColors = std::move(state.insideMeshColorsBufferArray);
    prepared.sortedTrianglesTotal.assign(order.begin(), order.end());
    // Comes after the results are gathered, because it releases the buffers registered by the
    // steps, the averaged normals among them.
    disposable.Dispose();
    return prepared;
}

std::optional<std::string> FirstDifference(const LevelPrecomputedInfos& expected, const LevelPrecomputedInfos& actual) {
    // Settings are compared before arrays: another resolution also changes the array lengths, and
    // naming the resolution points to the cause.
    if (expected.resolution != actual.resolution)
        return "resolution: " + std::to_string(actual.resolution) + " where " + std::to_string(expected.resolution) +
               " was expected";
    if (expected.randomPolishing != actual.randomPolishing)
        return std::string("randomPolishing: ") + (actual.randomPolishing ? "on" : "off") + " where " +
               (expected.randomPolishing ? "on" : "off") + " was expected";
    if (expected.randomSeed != actual.randomSeed)
        return "randomSeed: " + std::to_string(actual.randomSeed) + " where " + std::to_string(expected.randomSeed) +
               " was expected";
    if (auto d = FirstDifferentEntry("vertices", expected.vertices, actual.vertices))
        return d;
    if (auto d = FirstDifferentEntry("targetPositions", expected.targetPositions, actual.targetPositions))
        return d;
    if (auto d = FirstDifferentEntry("triangles", expected.triangles, actual.triangles))
        return d;
    if (auto d = FirstDifferentEntry("normals", expected.normals, actual.normals))
        return d;
    if (auto d = FirstDifferentEntry("insideMeshColors", expected.insideMeshColors, actual.insideMeshColors))
        return d;
    return FirstDifferentEntry("sortedTrianglesTotal", expected.sortedTrianglesTotal, actual.sortedTrianglesTotal);
}

}  // namespace carving
