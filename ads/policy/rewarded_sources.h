/*
 * Carries a rewarded request from the offer that raised it to the stream that asks for the video
 * to be shown. The first stream merges and tags the offers' requests, and the second takes that
 * result through its interface and republishes it. The two are joined by injection alone, so
 * either can be replaced without touching the other. The tag service stands apart from this flow
 * and turns a source value into text on demand.
 */
#pragma once

#include <memory>
#include <string>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/gameplay/rewarded_request_streams.h"
#include "contracts/levels/missions_reset_rewarded_stream.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"

// The game's nine rewarded offers, merged into the one stream of tagged show requests the mediation layer
// serves.

namespace ads {

// The analytics tag of a rewarded source.
template <class TSource>
class IGetFirebaseRewardedTagInfoForAdService {
public:
    // Lets an implementation be destroyed through a pointer to this interface.
    virtual ~IGetFirebaseRewardedTagInfoForAdService() = default;
    virtual std::string GetRewardedVideoTagFromSourceType(TSource source) = 0;
};

// Every true value of the offers' request streams, at once, tagged with its offer; false values are dropped.
class WantToPrepareForShowRewardedStream final : public framework::AbstractHotStream<RewardedAdSourceType>,
                                                 public IWantToPrepareForShowRewardedStream<RewardedAdSourceType> {
public:
    using Contracts = di::Contracts<IWantToPrepareForShowRewardedStream<RewardedAdSourceType>>;

protected:
    // Reads all nine injected pointers, so injection has to be complete before it runs.
    rx::Observable<RewardedAdSourceType> Describe() override;

private:
    // Names the fields to be injected. A new offer needs its field declared below, its name in
    // this list and its own line in the merge in Describe; leaving out the name leaves the pointer
    // null.
    DI_INJECT(wantToRequestUnlockLevelRewardedStream_, wantToShowOfflineDoubleRewardedStream_,
              wantToRequestInGameRewardedStream_, wantToRequestEndGameRewardedStream_,
              wantToRequestMissionsResetRewardedStream_, wantToRequestInGameSpeedRewardedStream_,
              wantToRequestInGameStrengthRewardedStream_, wantToRequestInGameMoneyPerPiecesRewardedStream_,
              wantToRequestInGameDiamondBonusRewardedStream_)
    std::shared_ptr<gameplay::IWantToRequestUnlockLevelRewardedStream> wantToRequestUnlockLevelRewardedStream_;
    // Named as a request to show rather than to request, yet handled like the others: a true value
    // becomes OfflineDouble.
    std::shared_ptr<gameplay::IWantToShowOfflineDoubleRewardedStream> wantToShowOfflineDoubleRewardedStream_;
    // The tag of this stream is InGameMultiplier, which its name does not tell.
    std::shared_ptr<gameplay::IWantToRequestInGameRewardedStream> wantToRequestInGameRewardedStream_;
    std::shared_ptr<gameplay::IWantToRequestEndGameRewardedStream> wantToRequestEndGameRewardedStream_;
    // The one offer whose interface comes from the levels contracts instead of the gameplay ones.
    std::shared_ptr<levels::IWantToRequestMissionsResetRewardedStream> wantToRequestMissionsResetRewardedStream_;
    std::shared_ptr<gameplay::IWantToRequestInGameSpeedRewardedStream> wantToRequestInGameSpeedRewardedStream_;
    std::shared_ptr<gameplay::IWantToRequestInGameStrengthRewardedStream> wantToRequestInGameStrengthRewardedStream_;
    std::shared_ptr<gameplay::IWantToRequestInGameMoneyPerPiecesRewardedStream>
        wantToRequestInGameMoneyPerPiecesRewardedStream_;
    std::shared_ptr<gameplay::IWantToRequestInGameDiamondBonusRewardedStream>
        wantToRequestInGameDiamondBonusRewardedStream_;
};

// The show requests: every prepared request, unchanged and at once.
class WantToShowRewardedStream final : public framework::AbstractHotStream<RewardedAdSourceType>,
                                       public IWantToShowRewardedStream<RewardedAdSourceType> {
public:
    using Contracts = di::Contracts<IWantToShowRewardedStream<RewardedAdSourceType>>;

protected:
    // Needs no filter of its own, since false values were dropped before tagging. One prepared
    // request gives exactly one show request.
    rx::Observable<RewardedAdSourceType> Describe() override { return rx::From(wantToPrepareForShowRewardedStream_); }

private:
    // Held by interface, so this class depends on the contract and not on the merging class above.
    DI_INJECT(wantToPrepareForShowRewardedStream_)
    std::shared_ptr<IWantToPrepareForShowRewardedStream<RewardedAdSourceType>> wantToPrepareForShowRewardedStream_;
};

// The source's name; a value outside the enumeration gives its decimal number.
class GetFirebaseRewardedTagInfoForAdService final
    : public IGetFirebaseRewardedTagInfoForAdService<RewardedAdSourceType> {
public:
    using Contracts = di::Contracts<IGetFirebaseRewardedTagInfoForAdService<RewardedAdSourceType>>;

    // The text comes straight from ToString, so changing an enumerator's text there also changes
    // the analytics tag. LevelUnlock gives "LevelUnlock", and a value of 12 cast to the
    // enumeration gives "12".
    std::string GetRewardedVideoTagFromSourceType(RewardedAdSourceType source) override { return ToString(source); }
};

}  // namespace ads
