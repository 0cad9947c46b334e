#pragma once

#include "platform/rx/observer.h"

namespace ads {

enum class AdRewardedResultType : int {
    Completed = 0,
    Error = 1,
    Skipped = 2,
};

// How one rewarded video ended, tagged with the reason it was asked for.
template <class TSource>
struct AdRewardedResult {
    TSource SourceInfo{};
    AdRewardedResultType ResultType = AdRewardedResultType::Completed;

    bool operator==(const AdRewardedResult&) const = default;
};

enum class AdInterstitialResultType : int {
    Completed = 0,
    Error = 1,
};

// One value per rewarded offer that wants a video now, tagged with the offer.
template <class TSource>
class IWantToPrepareForShowRewardedStream : public virtual rx::IObservable<TSource> {};

// The source of each rewarded video about to be shown, whatever its source.
template <class TSource>
class IWantToShowRewardedStream : public virtual rx::IObservable<TSource> {};

// At most one result per rewarded show request, tagged with the request's source: Completed when the reward is
// granted, Error when the video fails to play or cannot be shown at all, Skipped 2 seconds (unscaled) after the
// video is closed without a reward, whichever comes first. A newer show request abandons an open one.
template <class TSource>
class IAdRewardedResultStream : public virtual rx::IObservable<AdRewardedResult<TSource>> {};

// How interstitials ended after a show request: Completed when one is dismissed, Error when one fails to load or
// the request cannot be served, until the next show request.
class IAdInterstitialResultStream : public virtual rx::IObservable<AdInterstitialResultType> {};

}  // namespace ads
