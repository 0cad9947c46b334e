/*
 * Collects button clicks, level clicks, the back key, ad results and service signals into one
 * sequence of popup requests. Each source is filtered by the state it depends on, if any, mapped
 * to a popup kind, merged with the others and finally wrapped in WantToShowPopup. Video readiness,
 * the rating flag and the current menu are read when an event arrives; their own changes emit
 * nothing. An event that fails its filter is dropped without a request.
 */
#pragma once

#include <memory>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_readiness.h"
#include "contracts/levels/level_clicked_info.h"
#include "contracts/levels/missions_popup_request.h"
#include "contracts/screens/back_key_and_quit.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/popup_state.h"
#include "contracts/services/gdpr_consent_type.h"
#include "contracts/services/rate_application_signals.h"
#include "contracts/services/social_login.h"
#include "contracts/ui/click_stream.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"
#include "platform/engine/graphics.h"
#include "platform/rx/combining.h"
#include "platform/rx/creation.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "screens/popups/popup_identifiers.h"
#include "screens/state/screen_identifiers.h"
#include "template/gallery/splash_menu_state.h"
#include "template/popups/popup_identifiers.h"
#include "template/popups/popup_type.h"
#include "template/records/rewarded_ad_source_type.h"
#include "template/requests/request_identifiers.h"

namespace baselode {

// Turns the template's events into show requests for its popup kinds. A rewarded request of the template shows
// no offer: without a video it asks for the matching notice.
template <class TLevelConfigData>
class WantToShowPopupStream final : public framework::AbstractHotStream<screens::WantToShowPopup<PopupType>> {
public:
    using Contracts = di::Contracts<rx::IObservable<screens::WantToShowPopup<PopupType>>>;
    using ClickedInfo = levels::LevelClickedInfo<TLevelConfigData>;
    using RewardedResult = ads::AdRewardedResult<RewardedAdSourceType>;

protected:
    rx::Observable<screens::WantToShowPopup<PopupType>> Describe() override {
        using Kind = PopupType;
        // Two branches below filter this same source, one for DisplayRewardedAd and one for
        // MustCompleteMoreLevels. A click has one intent, so at most one of them answers it; a new
        // branch on clicks has to keep its condition apart from these, or one click asks for two
        // popups.
        const auto clicks = rx::From(levelClickedController_->LastClickedLevel());
        // Shared by the three end-game buttons and evaluated on each click. With the flag true, a
        // click on Retry yields RateApplicationAfterEndGameRetry; with it false, the same click
        // yields nothing. The kind differs per button, so the request still tells which button was
        // pressed.
        const auto due = [this](rx::Unit) {
            return rateApplicationPopupShouldBeShownController_->RateApplicationShouldBeShown()->Value();
        };
        // The merge carries bare kinds, so the request type is built in one place, the Select at
        // the end. Merging does not remove duplicates: if two sources fire, two requests go out.
        return rx::Merge<Kind>(
                   {
                       rx::From(wantToShowGdprPopup_).Select([](const services::WantToShowGdprPopup&) {
                           // Passed on unfiltered, whatever menu or popup is current; the signal's
                           // content is not used.
                           return Kind::GDPR;
                       }),
                       optionsMenuPrivacyPolicyButton_->OnClickAsObservable().Select(
                           [](rx::Unit) { return Kind::PrivacyPolicy; }),
                       splashMenuQuitApplicationButton_->OnClickAsObservable().Select(
                           [](rx::Unit) { return Kind::ApplicationQuit; }),
                       rx::From(wantToBackStream_)
                           .Where([this](rx::Unit) { return BackKeyQuits(); })
                           .Select([](rx::Unit) { return Kind::ApplicationQuit; }),
                       endGameMenuRetryButton_->OnClick().Where(due).Select(
                           [](rx::Unit) { return Kind::RateApplicationAfterEndGameRetry; }),
                       endGameMenuNextLevelButton_->OnClick().Where(due).Select(
                           [](rx::Unit) { return Kind::RateApplicationAfterEndGameNext; }),
                       endGameMenuHomeButton_->OnClick().Where(due).Select(
                           [](rx::Unit) { return Kind::RateApplicationAfterEndGameSplash; }),
                       rx::From(wantToShowSocialLoginErrorPopupStream_)
                           .Select(
                               [](const services::WantToShowSocialLoginErrorPopup&) { return Kind::SocialLoginError; }),
                       increaseScoreWithAdButton_->OnClick()
                           .Where([this](rx::Unit) { return !VideoReady(); })
                           .Select([](rx::Unit) { return Kind::InGameRewardedUnavailable; }),
                       clicks
                           .Where([this](const ClickedInfo& info) {
                               // The intent is tested first, so readiness is looked up only for
                               // clicks that want an ad. With a video ready the click is dropped
                               // here; without one it becomes UnlockLevelRewardedAdUnavailable.
                               return info.ClickedLevelIntent == levels::ClickedLevelIntent::DisplayRewardedAd &&
                                      !VideoReady();
                           })
                           .Select([](const ClickedInfo&) { return Kind::UnlockLevelRewardedAdUnavailable; }),
                       clicks
                           .Where([](const ClickedInfo& info) {
                               return info.ClickedLevelIntent == levels::ClickedLevelIntent::MustCompleteMoreLevels;
                           })
                           .Select([](const ClickedInfo&) { return Kind::MustCompleteMoreLevels; }),
                       rx::From(adinCubeRewardedResultStream_)
                           .Where([](const RewardedResult& result) {
                               // Results of any other type ask for no popup.
                               return result.ResultType == ads::AdRewardedResultType::Error;
                           })
                           .Select([](const RewardedResult&) { return Kind::RewardedAdError; }),
                       rx::From(wantToShowMissionPopupStream_).Select([](rx::Unit) { return Kind::Missions; }),
                   })
            .Select([](Kind kind) { return screens::WantToShowPopup<Kind>{kind}; });
    }

private:
    // Gives the readiness at the moment of the call. The in-game score button and the level clicks
    // both negate it, so each asks for its notice only when no video is ready.
    bool VideoReady() const { return rewardedVideoReadyController_->IsRewardedVideoReady()->Value(); }

