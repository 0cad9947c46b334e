#pragma once

#include <memory>

#include "contracts/gameplay/soft_currency.h"
#include "contracts/gameplay/splash_popup.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/navigation_menu_streams.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "screens/navigation/navigation_identifiers.h"
#include "screens/navigation/navigation_menu.h"
#include "ui/animator/generated/show_hide_ac.h"

namespace screens {

// The bar's state from the screen state and the splash popup state, with the diamond-bonus flight in game;
// each new state is applied to the bar.
class NavigationMenuController final : public framework::AbstractController {
public:
    using SplashPopupState = PopupState<gameplay::SplashPopupType>;

    // First match wins: the options screen opening or open, the game screen opening or open, the missions
    // popup up (opening, opened or closing), else Home.
    static NavigationMenuStateEnum DerivedState(const MenuState& menu, const SplashPopupState& splashPopup);

protected:
    void InitializeController() override;

private:
    DI_INJECT(navigationMenu_, currentMenuStateStream_, splashPopupController_,
              incrementSoftCurrencyFromInGameDiamondBonusStream_, inGameDiamondSoftCurrencyAnimationCompleteStream_)
    std::shared_ptr<NavigationMenu> navigationMenu_;
    std::shared_ptr<ICurrentMenuStateStream> currentMenuStateStream_;
    std::shared_ptr<gameplay::ISplashPopupController> splashPopupController_;
    std::shared_ptr<gameplay::IIncrementSoftCurrencyFromInGameDiamondBonusStream>
        incrementSoftCurrencyFromInGameDiamondBonusStream_;
    std::shared_ptr<gameplay::IInGameDiamondSoftCurrencyAnimationCompleteStream>
        inGameDiamondSoftCurrencyAnimationCompleteStream_;
};

// Shows and hides the bar with its show/hide animator, and switches its canvas and camera off once it is hidden.
class NavigationMenuVisibilityController final : public framework::AbstractController {
public:
    using ShowHideACReceiver = ui::GeneratedParameterManipulation::ShowHideAC::ShowHideACReceiver;
    using ShowHideACDispatcher = ui::GeneratedEventDispatcher::ShowHideAC::ShowHideACDispatcher;

protected:
    void InitializeController() override;

private:
    // The latest visibility asked for: a hide animation that ends after a new show must not switch it off.
    bool wantedVisible_ = false;

    DI_INJECT(di::WithId(showHideAcReceiver_, NavigationMenuAnimationRoot),
              di::WithId(showHideAcDispatcher_, NavigationMenuAnimationRoot), navigationMenuVisibilityStream_,
              di::WithId(canvas_, NavigationMenuCanvas), di::WithId(camera_, NavigationMenuCamera))
    std::shared_ptr<ShowHideACReceiver> showHideAcReceiver_;
    std::shared_ptr<ShowHideACDispatcher> showHideAcDispatcher_;
    std::shared_ptr<INavigationMenuVisibilityStream> navigationMenuVisibilityStream_;
    std::shared_ptr<engine::Canvas> canvas_;
    std::shared_ptr<engine::Camera> camera_;
};

}  // namespace screens
