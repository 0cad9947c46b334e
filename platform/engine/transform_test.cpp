/*
 * Exercises the rotation helpers and Transform against values worked out by hand. The helper tests
 * need no scene and work on bare quaternions. The hierarchy tests share a fixture holding a child
 * under a moved, turned and scaled parent, so the child's world values have to pass through
 * another transform, and setting them has to undo that transform. Float results are matched within
 * tolerances sized to the arithmetic behind them.
 */
#include "platform/engine/transform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/vector_matchers.h"

namespace engine {
namespace {

using testing::EngineScope;
using testing::SameRotation;
using testing::VecNear;

constexpr glm::vec3 kRight(1.0f, 0.0f, 0.0f);
constexpr glm::vec3 kUp(0.0f, 1.0f, 0.0f);
constexpr glm::vec3 kForward(0.0f, 0.0f, 1.0f);

TEST(TransformRotation, EulerAnglesTurnAboutZThenXThenY) {
    // A quarter turn about y takes forward to right; about x, forward to down.
    EXPECT_THAT(EulerToQuaternion(glm::vec3(0.0f, 90.0f, 0.0f)) * kForward, VecNear(kRight, 1e-6f));
    EXPECT_THAT(EulerToQuaternion(glm::vec3(90.0f, 0.0f, 0.0f)) * kForward, VecNear(-kUp, 1e-6f));
    // z first turns right to up, which y then leaves alone; in the other order right would end at -z.
    EXPECT_THAT(EulerToQuaternion(glm::vec3(0.0f, 90.0f, 90.0f)) * kRight, VecNear(kUp, 1e-6f));
}

// In the table x stays within 90 degrees of level. Beyond that the same rotation has a second set
// of angles, so (100, 0, 0) could come back as (80, 180, 180).
TEST(TransformRotation, EulerAnglesRoundTripInZeroTo360) {
    const glm::vec3 cases[] = {{0.0f, 0.0f, 0.0f},    {30.0f, 45.0f, 60.0f}, {330.0f, 200.0f, 10.0f},
                               {80.0f, 359.0f, 1.0f}, {270.0f, 0.0f, 0.0f},  {10.0f, 180.0f, 180.0f}};
    for (const glm::vec3& angles : cases) {
        SCOPED_TRACE(::testing::PrintToString(angles));
        EXPECT_THAT(QuaternionToEuler(EulerToQuaternion(angles)), VecNear(angles, 2e-3f));
    }
    // Negative angles come back in [0, 360).
    EXPECT_THAT(QuaternionToEuler(EulerToQuaternion(glm::vec3(-20.0f, -90.0f, 0.0f))),
                VecNear(glm::vec3(340.0f, 270.0f, 0.0f), 2e-3f));
    // Straight down: the turn about z folds into the one about y, and the rotation is the same.
    const glm::quat down = EulerToQuaternion(glm::vec3(90.0f, 30.0f, 20.0f));
    // With x at 90 just the difference of y and z counts: (90, 30, 20) is the same rotation as
    // (90, 10, 0). The angles may therefore differ, and the rotations are compared instead.
    EXPECT_THAT(EulerToQuaternion(QuaternionToEuler(down)), SameRotation(down, 1e-6f));
}

TEST(TransformRotation, LookRotationAndAngle) {
    EXPECT_THAT(LookRotation(kRight), SameRotation(EulerToQuaternion(glm::vec3(0.0f, 90.0f, 0.0f)), 1e-6f));
    // The forward has length 2, so it need not be a unit vector. It is also parallel to the
    // default up, which leaves the roll open, so the check looks at the forward direction alone.
    const glm::quat facingDown = LookRotation(glm::vec3(0.0f, -2.0f, 0.0f));
    EXPECT_THAT(facingDown * kForward, VecNear(-kUp, 1e-6f)) << "forward parallel to up still faces it";
    // A zero forward gives the identity itself, hence the tolerance of 0.
    EXPECT_THAT(LookRotation(glm::vec3(0.0f)), SameRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 0.0f));
    EXPECT_NEAR(QuaternionAngle(EulerToQuaternion(glm::vec3(0.0f, 30.0f, 0.0f)),
                                EulerToQuaternion(glm::vec3(0.0f, 90.0f, 0.0f))),
                60.0f, 1e-3f);
}

class TransformHierarchy : public ::testing::Test {
protected:
    TransformHierarchy() {
        Transform& p = parent->GetTransform();
        p.SetPosition(glm::vec3(1.0f, 2.0f, 3.0f));
        p.SetEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f));
        // Scale has a local setter only. An equal scale on the three axes brings no skew, so
        // LossyScale can be compared exactly with 2.
        p.SetLocalScale(glm::vec3(2.0f, 2.0f, 2.0f));
        child->GetTransform().SetLocalPosition(glm::vec3(1.0f, 0.0f, 0.0f));
    }

    // Members are built in this order and destroyed in reverse, so the engine scope exists before
    // the objects and outlives them.
    EngineScope engine;
    std::shared_ptr<SceneObject> parent = SceneObject::Create("Parent");
    std::shared_ptr<SceneObject> child = parent->CreateChild("Child");
};

