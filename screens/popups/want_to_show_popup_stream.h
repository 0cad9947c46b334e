/*
 * Gathers buttons, the back key, level taps, ad requests and download states, reduces each to a
 * popup kind, and wraps the merged kinds into show requests. Sources that may or may not need a
 * popup are filtered first, using state that other controllers hold at that moment. Nothing is
 * remembered here between events, so a follow-up popup, such as the unlock offer returning after
 * its notice, is driven by the popup controller's own state stream. The lambdas capture this, so
 * the object must outlive the subscriptions.
 */
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/gameplay/rewarded_request_streams.h"
#include "contracts/gameplay/splash_popup.h"
#include "contracts/levels/asset_bundle_download.h"
#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/category_to_unlock_clicked.h"
#include "contracts/levels/level_clicked_info.h"
#include "contracts/levels/missions_reset_rewarded_stream.h"
#include "contracts/screens/back_key_and_quit.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/popup_state.h"
#include "contracts/screens/popup_type.h"
#include "contracts/services/gdpr_consent_type.h"
#include "contracts/services/rate_application_signals.h"
#include "contracts/services/social_login.h"
#include "contracts/ui/click_stream.h"
#include "data/remote_config/config_values_service.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"
#include "platform/engine/graphics.h"
#include "platform/engine/network.h"
#include "platform/rx/creation.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "screens/popups/popup_identifiers.h"
#include "screens/state/screen_identifiers.h"
#include "ui/animator/generated/end_game_animator.h"

namespace screens {

// Turns events from all over the game into show requests for the game's popup kinds. Each condition is tested
// when its source fires, on the values present then. The start values of the reactive sources (no clicked
// level, no popup, no download) meet no condition, so connecting requests nothing.
template <class TLevelConfigData>
class WantToShowPopupStream final : public framework::AbstractHotStream<WantToShowPopup<PopupType>> {
public:
    using Contracts = di::Contracts<rx::IObservable<WantToShowPopup<PopupType>>>;
    using ClickedInfo = levels::LevelClickedInfo<TLevelConfigData>;
    using CategoryTap = levels::CategoryAndAffordable<TLevelConfigData, levels::CategoryConfigurationData>;
    using EndGameAnimatorDispatcher = ui::GeneratedEventDispatcher::EndGameAnimator::EndGameAnimatorDispatcher;

