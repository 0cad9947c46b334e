/*
 * Checks the input state frame by frame: a test feeds events through InputFeeder, steps the engine
 * and reads the outcome from Input. What is fed stays invisible until the next step, so the order
 * of feeding, stepping and checking is part of what is tested. The pointer tests follow fingers
 * and the primary pointer they drive; the key tests follow presses, including one fed from inside
 * a behaviour's Update.
 */
#include "platform/engine/input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/vector_matchers.h"

namespace engine {
namespace {

using testing::EngineScope;
using testing::VecNear;

TEST(InputPointer, ATapPressesInOneFrameAndReleasesInTheNext) {
    EngineScope engine;
    InputFeeder::Tap(glm::vec2(100.0f, 200.0f));
    EXPECT_EQ(Input::TouchCount(), 0) << "fed input waits for the input phase";

    // Down and up were fed together, but this step shows only the down. The up is held back for
    // the next one, so a reader that looks once per frame still sees the press.
    engine.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_THAT(Input::MousePosition(), VecNear(glm::vec2(100.0f, 200.0f), 0.0f));

    engine.Step();
    ASSERT_EQ(Input::TouchCount(), 1) << "a lifted finger is reported in the frame it lifts";
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    engine.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_THAT(Input::MousePosition(), VecNear(glm::vec2(100.0f, 200.0f), 0.0f)) << "the last position stays";
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST(InputPointer, TheSameFingerDownAgainRightAfterLiftingIsANewPress) {
    EngineScope engine;
    InputFeeder::Tap(glm::vec2(100.0f, 200.0f));
    engine.Step(2);
    ASSERT_TRUE(Input::GetMouseButtonUp(0));
    // Fed in the frame the finger lifted, so it comes down in the very next one with the same id.
    InputFeeder::Tap(glm::vec2(300.0f, 400.0f));
    engine.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_THAT(Input::MousePosition(), VecNear(glm::vec2(300.0f, 400.0f), 0.0f));
    engine.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST(InputPointer, FingersReportTheirMovementSinceTheLastFrame) {
    EngineScope engine;
    // The ids 3 and 7 are not indices: fingers are listed in the order they came down, so finger 3
    // is at index 0 and finger 7 at index 1.
    InputFeeder::TouchDown(3, glm::vec2(100.0f, 100.0f));
    engine.Step();
    InputFeeder::TouchMove(3, glm::vec2(110.0f, 130.0f));
    InputFeeder::TouchDown(7, glm::vec2(500.0f, 500.0f));
    engine.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    // The delta is the new position less that of the last frame: 110 - 100 = 10 and 130 - 100 =
    // 30.
    EXPECT_EQ(Input::GetTouch(0), (Touch{3, {110.0f, 130.0f}, {10.0f, 30.0f}, TouchPhase::Moved}));
    EXPECT_EQ(Input::GetTouch(1), (Touch{7, {500.0f, 500.0f}, {0.0f, 0.0f}, TouchPhase::Began}));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "the second finger does not press the pointer again";
    EXPECT_THAT(Input::MousePosition(), VecNear(glm::vec2(110.0f, 130.0f), 0.0f)) << "the pointer is the first finger";

    // Nothing is fed before this step, so the held finger turns Stationary and its delta returns
    // to zero.
    engine.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_THAT(Input::GetTouch(0).deltaPosition, VecNear(glm::vec2(0.0f), 0.0f));
}

TEST(InputKeys, AKeyPressIsDownForOneFrameAndUpForTheNext) {
    EngineScope engine;
    InputFeeder::PressKey(KeyCode::Escape);
    engine.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    engine.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    engine.Step();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));

    InputFeeder::KeyDown(KeyCode::Space);
    engine.Step();
    engine.Step();
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space)) << "holding a key goes down once";
}

// Counts back-key presses the way a per-frame reader does.
class BackKeyCounter : public Behaviour {
public:
    int presses = 0;

protected:
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Escape))
            ++presses;
        // Fed from inside a frame: seen in the next one.
        if (presses == 1 && !fedAgain_) {
            // The flag is needed because presses is still 1 in the next frame, where the key is
            // up. Without it that frame would feed a third press and the final count would be 3.
            fedAgain_ = true;
            InputFeeder::PressKey(KeyCode::Escape);
        }
    }

private:
    bool fedAgain_ = false;
};

TEST(InputKeys, EveryPressReachesExactlyOneFrame) {
    EngineScope engine;
    auto counter = SceneObject::Create("Back")->AddComponent<BackKeyCounter>();
    InputFeeder::PressKey(KeyCode::Escape);
    engine.Step();
    EXPECT_EQ(counter->presses, 1);
    engine.Step();
    EXPECT_EQ(counter->presses, 1) << "the key is up in this frame; the second press waits for it";
    // The two presses take four frames: down, up, down, up. This is the third, where the press fed
    // during the first one arrives.
    engine.Step();
    EXPECT_EQ(counter->presses, 2);
    engine.Step(3);
    EXPECT_EQ(counter->presses, 2);
}

}  // namespace
}  // namespace engine
