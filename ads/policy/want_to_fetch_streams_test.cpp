/*
 * Drives the three fetch-request streams in virtual time and counts the requests they publish. An
 * SDK start arms the triggers; after that, fired SDK events reach them through the event streams
 * and connection changes through the fake controller. A request is recorded only once the frame
 * loop has been stepped through the delay, so the tests check the counts just before and at the
 * 2-second mark. The table covers one event or short sequence per row, while separate tests cover
 * bursts, endless failures and repeated starts.
 */
#include "ads/policy/want_to_fetch_streams.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/testing/ad_fakes.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/testing/scoped_time.h"
#include "platform/sdk/mediation_sdk.h"

namespace ads {
namespace {

using namespace std::chrono_literals;
using testing::Recorder;

// Requests of the banner, the interstitial and the rewarded video.
using FetchCounts = std::array<std::size_t, 3>;

// The three fetch-request streams over the real event streams of a manual SDK; the SDK starts and the
// reachability flag are played by hand.
class AdsFetchRequests : public ::testing::Test {
protected:
    // The event streams are bound as real classes, so a fired SDK event also tests the link from
    // the SDK to the request. The recorders come last because they resolve their streams from the
    // started container.
    AdsFetchRequests() {
        loop.Step(0ms);
        container.Bind<sdk::MediationSdk>().FromInstance(sdk);
        container.Bind<IAdInitializedStream>().FromInstance(started);
        container.Bind<framework::IInternetAvailableController>().FromInstance(internet);
        container.BindContracts<AdBannerErrorStream>().AsSingle();
        container.BindContracts<AdInterstitialHiddenStream>().AsSingle();
        container.BindContracts<AdInterstitialErrorStream>().AsSingle();
        container.BindContracts<AdRewardedCompletedStream>().AsSingle();
        container.BindContracts<AdRewardedErrorStream>().AsSingle();
        container.BindContracts<AdRewardedFetchErrorStream>().AsSingle();
        container.BindContracts<AdRewardedHiddenStream>().AsSingle();
        framework::DiContainerExtensions::BindStream<WantToFetchBannerStream>(container);
        framework::DiContainerExtensions::BindStream<WantToFetchInterstitialStream>(container);
        framework::DiContainerExtensions::BindStream<WantToFetchRewardedStream>(container);
        container.Start();
        banner = std::make_unique<Recorder<rx::Unit>>(container.Resolve<IWantToFetchBannerStream>());
        interstitial = std::make_unique<Recorder<rx::Unit>>(container.Resolve<IWantToFetchInterstitialStream>());
        rewarded = std::make_unique<Recorder<rx::Unit>>(container.Resolve<IWantToFetchRewardedStream>());
    }

    FetchCounts Counts() const { return {banner->values.size(), interstitial->values.size(), rewarded->values.size()}; }
    // Forgets only what was recorded. A request still waiting in the delay arrives later and is
    // counted then.
    void Clear() {
        banner->values.clear();
        interstitial->values.clear();
        rewarded->values.clear();
    }

