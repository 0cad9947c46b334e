/*
 * Exercises sequences: how tweens, callbacks and intervals are placed on one timeline, and how it
 * plays, loops, nests and ends. Virtual time makes each loop.Step move the tweens by an exact
 * amount, so values can be worked out by hand. Callbacks append to a shared event list, and Take
 * returns and empties it, so each comparison covers what happened since the previous one. The
 * refusals at the end fix which changes a started or nested tween still accepts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/frame_loop.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_time.h"
#include "platform/tween/tween.h"

namespace {

using namespace std::chrono_literals;
using tween::Ease;

class TweenSequence : public ::testing::Test {
protected:
    TweenSequence() { loop.Step(0ms); }

    // A linear tween of `value` that writes `name` into the event log when it starts and completes.
    tween::Tweener<float> Linear(float& value, float end, float duration, std::string name = "") {
        // The lambdas keep a reference, so the float must outlive the tween. The getter lets the
        // tween read its start value when it begins rather than when it is built.
        auto t = tween::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
                     .SetEase(Ease::Linear);
        if (!name.empty()) {
            // The name is captured by copy, because the callback runs after this function has
            // returned.
            t.OnStart([this, name] { events.push_back(name + " start"); });
            t.OnComplete([this, name] { events.push_back(name + " end"); });
        }
        return t;
    }
    std::function<void()> Note(std::string text) {
        return [this, text] { events.push_back(text); };
    }
    void Watch(tween::Sequence& s) {
        // Sets the start, complete and kill callbacks, so a test that also wants updates adds
        // OnUpdate itself.
        s.OnStart(Note("seq start")).OnComplete(Note("seq complete")).OnKill(Note("seq kill"));
    }
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    engine::ScopedVirtualTime time;
    engine::ScopedLogCapture log;
    engine::FrameLoop loop;
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    std::vector<std::string> events;
};

TEST_F(TweenSequence, AppendJoinAndInsertPlaceTweensOnOneTimeline) {
    auto s = tween::MakeSequence()
                 .Append(Linear(a, 1.0f, 1.0f))          // 0 .. 1
                 .Join(Linear(b, 2.0f, 0.5f))            // 0 .. 0.5, with the previous one
                 .Append(Linear(a, 0.0f, 0.5f))          // 1 .. 1.5, after everything so far
                 .Insert(0.25f, Linear(c, 1.0f, 0.5f));  // 0.25 .. 0.75
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    loop.Step(250ms);
    // At 0.25 s, a is a quarter through, b is halfway to 2, and c is just starting.
    EXPECT_EQ(a, 0.25f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(c, 0.0f);
    loop.Step(250ms);
    EXPECT_EQ(b, 2.0f);
    // c began at 0.25 and lasts 0.5, so it is halfway.
    EXPECT_EQ(c, 0.5f);
    loop.Step(500ms);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(c, 1.0f);
    loop.Step(250ms);
    EXPECT_EQ(a, 0.5f);  // the second tween of `a` starts from where the first one ended
    loop.Step(250ms);
    EXPECT_EQ(a, 0.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequence, CallbacksRunOnceWhenPassedIncludingTheVeryStartAndEnd) {
    // The callbacks at 0.5 and 1.5 show that position on the timeline, not order of adding,
    // decides when each runs.
    auto s = tween::MakeSequence()
                 .InsertCallback(0.0f, Note("at 0"))
                 .Append(Linear(a, 1.0f, 1.0f, "A"))
                 .AppendCallback(Note("after A"))
                 .InsertCallback(0.5f, Note("at 0.5"))
                 .Append(Linear(b, 1.0f, 0.5f, "B"))
                 .InsertCallback(1.5f, Note("at end"));
    Watch(s);
    s.OnUpdate(Note("seq update"));
    // A frame of no length still starts the sequence and passes time 0, so the callback and the
    // tween placed there both begin.
    loop.Step(0ms);
    EXPECT_EQ(Take(), (std::vector<std::string>{"seq start", "at 0", "A start", "seq update"}));
    loop.Step(500ms);
    EXPECT_EQ(Take(), (std::vector<std::string>{"at 0.5", "seq update"}));
    loop.Step(500ms);
    // Three things fall at 1.0 and run in the order they were added, with one update after them
    // for the whole frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A end", "after A", "B start", "seq update"}));
    loop.Step(250ms);
    EXPECT_EQ(Take(), (std::vector<std::string>{"seq update"}));
    loop.Step(250ms);
    // The last callback sits exactly at the end and still runs, ahead of completion and kill.
    EXPECT_EQ(Take(), (std::vector<std::string>{"B end", "at end", "seq update", "seq complete", "seq kill"}));
}

TEST_F(TweenSequence, ACallbackAddedBeforeATweenAtTheSameTimeRunsBeforeItStarts) {
    // The flying icon: shown at its launch time, then faded out from there.
    a = 0.0f;
    // The handle is dropped at once; the sequence plays on without it.
    tween::MakeSequence().InsertCallback(0.5f, [this] { a = 1.0f; }).Insert(0.5f, Linear(a, 0.0f, 1.0f));
    loop.Step(250ms);
    EXPECT_EQ(a, 0.0f);
    loop.Step(500ms);
    // At 0.75 s the fade is a quarter through, from 1 towards 0. Had it started before the
    // callback, it would have read 0 as its start and stayed there.
    EXPECT_EQ(a, 0.75f);
}

TEST_F(TweenSequence, IntervalsAndDelayShiftTheTimeline) {
    // Prepending moves the tween already present to 0.25 .. 0.75. The total is 0.25 + 0.5 + 1 =
    // 1.75, and the delay is not counted in it.
    auto s = tween::MakeSequence().Append(Linear(a, 1.0f, 0.5f)).PrependInterval(0.25f).AppendInterval(1.0f);
    s.SetDelay(0.5f);
    Watch(s);
    EXPECT_FLOAT_EQ(s.Duration(), 1.75f);
    loop.Step(500ms);  // the delay
    // The start callback waits for the delay to run out.
    EXPECT_EQ(Take(), (std::vector<std::string>{"seq start"}));
    loop.Step(500ms);
    EXPECT_EQ(a, 0.5f);  // 0.25 s past the prepended interval
    loop.Step(250ms);
    EXPECT_EQ(a, 1.0f);
    // That makes 1.5 s on the timeline, 0.25 s short of its end.
    loop.Step(750ms);
    EXPECT_TRUE(Take().empty());  // still inside the appended interval
    loop.Step(250ms);
    EXPECT_EQ(Take(), (std::vector<std::string>{"seq complete", "seq kill"}));
}

TEST_F(TweenSequence, LoopsRestartTheTimelineAndRunItsCallbacksEachTime) {
    auto s = tween::MakeSequence()
                 .InsertCallback(0.0f, Note("begin"))
                 .Append(Linear(a, 1.0f, 0.5f))
                 .Append(Linear(a, 3.0f, 0.5f))
                 .SetLoops(2);
    Watch(s);
    loop.Step(750ms);
    // Halfway through the second tween, from 1 to 3.
    EXPECT_EQ(a, 2.0f);
    loop.Step(500ms);  // crosses into the second loop: back to the start, 0.25 s in
    // The first tween runs from 0 again, its original start, and not from the 3 where the first
    // loop ended.
    EXPECT_EQ(a, 0.5f);
    EXPECT_EQ(s.CompletedLoops(), 1);
    loop.Step(1s);
    EXPECT_EQ(a, 3.0f);
    // The start callback belongs to the whole run, while "begin" sits on the timeline and runs
    // once per loop.
    EXPECT_EQ(Take(), (std::vector<std::string>{"seq start", "begin", "begin", "seq complete", "seq kill"}));
}

TEST_F(TweenSequence, AnEndlessShakeStartsOnceAndResetsWhenKilled) {
    float angle = 0.0f;
    auto shake =
        tween::MakeSequence().OnStart([&] { angle = 0.0f; }).OnKill([&] { angle = 0.0f; }).SetLoops(-1).SetDelay(1.0f);
    int starts = 0;
    shake.OnStart([&] {
        ++starts;
        angle = 0.0f;
    });
    // The steps are appended after loops and delay were set. Four of 0.25 s make a loop of one
    // second.
    for (float to : {-5.0f, 0.0f, 5.0f, 0.0f})
        shake.Append(Linear(angle, to, 0.25f));
    // One second of delay, then the whole first step.
    loop.Step(1250ms);
    EXPECT_EQ(angle, -5.0f);
    loop.Step(1s);  // one loop later: same place
    EXPECT_EQ(angle, -5.0f);
    loop.Step(500ms);
    // 0.75 s into the second loop, where the third step ends.
    EXPECT_EQ(angle, 5.0f);
    EXPECT_EQ(starts, 1);
    shake.Kill();
    // The kill callback puts the angle back from 5.
    EXPECT_EQ(angle, 0.0f);
}

// A flight built elsewhere and handed back unplayed, as a function of the game does.
tween::Sequence Flight(float& value, std::vector<std::string>& events) {
    // The sequence is returned before any frame runs, so it has not started and can still be
    // nested.
    return tween::MakeSequence()
        .Append(
            tween::To([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&events] { events.push_back("landed"); });
}

TEST_F(TweenSequence, ANestedSequencePlaysAsPartOfItsParentOnly) {
    auto flight = Flight(a, events);
    // The flight takes 0.5 .. 1.0 of the parent, between the two intervals.
    auto outer = tween::MakeSequence().AppendInterval(0.5f).Append(flight).AppendInterval(1.0f);
    outer.OnComplete(Note("done"));
    EXPECT_FLOAT_EQ(outer.Duration(), 2.0f);
    loop.Step(250ms);
    EXPECT_EQ(a, 0.0f);  // it does not run on its own
    // The nested sequence and its tween are not counted separately from the parent.
    EXPECT_EQ(tween::Tweens::Instance().ActiveCount(), 1);
    EXPECT_THROW(flight.Kill(), std::logic_error);  // a nested sequence is controlled through its parent
    loop.Step(500ms);
    // At 0.75 s the flight is halfway through its 0.5 s.
    EXPECT_EQ(a, 0.5f);
    loop.Step(250ms);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"landed"}));
    loop.Step(1s);
    EXPECT_EQ(Take(), (std::vector<std::string>{"done"}));
}

TEST_F(TweenSequence, AnEmptySequenceCompletesAtOnceAndTakesNoRoomWhenNested) {
    auto empty = tween::MakeSequence();
    Watch(empty);
    // With nothing on the timeline, the first frame both starts and finishes it.
    loop.Step(0ms);
    EXPECT_EQ(Take(), (std::vector<std::string>{"seq start", "seq complete", "seq kill"}));

    auto outer = tween::MakeSequence().Append(tween::MakeSequence()).AppendInterval(1.0f);
    outer.OnComplete(Note("done"));
    // Still 0.25 s before the end, which shows that the empty child added no length and did not
    // end its parent early.
    loop.Step(750ms);
    EXPECT_TRUE(Take().empty());
    loop.Step(250ms);
    EXPECT_EQ(Take(), (std::vector<std::string>{"done"}));
}

class TweenSequenceEnd : public TweenSequence {
protected:
    // Half-way through: A is running, B and the callback at 1.0 are still ahead.
    tween::Sequence Build() {
        auto s = tween::MakeSequence()
                     .Append(Linear(a, 1.0f, 1.0f, "A"))
                     .AppendCallback(Note("at 1"))
                     .Append(Linear(b, 1.0f, 1.0f, "B"));
        s.OnUpdate(Note("seq update"));
        Watch(s);
        // Leaves a at 0.5 on a timeline of two seconds.
        loop.Step(500ms);
        // Drops the events of the first half, so each test sees just what its own ending causes.
        Take();
        return s;
    }
};

TEST_F(TweenSequenceEnd, KillStopsWhereItStandsWithoutTheCallbacksAhead) {
    auto s = Build();
    s.Kill();
    // The value stays where the kill found it, neither reset nor moved to its end.
    EXPECT_EQ(a, 0.5f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"seq kill"}));
    // Long enough to pass everything that was ahead, so a timeline still running would show up.
    loop.Step(2s);
    EXPECT_TRUE(Take().empty());
}

TEST_F(TweenSequenceEnd, KillTrueRunsEverythingAheadInTimeOrderThenCompletesAndKills) {
    auto s = Build();
    s.Kill(true);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    // The skipped stretch is played as one jump: the inner callbacks run in order, with a single
    // update after them.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A end", "at 1", "B start", "B end", "seq update", "seq complete",
                                                "seq kill"}));
}

TEST_F(TweenSequenceEnd, CompleteWithoutCallbacksOnlyMovesValuesAndEnds) {
    auto s = Build();
    s.Complete(false);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    // The flag silences the tweens' callbacks and "at 1", but not those of the sequence itself.
    EXPECT_EQ(Take(), (std::vector<std::string>{"seq update", "seq complete", "seq kill"}));
}

TEST_F(TweenSequenceEnd, AFrameThatJumpsPastTheEndRunsWhatItPassesInOrder) {
    auto s = Build();
    // Passes 2.0 by a wide margin; the events equal those of Kill(true), so a slow frame loses no
    // callbacks.
    loop.Step(5s);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A end", "at 1", "B start", "B end", "seq update", "seq complete",
                                                "seq kill"}));
}

TEST_F(TweenSequence, RefusesWhatWouldBreakItsTimeline) {
    auto started = Linear(a, 1.0f, 1.0f);
    auto running = tween::MakeSequence().AppendInterval(5.0f);
    // This frame starts both the tween and the running sequence, which is what makes the next two
    // calls fail.
    loop.Step(250ms);
    auto s = tween::MakeSequence();
    EXPECT_THROW(s.Append(started), std::logic_error);  // already running on its own
    EXPECT_THROW(running.Append(Linear(b, 1.0f, 1.0f)), std::logic_error);
    // An endless tween has no end after which the next item could be placed.
    EXPECT_THROW(s.Append(Linear(b, 1.0f, 1.0f).SetLoops(-1)), std::invalid_argument);
    EXPECT_THROW(s.Append(s), std::invalid_argument);
    // A default-made handle refers to no tween.
    EXPECT_THROW(s.Append(tween::Tween()), std::invalid_argument);
    EXPECT_THROW(s.Insert(-1.0f, Linear(b, 1.0f, 1.0f)), std::invalid_argument);

    auto child = Linear(c, 1.0f, 1.0f);
    s.Append(child);
    EXPECT_THROW(tween::MakeSequence().Append(child), std::logic_error);  // already in a sequence
    // Once nested, the child's timing and playback belong to its parent, so delay, pause and
    // completion are refused on it.
    EXPECT_THROW(child.SetDelay(1.0f), std::logic_error);
    EXPECT_THROW(child.Pause(), std::logic_error);
    EXPECT_THROW(child.Complete(), std::logic_error);
    child.SetEase(Ease::InQuad);  // its shape is still its own
}

}  // namespace
