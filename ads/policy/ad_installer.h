#pragma once

#include "ads/policy/ad_user_consent_action_stream.h"
#include "ads/policy/banner_visibility_stream.h"
#include "ads/policy/interstitial_allowed_controller.h"
#include "ads/policy/mo_pub_ad_units_streams.h"
#include "ads/policy/rewarded_sources.h"
#include "ads/policy/want_to_fetch_streams.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"

namespace ads {

// The game's advertising policy and its side of the mediation contracts: the ad units and the consent action
// the SDK start waits for, the fetch requests, the banner visibility per screen, the rewarded show requests
// with their tags, and the interstitial pacing. The game's composition root installs it after the mediation
// layer's installer. Generic over the game's level, category and per-level save records, which only the pacing
// reads.
template <class TLevelConfigData, class TCategoryConfigData, class TLevelSaveData>
class AdInstaller : public di::Installer {
public:
    void InstallBindings() override {
        using Bind = framework::DiContainerExtensions;
        auto& container = GetContainer();
        Bind::BindStream<MoPubiOSAdUnitsStream>(container);
        Bind::BindStream<MoPubAndroidAdUnitsStream>(container);
        Bind::BindStream<WantToFetchBannerStream>(container);
        Bind::BindStream<WantToFetchInterstitialStream>(container);
        Bind::BindStream<BannerVisibilityStream>(container);
        Bind::BindStream<WantToFetchRewardedStream>(container);
        Bind::BindStream<WantToShowExtraInterstitialStream>(container);
        Bind::BindStream<WantToShowRewardedStream>(container);
        Bind::BindStream<AdUserConsentActionStream>(container);
        Bind::BindStream<WantToPrepareForShowRewardedStream>(container);
        Bind::BindService<GetFirebaseRewardedTagInfoForAdService>(container);
        Bind::BindController<InterstitialAllowedController<TLevelConfigData, TCategoryConfigData, TLevelSaveData>>(
            container);
    }
};

}  // namespace ads
