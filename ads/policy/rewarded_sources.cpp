/*
 * Turns the injected boolean request streams into one stream of offer tags. Each source is cut
 * down to its true values, mapped to a fixed tag and merged with the others. The merge forwards
 * values as they arrive, so the order of the list below gives no offer priority.
 */
#include "ads/policy/rewarded_sources.h"

#include "platform/rx/rx.h"

namespace ads {

namespace {

// The lambda holds the source by copy because it runs for later values, after this call has
// returned.
template <class TRequests>
rx::Observable<RewardedAdSourceType> Tagged(const std::shared_ptr<TRequests>& requests, RewardedAdSourceType source) {
    return rx::From(requests).Where([](bool wanted) { return wanted; }).Select([source](bool) { return source; });
}

}  // namespace

// An offer missing from this list is never requested, even if its field is declared and injected.
rx::Observable<RewardedAdSourceType> WantToPrepareForShowRewardedStream::Describe() {
    return rx::Merge<RewardedAdSourceType>({
        Tagged(wantToRequestUnlockLevelRewardedStream_, RewardedAdSourceType::LevelUnlock),
        Tagged(wantToShowOfflineDoubleRewardedStream_, RewardedAdSourceType::OfflineDouble),
        Tagged(wantToRequestInGameRewardedStream_, RewardedAdSourceType::InGameMultiplier),
        Tagged(wantToRequestEndGameRewardedStream_, RewardedAdSourceType::EndGame),
        Tagged(wantToRequestMissionsResetRewardedStream_, RewardedAdSourceType::MissionsReset),
        Tagged(wantToRequestInGameSpeedRewardedStream_, RewardedAdSourceType::InGameSpeed),
        Tagged(wantToRequestInGameStrengthRewardedStream_, RewardedAdSourceType::InGameStrength),
        Tagged(wantToRequestInGameMoneyPerPiecesRewardedStream_, RewardedAdSourceType::InGameMoneyPerPieces),
        Tagged(wantToRequestInGameDiamondBonusRewardedStream_, RewardedAdSourceType::InGameDiamondBonus),
    });
}

}  // namespace ads
