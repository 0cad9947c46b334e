#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/rx/disposable.h"

namespace engine {

// How long a job buffer lives: Temp and TempJob within one frame step, Persistent until it is released.
enum class Allocator { Temp, TempJob, Persistent };

namespace detail {
void CountJobBuffer(Allocator allocator, std::int64_t change);
[[noreturn]] void ThrowBufferIndex(std::int64_t index, std::int64_t length, bool created);
[[noreturn]] void ThrowBufferLength(const char* what, std::size_t given, std::int64_t length);
}  // namespace detail

// Counts the job buffers alive, so that tests can see that a frame step released its temporary ones.
class JobBuffers {
public:
    static std::int64_t LiveCount(Allocator allocator);
};

// A job's handle on a job buffer (or a part of one): it does not own the entries, and a const view still writes
// them, so that a job's const Execute can fill its output buffers. Indexing is bounds-checked.
template <class T>
class BufferView {
public:
    BufferView() = default;
    BufferView(T* data, std::int32_t length) : data_(data), length_(length) {}
    // A writable view reads as a read-only one.
    template <class U>
    requires std::is_same_v<const U, T> BufferView(const BufferView<U>& other)
        : data_(other.AsSpan().data()), length_(other.Length()) {}

    std::int32_t Length() const { return length_; }
    // std::out_of_range outside the view.
    T& operator[](std::int64_t index) const {
        if (index < 0 || index >= length_)
            detail::ThrowBufferIndex(index, length_, data_ != nullptr);
        return data_[static_cast<std::size_t>(index)];
    }
    std::span<T> AsSpan() const { return {data_, static_cast<std::size_t>(length_)}; }

private:
    T* data_ = nullptr;
    std::int32_t length_ = 0;
};

// A fixed-length buffer that jobs read and write: made zeroed (or from a copy), indexed with bounds checks,
// released by Dispose or when it goes. Move-only, so that one owner releases it. Worker code must not make or
// release buffers; jobs only use the buffers they were given.
template <class T>
requires std::is_trivially_copyable_v<T>
class NativeArray final : public rx::IDisposable {
public:
    NativeArray() = default;
    // std::invalid_argument for a negative length.
    NativeArray(std::int32_t length, Allocator allocator) : allocator_(allocator) {
        if (length < 0)
            throw std::invalid_argument("A job buffer cannot have a negative length (" + std::to_string(length) + ")");
        data_ = std::make_unique<T[]>(static_cast<std::size_t>(length));
        length_ = length;
        detail::CountJobBuffer(allocator_, 1);
    }
    // A copy of `source`; std::invalid_argument for more than 2^31 − 1 entries.
    NativeArray(std::span<const T> source, Allocator allocator) : NativeArray(CheckedLength(source.size()), allocator) {
        std::copy(source.begin(), source.end(), data_.get());
    }
    NativeArray(const std::vector<T>& source, Allocator allocator)
        : NativeArray(std::span<const T>(source), allocator) {}

    NativeArray(NativeArray&& other) noexcept
        : data_(std::move(other.data_)), length_(std::exchange(other.length_, 0)), allocator_(other.allocator_) {}
    NativeArray& operator=(NativeArray&& other) noexcept {
        if (this != &other) {
            Dispose();
            data_ = std::move(other.data_);
            length_ = std::exchange(other.length_, 0);
            allocator_ = other.allocator_;
        }
        return *this;
    }
    NativeArray(const NativeArray&) = delete;
    NativeArray& operator=(const NativeArray&) = delete;
    ~NativeArray() override { Dispose(); }

    bool IsCreated() const { return data_ != nullptr; }
    std::int32_t Length() const { return length_; }
    Allocator GetAllocator() const { return allocator_; }

    // std::out_of_range outside the buffer or once it is released.
    T& operator[](std::int64_t index) {
        Check(index);
        return data_[static_cast<std::size_t>(index)];
    }
    const T& operator[](std::int64_t index) const {
        Check(index);
        return data_[static_cast<std::size_t>(index)];
    }

    std::span<T> AsSpan() { return {data_.get(), static_cast<std::size_t>(length_)}; }
    std::span<const T> AsSpan() const { return {data_.get(), static_cast<std::size_t>(length_)}; }
    // What a job takes: views that stay valid until the buffer is released or moved from.
    BufferView<T> View() { return {data_.get(), length_}; }
    BufferView<const T> View() const { return {data_.get(), length_}; }

    // The lengths must be equal (std::invalid_argument otherwise).
    void CopyFrom(std::span<const T> source) {
        if (static_cast<std::int64_t>(source.size()) != length_)
            detail::ThrowBufferLength("copied from", source.size(), length_);
        std::copy(source.begin(), source.end(), data_.get());
    }
    void CopyFrom(const std::vector<T>& source) { CopyFrom(std::span<const T>(source)); }
    void CopyTo(std::span<T> destination) const {
        if (static_cast<std::int64_t>(destination.size()) != length_)
            detail::ThrowBufferLength("copied to", destination.size(), length_);
        std::copy(data_.get(), data_.get() + length_, destination.begin());
    }
    std::vector<T> ToVector() const { return std::vector<T>(data_.get(), data_.get() + length_); }

    // Releases the buffer; later calls do nothing.
    void Dispose() override {
        if (data_) {
            data_.reset();
            length_ = 0;
            detail::CountJobBuffer(allocator_, -1);
        }
    }

private:
    static std::int32_t CheckedLength(std::size_t size) {
        if (size > static_cast<std::size_t>(INT32_MAX))
            throw std::invalid_argument("A job buffer holds at most 2147483647 entries");
        return static_cast<std::int32_t>(size);
    }
    void Check(std::int64_t index) const {
        if (index < 0 || index >= length_)
            detail::ThrowBufferIndex(index, length_, data_ != nullptr);
    }

