/*
 * Builds the scene's animator controllers in code, wiring states and triggers together by name.
 * Each public builder calls Begin for a controller that carries one generated family's name,
 * parameters and base layer, adds its own states and transitions, and lastly lets the family
 * attach its state behaviours. The resting state is added first in every builder, and no call
 * picks a start state. Each call makes a new controller, so nothing is shared between two results.
 */
#include "template/main_scene/scene_animators.h"

#include <string>

#include "ui/animator/generated/button_feedback_ac.h"
#include "ui/animator/generated/category_list_item_ac.h"
#include "ui/animator/generated/common_button_ac.h"
#include "ui/animator/generated/level_list_item_ac.h"
#include "ui/animator/generated/list_level_menu_ac.h"
#include "ui/animator/generated/mission_popup_item_controller_ac.h"
#include "ui/animator/generated/show_hide_left_right_ac.h"

namespace baselode {
namespace {

// The length of the timed states in seconds, except for the two zero-length ones in
// LevelListShowHide.
constexpr float T = SceneAnimators::AnimatedStateSeconds;

// A controller with the family's parameters and one base layer; the caller adds the states.
template <class TFamily>
std::shared_ptr<engine::AnimatorController> Begin(engine::AnimatorControllerLayer*& layer) {
    auto controller = engine::AnimatorController::Create(std::string(TFamily::Name));
    // The parameters are in place before the caller adds the transitions that use them as
    // triggers.
    ui::GeneratedParameterManipulation::AddParameters(*controller, TFamily::Receiver::Parameters());
    // The caller receives the layer as a plain pointer that it does not own, next to the
    // controller it belongs to.
    layer = &controller->AddLayer("BaseLayer");
    return controller;
}

}  // namespace

std::shared_ptr<engine::AnimatorController> SceneAnimators::CommonButton() {
    using Family = ui::AnimatorFamilies::CommonButtonAC;
    engine::AnimatorControllerLayer* layer = nullptr;
    auto controller = Begin<Family>(layer);
    // The transition hangs on Idle alone, so Clicked has no way to restart itself when Click is
    // set again.
    layer->AddState("Idle").OnTrigger("Click", "Clicked");
    layer->AddState("Clicked").Seconds(T).ThenTo("Idle");
    // This call comes after the last state in each builder, so the family finds the complete set
    // of states.
    Family::AddStateBehaviours(*controller);
    return controller;
}

std::shared_ptr<engine::AnimatorController> SceneAnimators::ButtonFeedback() {
    using Family = ui::AnimatorFamilies::ButtonFeedbackAC;
    engine::AnimatorControllerLayer* layer = nullptr;
    auto controller = Begin<Family>(layer);
    layer->AddState("DummyFeedbackNormal").OnTrigger("pressed", "DummyFeedbackPressedOver");
    layer->AddState("DummyFeedbackPressed").Seconds(T).ThenTo("DummyFeedbackNormal");
    layer->AddState("DummyFeedbackPressedOver").Seconds(T).ThenTo("DummyFeedbackNormal");
    Family::AddStateBehaviours(*controller);
    return controller;
}

std::shared_ptr<engine::AnimatorController> SceneAnimators::LevelListShowHide() {
    using Family = ui::AnimatorFamilies::ShowHideLeftRightAC;
    engine::AnimatorControllerLayer* layer = nullptr;
    auto controller = Begin<Family>(layer);
    // No transition leads back here: after the first show or hide the list rests in Shown or
    // Hidden. The state has no exit of its own and is left through the any-state triggers below.
    layer->AddState("HiddenStart");
    // One name serves as both trigger and state: setting ShowLeftToRight enters the state
    // ShowLeftToRight, which moves to Shown after 0.3 seconds.
    for (const char* move : {"ShowLeftToRight", "ShowRightToLeft"}) {
        // Shown is added further down, so the target is given by name before the state exists.
        layer->AddState(move).Seconds(T).ThenTo("Shown");
        layer->AnyStateOnTrigger(move, move);
    }
    for (const char* move : {"HideLeftToRight", "HideRightToLeft"}) {
        layer->AddState(move).Seconds(T).ThenTo("Hidden");
        layer->AnyStateOnTrigger(move, move);
    }
    // The fades have triggers named differently from their states, so they cannot share the loops
    // above. ShowFadeIn runs DummyShowFadeIn for 0.3 seconds, then DummyTransitionShown, then
    // Shown.
    layer->AddState("DummyShowFadeIn").Seconds(T).ThenTo("DummyTransitionShown");
    layer->AddState("DummyHideFadeOut").Seconds(T).ThenTo("DummyTransitionHidden");
    // A zero length makes this a state that is passed through on the way to Shown, not one to rest
    // in.
    layer->AddState("DummyTransitionShown").Seconds(0.0f).ThenTo("Shown");
    layer->AddState("DummyTransitionHidden").Seconds(0.0f).ThenTo("Hidden");
    layer->AddState("Shown");
    layer->AddState("Hidden");
    layer->AnyStateOnTrigger("ShowFadeIn", "DummyShowFadeIn");
    layer->AnyStateOnTrigger("HideFadeOut", "DummyHideFadeOut");
    // The instant triggers go straight to the resting state and skip the timed one.
    layer->AnyStateOnTrigger("ShowInstant", "Shown");
    layer->AnyStateOnTrigger("HideInstant", "Hidden");
    Family::AddStateBehaviours(*controller);
    return controller;
}

std::shared_ptr<engine::AnimatorController> SceneAnimators::LevelMenu() {
    using Family = ui::AnimatorFamilies::ListLevelMenuAC;
    engine::AnimatorControllerLayer* layer = nullptr;
    auto controller = Begin<Family>(layer);
    // CompleteCategory is accepted from Visible only; the two timed states that follow bring the
    // menu back after about 0.6 seconds.
    layer->AddState("Visible").OnTrigger("CompleteCategory", "CompleteCategory");
    layer->AddState("CompleteCategory").Seconds(T).ThenTo("CategoryCompleted");
    layer->AddState("CategoryCompleted").Seconds(T).ThenTo("Visible");
    // This also cuts a running completion short, since it applies in every state of the layer.
    layer->AnyStateOnTrigger("VisibleInstant", "Visible");
    Family::AddStateBehaviours(*controller);
    return controller;
}

std::shared_ptr<engine::AnimatorController> SceneAnimators::CategoryListItem() {
    using Family = ui::AnimatorFamilies::CategoryListItemAC;
    engine::AnimatorControllerLayer* layer = nullptr;
    auto controller = Begin<Family>(layer);
    // Only an idle row can turn into a header; the other states have no transition for this
    // trigger.
    layer->AddState("DummyIdle").OnTrigger("TransformInHeader", "DummyIdleToHeader");
    layer->AddState("DummyIdleToHeader").Seconds(T).ThenTo("DummyHeader");
    layer->AddState("DummyHeader");
    layer->AddState("DummyDisappear").Seconds(T).ThenTo("DummyDisappeared");
    layer->AddState("DummyDisappeared");
    // Appear always ends in DummyIdle, so a header that disappeared comes back as an ordinary row
    // unless InstantHeader is set.
    layer->AddState("DummyAppear").Seconds(T).ThenTo("DummyIdle");
    layer->AnyStateOnTrigger("Disappear", "DummyDisappear");
    layer->AnyStateOnTrigger("Appear", "DummyAppear");
    layer->AnyStateOnTrigger("InstantIdle", "DummyIdle");
    layer->AnyStateOnTrigger("InstantHeader", "DummyHeader");
    Family::AddStateBehaviours(*controller);
    return controller;
}

std::shared_ptr<engine::AnimatorController> SceneAnimators::LevelListItem() {
    using Family = ui::AnimatorFamilies::LevelListItemAC;
    engine::AnimatorControllerLayer* layer = nullptr;
    auto controller = Begin<Family>(layer);
    // These five states have no exit of their own: a tile stays in one until an any-state trigger
    // moves it.
    layer->AddState("Unlocked");
    layer->AddState("Completed");
    layer->AddState("RequiredCompletedLevelLocked");
    layer->AddState("RewardedAdLocked");
    layer->AddState("CategoryLocked");
    layer->AddState("Complete").Seconds(T).ThenTo("Completed");
    // Each name is both trigger and state, and the three unlock animations share one end,
    // Unlocked.
    for (const char* unlock : {"RequiredCompletedLevelUnlock", "RewardedAdUnlock", "CategoryUnlock"}) {
        layer->AddState(unlock).Seconds(T).ThenTo("Unlocked");
        layer->AnyStateOnTrigger(unlock, unlock);
    }
    layer->AnyStateOnTrigger("Complete", "Complete");
    layer->AnyStateOnTrigger("CompletedInstant", "Completed");
    layer->AnyStateOnTrigger("RequiredCompletedLevelLockedInstant", "RequiredCompletedLevelLocked");
    layer->AnyStateOnTrigger("RewardedAdLockedInstant", "RewardedAdLocked");
    layer->AnyStateOnTrigger("CategoryLockedInstant", "CategoryLocked");
    layer->AnyStateOnTrigger("UnlockedInstant", "Unlocked");
    // A layer of its own lets a press play while the base layer keeps the tile's lock or
    // completion state. The base layer is finished before this one is added.
    auto& feedback = controller->AddLayer("FeedbackLayer");
    feedback.AddState("Normal").OnTrigger("FeedbackPressed", "PressedOver");
    feedback.AddState("Pressed").Seconds(T).ThenTo("Normal");
    feedback.AddState("PressedOver").Seconds(T).ThenTo("Normal");
    feedback.AnyStateOnTrigger("FeedbackNormal", "Normal");
    Family::AddStateBehaviours(*controller);
    return controller;
}

std::shared_ptr<engine::AnimatorController> SceneAnimators::MissionRow() {
    using Family = ui::AnimatorFamilies::MissionPopupItemControllerAC;
    engine::AnimatorControllerLayer* layer = nullptr;
    auto controller = Begin<Family>(layer);
    // Complete plays only from InProgress, so a row already in Completed does not repeat its
    // animation.
    layer->AddState("InProgress").OnTrigger("Complete", "Complete");
    layer->AddState("Complete").Seconds(T).ThenTo("Completed");
    layer->AddState("Completed");
    layer->AnyStateOnTrigger("CompleteInstant", "Completed");
    layer->AnyStateOnTrigger("InProgressInstant", "InProgress");
    Family::AddStateBehaviours(*controller);
    return controller;
}

}  // namespace baselode
