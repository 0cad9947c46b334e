/*
 * Ties money amounts to two animated popups. In each controller a dispatcher reports the animator
 * state that was entered and a receiver with the same id sets that animator's triggers, so a panel
 * moves on when its animation does. The end-of-level controller publishes its own popup state,
 * from Opening through Opened and Closing to Closed. The offline controller publishes none and
 * works from the phase of the splash popup, with a small stream to signal that earnings are
 * waiting. Both controllers keep a counter in stored units, while the texts show ten times the
 * stored amount.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/data/localization_manager.h"
#include "contracts/gameplay/offline_earnings_request.h"
#include "contracts/gameplay/splash_popup.h"
#include "contracts/gameplay/user_attributes_controller.h"
#include "contracts/screens/back_key_and_quit.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/popup_state.h"
#include "contracts/screens/popup_type.h"
#include "contracts/ui/click_stream.h"
#include "framework/abstract_controller.h"
#include "framework/abstract_streams.h"
#include "gameplay/rewards/end_game_reward_streams.h"
#include "gameplay/rewards/rewarded_offers.h"
#include "platform/di/injection.h"
#include "platform/engine/canvas.h"
#include "platform/engine/graphics.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"
#include "ui/animator/generated/end_game_rewarded_popup.h"
#include "ui/animator/generated/show_hide_ac.h"

// The two reward panels: the end-of-level bonus and the offline earnings, each collected plain or doubled by a
// rewarded video.

namespace gameplay {

using Texts = std::vector<std::shared_ptr<engine::Text>>;
using RewardDispatcher = ui::GeneratedEventDispatcher::EndGameRewardedPopup::EndGameRewardedPopupDispatcher;
using RewardReceiver = ui::GeneratedParameterManipulation::EndGameRewardedPopup::EndGameRewardedPopupReceiver;

// The end-of-level panel: its popup state, its texts, and the counter that runs to the multiplied bonus.
class EndGameRewardedPopupController final : public framework::AbstractController,
                                             public IEndGameRewardedPopupStateStream {
public:
    using Contracts = di::Contracts<IEndGameRewardedPopupStateStream>;
    using State = screens::PopupState<std::string>;
    using ShowHideDispatcher = ui::GeneratedEventDispatcher::ShowHideAC::ShowHideACDispatcher;
    using ShowHideReceiver = ui::GeneratedParameterManipulation::ShowHideAC::ShowHideACReceiver;
    static constexpr int DecimalDigits = 1;

    EndGameRewardedPopupController();

    // Observers get a read-only view of the property, so the phase can be changed from inside the
    // controller alone.
    std::shared_ptr<rx::IReadOnlyReactiveProperty<State>> EndGameRewardedPopupState() const override {
        return state_.AsReadOnly();
    }
    // Gives the counter as it stands, even before its run is over. With a bonus of 500 and a
    // multiplier of 2 it goes from 500 to 1000, and the money text ends on 10000.
    std::int64_t RewardedMoneyCurrentValue() const { return rewardedMoneyCurrentValue_; }

protected:
    void InitializeController() override;

private:
    void SetRewardedMoneyCurrentValue(std::int64_t value);
    // Reason and phase travel in one state value, so an observer that sees Closed finds the reason
    // for closing beside it.
    void SetState(screens::PopupClosingReason reason, screens::PopupTransitionState phase);

    // A dispatcher and a receiver can share an id because their bindings differ in type. The
    // strings have to match the ids used when binding, character for character.
    DI_INJECT(wantToShowPopup_, collectNoRewarded_, collectRewarded_, userAttributes_, localization_,
              di::WithId(popupRewardedDispatcher_, "EndGameMenu/PopupRewarded"),
              di::WithId(popupRewardedReceiver_, "EndGameMenu/PopupRewarded"),
              di::WithId(endGameRewardedPopupDispatcher_, "EndGameMenu/EndGameRewarded/Animator"),
              di::WithId(endGameRewardedPopupReceiver_, "EndGameMenu/EndGameRewarded/Animator"),
              di::WithId(canvasEndGameBackground_, "EndGameMenu/PopupBackground"),
              di::WithId(endGamePopupTitle_, "EndGameMenu/EndGameRewarded/TitleText"),
              di::WithId(endGamePopupFirstPhaseMoney_, "EndGameMenu/EndGameRewarded/FirstPhase/Money"),
              di::WithId(endGamePopupCollectRewardedPhaseMoney_,
                         "EndGameMenu/EndGameRewarded/CollectedRewardedPhase/Money"),
              di::WithId(endGamePopupRewardedButtonText_, "EndGameMenu/EndGameRewarded/RewardedButton"))
    std::shared_ptr<IWantToShowEndGameRewardedPopupStream> wantToShowPopup_;
    // The back key leads to the plain collect as well as the close button does.
    std::shared_ptr<IEndGameCollectNoRewardedStream> collectNoRewarded_;
    std::shared_ptr<IEndGameCollectRewardedStream> collectRewarded_;
    std::shared_ptr<IUserAttributesController> userAttributes_;
    std::shared_ptr<data::ILocalizationManager> localization_;
    // Entering the shown state turns Opening into Opened, and entering the hidden state turns
    // Closing into Closed. Until the animator reports, the panel stays in the earlier phase.
    std::shared_ptr<ShowHideDispatcher> popupRewardedDispatcher_;
    std::shared_ptr<ShowHideReceiver> popupRewardedReceiver_;
    // The end of the plain collect animation starts the closing, so the panel is not yet hidden at
    // the moment of the choice.
    std::shared_ptr<RewardDispatcher> endGameRewardedPopupDispatcher_;
    std::shared_ptr<RewardReceiver> endGameRewardedPopupReceiver_;
    std::shared_ptr<engine::CanvasGroup> canvasEndGameBackground_;
    // A list, unlike the two money texts, so more than one text object can carry the title's id.
    Texts endGamePopupTitle_;
    std::shared_ptr<engine::Text> endGamePopupFirstPhaseMoney_;
    std::shared_ptr<engine::Text> endGamePopupCollectRewardedPhaseMoney_;
    Texts endGamePopupRewardedButtonText_;

    rx::ReactiveProperty<State> state_;
    // Holds the plain bonus through the first 1.15 s after a completed video, and the multiplied
    // one once the run is over.
    std::int64_t rewardedMoneyCurrentValue_ = 0;
};

// One empty value, for the first screen state in which the splash screen is open while the offline earnings
// are above 0.
class WantToShowOfflineEarningsStream final : public framework::AbstractHotStream<rx::Unit>,
                                              public IWantToShowOfflineEarningsStream {
public:
    using Contracts = di::Contracts<IWantToShowOfflineEarningsStream>;

protected:
    // With 180 earned, the first matching menu state gives a value and a second one gives nothing
    // more.
    rx::Observable<rx::Unit> Describe() override;

private:
    DI_INJECT(currentMenuState_, userAttributes_)
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuState_;
    std::shared_ptr<IUserAttributesController> userAttributes_;
};

// The offline-earnings content of the splash popup: its texts, the close without doubling, and the counter that
// runs to the doubled earnings.
class OfflineEarningsPopupController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;
    using Source = ads::RewardedAdSourceType;
    static constexpr int DecimalDigits = 1;
    // Stored earnings of 180 become 360, shown as 3600. The factor is fixed here, whereas the
    // end-of-level class has no such constant.
    static constexpr std::int64_t OfflineRewardedMultiplier = 2;

    std::int64_t RewardedMoneyCurrentValue() const { return rewardedMoneyCurrentValue_; }

protected:
    void InitializeController() override;

private:
    void SetRewardedMoneyCurrentValue(std::int64_t value);

    DI_INJECT(adRewardedResult_, userAttributes_, localization_, popupStates_, popupController_, wantToBack_,
              splashPopupController_, di::WithId(splashOfflinePopupDispatcher_, "Splash/OfflineRewarded/Root"),
              di::WithId(splashOfflinePopupReceiver_, "Splash/OfflineRewarded/Root"),
              di::WithId(closeButton_, "Splash/OfflineRewarded/CloseButton"),
              di::WithId(splashOfflinePopupTitle_, "Splash/OfflineRewarded/TitleText"),
              di::WithId(splashOfflinePopupFirstPhaseMoney_, "Splash/OfflineRewarded/FirstPhase/Money"),
              di::WithId(splashOfflinePopupCollectRewardedPhaseMoney_,
                         "Splash/OfflineRewarded/CollectedRewardedPhase/Money"),
              di::WithId(splashOfflinePopupRewardedButtonText_, "Splash/OfflineRewarded/RewardedButton"))
    std::shared_ptr<ads::IAdRewardedResultStream<Source>> adRewardedResult_;
    std::shared_ptr<IUserAttributesController> userAttributes_;
    std::shared_ptr<data::ILocalizationManager> localization_;
    // The back key must not collect the earnings while a single popup, such as the unavailability
    // one, is open above this content. It counts again once that popup is Closed.
    std::shared_ptr<RewardedOfferStream::PopupStates> popupStates_;
    std::shared_ptr<screens::IPopupController<screens::PopupType>> popupController_;
    std::shared_ptr<screens::IWantToBackStream> wantToBack_;
    // Its OfflineEarnings popup entering Opening is the cue to fill the texts, which happens one
    // frame later.
    std::shared_ptr<ISplashPopupController> splashPopupController_;
    std::shared_ptr<RewardDispatcher> splashOfflinePopupDispatcher_;
    std::shared_ptr<RewardReceiver> splashOfflinePopupReceiver_;
    std::shared_ptr<ui::IClickStream> closeButton_;
    Texts splashOfflinePopupTitle_;
    std::shared_ptr<engine::Text> splashOfflinePopupFirstPhaseMoney_;
    std::shared_ptr<engine::Text> splashOfflinePopupCollectRewardedPhaseMoney_;
    Texts splashOfflinePopupRewardedButtonText_;

    // Counts in stored units, like the end-of-level counter, and each controller has its own.
    std::int64_t rewardedMoneyCurrentValue_ = 0;
};

}  // namespace gameplay
