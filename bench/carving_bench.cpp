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
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "carving/level_precomputed_infos.h"
#include "carving/level_preparation.h"
#include "carving/reference/level_preparation_reference.h"
#include "platform/engine/jobs.h"
#include "platform/engine/mesh.h"
#include "platform/engine/obj_mesh_file.h"

namespace {

// Read only with random polishing, which the shipped settings leave off; fixed so that runs compare.
constexpr std::uint32_t kSeed = 5489u;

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
    static engine::PoolJobScheduler pool;
    return pool;
}

// The literal results per sculpture, resolution and polishing, kept from the literal run (or made for the check).
const carving::LevelPrecomputedInfos& LiteralResult(const std::string& name, std::int32_t resolution,
                                                    bool randomPolishing) {
    static std::map<std::tuple<std::string, std::int32_t, bool>, carving::LevelPrecomputedInfos> results;
    const auto key = std::make_tuple(name, resolution, randomPolishing);
    auto found = results.find(key);
    if (found == results.end())
        found =
            results.emplace(key, carving::reference::PrepareLevel(*Sculpture(name), resolution, kSeed, randomPolishing))
                .first;
    return found->second;
}

void BM_LiteralPreparation(benchmark::State& state, const std::string& name, bool randomPolishing) {
    const auto resolution = static_cast<std::int32_t>(state.range(0));
    const auto& sculpture = Sculpture(name);
    for (auto _ : state) {
        carving::LevelPrecomputedInfos result =
            carving::reference::PrepareLevel(*sculpture, resolution, kSeed, randomPolishing);
        benchmark::DoNotOptimize(result.sortedTrianglesTotal.data());
    }
    state.counters["vertices"] = static_cast<double>(sculpture->Vertices().size());
    (void)LiteralResult(name, resolution, randomPolishing);
}

void BM_ProductionPreparation(benchmark::State& state, const std::string& name, bool randomPolishing) {
    const auto resolution = static_cast<std::int32_t>(state.range(0));
    const auto& sculpture = Sculpture(name);
    engine::ScopedJobScheduler scope(Pool());
    const auto difference =
        carving::FirstDifference(LiteralResult(name, resolution, randomPolishing),
                                 carving::PrepareLevel(sculpture, resolution, kSeed, randomPolishing));
    if (difference) {
        std::cerr << "carving_bench: " << name << " at resolution " << resolution
                  << (randomPolishing ? " with polishing" : "")
                  << ": the production path differs from the literal loops: " << *difference << '\n';
        std::exit(EXIT_FAILURE);
    }
    for (auto _ : state) {
        carving::LevelPrecomputedInfos result = carving::PrepareLevel(sculpture, resolution, kSeed, randomPolishing);
        benchmark::DoNotOptimize(result.sortedTrianglesTotal.data());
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
