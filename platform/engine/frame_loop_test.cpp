/*
 * Checks the frame loop, and briefly the clock and log helpers, on virtual time, so that nothing
 * sleeps and each expected frame number is exact. The fixture installs the virtual clock and a log
 * capture before it builds the loop, and each test then registers work, steps frames and compares
 * what ran. A loop's first frame has a zero delta whatever step is passed, which is why several
 * tests spend one Step(0ms) before they measure time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/testing/scoped_application.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_time.h"

namespace {

using namespace std::chrono_literals;
using engine::FrameLoop;

class EngineFrameLoop : public ::testing::Test {
protected:
    // Declared before the loop because members are built in order: the loop's constructor reads
    // the current time source, and on teardown the loop goes first.
    engine::ScopedVirtualTime time;
    engine::ScopedLogCapture log;
    FrameLoop loop;
};

TEST_F(EngineFrameLoop, PhasesRunInFixedOrderEachFrame) {
    // Registered in a scrambled order, so the expected sequence can only come from the frame order
    // and not from the order of registration.
    std::vector<std::string> order;
    auto update = loop.OnPhase(FrameLoop::Phase::Update, [&] { order.push_back("update"); });
    auto end = loop.OnPhase(FrameLoop::Phase::EndOfFrame, [&] { order.push_back("end"); });
    auto late = loop.OnPhase(FrameLoop::Phase::LateUpdate, [&] { order.push_back("late"); });
    auto input = loop.OnPhase(FrameLoop::Phase::Input, [&] { order.push_back("input"); });
    loop.Post([&] { order.push_back("task"); });
    // Due at time zero. The first frame does not advance time, yet the timer fires in it because
    // it was scheduled in frame 0 and the count is now 1.
    auto timer = loop.Schedule(0ms, [&] { order.push_back("timer"); });
    loop.Step(10ms);
    EXPECT_EQ(order, (std::vector<std::string>{"input", "task", "timer", "update", "late", "end"}));
    EXPECT_EQ(loop.FrameCount(), 1);
}

TEST_F(EngineFrameLoop, ClockCountsFramesAndUnscaledTime) {
    loop.Step(0ms);  // the first frame has no delta
    loop.Step(250ms);
    loop.Step(250ms);
    EXPECT_EQ(loop.FrameCount(), 3);
    EXPECT_FLOAT_EQ(loop.UnscaledTime(), 0.5f);
    EXPECT_FLOAT_EQ(loop.UnscaledDeltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(loop.DeltaTime(), 0.25f);
    // Two deltas of 250 ms; the first frame adds nothing.
    EXPECT_EQ(loop.Now(), 500ms);
}

TEST_F(EngineFrameLoop, TimersFireAtTheFirstFrameAtOrAfterTheirTimeAndNeverInsideTheCall) {
    std::vector<int> fired;
    loop.Step(0ms);
    // Scheduled at time zero, so the two one-second timers share a due time and only their
    // sequence numbers separate them.
    auto a = loop.Schedule(1s, [&] { fired.push_back(1); });
    auto b = loop.Schedule(0ms, [&] { fired.push_back(0); });
    auto c = loop.Schedule(1s, [&] { fired.push_back(2); });
    EXPECT_TRUE(fired.empty());
    loop.Step(500ms);
    EXPECT_EQ(fired, (std::vector<int>{0}));
    // Cancelled while still in the heap; at 1 s both entries are due, but only the active one
    // fires.
    c->Dispose();
    loop.Step(500ms);
    EXPECT_EQ(fired, (std::vector<int>{0, 1}));
}

TEST_F(EngineFrameLoop, DisposedTimersAndCallbacksReleaseWhatTheyHoldAtOnce) {
    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> watch = held;
    // An hour away, so no frame here would ever reach it: its copy of held can go only through
    // Dispose().
    auto timer = loop.Schedule(std::chrono::hours(1), [held] {});
    rx::Subscription selfDisposing;
    // Disposes itself while running, so its function must survive the call and be released just
    // after it returns.
    selfDisposing = loop.OnPhase(FrameLoop::Phase::Update, [&selfDisposing, held] { selfDisposing->Dispose(); });
    held.reset();
    timer->Dispose();
    EXPECT_FALSE(watch.expired());  // the phase callback still holds it until it runs
    loop.Step(10ms);
    EXPECT_TRUE(watch.expired());
}

TEST_F(EngineFrameLoop, ZeroDelayTimerScheduledByATimerWaitsForTheNextFrame) {
    int frameOfSecond = 0;
    auto first = loop.Schedule(
        0ms, [&] { (void)loop.Schedule(0ms, [&] { frameOfSecond = static_cast<int>(loop.FrameCount()); }); });
    loop.StepFrames(3, 10ms);
    // The first timer fires in frame 1 and schedules the second with a due time already reached;
    // the frame it was scheduled in holds it back until frame 2.
    EXPECT_EQ(frameOfSecond, 2);
}

TEST_F(EngineFrameLoop, CallbacksAddedDuringAPhaseStartWithTheNextOne) {
    int ticks = 0;
    rx::Subscription inner;
    auto outer = loop.OnPhase(FrameLoop::Phase::Update, [&] {
        // Registers the inner callback once, in the middle of the phase; the phase walks a
        // snapshot taken before that, so the first tick belongs to the second frame.
        if (!inner)
            inner = loop.OnPhase(FrameLoop::Phase::Update, [&] { ++ticks; });
    });
    loop.Step(10ms);
    EXPECT_EQ(ticks, 0);
    loop.Step(10ms);
    EXPECT_EQ(ticks, 1);
    inner->Dispose();
    loop.Step(10ms);
    EXPECT_EQ(ticks, 1);
}

TEST_F(EngineFrameLoop, ExceptionsAreLoggedAndTheFrameGoesOn) {
    bool late = false;
    auto failing = loop.OnPhase(FrameLoop::Phase::Update, [] { throw std::runtime_error("update failed"); });
    auto after = loop.OnPhase(FrameLoop::Phase::LateUpdate, [&] { late = true; });
    // Tasks run before the update phase, so the late-update flag shows that the frame survived two
    // failures in a row.
    loop.Post([] { throw std::runtime_error("task failed"); });
    loop.Step(10ms);
    EXPECT_TRUE(late);
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "update failed"));
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "task failed"));
}

TEST_F(EngineFrameLoop, WorkerThreadsPostToTheMainThread) {
    std::vector<int> received;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            loop.Post([&received, i] { received.push_back(i); });
    });
    // Joining first means all three posts are complete and ordered before the frame, and nothing
    // may have run on the worker itself.
    worker.join();
    EXPECT_TRUE(received.empty());
    loop.Step(10ms);
    EXPECT_EQ(received, (std::vector<int>{0, 1, 2}));
}

// Takes both arguments by reference, and the coroutine keeps those references across its waits, so
// the vector and the loop must outlive the routine.
engine::Routine Steps(std::vector<std::string>& log, FrameLoop& loop) {
    log.push_back("start " + std::to_string(loop.FrameCount()));
    co_await engine::WaitForNextFrame();
    log.push_back("next " + std::to_string(loop.FrameCount()));
    co_await engine::WaitForEndOfFrame();
    log.push_back("end " + std::to_string(loop.FrameCount()));
    co_await engine::WaitForSecondsUnscaled(1s);
    log.push_back("waited " + std::to_string(loop.FrameCount()));
}

TEST_F(EngineFrameLoop, RoutinesStepThroughFramesAndTime) {
    std::vector<std::string> steps;
    loop.Step(0ms);
    auto routine = loop.StartRoutine(Steps(steps, loop));
    EXPECT_EQ(steps, (std::vector<std::string>{"start 1"}));
    loop.Step(100ms);  // frame 2
    // The end-of-frame wait begins during the routine pass of frame 2 and ends in that same frame.
    EXPECT_EQ(steps, (std::vector<std::string>{"start 1", "next 2", "end 2"}));
    // The wait began at 0.1 s and ends at 1.1 s; frame 11 is at 1.0 s, one step short.
    loop.StepFrames(9, 100ms);  // frames 3..11: 0.9 s after the wait began at the end of frame 2
    EXPECT_EQ(steps.size(), 3u);
    loop.Step(100ms);  // frame 12: 1 s has passed
    EXPECT_EQ(steps.back(), "waited 12");
}

TEST_F(EngineFrameLoop, StoppedRoutineDoesNotResume) {
    std::vector<std::string> steps;
    auto routine = loop.StartRoutine(Steps(steps, loop));
    // Marks the routine as stopped; its frame is destroyed in the next routine pass, so only the
    // line written before the first wait remains.
    routine->Dispose();
    loop.StepFrames(3, 10ms);
    EXPECT_EQ(steps.size(), 1u);
}

TEST_F(EngineFrameLoop, QuitFocusAndPauseEvents) {
    int quits = 0;
    std::vector<bool> focus;
    auto q = loop.OnApplicationQuit().Subscribe([&](rx::Unit) { ++quits; });
    auto f = loop.OnApplicationFocus().Subscribe([&](bool v) { focus.push_back(v); });
    loop.SetFocus(false);
    loop.SetFocus(true);
    loop.Quit();
    loop.Quit();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    EXPECT_TRUE(loop.QuitRequested());
    // The quit flag is tested before each frame, including the first.
    loop.Run(5);  // a requested quit runs no more frames
    EXPECT_EQ(loop.FrameCount(), 0);
}

TEST_F(EngineFrameLoop, InstallsItselfAsTheMainThreadScheduler) {
    EXPECT_EQ(&rx::MainThread(), &loop);
    EXPECT_EQ(&FrameLoop::Current(), &loop);
}

TEST(EngineClock, StopwatchAndWallClockFollowTheVirtualSource) {
    // The wall clock starts one hour after the epoch, with local time two hours ahead of UTC.
    engine::ScopedVirtualTime time(std::chrono::system_clock::time_point{} + 3600s, 2h);
    auto watch = engine::Stopwatch::StartNew();
    time.Clock().Advance(1500ms);
    EXPECT_EQ(watch.ElapsedMilliseconds(), 1500);
    watch.Stop();
    time.Clock().Advance(1s);
    EXPECT_EQ(watch.ElapsedMilliseconds(), 1500);
    // Both advances count, 1.5 s and 1 s, although the stopwatch was stopped between them.
    EXPECT_EQ(engine::WallClock::UtcNow().time_since_epoch(), std::chrono::system_clock::duration(3600s + 2500ms));
    EXPECT_EQ(engine::WallClock::LocalNow() - engine::WallClock::UtcNow(), std::chrono::system_clock::duration(2h));
}

TEST(EngineLog, DebugLinesOnlyInDebugBuilds) {
    engine::ScopedLogCapture log;
    engine::ScopedDebugBuild debug(false);
    engine::Log::DebugInfo("hidden");
    debug.Set(true);
    engine::Log::DebugInfo("shown");
    engine::Log::WarningFormat("{} - {}", "Feature", "careful");
    // Compares the whole capture, so the hidden line would fail the test by being present at all.
    // The warning does not depend on the debug switch.
    EXPECT_EQ(log.Sink().Lines(), (std::vector<engine::LogLine>{{engine::LogLevel::Info, "shown"},
                                                                {engine::LogLevel::Warning, "Feature - careful"}}));
}

}  // namespace
