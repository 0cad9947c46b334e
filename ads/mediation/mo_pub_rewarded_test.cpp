/*
 * Plays the rewarded video's life by hand and checks what comes out: one result per request, the
 * readiness flag and the fetch calls. A test emits a show or fetch request, fires the SDK events
 * that would follow, steps the frame loop and reads the recorder that the fixture has kept on the
 * result stream since its construction. Firing and stepping are not interchangeable: a reward is
 * answered inside its own event, while a refusal or a close without a reward is answered only in a
 * later frame.
 */
#include "ads/mediation/mo_pub_rewarded.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/testing/mediation_world.h"
#include "platform/engine/input.h"
#include "platform/engine/testing/scoped_application.h"

namespace ads {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::Recorder;
using Source = RewardedAdSourceType;
using Result = AdRewardedResult<Source>;
using Kind = AdRewardedResultType;

class AdsRewarded : public ::testing::Test, protected testing::MediationWorld {
protected:
    AdsRewarded() {
        sdk->SetConsentStatus(sdk::ConsentStatus::Consented);
        Start();
        // Subscribed before any request is made, so values holds every result of the test in
        // order. The stream comes from the container, hence after Start().
        results = std::make_unique<Recorder<Result>>(Resolve<IAdRewardedResultStream<Source>>());
    }

    // The controllers listen to the SDK only once it has started, and the frame lets them take
    // that start. A load fired before this call goes unnoticed.
    void Started() {
        StartSdk(AdConsentAction::Accept);
        Frame();
    }
    // Sets the SDK's own answer before firing the event, so a handler that asks the SDK while the
    // event runs already finds the video loaded.
    void Loaded() {
        sdk->SetRewardedVideoLoaded(testing::RewardedUnit, true);
        sdk->OnRewardedVideoLoadedEvent.Fire(testing::RewardedUnit);
    }
    void Reward() { sdk->OnRewardedVideoReceivedRewardEvent.Fire(testing::RewardedUnit, "coins", 1.0f); }
    void Close() { sdk->OnRewardedVideoClosedEvent.Fire(testing::RewardedUnit); }
    void FailToPlay() { sdk->OnRewardedVideoFailedToPlayEvent.Fire(testing::RewardedUnit, "expired"); }
    bool Ready() { return Resolve<IAdIsRewardedVideoReadyController>()->IsRewardedVideoReady()->Value(); }

