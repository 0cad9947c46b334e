/*
 * Turns taps, popup closings and video results into requests for a rewarded video. Each offer
 * supplies the events that arm it and the taps to count. ArmedRequest merges in the shared ways of
 * arming again and answers a tap with the current readiness. Offers with a confirmation popup
 * merge a second path that bypasses arming. The last two streams decide when to ask for a popup
 * and yield no readiness.
 */
#include "gameplay/rewards/rewarded_offers.h"

#include "gameplay/rewards/armed_tap.h"
#include "platform/rx/rx.h"

namespace gameplay {

namespace {

using screens::PopupClosingReason;
using screens::PopupTransitionState;
using screens::PopupType;
using Result = ads::AdRewardedResult<ads::RewardedAdSourceType>;
using GamePopupState = screens::PopupState<PopupType>;

rx::Observable<rx::Unit> Closed(const std::shared_ptr<RewardedOfferStream::PopupStates>& states, PopupType popup) {
    return rx::From(states)
        .Where([popup](const GamePopupState& state) {
            // The closing reason is not looked at, so dismissing the popup counts the same as
            // accepting it.
            return state.TransitionState == PopupTransitionState::Closed && state.CustomInfo == popup;
        })
        .AsUnitObservable();
}

}  // namespace

// Read anew at each call, so a changed setting takes effect at the next tap.
bool RewardedOfferStream::Frictionless() const {
    return configValues_->GetBoolValue(FrictionlessKey);
}

bool RewardedOfferStream::Ready() const {
    return rewardedVideoReady_->IsRewardedVideoReady()->Value();
}

// A tap with no video ready yields false and uses up the arming. Once the unavailability popup
// closes, the offer is armed again and the next tap is answered afresh. The lambdas hold a bare
// this, so the stream must outlive its subscriptions.
rx::Observable<bool> RewardedOfferStream::ArmedRequest(const RewardedOfferRule& rule,
                                                       const rx::Observable<rx::Unit>& arming,
                                                       const rx::Observable<rx::Unit>& taps,
                                                       const std::optional<rx::Observable<rx::Unit>>& ends) {
    // Copied because the rule is a local of the calling Describe and is gone by the time results
    // arrive.
    const Source source = rule.source;
    // A completed video does not arm the offer again; after one, another arming event is needed.
    auto failed =
        rx::From(adRewardedResult_)
            .Where([source](const Result& result) {
                return result.SourceInfo == source && result.ResultType != ads::AdRewardedResultType::Completed;
            })
            .AsUnitObservable();
    auto arm = arming.Merge(Closed(popupStates_, rule.unavailablePopup)).Merge(failed);
    rx::Observable<rx::Unit> counted = ends ? ArmedTap(arm, taps, *ends) : ArmedTap(arm, taps);
    // The gate stands behind the armed tap, so a tap made while the setting is false still uses up
    // the arming, though it yields nothing.
    if (rule.frictionlessGate)
        counted = counted.Where([this](const rx::Unit&) { return Frictionless(); });
    // Readiness is read when the tap comes through, not when the offer was armed.
    return counted.Select([this](const rx::Unit&) { return Ready(); });
}

rx::Observable<bool> RewardedOfferStream::Confirmation(PopupType popup) {
    return rx::From(popupStates_)
        .Where([popup](const GamePopupState& state) {
            // Closings with other reasons yield nothing at all, which differs from the false given
            // for AcceptError.
            return state.TransitionState == PopupTransitionState::Closed && state.CustomInfo == popup &&
                   (state.ClosingReason == PopupClosingReason::Accept ||
                    state.ClosingReason == PopupClosingReason::AcceptError);
        })
        .Select([](const GamePopupState& state) { return state.ClosingReason == PopupClosingReason::Accept; });
}

rx::Observable<bool> WantToRequestInGameDiamondBonusRewardedStream::Describe() {
    const RewardedOfferRule rule{Source::InGameDiamondBonus, PopupType::InGameDiamondBonusRewardedUnavailable, true,
                                 PopupType::InGameDiamondBonusRewarded};
    // Both arming and tap come from the animator leaving a state, so no button is injected for
    // this offer.
    return ArmedRequest(rule, dispatcher_->BaseLayerActivateExitSubject.AsObservable(),
                        dispatcher_->BaseLayerClickExitSubject.AsObservable())
        .Merge(Confirmation(PopupType::InGameDiamondBonusRewarded));
}

rx::Observable<bool> WantToRequestEndGameRewardedStream::Describe() {
    const RewardedOfferRule rule{Source::EndGame, PopupType::EndGameRewardedAdUnavailable, false, std::nullopt};
    auto states = rx::From(currentMenuState_);
    auto open =
        states.Where([](const screens::MenuState& state) { return state.IsOpen(screens::MenuType::EndGameMenu); })
            .AsUnitObservable();
    // Not the plain opposite of open: a state that is visible but not open neither arms the offer
    // nor drops a waiting tap.
    auto hidden =
        states.Where([](const screens::MenuState& state) { return !state.IsVisible(screens::MenuType::EndGameMenu); })
            .AsUnitObservable();
    return ArmedRequest(rule, open, button_->OnClickAsObservable(), hidden);
}

rx::Observable<bool> WantToShowOfflineDoubleRewardedStream::Describe() {
    const RewardedOfferRule rule{Source::OfflineDouble, PopupType::OfflineRewardedUnavailable, false, std::nullopt};
    using SplashState = screens::PopupState<SplashPopupType>;
    auto states = rx::From(splashPopupController_->SplashPopupState());
    auto opened = states
                      .Where([](const SplashState& state) {
                          return state.CustomInfo == SplashPopupType::OfflineEarnings &&
                                 state.TransitionState == PopupTransitionState::Opened;
                      })
                      .AsUnitObservable();
    // Both filters require OfflineEarnings, so states of another splash popup leave the arming as
    // it is.
    auto left = states
                    .Where([](const SplashState& state) {
                        return state.CustomInfo == SplashPopupType::OfflineEarnings &&
                               state.TransitionState != PopupTransitionState::Opened;
                    })
                    .AsUnitObservable();
    return ArmedRequest(rule, opened, button_->OnClickAsObservable(), left);
}

rx::Observable<bool> WantToRequestUnlockLevelRewardedStream::Describe() {
    using Clicked = levels::LevelClickedInfo<levels::LevelConfigData>;
    // Needs no arming, so repeated clicks each get an answer. The setting filters clicks alone; an
    // accepted confirmation passes even when it is false.
    return rx::From(levelClickedController_->LastClickedLevel())
        .Where([this](const Clicked& clicked) {
            return clicked.ClickedLevelIntent == levels::ClickedLevelIntent::DisplayRewardedAd && Frictionless();
        })
        .Select([this](const Clicked&) { return Ready(); })
        .Merge(Confirmation(PopupType::UnlockLevelRewardedAd));
}

rx::Observable<rx::Unit> WantToShowInGameRewardedPopupStream::Describe() {
    // The lambda keeps its own shared pointer to the settings and so does not depend on this
    // object.
    auto config = configValues_;
    return button_->OnClickAsObservable()
        .Merge(Closed(popupStates_, PopupType::InGameRewardedUnavailable))
        .Where([config](const rx::Unit&) { return !config->GetBoolValue(RewardedOfferStream::FrictionlessKey); });
}

rx::Observable<rx::Unit> WantToShowEndGameRewardedPopupStream::Describe() {
    // Passes on each entry into the success state; nothing here limits it to one per level.
    return endGameAnimatorDispatcher_->BaseLayerEndGameShowSuccessEnterSubject.AsObservable();
}

}  // namespace gameplay
