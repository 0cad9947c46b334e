#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "ui/animator/generated/flame_controller.h"

namespace gameplay {

// An upgrade button: its value and price texts, its available look and the flame of a running tool booster.
// The button stays clickable whatever its look; the economy decides whether a click buys.
class AttributesButtonScript : public engine::Behaviour {
public:
    using FlameReceiver = ui::GeneratedParameterManipulation::FlameController::FlameControllerReceiver;

    static constexpr std::int32_t Activated = engine::Animator::StringToHash("Activated");
    static constexpr std::int32_t Click = engine::Animator::StringToHash("Click");

    AttributesButtonScript() = default;
    AttributesButtonScript(const AttributesButtonScript& other);

    engine::Ref<engine::Text> currentValue;
    std::vector<engine::Ref<engine::Text>> priceOn;
    std::vector<engine::Ref<engine::Text>> priceOff;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Animator> animator;
    bool interactable = true;
    engine::Ref<FlameReceiver> flameControllerReceiver;

    void SetCurrentValueAndPrice(const std::string& currentString, const std::string& priceString);

    bool Interactable() const { return interactable; }
    // Stores the flag and, while the animator's object is active, sets the animator bool "Activated".
    void SetInteractable(bool value);

    // A flame asked for while the button is hidden shows when the button does.
    void ShowFlame(bool show);
    void HideFlameInstant();
    bool FlameVisible() const { return flameVisible_; }

    rx::Observable<rx::Unit> OnClickAsObservable() const;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    bool flameVisible_ = false;
    rx::Subscription clickSubscription_;
};

}  // namespace gameplay
