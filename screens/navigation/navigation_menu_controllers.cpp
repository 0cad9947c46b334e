/*
 * Turns screen, popup and currency signals into calls on the bar. One controller merges two
 * sources of states, the derived one and the diamond flight, and the latest value of either wins.
 * The other shows the bar at once but hides it in two steps: the animator is triggered first, and
 * the canvas and camera go off when it reports the hidden state.
 */
#include "screens/navigation/navigation_menu_controllers.h"

#include "platform/rx/rx.h"

namespace screens {

NavigationMenuStateEnum NavigationMenuController::DerivedState(const MenuState& menu,
                                                               const SplashPopupState& splashPopup) {
    if (menu.IsOpening(MenuType::OptionMenu) || menu.IsOpen(MenuType::OptionMenu))
        return NavigationMenuStateEnum::Settings;
    if (menu.IsOpening(MenuType::InGameMenu) || menu.IsOpen(MenuType::InGameMenu))
        return NavigationMenuStateEnum::InGame;
    const auto phase = splashPopup.TransitionState;
    if (splashPopup.CustomInfo == gameplay::SplashPopupType::Missions &&
        (phase == PopupTransitionState::Opening || phase == PopupTransitionState::Closing ||
         phase == PopupTransitionState::Opened))
        return NavigationMenuStateEnum::Missions;
    return NavigationMenuStateEnum::Home;
}

void NavigationMenuController::InitializeController() {
    auto derived = rx::From(currentMenuStateStream_)
                       .CombineLatest(rx::From(splashPopupController_->SplashPopupState()), &DerivedState);
    // A newer payment replaces the wait of the previous one.
    const auto completions = inGameDiamondSoftCurrencyAnimationCompleteStream_;
    // Each payment gives InGameSoftAnimation at once and InGame at the next completion; Take(1)
    // then ends the wait, so a further completion changes nothing.
    auto diamondBonus = rx::From(incrementSoftCurrencyFromInGameDiamondBonusStream_)
                            .Select([completions](const gameplay::IncrementSoftCurrencyFromInGameDiamondBonusSignal&) {
                                return rx::From(completions)
                                    .Take(1)
                                    .Select([](rx::Unit) { return NavigationMenuStateEnum::InGame; })
                                    .StartWith(NavigationMenuStateEnum::InGameSoftAnimation);
                            })
                            .Switch();
    // The repeat filter sits after the merge: if a flight ends in InGame while Home was the last
    // derived state, a newly derived Home still passes.
    Disposable->Add(derived.Merge(diamondBonus).DistinctUntilChanged().Subscribe([this](NavigationMenuStateEnum state) {
        navigationMenu_->SetState(state);
    }));
}

void NavigationMenuVisibilityController::InitializeController() {
    Disposable->Add(rx::From(navigationMenuVisibilityStream_).Subscribe([this](bool visible) {
        wantedVisible_ = visible;
        if (visible) {
            showHideAcReceiver_->ShowSet();
            canvas_->SetEnabled(true);
            camera_->SetEnabled(true);
        } else {
            showHideAcReceiver_->HideSet();
        }
    }));
    Disposable->Add(showHideAcDispatcher_->BaseLayerHiddenEnterSubject.Subscribe([this](rx::Unit) {
        // The wish is read when Hidden is entered, not when the hide was asked for, so a show in
        // between keeps both on.
        if (wantedVisible_)
            return;
        canvas_->SetEnabled(false);
        camera_->SetEnabled(false);
    }));
}

}  // namespace screens
