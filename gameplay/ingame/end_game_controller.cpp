/*
 * Turns menu and popup states into animator triggers for the end-game screen. InitializeController
 * sets up three independent subscriptions: one shows or resets the animation, one arms the home
 * button, and one reports the closed rewarded popup. All are held by Disposable and end with it.
 */
#include "gameplay/ingame/end_game_controller.h"

#include <string>

#include "contracts/screens/popup_state.h"
#include "platform/rx/rx.h"

namespace gameplay {

using screens::MenuState;
using screens::MenuType;

void EndGameController::InitializeController() {
    // Whatever click subscription the serial disposable holds at that moment is released along
    // with the controller.
    Disposable->Add(homeClick_);
    Disposable->Add(rx::From(currentMenuStateStream_)
                        .Where([](const MenuState& state) {
                            // Lets through only fully open or fully gone; states in between are
                            // dropped, so the animator is not reset while the screen is still
                            // closing.
                            return state.IsOpen(MenuType::EndGameMenu) || !state.IsVisible(MenuType::EndGameMenu);
                        })
                        .DistinctUntilChanged()
                        .Subscribe([this](const MenuState& state) {
                            if (state.IsOpen(MenuType::EndGameMenu)) {
                                // Clears triggers left set from an earlier showing before Show is
                                // set, so they cannot fire during this one.
                                endGameAnimatorReceiver_->RewardedOverReset();
                                endGameAnimatorReceiver_->HideReset();
                                endGameAnimatorReceiver_->ShowSet();
                            } else {
                                endGameAnimatorReceiver_->ResetSet();
                            }
                        }));
    Disposable->Add(rx::From(currentMenuStateStream_)
                        .Select([](const MenuState& state) { return state.IsOpen(MenuType::EndGameMenu); })
                        .DistinctUntilChanged()
                        .Subscribe([this](bool open) {
                            if (!open) {
                                // Replacing the content disposes the previous subscription, so a
                                // button that was never clicked stops being listened to.
                                homeClick_->SetDisposable(rx::Disposable::Empty());
                                return;
                            }
                            homeClick_->SetDisposable(homeButton_->OnClickAsObservable().Take(1).Subscribe(
                                [this](rx::Unit) { endGameAnimatorReceiver_->HideSet(); }));
                        }));
    Disposable->Add(rx::From(endGameRewardedPopupState_->EndGameRewardedPopupState())
                        .Where([](const screens::PopupState<std::string>& state) {
                            // A popup closed for another reason does not set the trigger.
                            return state.TransitionState == screens::PopupTransitionState::Closed &&
                                   state.ClosingReason == screens::PopupClosingReason::Close;
                        })
                        .Subscribe([this](const screens::PopupState<std::string>&) {
                            endGameAnimatorReceiver_->RewardedOverSet();
                        }));
}

}  // namespace gameplay
