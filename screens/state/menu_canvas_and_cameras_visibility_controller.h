/*
 * Ties the menu state stream to eight canvases and eight cameras, all injected. The subscription
 * set up at initialization hands each state to one method, which works out a flag per screen and
 * gives it to both halves of that screen's pair. No state is stored between calls, so what is on
 * depends on the latest state alone.
 */
#pragma once

#include <memory>

#include "contracts/screens/menu_state.h"
#include "contracts/screens/menu_state_streams.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "screens/state/screen_identifiers.h"

namespace screens {

// Keeps each screen's canvas and camera on exactly while the screen is visible. The splash pair answers to the
// splash, level and options screens together, since the level and options screens lie over the splash screen.
class MenuCanvasAndCamerasVisibilityController final : public framework::AbstractController {
protected:
    // Reads the injected stream, so injection must be done before this runs; the calls it sets up
    // need every canvas and camera too.
    void InitializeController() override;

private:
    // Sets all sixteen switches from its argument, so applying the same state twice gives the same
    // result.
    void Apply(const MenuState& state);

    // The eight canvases share one type, as do the eight cameras, so each is told apart by its
    // screen's identifier. A new screen needs its two fields, their entries here and its lines in
    // Apply.
    DI_INJECT(
        currentMenuStateStream_, di::WithId(loadingMenuCanvas_, LoadingMenuScreen.Canvas),
        di::WithId(splashMenuCanvas_, SplashMenuScreen.Canvas), di::WithId(levelMenuCanvas_, LevelMenuScreen.Canvas),
        di::WithId(optionMenuCanvas_, OptionMenuScreen.Canvas), di::WithId(inGameMenuCanvas_, InGameMenuScreen.Canvas),
        di::WithId(pauseMenuCanvas_, PauseMenuScreen.Canvas), di::WithId(endGameMenuCanvas_, EndGameMenuScreen.Canvas),
        di::WithId(advertisementMenuCanvas_, AdvertisementMenuScreen.Canvas),
        di::WithId(loadingMenuCamera_, LoadingMenuScreen.Camera),
        di::WithId(splashMenuCamera_, SplashMenuScreen.Camera), di::WithId(levelMenuCamera_, LevelMenuScreen.Camera),
        di::WithId(optionMenuCamera_, OptionMenuScreen.Camera), di::WithId(inGameMenuCamera_, InGameMenuScreen.Camera),
        di::WithId(pauseMenuCamera_, PauseMenuScreen.Camera), di::WithId(endGameMenuCamera_, EndGameMenuScreen.Camera),
        di::WithId(advertisementMenuCamera_, AdvertisementMenuScreen.Camera))
    std::shared_ptr<ICurrentMenuStateStream> currentMenuStateStream_;
    // Apply dereferences these pointers without a null check.
    std::shared_ptr<engine::Canvas> loadingMenuCanvas_;
    std::shared_ptr<engine::Canvas> splashMenuCanvas_;
    std::shared_ptr<engine::Canvas> levelMenuCanvas_;
    std::shared_ptr<engine::Canvas> optionMenuCanvas_;
    std::shared_ptr<engine::Canvas> inGameMenuCanvas_;
    std::shared_ptr<engine::Canvas> pauseMenuCanvas_;
    std::shared_ptr<engine::Canvas> endGameMenuCanvas_;
    std::shared_ptr<engine::Canvas> advertisementMenuCanvas_;
    std::shared_ptr<engine::Camera> loadingMenuCamera_;
    std::shared_ptr<engine::Camera> splashMenuCamera_;
    std::shared_ptr<engine::Camera> levelMenuCamera_;
    std::shared_ptr<engine::Camera> optionMenuCamera_;
    std::shared_ptr<engine::Camera> inGameMenuCamera_;
    std::shared_ptr<engine::Camera> pauseMenuCamera_;
    std::shared_ptr<engine::Camera> endGameMenuCamera_;
    std::shared_ptr<engine::Camera> advertisementMenuCamera_;
};

}  // namespace screens
