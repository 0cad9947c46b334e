/*
 * Tests of the timed helpers on a virtual clock: each test moves time by stepping the fixture's
 * frame loop, or lets WaitDefaultTime step it, so the results depend on the steps and not on the
 * machine's speed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "framework/observable_extensions.h"
#include "platform/engine/testing/scoped_time.h"

#include "platform/rx/rx.h"

namespace {

using namespace std::chrono_literals;
using framework::ObservableExtensions;
using framework::ObservableHelper;
using framework::UnitTestExtension;

class FrameworkTimedHelpers : public ::testing::Test {
protected:
    // Declared before `loop`, so the virtual clock is in place when the loop is built and outlives
    // it.
    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
};

TEST_F(FrameworkTimedHelpers, DelayAndThrottlesFollowTheUnscaledClock) {
    rx::Subject<int> source;
    std::vector<int> delayed;
    std::vector<int> throttled;
    std::vector<int> first;
    auto a =
        ObservableExtensions::DelayUnscaled(source.AsObservable(), 2s).Subscribe([&](int v) { delayed.push_back(v); });
    auto b = ObservableExtensions::ThrottleUnscaled(source.AsObservable(), 1s).Subscribe([&](int v) {
        throttled.push_back(v);
    });
    auto c = ObservableExtensions::ThrottleFirstUnscaled(source.AsObservable(), 1s).Subscribe([&](int v) {
        first.push_back(v);
    });
    loop.SetTimeScale(0.5f);  // the helpers ignore the time scale
    loop.Step(0ms);
    source.OnNext(1);
    loop.Step(500ms);
    source.OnNext(2);
    // Value 1 is sent at 0 s and value 2 at 0.5 s. The delay brings 1 at 2 s and 2 only at 2.5 s;
    // the throttle drops 1 and passes 2 at 1.5 s; throttle-first passes 1 and drops 2 inside its 1
    // s window. At half speed only 1.2 s would have passed, leaving `delayed` empty.
    loop.StepFor(1900ms, 100ms);  // 2.4 s after the first value
    EXPECT_EQ(delayed, (std::vector<int>{1}));
    EXPECT_EQ(throttled, (std::vector<int>{2}));
    EXPECT_EQ(first, (std::vector<int>{1}));
}

TEST_F(FrameworkTimedHelpers, IntervalCountsFromZero) {
    std::vector<std::int64_t> ticks;
    auto sub = ObservableHelper::IntervalUnscaled(500ms).Subscribe([&](std::int64_t n) { ticks.push_back(n); });
    // Ticks fall at 500, 1000 and 1500 ms; the fourth, at 2000 ms, is out of reach.
    loop.StepFor(1600ms, 100ms);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{0, 1, 2}));
}

TEST_F(FrameworkTimedHelpers, KeyDownDebugNeverProducesOnADevice) {
    int values = 0;
    bool ended = false;
    auto sub = ObservableHelper::OnKeyDownDebug(27).Subscribe([&](rx::Unit) { ++values; }, [&] { ended = true; });
    loop.StepFrames(10);
    EXPECT_EQ(values, 0);
    EXPECT_FALSE(ended);
}

TEST_F(FrameworkTimedHelpers, WaitDefaultTimeReturnsTheLastValueOrFails) {
    EXPECT_EQ(UnitTestExtension::WaitDefaultTime(rx::Return(7)), 7);
    // 50 ms fits the 100 ms limit, which 10 ms frames reach in ten steps; the 200 ms timer below
    // does not.
    EXPECT_EQ(UnitTestExtension::WaitDefaultTime(rx::Timer(50ms).Select([](std::int64_t) { return 3; })), 3);
    EXPECT_THROW(UnitTestExtension::WaitDefaultTime(rx::Never<int>()), framework::WaitTimeoutException);
    EXPECT_THROW(UnitTestExtension::WaitDefaultTime(rx::Timer(200ms)), framework::WaitTimeoutException);
    EXPECT_THROW(UnitTestExtension::WaitDefaultTime(rx::Empty<int>()), rx::SequenceEmptyException);
    EXPECT_THROW(UnitTestExtension::WaitDefaultTime(rx::Throw<int>(std::runtime_error("failed"))), std::runtime_error);
}

}  // namespace
