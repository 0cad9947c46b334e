#pragma once

#include <memory>
#include <string>

#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/sdk/analytics.h"
#include "platform/sdk/attribution.h"
#include "platform/sdk/mediation_sdk.h"

namespace ads {

// Forwards the revenue data of every advertising impression twice: to the attribution SDK as advertising revenue
// (source "mopub", the record as written) and to analytics as the event "mopub_revenue" whose parameters are the
// record's members. Each impression is handled on its own, in the frame after the SDK reported it; no failure
// stops the controller. The ad-unit identifier of the callback has no effect.
class ILRDTagController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

    static constexpr const char* RevenueSource = "mopub";
    static constexpr const char* RevenueEvent = "mopub_revenue";

    void HandleImpression(const std::string& record);

protected:
    void InitializeController() override;

private:
    DI_INJECT(di::Optional(mediationSdk_), di::Optional(attribution_), di::Optional(analytics_))
    // The SDKs when bound; else the program's instances.
    std::shared_ptr<sdk::MediationSdk> mediationSdk_;
    std::shared_ptr<sdk::Attribution> attribution_;
    std::shared_ptr<sdk::Analytics> analytics_;
};

}  // namespace ads
