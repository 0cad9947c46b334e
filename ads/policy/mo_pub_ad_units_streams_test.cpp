/*
 * Checks that the two platform streams each read their own three keys from a shared configuration
 * asset and hand the resulting record to early and late subscribers alike. The fixture constructor
 * fills the asset, but the tests call Start themselves, because connecting a stream is what reads
 * the asset. That gap lets a test swap in an incomplete asset first and watch the start fail.
 */
#include "ads/policy/mo_pub_ad_units_streams.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "ads/testing/ad_fakes.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"

namespace ads {
namespace {

using ::testing::ElementsAre;
using testing::Recorder;

class AdsAdUnits : public ::testing::Test {
protected:
    AdsAdUnits() {
        // Each value is its own key with a prefix, so a key read into the wrong field or for the
        // wrong platform shows up in the comparison.
        for (const char* key :
             {"MoPubAndroidBannerAdUnit", "MoPubAndroidInterstitialAdUnit", "MoPubAndroidRewardedAdUnit",
              "MoPubiOSBannerAdUnit", "MoPubiOSInterstitialAdUnit", "MoPubiOSRewardedAdUnit"})
            asset->SetString(key, std::string("id-") + key);
    }

    // Binds whatever asset points to at this call, so a test that replaces the asset must do it
    // before.
    void Start() {
        container.Bind<framework::AbstractConfigScriptableObject>().FromInstance(asset);
        // The missing-key test depends on iOS being bound ahead of Android: it expects the error
        // to name an iOS key.
        framework::DiContainerExtensions::BindStream<MoPubiOSAdUnitsStream>(container);
        framework::DiContainerExtensions::BindStream<MoPubAndroidAdUnitsStream>(container);
        container.Start();
    }

    std::shared_ptr<framework::CommonConfigScriptableObject> asset =
        std::make_shared<framework::CommonConfigScriptableObject>();
    di::Container container;
};

TEST_F(AdsAdUnits, EachPlatformPublishesItsOneRecordToEverySubscriberAtOnce) {
    Start();
    Recorder<MoPubAdUnits> android(container.Resolve<IMoPubAndroidAdUnitsStream>());
    Recorder<MoPubAdUnits> ios(container.Resolve<IMoPubiOSAdUnitsStream>());
    asset->SetString("MoPubAndroidBannerAdUnit", "changed later");  // read once, at container start
    Recorder<MoPubAdUnits> late(container.Resolve<IMoPubAndroidAdUnitsStream>());

    const MoPubAdUnits androidUnits{"id-MoPubAndroidBannerAdUnit", "id-MoPubAndroidInterstitialAdUnit",
                                    "id-MoPubAndroidRewardedAdUnit"};
    EXPECT_THAT(android.values, ElementsAre(androidUnits));
    EXPECT_THAT(late.values, ElementsAre(androidUnits));
    EXPECT_THAT(ios.values, ElementsAre(MoPubAdUnits{"id-MoPubiOSBannerAdUnit", "id-MoPubiOSInterstitialAdUnit",
                                                     "id-MoPubiOSRewardedAdUnit"}));
}

TEST_F(AdsAdUnits, AKeyMissingFromTheAssetFailsTheStart) {
    asset = std::make_shared<framework::CommonConfigScriptableObject>();
    // With the banner key present, the iOS stream gets past its first read and stops at the
    // second, the interstitial key. The Android stream has none of its keys here and would name
    // its banner key if it connected first.
    asset->SetString("MoPubiOSBannerAdUnit", "banner");
    try {
        Start();
        FAIL() << "the start must fail";
    } catch (const framework::KeyNotFoundException& error) {
        EXPECT_EQ(error.Key(), "MoPubiOSInterstitialAdUnit");
    }
}

}  // namespace
}  // namespace ads