    std::unique_ptr<T[]> data_;
    std::int32_t length_ = 0;
    Allocator allocator_ = Allocator::Persistent;
};

// Runs jobs. The batches of a parallel-for are fixed by the length and the batch size alone,
// [k·batchSize, min((k + 1)·batchSize, length)), so a job whose indices write only their own entries gives the same
// bits whatever the number of workers. Both calls return when the whole job is done; an exception thrown by the
// job reaches the caller (when several batches throw, one of the exceptions).
class IJobScheduler {
public:
    virtual ~IJobScheduler() = default;
    // Threads that may run batches at once, the calling thread included.
    virtual int WorkerCount() const = 0;
    // Calls batch(begin, end) for every batch. std::invalid_argument for a negative length or a batch size
    // below 1.
    virtual void ParallelFor(std::int32_t length, std::int32_t batchSize,
                             const std::function<void(std::int32_t begin, std::int32_t end)>& batch) = 0;
    // Runs a single job.
    virtual void Run(const std::function<void()>& job) = 0;
};

// Every batch in order on the calling thread.
class SerialJobScheduler final : public IJobScheduler {
public:
    int WorkerCount() const override { return 1; }
    void ParallelFor(std::int32_t length, std::int32_t batchSize,
                     const std::function<void(std::int32_t, std::int32_t)>& batch) override;
    void Run(const std::function<void()>& job) override;
};

// Batches spread over a pool of worker threads; the calling thread takes part.
class TbbJobScheduler final : public IJobScheduler {
public:
    // As many workers as the machine has cores.
    TbbJobScheduler();
    // std::invalid_argument below 1.
    explicit TbbJobScheduler(int workerCount);
    ~TbbJobScheduler() override;

    int WorkerCount() const override;
    void ParallelFor(std::int32_t length, std::int32_t batchSize,
                     const std::function<void(std::int32_t, std::int32_t)>& batch) override;
    void Run(const std::function<void()>& job) override;

    // The number of cores the pool uses by default.
    static int DefaultWorkerCount();

private:
    struct Arena;
    std::unique_ptr<Arena> arena_;
};

// Batches spread over worker threads of its own, plain std::threads; the calling thread takes part. The same
// batches as every scheduler; what it is for is a ThreadSanitizer build (TESS_TSAN), where every synchronisation
// must be instrumented, and oneTBB's pool is not. A parallel-for started inside a batch runs on its own thread.
class ThreadJobScheduler final : public IJobScheduler {
public:
    // As many workers as the machine has cores.
    ThreadJobScheduler();
    // std::invalid_argument below 1.
    explicit ThreadJobScheduler(int workerCount);
    ~ThreadJobScheduler() override;

    int WorkerCount() const override;
    void ParallelFor(std::int32_t length, std::int32_t batchSize,
                     const std::function<void(std::int32_t, std::int32_t)>& batch) override;
    void Run(const std::function<void()>& job) override;

    // The number of cores, at least 1.
    static int DefaultWorkerCount();

private:
    struct Pool;
    std::unique_ptr<Pool> pool_;
};

// The pool the program and the tests run jobs on: oneTBB's, or plain threads in a ThreadSanitizer build.
#if defined(TESS_PLAIN_THREAD_JOBS)
using PoolJobScheduler = ThreadJobScheduler;
#else
using PoolJobScheduler = TbbJobScheduler;
#endif

// A job that a parallel-for runs once per index.
template <class TJob>
concept ParallelForJob = requires(const TJob& job, std::int32_t index) {
    job.Execute(index);
};
// A job run once.
template <class TJob>
concept SingleJob = requires(const TJob& job) {
    job.Execute();
};

// The engine's job system. Its scheduler is serial until the application installs another; jobs are scheduled
// and completed at once by the calling code, on the main thread, so no job outlives the call that started it.
class JobSystem {
public:
    static IJobScheduler& Current();
    // Installs `scheduler` (not owned) and returns the previous one; nullptr restores the serial scheduler.
    static IJobScheduler* SetCurrent(IJobScheduler* scheduler);

    // Runs job.Execute(i) for every i in [0, length), in batches of batchSize, and waits for it. The job is
    // shared by the workers: Execute must write only the entries of its own index.
    template <ParallelForJob TJob>
    static void ScheduleParallelAndComplete(const TJob& job, std::int32_t length, std::int32_t batchSize) {
        Current().ParallelFor(length, batchSize, [&job](std::int32_t begin, std::int32_t end) {
            for (std::int32_t i = begin; i < end; ++i)
                job.Execute(i);
        });
    }

    // Runs job.Execute() on the job system and waits for it.
    template <SingleJob TJob>
    static void ScheduleAndComplete(const TJob& job) {
        Current().Run([&job] { job.Execute(); });
    }
};

// Installs a scheduler for a scope; the previous one comes back after.
class ScopedJobScheduler {
public:
    explicit ScopedJobScheduler(IJobScheduler& scheduler) : previous_(JobSystem::SetCurrent(&scheduler)) {}
    ~ScopedJobScheduler() { JobSystem::SetCurrent(previous_); }
    ScopedJobScheduler(const ScopedJobScheduler&) = delete;
    ScopedJobScheduler& operator=(const ScopedJobScheduler&) = delete;

private:
    IJobScheduler* previous_;
};

}  // namespace engine
