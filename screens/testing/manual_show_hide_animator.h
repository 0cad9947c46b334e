#pragma once

#include <memory>
#include <string>

#include "platform/engine/animator.h"
#include "platform/engine/scene_object.h"
#include "ui/animator/generated/show_hide_ac.h"

// A show/hide root whose animations run only when a test says so, so that tests can place events between the
// phases of a screen change or a popup (a hide while a popup opens, a show while it closes). It is a real
// animator with the family's state behaviours, its receiver and its dispatcher; the show and hide states simply
// never end on their own.

namespace screens::testing {

class ManualShowHideRoot {
public:
    using Dispatcher = ui::GeneratedEventDispatcher::ShowHideAC::ShowHideACDispatcher;
    using Receiver = ui::GeneratedParameterManipulation::ShowHideAC::ShowHideACReceiver;

    // HiddenStart -Show-> Show -(completed)-> Shown -Hide-> Hide -(completed)-> Hidden -Show-> Show.
    static std::shared_ptr<engine::AnimatorController> Controller() {
        auto controller = engine::AnimatorController::Create("ManualShowHideAC");
        ui::GeneratedParameterManipulation::AddParameters(*controller, Receiver::Parameters());
        auto& layer = controller->AddLayer("BaseLayer");
        constexpr float kForever = 1.0e9f;
        layer.AddState("HiddenStart").OnTrigger("Show", "Show");
        layer.AddState("Show").Seconds(kForever).ThenTo("Shown");
        layer.AddState("Shown").OnTrigger("Hide", "Hide");
        layer.AddState("Hide").Seconds(kForever).ThenTo("Hidden");
        layer.AddState("Hidden").OnTrigger("Show", "Show");
        ui::GeneratedEventDispatcher::ShowHideAC::AddStateBehaviours(*controller);
        return controller;
    }

    explicit ManualShowHideRoot(const std::string& name, std::shared_ptr<engine::SceneObject> parent = nullptr)
        : object(engine::SceneObject::Create(name, std::move(parent))),
          animator(object->AddComponent<engine::Animator>()),
          dispatcher(object->AddComponent<Dispatcher>()),
          receiver(object->AddComponent<Receiver>()) {
        animator->SetController(Controller());
        receiver->SetAnimator(animator);
        animator->Evaluate(0.0f);  // into HiddenStart
    }

    // The triggers fired and not taken yet: "Show", "Hide", "Show+Hide" or "".
    std::string PendingTriggers() const {
        const bool show = receiver->ShowGet();
        const bool hide = receiver->HideGet();
        if (show && hide)
            return "Show+Hide";
        return show ? "Show" : hide ? "Hide" : "";
    }
    // One evaluation: a pending trigger that the present state answers starts its animation.
    void Evaluate() { animator->Evaluate(0.02f); }
    // The running show (or hide) animation ends: Shown (or Hidden) is entered and its event raised.
    void CompleteState() { animator->FinishState(); }
    // Evaluate, then complete: a pending trigger played to its end.
    void Play() {
        Evaluate();
        CompleteState();
    }
    // Jumps into the state now, whatever the triggers say.
    void EnterShown() { Jump("Shown"); }
    void EnterHidden() { Jump("Hidden"); }

    std::string State() const {
        const auto state = animator->CurrentState();
        return state ? state->name : std::string();
    }

    std::shared_ptr<engine::SceneObject> object;
    std::shared_ptr<engine::Animator> animator;
    std::shared_ptr<Dispatcher> dispatcher;
    std::shared_ptr<Receiver> receiver;

private:
    void Jump(const char* state) {
        animator->Play(state);
        animator->Evaluate(0.0f);
    }
};

}  // namespace screens::testing
