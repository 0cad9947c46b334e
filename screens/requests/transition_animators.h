#pragma once

#include <memory>

#include "contracts/screens/menu_state.h"
#include "contracts/screens/menu_state_streams.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/engine/animator.h"
#include "platform/engine/component.h"
#include "screens/requests/request_identifiers.h"
#include "screens/state/screen_identifiers.h"
#include "ui/animator/generated/show_hide_ac.h"

namespace screens {

// The four screen-root assets a screen change may swap in. Each is a whole root of the show/hide family, with
// its triggers and state events, so that a swapped root keeps every change working.
struct AvailableTransitionAnimators {
    std::shared_ptr<engine::AnimatorController> LeftToRight;
    std::shared_ptr<engine::AnimatorController> RightToLeft;
    std::shared_ptr<engine::AnimatorController> Fade;
    std::shared_ptr<engine::AnimatorController> Nothing;

    // The game's four assets: slides and a fade of `seconds`, and a root that does not move (its show and hide
    // end at once).
    static std::shared_ptr<AvailableTransitionAnimators> Create(float seconds = 0.3f);
    // A show/hide root: HiddenStart, Show, Shown, Hide, Hidden, with the instant triggers, whose show and hide
    // last `seconds`.
    static std::shared_ptr<engine::AnimatorController> ShowHideRoot(const std::string& name, float seconds);
};

// The scene's holder of the transition assets: the only way the code reaches them.
class AvailableTransitionAnimatorsExposer final : public engine::Behaviour {
public:
    std::shared_ptr<AvailableTransitionAnimators> Animators;
};

// Swaps the transition asset of the roots concerned before each screen change, by the pair of screens. Acts
// for every announced request, dropped ones included.
class MenuStateSetUpAnimatorsController final : public framework::AbstractController {
protected:
    void InitializeController() override;

private:
    void SetUp(const PreviousAndCurrentMenu& pair);

    DI_INJECT(availableTransitionAnimatorsExposer_, wantToSetUpForTransitionsStream_,
              di::WithId(loadingMenuAnimator_, LoadingMenuScreen.AnimationRoot),
              di::WithId(splashMenuAnimator_, SplashMenuScreen.AnimationRoot),
              di::WithId(levelMenuAnimator_, LevelMenuScreen.AnimationRoot),
              di::WithId(optionsMenuAnimator_, OptionMenuScreen.AnimationRoot),
              di::WithId(inGameMenuAnimator_, InGameMenuScreen.AnimationRoot),
              di::WithId(pauseMenuAnimator_, PauseMenuScreen.AnimationRoot),
              di::WithId(endGameMenuAnimator_, EndGameMenuScreen.AnimationRoot),
              di::WithId(advertisementMenuAnimator_, AdvertisementMenuScreen.AnimationRoot),
              di::WithId(achievementsMenuAnimator_, AchievementsMenuAnimationRoot))
    std::shared_ptr<AvailableTransitionAnimatorsExposer> availableTransitionAnimatorsExposer_;
    std::shared_ptr<IWantToSetUpForTransitionsStream> wantToSetUpForTransitionsStream_;
    std::shared_ptr<engine::Animator> loadingMenuAnimator_;
    std::shared_ptr<engine::Animator> splashMenuAnimator_;
    std::shared_ptr<engine::Animator> levelMenuAnimator_;
    std::shared_ptr<engine::Animator> optionsMenuAnimator_;
    std::shared_ptr<engine::Animator> inGameMenuAnimator_;
    std::shared_ptr<engine::Animator> pauseMenuAnimator_;
    std::shared_ptr<engine::Animator> endGameMenuAnimator_;
    std::shared_ptr<engine::Animator> advertisementMenuAnimator_;
    std::shared_ptr<engine::Animator> achievementsMenuAnimator_;
};

// The level screen lies over the splash screen; when it gives way to the game the machine hides only the level
// screen, so the splash root is sent its hide trigger too.
class SplashMenuAdditionalAnimationRootController final : public framework::AbstractController {
public:
    using ShowHideACReceiver = ui::GeneratedParameterManipulation::ShowHideAC::ShowHideACReceiver;

protected:
    void InitializeController() override;

private:
    DI_INJECT(di::WithId(showHideAcReceiver_, SplashMenuScreen.AnimationRoot), wantToSetUpForTransitionsStream_)
    std::shared_ptr<ShowHideACReceiver> showHideAcReceiver_;
    std::shared_ptr<IWantToSetUpForTransitionsStream> wantToSetUpForTransitionsStream_;
};

}  // namespace screens
