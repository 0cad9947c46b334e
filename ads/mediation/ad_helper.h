#pragma once

#include <memory>
#include <string>

#include "ads/mediation/ad_contracts.h"
#include "platform/di/injection.h"
#include "platform/rx/observer.h"

namespace ads {

// Names of the formats for analytics. The SDK does not say which network served an ad, so every format's last
// network is "Unknown".
class AdHelper final : public IAdHelper {
public:
    using Contracts = di::Contracts<IAdHelper>;

    std::string GetLastNetwork(AdType typeEnum) override;
    // "interstitial", "banner", "rewardedvideo", "nativeads"; the empty text for any other value.
    std::string GetParameterString(AdType type) override;
};

// The ad units of the platform the program runs on: the Android ones. Nothing subscribes to it.
class MoPubAdUnitsStream final : public IMoPubAdUnitsStream {
public:
    using Contracts = di::Contracts<IMoPubAdUnitsStream>;

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<MoPubAdUnits> observer) override {
        return platformAdUnitStream_->Subscribe(std::move(observer));
    }

private:
    DI_INJECT(platformAdUnitStream_)
    std::shared_ptr<IMoPubAndroidAdUnitsStream> platformAdUnitStream_;
};

}  // namespace ads
