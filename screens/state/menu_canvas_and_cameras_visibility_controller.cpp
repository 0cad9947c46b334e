/*
 * Switches the canvas and camera of eight screens from each menu state the stream publishes.
 */
#include "screens/state/menu_canvas_and_cameras_visibility_controller.h"

#include "platform/rx/rx.h"

namespace screens {

void MenuCanvasAndCamerasVisibilityController::InitializeController() {
    Disposable->Add(rx::From(currentMenuStateStream_).Subscribe([this](const MenuState& state) { Apply(state); }));
}

// Every pair is written on every call, so a state that shows none of these menus, such as
// AchievementsMenu, turns them all off.
void MenuCanvasAndCamerasVisibilityController::Apply(const MenuState& state) {
    // Once SplashMenu to LevelMenu is Done, SplashMenu alone no longer counts as visible; the
    // wider mask keeps the splash pair on beneath the level screen.
    const MenuType splashAndOverIt = MenuType::SplashMenu | MenuType::LevelMenu | MenuType::OptionMenu;
    const bool loading = state.IsVisible(MenuType::LoadingMenu);
    const bool splash = state.IsVisible(splashAndOverIt);
    // Asked without the splash mask, so LevelMenu to SplashMenu at Done turns the level pair off
    // and leaves the splash pair on.
    const bool level = state.IsVisible(MenuType::LevelMenu);
    const bool options = state.IsVisible(MenuType::OptionMenu);
    const bool inGame = state.IsVisible(MenuType::InGameMenu);
    const bool pause = state.IsVisible(MenuType::PauseMenu);
    const bool endGame = state.IsVisible(MenuType::EndGameMenu);
    const bool advertisement = state.IsVisible(MenuType::AdvertisementMenu);

    loadingMenuCanvas_->SetEnabled(loading);
    splashMenuCanvas_->SetEnabled(splash);
    levelMenuCanvas_->SetEnabled(level);
    optionMenuCanvas_->SetEnabled(options);
    inGameMenuCanvas_->SetEnabled(inGame);
    pauseMenuCanvas_->SetEnabled(pause);
    endGameMenuCanvas_->SetEnabled(endGame);
    advertisementMenuCanvas_->SetEnabled(advertisement);

    loadingMenuCamera_->SetEnabled(loading);
    splashMenuCamera_->SetEnabled(splash);
    levelMenuCamera_->SetEnabled(level);
    optionMenuCamera_->SetEnabled(options);
    inGameMenuCamera_->SetEnabled(inGame);
    pauseMenuCamera_->SetEnabled(pause);
    endGameMenuCamera_->SetEnabled(endGame);
    advertisementMenuCamera_->SetEnabled(advertisement);
}

}  // namespace screens
