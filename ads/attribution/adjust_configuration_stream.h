#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "contracts/gameplay/startup_signals.h"
#include "framework/abstract_streams.h"
#include "framework/config_assets.h"
#include "platform/di/injection.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/sdk/attribution.h"

namespace ads {

// A setting of the attribution start that is not a decimal 64-bit integer. Names the key, never the value.
class AdjustConfigurationException : public std::runtime_error {
public:
    explicit AdjustConfigurationException(std::string_view key);
    const std::string& Key() const noexcept { return key_; }

private:
    std::string key_;
};

// The attribution SDK's configuration, built from the configuration asset for every attribution request; a late
// subscriber first receives the last one. The token and the secret come only from the asset.
class IAdjustConfigurationStream : public virtual rx::IObservable<sdk::AttributionConfig> {};

class AdjustConfigurationStream final : public framework::AbstractReplayLastStream<sdk::AttributionConfig>,
                                        public IAdjustConfigurationStream {
public:
    using Contracts = di::Contracts<IAdjustConfigurationStream>;

    static constexpr std::string_view ADJUST_APP_TOKEN_KEY = "Adjust_App_Token";
    static constexpr std::string_view ADJUST_APP_SECRET_ID_KEY = "Adjust_App_Secret_Id";
    static constexpr std::string_view ADJUST_APP_SECRET_LONG1_KEY = "Adjust_App_Secret_Long1";
    static constexpr std::string_view ADJUST_APP_SECRET_LONG2_KEY = "Adjust_App_Secret_Long2";
    static constexpr std::string_view ADJUST_APP_SECRET_LONG3_KEY = "Adjust_App_Secret_Long3";
    static constexpr std::string_view ADJUST_APP_SECRET_LONG4_KEY = "Adjust_App_Secret_Long4";

    // Sandbox for a package identifier holding "stage" or "preprod" (case-sensitive), else production; the token
    // and the five secret numbers from the asset. A missing key raises the asset's KeyNotFoundException and a
    // secret part that is not a decimal 64-bit integer AdjustConfigurationException, both naming the key only.
    // The stream logs such an error and drops the request, so the SDK does not start and the step never answers.
    sdk::AttributionConfig GetAdjustConfig() const;

protected:
    rx::Observable<sdk::AttributionConfig> Describe() override;

private:
    DI_INJECT(wantToInitializeAttribution_, configAsset_)
    std::shared_ptr<rx::IObservable<gameplay::WantToInitializeAttributionInfo>> wantToInitializeAttribution_;
    std::shared_ptr<framework::AbstractConfigScriptableObject> configAsset_;
};

}  // namespace ads
