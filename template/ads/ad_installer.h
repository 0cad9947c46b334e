/*
 * Registers the template's advertising streams, rewarded tag service and interstitial controller
 * in one container. Names with the ads prefix come from the shared policy, the others are the
 * template's own. The three template parameters are passed on to the interstitial controller and
 * affect no other binding.
 */
#pragma once

#include "ads/policy/ad_user_consent_action_stream.h"
#include "ads/policy/banner_visibility_stream.h"
#include "ads/policy/interstitial_allowed_controller.h"
#include "ads/policy/mo_pub_ad_units_streams.h"
#include "ads/policy/want_to_fetch_streams.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "template/ads/rewarded_sources.h"

namespace baselode {

// The template's advertising policy: the game's ad units, consent action, fetch requests, banner visibility and
// interstitial pacing, with the template's own rewarded requests and their tags.
template <class TLevelConfigData, class TCategoryConfigData, class TLevelSaveData>
class AdInstaller final : public di::Installer {
public:
    // Binds producers and policy but not their outside inputs: the level clicks, video readiness,
    // game scene and menu state that the rewarded streams inject have to be bound by someone else.
    void InstallBindings() override {
        using Bind = framework::DiContainerExtensions;
        auto& container = GetContainer();
        Bind::BindStream<ads::MoPubiOSAdUnitsStream>(container);
        Bind::BindStream<ads::MoPubAndroidAdUnitsStream>(container);
        Bind::BindStream<ads::WantToFetchBannerStream>(container);
        Bind::BindStream<ads::WantToFetchInterstitialStream>(container);
        Bind::BindStream<ads::BannerVisibilityStream>(container);
        Bind::BindStream<ads::WantToFetchRewardedStream>(container);
        Bind::BindStream<ads::WantToShowExtraInterstitialStream>(container);
        // Gets its requests from WantToPrepareForShowRewardedStream through the injected
        // interface, so the two bindings belong together.
        Bind::BindStream<WantToShowRewardedStream>(container);
        Bind::BindStream<ads::AdUserConsentActionStream>(container);
        Bind::BindStream<WantToPrepareForShowRewardedStream>(container);
        Bind::BindService<GetFirebaseRewardedTagInfoForAdService>(container);
        Bind::BindController<ads::InterstitialAllowedController<TLevelConfigData, TCategoryConfigData, TLevelSaveData>>(
            container);
    }
};

}  // namespace baselode