    // Declared first, so virtual time is in place before the loop and the streams exist and is
    // removed after they are gone.
    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    std::shared_ptr<sdk::MediationSdk> sdk = std::make_shared<sdk::MediationSdk>();
    std::shared_ptr<testing::SubjectStream<IAdInitializedStream>> started =
        testing::MakeSubject<IAdInitializedStream>();
    // Starts out online: the tests that never set the flag still get the connection's request
    // after a start.
    std::shared_ptr<testing::FakeInternetAvailableController> internet =
        std::make_shared<testing::FakeInternetAvailableController>();
    di::Container container;
    // Held by pointer because a recorder needs a resolved stream, which does not exist until the
    // constructor body has started the container.
    std::unique_ptr<Recorder<rx::Unit>> banner;
    std::unique_ptr<Recorder<rx::Unit>> interstitial;
    std::unique_ptr<Recorder<rx::Unit>> rewarded;
};

TEST_F(AdsFetchRequests, OnlineAtTheStartEachFormatIsAskedForTwiceTwoSecondsLater) {
    // The connection comes back before any start. With no triggers armed yet, this must produce
    // nothing, and it leaves the flag online for the second half of the test.
    internet->Set(false);
    internet->Set(true);
    loop.StepFor(5s, 100ms);
    EXPECT_EQ(Counts(), (FetchCounts{0, 0, 0})) << "nothing before the first start";

    started->Emit();
    // 19 steps of 100 ms end just short of the 2-second delay; the single step after them reaches
    // it.
    loop.StepFor(1900ms, 100ms);
    EXPECT_EQ(Counts(), (FetchCounts{0, 0, 0}));
    loop.Step(100ms);
    // For each format, one request comes from the start itself and one from the connection already
    // being up.
    EXPECT_EQ(Counts(), (FetchCounts{2, 2, 2}));
}

TEST_F(AdsFetchRequests, OfflineAtTheStartOnceAndOnceMoreWhenTheConnectionComesBack) {
    internet->Set(false);
    started->Emit();
    loop.StepFor(2s, 100ms);
    // Offline, the connection trigger stays silent and only the start's own request remains.
    EXPECT_EQ(Counts(), (FetchCounts{1, 1, 1}));
    internet->Set(true);
    // The delay counts from the return of the connection, not from the start, so 1900 ms later the
    // second request is still pending.
    loop.StepFor(1900ms, 100ms);
    EXPECT_EQ(Counts(), (FetchCounts{1, 1, 1}));
    loop.Step(100ms);
    EXPECT_EQ(Counts(), (FetchCounts{2, 2, 2}));
}

// Which formats each kind of event asks to load again, 2 seconds after it.
struct TriggerCase {
    std::string name;
    // Plays the row's event or sequence of events on the SDK or on the connection flag.
    std::function<void(sdk::MediationSdk&, testing::FakeInternetAvailableController&)> event;
    // The requests expected from the event alone, without those of the start.
    FetchCounts requests;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in messages;
// without it the struct would appear as raw bytes.
void PrintTo(const TriggerCase& c, std::ostream* out) {
    *out << c.name;
}

// Adds the table row to the common fixture, so these tests run on the same setup as the plain
// ones.
class AdsFetchTriggers : public AdsFetchRequests, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(AdsFetchTriggers, AskForTheFormatsTheyUsedUp) {
    started->Emit();
    // Lets the start's own requests come through, so that after Clear the counts belong to the
    // row's event alone.
    loop.StepFor(2s, 100ms);
    Clear();
    GetParam().event(*sdk, *internet);
    loop.StepFor(1900ms, 100ms);
    EXPECT_EQ(Counts(), (FetchCounts{0, 0, 0}));
    loop.Step(100ms);
    // Triggers add up instead of replacing each other: a video that grants its reward and is then
    // closed gives 2 rewarded requests. A regained connection gives 1 to every format.
    EXPECT_EQ(Counts(), GetParam().requests);
    // Ten quiet seconds show that one event does not go on producing requests.
    loop.StepFor(10s, 100ms);
    EXPECT_EQ(Counts(), GetParam().requests);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, AdsFetchTriggers, ::testing::Values(
    TriggerCase{"BannerLoadFailed", [](sdk::MediationSdk& s, auto&) { s.OnAdFailedEvent.Fire("b", "no fill"); }, {1, 0, 0}},
    TriggerCase{"BannerLoaded", [](sdk::MediationSdk& s, auto&) { s.OnAdLoadedEvent.Fire("b", 50.0f); }, {0, 0, 0}},
    TriggerCase{"InterstitialDismissed", [](sdk::MediationSdk& s, auto&) { s.OnInterstitialDismissedEvent.Fire("i"); }, {0, 1, 0}},
    TriggerCase{"InterstitialLoadFailed", [](sdk::MediationSdk& s, auto&) { s.OnInterstitialFailedEvent.Fire("i", "no fill"); }, {0, 1, 0}},
    TriggerCase{"InterstitialShown", [](sdk::MediationSdk& s, auto&) { s.OnInterstitialShownEvent.Fire("i"); }, {0, 0, 0}},
    TriggerCase{"RewardGranted", [](sdk::MediationSdk& s, auto&) { s.OnRewardedVideoReceivedRewardEvent.Fire("r", "coins", 1.0f); }, {0, 0, 1}},
    TriggerCase{"RewardedFailedToPlay", [](sdk::MediationSdk& s, auto&) { s.OnRewardedVideoFailedToPlayEvent.Fire("r", "expired"); }, {0, 0, 1}},
    TriggerCase{"RewardedLoadFailed", [](sdk::MediationSdk& s, auto&) { s.OnRewardedVideoFailedEvent.Fire("r", "no fill"); }, {0, 0, 1}},
    TriggerCase{"RewardedClosed", [](sdk::MediationSdk& s, auto&) { s.OnRewardedVideoClosedEvent.Fire("r"); }, {0, 0, 1}},
    TriggerCase{"RewardedWatchedAndClosed", [](sdk::MediationSdk& s, auto&) { s.OnRewardedVideoReceivedRewardEvent.Fire("r", "coins", 1.0f); s.OnRewardedVideoClosedEvent.Fire("r"); }, {0, 0, 2}},
    TriggerCase{"RewardedShown", [](sdk::MediationSdk& s, auto&) { s.OnRewardedVideoShownEvent.Fire("r"); }, {0, 0, 0}},
    TriggerCase{"ConnectionLost", [](sdk::MediationSdk&, auto& internet) { internet.Set(false); }, {0, 0, 0}},
    TriggerCase{"ConnectionBack", [](sdk::MediationSdk&, auto& internet) { internet.Set(false); internet.Set(true); }, {1, 1, 1}}),
    [](const auto& row) { return row.param.name; });
// clang-format on

TEST_F(AdsFetchRequests, EveryTriggerIsItsOwnRequestAndAFailingLoadIsAskedForAgainEveryTime) {
    started->Emit();
    loop.StepFor(2s, 100ms);
    Clear();
    // Three failures within 2 seconds: three requests, each 2 seconds after its failure.
    sdk->OnAdFailedEvent.Fire("b", "no fill");
    // Puts the next two failures at 500 ms, so their requests fall due at 2500 ms while that of
    // the first is due at 2000 ms.
    loop.Step(500ms);
    sdk->OnAdFailedEvent.Fire("b", "no fill");
    sdk->OnAdFailedEvent.Fire("b", "no fill");
    // Reaches 2000 ms after the first failure, when only its request is due.
    loop.Step(1500ms);
    EXPECT_EQ(banner->values.size(), 1u);
    loop.Step(500ms);
    // The two failures of the same instant are not merged: 1 + 2 = 3.
    EXPECT_EQ(banner->values.size(), 3u);

    // A load that fails at every request is asked for again 2 seconds after each failure, without end.
    auto again = rx::From(container.Resolve<IWantToFetchBannerStream>()).Subscribe([this](const rx::Unit&) {
        // Fails the load from inside the delivery of its request, which schedules the next request
        // 2 seconds later and keeps the cycle going.
        sdk->OnAdFailedEvent.Fire("b", "no fill");
    });
    // The first failure has to come from outside, since the subscriber above reacts only to
    // requests.
    sdk->OnAdFailedEvent.Fire("b", "no fill");
    loop.StepFor(60s, 100ms);
    // Requests fall at 2, 4 and so on up to 60 seconds, which makes 60 / 2 = 30 on top of the 3
    // recorded before.
    EXPECT_EQ(banner->values.size(), 3u + 30u);
    // The callback captures the fixture and the cycle has no end of its own, so the subscription
    // is closed before the test returns.
    again->Dispose();
}

TEST_F(AdsFetchRequests, ALaterStartReplacesTheTriggersOfTheOneBefore) {
    started->Emit();
    // No time passes between the starts, so the first one's requests are still in the delay when
    // its triggers are replaced, and they are published all the same.
    started->Emit();
    loop.StepFor(2s, 100ms);
    EXPECT_EQ(banner->values.size(), 4u) << "each start asks at once and for the connection";
    Clear();
    sdk->OnAdFailedEvent.Fire("b", "no fill");
    // Going offline asks for nothing; the return on the next line gives one request to each
    // format.
    internet->Set(false);
    internet->Set(true);
    loop.StepFor(2s, 100ms);
    // The banner gets one request for its failure and one for the connection, the others one for
    // the connection. Had the first start's triggers stayed armed, the counts would be 4, 2 and 2.
    EXPECT_EQ(Counts(), (FetchCounts{2, 1, 1}));
}

}  // namespace
}  // namespace ads
