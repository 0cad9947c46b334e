#pragma once

#include <memory>

#include "platform/engine/animator.h"

namespace baselode {

// The state machines of the template scene's animators other than the show/hide roots. Each starts in its
// resting state, and every animated state lasts AnimatedStateSeconds before it moves on by itself.
struct SceneAnimators {
    static constexpr float AnimatedStateSeconds = 0.3f;

    // Idle -Click-> Clicked -> Idle.
    static std::shared_ptr<engine::AnimatorController> CommonButton();
    // A feedback button's press: "pressed" plays the pressed-over state, which reports the click.
    static std::shared_ptr<engine::AnimatorController> ButtonFeedback();
    // The level list's show/hide: HiddenStart, then each show to Shown and each hide to Hidden through the named
    // state (the fades through their dummy states to DummyTransitionShown and DummyTransitionHidden);
    // ShowInstant and HideInstant from anywhere.
    static std::shared_ptr<engine::AnimatorController> LevelListShowHide();
    // Visible -CompleteCategory-> CompleteCategory -> CategoryCompleted -> Visible; VisibleInstant from anywhere.
    static std::shared_ptr<engine::AnimatorController> LevelMenu();
    // A category row: DummyIdle -TransformInHeader-> DummyIdleToHeader -> DummyHeader; Disappear to
    // DummyDisappear -> DummyDisappeared and Appear to DummyAppear -> DummyIdle from anywhere; InstantIdle and
    // InstantHeader from anywhere.
    static std::shared_ptr<engine::AnimatorController> CategoryListItem();
    // A level tile: each instant trigger goes to its resting state, each animated one plays its state and rests
    // in Unlocked (Completed after Complete). Its feedback layer: Normal -FeedbackPressed-> PressedOver, which
    // reports the tap, -> Normal.
    static std::shared_ptr<engine::AnimatorController> LevelListItem();
    // InProgress -Complete-> Complete -> Completed; CompleteInstant and InProgressInstant from anywhere.
    static std::shared_ptr<engine::AnimatorController> MissionRow();
};

}  // namespace baselode
