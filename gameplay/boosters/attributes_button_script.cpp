/*
 * Drives one button's texts, look, click animation and flame through references that are locked at
 * each use, so a missing object is skipped; only OnClickAsObservable throws. The look and flame
 * flags are stored even when nothing can be shown: Start passes the first to the button, and
 * OnEnable replays the flame.
 */
#include "gameplay/boosters/attributes_button_script.h"

#include <stdexcept>

#include "platform/engine/scene_object.h"
#include "platform/rx/rx.h"

namespace gameplay {

// Leaves clickSubscription_ empty in the copy, which makes its own in Start; with a shared one,
// destroying either button would end the other's click animation.
AttributesButtonScript::AttributesButtonScript(const AttributesButtonScript& other)
    : engine::Behaviour(other),
      currentValue(other.currentValue),
      priceOn(other.priceOn),
      priceOff(other.priceOff),
      button(other.button),
      animator(other.animator),
      interactable(other.interactable),
      flameControllerReceiver(other.flameControllerReceiver),
      flameVisible_(other.flameVisible_) {}

// A new reference member has to be added here as well as to the copy constructor.
void AttributesButtonScript::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(currentValue);
    for (auto& text : priceOn)
        map.Remap(text);
    for (auto& text : priceOff)
        map.Remap(text);
    map.Remap(button);
    map.Remap(animator);
    map.Remap(flameControllerReceiver);
}

void AttributesButtonScript::SetCurrentValueAndPrice(const std::string& currentString, const std::string& priceString) {
    if (auto text = currentValue.Lock())
        text->SetText(currentString);
    for (const auto& list : {&priceOn, &priceOff})
        for (const auto& ref : *list)
            if (auto text = ref.Lock())
                text->SetText(priceString);
}

void AttributesButtonScript::SetInteractable(bool value) {
    interactable = value;
    auto target = animator.Lock();
    if (target && target->Owner().ActiveInHierarchy())
        target->SetBool(Activated, value);
}

void AttributesButtonScript::ShowFlame(bool show) {
    // Repeated calls end here, so a caller may pass the current state every frame without firing
    // the trigger again.
    if (show == flameVisible_)
        return;
    flameVisible_ = show;
    if (!IsActiveAndEnabled())
        return;
    if (auto flame = flameControllerReceiver.Lock()) {
        if (show)
            flame->ShowSet();
        else
            flame->HideSet();
    }
}

void AttributesButtonScript::HideFlameInstant() {
    flameVisible_ = false;
    if (!IsActiveAndEnabled())
        return;
    if (auto flame = flameControllerReceiver.Lock()) {
        // Clears both waiting triggers first, so that neither plays after the instant hide.
        flame->HideReset();
        flame->ShowReset();
        flame->HideInstantSet();
    }
}

rx::Observable<rx::Unit> AttributesButtonScript::OnClickAsObservable() const {
    auto target = button.Lock();
    if (!target)
        throw std::logic_error("AttributesButtonScript - the button is missing");
    return target->OnClick();
}

void AttributesButtonScript::Start() {
    auto target = button.Lock();
    if (!target)
        return;
    target->SetInteractable(interactable);
    // The handler keeps a copy of the reference and does not use this.
    auto weakAnimator = animator;
    // For the component's lifetime: every click plays the click animation.
    clickSubscription_ = target->OnClick().Subscribe([weakAnimator](const rx::Unit&) {
        if (auto a = weakAnimator.Lock())
            a->SetTrigger(Click);
    });
}

void AttributesButtonScript::OnDestroy() {
    if (clickSubscription_)
        clickSubscription_->Dispose();
}

void AttributesButtonScript::OnEnable() {
    if (!flameVisible_)
        return;
    if (auto flame = flameControllerReceiver.Lock())
        flame->ShowSet();
}

}  // namespace gameplay
