#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_readiness.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/gameplay/rewarded_request_streams.h"
#include "contracts/gameplay/splash_popup.h"
#include "contracts/levels/level_clicked_info.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/popup_state.h"
#include "contracts/screens/popup_type.h"
#include "contracts/ui/click_stream.h"
#include "data/remote_config/config_values_service.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"
#include "platform/rx/combining.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "ui/animator/generated/end_game_animator.h"
#include "ui/animator/generated/in_game_booster_button_controller.h"
#include "ui/animator/generated/in_game_diamond_bonus_controller.h"

// The rewarded offers: each turns the player's tap into one bool, true when a video is ready (show it for this
// offer), false when none is (show the offer's unavailability popup). They show and grant nothing themselves.

namespace gameplay {

// The panel of the end-of-level reward is asked for when the end-of-level screen's animator enters its success
// state.
class IWantToShowEndGameRewardedPopupStream : public virtual rx::IObservable<rx::Unit> {};

// How one offer answers.
struct RewardedOfferRule {
    ads::RewardedAdSourceType source{};
    // Its closing arms the offer again, whatever the button.
    screens::PopupType unavailablePopup{};
    // The tap goes on only while "ads_frictionless" is true, read at the tap.
    bool frictionlessGate = false;
    // Closed with Accept it requests the video, with AcceptError it yields false.
    std::optional<screens::PopupType> confirmationPopup;
};

// What every offer reads: readiness, the video results, the single popup's state, the frictionless setting.
class RewardedOfferStream : public framework::AbstractHotStream<bool> {
public:
    using Source = ads::RewardedAdSourceType;
    using PopupStates = rx::IObservable<screens::PopupState<screens::PopupType>>;

    // "ads_frictionless" false: a tap yields nothing until the confirmation popup is accepted.
    static constexpr std::string_view FrictionlessKey = "ads_frictionless";

protected:
    // One armed tap: armed by `arming`, by a failed or skipped video of the offer's source and by the closing of
    // its unavailability popup; the latest arming waits for the first tap, which yields the readiness. `ends`,
    // when given, drops the wait without a value.
    rx::Observable<bool> ArmedRequest(const RewardedOfferRule& rule, const rx::Observable<rx::Unit>& arming,
                                      const rx::Observable<rx::Unit>& taps,
                                      const std::optional<rx::Observable<rx::Unit>>& ends = std::nullopt);
    // Independently of the taps: the confirmation popup closed with Accept (true) or AcceptError (false).
    rx::Observable<bool> Confirmation(screens::PopupType popup);
    bool Frictionless() const;
    bool Ready() const;

