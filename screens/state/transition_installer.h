/*
 * Registers the screen machinery and the level flow with a dependency container, and does nothing
 * else: no object is built or started here by hand. The sequence of the Bind calls is itself part
 * of the behaviour, because the container starts the bound objects in binding order. Level-flow
 * streams come first, then the signal that they are connected, then the controllers that act on
 * screens, and the back key at the end. The installer's template parameters are the game's record
 * types, passed on to each stream that needs them.
 */
#pragma once

#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "screens/state/current_menu_state_controller.h"
#include "screens/state/level_flow.h"
#include "screens/state/level_flow_connected.h"
#include "screens/state/menu_animation_root_controllers.h"
#include "screens/state/menu_canvas_and_cameras_visibility_controller.h"
#include "screens/state/quit_application_controller.h"
#include "screens/state/want_to_back_stream.h"

namespace screens {

// Binds the screen machinery and the level flow, closed over the game's records. The screen-request streams,
// the animator choice and the quit stream are the game's own installer's.
template <class TLevelConfigData, class TCategoryConfigData, class TLevelResultData, class TLevelSaveData>
class TransitionInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        using Bind = framework::DiContainerExtensions;
        auto& container = GetContainer();

        // The streams differ in which records they need: those about the running level take the
        // save record, those about a finished one take the result record, and
        // NewLevelCompletedStream takes both.
        Bind::BindStream<CurrentLevelStream<TLevelConfigData, TLevelSaveData>>(container);
        Bind::BindStream<GameCompletedStream<TLevelConfigData, TLevelResultData>>(container);
        Bind::BindStream<WantToGoToInGameFromSplashMenuStream<TLevelConfigData, TCategoryConfigData>>(container);
        Bind::BindStream<WantToResumeInGameStream<TLevelConfigData, TLevelSaveData>>(container);
        Bind::BindStream<WantToRetryCurrentLevelStream<TLevelConfigData, TLevelSaveData>>(container);
        Bind::BindStream<WantToRetryLastCompletedLevelStream<TLevelConfigData, TLevelResultData>>(container);
        Bind::BindStream<WantToPlayNextLevelStream<TLevelConfigData, TLevelResultData>>(container);
        Bind::BindStream<LoadGameLevelStream<TLevelConfigData, TLevelSaveData>>(container);
        Bind::BindStream<NewLevelCompletedStream<TLevelConfigData, TLevelResultData, TLevelSaveData>>(container);
        // After every level-flow stream: it starts once they have all connected.
        Bind::BindController<LevelFlowConnectedController>(container);

        // Bound ahead of CurrentMenuStateController, as are the animation-root controllers below,
        // so these are started before the machine is. A controller for a new screen belongs in
        // this group, and the order test's list has to gain the same name in the same place.
        Bind::BindController<MenuCanvasAndCamerasVisibilityController>(container);
        Bind::BindController<LoadingMenuAnimationRootController>(container);
        Bind::BindController<SplashMenuAnimationRootController>(container);
        Bind::BindController<LevelMenuAnimationRootController>(container);
        Bind::BindController<OptionMenuAnimationRootController>(container);
        Bind::BindController<InGameMenuAnimationRootController>(container);
        Bind::BindController<PauseMenuAnimationRootController>(container);
        Bind::BindController<EndGameMenuAnimationRootController>(container);
        Bind::BindController<AdvertisementMenuAnimationRootController>(container);
        Bind::BindController<QuitApplicationController>(container);
        // One instance answers for the machine's class and for its controller and stream
        // interfaces, so they share a single state.
        Bind::BindController<CurrentMenuStateController>(container);

        Bind::BindStream<WantToBackStream>(container);
    }
};

}  // namespace screens
