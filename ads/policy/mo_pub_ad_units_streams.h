#pragma once

#include <memory>
#include <string_view>

#include "ads/mediation/ad_contracts.h"
#include "framework/abstract_streams.h"
#include "framework/config_assets.h"
#include "platform/di/injection.h"
#include "platform/rx/creation.h"
#include "platform/rx/observable.h"
#include "platform/rx/operators.h"

namespace ads {

namespace detail {

// The ad units of one platform, read from the configuration asset when the stream connects, in the order banner,
// interstitial, rewarded, and published once; every later subscriber receives the record at once. A key missing
// from the asset fails the connection with the asset's key-not-found error.
template <class TInterface>
class ConfiguredAdUnitsStream : public framework::AbstractReplayLastStream<MoPubAdUnits>, public TInterface {
protected:
    ConfiguredAdUnitsStream(std::string_view bannerKey, std::string_view interstitialKey, std::string_view rewardedKey)
        : bannerKey_(bannerKey), interstitialKey_(interstitialKey), rewardedKey_(rewardedKey) {}

    rx::Observable<MoPubAdUnits> Describe() override {
        MoPubAdUnits adUnits;
        adUnits.bannerAdUnit = globalConfig_->GetString(std::string(bannerKey_));
        adUnits.interstitialAdUnit = globalConfig_->GetString(std::string(interstitialKey_));
        adUnits.rewardedAdUnit = globalConfig_->GetString(std::string(rewardedKey_));
        return rx::Never<MoPubAdUnits>().StartWith(adUnits);
    }

private:
    std::string_view bannerKey_;
    std::string_view interstitialKey_;
    std::string_view rewardedKey_;

    DI_INJECT(globalConfig_)
    std::shared_ptr<framework::AbstractConfigScriptableObject> globalConfig_;
};

}  // namespace detail

class MoPubAndroidAdUnitsStream final : public detail::ConfiguredAdUnitsStream<IMoPubAndroidAdUnitsStream> {
public:
    using Contracts = di::Contracts<IMoPubAndroidAdUnitsStream>;

    static constexpr std::string_view BannerKey = "MoPubAndroidBannerAdUnit";
    static constexpr std::string_view InterstitialKey = "MoPubAndroidInterstitialAdUnit";
    static constexpr std::string_view RewardedKey = "MoPubAndroidRewardedAdUnit";

    MoPubAndroidAdUnitsStream() : ConfiguredAdUnitsStream(BannerKey, InterstitialKey, RewardedKey) {}
};

class MoPubiOSAdUnitsStream final : public detail::ConfiguredAdUnitsStream<IMoPubiOSAdUnitsStream> {
public:
    using Contracts = di::Contracts<IMoPubiOSAdUnitsStream>;

    static constexpr std::string_view BannerKey = "MoPubiOSBannerAdUnit";
    static constexpr std::string_view InterstitialKey = "MoPubiOSInterstitialAdUnit";
    static constexpr std::string_view RewardedKey = "MoPubiOSRewardedAdUnit";

    MoPubiOSAdUnitsStream() : ConfiguredAdUnitsStream(BannerKey, InterstitialKey, RewardedKey) {}
};

}  // namespace ads
