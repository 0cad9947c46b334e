/*
 * Builds the delayed load requests of the three ad formats. Each Describe hands its format's
 * events to Requests, which adds an immediate request and the connection trigger, restarts the set
 * at every SDK start and delays the result.
 */
#include "ads/policy/want_to_fetch_streams.h"

#include <utility>

namespace ads {

namespace detail {

rx::Observable<rx::Unit> FetchRequestStream::Requests(std::vector<rx::Observable<rx::Unit>> triggers) const {
    // Return emits on subscription, which here happens at each start, and so yields the immediate
    // request.
    std::vector<rx::Observable<rx::Unit>> sources{rx::Return(rx::Unit{})};
    for (auto& trigger : triggers)
        sources.push_back(std::move(trigger));
    sources.push_back(rx::From(internetAvailableController_->InternetAvailable())
                          .Where([](bool available) { return available; })
                          .AsUnitObservable());
    // The delay comes after SelectLatest, so a later start swaps the triggers but does not cancel
    // requests already waiting. Two starts in a row while online give 2 + 2 = 4 requests.
    return rx::From(adInitializedStream_)
        .SelectLatest([merged = rx::Merge(std::move(sources))](const rx::Unit&) { return merged; })
        .DelayUnscaled(FetchDelay);
}

}  // namespace detail

rx::Observable<rx::Unit> WantToFetchBannerStream::Describe() {
    return Requests({rx::From(adBannerErrorStream_).AsUnitObservable()});
}

// The hidden stream already carries units, so only the error stream is converted.
rx::Observable<rx::Unit> WantToFetchInterstitialStream::Describe() {
    return Requests({rx::From(adInterstitialHiddenStream_), rx::From(adInterstitialErrorStream_).AsUnitObservable()});
}

rx::Observable<rx::Unit> WantToFetchRewardedStream::Describe() {
    return Requests({rx::From(adRewardedCompletedStream_), rx::From(adRewardedErrorStream_).AsUnitObservable(),
                     rx::From(adRewardedFetchErrorStream_).AsUnitObservable(), rx::From(adRewardedHiddenStream_)});
}

}  // namespace ads
