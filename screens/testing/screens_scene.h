/*
 * Assembles the scene side of the screen machinery: eight screens, the popup root and four
 * buttons. The constructor creates everything, Bind registers it, and a test then works on a
 * single screen through Of or Root and clicks the public buttons. The lookups return references
 * into the scene object, so the scene has to stay alive and in place for as long as they are used.
 */
#pragma once

#include <array>
#include <memory>
#include <string>

#include "contracts/screens/menu_type.h"
#include "contracts/ui/click_stream.h"
#include "platform/di/container.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/graphics.h"
#include "platform/engine/scene_object.h"
#include "screens/state/screen_identifiers.h"
#include "screens/testing/manual_show_hide_animator.h"
#include "ui/feedback_button_script.h"

// The scene objects the screen machinery reads, built in code: a manual show/hide root, a canvas and a camera
// per screen, the popup root, and the level flow's buttons. Bind puts them in a container under their
// identifiers, as the scene does.

namespace screens::testing {

class ScreensScene {
public:
    // Keeps a reference to its identifiers and not a copy, so they must outlive the screen. The
    // same identifiers name the scene objects here and serve as lookup ids in Bind, which keeps
    // the two in step.
    struct Screen {
        explicit Screen(const ScreenIdentifiers& identifiers)
            : ids(identifiers),
              root(std::string(identifiers.AnimationRoot)),
              canvas(engine::SceneObject::Create(std::string(identifiers.Canvas))->AddComponent<engine::Canvas>()),
              camera(engine::SceneObject::Create(std::string(identifiers.Camera))->AddComponent<engine::Camera>()) {}

        const ScreenIdentifiers& ids;
        ManualShowHideRoot root;
        std::shared_ptr<engine::Canvas> canvas;
        std::shared_ptr<engine::Camera> camera;
    };

    // Screen has no default constructor, so the list must fill all 8 slots; a new screen needs an
    // entry here and a larger array type, also in Screens(). The order does not matter to Of,
    // which matches on the menu.
    ScreensScene()
        : screens_{Screen(LoadingMenuScreen), Screen(SplashMenuScreen),       Screen(LevelMenuScreen),
                   Screen(OptionMenuScreen),  Screen(InGameMenuScreen),       Screen(PauseMenuScreen),
                   Screen(EndGameMenuScreen), Screen(AdvertisementMenuScreen)},
          popup(std::string(PopupAnimationRoot)),
          nextLevelButton(MakeFeedbackButton(std::string(EndGameMenuNextLevelButton))),
          endGameRetryButton(MakeButton(std::string(EndGameMenuRetryButton))),
          pauseRetryButton(MakeButton(std::string(PauseMenuRetryButton))),
          pauseResumeButton(MakeFeedbackButton(std::string(PauseMenuResumeButton))) {}

    // Searches by ids.Menu and throws for a menu that has no screen, so a wrong argument fails at
    // the call. Root passes the same exception on. The popup root is not a screen and is reached
    // through the popup member.
    Screen& Of(MenuType menu) {
        for (auto& screen : screens_)
            if (screen.ids.Menu == menu)
                return screen;
        throw std::out_of_range("no screen " + ToString(menu));
    }
    ManualShowHideRoot& Root(MenuType menu) { return Of(menu).root; }
    std::array<Screen, 8>& Screens() { return screens_; }

    // Every object under its identifier: the roots' dispatchers, receivers and animators, the canvases and
    // cameras, the popup root, the plain buttons, and the feedback buttons under their click contract.
    void Bind(di::Container& container) {
        // Five bindings per screen, three of them from BindRoot, make 40; the popup root adds 3
        // and the buttons 4, which gives 47 in all.
        for (auto& screen : screens_) {
            BindRoot(container, screen.root, std::string(screen.ids.AnimationRoot));
            container.Bind<engine::Canvas>().FromInstance(screen.canvas).WithId(std::string(screen.ids.Canvas));
            container.Bind<engine::Camera>().FromInstance(screen.camera).WithId(std::string(screen.ids.Camera));
        }
        BindRoot(container, popup, std::string(PopupAnimationRoot));
        container.Bind<ui::IClickStream>()
            .FromInstance(nextLevelButton)
            .WithId(std::string(EndGameMenuNextLevelButton));
        container.Bind<engine::Button>().FromInstance(endGameRetryButton).WithId(std::string(EndGameMenuRetryButton));
        container.Bind<engine::Button>().FromInstance(pauseRetryButton).WithId(std::string(PauseMenuRetryButton));
        container.Bind<ui::IClickStream>().FromInstance(pauseResumeButton).WithId(std::string(PauseMenuResumeButton));
    }

private:
    std::array<Screen, 8> screens_;

public:
    ManualShowHideRoot popup;
    std::shared_ptr<ui::FeedbackButtonScript> nextLevelButton;
    std::shared_ptr<engine::Button> endGameRetryButton;
    std::shared_ptr<engine::Button> pauseRetryButton;
    std::shared_ptr<ui::FeedbackButtonScript> pauseResumeButton;

private:
    // The three parts share one identifier and are told apart by type, so a reader needs just the
    // root's identifier to collect them.
    static void BindRoot(di::Container& container, ManualShowHideRoot& root, const std::string& id) {
        container.Bind<ManualShowHideRoot::Dispatcher>().FromInstance(root.dispatcher).WithId(id);
        container.Bind<ManualShowHideRoot::Receiver>().FromInstance(root.receiver).WithId(id);
        container.Bind<engine::Animator>().FromInstance(root.animator).WithId(id);
    }

    static std::shared_ptr<engine::Button> MakeButton(const std::string& name) {
        return engine::SceneObject::Create(name)->AddComponent<engine::Button>();
    }

    // Clicked in tests with PressedOverEntered, as the press animation's pressed-over state would.
    static std::shared_ptr<ui::FeedbackButtonScript> MakeFeedbackButton(const std::string& name) {
        // Inside the class this function hides the free MakeFeedbackButton from popup_world.h, so
        // the constructor uses this one even when both headers are included.
        auto object = engine::SceneObject::Create(name);
        auto button = object->AddComponent<ui::FeedbackButtonScript>();
        button->Button = object->AddComponent<engine::Button>();
        button->Receiver = object->AddComponent<ui::FeedbackButtonScript::ReceiverType>();
        return button;
    }
};

}  // namespace screens::testing
