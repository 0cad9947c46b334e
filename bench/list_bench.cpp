// The virtualised list with 10 000 items of 100 units over a 1000-unit window, driven by the real frame loop.
// BM_ListGlidingFrame: one frame while the list glides at 30 units a frame (items leave and enter every few
// frames); the goal is well under 1 ms a frame. BM_ListIdleFrame: one frame of a list at rest, whose every pass
// runs and finds nothing to do; an idle frame must not allocate. The counters give the heap allocations per frame,
// counted by the replaced global operator new, and the same for a frame of the bare engine without a list, so
// that the list's own share shows.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/engine/input.h"
#include "platform/engine/testing/engine_scope.h"
#include "ui/testing/list_fixture.h"

namespace {

std::atomic<std::int64_t> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr std::int32_t ItemCount = 10000;

struct GlidingList {
    engine::testing::EngineScope scope;
    ui::testing::ListWorld world;
    int finger = 0;

    GlidingList() {
        world.conf->count = ItemCount;
        world.conf->recording = false;
        world.conf->ListScrollThreshold.SetValue(1.0f);
        world.conf->ListGeometricDrag.SetValue(1.0f);
        world.conf->ListLinearDrag.SetValue(0.0f);
        world.controller->Initialize();
        world.conf->Enabled.SetValue(true);
        world.conf->ManualDragEnabled.SetValue(true);
        scope.Step();
    }

    // A scripted fling: the last frame's movement (30 units, up or down) becomes the glide speed.
    void Fling(float direction) {
        engine::InputFeeder::Reset();
        glm::vec2 pointer = world.MaskCentre();
        engine::InputFeeder::TouchDown(++finger, pointer);
        scope.Step();
        pointer.y += direction * 5.0f;
        engine::InputFeeder::TouchMove(finger, pointer);
        scope.Step();
        pointer.y += direction * 30.0f;
        engine::InputFeeder::TouchMove(finger, pointer);
        scope.Step();
        engine::InputFeeder::TouchUp(finger);
        scope.Step();
    }
};

void SetAllocationCounter(benchmark::State& state, std::int64_t counted) {
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(counted) / static_cast<double>(state.iterations()));
}

void BM_ListGlidingFrame(benchmark::State& state) {
    GlidingList list;
    float direction = 1.0f;
    list.Fling(direction);
    std::int64_t counted = 0;
    for (auto _ : state) {
        if (list.world.controller->CurrentSpeed() == 0.0f) {
            // Stopped at an end: fling back the other way, untimed.
            state.PauseTiming();
            direction = -direction;
            list.Fling(direction);
            state.ResumeTiming();
        }
        const auto before = allocations.load(std::memory_order_relaxed);
        list.scope.Step();
        counted += allocations.load(std::memory_order_relaxed) - before;
    }
    SetAllocationCounter(state, counted);
    benchmark::DoNotOptimize(list.world.ContainerY());
}
BENCHMARK(BM_ListGlidingFrame)->Unit(benchmark::kMicrosecond);

void BM_ListIdleFrame(benchmark::State& state) {
    GlidingList list;
    list.scope.Step(3);
    std::int64_t counted = 0;
    for (auto _ : state) {
        const auto before = allocations.load(std::memory_order_relaxed);
        list.scope.Step();
        counted += allocations.load(std::memory_order_relaxed) - before;
    }
    SetAllocationCounter(state, counted);
}
BENCHMARK(BM_ListIdleFrame)->Unit(benchmark::kMicrosecond);

// The same scene (canvas, mask, container) with the list's controller never started.
void BM_SceneFrameWithoutListController(benchmark::State& state) {
    engine::testing::EngineScope scope;
    ui::testing::ListWorld world;
    scope.Step(3);
    std::int64_t counted = 0;
    for (auto _ : state) {
        const auto before = allocations.load(std::memory_order_relaxed);
        scope.Step();
        counted += allocations.load(std::memory_order_relaxed) - before;
    }
    SetAllocationCounter(state, counted);
}
BENCHMARK(BM_SceneFrameWithoutListController)->Unit(benchmark::kMicrosecond);

// The engine's own frame, without a list, for comparison.
void BM_EngineFrameWithoutList(benchmark::State& state) {
    engine::testing::EngineScope scope;
    scope.Step(3);
    std::int64_t counted = 0;
    for (auto _ : state) {
        const auto before = allocations.load(std::memory_order_relaxed);
        scope.Step();
        counted += allocations.load(std::memory_order_relaxed) - before;
    }
    SetAllocationCounter(state, counted);
}
BENCHMARK(BM_EngineFrameWithoutList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
