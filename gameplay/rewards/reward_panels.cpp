/*
 * Drives the two panels that offer more money for a video, the end-of-level bonus and the offline
 * earnings. Each controller wires its subscriptions in InitializeController; from then on events
 * lead to calls on a receiver. For the end-of-level panel a dispatcher's subjects report back and
 * move its state from Opening through Opened and Closing to Closed. Both keep the shown amount in
 * a counter that RunCounter moves after a completed video, and userAttributes_ is only read.
 */
#include "gameplay/rewards/reward_panels.h"

#include <string>

#include "gameplay/economy/economy_math.h"
#include "gameplay/rewards/armed_tap.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/rx.h"
#include "platform/tween/ease.h"
#include "platform/tween/shortcuts.h"
#include "platform/tween/tween.h"

namespace gameplay {

namespace {

using screens::PopupClosingReason;
using screens::PopupTransitionState;
using Result = ads::AdRewardedResult<ads::RewardedAdSourceType>;
using SplashState = screens::PopupState<SplashPopupType>;

void SetAll(const Texts& texts, const std::string& text) {
    for (const auto& label : texts)
        label->SetText(text);
}

// Waits `delay`, then moves a whole-number counter linearly from its value to `end` over 1 s; plays once.
template <class Getter, class Setter>
void RunCounter(Getter getter, Setter setter, std::int64_t end) {
    // The end value is fixed at the call, while the getter and setter work on the owner's counter,
    // so the label follows each step. With the interval, the whole run takes 2.15 s.
    tween::Sequence sequence = tween::MakeSequence();
    sequence.AppendInterval(1.15f);
    sequence.Append(tween::To(getter, setter, end, 1.0f).SetEase(tween::Ease::Linear));
    (void)sequence;
}

}  // namespace

// --- End-of-level panel --------------------------------------------------------------------------------------

EndGameRewardedPopupController::EndGameRewardedPopupController()
    : state_(State{PopupClosingReason::NotClosedByUser, PopupTransitionState::Closed, screens::MenuType::EndGameMenu,
                   ""}) {}

void EndGameRewardedPopupController::SetState(PopupClosingReason reason, PopupTransitionState phase) {
    state_.SetValue(State{reason, phase, screens::MenuType::EndGameMenu, ""});
}

void EndGameRewardedPopupController::SetRewardedMoneyCurrentValue(std::int64_t value) {
    rewardedMoneyCurrentValue_ = value;
    // The label shows ten times the internal amount. The cast comes before the multiplication, so
    // the tenfold value is formed in floating point and cannot overflow the integer.
    endGamePopupCollectRewardedPhaseMoney_->SetText(
        localization_->GetNumberStringBigUnitsFormat(static_cast<double>(value) * 10.0, DecimalDigits));
}

void EndGameRewardedPopupController::InitializeController() {
    Disposable->Add(rx::From(collectNoRewarded_).Subscribe([this](const rx::Unit&) {
        endGameRewardedPopupReceiver_->CollectNoRewardedSet();
    }));
    Disposable->Add(rx::From(collectRewarded_).Subscribe([this](const rx::Unit&) {
        endGameRewardedPopupReceiver_->CollectRewardedSet();
        // The target is built from the counter, which the show handler has set to the bonus. A
        // bonus of 50 with a multiplier of 3 counts from 50 to 150, and the label from 500 to
        // 1500.
        const std::int64_t end =
            SaturatedMultiply(rewardedMoneyCurrentValue_, userAttributes_->EndGameRewardedMultiplier());
        RunCounter([this] { return rewardedMoneyCurrentValue_; },
                   [this](const std::int64_t& value) { SetRewardedMoneyCurrentValue(value); }, end);
    }));
    Disposable->Add(endGameRewardedPopupDispatcher_->BaseLayerCollectNoRewardedCompleteEnterSubject.AsObservable()
                        .Merge(endGameRewardedPopupDispatcher_->BaseLayerCollectRewardedCompleteEnterSubject)
                        .Subscribe([this](const rx::Unit&) {
                            // Closing is set before the hide is requested, because the hidden
                            // handler below acts only in that phase.
                            SetState(PopupClosingReason::Close, PopupTransitionState::Closing);
                            popupRewardedReceiver_->HideSet();
                            (void)tween::Fade(canvasEndGameBackground_, 0.0f, 0.5f);
                        }));
    Disposable->Add(rx::From(wantToShowPopup_).Subscribe([this](const rx::Unit&) {
        // Opening is set first, because the shown handler turns only that phase into Opened.
        SetState(PopupClosingReason::NotClosedByUser, PopupTransitionState::Opening);
        const std::string multiplier = std::to_string(userAttributes_->EndGameRewardedMultiplier());
        SetAll(endGamePopupTitle_, localization_->Get("EndGameWatchingAdPopup_title", "", {multiplier}));
        const std::int64_t bonus = userAttributes_->MoneyBonusEndGameValue();
        endGamePopupFirstPhaseMoney_->SetText(
            localization_->GetNumberStringBigUnitsFormat(static_cast<double>(bonus) * 10.0, DecimalDigits));
        // Needed on each showing: it puts the counter back to the plain bonus, or the next
        // completed video would multiply the previous end value.
        SetRewardedMoneyCurrentValue(bonus);
        SetAll(endGamePopupRewardedButtonText_,
               localization_->Get("EndGameWatchingAdPopup_Rewarded", "", {multiplier}));
        popupRewardedReceiver_->ShowSet();
        endGameRewardedPopupReceiver_->ResetSet();
        (void)tween::Fade(canvasEndGameBackground_, 1.0f, 0.5f);
    }));
    Disposable->Add(popupRewardedDispatcher_->BaseLayerShownEnterSubject.Subscribe([this](const rx::Unit&) {
        // A shown event in another phase is ignored, so a panel already Closing is not put back to
        // Opened.
        if (state_.Value().TransitionState == PopupTransitionState::Opening)
            SetState(state_.Value().ClosingReason, PopupTransitionState::Opened);
    }));
    Disposable->Add(popupRewardedDispatcher_->BaseLayerHiddenEnterSubject.Subscribe([this](const rx::Unit&) {
        // Hidden counts only after Closing; the reason set there, Close, is carried into Closed.
        if (state_.Value().TransitionState == PopupTransitionState::Closing)
            SetState(state_.Value().ClosingReason, PopupTransitionState::Closed);
    }));
}

// --- Offline earnings ----------------------------------------------------------------------------------------

rx::Observable<rx::Unit> WantToShowOfflineEarningsStream::Describe() {
    auto economy = userAttributes_;
    return rx::From(currentMenuState_)
        .Where([economy](const screens::MenuState& state) {
            // Earnings are read anew for each menu state, so a splash state with 0 earnings does
            // not use up the single value.
            return state.IsOpen(screens::MenuType::SplashMenu) && economy->OfflineEarnings() > 0;
        })
        .Take(1)
        .AsUnitObservable();
}

void OfflineEarningsPopupController::SetRewardedMoneyCurrentValue(std::int64_t value) {
    rewardedMoneyCurrentValue_ = value;
    splashOfflinePopupCollectRewardedPhaseMoney_->SetText(
        localization_->GetNumberStringBigUnitsFormat(static_cast<double>(value) * 10.0, DecimalDigits));
}

void OfflineEarningsPopupController::InitializeController() {
    auto splash = rx::From(splashPopupController_->SplashPopupState());
    auto offline =
        splash.Where([](const SplashState& state) { return state.CustomInfo == SplashPopupType::OfflineEarnings; });

    // 1. Close without doubling.
    auto opened =
        offline.Where([](const SplashState& state) { return state.TransitionState == PopupTransitionState::Opened; })
            .AsUnitObservable();
    // A completed video is left to part 3; the two filters split the results of this source with
    // no overlap.
    auto failed = rx::From(adRewardedResult_)
                      .Where([](const Result& result) {
                          return result.SourceInfo == Source::OfflineDouble &&
                                 result.ResultType != ads::AdRewardedResultType::Completed;
                      })
                      .AsUnitObservable();
    auto unavailableClosed = rx::From(popupStates_)
                                 .Where([](const screens::PopupState<screens::PopupType>& state) {
                                     return state.TransitionState == PopupTransitionState::Closed &&
                                            state.CustomInfo == screens::PopupType::OfflineRewardedUnavailable;
                                 })
                                 .AsUnitObservable();
    auto popup = popupController_->CurrentPopupState();
    // The back key counts only while no single popup is up.
    auto back = rx::From(wantToBack_).Where([popup](const rx::Unit&) {
        // The phase is read at the moment of the press, so a press dropped here does not use up
        // the armed wait.
        return popup->Value().TransitionState == PopupTransitionState::Closed;
    });
    auto left =
        offline.Where([](const SplashState& state) { return state.TransitionState != PopupTransitionState::Opened; })
            .AsUnitObservable();
    // A failed video or the closing of the unavailable popup arms the wait anew, so the player can
    // still close the open panel; two taps in a row make one call.
    Disposable->Add(
        ArmedTap(opened.Merge(failed).Merge(unavailableClosed), closeButton_->OnClickAsObservable().Merge(back), left)
            .Subscribe([this](const rx::Unit&) { splashOfflinePopupReceiver_->CollectNoRewardedSet(); }));

    // 2. Filling at opening, a frame later; the content hidden once closed.
    Disposable->Add(offline.DelayFrame(1).Subscribe([this](const SplashState& state) {
        if (state.TransitionState == PopupTransitionState::Opening) {
            SetAll(splashOfflinePopupTitle_, localization_->Get("OfflineEarningsPopup_text"));
            const std::int64_t earnings = userAttributes_->OfflineEarnings();
            splashOfflinePopupFirstPhaseMoney_->SetText(
                localization_->GetNumberStringBigUnitsFormat(static_cast<double>(earnings) * 10.0, DecimalDigits));
            // Resets the counter as well as the label, so the doubling starts from the plain
            // earnings.
            SetRewardedMoneyCurrentValue(earnings);
            SetAll(splashOfflinePopupRewardedButtonText_, localization_->Get("OfflineEarningsPopup_double"));
            splashOfflinePopupReceiver_->ResetSet();
        } else if (state.TransitionState == PopupTransitionState::Closed) {
            splashOfflinePopupReceiver_->Owner().SetActive(false);
        }
    }));

    // 3. The doubling shown; the economy pays it on the same result.
    Disposable->Add(rx::From(adRewardedResult_)
                        .Where([](const Result& result) {
                            return result.SourceInfo == Source::OfflineDouble &&
                                   result.ResultType == ads::AdRewardedResultType::Completed;
                        })
                        .Subscribe([this](const Result&) {
                            splashOfflinePopupReceiver_->CollectRewardedSet();
                            // The target comes from the earnings, not from the counter as in the
                            // end-of-level panel. With earnings of 120 and a multiplier of 2, the
                            // counter runs to 240 and the label to 2400.
                            RunCounter(
                                [this] { return rewardedMoneyCurrentValue_; },
                                [this](const std::int64_t& value) { SetRewardedMoneyCurrentValue(value); },
                                SaturatedMultiply(userAttributes_->OfflineEarnings(), OfflineRewardedMultiplier));
                        }));
}

}  // namespace gameplay
