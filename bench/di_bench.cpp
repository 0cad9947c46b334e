// Container start of a scene-sized graph (300 single instances, three injected fields each, cycles included)
// against wiring the same graph by hand.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <utility>

#include "platform/di/container.h"

namespace {

// Builds one graph of kCount node types in two ways and times both. The container path binds the
// node types and leaves injection and initialization to Start; the hand path does the same work as
// separate passes over an array of type-erased pointers: make, wire, initialize. The links are
// shared pointers that form cycles, so the hand path has to cut them before it drops its array.
// The passes are tables of function pointers, one entry per node type, walked in index order.
constexpr int kCount = 300;

template <int N>
class INode {
public:
    virtual ~INode() = default;
    virtual int Id() const = 0;
};

template <int N>
class Node : public INode<N>, public di::IInitializable, public di::IDisposable {
public:
    using Contracts = di::Contracts<INode<N>>;

    int Id() const override { return N; }
    // Calls through all three links, so they must be set first, by injection or by WireOne.
    void Initialize() override { sum = a->Id() + b->Id() + c->Id(); }
    void Dispose() override { sum = 0; }

    // The indices wrap round: node 299 links to nodes 0, 6 and 12, which gives it a sum of 18.
    // Following a alone passes through all 300 nodes and comes back to the start.
    std::shared_ptr<INode<(N + 1) % kCount>> a;
    std::shared_ptr<INode<(N + 7) % kCount>> b;
    std::shared_ptr<INode<(N + 13) % kCount>> c;
    int sum = 0;
    DI_INJECT(a, b, c)
};

using Nodes = std::array<std::shared_ptr<void>, kCount>;

// The cast is unchecked: slot N must hold the Node<N> that MakeOne<N> put there.
template <int N>
std::shared_ptr<Node<N>> At(const Nodes& nodes) {
    return std::static_pointer_cast<Node<N>>(nodes[N]);
}

template <int N>
void BindOne(di::Container& container) {
    container.BindContracts<Node<N>>().NonLazy();
}

template <int N>
void MakeOne(Nodes& nodes) {
    nodes[N] = std::make_shared<Node<N>>();
}

template <int N>
void WireOne(Nodes& nodes) {
    auto node = At<N>(nodes);
    node->a = At<(N + 1) % kCount>(nodes);
    node->b = At<(N + 7) % kCount>(nodes);
    node->c = At<(N + 13) % kCount>(nodes);
}

template <int N>
void InitializeOne(Nodes& nodes) {
    At<N>(nodes)->Initialize();
}

// Clearing the array alone would free nothing, because the nodes own one another in cycles;
// resetting the links lets their counts reach zero.
template <int N>
void UnwireOne(Nodes& nodes) {
    auto node = At<N>(nodes);
    node->Dispose();
    node->a.reset();
    node->b.reset();
    node->c.reset();
}

// Tables of one function per node type, rather than one huge fold, keep compilers within their limits.
template <class TFunction, template <int> class TStep, int... Ns>
constexpr std::array<TFunction, kCount> Table(std::integer_sequence<int, Ns...>) {
    return {TStep<Ns>::function...};
}
template <int N>
struct Bind {
    static constexpr void (*function)(di::Container&) = &BindOne<N>;
};
template <int N>
struct Make {
    static constexpr void (*function)(Nodes&) = &MakeOne<N>;
};
template <int N>
struct Wire {
    static constexpr void (*function)(Nodes&) = &WireOne<N>;
};
template <int N>
struct Initialize {
    static constexpr void (*function)(Nodes&) = &InitializeOne<N>;
};
template <int N>
struct Unwire {
    static constexpr void (*function)(Nodes&) = &UnwireOne<N>;
};

constexpr auto kSequence = std::make_integer_sequence<int, kCount>{};
constexpr auto kBind = Table<void (*)(di::Container&), Bind>(kSequence);
constexpr auto kMake = Table<void (*)(Nodes&), Make>(kSequence);
constexpr auto kWire = Table<void (*)(Nodes&), Wire>(kSequence);
constexpr auto kInitialize = Table<void (*)(Nodes&), Initialize>(kSequence);
constexpr auto kUnwire = Table<void (*)(Nodes&), Unwire>(kSequence);

void BindAll(di::Container& container) {
    for (auto bind : kBind)
        bind(container);
}

void Run(const std::array<void (*)(Nodes&), kCount>& steps, Nodes& nodes) {
    for (auto step : steps)
        step(nodes);
}

void BM_ContainerStart(benchmark::State& state) {
    for (auto _ : state) {
        // Held on the heap so that its destruction can fall inside the paused stretch below;
        // construction and binding stay in the measured time.
        auto container = std::make_unique<di::Container>();
        BindAll(*container);
        container->Start();
        benchmark::DoNotOptimize(container.get());
        state.PauseTiming();
        container.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ContainerStart)->Unit(benchmark::kMicrosecond);

void BM_ContainerStartAndTeardown(benchmark::State& state) {
    for (auto _ : state) {
        di::Container container;
        BindAll(container);
        container.Start();
        benchmark::DoNotOptimize(&container);
    }
}
BENCHMARK(BM_ContainerStartAndTeardown)->Unit(benchmark::kMicrosecond);

void BM_HandWired(benchmark::State& state) {
    for (auto _ : state) {
        Nodes nodes;
        Run(kMake, nodes);
        // A separate pass, because node 0 already needs node 13, whose slot is still empty while
        // the nodes are being made.
        Run(kWire, nodes);
        Run(kInitialize, nodes);
        benchmark::DoNotOptimize(nodes.data());
        state.PauseTiming();
        Run(kUnwire, nodes);
        nodes = {};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HandWired)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
