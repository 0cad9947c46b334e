/*
 * Checks that SDK callbacks reach the subscribers of the event streams, and that debug keys
 * imitate some of them. The fixture owns a mock-time frame loop, a debug-build switch and one SDK
 * object, which the tests hand to the streams they create. A test subscribes first, then either
 * fires an SDK event directly or feeds a key and steps the loop, and finally compares what
 * arrived. The subscription has to come first because the streams keep nothing for later
 * subscribers. A table of rows runs the same handler-lifetime check over the whole family, while
 * the other tests pick single streams.
 */
#include "ads/mediation/ad_event_streams.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/testing/ad_fakes.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/input.h"
#include "platform/engine/testing/scoped_application.h"
#include "platform/engine/testing/scoped_time.h"

namespace ads {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::Recorder;

// Members are built in declaration order and destroyed in reverse, so the virtual time exists
// before the loop and outlives it, and the input subscription is gone before the loop it hooks
// into.
class AdsEventStreams : public ::testing::Test {
protected:
    AdsEventStreams() {
        // The key state is static and shared by all tests in the process, so it is cleared before
        // the first frame as well as in the destructor.
        engine::InputFeeder::Reset();
        // Runs one frame before a test subscribes, with the input hook already in place, so key
        // polling starts on a loop that has stepped.
        loop.Step(0ms);
    }
    ~AdsEventStreams() override { engine::InputFeeder::Reset(); }

    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    // A stream reads the build kind when its pipeline is built, at the first subscription. A test
    // that wants release behaviour must therefore switch this before it subscribes.
    engine::ScopedDebugBuild debug{true};
    // The scene manager's part: what was fed becomes this frame's input.
    rx::Subscription input = loop.OnPhase(engine::FrameLoop::Phase::Input, [] { engine::InputFeeder::AdvanceFrame(); });
    // New for each test, so handler counts start at zero and the call log holds only the calls of
    // that test.
    std::shared_ptr<sdk::MediationSdk> sdk = std::make_shared<sdk::MediationSdk>();
};

// One row of the table: a stream, the callback it listens to, and how to fire that callback.
struct Row {
    std::string name;
    // Number of handlers now attached to the row's callback. It counts per callback, not per
    // stream, so two streams on the same callback would add up.
    std::function<std::size_t(sdk::MediationSdk&)> handlers;
    std::function<void(sdk::MediationSdk&)> fire;
    // Subscribes a fresh stream of the row and counts what it emits.
    std::function<rx::Subscription(const std::shared_ptr<sdk::MediationSdk>&, int&)> subscribe;
};

// The event argument must return a reference to the SDK's event, hence the "auto&" in the table's
// lambdas; the handler count is then read from the live event.
template <class TStream, class FEvent>
Row MakeRow(std::string name, FEvent event, std::function<void(sdk::MediationSdk&)> fire) {
    return Row{std::move(name), [event](sdk::MediationSdk& sdk) { return event(sdk).HandlerCount(); }, std::move(fire),
               [](const std::shared_ptr<sdk::MediationSdk>& sdk, int& count) {
                   // Nothing keeps the stream object after this statement. The subscription has to
                   // work without it, which it can because the pipeline's lambdas hold the SDK and
                   // the observer themselves. The counter is captured by reference and must
                   // outlive the subscription.
                   return std::make_shared<TStream>(sdk)->Subscribe(
                       rx::MakeObserver<typename TStream::T>([&count](const auto&) { ++count; }));
               }};
}

// clang-format off
std::vector<Row> Table() {
    // The arguments passed to Fire are arbitrary, since the rows only count values. Banner loaded
    // and banner shown name the same callback on purpose.
    return {
        MakeRow<AdBannerClickedStream>("AdBannerClickedStream", [](sdk::MediationSdk& s) -> auto& { return s.OnAdClickedEvent; }, [](sdk::MediationSdk& s) { s.OnAdClickedEvent.Fire("u"); }),
        MakeRow<AdBannerErrorStream>("AdBannerErrorStream", [](sdk::MediationSdk& s) -> auto& { return s.OnAdFailedEvent; }, [](sdk::MediationSdk& s) { s.OnAdFailedEvent.Fire("u", "e"); }),
        MakeRow<AdBannerLoadedStream>("AdBannerLoadedStream", [](sdk::MediationSdk& s) -> auto& { return s.OnAdLoadedEvent; }, [](sdk::MediationSdk& s) { s.OnAdLoadedEvent.Fire("u", 50.0f); }),
        MakeRow<AdBannerShownStream>("AdBannerShownStream", [](sdk::MediationSdk& s) -> auto& { return s.OnAdLoadedEvent; }, [](sdk::MediationSdk& s) { s.OnAdLoadedEvent.Fire("u", 50.0f); }),
        MakeRow<AdInterstitialCachedStream>("AdInterstitialCachedStream", [](sdk::MediationSdk& s) -> auto& { return s.OnInterstitialLoadedEvent; }, [](sdk::MediationSdk& s) { s.OnInterstitialLoadedEvent.Fire("u"); }),
        MakeRow<AdInterstitialClickedStream>("AdInterstitialClickedStream", [](sdk::MediationSdk& s) -> auto& { return s.OnInterstitialClickedEvent; }, [](sdk::MediationSdk& s) { s.OnInterstitialClickedEvent.Fire("u"); }),
        MakeRow<AdInterstitialErrorStream>("AdInterstitialErrorStream", [](sdk::MediationSdk& s) -> auto& { return s.OnInterstitialFailedEvent; }, [](sdk::MediationSdk& s) { s.OnInterstitialFailedEvent.Fire("u", "e"); }),
        MakeRow<AdInterstitialHiddenStream>("AdInterstitialHiddenStream", [](sdk::MediationSdk& s) -> auto& { return s.OnInterstitialDismissedEvent; }, [](sdk::MediationSdk& s) { s.OnInterstitialDismissedEvent.Fire("u"); }),
        MakeRow<AdInterstitialShownStream>("AdInterstitialShownStream", [](sdk::MediationSdk& s) -> auto& { return s.OnInterstitialShownEvent; }, [](sdk::MediationSdk& s) { s.OnInterstitialShownEvent.Fire("u"); }),
        MakeRow<AdRewardedClickedStream>("AdRewardedClickedStream", [](sdk::MediationSdk& s) -> auto& { return s.OnRewardedVideoClickedEvent; }, [](sdk::MediationSdk& s) { s.OnRewardedVideoClickedEvent.Fire("u"); }),
        MakeRow<AdRewardedCompletedStream>("AdRewardedCompletedStream", [](sdk::MediationSdk& s) -> auto& { return s.OnRewardedVideoReceivedRewardEvent; }, [](sdk::MediationSdk& s) { s.OnRewardedVideoReceivedRewardEvent.Fire("u", "coins", 5.0f); }),
        MakeRow<AdRewardedErrorStream>("AdRewardedErrorStream", [](sdk::MediationSdk& s) -> auto& { return s.OnRewardedVideoFailedToPlayEvent; }, [](sdk::MediationSdk& s) { s.OnRewardedVideoFailedToPlayEvent.Fire("u", "e"); }),
        MakeRow<AdRewardedFetchErrorStream>("AdRewardedFetchErrorStream", [](sdk::MediationSdk& s) -> auto& { return s.OnRewardedVideoFailedEvent; }, [](sdk::MediationSdk& s) { s.OnRewardedVideoFailedEvent.Fire("u", "e"); }),
        MakeRow<AdRewardedFetchedStream>("AdRewardedFetchedStream", [](sdk::MediationSdk& s) -> auto& { return s.OnRewardedVideoLoadedEvent; }, [](sdk::MediationSdk& s) { s.OnRewardedVideoLoadedEvent.Fire("u"); }),
        MakeRow<AdRewardedHiddenStream>("AdRewardedHiddenStream", [](sdk::MediationSdk& s) -> auto& { return s.OnRewardedVideoClosedEvent; }, [](sdk::MediationSdk& s) { s.OnRewardedVideoClosedEvent.Fire("u"); }),
        MakeRow<AdRewardedShownStream>("AdRewardedShownStream", [](sdk::MediationSdk& s) -> auto& { return s.OnRewardedVideoShownEvent; }, [](sdk::MediationSdk& s) { s.OnRewardedVideoShownEvent.Fire("u"); }),
    };
}
// clang-format on

TEST_F(AdsEventStreams, EachSubscriptionHoldsItsOwnHandlerOfItsCallback) {
    // Rows share one SDK, so each must leave its callback without handlers for the next one to
    // start from zero.
    for (const Row& row : Table()) {
        SCOPED_TRACE(row.name);
        int early = 0;
        row.fire(*sdk);  // before anybody listens: lost
        // Fetched is the one row that can emit at subscription. The expected counts hold because
        // the SDK reports no loaded video here; otherwise the start value would make early 2 after
        // the single fire below.
        auto first = row.subscribe(sdk, early);
        EXPECT_EQ(row.handlers(*sdk), 1u);
        int late = 0;
        // Subscribes through a second stream object, so the two handlers come from separate
        // pipelines on the same callback.
        auto second = row.subscribe(sdk, late);
        EXPECT_EQ(row.handlers(*sdk), 2u);

        row.fire(*sdk);
        EXPECT_EQ(early, 1);
        EXPECT_EQ(late, 1);

        // Disposing one subscription must remove only its own handler: after the next fire early
        // stays at 1 while late goes from 1 to 2.
        first->Dispose();
        EXPECT_EQ(row.handlers(*sdk), 1u);
        row.fire(*sdk);
        EXPECT_EQ(early, 1);
        EXPECT_EQ(late, 2);
        // Needed before the iteration ends, because the observers refer to the counters local to
        // it.
        second->Dispose();
        EXPECT_EQ(row.handlers(*sdk), 0u);
    }
}

TEST_F(AdsEventStreams, OneBannerLoadIsBothALoadAndAShow) {
    auto loadedStream = std::make_shared<AdBannerLoadedStream>(sdk);
    auto shownStream = std::make_shared<AdBannerShownStream>(sdk);
    Recorder<rx::Unit> loaded(loadedStream);
    Recorder<rx::Unit> shown(shownStream);
    // A single fire has to reach both recorders, since both streams attach to this callback.
    sdk->OnAdLoadedEvent.Fire("banner", 50.0f);
    EXPECT_EQ(loaded.values.size(), 1u);
    EXPECT_EQ(shown.values.size(), 1u);
}

TEST_F(AdsEventStreams, ErrorStreamsPassTheSdksTextUnchanged) {
    auto interstitialErrors = std::make_shared<AdInterstitialErrorStream>(sdk);
    auto bannerErrors = std::make_shared<AdBannerErrorStream>(sdk);
    Recorder<std::string> interstitial(interstitialErrors);
    Recorder<std::string> banner(bannerErrors);
    // Only the second argument should come through; the ad unit is dropped. Two failures on this
    // callback give two values in firing order, and the banner failure reaches only the banner
    // recorder.
    sdk->OnInterstitialFailedEvent.Fire("unit", "No fill. Try again later.");
    sdk->OnInterstitialFailedEvent.Fire("unit", "");
    sdk->OnAdFailedEvent.Fire("unit", "timeout");
    EXPECT_THAT(interstitial.values, ElementsAre("No fill. Try again later.", ""));
    EXPECT_THAT(banner.values, ElementsAre("timeout"));
}

// E and H each drive an interstitial and a rewarded stream at once, C drives only the cached
// stream, and the clicked stream has no key.
TEST_F(AdsEventStreams, InDebugBuildsAKeyPressEmulatesTheCallbackOnceInTheFrameItWentDown) {
    auto interstitialErrors = std::make_shared<AdInterstitialErrorStream>(sdk);
    auto rewardedErrors = std::make_shared<AdRewardedErrorStream>(sdk);
    auto interstitialHidden = std::make_shared<AdInterstitialHiddenStream>(sdk);
    auto rewardedHidden = std::make_shared<AdRewardedHiddenStream>(sdk);
    auto cached = std::make_shared<AdInterstitialCachedStream>(sdk);
    auto clicked = std::make_shared<AdInterstitialClickedStream>(sdk);
    Recorder<std::string> interstitial(interstitialErrors);
    Recorder<std::string> rewarded(rewardedErrors);
    Recorder<rx::Unit> hiddenInterstitial(interstitialHidden);
    Recorder<rx::Unit> hiddenRewarded(rewardedHidden);
    Recorder<rx::Unit> cachedValues(cached);
    Recorder<rx::Unit> clicks(clicked);

    engine::InputFeeder::KeyDown(engine::KeyCode::E);
    // The step's input phase turns the fed key into frame input, and the per-frame poll then sees
    // it go down.
    loop.Step(16ms);
    EXPECT_THAT(interstitial.values, ElementsAre("Emulated Error"));
    EXPECT_THAT(rewarded.values, ElementsAre("Emulated Error"));
    loop.StepFrames(3, 16ms);  // held down: no more
    // Takes effect only when a later step advances the input, here the first frame of the next
    // StepFrames call.
    engine::InputFeeder::KeyUp(engine::KeyCode::E);
    EXPECT_EQ(interstitial.values.size(), 1u);

    engine::InputFeeder::PressKey(engine::KeyCode::H);
    engine::InputFeeder::PressKey(engine::KeyCode::C);
    // The second frame shows that a press is not repeated: each count stays at 1.
    loop.StepFrames(2, 16ms);
    EXPECT_EQ(hiddenInterstitial.values.size(), 1u);
    EXPECT_EQ(hiddenRewarded.values.size(), 1u);
    EXPECT_EQ(cachedValues.values.size(), 1u);
    EXPECT_TRUE(clicks.values.empty());
}

TEST_F(AdsEventStreams, ReleaseBuildsHaveNoKeyboardPathIntoTheEvents) {
    // Must precede the recorders: their subscriptions build the pipelines, and a key poll merged
    // in by then would stay.
    debug.Set(false);
    auto interstitialErrors = std::make_shared<AdInterstitialErrorStream>(sdk);
    auto completed = std::make_shared<AdRewardedCompletedStream>(sdk);
    Recorder<std::string> errors(interstitialErrors);
    Recorder<rx::Unit> rewards(completed);
    // E and R are the keys of these two streams in debug builds, so silence here comes from the
    // build kind and not from a missing key.
    engine::InputFeeder::PressKey(engine::KeyCode::E);
    engine::InputFeeder::PressKey(engine::KeyCode::R);
    loop.StepFrames(3, 16ms);
    EXPECT_TRUE(errors.values.empty());
    EXPECT_TRUE(rewards.values.empty());
    // The SDK path is independent of the build kind, so the same subscription still delivers a
    // real reward.
    sdk->OnRewardedVideoReceivedRewardEvent.Fire("unit", "coins", 1.0f);
    EXPECT_EQ(rewards.values.size(), 1u);
}

TEST_F(AdsEventStreams, TheFetchedStreamStartsWithAVideoTheSdkHoldsForTheEmptyAdUnit) {
    // Has to be set before the first recorder subscribes, because that is when the stream asks the
    // SDK.
    sdk->SetRewardedVideoLoaded("", true);
    auto fetched = std::make_shared<AdRewardedFetchedStream>(sdk);
    Recorder<rx::Unit> first(fetched);
    sdk->SetRewardedVideoLoaded("", false);  // asked once, when the pipeline is built
    // Gets a start value too, although the SDK no longer reports a video: the value is part of the
    // kept pipeline and is repeated for each subscriber.
    Recorder<rx::Unit> second(fetched);
    EXPECT_EQ(first.values.size(), 1u);
    EXPECT_EQ(second.values.size(), 1u);
    // Exactly one query in the log proves that the second subscription reused the pipeline instead
    // of building another.
    EXPECT_EQ(sdk->CallsOf("HasRewardedVideo"), (std::vector<sdk::SdkCall>{{"HasRewardedVideo", {""}}}));

    // A separate SDK object with no video set, so its pipeline is built without a start value.
    auto plain = std::make_shared<AdRewardedFetchedStream>(std::make_shared<sdk::MediationSdk>());
    Recorder<rx::Unit> none(plain);
    EXPECT_TRUE(none.values.empty());
}

}  // namespace
}  // namespace ads
