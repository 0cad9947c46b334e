/*
 * Drives the time-based and frame-based reactive operators through a real frame loop on a virtual
 * clock, so a test decides exactly when a value enters and when time moves. A test subscribes
 * first, then alternates between pushing values into a subject and stepping the loop, which lets
 * pending work come due. Many tests record through the fixture into one shared list of stamped
 * strings such as 1@2000, so a single comparison checks content, timing and order, even across
 * several subscriptions. The frame-based tests compare frame counts instead, because their results
 * depend on the phase in which a value arrives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/engine/frame_loop.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_time.h"
#include "platform/rx/timed.h"

namespace {

using namespace std::chrono_literals;
using rx::FrameCountType;
using rx::Subscription;
using Events = std::vector<std::string>;

// The real frame loop on a virtual clock. The first frame has no delta, so it runs here: time 0 is frame 1.
class RxTime : public ::testing::Test {
public:
    RxTime() { loop.Step(0ms); }

    // Runs frames of `frame` until the unscaled time reaches `at`.
    void RunUntil(std::chrono::milliseconds at, std::chrono::milliseconds frame = 100ms) {
        // The last step is cut short so that time lands exactly on `at`, which lets tests probe a
        // due time to the millisecond. A target already reached runs no frame at all. `frame` must
        // be positive, or time never advances and the loop never ends.
        while (loop.Now() < at)
            loop.Step(std::min<rx::TimeSpan>(frame, at - loop.Now()));
    }

    std::string Stamp() const {
        return "@" + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(loop.Now()).count());
    }

    // Records values, the end and the error, each stamped with the unscaled time in milliseconds.
    template <class T>
    Subscription Watch(const rx::Observable<T>& observed) {
        // The callbacks hold `this`, so the fixture must outlive the subscription.
        return observed.Subscribe(
            [this](const T& v) {
                // Unit carries nothing to print, and the branch has to be resolved at compile time
                // because std::to_string does not accept it.
                if constexpr (std::is_same_v<T, rx::Unit>) {
                    seen.push_back("unit" + Stamp());
                } else {
                    seen.push_back(std::to_string(v) + Stamp());
                }
            },
            [this](std::exception_ptr error) {
                try {
                    // An exception_ptr does not reveal its type, so it is rethrown here to tell a
                    // timeout from other errors.
                    std::rethrow_exception(error);
                } catch (const rx::TimeoutException&) {
                    seen.push_back("timeout" + Stamp());
                } catch (...) {
                    seen.push_back("error" + Stamp());
                }
            },
            [this] { seen.push_back("end" + Stamp()); });
    }

    // Members are built in this order and destroyed in reverse: the virtual time and the log
    // capture exist before the loop and outlast it, and `source` can only be made once `subject`
    // exists.
    engine::ScopedVirtualTime time;
    engine::ScopedLogCapture log;
    engine::FrameLoop loop;
    rx::Subject<int> subject;
    rx::Observable<int> source = subject.AsObservable();
    Events seen;
};

TEST_F(RxTime, DelayShiftsEveryValueAndTheEndByUnscaledTime) {
    // At half speed a delay in scaled time would bring the first value at 4000 instead of 2000.
    loop.SetTimeScale(0.5f);
    auto sub = Watch(source.DelayUnscaled(2s));
    subject.OnNext(1);
    RunUntil(500ms);
    subject.OnNext(2);
    RunUntil(1000ms);
    subject.OnNext(3);
    RunUntil(1500ms);
    subject.OnCompleted();
    // Stops 100 ms before the third value is due (1000 + 2000), so early delivery would show. The
    // end sent at 1500 is shifted as well, to 3500.
    RunUntil(2900ms);
    EXPECT_EQ(seen, (Events{"1@2000", "2@2500"}));
    RunUntil(5000ms);
    EXPECT_EQ(seen, (Events{"1@2000", "2@2500", "3@3000", "end@3500"}));
}

TEST_F(RxTime, DelayLetsAnErrorPassAtOnceAndDropsWhatWaits) {
    auto sub = Watch(source.DelayUnscaled(2s));
    subject.OnNext(1);
    RunUntil(500ms);
    // The value 1 is still waiting for 2000 when the error arrives at 500, and it must not turn up
    // afterwards.
    subject.OnError(std::make_exception_ptr(std::runtime_error("broken")));
    RunUntil(5000ms);
    EXPECT_EQ(seen, (Events{"error@500"}));
}

TEST_F(RxTime, ThrottleLetsTheNewestValuePassAfterAQuietDueTime) {
    auto sub = Watch(source.ThrottleUnscaled(1s));
    subject.OnNext(1);
    RunUntil(500ms);
    subject.OnNext(2);
    RunUntil(1000ms);
    subject.OnNext(3);
    // Each value restarts the quiet period: the due time moves from 1000 to 1500 and then to 2000,
    // so nothing may have passed by 1900.
    RunUntil(1900ms);
    EXPECT_TRUE(seen.empty());
    RunUntil(2000ms);
    EXPECT_EQ(seen, (Events{"3@2000"})) << "at exactly the due time the value passes";

    RunUntil(2500ms);
    subject.OnNext(4);
    RunUntil(3000ms);
    subject.OnNext(5);
    subject.OnCompleted();
    EXPECT_EQ(seen, (Events{"3@2000", "5@3000", "end@3000"})) << "the end delivers the pending value first";
    // Value 5 would have been due at 4000. Running past that shows that a value delivered by the
    // end is not delivered again.
    RunUntil(5000ms);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(RxTime, ThrottleFirstDropsValuesUntilTheDueTimeWentBy) {
    auto sub = Watch(source.ThrottleFirstUnscaled(1s));
    // Each value equals its arrival time. 0 closes the gate until 1000, so 500 is dropped; 1000
    // arrives exactly at the limit, passes and closes it until 2000, which drops 1900. 2100 is
    // dropped too, but the end is not held back.
    for (auto at : {0ms, 500ms, 1000ms, 1900ms, 2000ms, 2100ms}) {
        RunUntil(at);
        subject.OnNext(static_cast<int>(at.count()));
    }
    subject.OnCompleted();
    EXPECT_EQ(seen, (Events{"0@0", "1000@1000", "2000@2000", "end@2100"}));
}

TEST_F(RxTime, TimeoutFailsWhenNoValueCameWithinTheDueTime) {
    auto sub = Watch(source.Timeout(1s));
    // The gaps of 500, 900 and 900 ms all stay below the limit, though the total exceeds it. The
    // last value at 2300 moves the deadline to 3300.
    for (auto at : {500ms, 1400ms, 2300ms}) {
        RunUntil(at);
        subject.OnNext(1);
    }
    RunUntil(3200ms);
    EXPECT_EQ(seen.size(), 3u);
    RunUntil(3300ms);
    EXPECT_EQ(seen.back(), "timeout@3300");
    EXPECT_FALSE(subject.HasObservers()) << "the timeout ends the source subscription";

    // Counted from the subscription when nothing comes at all; an end in time cancels it.
    seen.clear();
    rx::Subject<int> silent;
    rx::Subject<int> ending;
    // The clock already stands at 3300, so the silent source fails at 4300. Running on to 6000
    // would also expose a late timeout from the source that ended.
    auto s1 = Watch(silent.AsObservable().Timeout(1s));
    auto s2 = Watch(ending.AsObservable().Timeout(1s));
    ending.OnCompleted();
    RunUntil(6000ms);
    EXPECT_EQ(seen, (Events{"end@3300", "timeout@4300"}));
}

TEST_F(RxTime, DelayFrameDeliversInTheGivenPhaseOfALaterFrame) {
    enum class From { BetweenFrames, InputPhase, UpdatePhase };
    struct Case {
        const char* name;
        int frames;
        FrameCountType type;
        From from;
        std::int64_t expectedOffset;  // frames after the one the value arrived in
    };
    // An offset of 0 needs the target phase to be still ahead in the current frame. Between frames
    // the count still names the finished frame, so 0 frames gives offset 1, the same as when
    // Update is already running. A value sent from Update can still reach LateUpdate of that
    // frame.
    const Case cases[] = {
        {"0 between frames", 0, FrameCountType::Update, From::BetweenFrames, 1},
        {"2 between frames", 2, FrameCountType::Update, From::BetweenFrames, 2},
        {"1 end of frame", 1, FrameCountType::EndOfFrame, From::BetweenFrames, 1},
        {"0 before update", 0, FrameCountType::Update, From::InputPhase, 0},
        {"1 before update", 1, FrameCountType::Update, From::InputPhase, 1},
        {"0 during update", 0, FrameCountType::Update, From::UpdatePhase, 1},
        {"0 late update, from update", 0, FrameCountType::LateUpdate, From::UpdatePhase, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rx::Subject<int> values;
        std::vector<std::int64_t> deliveredIn;
        std::int64_t endedIn = -1;
        auto sub = values.AsObservable()
                       .DelayFrame(c.frames, c.type)
                       .Subscribe([&](int) { deliveredIn.push_back(loop.FrameCount()); },
                                  [&] { endedIn = loop.FrameCount(); });
        std::int64_t emittedIn = 0;
        // The end follows the value directly, so both must come out in the same frame.
        auto emit = [&] {
            emittedIn = loop.FrameCount();
            values.OnNext(1);
            values.OnCompleted();
        };
        Subscription phase;
        bool done = false;
        // The phase callback runs in every frame; the exchange returns the old flag, so only the
        // first call emits.
        auto once = [&] {
            if (!std::exchange(done, true))
                emit();
        };
        if (c.from == From::BetweenFrames)
            emit();
        if (c.from == From::InputPhase)
            phase = loop.OnPhase(engine::FrameLoop::Phase::Input, once);
        if (c.from == From::UpdatePhase)
            phase = loop.OnPhase(engine::FrameLoop::Phase::Update, once);
        // Four frames cover the largest expected offset of 2 and leave room for a wrong second
        // delivery to show.
        loop.StepFrames(4, 10ms);
        ASSERT_EQ(deliveredIn.size(), 1u);
        EXPECT_EQ(deliveredIn[0] - emittedIn, c.expectedOffset);
        EXPECT_EQ(endedIn, deliveredIn[0]);
        // `phase` is empty for the cases between frames. Otherwise it must be released here,
        // because its callback refers to locals of this iteration while the loop lives on into the
        // next case.
        if (phase)
            phase->Dispose();
    }
}

TEST_F(RxTime, ObserveOnMainThreadDeliversWorkerValuesInTheNextFrameInOrder) {
    std::vector<int> received;
    bool completed = false;
    std::int64_t completedIn = 0;
    // `received` needs no lock: the callbacks run on the test's thread inside Step, not on the
    // worker.
    auto sub = source.ObserveOnMainThread().Subscribe([&](int v) { received.push_back(v); },
                                                      [&] {
                                                          completed = true;
                                                          completedIn = loop.FrameCount();
                                                      });
    std::thread worker([&] {
        for (int i = 0; i < 1000; ++i)
            subject.OnNext(i);
        subject.OnCompleted();
    });
    worker.join();
    // The worker has finished, yet nothing has arrived, since delivery waits for a frame.
    EXPECT_TRUE(received.empty());
    const auto frame = loop.FrameCount();
    loop.Step(10ms);
    ASSERT_EQ(received.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(received[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(completed);
    EXPECT_EQ(completedIn, frame + 1);
}

TEST_F(RxTime, ObserveOnMainThreadCarriesFlags) {
    // Flags are kept in a packed vector; the batch must still hand out each one.
    rx::Subject<bool> flags;
    std::vector<bool> received;
    auto sub = flags.AsObservable().ObserveOnMainThread().Subscribe([&](bool v) { received.push_back(v); });
    flags.OnNext(true);
    flags.OnNext(false);
    loop.Step(10ms);
    EXPECT_EQ(received, (std::vector<bool>{true, false}));
}

TEST_F(RxTime, IntervalKeepsItsScheduleWhateverTheFrameLengths) {
    auto sub = Watch(rx::IntervalUnscaled(300ms));
    // Values are due at 300, 600, 900, 1200 and 1500, and each arrives in the first frame at or
    // after that. If the interval restarted at each delivery, the second would be due at 800 and
    // come at 1000 instead of 750.
    RunUntil(1500ms, 250ms);
    EXPECT_EQ(seen, (Events{"0@500", "1@750", "2@1000", "3@1250", "4@1500"}));
    // One long frame: the values that fell due in it all arrive in it.
    loop.Step(1000ms);
    // The frame jumps from 1500 to 2500 and covers the due times 1800, 2100 and 2400; the next,
    // 2700, stays pending.
    EXPECT_EQ(seen, (Events{"0@500", "1@750", "2@1000", "3@1250", "4@1500", "5@2500", "6@2500", "7@2500"}));
}

TEST_F(RxTime, TimerOnceAndPeriodic) {
    auto once = Watch(rx::Timer(1s));
    // Only the one-shot timer ends; the periodic one counts on from 0.
    auto periodic = Watch(rx::Timer(1s, 500ms));
    RunUntil(2000ms);
    EXPECT_EQ(seen, (Events{"0@1000", "end@1000", "0@1000", "1@1500", "2@2000"}));
}

TEST_F(RxTime, PerFrameSourcesTickFromTheNextPhaseOnInPhaseOrder) {
    std::vector<std::string> ticks;
    auto record = [&](const char* name) {
        return [&ticks, name](std::int64_t n) {
            ticks.push_back(std::string(name) + std::to_string(n) + " f" +
                            std::to_string(engine::FrameLoop::Current().FrameCount()));
        };
    };
    // Subscribed in the reverse of phase order, so the expected order can only come from the
    // phases. The fixture already ran frame 1, hence the first ticks in frame 2.
    auto end = rx::EveryEndOfFrame().Subscribe(record("end"));
    auto late = rx::EveryLateUpdate().Subscribe(record("late"));
    auto update = rx::EveryUpdate().Subscribe(record("update"));
    loop.StepFrames(2, 10ms);
    EXPECT_EQ(ticks, (Events{"update0 f2", "late0 f2", "end0 f2", "update1 f3", "late1 f3", "end1 f3"}));
    update->Dispose();
    late->Dispose();
    end->Dispose();
    loop.StepFrames(2, 10ms);
    EXPECT_EQ(ticks.size(), 6u);
}

TEST_F(RxTime, NextFrameIsNeverTheCurrentFrame) {
    std::vector<std::string> got;
    Subscription next;
    Subscription zero;
    auto input = loop.OnPhase(engine::FrameLoop::Phase::Input, [&] {
        // Input runs in all three frames, but the sources are to be subscribed only in the first.
        if (next)
            return;
        const auto frame = loop.FrameCount();
        // `frame` is captured by value because it is gone by the time the callback runs.
        next = rx::NextFrame().Subscribe(
            [&, frame](rx::Unit) { got.push_back("next +" + std::to_string(loop.FrameCount() - frame)); },
            [&] { got.push_back("next end"); });
        // Subscribed second but delivered first: zero frames can still be met in a later phase of
        // this frame, while NextFrame has to wait for the following one.
        zero = rx::TimerFrame(0).Subscribe(
            [&, frame](std::int64_t) { got.push_back("zero +" + std::to_string(loop.FrameCount() - frame)); });
    });
    loop.StepFrames(3, 10ms);
    EXPECT_EQ(got, (Events{"zero +0", "next +1", "next end"}));
}

// Every operator with pending work: after disposal nothing more arrives and nothing stays subscribed.
TEST_F(RxTime, DisposalCancelsEverythingPending) {
    using Start = std::function<Subscription(RxTime&, const rx::Observable<int>&)>;
    struct Case {
        const char* name;
        Start start;
    };
    const Case cases[] = {
        {"Delay", [](RxTime& t, const rx::Observable<int>& s) { return t.Watch(s.DelayUnscaled(1s)); }},
        {"Throttle", [](RxTime& t, const rx::Observable<int>& s) { return t.Watch(s.ThrottleUnscaled(1s)); }},
        {"Timeout", [](RxTime& t, const rx::Observable<int>& s) { return t.Watch(s.Timeout(1s)); }},
        {"DelayFrame", [](RxTime& t, const rx::Observable<int>& s) { return t.Watch(s.DelayFrame(2)); }},
        {"ObserveOnMainThread",
         [](RxTime& t, const rx::Observable<int>& s) { return t.Watch(s.ObserveOnMainThread()); }},
        {"Interval", [](RxTime& t, const rx::Observable<int>&) { return t.Watch(rx::IntervalUnscaled(100ms)); }},
        {"Timer", [](RxTime& t, const rx::Observable<int>&) { return t.Watch(rx::Timer(1s)); }},
        {"EveryUpdate", [](RxTime& t, const rx::Observable<int>&) { return t.Watch(rx::EveryUpdate()); }},
        {"NextFrame", [](RxTime& t, const rx::Observable<int>&) { return t.Watch(rx::NextFrame()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        rx::Subject<int> values;
        auto sub = c.start(*this, values.AsObservable());
        values.OnNext(1);
        // Some operators may have delivered by now, so the later comparison is with this snapshot
        // and not with an empty list.
        const Events before = seen;
        sub->Dispose();
        // Disposing a second time must have no effect.
        sub->Dispose();
        values.OnNext(2);
        values.OnCompleted();
        // The clock carries over from case to case, so the target is relative to now; 3 s exceeds
        // the longest due time used above.
        RunUntil(std::chrono::duration_cast<std::chrono::milliseconds>(loop.Now()) + 3s);
        EXPECT_EQ(seen, before);
        EXPECT_FALSE(values.HasObservers());
    }
}

TEST_F(RxTime, ObserverThrowingFromATimerIsLoggedAndDetached) {
    auto sub = source.DelayUnscaled(1s).Subscribe([&](int v) {
        seen.push_back(std::to_string(v));
        throw std::runtime_error("observer failed");
    });
    subject.OnNext(1);
    // Both values fall due in the same frame, so the second shows that the observer is detached at
    // once, not merely by the next frame.
    subject.OnNext(2);
    RunUntil(3000ms);
    EXPECT_EQ(seen, (Events{"1"}));
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "observer failed"));
    EXPECT_FALSE(subject.HasObservers());
}

}  // namespace
