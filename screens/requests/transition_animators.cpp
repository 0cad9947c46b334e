/*
 * Builds the animator controllers that screen roots play during a screen change, and chooses which
 * of them each root gets for a given pair of screens. An announced pair reaches SetUp, which reads
 * the shared assets from the exposer and swaps them into the roots of that pair. A second
 * controller listens to the same stream and sends the splash root its hide trigger when the level
 * screen gives way to the game. The exposer's Animators must be filled before the first pair
 * arrives, because SetUp dereferences it without a check.
 */
#include "screens/requests/transition_animators.h"

#include "platform/rx/rx.h"

namespace screens {

// The parameters go in before the states whose transitions name them, and the state behaviours go
// on last, once the layer holds its five states. No transition leads back to HiddenStart, so after
// the first hide the root rests in Hidden instead.
std::shared_ptr<engine::AnimatorController> AvailableTransitionAnimators::ShowHideRoot(const std::string& name,
                                                                                       float seconds) {
    using Receiver = ui::GeneratedParameterManipulation::ShowHideAC::ShowHideACReceiver;
    auto controller = engine::AnimatorController::Create(name);
    ui::GeneratedParameterManipulation::AddParameters(*controller, Receiver::Parameters());
    auto& layer = controller->AddLayer("BaseLayer");
    layer.AddState("HiddenStart").OnTrigger("Show", "Show").OnTrigger("ShowInstant", "Shown");
    layer.AddState("Show").Seconds(seconds).ThenTo("Shown");
    // Only Shown answers the hide triggers, so a Hide set during Show does not cut the show short.
    layer.AddState("Shown").OnTrigger("Hide", "Hide").OnTrigger("HideInstant", "Hidden");
    layer.AddState("Hide").Seconds(seconds).ThenTo("Hidden");
    layer.AddState("Hidden").OnTrigger("Show", "Show").OnTrigger("ShowInstant", "Shown");
    ui::GeneratedEventDispatcher::ShowHideAC::AddStateBehaviours(*controller);
    return controller;
}

std::shared_ptr<AvailableTransitionAnimators> AvailableTransitionAnimators::Create(float seconds) {
    auto animators = std::make_shared<AvailableTransitionAnimators>();
    animators->LeftToRight = ShowHideRoot("LeftToRight", seconds);
    animators->RightToLeft = ShowHideRoot("RightToLeft", seconds);
    animators->Fade = ShowHideRoot("Fade", seconds);
    // Zero length but the same states and triggers, so a root holding this asset still goes
    // through Show to Shown and raises the same state events.
    animators->Nothing = ShowHideRoot("Nothing", 0.0f);
    return animators;
}

void MenuStateSetUpAnimatorsController::InitializeController() {
    // The callback captures this, so the subscription must not outlive the controller; Disposable
    // holds it for that reason.
    Disposable->Add(rx::From(wantToSetUpForTransitionsStream_).Subscribe([this](const PreviousAndCurrentMenu& pair) {
        SetUp(pair);
    }));
}

// The outer branch goes by the target screen, the inner one by the screen being left. A pair
// without a branch leaves each root with whatever asset the last swap gave it.
void MenuStateSetUpAnimatorsController::SetUp(const PreviousAndCurrentMenu& pair) {
    const AvailableTransitionAnimators& assets = *availableTransitionAnimatorsExposer_->Animators;
    const auto set = [](const std::shared_ptr<engine::Animator>& animator,
                        const std::shared_ptr<engine::AnimatorController>& asset) { animator->SwapController(asset); };
    using enum MenuType;
    const MenuType from = pair.PreviousMenu;
    const MenuType to = pair.CurrentMenu;
    if (to == SplashMenu) {
        if (from == LoadingMenu) {
            set(splashMenuAnimator_, assets.Fade);
            set(loadingMenuAnimator_, assets.Fade);
        } else if (from == LevelMenu || from == OptionMenu) {
            set(splashMenuAnimator_, assets.Nothing);
        } else if (from == InGameMenu || from == EndGameMenu) {
            set(splashMenuAnimator_, assets.Fade);
        } else if (from == AchievementsMenu) {
            set(splashMenuAnimator_, assets.LeftToRight);
            set(achievementsMenuAnimator_, assets.LeftToRight);
        }
    } else if (to == LevelMenu || to == OptionMenu) {
        if (from == SplashMenu)
            set(splashMenuAnimator_, assets.Nothing);
        else if (to == OptionMenu && from == AchievementsMenu)
            set(achievementsMenuAnimator_, assets.LeftToRight);
    } else if (to == InGameMenu) {
        // Coming from LevelMenu, the splash root fades because
        // SplashMenuAdditionalAnimationRootController hides it for this same pair, while the
        // in-game root appears at once.
        if (from == SplashMenu) {
            set(inGameMenuAnimator_, assets.Fade);
            set(splashMenuAnimator_, assets.Fade);
        } else if (from == LevelMenu) {
            set(inGameMenuAnimator_, assets.Nothing);
            set(splashMenuAnimator_, assets.Fade);
        } else if (from == PauseMenu) {
            set(inGameMenuAnimator_, assets.RightToLeft);
            set(pauseMenuAnimator_, assets.RightToLeft);
        }
    } else if (to == PauseMenu) {
        if (from == InGameMenu) {
            set(inGameMenuAnimator_, assets.LeftToRight);
            set(pauseMenuAnimator_, assets.LeftToRight);
        }
    } else if (to == AchievementsMenu) {
        if (from == SplashMenu) {
            set(achievementsMenuAnimator_, assets.RightToLeft);
            set(splashMenuAnimator_, assets.RightToLeft);
        } else if (from == OptionMenu) {
            set(achievementsMenuAnimator_, assets.RightToLeft);
        }
    }
}

void SplashMenuAdditionalAnimationRootController::InitializeController() {
    Disposable->Add(rx::From(wantToSetUpForTransitionsStream_).Subscribe([this](const PreviousAndCurrentMenu& pair) {
        if (pair.PreviousMenu == MenuType::LevelMenu && pair.CurrentMenu == MenuType::InGameMenu)
            showHideAcReceiver_->HideSet();
    }));
}

}  // namespace screens
