#include "platform/engine/jobs.h"

#include <array>
#include <atomic>

#include <fmt/format.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

namespace engine {

namespace {

std::array<std::atomic<std::int64_t>, 3>& LiveBuffers() {
    static std::array<std::atomic<std::int64_t>, 3> counts{};
    return counts;
}

std::int32_t BatchCount(std::int32_t length, std::int32_t batchSize) {
    if (length < 0)
        throw std::invalid_argument(fmt::format("A parallel-for cannot run over a negative length ({})", length));
    if (batchSize < 1)
        throw std::invalid_argument(fmt::format("A parallel-for needs a batch size of at least 1 (got {})", batchSize));
    // 64-bit, so that a length near 2^31 does not overflow.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(length) + batchSize - 1) / batchSize);
}

void RunBatch(std::int32_t k, std::int32_t length, std::int32_t batchSize,
              const std::function<void(std::int32_t, std::int32_t)>& batch) {
    const std::int64_t begin = static_cast<std::int64_t>(k) * batchSize;
    const std::int64_t end = std::min<std::int64_t>(begin + batchSize, length);
    batch(static_cast<std::int32_t>(begin), static_cast<std::int32_t>(end));
}

SerialJobScheduler& DefaultScheduler() {
    static SerialJobScheduler scheduler;
    return scheduler;
}

std::atomic<IJobScheduler*>& CurrentScheduler() {
    static std::atomic<IJobScheduler*> current{&DefaultScheduler()};
    return current;
}

}  // namespace

namespace detail {

void CountJobBuffer(Allocator allocator, std::int64_t change) {
    LiveBuffers()[static_cast<std::size_t>(allocator)].fetch_add(change, std::memory_order_relaxed);
}

void ThrowBufferIndex(std::int64_t index, std::int64_t length, bool created) {
    if (!created)
        throw std::out_of_range(fmt::format("Index {} used on a job buffer that is released or was never made", index));
    throw std::out_of_range(fmt::format("Index {} is outside the job buffer of length {}", index, length));
}

void ThrowBufferLength(const char* what, std::size_t given, std::int64_t length) {
    throw std::invalid_argument(fmt::format("A job buffer of length {} cannot be {} {} entries", length, what, given));
}

}  // namespace detail

std::int64_t JobBuffers::LiveCount(Allocator allocator) {
    return LiveBuffers()[static_cast<std::size_t>(allocator)].load(std::memory_order_relaxed);
}

void SerialJobScheduler::ParallelFor(std::int32_t length, std::int32_t batchSize,
                                     const std::function<void(std::int32_t, std::int32_t)>& batch) {
    const std::int32_t batches = BatchCount(length, batchSize);
    for (std::int32_t k = 0; k < batches; ++k)
        RunBatch(k, length, batchSize, batch);
}

void SerialJobScheduler::Run(const std::function<void()>& job) {
    job();
}

struct TbbJobScheduler::Arena {
    explicit Arena(int workers) : arena(workers) {}
    tbb::task_arena arena;
};

TbbJobScheduler::TbbJobScheduler() : TbbJobScheduler(DefaultWorkerCount()) {}

TbbJobScheduler::TbbJobScheduler(int workerCount) {
    if (workerCount < 1)
        throw std::invalid_argument(fmt::format("A job pool needs at least 1 worker (got {})", workerCount));
    arena_ = std::make_unique<Arena>(workerCount);
}

TbbJobScheduler::~TbbJobScheduler() = default;

int TbbJobScheduler::WorkerCount() const {
    return arena_->arena.max_concurrency();
}

int TbbJobScheduler::DefaultWorkerCount() {
    return tbb::info::default_concurrency();
}

void TbbJobScheduler::ParallelFor(std::int32_t length, std::int32_t batchSize,
                                  const std::function<void(std::int32_t, std::int32_t)>& batch) {
    const std::int32_t batches = BatchCount(length, batchSize);
    if (batches == 0)
        return;
    arena_->arena.execute([&] {
        // One task per batch: the batch bounds never depend on how the pool splits the work.
        tbb::parallel_for(tbb::blocked_range<std::int32_t>(0, batches, 1),
                          [&](const tbb::blocked_range<std::int32_t>& range) {
                              for (std::int32_t k = range.begin(); k != range.end(); ++k)
                                  RunBatch(k, length, batchSize, batch);
                          });
    });
}

void TbbJobScheduler::Run(const std::function<void()>& job) {
    arena_->arena.execute([&] { job(); });
}

IJobScheduler& JobSystem::Current() {
    return *CurrentScheduler().load();
}

IJobScheduler* JobSystem::SetCurrent(IJobScheduler* scheduler) {
    IJobScheduler* previous = CurrentScheduler().exchange(scheduler != nullptr ? scheduler : &DefaultScheduler());
    return previous == &DefaultScheduler() ? nullptr : previous;
}

}  // namespace engine
