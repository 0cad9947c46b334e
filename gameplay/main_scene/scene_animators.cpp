/*
 * Builds animator state machines in code, one per builder function, and hands each back as a
 * shared controller. The builders share one order: Begin makes the controller with its family's
 * parameters and a single layer, the builder adds states and transitions, and the family attaches
 * its state behaviours last, when the states exist. States and triggers are joined by plain
 * strings, so the compiler does not catch a misspelt name. Nothing is kept here between calls.
 */
#include "gameplay/main_scene/scene_animators.h"

#include <string>

#include "ui/animator/generated/button_feedback_ac.h"
#include "ui/animator/generated/common_button_ac.h"
#include "ui/animator/generated/end_game_animator.h"
#include "ui/animator/generated/end_game_rewarded_popup.h"
#include "ui/animator/generated/in_game_booster_button_controller.h"
#include "ui/animator/generated/in_game_diamond_bonus_controller.h"
#include "ui/animator/generated/mission_popup_item_controller.h"
#include "ui/animator/generated/single_level_item_ac.h"

namespace gameplay {
namespace {

// The one duration, 0.3 seconds, behind each timed state below. A state without Seconds has no
// time limit and waits for a trigger.
constexpr float T = SceneAnimators::AnimatedStateSeconds;

// A controller with the family's parameters and one base layer; the caller adds the states.
template <class TFamily>
std::shared_ptr<engine::AnimatorController> Begin(engine::AnimatorControllerLayer*& layer) {
    // TFamily supplies both the name and the parameter list, so a controller and the receiver that
    // sets its triggers are described by the same generated type.
    auto controller = engine::AnimatorController::Create(std::string(TFamily::Name));
    ui::GeneratedParameterManipulation::AddParameters(*controller, TFamily::Receiver::Parameters());
    // The layer goes out through the reference to the caller's pointer. It is the address of what
    // AddLayer returned, not a separate object, so use it only while the controller is held.
    layer = &controller->AddLayer("BaseLayer");
    return controller;
}

}  // namespace

std::shared_ptr<engine::AnimatorController> SceneAnimators::EndGame() {
    using Family = ui::AnimatorFamilies::EndGameAnimator;
    engine::AnimatorControllerLayer* layer = nullptr;
    auto controller = Begin<Family>(layer);
    // No call here names a start state; in each builder the resting state is the one added first.
    // Keep that order when adding states.
    layer->AddState("EndGameHidden").OnTrigger("Show", "EndGameShowSuccess");
    // This state is not timed: the success screen stays until RewardedOver arrives, however long
    // the rewarded part takes.
    layer->AddState("EndGameShowSuccess").OnTrigger("RewardedOver", "EndGameShowRewardedDone");
    layer->AddState("EndGameShowRewardedDone").Seconds(T).ThenTo("EndGameRewardedShown");
    // It has no transition of its own, so only the any-state triggers Hide and Reset lead out.
    layer->AddState("EndGameRewardedShown");
    layer->AddState("EndGameHide").Seconds(T).ThenTo("EndGameHidden");
    // Reset reaches the hidden state directly, while Hide goes through EndGameHide and so takes
    // 0.3 seconds to get there.
    layer->AnyStateOnTrigger("Reset", "EndGameHidden");
    layer->AnyStateOnTrigger("Hide", "EndGameHide");
    Family::AddStateBehaviours(*controller);
    return controller;
}

std::shared_ptr<engine::AnimatorController> SceneAnimators::EndGameRewardedPopup() {
    using Family = ui::AnimatorFamilies::EndGameRewardedPopup;
    engine::AnimatorControllerLayer* layer = nullptr;
    auto controller = Begin<Family>(layer);
    // The choice is made once: neither branch has a transition to the other, and both end in a
    // state that only Reset leaves.
    layer->AddState("FirstPhase")
        .OnTrigger("CollectRewarded", "CollectRewardedPhase")
        .OnTrigger("CollectNoRewarded", "CollectNoRewardedPhase");
    layer->AddState("CollectRewardedPhase").Seconds(T).ThenTo("CollectRewardedComplete");
    layer->AddState("CollectNoRewardedPhase").Seconds(T).ThenTo("CollectNoRewardedComplete");
    layer->AddState("CollectRewardedComplete");
    layer->AddState("CollectNoRewardedComplete");
    layer->AnyStateOnTrigger("Reset", "FirstPhase");
    Family::AddStateBehaviours(*controller);
    return controller;
}

std::shared_ptr<engine::AnimatorController> SceneAnimators::DiamondBonus() {
    using Family = ui::AnimatorFamilies::InGameDiamondBonusController;
    engine::AnimatorControllerLayer* layer = nullptr;
    auto controller = Begin<Family>(layer);
    layer->AddState("Desactivate").OnTrigger("Activate", "Activate");
    layer->AddState("Activate").Seconds(T).ThenTo("ActivateEnd");
    // Click is accepted here and not in Activate, so the 0.3 second entrance plays out first. The
    // Click state returns here, which lets the bonus be clicked again and again until Completed or
    // Reset.
    layer->AddState("ActivateEnd").OnTrigger("Click", "Click");
    layer->AddState("Click").Seconds(T).ThenTo("ActivateEnd");
    layer->AddState("Complete").Seconds(T).ThenTo("Desactivate");
    layer->AnyStateOnTrigger("Reset", "Desactivate");
    // The trigger is Completed but the state is Complete; the closing animation can begin from any
    // state and ends in Desactivate after 0.3 seconds.
    layer->AnyStateOnTrigger("Completed", "Complete");
    Family::AddStateBehaviours(*controller);
    return controller;
}

std::shared_ptr<engine::AnimatorController> SceneAnimators::BoosterButton() {
    using Family = ui::AnimatorFamilies::InGameBoosterButtonController;
    engine::AnimatorControllerLayer* layer = nullptr;
    auto controller = Begin<Family>(layer);
    layer->AddState("Hidden").OnTrigger("Show", "Show");
    layer->AddState("Show").Seconds(T).ThenTo("Showing");
    // Hide has a transition only from Showing, so it does not cut the entrance short; HideInstant
    // works from any state and skips the closing animation.
    layer->AddState("Showing").OnTrigger("Hide", "Hide");
    layer->AddState("Hide").Seconds(T).ThenTo("Hidden");
    layer->AnyStateOnTrigger("HideInstant", "Hidden");
    Family::AddStateBehaviours(*controller);
    return controller;
}

std::shared_ptr<engine::AnimatorController> SceneAnimators::CommonButton() {
    using Family = ui::AnimatorFamilies::CommonButtonAC;
    engine::AnimatorControllerLayer* layer = nullptr;
    auto controller = Begin<Family>(layer);
    layer->AddState("Idle").OnTrigger("Click", "Clicked");
    // While this state lasts there is no Click transition, so the button needs to be back in Idle,
    // 0.3 seconds later, before a click can start the animation again.
    layer->AddState("Clicked").Seconds(T).ThenTo("Idle");
    Family::AddStateBehaviours(*controller);
    return controller;
}

std::shared_ptr<engine::AnimatorController> SceneAnimators::ButtonFeedback() {
    using Family = ui::AnimatorFamilies::ButtonFeedbackAC;
    engine::AnimatorControllerLayer* layer = nullptr;
    auto controller = Begin<Family>(layer);
    layer->AddState("DummyFeedbackNormal").OnTrigger("pressed", "DummyFeedbackPressedOver");
    layer->AddState("DummyFeedbackPressed").Seconds(T).ThenTo("DummyFeedbackNormal");
    // Timed like the other animated states, so a press returns the button to its normal state
    // without a second trigger.
    layer->AddState("DummyFeedbackPressedOver").Seconds(T).ThenTo("DummyFeedbackNormal");
    Family::AddStateBehaviours(*controller);
    return controller;
}

std::shared_ptr<engine::AnimatorController> SceneAnimators::SingleLevelItem() {
    using Family = ui::AnimatorFamilies::SingleLevelItemAC;
    engine::AnimatorControllerLayer* layer = nullptr;
    auto controller = Begin<Family>(layer);
    layer->AddState("Normal").OnTrigger("Click", "PressedOver");
    layer->AddState("Pressed").Seconds(T).ThenTo("Normal");
    layer->AddState("PressedOver").Seconds(T).ThenTo("Normal");
    Family::AddStateBehaviours(*controller);
    return controller;
}

std::shared_ptr<engine::AnimatorController> SceneAnimators::MissionRow() {
    using Family = ui::AnimatorFamilies::MissionPopupItemController;
    engine::AnimatorControllerLayer* layer = nullptr;
    auto controller = Begin<Family>(layer);
    layer->AddState("InProgress").OnTrigger("Complete", "Complete");
    // Completed is reached in two ways: through this 0.3 second animation, or at once by
    // CompleteInstant for a row that should appear already finished.
    layer->AddState("Complete").Seconds(T).ThenTo("Completed");
    layer->AddState("Completed");
    layer->AnyStateOnTrigger("CompleteInstant", "Completed");
    // Completed has no other way back, so this is what lets a finished row show a mission in
    // progress again.
    layer->AnyStateOnTrigger("InProgressInstant", "InProgress");
    Family::AddStateBehaviours(*controller);
    return controller;
}

}  // namespace gameplay