TEST_F(TransformHierarchy, WorldValuesComposeTheParents) {
    // A reference to the live transform, so the changes made below through the child show up in
    // it.
    const Transform& t = child->GetTransform();
    // (1, 0, 0) scaled to (2, 0, 0), turned to (0, 0, -2), moved by (1, 2, 3).
    EXPECT_THAT(t.Position(), VecNear(glm::vec3(1.0f, 2.0f, 1.0f), 1e-6f));
    EXPECT_THAT(t.Forward(), VecNear(kRight, 1e-6f));
    EXPECT_THAT(t.LossyScale(), VecNear(glm::vec3(2.0f), 1e-6f));
    EXPECT_THAT(glm::vec3(t.LocalToWorldMatrix() * glm::vec4(0.5f, 1.0f, 0.0f, 1.0f)),
                VecNear(t.TransformPoint(glm::vec3(0.5f, 1.0f, 0.0f)), 1e-5f));

    child->GetTransform().SetPosition(glm::vec3(5.0f, 5.0f, 5.0f));
    EXPECT_THAT(t.Position(), VecNear(glm::vec3(5.0f, 5.0f, 5.0f), 1e-5f));
    // Undoing the parent step by step: (5, 5, 5) less (1, 2, 3) is (4, 3, 2), turned back about y
    // it is (-2, 3, 4), and halved it is (-1, 1.5, 2).
    EXPECT_THAT(t.LocalPosition(), VecNear(glm::vec3(-1.0f, 1.5f, 2.0f), 1e-5f));
    child->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // To face the world's forward under a parent turned by 90 about y, the child needs -90, which
    // reads back as 270.
    EXPECT_THAT(t.LocalEulerAngles(), VecNear(glm::vec3(0.0f, 270.0f, 0.0f), 1e-3f));
}

TEST_F(TransformHierarchy, PointsDirectionsAndVectorsConvertBothWays) {
    const Transform& t = child->GetTransform();
    const glm::vec3 v(1.0f, 2.0f, 3.0f);
    EXPECT_THAT(t.TransformDirection(kForward), VecNear(kRight, 1e-6f)) << "directions ignore scale";
    EXPECT_THAT(t.TransformVector(kForward), VecNear(2.0f * kRight, 1e-6f)) << "vectors are scaled";
    EXPECT_THAT(t.InverseTransformPoint(t.TransformPoint(v)), VecNear(v, 1e-5f));
    EXPECT_THAT(t.InverseTransformDirection(t.TransformDirection(v)), VecNear(v, 1e-5f));
    EXPECT_THAT(t.InverseTransformVector(t.TransformVector(v)), VecNear(v, 1e-5f));
    EXPECT_THAT(glm::vec3(t.WorldToLocalMatrix() * glm::vec4(t.TransformPoint(v), 1.0f)), VecNear(v, 1e-5f));
}

TEST_F(TransformHierarchy, RotateAndTranslateInOwnOrWorldAxes) {
    Transform& t = child->GetTransform();
    t.Rotate(glm::vec3(90.0f, 0.0f, 0.0f));  // own x: it now looks down
    EXPECT_THAT(t.Forward(), VecNear(-kUp, 1e-6f));
    // The first turn left the child's up pointing along the world's right, and a quarter turn
    // about the world's up takes right to -z. Its forward lies on the turning axis and stays.
    t.Rotate(kUp, 90.0f, Space::World);  // about the world's up, which is its own back
    EXPECT_THAT(t.Forward(), VecNear(-kUp, 1e-6f));
    EXPECT_THAT(t.Up(), VecNear(-kForward, 1e-6f));

    const glm::vec3 before = t.Position();
    // The step is one world unit although the parent scales by 2: the object's own axes turn a
    // translation but do not stretch it.
    t.Translate(kForward);  // one unit along its own forward
    EXPECT_THAT(t.Position(), VecNear(before - kUp, 1e-5f));
    t.Translate(kForward, Space::World);
    EXPECT_THAT(t.Position(), VecNear(before - kUp + kForward, 1e-5f));
}

}  // namespace
}  // namespace engine
