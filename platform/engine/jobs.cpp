/*
 * Splits a parallel-for into batches and runs them on one of three schedulers: in order on the
 * caller, in a oneTBB arena, or on a pool of plain threads. All three get their batches from
 * BatchCount and RunBatch, so the bounds are the same whichever runs them. In the thread pool, Run
 * publishes a job under the mutex, the workers and the caller draw batch numbers from a shared
 * atomic counter in Drain, and the caller waits until the last batch is counted off. The live
 * buffer counters and the current scheduler are process-wide state held in function-local statics.
 */
#include "platform/engine/jobs.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

namespace engine {

namespace {

// One counter per Allocator value, indexed by the enumerator's number, so the array size must grow
// with the enum. Being a function-local static, it is ready even for a buffer made during static
// initialisation.
std::array<std::atomic<std::int64_t>, 3>& LiveBuffers() {
    static std::array<std::atomic<std::int64_t>, 3> counts{};
    return counts;
}

// Rounds up, so a partial last batch counts: length 100 with batch size 32 gives 131 / 32 = 4.
// Length 0 gives 31 / 32 = 0, meaning no batches.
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
    // The last batch is cut at the length: for k = 3, batch size 32 and length 100 the range is
    // [96, 100), not [96, 128). The uncut end can pass 2^31 - 1, hence the 64-bit sum.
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
    // Relaxed order is enough because the counter publishes no other data; only its own total
    // matters.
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

// Defaulted here and not in the header because unique_ptr needs the complete Arena type to delete
// it.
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
    // Work started inside execute stays within this arena's worker limit. The call blocks until
    // the loop is done, which keeps the by-reference captures valid.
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

namespace {

// Batches running on this thread; a parallel-for started inside one runs on the spot.
thread_local int t_batchDepth = 0;

struct BatchScope {
    BatchScope() { ++t_batchDepth; }
    // Running in a destructor, the decrement also happens when a batch throws; otherwise this
    // thread would run its later parallel-fors serially for good.
    ~BatchScope() { --t_batchDepth; }
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;
};

}  // namespace

struct ThreadJobScheduler::Pool {
    // One parallel-for: every thread takes the next batch until none is left.
    struct Job {
        const std::function<void(std::int32_t)>* runBatch = nullptr;
        std::int32_t batches = 0;
        std::atomic<std::int32_t> next{0};
        std::atomic<bool> failed{false};
        // Guarded by the pool's mutex.
        std::int32_t unfinished = 0;
        std::exception_ptr failure;
    };

    explicit Pool(int workerCount) {
        // The calling thread is one of the workers, so a count of 4 starts 3 threads and a count
        // of 1 starts none.
        threads.reserve(static_cast<std::size_t>(workerCount - 1));
        for (int i = 1; i < workerCount; ++i)
            threads.emplace_back([this] { Work(); });
    }

    ~Pool() {
        {
            // Set under the mutex so that a worker which has just tested the wait condition, but
            // is not yet asleep, cannot miss the wake-up.
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (auto& thread : threads)
            thread.join();
    }

    void Work() {
        std::uint64_t seen = 0;
        std::unique_lock lock(mutex);
        for (;;) {
            // A worker compares generations because current may still hold a job it has already
            // drained; testing the pointer alone would make it spin on that job.
            wake.wait(lock, [&] { return stopping || generation != seen; });
            if (stopping)
                return;
            seen = generation;
            // The copy keeps the job alive after Run drops its own reference. It is null when the
            // worker wakes after Run has already finished and reset current.
            std::shared_ptr<Job> job = current;
            lock.unlock();
            if (job)
                Drain(*job);
            lock.lock();
        }
    }

    // Runs batches of the job until every one is taken. After a batch threw, the rest are only counted off.
    void Drain(Job& job) {
        for (;;) {
            // Each number is handed out once. A late worker draws one past the end and leaves
            // without touching runBatch, which may by then point to a function that no longer
            // exists.
            const std::int32_t k = job.next.fetch_add(1);
            if (k >= job.batches)
                return;
            if (!job.failed.load()) {
                try {
                    BatchScope scope;
                    (*job.runBatch)(k);
                } catch (...) {
                    std::lock_guard lock(mutex);
                    if (!job.failure)
                        job.failure = std::current_exception();
                    job.failed.store(true);
                }
            }
            // Failed and skipped batches are counted off too; if they were not, Run would wait
            // forever.
            std::lock_guard lock(mutex);
            if (--job.unfinished == 0)
                done.notify_all();
        }
    }

    void Run(std::int32_t batches, const std::function<void(std::int32_t)>& runBatch) {
        // Held for the whole call, since current has room for one job. A nested call from a batch
        // would block here, which is why ParallelFor keeps nested loops away from the pool.
        std::lock_guard call(calls);
        auto job = std::make_shared<Job>();
        job->runBatch = &runBatch;
        job->batches = batches;
        job->unfinished = batches;
        {
            std::lock_guard lock(mutex);
            current = job;
            ++generation;
        }
        wake.notify_all();
        Drain(*job);
        std::unique_lock lock(mutex);
        // The caller can run out of batches while workers are still inside theirs. Waiting for
        // them also means that no batch is using the caller's data when an exception is rethrown
        // below.
        done.wait(lock, [&] { return job->unfinished == 0; });
        current.reset();
        if (job->failure)
            std::rethrow_exception(job->failure);
    }

    // One parallel-for at a time.
    std::mutex calls;
    // Guards current, generation, stopping and the job's unfinished and failure. It is not held
    // while a batch runs.
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::shared_ptr<Job> current;
    std::uint64_t generation = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
};

ThreadJobScheduler::ThreadJobScheduler() : ThreadJobScheduler(DefaultWorkerCount()) {}

ThreadJobScheduler::ThreadJobScheduler(int workerCount) {
    if (workerCount < 1)
        throw std::invalid_argument(fmt::format("A job pool needs at least 1 worker (got {})", workerCount));
    pool_ = std::make_unique<Pool>(workerCount);
}

ThreadJobScheduler::~ThreadJobScheduler() = default;

int ThreadJobScheduler::WorkerCount() const {
    return static_cast<int>(pool_->threads.size()) + 1;
}

int ThreadJobScheduler::DefaultWorkerCount() {
    // hardware_concurrency may return 0 when the number is unknown.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void ThreadJobScheduler::ParallelFor(std::int32_t length, std::int32_t batchSize,
                                     const std::function<void(std::int32_t, std::int32_t)>& batch) {
    const std::int32_t batches = BatchCount(length, batchSize);
    if (batches == 0)
        return;
    if (t_batchDepth > 0 || pool_->threads.empty()) {
        for (std::int32_t k = 0; k < batches; ++k)
            RunBatch(k, length, batchSize, batch);
        return;
    }
    pool_->Run(batches, [&](std::int32_t k) { RunBatch(k, length, batchSize, batch); });
}

void ThreadJobScheduler::Run(const std::function<void()>& job) {
    // Does not raise the batch depth, so a parallel-for started by this job can still use the
    // pool.
    job();
}

IJobScheduler& JobSystem::Current() {
    return *CurrentScheduler().load();
}

IJobScheduler* JobSystem::SetCurrent(IJobScheduler* scheduler) {
    // The default scheduler is reported as nullptr, and nullptr installs it, so passing the
    // returned value back restores what was there before.
    IJobScheduler* previous = CurrentScheduler().exchange(scheduler != nullptr ? scheduler : &DefaultScheduler());
    return previous == &DefaultScheduler() ? nullptr : previous;
}

}  // namespace engine
