/*
 * Assembles a complete set of game screens for tests, with real installers on one side and
 * hand-driven fakes on the other. Constructing the world creates the buttons, the animation root
 * and the fakes; nothing is bound until Start runs, and State, Popup and the rest are meant for
 * use after it. The fakes are bound as existing instances, so a test that changes a public member
 * here changes what the screens read, even once they are running.
 */
#pragma once

#include <memory>
#include <string>

#include "contracts/gameplay/startup_signals.h"
#include "contracts/screens/navigation_menu_streams.h"
#include "framework/di_container_extensions.h"
#include "screens/popups/baselode_popup_installer.h"
#include "screens/requests/baselode_transition_installer.h"
#include "screens/testing/popup_layer.h"
#include "screens/testing/popup_world.h"
#include "screens/testing/transition_world.h"

// The game's screens as its composition root wires them: the screen machinery and level flow, the game's
// request streams, level selection, quit request and transition assets, and the game's popups (requests,
// content and controller), over a ScreensScene and neighbours fed by hand. Declare an EngineScope before it.

namespace screens::testing {

class GameScreensWorld {
public:
    using LevelData = levels::LevelConfigData;

    // Owns the container and the scene that the rest of this world works with: Start adds its
    // bindings through it, and State, Popup and PlayPopup all read or act through it.
    TransitionWorld transition;
    PopupNeighbours neighbours;
    PopupLayer popupLayer;
    std::shared_ptr<FakeInterstitialAllowed> allowance = std::make_shared<FakeInterstitialAllowed>();
    std::shared_ptr<FakeLevelService<LevelData>> levelService = std::make_shared<FakeLevelService<LevelData>>();
    std::shared_ptr<FakeUnlockableLevels> unlocks = std::make_shared<FakeUnlockableLevels>();
    std::shared_ptr<SubjectStream<gameplay::ILoadingCompletedStream>> loadingCompleted =
        MakeStream<gameplay::ILoadingCompletedStream>();
    std::shared_ptr<SubjectStream<INavigationMenuButtonClickedStream>> navigationClicks =
        MakeStream<INavigationMenuButtonClickedStream>();
    std::shared_ptr<ui::FeedbackButtonScript> pauseHome = MakeFeedbackButton(std::string(PauseMenuHomeButton));
    // A plain engine button, unlike the other buttons here, so it is bound below as engine::Button
    // and not as a click stream.
    std::shared_ptr<engine::Button> inGameHome =
        engine::SceneObject::Create(std::string(InGameMenuHomeButton))->AddComponent<engine::Button>();
    std::shared_ptr<ui::FeedbackButtonScript> levelClose = MakeFeedbackButton(std::string(LevelMenuCloseButton));
    std::shared_ptr<ui::FeedbackButtonScript> optionsClose = MakeFeedbackButton(std::string(OptionsMenuCloseButton));
    std::shared_ptr<ui::FeedbackButtonScript> replay = MakeFeedbackButton(std::string(LevelMenuReplayButton));
    // Its show and hide animations end only when the test completes them, which lets a test place
    // events while the achievements screen is half open.
    ManualShowHideRoot achievementsRoot{std::string(AchievementsMenuAnimationRoot)};
    std::shared_ptr<AvailableTransitionAnimatorsExposer> exposer =
        engine::SceneObject::Create("TransitionAnimators")->AddComponent<AvailableTransitionAnimatorsExposer>();

    void Start() {
        // Filled in before the bindings are made, so whatever receives the exposer during start-up
        // already finds the animators in it.
        exposer->Animators = AvailableTransitionAnimators::Create();
        transition.standIns = false;
        // The callback captures this and binds the members directly, so the world has to stay
        // where it is and outlive the call.
        transition.Start([this](di::Container& container) {
            neighbours.Bind(container, false);
            container.Bind<ads::IInterstitialAllowedService>().FromInstance(allowance);
            container.Bind<levels::ILevelService<LevelData>>().FromInstance(levelService);
            container.Bind<levels::IUnlockableContentService<levels::UnlockableLevel>>().FromInstance(unlocks);
            container.Bind<gameplay::ILoadingCompletedStream>().FromInstance(loadingCompleted);
            container.Bind<INavigationMenuButtonClickedStream>().FromInstance(navigationClicks);
            // Several click streams share one interface, so the id is what tells them apart. The
            // same constant names the scene object and its binding, which keeps the two in step.
            container.Bind<ui::IClickStream>().FromInstance(pauseHome).WithId(std::string(PauseMenuHomeButton));
            container.Bind<engine::Button>().FromInstance(inGameHome).WithId(std::string(InGameMenuHomeButton));
            container.Bind<ui::IClickStream>().FromInstance(levelClose).WithId(std::string(LevelMenuCloseButton));
            container.Bind<ui::IClickStream>().FromInstance(optionsClose).WithId(std::string(OptionsMenuCloseButton));
            container.Bind<ui::IClickStream>().FromInstance(replay).WithId(std::string(LevelMenuReplayButton));
            container.Bind<engine::Animator>()
                .FromInstance(achievementsRoot.animator)
                .WithId(std::string(AchievementsMenuAnimationRoot));
            container.Bind<AvailableTransitionAnimatorsExposer>().FromInstance(exposer);
            container.Install<BaselodeTransitionInstaller<LevelData, levels::CategoryConfigurationData>>();
            popupLayer.Bind(container);
            container.Install<BaselodePopupInstaller<levels::LevelSaveData, LevelData>>();
        });
    }

    MenuState State() { return transition.State(); }
    // A snapshot of the popup state at the time of the call. The controller is resolved from the
    // container on each call, so this works only after Start has bound it.
    PopupState<PopupType> Popup() {
        return transition.container.Resolve<IPopupController<PopupType>>()->CurrentPopupState()->Value();
    }
    // The popup root plays its pending trigger to its end.
    void PlayPopup() { transition.scene.popup.Play(); }
};

}  // namespace screens::testing