    // The flag behind this key turns off the unlock offer: neither a tap on a video-locked level
    // nor the closing of the unavailable notice requests UnlockLevelRewardedAd while it is true.
    static constexpr std::string_view AdsFrictionlessKey = "ads_frictionless";

protected:
    // Every branch yields a bare kind and the last Select wraps it, so a new popup needs one more
    // branch here and no change to the request type.
    rx::Observable<WantToShowPopup<PopupType>> Describe() override {
        using Kind = PopupType;
        // This is the same state that BackKeyQuits() reads, but taken here as a stream, because
        // the unlock offer must react to the moment a popup reaches Closed.
        const auto popupStates = popupController_->CurrentPopupState();
        // Three branches below filter this one source by intent. A tap carries a single intent, so
        // it requests at most one popup; LevelIsPlayable and LevelIsCompleted match none of the
        // three.
        const auto clicks = rx::From(levelClickedController_->LastClickedLevel());
        return rx::Merge<Kind>(
                   {
                       rx::From(wantToShowGdprPopup_).Select([](const services::WantToShowGdprPopup&) {
                           return Kind::GDPR;
                       }),
                       optionsMenuPrivacyPolicyButton_->OnClickAsObservable().Select(
                           [](rx::Unit) { return Kind::PrivacyPolicy; }),
                       rx::From(wantToBackStream_)
                           .Where([this](rx::Unit) { return BackKeyQuits(); })
                           .Select([](rx::Unit) { return Kind::ApplicationQuit; }),
                       endGameMenuRetryButton_->OnClick()
                           .Where([this](rx::Unit) { return RateApplicationDue(); })
                           .Select([](rx::Unit) { return Kind::RateApplicationAfterEndGameRetry; }),
                       endGameMenuNextLevelButton_->OnClickAsObservable()
                           .Where([this](rx::Unit) { return RateApplicationDue(); })
                           .Select([](rx::Unit) { return Kind::RateApplicationAfterEndGameNext; }),
                       endGameAnimatorDispatcher_->BaseLayerEndGameHideExitSubject.AsObservable()
                           .Where([this](rx::Unit) { return RateApplicationDue(); })
                           .Select([](rx::Unit) { return Kind::RateApplicationAfterEndGameSplash; }),
                       rx::From(wantToShowSocialLoginErrorPopupStream_)
                           .Select(
                               [](const services::WantToShowSocialLoginErrorPopup&) { return Kind::SocialLoginError; }),
                       clicks
                           .Where([this](const ClickedInfo& info) {
                               // Both parts must hold. With the frictionless flag on, a tap on
                               // such a level passes no branch here and no popup is requested.
                               return info.ClickedLevelIntent == levels::ClickedLevelIntent::DisplayRewardedAd &&
                                      !AdsFrictionless();
                           })
                           .Select([](const ClickedInfo&) { return Kind::UnlockLevelRewardedAd; }),
                       clicks
                           .Where([](const ClickedInfo& info) {
                               // The intent alone decides here; the configuration flag and the
                               // network play no part.
                               return info.ClickedLevelIntent == levels::ClickedLevelIntent::MustCompleteMoreLevels;
                           })
                           .Select([](const ClickedInfo&) { return Kind::MustCompleteMoreLevels; }),
                       clicks
                           .Where([](const ClickedInfo& info) {
                               // The filter does not look at the network, so a tap on such a level
                               // always leads to a request, and the next step picks which kind.
                               return info.ClickedLevelIntent == levels::ClickedLevelIntent::MustBeDownloaded;
                           })
                           .Select([](const ClickedInfo&) {
                               // Reachability is read at the tap. Without a network the error
                               // popup comes at once in place of the download popup; with any
                               // other reachability value the download popup is requested.
                               return engine::Network::InternetReachability() ==
                                              engine::NetworkReachability::NotReachable
                                          ? Kind::DownloadAssetBundleDownloadError
                                          : Kind::DownloadAssetBundle;
                           }),
                       WhenFalse(wantToRequestUnlockLevelRewardedStream_, Kind::UnlockLevelRewardedAdUnavailable),
                       rx::From(popupStates)
                           .Where([this](const PopupState<Kind>& state) {
                               // Brings the offer back after its notice: a request without a video
                               // shows UnlockLevelRewardedAdUnavailable, and once that popup is
                               // Closed the offer is requested again. It relies on the state
                               // keeping the kind of the popup that has just closed. When the
                               // offer itself closes, the kind is UnlockLevelRewardedAd, so the
                               // test fails and the two do not loop by themselves.
                               return state.TransitionState == PopupTransitionState::Closed &&
                                      state.CustomInfo == Kind::UnlockLevelRewardedAdUnavailable && !AdsFrictionless();
                           })
                           .Select([](const PopupState<Kind>&) { return Kind::UnlockLevelRewardedAd; }),
                       rx::From(adinCubeRewardedResultStream_)
                           .Where([](const ads::AdRewardedResult<ads::RewardedAdSourceType>& result) {
                               // Other results of a rewarded video request no popup here.
                               return result.ResultType == ads::AdRewardedResultType::Error;
                           })
                           .Select([](const ads::AdRewardedResult<ads::RewardedAdSourceType>&) {
                               // The result's source is not looked at, so a failed video gives the
                               // same popup wherever it was asked for.
                               return Kind::RewardedAdError;
                           }),
                       WhenFalse(wantToRequestEndGameRewardedStream_, Kind::EndGameRewardedAdUnavailable),
                       rx::From(wantToShowInGameRewardedPopupStream_).Select([](rx::Unit) {
                           // No condition: each emission requests the offer, even with no video
                           // ready. Readiness is dealt with at the button, where
                           // WantToHidePopupStream::RewardedButtonReason() picks Accept or
                           // AcceptError.
                           return Kind::InGameRewarded;
                       }),
                       WhenFalse(wantToShowOfflineDoubleRewardedStream_, Kind::OfflineRewardedUnavailable),
                       WhenFalse(wantToRequestInGameRewardedStream_, Kind::InGameRewardedUnavailable),
                       rx::From(categoryToUnlockClickedStream_)
                           .Where([](const CategoryTap& tap) { return !tap.Affordable; })
                           .Select([](const CategoryTap&) { return Kind::NotEnoughSoftCurrencyToUnlockCategory; }),
                       WhenFalse(wantToRequestMissionsResetRewardedStream_, Kind::MissionsResetRewardedAdUnavailable),
                       WhenFalse(wantToRequestInGameSpeedRewardedStream_, Kind::InGameSpeedRewardedUnavailable),
                       WhenFalse(wantToRequestInGameStrengthRewardedStream_, Kind::InGameStrengthRewardedUnavailable),
                       WhenFalse(wantToRequestInGameMoneyPerPiecesRewardedStream_,
                                 Kind::InGameMoneyPerPiecesRewardedUnavailable),
                       WhenFalse(wantToRequestInGameDiamondBonusRewardedStream_,
                                 Kind::InGameDiamondBonusRewardedUnavailable),
                       rx::From(downloadAssetBundleController_->DownloadState())
                           .Where([](levels::DownloadState state) { return state == levels::DownloadState::Failed; })
                           .Select([](levels::DownloadState) { return Kind::DownloadAssetBundleDownloadError; }),
                   })
            .Select([](Kind kind) { return WantToShowPopup<Kind>{kind}; });
    }

private:
    // A rewarded request that found no video.
    template <class TStream>
    static rx::Observable<PopupType> WhenFalse(const std::shared_ptr<TStream>& stream, PopupType kind) {
        // The streams passed in emit a bool: true is dropped, false becomes the given kind. For
        // example, false from the end-game stream gives EndGameRewardedAdUnavailable. The kind is
        // captured by value because the lambda runs long after this function has returned.
        return rx::From(stream).Where([](bool ready) { return !ready; }).Select([kind](bool) { return kind; });
    }

