/*
 * Checks the tween library by stepping a frame loop by hand under virtual time and comparing the
 * animated values, the order of callbacks and the captured log with what is expected. A tween
 * reads its value through a getter, writes it through a setter and moves when the loop steps, so a
 * test makes a tween, steps, then checks. The TweenTimeline tests share a fixture with a loop that
 * has already run its first frame, one animated float and a list of callback names. The
 * TweenManager tests build their own loops, since they also look at creation without a loop, at
 * loop teardown and at counts across the whole manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/frame_loop.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_time.h"
#include "platform/tween/tween.h"

namespace {

using namespace std::chrono_literals;
using tween::Ease;

// A fresh loop per test; the first frame (which has no delta) is run at once, so every later Step(dt) advances
// the tweens made in between by exactly dt.
class TweenTimeline : public ::testing::Test {
protected:
    TweenTimeline() { loop.Step(0ms); }

    // The start value is not passed in: the tween fetches it through the getter, which lets a test
    // change x before the tween starts. Duration is in seconds, while Step takes chrono durations.
    tween::Tweener<float> TweenX(float end, float duration) {
        return tween::To([this] { return x; }, [this](float v) { x = v; }, end, duration);
    }
    // Logs the lifecycle callbacks by name into the shared events list, so a test can compare
    // their order as well as their number.
    void Record(tween::Tweener<float>& t) {
        t.OnStart([this] { events.push_back("start"); })
            .OnUpdate([this] { events.push_back("update"); })
            .OnComplete([this] { events.push_back("complete"); })
            .OnKill([this] { events.push_back("kill"); });
    }

    // Members are destroyed in reverse, so x and events go before loop. That relies on loop
    // teardown dropping live tweens without running OnKill, which
    // AttachesToTheCurrentLoopAndDropsEverythingWithIt checks.
    engine::ScopedVirtualTime time;
    engine::ScopedLogCapture log;
    engine::FrameLoop loop;
    float x = 0.0f;
    std::vector<std::string> events;
};

TEST_F(TweenTimeline, FollowsTheDefaultEaseOnUnscaledTimeAndLandsExactlyOnTheEnd) {
    loop.SetTimeScale(0.5f);  // tweens run on unscaled time
    auto t = TweenX(10.0f, 1.0f);
    Record(t);
    loop.Step(500ms);
    // Out-quad is 1 - (1 - t)², so t = 0.5 gives 0.75 of 10. Had the 0.5 time scale applied, t
    // would be 0.25 and x 4.375.
    EXPECT_FLOAT_EQ(x, 7.5f);  // out-quad at one half
    loop.Step(250ms);
    EXPECT_FLOAT_EQ(x, 9.375f);
    loop.Step(500ms);  // overshoots the end
    EXPECT_EQ(x, 10.0f);
    EXPECT_FALSE(t.IsActive());  // auto-killed
    EXPECT_EQ(events, (std::vector<std::string>{"start", "update", "update", "update", "complete", "kill"}));
    // A further frame must add no events once the tween has been killed.
    loop.Step(250ms);
    EXPECT_EQ(events.size(), 6u);
}

TEST_F(TweenTimeline, DelayHoldsTheStartAndHandsOverWhatTheFrameHadLeft) {
    auto t = TweenX(8.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Record(t);
    loop.Step(250ms);
    EXPECT_EQ(x, 0.0f);
    EXPECT_TRUE(events.empty());
    x = 4.0f;  // the start value is read when the delay is over, not when the tween is made
    // The 0.25 s still left of the delay is taken from this 0.5 s frame, and the other 0.25 s
    // moves the tween.
    loop.Step(500ms);
    EXPECT_FLOAT_EQ(x, 5.0f);  // 0.25 s into 4 -> 8
    EXPECT_EQ(events, (std::vector<std::string>{"start", "update"}));
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.25f);
}

TEST_F(TweenTimeline, ZeroDurationCompletesAtItsFirstUpdateEvenOfAnEmptyFrame) {
    auto t = TweenX(3.0f, 0.0f);
    Record(t);
    loop.Step(0ms);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "update", "complete", "kill"}));
}

TEST_F(TweenTimeline, LoopsRestartFromTheStartAndCompleteOnce) {
    auto t = TweenX(4.0f, 1.0f).SetEase(Ease::Linear).SetLoops(3);
    Record(t);
    // 1.25 s is one full loop plus a quarter of the second, so x is back at 4 × 0.25 = 1.
    // Elapsed(false) counts within the current loop, whereas Duration() covers all three.
    loop.Step(1250ms);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_EQ(t.CompletedLoops(), 1);
    EXPECT_FLOAT_EQ(t.Elapsed(false), 0.25f);
    EXPECT_FLOAT_EQ(t.Duration(), 3.0f);
    loop.Step(2s);
    EXPECT_EQ(x, 4.0f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "start"), 1);
}

TEST_F(TweenTimeline, AnEndlessTweenCannotCompleteAndKillTrueOnlyKillsIt) {
    auto t = TweenX(1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1);
    Record(t);
    // 41 × 0.25 s = 10.25 s, or 20.5 loops of 0.5 s, which leaves x halfway through a loop.
    // Neither Complete() nor Kill(true) may move it from there, as an endless tween has no final
    // end to jump to.
    loop.StepFrames(41, 250ms);
    EXPECT_FLOAT_EQ(x, 0.5f);
    t.Complete();
    EXPECT_TRUE(t.IsPlaying());
    t.Kill(true);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_EQ(events.back(), "kill");
    EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 0);
}

// One way of ending a half-finished tween and what must follow. act is a plain function pointer,
// so the lambdas in the table cannot capture anything.
struct EndCase {
    const char* name;
    bool autoKill;
    void (*act)(tween::Tweener<float>&);
    float value;
    std::vector<std::string> events;
    bool active;
};

TEST_F(TweenTimeline, KillStopsWhereItStandsWhileCompleteJumpsToTheEnd) {
    const EndCase cases[] = {
        {"Kill", true, [](auto& t) { t.Kill(); }, 5.0f, {"kill"}, false},
        {"Kill(true)", true, [](auto& t) { t.Kill(true); }, 10.0f, {"update", "complete", "kill"}, false},
        {"Complete", true, [](auto& t) { t.Complete(); }, 10.0f, {"update", "complete", "kill"}, false},
        {"Complete kept", false, [](auto& t) { t.Complete(); }, 10.0f, {"update", "complete"}, true},
        {"Kill(true) kept", false, [](auto& t) { t.Kill(true); }, 10.0f, {"update", "complete", "kill"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        x = 0.0f;
        auto t = TweenX(10.0f, 1.0f).SetEase(Ease::Linear).SetAutoKill(c.autoKill);
        loop.Step(500ms);
        // Recording begins after the first step, so "start" and the first "update" are already
        // past and the list holds just what act causes.
        Record(t);
        // Drops what the previous case left behind, including the "kill" fired by the cleanup at
        // the end of its pass.
        events.clear();
        c.act(t);
        EXPECT_EQ(x, c.value);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(t.IsActive(), c.active);
        loop.Step(500ms);
        EXPECT_EQ(x, c.value);  // nothing moves it any more
        // Ends the "Complete kept" tween, which would otherwise stay active into later cases. In
        // the other cases the tween is already gone, and Kill() must accept such a handle, unlike
        // an empty one, which throws.
        t.Kill();
    }
}

TEST_F(TweenTimeline, ATweenMadeByATweenCallbackWaitsForTheNextFrame) {
    float y = 0.0f;
    TweenX(1.0f, 0.25f).OnComplete([&] {
        tween::To([&] { return y; }, [&](float v) { y = v; }, 1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    });
    loop.Step(250ms);
    // Had the new tween also been advanced in the frame that made it, its 0.5 s delay would have
    // ended 0.25 s earlier and y would be 0.25 here.
    loop.Step(500ms);
    EXPECT_EQ(y, 0.0f);  // its delay ended exactly now
    loop.Step(250ms);
    EXPECT_EQ(y, 0.25f);
}

TEST_F(TweenTimeline, PauseHoldsAndPlayResumes) {
    auto t = TweenX(1.0f, 1.0f).SetEase(Ease::Linear);
    loop.Step(250ms);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    // Paused time is not caught up later: after resuming, x reaches 0.25 + 0.5 = 0.75 rather than
    // the end.
    loop.Step(500ms);
    EXPECT_FLOAT_EQ(x, 0.25f);
    t.Play();
    loop.Step(500ms);
    EXPECT_FLOAT_EQ(x, 0.75f);
    EXPECT_TRUE(t.IsPlaying());
}

TEST_F(TweenTimeline, AKeptTweenTakesANewEndFromThePresentValueAndRestarts) {
    glm::vec3 p(0.0f);
    auto move = tween::To([&] { return p; }, [&](const glm::vec3& v) { p = v; }, glm::vec3(1.0f, 0.0f, 0.0f), 0.5f)
                    .SetEase(Ease::Linear)
                    .SetAutoKill(false);
    int completions = 0;
    move.OnComplete([&] { ++completions; });
    loop.Step(500ms);
    // Asserted rather than expected, because the steps below reuse this finished tween and mean
    // nothing if it was killed.
    ASSERT_TRUE(move.IsComplete());
    ASSERT_TRUE(move.IsActive());
    p = glm::vec3(2.0f, 0.0f, 0.0f);  // moved by someone else meanwhile
    // The true argument takes the present p as the new start, so Restart() goes back to (2, 0, 0)
    // and not to the original zero vector. The new duration counts too: 0.25 s of 1 s gives y = 1,
    // where the old 0.5 s would give 2.
    move.ChangeEndValue(glm::vec3(2.0f, 4.0f, 0.0f), 1.0f, true).Restart();
    EXPECT_EQ(p, glm::vec3(2.0f, 0.0f, 0.0f));
    loop.Step(250ms);
    EXPECT_EQ(p, glm::vec3(2.0f, 1.0f, 0.0f));
    loop.Step(750ms);
    EXPECT_EQ(p, glm::vec3(2.0f, 4.0f, 0.0f));
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(move.StartValue(), glm::vec3(2.0f, 0.0f, 0.0f));
}

TEST_F(TweenTimeline, FromAndRelativeChooseTheEnds) {
    x = 5.0f;
    // From() swaps the ends: the given 1 becomes the start and the 5 that x held becomes the end,
    // so halfway is 3.
    auto from = TweenX(1.0f, 1.0f).SetEase(Ease::Linear).From();
    EXPECT_EQ(x, 1.0f);  // set at once, before any frame
    loop.Step(500ms);
    EXPECT_FLOAT_EQ(x, 3.0f);
    loop.Step(500ms);
    EXPECT_EQ(x, 5.0f);

    float y = 10.0f;
    tween::To([&] { return y; }, [&](float v) { y = v; }, 100.0f, 1.0f).SetEase(Ease::Linear).SetRelative();
    // Changed after the tween is made but before its first update, to show that the relative end
    // is worked out from 20 and not from 10.
    y = 20.0f;
    loop.Step(500ms);
    EXPECT_FLOAT_EQ(y, 70.0f);  // 20 + 100 × 0.5: relative to the value at the start
    loop.Step(500ms);
    EXPECT_EQ(y, 120.0f);
}

TEST_F(TweenTimeline, WholeNumbersRoundHalfToEvenAndQuaternionsTakeTheShortArc) {
    std::int64_t counter = 0;
    std::vector<std::int64_t> seen;
    tween::To([&] { return counter; }, [&](std::int64_t v) { counter = v; }, std::int64_t{5}, 1.0f)
        .SetEase(Ease::Linear)
        .OnUpdate([&] { seen.push_back(counter); });
    glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    tween::To([&] { return q; }, [&](const glm::quat& v) { q = v; }, turned, 1.0f).SetEase(Ease::Linear);
    loop.StepFrames(4, 250ms);
    // The 2.5 separates the rounding rules: half to even gives 2, half away from zero would give
    // 3.
    EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 4, 5}));  // 1.25, 2.5, 3.75, 5
    EXPECT_EQ(q, turned);

    q = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // Negating all four components keeps the rotation but turns the dot product with the start
    // negative. Interpolating without flipping the sign would take the 270° way round and stand at
    // 135° halfway, not 45°.
    tween::To([&] { return q; }, [&](const glm::quat& v) { q = v; }, -turned, 1.0f).SetEase(Ease::Linear);
    loop.Step(500ms);
    EXPECT_NEAR(glm::degrees(glm::angle(q)), 45.0f, 1e-3f);  // -turned is the same rotation
}

TEST_F(TweenTimeline, AFailingCallbackIsLoggedAndTheTweenGoesOn) {
    // It throws in both frames, the completing one included, so OnComplete must still run after a
    // failed OnUpdate.
    auto t = TweenX(1.0f, 0.5f).OnUpdate([] { throw std::runtime_error("update failed"); });
    bool completed = false;
    t.OnComplete([&] { completed = true; });
    loop.Step(250ms);
    loop.Step(250ms);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "update failed"));
}

TEST_F(TweenTimeline, ASetterThatFailsKillsItsTweenWithALog) {
    int kills = 0;
    // Unlike a throwing callback, a throwing setter ends the tween at its first update, and OnKill
    // still runs exactly once.
    auto t = tween::To([] { return 0.0f; }, [](float) { throw std::runtime_error("no setter today"); }, 1.0f, 1.0f)
                 .OnKill([&] { ++kills; });
    loop.Step(250ms);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(kills, 1);
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "no setter today"));
}

TEST_F(TweenTimeline, OwnCallbacksMayKillButNotMoveTheirTween) {
    tween::Tweener<float> t = TweenX(1.0f, 1.0f);
    t.OnUpdate([&] {
        t.Complete();  // refused: it is being moved right now
    });
    loop.Step(250ms);
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "own callbacks"));
    t.OnUpdate([&] { t.Kill(); });
    // This brings the tween to just 0.5 s of its 1 s, so it is the Kill() in the callback that
    // makes it inactive, not completion.
    loop.Step(250ms);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTimeline, BadArgumentsAreRefused) {
    EXPECT_THROW(TweenX(1.0f, -1.0f), std::invalid_argument);
    EXPECT_THROW(TweenX(1.0f, 1.0f).SetLoops(0), std::invalid_argument);
    EXPECT_THROW(TweenX(1.0f, 1.0f).SetDelay(std::nanf("")), std::invalid_argument);
    // A default-constructed handle refers to no tween: it can be asked whether it is active, but
    // acting on it throws.
    tween::Tweener<float> empty;
    EXPECT_FALSE(empty.IsActive());
    EXPECT_THROW(empty.Kill(), std::logic_error);
}

TEST(TweenManager, AttachesToTheCurrentLoopAndDropsEverythingWithIt) {
    engine::ScopedVirtualTime time;
    EXPECT_THROW(tween::To([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f), std::logic_error);  // no loop yet

    float x = 0.0f;
    bool called = false;
    auto loop = std::make_unique<engine::FrameLoop>();
    auto t = tween::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f)
                 .SetLoops(-1)
                 .OnKill([&] { called = true; })
                 .OnComplete([&] { called = true; });
    // A sequence that holds its own handle: released with the loop, so nothing leaks.
    auto selfHeld = tween::MakeSequence().AppendInterval(1.0f).SetLoops(-1);
    selfHeld.OnKill([selfHeld] {});
    // The first frame has no delta, so three frames advance the tween by 0.2 s.
    loop->StepFrames(3, 100ms);
    EXPECT_GT(x, 0.0f);
    loop.reset();
    EXPECT_FALSE(t.IsActive());
    // Teardown is not a kill: neither OnKill nor OnComplete may run when the loop takes its tweens
    // with it.
    EXPECT_FALSE(called);
    EXPECT_EQ(tween::Tweens::Instance().ActiveCount(), 0);

    // The manager must attach to a new loop after the old one is gone, or this tween would never
    // move.
    engine::FrameLoop fresh;
    float y = 0.0f;
    (void)tween::To([&] { return y; }, [&](float v) { y = v; }, 1.0f, 0.5f);
    fresh.Step(0ms);
    fresh.Step(500ms);
    EXPECT_EQ(y, 1.0f);
}

TEST(TweenManager, KillsByTargetCountsAndGrowsItsCapacity) {
    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    auto& tweens = tween::Tweens::Instance();
    // Room for two tweeners and one sequence. The five tweeners below must force the first to
    // grow, while the single sequence must leave the second at 1.
    tweens.SetCapacity(2, 1);
    float values[5] = {};
    int a = 0;
    int b = 0;
    for (int i = 0; i < 5; ++i) {
        // i is captured by value because the tween outlives the loop variable, while values is
        // captured by reference.
        tween::To([&, i] { return values[i]; }, [&, i](float v) { values[i] = v; }, 1.0f, 1.0f)
            .SetTarget(i < 3 ? static_cast<const void*>(&a) : &b);
    }
    tween::MakeSequence().SetTarget(&b);
    EXPECT_GE(tweens.TweenerCapacity(), 5);
    EXPECT_EQ(tweens.SequenceCapacity(), 1);
    EXPECT_EQ(tweens.ActiveCount(), 6);
    EXPECT_TRUE(tweens.IsTweening(&a));
    // Passing true completes the three tweens of &a first, so values[0] jumps to 1 without a frame
    // having run. The two tweeners and the sequence of &b remain, hence the 3 below.
    EXPECT_EQ(tweens.Kill(&a, true), 3);
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_FALSE(tweens.IsTweening(&a));
    EXPECT_EQ(tweens.PlayingCount(), 3);
    EXPECT_EQ(tweens.KillAll(), 3);
    // KillAll() without an argument leaves values where they stand, here still at 0.
    EXPECT_EQ(values[4], 0.0f);
    loop.Step(0ms);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

}  // namespace
