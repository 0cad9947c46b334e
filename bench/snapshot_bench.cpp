// The software snapshot of the engine over the block of the largest shipped sculpture (knot): 512 x 512 pixels,
// the whole block in view, before carving (the full cube of cubes) and carved (every block vertex on its target).
// Resolution 8 is the shipped baked block; 20, the largest the settings allow, is prepared before the timing.
// Before a run is timed its picture is drawn twice and must be the same bytes, with the block on it; otherwise the
// run stops with an error.
//
// The sculptures are read from $TESS_CONTENT_DIR/sculptures, else from the source tree's content folder.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "carving/level_precomputed_infos.h"
#include "carving/level_preparation.h"
#include "platform/engine/camera.h"
#include "platform/engine/graphics.h"
#include "platform/engine/jobs.h"
#include "platform/engine/mesh.h"
#include "platform/engine/obj_mesh_file.h"
#include "platform/engine/png_file.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/snapshot.h"
#include "platform/engine/transform.h"

namespace {

constexpr int kSide = 512;
constexpr engine::Color kGround{0.12f, 0.12f, 0.14f, 1.0f};
constexpr engine::Color kBlock{0.85f, 0.7f, 0.5f, 1.0f};

std::string ContentFolder() {
    if (const char* folder = std::getenv("TESS_CONTENT_DIR"); folder != nullptr && *folder != '\0')
        return folder;
    return TESS_CONTENT_DIR;
}

const carving::LevelPrecomputedInfos& KnotBlock(std::int32_t resolution) {
    static std::map<std::int32_t, carving::LevelPrecomputedInfos> blocks;
    auto found = blocks.find(resolution);
    if (found == blocks.end()) {
        const std::string folder = ContentFolder() + "/sculptures/";
        carving::LevelPrecomputedInfos block = carving::LevelPrecomputedInfos::ReadFile(folder + "knot.asset");
        if (block.resolution != resolution) {
            engine::PoolJobScheduler pool;
            engine::ScopedJobScheduler scope(pool);
            block = carving::PrepareLevel(engine::ObjMeshFile::Read(folder + "knot.obj"), resolution, 0, false);
        }
        found = blocks.emplace(resolution, std::move(block)).first;
    }
    return found->second;
}

std::shared_ptr<engine::Texture2D> Render(const engine::Camera& camera, const engine::Mesh& mesh,
                                          const std::vector<engine::Color>& colors) {
    engine::Snapshot snapshot(camera, kSide, kSide, kGround);
    snapshot.Draw(mesh, glm::mat4(1.0f), colors);
    return snapshot.Picture("block");
}

void BM_SnapshotOfTheBlock(benchmark::State& state, bool carved) {
    const auto resolution = static_cast<std::int32_t>(state.range(0));
    const carving::LevelPrecomputedInfos& block = KnotBlock(resolution);
    engine::Mesh mesh("block");
    mesh.SetVertices(carved ? block.targetPositions : block.vertices);
    mesh.SetTriangles(block.triangles);
    const std::vector<engine::Color> colors(mesh.Vertices().size(), kBlock);

    // The block spans x and z within ±2.2 and y from -0.2 to 4.2; seen from the front, a little above.
    const auto eye = engine::SceneObject::CreateStored("Camera");
    auto camera = eye->AddComponent<engine::Camera>();
    camera->SetFieldOfView(40.0f);
    eye->GetTransform().SetPosition(glm::vec3(4.0f, 6.0f, -10.0f));
    eye->GetTransform().SetRotation(engine::LookRotation(glm::vec3(0.0f, 2.0f, 0.0f) - glm::vec3(4.0f, 6.0f, -10.0f)));

    const auto first = Render(*camera, mesh, colors);
    std::int64_t drawn = 0;
    for (const engine::Color32& pixel : first->Pixels())
        drawn += pixel != engine::Color32::FromColor(kGround) ? 1 : 0;
    if (drawn == 0 || engine::PngFile::Encode(*first) != engine::PngFile::Encode(*Render(*camera, mesh, colors))) {
        std::cerr << "snapshot_bench: the block at resolution " << resolution
                  << (drawn == 0 ? " is not in the picture" : " gives other pixels when drawn again") << '\n';
        std::exit(EXIT_FAILURE);
    }

    for (auto _ : state) {
        auto picture = Render(*camera, mesh, colors);
        benchmark::DoNotOptimize(picture->Pixels().data());
    }
    state.counters["triangles"] = static_cast<double>(mesh.Triangles().size() / 3);
    state.counters["drawn_pixels"] = static_cast<double>(drawn);
}

}  // namespace

int main(int argc, char** argv) {
    for (const bool carved : {false, true}) {
        benchmark::RegisterBenchmark(carved ? "BM_SnapshotOfTheBlock/knot/carved" : "BM_SnapshotOfTheBlock/knot/uncut",
                                     BM_SnapshotOfTheBlock, carved)
            ->Arg(8)
            ->Arg(20)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