    // The splash screen fully shown, with neither a popup nor a splash popup up.
    bool BackKeyQuits() const {
        // WantToHidePopupStream listens to the same key, and the popup state divides the work:
        // Closed can ask for the quit popup here, Opened can close a popup there. A press during
        // Opening or Closing does neither, so one press cannot both close a popup and request the
        // next.
        const MenuState& state = currentMenuStateController_->CurrentMenuState()->Value();
        // Current alone is not enough, since it can name a screen whose transition is still
        // running; Done rules that out. The two popup controllers are separate, so both must be
        // Closed.
        return state.Current == MenuType::SplashMenu && state.TransitionState == TransitionState::Done &&
               popupController_->CurrentPopupState()->Value().TransitionState == PopupTransitionState::Closed &&
               splashPopupController_->SplashPopupState()->Value().TransitionState == PopupTransitionState::Closed;
    }

    // Shared by the Retry, Next and end-game hide branches. The value is read when one of them
    // fires, so it must be up to date before the click arrives.
    bool RateApplicationDue() const {
        return rateApplicationPopupShouldBeShownController_->RateApplicationShouldBeShown()->Value();
    }

    // The configuration service is asked at every event and the answer is not kept, so a changed
    // value takes effect with the next event.
    bool AdsFrictionless() const { return configValuesService_->GetBoolValue(AdsFrictionlessKey); }

