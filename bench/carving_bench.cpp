// Level preparation of the carving (averaged normals, block and targets, repaint order) over the shipped
// sculptures, the literal reference loops beside the production path (job system on the TBB scheduler). Before a
// production run is timed its results are compared bit for bit with the literal ones; a difference stops the run
// with an error. Goal in a Release build: the production path at resolution 20 on knot.obj at least 50 times
// faster than the literal loops and well under 100 ms.
//
// The sculptures are read from $TESS_CONTENT_DIR/sculptures, else from the source tree's content folder.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "carving/block_mesh.h"
#include "carving/merged_normals.h"
#include "carving/reference/block_mesh_reference.h"
#include "carving/reference/repaint_reference.h"
#include "carving/repaint.h"
#include "carving/sculpt_mesh_state.h"
#include "carving/triangle.h"
#include "platform/engine/jobs.h"
#include "platform/engine/mesh.h"
#include "platform/engine/obj_mesh_file.h"
#include "platform/rx/disposable.h"

namespace {

// Read only with random polishing, which the shipped settings leave off; fixed so that runs compare.
constexpr std::uint32_t kSeed = 5489u;

struct Prepared {
    std::vector<engine::Color> colors;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec3> targetPositions;
    std::vector<std::int32_t> triangles;
    std::vector<carving::Triangle> order;
};

std::string ContentFolder() {
    if (const char* folder = std::getenv("TESS_CONTENT_DIR"); folder != nullptr && *folder != '\0')
        return folder;
    return TESS_CONTENT_DIR;
}

const std::shared_ptr<engine::Mesh>& Sculpture(const std::string& name) {
    static std::map<std::string, std::shared_ptr<engine::Mesh>> meshes;
    auto& mesh = meshes[name];
    if (!mesh)
        mesh = engine::ObjMeshFile::Read(ContentFolder() + "/sculptures/" + name);
    return mesh;
}

engine::IJobScheduler& Pool() {
    static engine::TbbJobScheduler pool;
    return pool;
}

// The level start's buffers, its three steps, and what they leave.
Prepared Production(const std::shared_ptr<engine::Mesh>& sculpture, std::int32_t resolution, bool randomPolishing) {
    engine::MeshFilter target;
    engine::MeshFilter mold;
    rx::CompositeDisposable disposable;
    target.SetSharedMesh(sculpture);

    carving::SculptMeshState state;
    state.insideMesh = target.GetMesh();
    const std::size_t count = state.insideMesh->Vertices().size();
    state.insideMeshVerticesBufferArray = state.insideMesh->Vertices();
    state.insideMeshTrianglesBufferArray = state.insideMesh->Triangles();
    state.insideMeshNormalsBufferArray = state.insideMesh->Normals().empty()
                                             ? std::vector<glm::vec3>(count, glm::vec3(0.0f))
                                             : state.insideMesh->Normals();
    state.insideMeshColorsBufferArray = state.insideMesh->Colors().empty()
                                            ? std::vector<engine::Color>(count, engine::Color{})
                                            : state.insideMesh->Colors();
    state.insideMeshColorsBuffer = state.insideMeshColorsBufferArray;
    state.insideMeshUV2Buffer.assign(count, glm::vec2(0.0f));

    carving::ComputeMergedNormals(state, nullptr, target, disposable);
    carving::CreateMesh(state, resolution, nullptr, mold, disposable);
    const std::deque<carving::Triangle> order = carving::PreprocessSplitPasses(state, nullptr, kSeed, randomPolishing);

    Prepared out;
    out.colors = std::move(state.insideMeshColorsBufferArray);
    out.vertices = state.superMesh->Vertices();
    out.normals = state.superMesh->Normals();
    out.targetPositions = state.targetPositions->ToVector();
    out.triangles = state.superMesh->Triangles();
    out.order.assign(order.begin(), order.end());
    disposable.Dispose();
    return out;
}

Prepared Literal(const std::shared_ptr<engine::Mesh>& sculpture, std::int32_t resolution, bool randomPolishing) {
    const std::vector<glm::vec3>& positions = sculpture->Vertices();
    const std::vector<glm::vec3> sourceNormals =
        sculpture->Normals().empty() ? std::vector<glm::vec3>(positions.size(), glm::vec3(0.0f)) : sculpture->Normals();
    Prepared out;
    for (const glm::vec3& n : carving::reference::MergedNormals(positions, sourceNormals))
        out.colors.push_back(engine::Color{n.x, n.y, n.z, 1.0f});
    carving::reference::BlockVertices block =
        carving::reference::DefineVerticesAndTargetPositions(resolution, positions, out.colors);
    out.vertices = std::move(block.vertices);
    out.normals = std::move(block.normals);
    out.targetPositions = std::move(block.targetPositions);
    out.triangles = carving::reference::DefineTriangles(resolution);
    out.order = carving::reference::RepaintOrder(positions, sculpture->Triangles(), kSeed, randomPolishing);
    return out;
}

template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// The name of the first result that differs, or empty.
std::string FirstDifference(const Prepared& literal, const Prepared& production) {
    if (!SameBits(literal.colors, production.colors))
        return "averaged normals";
    if (!SameBits(literal.vertices, production.vertices))
        return "block vertices";
    if (!SameBits(literal.normals, production.normals))
        return "block normals";
    if (!SameBits(literal.targetPositions, production.targetPositions))
        return "targets";
    if (!SameBits(literal.triangles, production.triangles))
        return "block triangles";
    if (!SameBits(literal.order, production.order))
        return "repaint order";
    return {};
}

// The literal results per sculpture, resolution and polishing, kept from the literal run (or made for the check).
const Prepared& LiteralResult(const std::string& name, std::int32_t resolution, bool randomPolishing) {
    static std::map<std::tuple<std::string, std::int32_t, bool>, Prepared> results;
    const auto key = std::make_tuple(name, resolution, randomPolishing);
    auto found = results.find(key);
    if (found == results.end())
        found = results.emplace(key, Literal(Sculpture(name), resolution, randomPolishing)).first;
    return found->second;
}

void BM_LiteralPreparation(benchmark::State& state, const std::string& name, bool randomPolishing) {
    const auto resolution = static_cast<std::int32_t>(state.range(0));
    const auto& sculpture = Sculpture(name);
    for (auto _ : state) {
        Prepared result = Literal(sculpture, resolution, randomPolishing);
        benchmark::DoNotOptimize(result.order.data());
    }
    state.counters["vertices"] = static_cast<double>(sculpture->Vertices().size());
    (void)LiteralResult(name, resolution, randomPolishing);
}

void BM_ProductionPreparation(benchmark::State& state, const std::string& name, bool randomPolishing) {
    const auto resolution = static_cast<std::int32_t>(state.range(0));
    const auto& sculpture = Sculpture(name);
    engine::ScopedJobScheduler scope(Pool());
    const std::string difference = FirstDifference(LiteralResult(name, resolution, randomPolishing),
                                                   Production(sculpture, resolution, randomPolishing));
    if (!difference.empty()) {
        std::cerr << "carving_bench: " << name << " at resolution " << resolution
                  << (randomPolishing ? " with polishing" : "") << ": the production " << difference
                  << " differ from the literal loops\n";
        std::exit(EXIT_FAILURE);
    }
    for (auto _ : state) {
        Prepared result = Production(sculpture, resolution, randomPolishing);
        benchmark::DoNotOptimize(result.order.data());
    }
    state.counters["vertices"] = static_cast<double>(sculpture->Vertices().size());
    state.counters["workers"] = Pool().WorkerCount();
}

}  // namespace

int main(int argc, char** argv) {
    // The shipped settings' top-down order at both resolutions, and the polished (nearest-neighbour) order, whose
    // cost does not depend on the resolution, at 8.
    struct Run {
        int resolution;
        bool randomPolishing;
    };
    for (const char* name : {"stack.obj", "vase.obj", "knot.obj"}) {
        for (const Run run : {Run{8, false}, Run{20, false}, Run{8, true}}) {
            const std::string suffix = std::string(name) + (run.randomPolishing ? "/polished" : "");
            auto* literal = benchmark::RegisterBenchmark(("BM_LiteralPreparation/" + suffix).c_str(),
                                                         BM_LiteralPreparation, std::string(name), run.randomPolishing);
            literal->Arg(run.resolution)->Unit(benchmark::kMillisecond)->UseRealTime();
            // One literal pass over the largest sculpture takes seconds.
            if (std::string(name) == "knot.obj")
                literal->Iterations(1);
            benchmark::RegisterBenchmark(("BM_ProductionPreparation/" + suffix).c_str(), BM_ProductionPreparation,
                                         std::string(name), run.randomPolishing)
                ->Arg(run.resolution)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
