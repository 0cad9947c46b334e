// The carving controller playing levels headless at a fixed step of 1/60 s, with the shipped settings on the
// largest shipped sculpture (knot.obj), the job system on the pool and every neighbour by hand (tool levels 1,
// the built-in remote values: a 600-second level).
//
// - PhaseOneSteadyState/8 and /20: the logic time of each frame of phase 1 at resolution 8 and 20, as p50 and
//   p99 (a level is started again whenever its phase 1 ends).
// - WholeLevel/8: one whole level from its load to its end trigger: level seconds per wall second and the p99
//   frame time. Goal in a Release build: p99 at most 1 ms, and the level at least 100 times faster than real time.
//
// Before timing, each benchmark plays a level to its end and checks it: one end trigger, the block carved onto its
// targets, every sculpture vertex painted by pass 3. A failed check stops the run with an error.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "carving/super_mesh_shaper_controller.h"
#include "carving/super_mesh_shaper_installer.h"
#include "carving/testing/carving_world.h"
#include "platform/di/container.h"
#include "platform/engine/jobs.h"
#include "platform/engine/obj_mesh_file.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"

namespace {

using Controller = carving::SuperMeshShaperFromIndependentMeshController;
using Clock = std::chrono::steady_clock;
constexpr auto kStep = std::chrono::nanoseconds(16666667);

std::string ContentFolder() {
    if (const char* folder = std::getenv("TESS_CONTENT_DIR"); folder != nullptr && *folder != '\0')
        return folder;
    return TESS_CONTENT_DIR;
}

const std::shared_ptr<engine::Mesh>& Knot() {
    static const std::shared_ptr<engine::Mesh> mesh =
        engine::ObjMeshFile::Read(ContentFolder() + "/sculptures/knot.obj");
    return mesh;
}

engine::IJobScheduler& Pool() {
    static engine::PoolJobScheduler pool;
    return pool;
}

// The built-in curve values.
std::shared_ptr<carving::testing::HandConfig> BuiltInCurve() {
    auto config = std::make_shared<carving::testing::HandConfig>();
    config->values["in_game_time_per_level_min"] = 30;
    config->values["in_game_time_per_level_max"] = 1200;
    config->values["in_game_time_per_level_target_at_equilibrium"] = 600;
    return config;
}

// One headless game holding the carving of knot.obj at one resolution.
struct LevelWorld {
    engine::ScopedJobScheduler scheduler{Pool()};
    engine::testing::EngineScope engine;
    engine::ScopedLogCapture log;
    carving::testing::CarvingSceneObjects scene;
    carving::testing::CarvingNeighbours world;
    std::shared_ptr<carving::testing::HandEconomy> economy = std::make_shared<carving::testing::HandEconomy>();
    std::shared_ptr<carving::testing::HandConfig> config = BuiltInCurve();
    std::shared_ptr<carving::testing::HandRunningLevels> running =
        std::make_shared<carving::testing::HandRunningLevels>();
    std::shared_ptr<carving::SuperMeshShaperFromIndependentMeshSettings> settings;
    carving::testing::LevelPtr level = carving::testing::MakeLevel("knot", 1, "marble");
    di::Container container;
    std::shared_ptr<Controller> controller;
    int endTriggers = 0;
    rx::Subscription endWatch;

    explicit LevelWorld(int resolution) {
        const engine::ScopedAssetsFolder content(ContentFolder());
        settings = std::make_shared<carving::SuperMeshShaperFromIndependentMeshSettings>(
            *carving::SuperMeshShaperFromIndependentMeshSettings::Load());
        settings->resolution = resolution;
        carving::testing::SetAvatarModels(*settings);
        world.assets->objects["knot"] = carving::testing::MakeSculptureObject(Knot());
        scene.Bind(container);
        world.Bind(container);
        container.Bind<gameplay::IUserAttributesController>().FromInstance(economy);
        container.Bind<gameplay::IBoosterStateStream>().FromInstance(economy);
        container.Bind<data::IConfigValuesService>().FromInstance(config);
        container.Bind<gameplay::IAllSavesRunningLevels>().FromInstance(running);
        container.Install<carving::SuperMeshShaperFromIndependentMeshInstaller>(settings);
        container.Start();
        controller = container.Resolve<Controller>();
        endWatch =
            rx::From(std::static_pointer_cast<screens::IEndGameTriggerStream>(controller)).Subscribe([this](rx::Unit) {
                ++endTriggers;
            });
        engine.loop.Step(std::chrono::nanoseconds(0));
    }
    ~LevelWorld() {
        endWatch->Dispose();
        container.Dispose();
    }

    void Start() {
        world.Load(level);
        world.OpenInGame();
    }
    bool InPhaseOne() const { return economy->first.Value() == 1.0; }
    // One frame; its logic time.
    Clock::duration Frame() {
        const auto start = Clock::now();
        engine.loop.Step(kStep);
        return Clock::now() - start;
    }

    // Empty when the level ended as it should.
    std::string CheckedLevel() {
        const int before = endTriggers;
        Start();
        for (int frame = 0; frame < 2'000'000 && endTriggers == before; ++frame)
            engine.loop.Step(kStep);
        if (endTriggers != before + 1)
            return "the level did not end with one trigger";
        const carving::SculptMeshState& state = controller->MeshState();
        const auto targets = state.targetPositions->ToVector();
        for (std::size_t v = 0; v < targets.size(); ++v) {
            const glm::vec3 d = targets[v] - state.superMeshVerticesBufferArray[v];
            if (d.x * d.x + d.y * d.y + d.z * d.z > 0.0001f + 1e-6f)
                return "block vertex " + std::to_string(v) + " is not on its target";
        }
        for (const glm::vec2& uv : scene.targetFilter->GetMesh()->Uv2())
            if (uv != glm::vec2(1.0f, 1.0f))
                return "a sculpture vertex is not painted by pass 3";
        return {};
    }
};

double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

void PhaseOneSteadyState(benchmark::State& state) {
    LevelWorld level(static_cast<int>(state.range(0)));
    if (const std::string error = level.CheckedLevel(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> frames;
    for (auto _ : state) {
        if (!level.InPhaseOne()) {
            state.PauseTiming();
            level.Start();
            while (!level.InPhaseOne())
                level.engine.loop.Step(kStep);
            state.ResumeTiming();
        }
        frames.push_back(std::chrono::duration<double, std::milli>(level.Frame()).count());
    }
    state.counters["p50_ms"] = Percentile(frames, 0.50);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
}
BENCHMARK(PhaseOneSteadyState)->Arg(8)->Arg(20)->Unit(benchmark::kMicrosecond)->Iterations(20000);

void WholeLevel(benchmark::State& state) {
    LevelWorld level(static_cast<int>(state.range(0)));
    if (const std::string error = level.CheckedLevel(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> frames;
    double levelSeconds = 0.0;
    double wallSeconds = 0.0;
    for (auto _ : state) {
        const int before = level.endTriggers;
        const auto start = Clock::now();
        level.Start();
        std::int64_t count = 0;
        while (level.endTriggers == before) {
            frames.push_back(std::chrono::duration<double, std::milli>(level.Frame()).count());
            ++count;
        }
        wallSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        levelSeconds += static_cast<double>(count) * std::chrono::duration<double>(kStep).count();
    }
    state.counters["level_s_per_wall_s"] = levelSeconds / wallSeconds;
    state.counters["p99_frame_ms"] = Percentile(frames, 0.99);
    state.counters["max_frame_ms"] = frames.empty() ? 0.0 : *std::max_element(frames.begin(), frames.end());
}
BENCHMARK(WholeLevel)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
