/*
 * Runs the shortcuts against small fake objects and steps a frame loop by hand, so each expected
 * value can be worked out from the elapsed time. The fakes differ in accessor style and ownership,
 * which sends them down different branches of the target handling. Most tweens are set to linear
 * ease, so halfway in time is halfway in value. Tweens are reached through one shared instance,
 * and a test's locals have to live while the loop is stepping their tweens.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/color.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_time.h"
#include "platform/tween/shortcuts.h"

namespace {

using namespace std::chrono_literals;
using tween::Ease;

// Accessors in the engine's style.
struct FakeTransform {
    glm::vec3 position = glm::vec3(0.0f);
    glm::vec3 localPosition = glm::vec3(0.0f);
    glm::vec3 localScale = glm::vec3(1.0f);
    glm::vec3 euler = glm::vec3(0.0f);
    // GLM's constructor takes w first, so this is the identity rotation.
    glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);

    glm::vec3 Position() const { return position; }
    void SetPosition(const glm::vec3& v) { position = v; }
    glm::vec3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(const glm::vec3& v) { localPosition = v; }
    glm::vec3 LocalScale() const { return localScale; }
    void SetLocalScale(const glm::vec3& v) { localScale = v; }
    glm::vec3 LocalEulerAngles() const { return euler; }
    void SetLocalEulerAngles(const glm::vec3& v) { euler = v; }
    glm::quat Rotation() const { return rotation; }
    void SetRotation(const glm::quat& q) { rotation = q; }
};

// Passed by pointer in the tests, to cover that form of target.
struct FakeRect {
    glm::vec2 anchored = glm::vec2(0.0f);
    glm::vec2 AnchoredPosition() const { return anchored; }
    void SetAnchoredPosition(const glm::vec2& v) { anchored = v; }
};

// Accessors with a Get prefix.
struct FakeGroup {
    float alpha = 0.0f;
    float GetAlpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }
};

struct FakeGraphic {
    engine::Color color{0.2f, 0.4f, 0.6f, 1.0f};
    engine::Color GetColor() const { return color; }
    void SetColor(const engine::Color& c) { color = c; }
};

// Like an engine object: shared, and destroyed before its memory goes.
struct FakeObject : std::enable_shared_from_this<FakeObject> {
    glm::vec3 scale = glm::vec3(1.0f);
    bool destroyed = false;
    bool IsDestroyed() const { return destroyed; }
    glm::vec3 LocalScale() const { return scale; }
    void SetLocalScale(const glm::vec3& v) { scale = v; }
};

// A weak handle in the style of engine::Ref.
struct FakeRef {
    std::weak_ptr<FakeObject> object;
    std::shared_ptr<FakeObject> Lock() const { return object.lock(); }
    bool IsAlive() const { return !object.expired(); }
};

class TweenShortcuts : public ::testing::Test {
protected:
    // A step of zero length runs before each test body, so the tests start from a loop that has
    // already stepped once with no time gone by.
    TweenShortcuts() { loop.Step(0ms); }

    engine::ScopedVirtualTime time;
    engine::ScopedLogCapture log;
    // Declared last, so the loop is built after the virtual time and the log capture and is torn
    // down before them.
    engine::FrameLoop loop;
};

TEST_F(TweenShortcuts, MovesAndScalesTouchOnlyTheirAxes) {
    FakeTransform t;
    t.localPosition = glm::vec3(1.0f, 2.0f, 3.0f);
    FakeRect rect;
    rect.anchored = glm::vec2(0.0f, 7.0f);
    tween::Move(t, glm::vec3(4.0f, 0.0f, -4.0f), 1.0f).SetEase(Ease::Linear);
    tween::LocalMoveX(t, 5.0f, 1.0f).SetEase(Ease::Linear);
    tween::ScaleY(t, 3.0f, 1.0f).SetEase(Ease::Linear);
    tween::AnchorPosX(&rect, -30.0f, 1.0f).SetEase(Ease::Linear);
    loop.Step(500ms);
    // Half of one second. Position goes from 0 to 4 and -4, local x from 1 to 5, scale y from 1 to
    // 3 and anchored x from 0 to -30, so each stands at its midpoint, and the axes that were not
    // named keep their values.
    EXPECT_EQ(t.position, glm::vec3(2.0f, 0.0f, -2.0f));
    EXPECT_EQ(t.localPosition, glm::vec3(3.0f, 2.0f, 3.0f));
    EXPECT_EQ(t.localScale, glm::vec3(1.0f, 2.0f, 1.0f));
    EXPECT_EQ(rect.anchored, glm::vec2(-15.0f, 7.0f));
    // Finishes the first four tweens, so ScaleY no longer writes the scale when the uniform Scale
    // starts.
    loop.Step(500ms);
    (void)tween::Scale(t, 0.0f, 0.5f);
    loop.Step(500ms);
    EXPECT_EQ(t.localScale, glm::vec3(0.0f));
}

TEST_F(TweenShortcuts, FadeDrivesAGroupsAlphaOrTheAlphaOfAGraphicsColour) {
    FakeGroup group;
    FakeGraphic graphic;
    tween::Fade(group, 1.0f, 1.0f).SetEase(Ease::Linear);
    tween::Fade(graphic, 0.0f, 1.0f).SetEase(Ease::Linear);
    loop.Step(250ms);
    EXPECT_EQ(group.alpha, 0.25f);
    EXPECT_EQ(graphic.color, (engine::Color{0.2f, 0.4f, 0.6f, 0.75f}));

    // Starts while the fade still has 0.75 s to run. The next step completes both, and they end on
    // different alphas, 0 and 1, so the expected 1 depends on the tint writing last.
    tween::Tint(graphic, engine::Color{1.0f, 0.0f, 0.0f, 1.0f}, 0.5f).SetEase(Ease::Linear);
    loop.Step(750ms);
    EXPECT_EQ(graphic.color, (engine::Color{1.0f, 0.0f, 0.0f, 1.0f}));  // exactly, at the end
}

TEST_F(TweenShortcuts, EulerRotationsTakeTheShortWayAndLandOnTheGivenAngles) {
    FakeTransform t;
    t.euler = glm::vec3(350.0f, 0.0f, 90.0f);
    tween::LocalRotate(t, glm::vec3(10.0f, 0.0f, -90.0f), 1.0f).SetEase(Ease::Linear);
    loop.Step(500ms);
    EXPECT_FLOAT_EQ(t.euler.x, 360.0f);  // +20 across 0, not -340
    EXPECT_FLOAT_EQ(t.euler.z, 180.0f);  // a half-turn goes the positive way
    loop.Step(500ms);
    // The tween passes through 360 and 180 but finishes on the angles as given, not on the
    // equivalent 370 and 270.
    EXPECT_EQ(t.euler, glm::vec3(10.0f, 0.0f, -90.0f));

    const glm::quat end = glm::angleAxis(glm::radians(120.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    tween::RotateQuaternion(t, end, 1.0f).SetEase(Ease::Linear);
    loop.Step(500ms);
    // Half of the 120 degree turn from the identity.
    EXPECT_NEAR(glm::degrees(glm::angle(t.rotation)), 60.0f, 1e-3f);
}

TEST_F(TweenShortcuts, PunchSwingsAwayAndBackAndEndsWhereItStarted) {
    FakeTransform t;
    t.localScale = glm::vec3(2.0f);
    const glm::vec3 punch(0.35f, 0.35f, 1.0f);
    auto bounce = tween::PunchScale(t, punch, 0.5f, 4, 1.0f);  // two swings of 0.25 s
    loop.Step(125ms);
    // Only the direction is checked here, as the value inside a swing depends on its easing.
    EXPECT_GT(t.localScale.x, 2.0f);
    loop.Step(125ms);
    EXPECT_EQ(t.localScale, glm::vec3(2.0f) + punch);  // the peak of the first swing
    // Steps to 0.55 s, past the end at 0.5 s, so the exact return to the start has to hold when a
    // step overshoots.
    loop.Step(300ms);
    EXPECT_EQ(t.localScale, glm::vec3(2.0f));
    EXPECT_FALSE(bounce.IsActive());

    // Three swings: the swing back reaches `elasticity` of a shrinking amplitude.
    for (float elasticity : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(elasticity);
        t.localScale = glm::vec3(1.0f);
        (void)tween::PunchScale(t, glm::vec3(0.3f), 0.75f, 4, elasticity);
        loop.Step(250ms);
        EXPECT_NEAR(t.localScale.x, 1.3f, 1e-5f);
        loop.Step(250ms);
        // The second of three swings has two thirds of the amplitude: 0.3 * 2/3 = 0.2. The scale
        // dips to 0.8 for elasticity 1, to 0.9 for 0.5, and only returns to 1 for 0.
        EXPECT_NEAR(t.localScale.x, 1.0f - 0.3f * elasticity * 2.0f / 3.0f, 1e-5f);
        loop.Step(250ms);
        EXPECT_EQ(t.localScale.x, 1.0f);
    }
}

TEST_F(TweenShortcuts, ATweenWhoseTargetIsGoneKillsItselfQuietly) {
    auto shared = std::make_shared<FakeTransform>();
    int kills = 0;
    auto move = tween::Move(shared, glm::vec3(1.0f), 1.0f).OnKill([&] { ++kills; });
    EXPECT_EQ(move.Target(), shared.get());
    loop.Step(250ms);
    // The tween holds no ownership, so this frees the object, and the next step finds the weak
    // pointer expired.
    shared.reset();
    loop.Step(250ms);
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(kills, 1);

    auto object = std::make_shared<FakeObject>();
    // A plain reference, yet the object is watched, because its type gives access to the
    // shared_ptr that owns it.
    auto byReference = tween::Scale(*object, 2.0f, 1.0f);
    // The handle is a temporary and is gone after this line; only the object behind it has to live
    // on.
    auto byHandle = tween::ScaleX(FakeRef{object}, 3.0f, 1.0f);
    loop.Step(250ms);
    object->destroyed = true;  // destroyed while its memory is still held
    loop.Step(250ms);
    EXPECT_FALSE(byReference.IsActive());
    EXPECT_FALSE(byHandle.IsActive());
    // Losing a target is an ordinary end for a tween, so nothing may be logged.
    EXPECT_TRUE(log.Sink().Lines().empty());
}

TEST_F(TweenShortcuts, KillByTargetStopsEveryShortcutOnTheObject) {
    FakeTransform t;
    FakeGroup other;
    (void)tween::Move(t, glm::vec3(1.0f), 1.0f);
    (void)tween::ScaleX(t, 2.0f, 1.0f);
    auto fade = tween::Fade(other, 1.0f, 1.0f);
    // Both tweens were made from a reference, so their target is the address &t. The count covers
    // those two and leaves out the fade, which has another target.
    EXPECT_EQ(tween::Tweens::Instance().Kill(&t), 2);
    EXPECT_FALSE(tween::Tweens::Instance().IsTweening(&t));
    EXPECT_TRUE(fade.IsPlaying());
}

}  // namespace
