// Per-value dispatch cost of the reactive layer. The counter "per_value_per_subscriber" is the time of one
// OnNext divided by the number of observers it reached; the budget is 50 ns in a Release build.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/rx/rx.h"

namespace {

void SetPerValueCounter(benchmark::State& state, std::int64_t observers) {
    state.counters["per_value_per_subscriber"] = benchmark::Counter(
        static_cast<double>(state.iterations() * observers), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<rx::Subscription> Attach(const rx::Observable<int>& source, std::int64_t observers, std::int64_t& sum) {
    std::vector<rx::Subscription> subscriptions;
    for (std::int64_t i = 0; i < observers; ++i) {
        subscriptions.push_back(source.Subscribe([&sum](int v) { sum += v; }));
    }
    return subscriptions;
}

void BM_SubjectDispatch(benchmark::State& state) {
    const std::int64_t observers = state.range(0);
    rx::Subject<int> subject;
    std::int64_t sum = 0;
    auto subscriptions = Attach(subject.AsObservable(), observers, sum);
    int value = 0;
    for (auto _ : state)
        subject.OnNext(value++);
    benchmark::DoNotOptimize(sum);
    SetPerValueCounter(state, observers);
}
BENCHMARK(BM_SubjectDispatch)->Arg(1)->Arg(10);

// The same through a shared pipeline: one source subscription, the published subject fans out.
void BM_ShareDispatch(benchmark::State& state) {
    const std::int64_t observers = state.range(0);
    rx::Subject<int> subject;
    auto shared = subject.AsObservable().Share();
    std::int64_t sum = 0;
    auto subscriptions = Attach(shared, observers, sum);
    int value = 0;
    for (auto _ : state)
        subject.OnNext(value++);
    benchmark::DoNotOptimize(sum);
    SetPerValueCounter(state, observers);
}
BENCHMARK(BM_ShareDispatch)->Arg(1)->Arg(10);

// Four operators between the subject and one observer; every value passes all of them.
void BM_PipelineDispatch(benchmark::State& state) {
    rx::Subject<int> subject;
    auto pipeline = subject.AsObservable()
                        .Where([](int v) { return v >= 0; })
                        .Select([](int v) { return v * 2; })
                        .Scan([](int total, int v) { return total ^ v; })
                        .Select([](int v) { return v + 1; });
    std::int64_t sum = 0;
    auto subscription = pipeline.Subscribe([&sum](int v) { sum += v; });
    int value = 0;
    for (auto _ : state)
        subject.OnNext(value++ & 0xffff);
    benchmark::DoNotOptimize(sum);
    SetPerValueCounter(state, 1);
}
BENCHMARK(BM_PipelineDispatch);

}  // namespace

BENCHMARK_MAIN();
