#pragma once

#include <memory>

#include "ads/mediation/ad_contracts.h"
#include "ads/mediation/ad_event_streams.h"
#include "contracts/ads/ad_initialized_stream.h"
#include "framework/banner_visibility_stream.h"
#include "framework/internet_available.h"
#include "platform/di/injection.h"
#include "platform/di/lifecycle.h"
#include "platform/rx/disposable.h"
#include "platform/rx/subject.h"
#include "platform/sdk/mediation_sdk.h"

namespace ads {

// Requests the banner when the game asks for a fetch and shows or hides it as the game's visibility says. It
// works from the first completed SDK start on and takes up its inputs afresh after every later start. A fetch
// request while the internet is unreachable is dropped. The last wanted visibility is applied again when the
// internet comes back and when a banner loads, so a banner that loads while it is not wanted is hidden at once.
class MoPubBannerController final : public di::IInitializable, public di::IDisposable {
public:
    using Contracts = di::Contracts<>;

    static constexpr sdk::MaxAdSize BannerSize{320, 50};

    MoPubBannerController();

    void Initialize() override;
    // Destroys the banner, then ends the subscriptions.
    void Dispose() override;

    void TryToFetch();
    // Hides the banner, then shows it again when it is wanted: a visible banner is always hidden and shown.
    void SetVisibility(bool visibility);

private:
    const std::string& BannerAdUnit() const { return moPubAdUnits_->Value().bannerAdUnit; }

    const std::shared_ptr<rx::CompositeDisposable> disposable_;
    bool previousVisibility_ = false;
    std::shared_ptr<sdk::MediationSdk> sdk_;

    DI_INJECT(adInitializedStream_, wantToFetchBannerStream_, bannerVisibilityStream_, adBannerShownStream_,
              internetAvailableController_, moPubAdUnits_, di::Optional(mediationSdk_))
    std::shared_ptr<IAdInitializedStream> adInitializedStream_;
    std::shared_ptr<IWantToFetchBannerStream> wantToFetchBannerStream_;
    std::shared_ptr<framework::IBannerVisibilityStream> bannerVisibilityStream_;
    std::shared_ptr<IAdBannerShownStream> adBannerShownStream_;
    std::shared_ptr<framework::IInternetAvailableController> internetAvailableController_;
    std::shared_ptr<rx::IReadOnlyReactiveProperty<MoPubAdUnits>> moPubAdUnits_;
    std::shared_ptr<sdk::MediationSdk> mediationSdk_;
};

}  // namespace ads
