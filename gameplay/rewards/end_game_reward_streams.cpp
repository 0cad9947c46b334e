/*
 * Splits the outcome of the end-of-level panel into two signals from the same ad results: a
 * completed video feeds the first stream, while other results of that source only re-arm the wait
 * for a closing tap in the second. A value of the second therefore needs an arming event and then
 * a tap, with the panel still Opened.
 */
#include "gameplay/rewards/end_game_reward_streams.h"

#include "gameplay/rewards/armed_tap.h"
#include "platform/rx/rx.h"

namespace gameplay {

namespace {

using screens::PopupTransitionState;
using Result = ads::AdRewardedResult<ads::RewardedAdSourceType>;

}  // namespace

rx::Observable<rx::Unit> EndGameCollectRewardedStream::Describe() {
    return rx::From(adRewardedResult_)
        .Where([](const Result& result) {
            return result.SourceInfo == Source::EndGame && result.ResultType == ads::AdRewardedResultType::Completed;
        })
        .AsUnitObservable();
}

rx::Observable<rx::Unit> EndGameCollectNoRewardedStream::Describe() {
    auto panel = rx::From(endGameRewardedPopupState_->EndGameRewardedPopupState());
    auto opened = panel
                      .Where([](const screens::PopupState<std::string>& state) {
                          return state.TransitionState == PopupTransitionState::Opened;
                      })
                      .AsUnitObservable();
    auto failed = rx::From(adRewardedResult_)
                      .Where([](const Result& result) {
                          return result.SourceInfo == Source::EndGame &&
                                 result.ResultType != ads::AdRewardedResultType::Completed;
                      })
                      .AsUnitObservable();
    auto unavailableClosed = rx::From(popupState_)
                                 .Where([](const screens::PopupState<screens::PopupType>& state) {
                                     return state.TransitionState == PopupTransitionState::Closed &&
                                            state.CustomInfo == screens::PopupType::EndGameRewardedAdUnavailable;
                                 })
                                 .AsUnitObservable();
    auto taps = closeButton_->OnClickAsObservable().Merge(rx::From(wantToBack_));
    // The property replays its current state, so arming while the panel is not Opened ends the
    // wait at once and later taps are ignored.
    auto notOpen = panel.Where([](const screens::PopupState<std::string>& state) {
        return state.TransitionState != PopupTransitionState::Opened;
    });
    // A second tap gives nothing until one of the three events arms the wait again: open, tap, tap
    // yields one value.
    return ArmedTap(opened.Merge(failed).Merge(unavailableClosed), taps, notOpen);
}

}  // namespace gameplay