    DI_INJECT(rewardedVideoReady_, adRewardedResult_, popupStates_, configValues_)
    std::shared_ptr<ads::IAdIsRewardedVideoReadyController> rewardedVideoReady_;
    std::shared_ptr<ads::IAdRewardedResultStream<Source>> adRewardedResult_;
    std::shared_ptr<PopupStates> popupStates_;
    std::shared_ptr<data::IConfigValuesService> configValues_;
};

// The four in-game boosters: a tap on the offer's button counts once the offer's animator entered its Show
// state.
template <class TInterface, class TTraits>
class InGameBoosterRewardedStream final : public RewardedOfferStream, public TInterface {
public:
    using Contracts = di::Contracts<TInterface>;
    using Dispatcher =
        ui::GeneratedEventDispatcher::InGameBoosterButtonController::InGameBoosterButtonControllerDispatcher;

protected:
    rx::Observable<bool> Describe() override {
        const RewardedOfferRule rule{TTraits::Source, TTraits::UnavailablePopup, true, TTraits::ConfirmationPopup};
        return ArmedRequest(rule, dispatcher_->BaseLayerShowEnterSubject.AsObservable(), button_->OnClickAsObservable())
            .Merge(Confirmation(TTraits::ConfirmationPopup));
    }

private:
    DI_INJECT_WITH_BASE(RewardedOfferStream, di::WithId(button_, TTraits::ButtonId),
                        di::WithId(dispatcher_, TTraits::RootId))
    std::shared_ptr<ui::IClickStream> button_;
    std::shared_ptr<Dispatcher> dispatcher_;
};

struct InGameMultiplierOffer {
    static constexpr auto Source = ads::RewardedAdSourceType::InGameMultiplier;
    static constexpr auto UnavailablePopup = screens::PopupType::InGameRewardedUnavailable;
    static constexpr auto ConfirmationPopup = screens::PopupType::InGameRewarded;
    static constexpr std::string_view ButtonId = "InGame/Boosters/Money/Button";
    static constexpr std::string_view RootId = "InGame/Boosters/Money/Root";
};
struct InGameSpeedOffer {
    static constexpr auto Source = ads::RewardedAdSourceType::InGameSpeed;
    static constexpr auto UnavailablePopup = screens::PopupType::InGameSpeedRewardedUnavailable;
    static constexpr auto ConfirmationPopup = screens::PopupType::InGameSpeedRewarded;
    static constexpr std::string_view ButtonId = "InGame/Boosters/Speed/Button";
    static constexpr std::string_view RootId = "InGame/Boosters/Speed/Root";
};
struct InGameStrengthOffer {
    static constexpr auto Source = ads::RewardedAdSourceType::InGameStrength;
    static constexpr auto UnavailablePopup = screens::PopupType::InGameStrengthRewardedUnavailable;
    static constexpr auto ConfirmationPopup = screens::PopupType::InGameStrengthRewarded;
    static constexpr std::string_view ButtonId = "InGame/Boosters/Strength/Button";
    static constexpr std::string_view RootId = "InGame/Boosters/Strength/Root";
};
struct InGameMoneyPerPiecesOffer {
    static constexpr auto Source = ads::RewardedAdSourceType::InGameMoneyPerPieces;
    static constexpr auto UnavailablePopup = screens::PopupType::InGameMoneyPerPiecesRewardedUnavailable;
    static constexpr auto ConfirmationPopup = screens::PopupType::InGameMoneyPerPiecesRewarded;
    static constexpr std::string_view ButtonId = "InGame/Boosters/MoneyPerPieces/Button";
    static constexpr std::string_view RootId = "InGame/Boosters/MoneyPerPieces/Root";
};

using WantToRequestInGameRewardedStream =
    InGameBoosterRewardedStream<IWantToRequestInGameRewardedStream, InGameMultiplierOffer>;
using WantToRequestInGameSpeedRewardedStream =
    InGameBoosterRewardedStream<IWantToRequestInGameSpeedRewardedStream, InGameSpeedOffer>;
using WantToRequestInGameStrengthRewardedStream =
    InGameBoosterRewardedStream<IWantToRequestInGameStrengthRewardedStream, InGameStrengthOffer>;
using WantToRequestInGameMoneyPerPiecesRewardedStream =
    InGameBoosterRewardedStream<IWantToRequestInGameMoneyPerPiecesRewardedStream, InGameMoneyPerPiecesOffer>;

// The diamond bonus: its animator leaving Activate arms, leaving Click is the tap.
class WantToRequestInGameDiamondBonusRewardedStream final : public RewardedOfferStream,
                                                            public IWantToRequestInGameDiamondBonusRewardedStream {
public:
    using Contracts = di::Contracts<IWantToRequestInGameDiamondBonusRewardedStream>;
    using Dispatcher =
        ui::GeneratedEventDispatcher::InGameDiamondBonusController::InGameDiamondBonusControllerDispatcher;
    static constexpr std::string_view RootId = "InGame/DiamondBonus/Root";

protected:
    rx::Observable<bool> Describe() override;

private:
    DI_INJECT_WITH_BASE(RewardedOfferStream, di::WithId(dispatcher_, RootId))
    std::shared_ptr<Dispatcher> dispatcher_;
};

// The end-of-level reward: armed while the end-of-level screen is open, dropped when it stops being visible.
class WantToRequestEndGameRewardedStream final : public RewardedOfferStream,
                                                 public IWantToRequestEndGameRewardedStream {
public:
    using Contracts = di::Contracts<IWantToRequestEndGameRewardedStream>;
    static constexpr std::string_view ButtonId = "EndGameMenu/EndGameRewarded/RewardedButton";

protected:
    rx::Observable<bool> Describe() override;

private:
    DI_INJECT_WITH_BASE(RewardedOfferStream, currentMenuState_, di::WithId(button_, ButtonId))
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuState_;
    std::shared_ptr<ui::IClickStream> button_;
};

// The offline double: armed while the offline-earnings splash popup is open, dropped when it leaves that phase.
class WantToShowOfflineDoubleRewardedStream final : public RewardedOfferStream,
                                                    public IWantToShowOfflineDoubleRewardedStream {
public:
    using Contracts = di::Contracts<IWantToShowOfflineDoubleRewardedStream>;
    static constexpr std::string_view ButtonId = "Splash/OfflineRewarded/RewardedButton";

protected:
    rx::Observable<bool> Describe() override;

private:
    DI_INJECT_WITH_BASE(RewardedOfferStream, splashPopupController_, di::WithId(button_, ButtonId))
    std::shared_ptr<ISplashPopupController> splashPopupController_;
    std::shared_ptr<ui::IClickStream> button_;
};

// A level clicked to be unlocked by a video: every such click counts, while "ads_frictionless" is true.
class WantToRequestUnlockLevelRewardedStream final : public RewardedOfferStream,
                                                     public IWantToRequestUnlockLevelRewardedStream {
public:
    using Contracts = di::Contracts<IWantToRequestUnlockLevelRewardedStream>;

protected:
    rx::Observable<bool> Describe() override;

private:
    DI_INJECT_WITH_BASE(RewardedOfferStream, levelClickedController_)
    std::shared_ptr<levels::ILevelClickedController<levels::LevelConfigData>> levelClickedController_;
};

// While "ads_frictionless" is false: every tap on the money multiplier's button and every closing of its
// unavailability popup ask for its confirmation popup.
class WantToShowInGameRewardedPopupStream final : public framework::AbstractHotStream<rx::Unit>,
                                                  public IWantToShowInGameRewardedPopupStream {
public:
    using Contracts = di::Contracts<IWantToShowInGameRewardedPopupStream>;

protected:
    rx::Observable<rx::Unit> Describe() override;

private:
    DI_INJECT(popupStates_, configValues_, di::WithId(button_, InGameMultiplierOffer::ButtonId))
    std::shared_ptr<RewardedOfferStream::PopupStates> popupStates_;
    std::shared_ptr<data::IConfigValuesService> configValues_;
    std::shared_ptr<ui::IClickStream> button_;
};

class WantToShowEndGameRewardedPopupStream final : public framework::AbstractHotStream<rx::Unit>,
                                                   public IWantToShowEndGameRewardedPopupStream {
public:
    using Contracts = di::Contracts<IWantToShowEndGameRewardedPopupStream>;
    using Dispatcher = ui::GeneratedEventDispatcher::EndGameAnimator::EndGameAnimatorDispatcher;

protected:
    rx::Observable<rx::Unit> Describe() override;

private:
    // The only one in the scene.
    DI_INJECT(endGameAnimatorDispatcher_)
    std::shared_ptr<Dispatcher> endGameAnimatorDispatcher_;
};

}  // namespace gameplay
