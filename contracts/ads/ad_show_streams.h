#pragma once

#include "platform/rx/rx.h"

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

// The source of each rewarded video about to be shown, whatever its source.
template <class TSource>
class IWantToShowRewardedStream : public virtual rx::IObservable<TSource> {};

// Exactly one result per rewarded show request, tagged with the request's source: Completed when the reward is
// granted, Error when the video fails, Skipped 2 seconds (unscaled) after the video is hidden, whichever comes first.
template <class TSource>
class IAdRewardedResultStream : public virtual rx::IObservable<AdRewardedResult<TSource>> {};

// How each interstitial show request ended: Completed when the interstitial is hidden, Error on its error.
class IAdInterstitialResultStream : public virtual rx::IObservable<AdInterstitialResultType> {};

}  // namespace ads