    // The category view of the splash screen, or the options screen; neither the screen phase nor a popup is
    // looked at.
    bool BackKeyQuits() const {
        const auto current = currentMenuStateController_->CurrentMenuState()->Value().Current;
        // The splash state matters only on the splash screen: SplashMenu with Category gives true,
        // SplashMenu with another state gives false, and OptionMenu gives true whatever the splash
        // state is. On any other menu a press of the back key emits nothing.
        return (current == screens::MenuType::SplashMenu &&
                splashMenuStateController_->CurrentState()->Value() == SplashMenuState::Category) ||
               current == screens::MenuType::OptionMenu;
    }

    // Members sharing a type need an identifier to be told apart: the four engine::Button members
    // and the two ui::IClickStream members are bound that way. The rest are resolved by type
    // alone.
    DI_INJECT(di::WithId(increaseScoreWithAdButton_, GameIncreaseScoreWithAdButton),
              di::WithId(splashMenuQuitApplicationButton_, SplashMenuQuitApplicationButton),
              di::WithId(optionsMenuPrivacyPolicyButton_, screens::OptionsMenuOpenPrivacyPolicyPopupButton),
              splashMenuStateController_, wantToBackStream_, currentMenuStateController_, popupController_,
              wantToShowGdprPopup_, di::WithId(endGameMenuRetryButton_, screens::EndGameMenuRetryButton),
              di::WithId(endGameMenuNextLevelButton_, screens::EndGameMenuNextLevelButton),
              di::WithId(endGameMenuHomeButton_, EndGameMenuHomeButton), rateApplicationPopupShouldBeShownController_,
              wantToShowSocialLoginErrorPopupStream_, rewardedVideoReadyController_, levelClickedController_,
              adinCubeRewardedResultStream_, wantToShowMissionPopupStream_)
    std::shared_ptr<engine::Button> increaseScoreWithAdButton_;
    std::shared_ptr<ui::IClickStream> splashMenuQuitApplicationButton_;
    std::shared_ptr<ui::IClickStream> optionsMenuPrivacyPolicyButton_;
    std::shared_ptr<ISplashMenuStateController> splashMenuStateController_;
    std::shared_ptr<screens::IWantToBackStream> wantToBackStream_;
    std::shared_ptr<screens::ICurrentMenuStateController> currentMenuStateController_;
    std::shared_ptr<screens::IPopupController<PopupType>> popupController_;
    std::shared_ptr<rx::IObservable<services::WantToShowGdprPopup>> wantToShowGdprPopup_;
    std::shared_ptr<engine::Button> endGameMenuRetryButton_;
    std::shared_ptr<engine::Button> endGameMenuNextLevelButton_;
    std::shared_ptr<engine::Button> endGameMenuHomeButton_;
    // Holds the flag that due reads; the end-game buttons ask for a rating popup only while it is
    // true.
    std::shared_ptr<services::IRateApplicationPopupShouldBeShownController>
        rateApplicationPopupShouldBeShownController_;
    std::shared_ptr<rx::IObservable<services::WantToShowSocialLoginErrorPopup>> wantToShowSocialLoginErrorPopupStream_;
    std::shared_ptr<ads::IAdIsRewardedVideoReadyController> rewardedVideoReadyController_;
    // The only member whose type depends on TLevelConfigData; the level data itself is not read
    // here, just the intent of the click.
    std::shared_ptr<levels::ILevelClickedController<TLevelConfigData>> levelClickedController_;
    std::shared_ptr<ads::IAdRewardedResultStream<RewardedAdSourceType>> adinCubeRewardedResultStream_;
    std::shared_ptr<levels::IWantToShowMissionPopupStream> wantToShowMissionPopupStream_;
};

}  // namespace baselode
