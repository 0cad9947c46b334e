#pragma once

#include <cstdint>
#include <string>

#include "platform/rx/observer.h"

// What the mediation layer and the game's advertising policy hand each other. Nothing outside the advertising
// subsystem reads these; the contracts other subsystems read are in contracts/ads/.

namespace ads {

// What the mediation layer is told to do with the player's consent. Ask is defined but refused.
enum class AdConsentAction : std::int32_t {
    Accept = 2,
    Decline = 4,
    Ask = 8,
};
std::string ToString(AdConsentAction action);

// The advertising formats, as analytics names them.
enum class AdType : std::int32_t {
    Interstitial = 0,
    Banner = 1,
    RewardedVideo = 2,
    NativeAds = 3,
};

// The SDK's ad-unit identifiers of the three formats, for one platform.
struct MoPubAdUnits {
    std::string bannerAdUnit;
    std::string interstitialAdUnit;
    std::string rewardedAdUnit;

    bool operator==(const MoPubAdUnits&) const = default;
};

// The ad units of each platform; the current record goes to every subscriber, also a late one. The SDK start
// waits for both, and uses the Android record.
class IMoPubAndroidAdUnitsStream : public virtual rx::IObservable<MoPubAdUnits> {};
class IMoPubiOSAdUnitsStream : public virtual rx::IObservable<MoPubAdUnits> {};
// The ad units of the platform the program runs on.
class IMoPubAdUnitsStream : public virtual rx::IObservable<MoPubAdUnits> {};

// The consent action that follows from the stored consent: the current one to a late subscriber, a new one at
// each change.
class IAdUserConsentActionStream : public virtual rx::IObservable<AdConsentAction> {};

// One value per wanted load of the format.
class IWantToFetchBannerStream : public virtual rx::IObservable<rx::Unit> {};
class IWantToFetchInterstitialStream : public virtual rx::IObservable<rx::Unit> {};
class IWantToFetchRewardedStream : public virtual rx::IObservable<rx::Unit> {};

// One value each time a show request of the format could not be served: the SDK had nothing ready, or the
// request was dropped offline. The result streams turn it into an Error for the waiting requester.
class IAdInterstitialShowRefusedStream : public virtual rx::IObservable<rx::Unit> {};
class IAdRewardedShowRefusedStream : public virtual rx::IObservable<rx::Unit> {};

// Names of the formats for analytics.
class IAdHelper {
public:
    virtual ~IAdHelper() = default;
    virtual std::string GetLastNetwork(AdType typeEnum) = 0;
    virtual std::string GetParameterString(AdType type) = 0;
};

}  // namespace ads
