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

namespace baselode {

// The template's three screen-root assets (it has no root that does not move). Each is a whole root of the
// show/hide family, so that a swapped root keeps every change working.
struct AvailableTransitionAnimators {
    std::shared_ptr<engine::AnimatorController> LeftToRight;
    std::shared_ptr<engine::AnimatorController> RightToLeft;
    std::shared_ptr<engine::AnimatorController> Fade;

    // Slides and a fade of `seconds`, on the game's show/hide root.
    static std::shared_ptr<AvailableTransitionAnimators> Create(float seconds = 0.3f);
};

// The scene's holder of the template's transition assets.
class AvailableTransitionAnimatorsExposer final : public engine::Behaviour {
public:
    std::shared_ptr<AvailableTransitionAnimators> Animators;
};

// Swaps the transition asset of both roots of a screen change, by the pair of screens, before the change; every
// pair not in the template's table (the pause screen's among them) changes nothing.
class MenuStateSetUpAnimatorsController final : public framework::AbstractController {
protected:
    void InitializeController() override;

private:
    void SetUp(const screens::PreviousAndCurrentMenu& pair);
    const std::shared_ptr<engine::Animator>& Root(screens::MenuType menu) const;

    DI_INJECT(availableTransitionAnimatorsExposer_, wantToSetUpForTransitionsStream_,
              di::WithId(loadingMenuAnimator_, screens::LoadingMenuScreen.AnimationRoot),
              di::WithId(splashMenuAnimator_, screens::SplashMenuScreen.AnimationRoot),
              di::WithId(levelMenuAnimator_, screens::LevelMenuScreen.AnimationRoot),
              di::WithId(optionsMenuAnimator_, screens::OptionMenuScreen.AnimationRoot),
              di::WithId(inGameMenuAnimator_, screens::InGameMenuScreen.AnimationRoot),
              di::WithId(endGameMenuAnimator_, screens::EndGameMenuScreen.AnimationRoot),
              di::WithId(achievementsMenuAnimator_, screens::AchievementsMenuAnimationRoot))
    std::shared_ptr<AvailableTransitionAnimatorsExposer> availableTransitionAnimatorsExposer_;
    std::shared_ptr<screens::IWantToSetUpForTransitionsStream> wantToSetUpForTransitionsStream_;
    std::shared_ptr<engine::Animator> loadingMenuAnimator_;
    std::shared_ptr<engine::Animator> splashMenuAnimator_;
    std::shared_ptr<engine::Animator> levelMenuAnimator_;
    std::shared_ptr<engine::Animator> optionsMenuAnimator_;
    std::shared_ptr<engine::Animator> inGameMenuAnimator_;
    std::shared_ptr<engine::Animator> endGameMenuAnimator_;
    std::shared_ptr<engine::Animator> achievementsMenuAnimator_;
};

}  // namespace baselode