    std::unique_ptr<Recorder<Result>> results;
};

// The result of one show request for each order of the video's events, with the time (seconds after the
// request) at which each event comes and the time by which the result must be there.
struct TimingCase {
    std::string name;
    // Times must be multiples of 0.1 from 0.1 to 5.0, or the loop below never fires the event. A
    // name other than "reward" or "close" counts as an error.
    std::vector<std::pair<double, std::string>> events;  // "reward", "close", "error"
    Kind result;
    double answeredAt;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TimingCase; a failure then shows the case's name instead of its bytes.
void PrintTo(const TimingCase& c, std::ostream* out) {
    *out << c.name;
}

class AdsRewardedTiming : public AdsRewarded, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(AdsRewardedTiming, OneResultPerRequest) {
    const TimingCase& c = GetParam();
    Started();
    Loaded();
    showRewarded->Emit(Source::EndGame);
    ASSERT_EQ(sdk->CallsOf("ShowRewardedVideo").size(), 1u);
    // Frames of 100 ms; the events come between frames, at their times.
    for (int frame = 1; frame <= 50; ++frame) {
        // The frame runs before the events of the same time. A close at 0.5 is thus fired after
        // frame 5, and its two seconds end within frame 25.
        Frame();
        const double now = frame * 0.1;
        for (const auto& [at, event] : c.events) {
            // Multiples of 0.1 are not exact in binary: 3 * 0.1 is slightly more than 0.3, so
            // comparing for equality would miss the close at 0.3.
            if (std::abs(at - now) > 1e-6)
                continue;
            if (event == "reward")
                Reward();
            else if (event == "close")
                Close();
            else
                FailToPlay();
        }
        // Checked after each frame and its events, so an early, late or repeated answer fails at
        // its own time. With answeredAt 0.5, frame 4 must show no result and frames 5 to 50
        // exactly one.
        const bool due = now + 1e-6 >= c.answeredAt;
        ASSERT_EQ(results->values.size(), due ? 1u : 0u) << "at " << now << " s";
    }
    // Runs well past the two-second wait, so a timer left over from a close that was already
    // answered would show up as a second result.
    loop.StepFor(5s, 100ms);
    EXPECT_THAT(results->values, ElementsAre(Result{Source::EndGame, c.result}));
}

// The last argument turns each name into part of the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, AdsRewardedTiming,
    ::testing::Values(TimingCase{"RewardThenClose", {{0.5, "reward"}, {0.6, "close"}}, Kind::Completed, 0.5},
                      TimingCase{
                          "CloseThenRewardWithinTheWindow", {{0.5, "close"}, {1.5, "reward"}}, Kind::Completed, 1.5},
                      TimingCase{"CloseThenRewardJustInside", {{0.5, "close"}, {2.4, "reward"}}, Kind::Completed, 2.4},
                      // The close's 2 seconds are up in the frame itself, before the reward that follows it.
                      TimingCase{"CloseThenRewardAtTwoSeconds", {{0.5, "close"}, {2.5, "reward"}}, Kind::Skipped, 2.5},
                      TimingCase{"CloseThenRewardTooLate", {{0.5, "close"}, {3.5, "reward"}}, Kind::Skipped, 2.5},
                      TimingCase{"CloseAlone", {{0.5, "close"}}, Kind::Skipped, 2.5},
                      TimingCase{"FailureToPlay", {{0.2, "error"}, {0.3, "close"}}, Kind::Error, 0.2},
                      TimingCase{"ErrorAfterTheReward", {{0.5, "reward"}, {0.6, "error"}}, Kind::Completed, 0.5}),
    [](const auto& row) { return row.param.name; });

TEST_F(AdsRewarded, ARequestThatCannotBeServedIsAnsweredWithAnErrorInTheNextFrame) {
    Started();
    // Nothing loaded when the request comes.
    showRewarded->Emit(Source::LevelUnlock);
    EXPECT_TRUE(sdk->CallsOf("ShowRewardedVideo").empty());
    EXPECT_TRUE(results->values.empty());
    Frame();
    EXPECT_THAT(results->values, ElementsAre(Result{Source::LevelUnlock, Kind::Error}));

    // Dropped offline.
    Loaded();
    // The video has just been loaded, so the lost connection alone is the reason for this refusal.
    reachability.Set(engine::NetworkReachability::NotReachable);
    showRewarded->Emit(Source::MissionsReset);
    EXPECT_TRUE(sdk->CallsOf("ShowRewardedVideo").empty());
    Frame();
    EXPECT_THAT(results->values,
                ElementsAre(Result{Source::LevelUnlock, Kind::Error}, Result{Source::MissionsReset, Kind::Error}));
}

TEST_F(AdsRewarded, ANewRequestAbandonsAnOpenOne) {
    Started();
    Loaded();
    showRewarded->Emit(Source::InGameSpeed);
    // The first request has used up the readiness, so a video is loaded again for the second one.
    Loaded();
    showRewarded->Emit(Source::InGameStrength);
    Reward();
    // Gives a late answer to the first request a chance to appear; it gets none, not even an
    // error.
    Frame();
    EXPECT_THAT(results->values, ElementsAre(Result{Source::InGameStrength, Kind::Completed}));
}

TEST_F(AdsRewarded, EverySubscriberSeesEachResultOnceAndTheFirstLeavingCutsNobodyOff) {
    // The consumers of the game subscribe at container start; the recorder of the fixture is the first one.
    auto stream = Resolve<IAdRewardedResultStream<Source>>();
    Recorder<Result> second(stream);
    Started();
    Loaded();
    showRewarded->Emit(Source::OfflineDouble);
    Reward();
    // Read without a frame in between: the result reaches the subscribers while the reward event
    // is still being fired.
    EXPECT_THAT(second.values, ElementsAre(Result{Source::OfflineDouble, Kind::Completed}));
    EXPECT_EQ(results->values, second.values);

    results->Dispose();
    Loaded();
    showRewarded->Emit(Source::EndGame);
    Reward();
    EXPECT_THAT(second.values,
                ElementsAre(Result{Source::OfflineDouble, Kind::Completed}, Result{Source::EndGame, Kind::Completed}));

    // The stream's own disposal ends the connection.
    container.Dispose();
    showRewarded->Emit(Source::EndGame);
    Reward();
    EXPECT_EQ(second.values.size(), 2u);
}

TEST_F(AdsRewarded, FetchesOnlyWhenNothingIsLoadedAndTheInternetIsReachable) {
    Started();
    fetchRewarded->Emit();
    EXPECT_THAT(
        sdk->CallsOf("RequestRewardedVideo"),
        ElementsAre(sdk::SdkCall{"RequestRewardedVideo", {"android-rewarded", "", "", "", "99999", "99999", ""}}));
    Loaded();
    fetchRewarded->Emit();
    // CallsOf keeps the earlier calls, so a count still at 1 means that this request fetched
    // nothing.
    EXPECT_EQ(sdk->CallsOf("RequestRewardedVideo").size(), 1u);
    // With the loaded flag cleared, only the unreachable network can hold back the next fetch.
    sdk->SetRewardedVideoLoaded(testing::RewardedUnit, false);
    reachability.Set(engine::NetworkReachability::NotReachable);
    fetchRewarded->Emit();
    EXPECT_EQ(sdk->CallsOf("RequestRewardedVideo").size(), 1u);
}

TEST_F(AdsRewarded, ReadinessFollowsLoadsRequestsAndTheConnection) {
    Loaded();
    Started();
    EXPECT_FALSE(Ready());
    Loaded();
    EXPECT_TRUE(Ready());
    showRewarded->Emit(Source::EndGame);
    EXPECT_FALSE(Ready()) << "every request clears it";
    internet->Set(false);
    Loaded();
    EXPECT_FALSE(Ready());
    internet->Set(true);
    EXPECT_TRUE(Ready()) << "a video loaded offline is ready once the connection is back";
}

TEST_F(AdsRewarded, TheKeyboardEmulationFeedsTheSamePathsInDebugBuilds) {
    engine::ScopedDebugBuild debug(true);
    // The feeder's state is static and outlives the test, so it is reset here and again at the
    // end.
    engine::InputFeeder::Reset();
    auto input = loop.OnPhase(engine::FrameLoop::Phase::Input, [] { engine::InputFeeder::AdvanceFrame(); });
    Started();

    engine::InputFeeder::PressKey(engine::KeyCode::F);
    Frame();
    EXPECT_TRUE(Ready());

    const std::vector<std::pair<engine::KeyCode, Kind>> keys{
        {engine::KeyCode::R, Kind::Completed}, {engine::KeyCode::E, Kind::Error}, {engine::KeyCode::H, Kind::Skipped}};
    for (const auto& [key, kind] : keys) {
        results->values.clear();
        // Each show request clears the readiness, so every key needs a fresh load.
        Loaded();
        showRewarded->Emit(Source::InGameDiamondBonus);
        engine::InputFeeder::PressKey(key);
        // Long enough for H: it acts as a close without a reward, which is answered only after two
        // seconds. R and E are answered sooner.
        loop.StepFor(2500ms, 100ms);
        EXPECT_THAT(results->values, ElementsAre(Result{Source::InGameDiamondBonus, kind}));
    }
    engine::InputFeeder::Reset();
}

}  // namespace
}  // namespace ads
