/*
 * Builds one button object with two animators and checks texts, look, clicks and flame by the
 * state they leave behind. SetUp wires the references and steps the engine once, so the script has
 * started before a test body runs. Triggers are read back with GetBool; the controllers define no
 * transition that would use them up.
 */
#include <gtest/gtest.h>

#include <memory>

#include "gameplay/boosters/attributes_button_script.h"
#include "platform/engine/animator.h"
#include "platform/engine/graphics.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"

namespace gameplay {
namespace {

// One upgrade button with its look animator and its flame animator.
class GameplayAttributesButton : public ::testing::Test {
protected:
    // Declared first because the root object below is created by a member initializer and needs
    // the engine scope by then.
    engine::testing::EngineScope scope;
    engine::ScopedLogCapture log;
    std::shared_ptr<engine::SceneObject> root = engine::SceneObject::Create("Button");
    std::shared_ptr<AttributesButtonScript> script;
    std::shared_ptr<engine::Animator> look;
    std::shared_ptr<engine::Animator> flame;
    std::shared_ptr<engine::Text> value;
    std::shared_ptr<engine::Text> on;
    std::shared_ptr<engine::Text> off;
    std::shared_ptr<engine::Button> button;

    void SetUp() override {
        root->AddComponent<engine::RectTransform>();
        look = root->AddComponent<engine::Animator>();
        auto lookController = engine::AnimatorController::Create("Look");
        // The names and kinds have to match what the script sets by hash: Activated as a bool,
        // Click as a trigger.
        lookController->AddBool("Activated").AddTrigger("Click");
        lookController->AddLayer("Base Layer");
        look->SetController(lookController);
        auto flameObject = root->CreateChild("Flame");
        flame = flameObject->AddComponent<engine::Animator>();
        auto flameController = engine::AnimatorController::Create("Flame");
        flameController->AddTrigger("Show").AddTrigger("Hide").AddTrigger("HideInstant");
        flameController->AddLayer("Base Layer");
        flame->SetController(flameController);
        auto receiver = flameObject->AddComponent<AttributesButtonScript::FlameReceiver>();
        receiver->SetAnimator(flame);
        value = root->CreateChild("Value")->AddComponent<engine::Text>();
        on = root->CreateChild("On")->AddComponent<engine::Text>();
        off = root->CreateChild("Off")->AddComponent<engine::Text>();
        button = root->AddComponent<engine::Button>();
        script = root->AddComponent<AttributesButtonScript>();
        script->currentValue = value;
        script->priceOn = {on};
        script->priceOff = {off};
        script->button = button;
        script->animator = look;
        script->flameControllerReceiver = receiver;
        // The opposite of the default, so that the later check on the button proves Start copied
        // the flag.
        script->interactable = false;
        // Start runs in this step, so the fields must be set before it; without a button it would
        // return early and never subscribe to clicks.
        scope.Step();
    }
};

TEST_F(GameplayAttributesButton, TextsLookClicksAndFlame) {
    script->SetCurrentValueAndPrice("3", "6 000 $");
    EXPECT_EQ(value->GetText(), "3");
    EXPECT_EQ(on->GetText(), "6 000 $");
    EXPECT_EQ(off->GetText(), "6 000 $");

    // Applied when the object started; the button stays clickable whatever its look.
    EXPECT_FALSE(button->Interactable());
    script->SetInteractable(true);
    EXPECT_TRUE(script->Interactable());
    EXPECT_TRUE(look->GetBool(AttributesButtonScript::Activated));
    int clicks = 0;
    auto subscription = script->OnClickAsObservable().Subscribe([&](const rx::Unit&) { ++clicks; });
    // Start copied false into the button, and the script's SetInteractable changes only the
    // animator, so the button is switched on by hand.
    button->SetInteractable(true);
    button->Press();
    EXPECT_EQ(clicks, 1);
    // Comes from the script's own subscription made in Start, not from the counting one above.
    EXPECT_TRUE(look->GetBool(AttributesButtonScript::Click));

    script->ShowFlame(true);
    EXPECT_TRUE(flame->GetBool("Show"));
    // Clearing the trigger makes a second firing visible.
    flame->ResetTrigger("Show");
    script->ShowFlame(true);  // unchanged: nothing fires
    EXPECT_FALSE(flame->GetBool("Show"));
    script->HideFlameInstant();
    EXPECT_TRUE(flame->GetBool("HideInstant"));
    EXPECT_FALSE(script->FlameVisible());
    subscription->Dispose();
}

TEST_F(GameplayAttributesButton, AFlameAskedForWhileHiddenShowsWhenTheButtonDoes) {
    script->SetEnabled(false);
    // With the script disabled this only stores the flag; enabling it again runs OnEnable, which
    // fires Show.
    script->ShowFlame(true);
    EXPECT_FALSE(flame->GetBool("Show"));
    script->SetEnabled(true);
    EXPECT_TRUE(flame->GetBool("Show"));
}

}  // namespace
}  // namespace gameplay
