#pragma once

#include <memory>
#include <string>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/screens/back_key_and_quit.h"
#include "contracts/screens/popup_state.h"
#include "contracts/screens/popup_type.h"
#include "contracts/ui/click_stream.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"

// Which collection of the end-of-level bonus happens: multiplied by a completed video, or plain when the player
// closes the panel.

namespace gameplay {

// The end-of-level panel's popup state; only its reason and phase are read, its custom information is empty.
class IEndGameRewardedPopupStateStream {
public:
    virtual ~IEndGameRewardedPopupStateStream() = default;
    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<screens::PopupState<std::string>>> EndGameRewardedPopupState()
        const = 0;
};

// One value per completed rewarded video of source EndGame.
class IEndGameCollectRewardedStream : public virtual rx::IObservable<rx::Unit> {};
// One value when the player closes the panel without a video.
class IEndGameCollectNoRewardedStream : public virtual rx::IObservable<rx::Unit> {};

class EndGameCollectRewardedStream final : public framework::AbstractHotStream<rx::Unit>,
                                           public IEndGameCollectRewardedStream {
public:
    using Contracts = di::Contracts<IEndGameCollectRewardedStream>;
    using Source = ads::RewardedAdSourceType;

protected:
    rx::Observable<rx::Unit> Describe() override;

private:
    DI_INJECT(adRewardedResult_)
    std::shared_ptr<ads::IAdRewardedResultStream<Source>> adRewardedResult_;
};

// Armed when the panel opens, when a video of source EndGame fails or is skipped, and when the popup saying that
// no video was ready closes; the armed wait takes the first click of the close button or back-key press (the
// back key counts whatever popup is up) and ends without a value when the panel is not open.
class EndGameCollectNoRewardedStream final : public framework::AbstractHotStream<rx::Unit>,
                                             public IEndGameCollectNoRewardedStream {
public:
    using Contracts = di::Contracts<IEndGameCollectNoRewardedStream>;
    using Source = ads::RewardedAdSourceType;
    static constexpr const char* CloseButtonId = "EndGameMenu/EndGameRewarded/CloseButton";

protected:
    rx::Observable<rx::Unit> Describe() override;

private:
    DI_INJECT(endGameRewardedPopupState_, adRewardedResult_, popupState_, wantToBack_,
              di::WithId(closeButton_, CloseButtonId))
    std::shared_ptr<IEndGameRewardedPopupStateStream> endGameRewardedPopupState_;
    std::shared_ptr<ads::IAdRewardedResultStream<Source>> adRewardedResult_;
    std::shared_ptr<rx::IObservable<screens::PopupState<screens::PopupType>>> popupState_;
    std::shared_ptr<screens::IWantToBackStream> wantToBack_;
    std::shared_ptr<ui::IClickStream> closeButton_;
};

}  // namespace gameplay
