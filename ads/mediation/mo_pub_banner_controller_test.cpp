/*
 * Drives the banner controller through a simulated SDK, game streams and connection, and checks
 * the order of the banner calls that reach the SDK. The fixture prepares the consent status, and
 * Started() completes one start. Tests then clear the recorded calls where those of the start
 * would blur the result.
 */
#include "ads/mediation/mo_pub_banner_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/testing/mediation_world.h"

namespace ads {
namespace {

using ::testing::ElementsAre;

// The banner calls, without the start's, as "method" lines.
std::vector<std::string> BannerCalls(const sdk::MediationSdk& sdk) {
    std::vector<std::string> calls;
    for (const auto& call : sdk.Calls()) {
        if (call.Method == "RequestBanner" || call.Method == "ShowBanner" || call.Method == "HideBanner" ||
            call.Method == "DestroyBanner")
            calls.push_back(call.Method);
    }
    return calls;
}

class AdsBanner : public ::testing::Test, protected testing::MediationWorld {
protected:
    // The status already matches the Accept that Started() sends, so that start has no consent
    // change to wait for.
    AdsBanner() {
        sdk->SetConsentStatus(sdk::ConsentStatus::Consented);
        Start();
    }

    void Started() {
        StartSdk(AdConsentAction::Accept);
        // The end of a start is delivered on the main thread, which needs a frame to run.
        Frame();
    }
};

TEST_F(AdsBanner, NothingReachesTheSdkBeforeTheFirstCompletedStart) {
    bannerVisibility->Emit(true);
    fetchBanner->Emit();
    // Off and on again gives a real return of the connection, which must still have no listener.
    internet->Set(false);
    internet->Set(true);
    sdk->OnAdLoadedEvent.Fire(testing::BannerUnit, 50.0f);
    EXPECT_TRUE(BannerCalls(*sdk).empty());
}

TEST_F(AdsBanner, AfterEachStartTheVisibilityIsAppliedFromTheStreamAndFromTheConnection) {
    bannerVisibility->Emit(true);
    Started();
    // Once from the visibility stream, once more because the internet is reachable.
    EXPECT_THAT(BannerCalls(*sdk), ElementsAre("HideBanner", "ShowBanner", "HideBanner", "ShowBanner"));
    EXPECT_TRUE(sdk->IsBannerShown(testing::BannerUnit));
    EXPECT_EQ(sdk->CallsOf("ShowBanner")[0].Arguments, std::vector<std::string>{"android-banner"});

    sdk->ClearCalls();
    // An unreachable connection is filtered out, so the restart gets one hide and show pair
    // instead of two.
    internet->Set(false);
    consentActions->Emit(AdConsentAction::Decline);  // a restart
    // Decline differs from the Consented status, so the restart waits for this report before it
    // completes.
    sdk->OnConsentStatusChangedEvent.Fire(sdk::ConsentStatus::Consented, sdk::ConsentStatus::Denied, false);
    Frame();
    EXPECT_THAT(BannerCalls(*sdk), ElementsAre("HideBanner", "ShowBanner")) << "offline: from the stream only";
}

TEST_F(AdsBanner, HidesBeforeEveryShowAndOnlyHidesAnUnwantedBanner) {
    bannerVisibility->Emit(false);
    Started();
    sdk->ClearCalls();

    bannerVisibility->Emit(true);
    EXPECT_THAT(BannerCalls(*sdk), ElementsAre("HideBanner", "ShowBanner"));
    sdk->ClearCalls();
    bannerVisibility->Emit(false);
    EXPECT_THAT(BannerCalls(*sdk), ElementsAre("HideBanner"));
    EXPECT_FALSE(sdk->IsBannerShown(testing::BannerUnit));

    // A banner that loads while it is not wanted is hidden at once; one that is wanted is shown again.
    sdk->ClearCalls();
    // previousVisibility_ is still false here, so the load leads to a hide without a show.
    sdk->OnAdLoadedEvent.Fire(testing::BannerUnit, 50.0f);
    EXPECT_THAT(BannerCalls(*sdk), ElementsAre("HideBanner"));
    bannerVisibility->Emit(true);
    // Drops the calls made by the emit above, leaving those of the load to be counted.
    sdk->ClearCalls();
    sdk->OnAdLoadedEvent.Fire(testing::BannerUnit, 50.0f);
    EXPECT_THAT(BannerCalls(*sdk), ElementsAre("HideBanner", "ShowBanner"));

    // The connection coming back applies the last wanted visibility again.
    sdk->ClearCalls();
    internet->Set(false);
    EXPECT_TRUE(BannerCalls(*sdk).empty());
    internet->Set(true);
    EXPECT_THAT(BannerCalls(*sdk), ElementsAre("HideBanner", "ShowBanner"));
}

TEST_F(AdsBanner, FetchesOnlyWhileTheInternetIsReachableAndNeverQueues) {
    Started();
    fetchBanner->Emit();
    // Asserted rather than expected, because the next check reads element 0.
    ASSERT_EQ(sdk->CallsOf("RequestBanner").size(), 1u);
    EXPECT_EQ(sdk->CallsOf("RequestBanner")[0].Arguments,
              (std::vector<std::string>{"android-banner", "BottomCenter", "320x50"}));

    reachability.Set(engine::NetworkReachability::NotReachable);
    fetchBanner->Emit();
    reachability.Set(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    Frame();
    // The second request was dropped while unreachable, so the count stays at 1 after the
    // connection returns; the next emit makes it 2.
    EXPECT_EQ(sdk->CallsOf("RequestBanner").size(), 1u);
    fetchBanner->Emit();
    EXPECT_EQ(sdk->CallsOf("RequestBanner").size(), 2u);
}

TEST_F(AdsBanner, ALaterStartReplacesTheFetchSubscription) {
    Started();
    consentActions->Emit(AdConsentAction::Decline);
    sdk->OnConsentStatusChangedEvent.Fire(sdk::ConsentStatus::Consented, sdk::ConsentStatus::Denied, false);
    Frame();
    fetchBanner->Emit();
    // If the first start's subscription were still alive, this one emit would make two requests.
    EXPECT_EQ(sdk->CallsOf("RequestBanner").size(), 1u);
}

TEST_F(AdsBanner, DisposalDestroysTheBanner) {
    Started();
    sdk->ClearCalls();
    container.Dispose();
    EXPECT_THAT(BannerCalls(*sdk), ElementsAre("DestroyBanner"));
    // The subscriptions have ended, so this emit must add nothing to the list.
    bannerVisibility->Emit(true);
    EXPECT_THAT(BannerCalls(*sdk), ElementsAre("DestroyBanner"));
}

}  // namespace
}  // namespace ads
