/*
 * Checks interstitial showing, fetching, readiness and results against a recording SDK. The
 * fixture starts the world and attaches its recorders but leaves the SDK start to each test, so
 * that a test can also check what happens before it. Tests then emit fetch and show requests, fire
 * SDK events by hand and read the recorders. Connectivity is faked in two places, as the code uses
 * both: the show and readiness paths follow one, the fetch path the other.
 */
#include "ads/mediation/mo_pub_interstitial.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/testing/mediation_world.h"

namespace ads {
namespace {

using ::testing::ElementsAre;
using testing::Recorder;
using Result = AdInterstitialResultType;

class AdsInterstitial : public ::testing::Test, protected testing::MediationWorld {
protected:
    AdsInterstitial() {
        sdk->SetConsentStatus(sdk::ConsentStatus::Consented);
        Start();
        // The recorders attach after the container start and before the first SDK start, so
        // readiness opens with its initial false.
        results = std::make_unique<Recorder<Result>>(Resolve<IAdInterstitialResultStream>());
        readiness = std::make_unique<Recorder<bool>>(Resolve<IAdIsInterstitialReadyStream>());
    }

    void Started() {
        StartSdk(AdConsentAction::Accept);
        Frame();
    }
    void Loaded() {
        // Ready is set before the event fires, so that whatever reacts to the load finds the SDK
        // in step with it.
        sdk->SetInterstitialReady(testing::InterstitialUnit, true);
        sdk->OnInterstitialLoadedEvent.Fire(testing::InterstitialUnit);
    }
    bool Ready() { return Resolve<IAdIsInterstitialReadyController>()->IsInterstitialReady()->Value(); }

    std::unique_ptr<Recorder<Result>> results;
    std::unique_ptr<Recorder<bool>> readiness;
};

TEST_F(AdsInterstitial, ARequestTheSdkCannotServeIsAnsweredWithAnErrorInTheNextFrame) {
    Started();
    // The SDK reports nothing ready at show time.
    showInterstitial->Emit();
    EXPECT_EQ(sdk->CallsOf("IsInterstitialReady").size(), 1u);
    EXPECT_TRUE(sdk->CallsOf("ShowInterstitialAd").empty());
    EXPECT_TRUE(results->values.empty()) << "not while the requester is still busy with its request";
    Frame();
    EXPECT_THAT(results->values, ElementsAre(Result::Error));
    Frame();
    EXPECT_THAT(results->values, ElementsAre(Result::Error));

    // Dropped for lack of a connection: the SDK is not even asked.
    Loaded();
    internet->Set(false);
    showInterstitial->Emit();
    // The count of 1 is left over from the first request.
    EXPECT_EQ(sdk->CallsOf("IsInterstitialReady").size(), 1u);
    Frame();
    EXPECT_THAT(results->values, ElementsAre(Result::Error, Result::Error));
}

TEST_F(AdsInterstitial, AShownInterstitialEndsCompletedAndTheListeningGoesOnUntilTheNextRequest) {
    Started();
    sdk->OnInterstitialDismissedEvent.Fire(testing::InterstitialUnit);
    sdk->OnInterstitialFailedEvent.Fire(testing::InterstitialUnit, "no fill");
    EXPECT_TRUE(results->values.empty()) << "nothing before the first show request";

    Loaded();
    showInterstitial->Emit();
    EXPECT_EQ(sdk->CallsOf("ShowInterstitialAd")[0].Arguments, std::vector<std::string>{"android-interstitial"});
    sdk->OnInterstitialShownEvent.Fire(testing::InterstitialUnit);
    sdk->OnInterstitialDismissedEvent.Fire(testing::InterstitialUnit);
    // The load after the dismissal fails: an Error although the interstitial itself was shown.
    sdk->OnInterstitialFailedEvent.Fire(testing::InterstitialUnit, "no fill");
    sdk->OnInterstitialDismissedEvent.Fire(testing::InterstitialUnit);
    // A refusal would arrive one frame late as an Error, so the frame is stepped before the list
    // is compared.
    Frame();
    EXPECT_THAT(results->values, ElementsAre(Result::Completed, Result::Error, Result::Completed));
}

TEST_F(AdsInterstitial, TheResultStreamSeesEachRequestBeforeTheController) {
    Started();
    Loaded();
    // A network that dismisses at once, inside the show call.
    sdk->OnCall = [this](const sdk::SdkCall& call) {
        if (call.Method == "ShowInterstitialAd")
            sdk->OnInterstitialDismissedEvent.Fire(call.Arguments[0]);
    };
    showInterstitial->Emit();
    // No frame is needed. Had the controller been called first, the dismissal would have come
    // before this request opened a listening period and would be lost.
    EXPECT_THAT(results->values, ElementsAre(Result::Completed));
}

TEST_F(AdsInterstitial, ReadinessFollowsLoadsRequestsAndTheConnection) {
    Loaded();
    EXPECT_FALSE(Ready()) << "false until the first start has completed";
    Started();
    EXPECT_FALSE(Ready()) << "a load before the start is not seen";

    Loaded();
    EXPECT_TRUE(Ready());
    internet->Set(false);
    EXPECT_FALSE(Ready());
    internet->Set(true);
    EXPECT_TRUE(Ready()) << "restored without a new load";

    // A request clears it, also when nothing can be shown.
    sdk->SetInterstitialReady(testing::InterstitialUnit, false);
    showInterstitial->Emit();
    EXPECT_FALSE(Ready());

    // A load while offline counts once the connection is back.
    internet->Set(false);
    Loaded();
    EXPECT_FALSE(Ready());
    internet->Set(true);
    EXPECT_TRUE(Ready());
    // A value is recorded only when it changes: initial, load, offline, online, request, online
    // again. The load while offline leaves false as it is and adds no entry.
    EXPECT_THAT(readiness->values, ElementsAre(false, true, false, true, false, true));
}

TEST_F(AdsInterstitial, FetchesOnlyWhileTheInternetIsReachable) {
    // Sent too early on purpose: requests are not kept, so the later start must not act on it.
    fetchInterstitial->Emit();
    Started();
    EXPECT_TRUE(sdk->CallsOf("RequestInterstitialAd").empty()) << "before the start nothing is seen";
    // The fetch path asks the reachability helper, not the controller behind internet->Set, so the
    // network state is set here.
    reachability.Set(engine::NetworkReachability::NotReachable);
    fetchInterstitial->Emit();
    EXPECT_TRUE(sdk->CallsOf("RequestInterstitialAd").empty());
    reachability.Set(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    fetchInterstitial->Emit();
    EXPECT_THAT(sdk->CallsOf("RequestInterstitialAd"),
                ElementsAre(sdk::SdkCall{"RequestInterstitialAd", {"android-interstitial", "", ""}}));
}

}  // namespace
}  // namespace ads
