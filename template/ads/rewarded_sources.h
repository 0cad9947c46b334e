#pragma once

#include <memory>
#include <string>

#include "ads/policy/rewarded_sources.h"
#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_readiness.h"
#include "contracts/levels/level_clicked_info.h"
#include "contracts/screens/menu_state_streams.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"
#include "template/game/placeholder_game.h"
#include "template/records/level_records.h"
#include "template/records/rewarded_ad_source_type.h"

// The template's two rewarded offers, merged into the stream of tagged show requests the mediation layer serves.

namespace baselode {

// LevelUnlock for each tapped level that asks for a video, InGameHint for each click of the game's "more points"
// button; each only while a video is ready.
class WantToPrepareForShowRewardedStream final : public framework::AbstractHotStream<RewardedAdSourceType>,
                                                 public ads::IWantToPrepareForShowRewardedStream<RewardedAdSourceType> {
public:
    using Contracts = di::Contracts<ads::IWantToPrepareForShowRewardedStream<RewardedAdSourceType>>;

protected:
    rx::Observable<RewardedAdSourceType> Describe() override;

private:
    DI_INJECT(levelClickedController_, rewardedVideoReadyController_, scene_)
    std::shared_ptr<levels::ILevelClickedController<LevelConfigData>> levelClickedController_;
    std::shared_ptr<ads::IAdIsRewardedVideoReadyController> rewardedVideoReadyController_;
    std::shared_ptr<PlaceholderGameScene> scene_;
};

// The show requests wait for the advertisement screen: each time it is reported open, the first request collected
// since the previous time is published, if there is one.
class WantToShowRewardedStream final : public framework::AbstractHotStream<RewardedAdSourceType>,
                                       public ads::IWantToShowRewardedStream<RewardedAdSourceType> {
public:
    using Contracts = di::Contracts<ads::IWantToShowRewardedStream<RewardedAdSourceType>>;

protected:
    rx::Observable<RewardedAdSourceType> Describe() override;

private:
    DI_INJECT(wantToPrepareForShowRewardedStream_, currentMenuStateStream_)
    std::shared_ptr<ads::IWantToPrepareForShowRewardedStream<RewardedAdSourceType>> wantToPrepareForShowRewardedStream_;
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuStateStream_;
};

// The source's name, the analytics label of the video; a value outside the enumeration gives its number.
class GetFirebaseRewardedTagInfoForAdService final
    : public ads::IGetFirebaseRewardedTagInfoForAdService<RewardedAdSourceType> {
public:
    using Contracts = di::Contracts<ads::IGetFirebaseRewardedTagInfoForAdService<RewardedAdSourceType>>;

    std::string GetRewardedVideoTagFromSourceType(RewardedAdSourceType source) override { return ToString(source); }
};

}  // namespace baselode