    // The ids are needed where the type does not say which object is meant: the privacy policy and
    // next level buttons are both IClickStream. The other members without an id are found by their
    // type.
    DI_INJECT(di::WithId(optionsMenuPrivacyPolicyButton_, OptionsMenuOpenPrivacyPolicyPopupButton), wantToBackStream_,
              currentMenuStateController_, popupController_, wantToShowGdprPopup_,
              di::WithId(endGameMenuRetryButton_, EndGameMenuRetryButton),
              di::WithId(endGameMenuNextLevelButton_, EndGameMenuNextLevelButton), endGameAnimatorDispatcher_,
              rateApplicationPopupShouldBeShownController_, wantToShowSocialLoginErrorPopupStream_,
              levelClickedController_, adinCubeRewardedResultStream_, wantToRequestInGameRewardedStream_,
              splashPopupController_, wantToShowOfflineDoubleRewardedStream_, configValuesService_,
              wantToRequestEndGameRewardedStream_, wantToRequestUnlockLevelRewardedStream_,
              wantToShowInGameRewardedPopupStream_, wantToRequestMissionsResetRewardedStream_,
              wantToRequestInGameSpeedRewardedStream_, wantToRequestInGameStrengthRewardedStream_,
              wantToRequestInGameMoneyPerPiecesRewardedStream_, wantToRequestInGameDiamondBonusRewardedStream_,
              categoryToUnlockClickedStream_, downloadAssetBundleController_)
    std::shared_ptr<ui::IClickStream> optionsMenuPrivacyPolicyButton_;
    std::shared_ptr<IWantToBackStream> wantToBackStream_;
    std::shared_ptr<ICurrentMenuStateController> currentMenuStateController_;
    // Used in two ways: the state stream brings back the unlock offer, and the current value holds
    // back the quit popup.
    std::shared_ptr<IPopupController<PopupType>> popupController_;
    std::shared_ptr<rx::IObservable<services::WantToShowGdprPopup>> wantToShowGdprPopup_;
    // An engine button, not an IClickStream like the next level button, which is why Describe()
    // calls OnClick() on it.
    std::shared_ptr<engine::Button> endGameMenuRetryButton_;
    std::shared_ptr<ui::IClickStream> endGameMenuNextLevelButton_;
    // Its hide-exit event gives the rate popup's splash variant a trigger that is no click: the
    // request comes when the end-game hide state is left.
    std::shared_ptr<EndGameAnimatorDispatcher> endGameAnimatorDispatcher_;
    std::shared_ptr<services::IRateApplicationPopupShouldBeShownController>
        rateApplicationPopupShouldBeShownController_;
    std::shared_ptr<rx::IObservable<services::WantToShowSocialLoginErrorPopup>> wantToShowSocialLoginErrorPopupStream_;
    std::shared_ptr<levels::ILevelClickedController<TLevelConfigData>> levelClickedController_;
    std::shared_ptr<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>> adinCubeRewardedResultStream_;
    std::shared_ptr<gameplay::IWantToRequestInGameRewardedStream> wantToRequestInGameRewardedStream_;
    // Tells whether a splash popup is up, which popupController_ does not cover; read only when
    // the back key is pressed.
    std::shared_ptr<gameplay::ISplashPopupController> splashPopupController_;
    // Emits a bool like the request streams, in spite of its name: false leads to
    // OfflineRewardedUnavailable and true requests nothing.
    std::shared_ptr<gameplay::IWantToShowOfflineDoubleRewardedStream> wantToShowOfflineDoubleRewardedStream_;
    std::shared_ptr<data::IConfigValuesService> configValuesService_;
    std::shared_ptr<gameplay::IWantToRequestEndGameRewardedStream> wantToRequestEndGameRewardedStream_;
    std::shared_ptr<gameplay::IWantToRequestUnlockLevelRewardedStream> wantToRequestUnlockLevelRewardedStream_;
    // Carries no readiness, unlike wantToRequestInGameRewardedStream_: this one puts the offer up,
    // while a false from that one leads to the unavailable notice.
    std::shared_ptr<gameplay::IWantToShowInGameRewardedPopupStream> wantToShowInGameRewardedPopupStream_;
    std::shared_ptr<levels::IWantToRequestMissionsResetRewardedStream> wantToRequestMissionsResetRewardedStream_;
    std::shared_ptr<gameplay::IWantToRequestInGameSpeedRewardedStream> wantToRequestInGameSpeedRewardedStream_;
    std::shared_ptr<gameplay::IWantToRequestInGameStrengthRewardedStream> wantToRequestInGameStrengthRewardedStream_;
    std::shared_ptr<gameplay::IWantToRequestInGameMoneyPerPiecesRewardedStream>
        wantToRequestInGameMoneyPerPiecesRewardedStream_;
    std::shared_ptr<gameplay::IWantToRequestInGameDiamondBonusRewardedStream>
        wantToRequestInGameDiamondBonusRewardedStream_;
    // Each tap comes with its Affordable flag already worked out, so no price or balance is
    // compared here; affordable taps are dropped.
    std::shared_ptr<levels::ICategoryToUnlockClickedStream<TLevelConfigData, levels::CategoryConfigurationData>>
        categoryToUnlockClickedStream_;
    // Failed while the download popup is up has two effects: this stream requests the error popup
    // and WantToHidePopupStream asks to close the download popup with Decline.
    std::shared_ptr<levels::IDownloadAssetBundleController> downloadAssetBundleController_;
};

}  // namespace screens
