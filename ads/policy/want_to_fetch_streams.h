#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "ads/mediation/ad_contracts.h"
#include "ads/mediation/ad_event_streams.h"
#include "contracts/ads/ad_initialized_stream.h"
#include "framework/abstract_streams.h"
#include "framework/internet_available.h"
#include "platform/di/injection.h"

// When each format is to be loaded. After every completed SDK start, a fresh set of triggers replaces the one of
// the start before: one request at once, one for every event of the format's triggers (a failed load, a used
// ad), one each time the internet is or comes back. Every request is published 2 seconds of unscaled time after
// its trigger; nothing is merged or throttled, so a load that keeps failing is asked for again every 2 seconds.

namespace ads {

namespace detail {

class FetchRequestStream : public framework::AbstractHotStream<rx::Unit> {
public:
    static constexpr std::chrono::seconds FetchDelay{2};

protected:
    // The requests of the current start, from the format's extra triggers.
    rx::Observable<rx::Unit> Requests(std::vector<rx::Observable<rx::Unit>> triggers) const;

private:
    DI_INJECT(adInitializedStream_, internetAvailableController_)
    std::shared_ptr<IAdInitializedStream> adInitializedStream_;
    std::shared_ptr<framework::IInternetAvailableController> internetAvailableController_;
};

}  // namespace detail

// A banner failed to load.
class WantToFetchBannerStream final : public detail::FetchRequestStream, public IWantToFetchBannerStream {
public:
    using Contracts = di::Contracts<IWantToFetchBannerStream>;

protected:
    rx::Observable<rx::Unit> Describe() override;

private:
    DI_INJECT_WITH_BASE(detail::FetchRequestStream, adBannerErrorStream_)
    std::shared_ptr<IAdBannerErrorStream> adBannerErrorStream_;
};

// An interstitial was dismissed or failed to load.
class WantToFetchInterstitialStream final : public detail::FetchRequestStream, public IWantToFetchInterstitialStream {
public:
    using Contracts = di::Contracts<IWantToFetchInterstitialStream>;

protected:
    rx::Observable<rx::Unit> Describe() override;

private:
    DI_INJECT_WITH_BASE(detail::FetchRequestStream, adInterstitialHiddenStream_, adInterstitialErrorStream_)
    std::shared_ptr<IAdInterstitialHiddenStream> adInterstitialHiddenStream_;
    std::shared_ptr<IAdInterstitialErrorStream> adInterstitialErrorStream_;
};

// A video granted its reward, failed to play, failed to load or was closed.
class WantToFetchRewardedStream final : public detail::FetchRequestStream, public IWantToFetchRewardedStream {
public:
    using Contracts = di::Contracts<IWantToFetchRewardedStream>;

protected:
    rx::Observable<rx::Unit> Describe() override;

private:
    DI_INJECT_WITH_BASE(detail::FetchRequestStream, adRewardedCompletedStream_, adRewardedErrorStream_,
                        adRewardedFetchErrorStream_, adRewardedHiddenStream_)
    std::shared_ptr<IAdRewardedCompletedStream> adRewardedCompletedStream_;
    std::shared_ptr<IAdRewardedErrorStream> adRewardedErrorStream_;
    std::shared_ptr<IAdRewardedFetchErrorStream> adRewardedFetchErrorStream_;
    std::shared_ptr<IAdRewardedHiddenStream> adRewardedHiddenStream_;
};

}  // namespace ads
