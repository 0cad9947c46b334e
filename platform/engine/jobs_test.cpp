/*
 * Checks that the schedulers agree on batches and results, that exceptions reach the caller, and
 * that job buffers are bounds-checked and counted. RunAverages is the shared workload: it installs
 * a scheduler for its scope, runs a float job over temporary buffers and returns a copy of the
 * output. Comparing those copies byte for byte shows whether the choice of scheduler or the number
 * of workers leaks into the result.
 */
#include "platform/engine/jobs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <glm/glm.hpp>

namespace {

// Float sums over all entries: any change in the order of the adds would change the bits.
struct AverageOfNeighboursJob {
    engine::BufferView<const glm::vec3> positions;
    engine::BufferView<glm::vec3> averages;

    // Reads all positions but writes only averages[i], so workers share no output entry and need
    // no lock.
    void Execute(std::int32_t i) const {
        glm::vec3 sum(0.0f);
        int count = 0;
        for (std::int32_t j = 0; j < positions.Length(); ++j) {
            const glm::vec3 d = positions[j] - positions[i];
            // The point itself is at distance 0 and passes this test, so count is at least 1 and
            // the division below is never by zero.
            if (glm::dot(d, d) < 0.5f) {
                sum += positions[j] * 0.37f;
                ++count;
            }
        }
        averages[i] = sum / static_cast<float>(count);
    }
};

std::vector<glm::vec3> RunAverages(engine::IJobScheduler& scheduler) {
    engine::ScopedJobScheduler scope(scheduler);
    std::vector<glm::vec3> points;
    for (int i = 0; i < 2000; ++i)
        points.push_back(glm::vec3(std::sin(i * 0.1f), std::cos(i * 0.37f), 0.001f * i));
    engine::NativeArray<glm::vec3> positions(points, engine::Allocator::TempJob);
    engine::NativeArray<glm::vec3> averages(positions.Length(), engine::Allocator::TempJob);
    // 2000 entries in batches of 64 make 32 batches, the last being [1984, 2000), so the pools
    // have real work to split.
    engine::JobSystem::ScheduleParallelAndComplete(AverageOfNeighboursJob{positions.View(), averages.View()},
                                                   positions.Length(), 64);
    // The copy is made before the two buffers are released at the end of the scope.
    return averages.ToVector();
}

TEST(EngineJobs, ResultsAreTheSameBitsWithOneWorkerAndWithAll) {
    engine::PoolJobScheduler one(1);
    engine::PoolJobScheduler all;
    engine::ThreadJobScheduler threads(4);
    engine::SerialJobScheduler serial;
    EXPECT_EQ(one.WorkerCount(), 1);
    EXPECT_EQ(all.WorkerCount(), engine::PoolJobScheduler::DefaultWorkerCount());
    EXPECT_EQ(threads.WorkerCount(), 4);

    const auto withOne = RunAverages(one);
    const auto withAll = RunAverages(all);
    const auto withThreads = RunAverages(threads);
    const auto withSerial = RunAverages(serial);
    ASSERT_EQ(withOne.size(), withAll.size());
    // memcmp compares the bits, which is stricter than ==: 0.0f and -0.0f would count as
    // different.
    EXPECT_EQ(std::memcmp(withOne.data(), withAll.data(), withOne.size() * sizeof(glm::vec3)), 0);
    EXPECT_EQ(std::memcmp(withOne.data(), withThreads.data(), withOne.size() * sizeof(glm::vec3)), 0);
    EXPECT_EQ(std::memcmp(withOne.data(), withSerial.data(), withOne.size() * sizeof(glm::vec3)), 0);
}

TEST(EngineJobs, BatchesAreFixedByLengthAndBatchSize) {
    engine::PoolJobScheduler all;
    engine::ThreadJobScheduler threads(3);
    engine::SerialJobScheduler serial;
    for (engine::IJobScheduler* scheduler : std::vector<engine::IJobScheduler*>{&all, &threads, &serial}) {
        // The -1 pairs mark slots no batch has filled. Each batch writes slot begin / 32, so 96
        // goes to slot 3 and the recorded order does not depend on which thread ran first.
        std::vector<std::pair<std::int32_t, std::int32_t>> batches(4, {-1, -1});
        scheduler->ParallelFor(100, 32, [&](std::int32_t begin, std::int32_t end) {
            batches[begin / 32] = {begin, end};
        });
        EXPECT_THAT(batches,
                    ::testing::ElementsAre(std::pair(0, 32), std::pair(32, 64), std::pair(64, 96), std::pair(96, 100)));
        int calls = 0;
        scheduler->ParallelFor(0, 32, [&](std::int32_t, std::int32_t) { ++calls; });
        EXPECT_EQ(calls, 0);
        EXPECT_THROW(scheduler->ParallelFor(-1, 32, [](std::int32_t, std::int32_t) {}), std::invalid_argument);
        EXPECT_THROW(scheduler->ParallelFor(10, 0, [](std::int32_t, std::int32_t) {}), std::invalid_argument);
    }
}

struct ThrowingJob {
    void Execute(std::int32_t i) const {
        // With batches of 8, index 77 falls in batch 77 / 8 = 9, which covers [72, 80), so the
        // throw comes from the middle of a batch.
        if (i == 77)
            throw std::runtime_error("index 77 failed");
    }
};

TEST(EngineJobs, AnExceptionOfTheJobReachesTheCaller) {
    engine::PoolJobScheduler all;
    engine::ThreadJobScheduler threads(4);
    for (engine::IJobScheduler* scheduler : std::vector<engine::IJobScheduler*>{&all, &threads}) {
        engine::ScopedJobScheduler scope(*scheduler);
        EXPECT_THROW(engine::JobSystem::ScheduleParallelAndComplete(ThrowingJob{}, 1000, 8), std::runtime_error);

        struct Single {
            engine::BufferView<std::int32_t> out;
            void Execute() const { out[0] = 42; }
        };
        // Made after the failed parallel-for on the same scheduler, so this also shows that the
        // scheduler still works after an exception.
        engine::NativeArray<std::int32_t> out(1, engine::Allocator::TempJob);
        engine::JobSystem::ScheduleAndComplete(Single{out.View()});
        EXPECT_EQ(out[0], 42);
    }
}

// A batch that starts a parallel-for of its own gets it done on its thread; the pool goes on afterwards.
TEST(EngineJobs, AParallelForInsideABatchRunsOnItsThread) {
    engine::ThreadJobScheduler threads(4);
    std::vector<std::int32_t> sums(16, 0);
    threads.ParallelFor(16, 1, [&](std::int32_t begin, std::int32_t) {
        // The inner batches are [0, 3), [3, 6), [6, 9) and [9, 10), and 0 + 1 + ... + 9 = 45. The
        // plain += is free of races only because they all run on the outer batch's thread; the
        // outer batch size of 1 gives each outer batch its own sum.
        threads.ParallelFor(10, 3, [&](std::int32_t from, std::int32_t to) {
            for (std::int32_t i = from; i < to; ++i)
                sums[static_cast<std::size_t>(begin)] += i;
        });
    });
    EXPECT_EQ(sums, std::vector<std::int32_t>(16, 45));
    EXPECT_EQ(RunAverages(threads), RunAverages(threads));
}

TEST(EngineJobs, BuffersAreZeroedCheckedAndCounted) {
    // The counters are shared by the whole process, so the checks compare with this starting value
    // and not with zero.
    const std::int64_t before = engine::JobBuffers::LiveCount(engine::Allocator::TempJob);
    {
        engine::NativeArray<float> buffer(3, engine::Allocator::TempJob);
        EXPECT_EQ(engine::JobBuffers::LiveCount(engine::Allocator::TempJob), before + 1);
        EXPECT_EQ(buffer[2], 0.0f);
        EXPECT_THROW(buffer[3], std::out_of_range);
        EXPECT_THROW(buffer[-1], std::out_of_range);
        EXPECT_THROW(buffer.View()[3], std::out_of_range);
        EXPECT_THROW(buffer.CopyFrom(std::vector<float>{1.0f, 2.0f}), std::invalid_argument);

        // Moving hands over the entries and their one count, so the total stays the same; the
        // emptied source counts nothing off when it is destroyed.
        engine::NativeArray<float> moved = std::move(buffer);
        EXPECT_EQ(engine::JobBuffers::LiveCount(engine::Allocator::TempJob), before + 1);
        moved.Dispose();
        // The second call finds no data and must not lower the count again.
        moved.Dispose();
        EXPECT_FALSE(moved.IsCreated());
        EXPECT_THROW(moved[0], std::out_of_range);
        EXPECT_EQ(engine::JobBuffers::LiveCount(engine::Allocator::TempJob), before);

        // Persistent buffers have a counter of their own, so the TempJob count does not move.
        engine::NativeArray<float> kept(2, engine::Allocator::Persistent);
        EXPECT_EQ(engine::JobBuffers::LiveCount(engine::Allocator::TempJob), before);
    }
    EXPECT_EQ(engine::JobBuffers::LiveCount(engine::Allocator::TempJob), before);
    // The length is checked before anything is allocated or counted, so a refused buffer leaves no
    // trace in the counters.
    EXPECT_THROW(engine::NativeArray<float>(-1, engine::Allocator::Temp), std::invalid_argument);
}

}  // namespace
