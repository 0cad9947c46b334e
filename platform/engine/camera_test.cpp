/*
 * Checks the camera's projections against hand-worked points on a 1080 x 2340 pixel screen. The
 * fixture puts one camera on its own object inside an engine scope. One test fixes exact
 * orthographic results, one sends points to the screen and back in both projections, and one
 * covers the aspect override and the render count.
 */
#include "platform/engine/camera.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/vector_matchers.h"

namespace engine {
namespace {

using testing::EngineScope;
using testing::VecNear;

class CameraProjection : public ::testing::Test {
protected:
    EngineScope engine;
    std::shared_ptr<SceneObject> eye = SceneObject::Create("Camera");
    std::shared_ptr<Camera> camera = eye->AddComponent<Camera>();
};

TEST_F(CameraProjection, OrthographicViewMapsItsBoxOntoTheScreen) {
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5.0f);
    eye->GetTransform().SetPosition(glm::vec3(2.0f, 3.0f, -10.0f));
    const float halfWidth = 5.0f * camera->Aspect();

    // The point lies 10 units straight ahead, so it lands in the middle of the screen with its
    // depth as z.
    EXPECT_THAT(camera->WorldToScreenPoint(glm::vec3(2.0f, 3.0f, 0.0f)),
                VecNear(glm::vec3(540.0f, 1170.0f, 10.0f), 1e-3f));
    // Offset from the camera by (halfWidth, 5, 15), which is the view's upper right corner at
    // depth 15.
    EXPECT_THAT(camera->WorldToScreenPoint(glm::vec3(2.0f + halfWidth, 8.0f, 5.0f)),
                VecNear(glm::vec3(1080.0f, 2340.0f, 15.0f), 1e-2f));
    EXPECT_THAT(camera->WorldToViewportPoint(glm::vec3(2.0f - halfWidth, -2.0f, 0.0f)),
                VecNear(glm::vec3(0.0f, 0.0f, 10.0f), 1e-6f));

    const Ray ray = camera->ScreenPointToRay(glm::vec2(1080.0f, 0.0f));
    EXPECT_THAT(ray.direction, VecNear(glm::vec3(0.0f, 0.0f, 1.0f), 0.0f)) << "orthographic rays are parallel";
    // The lower right corner of the view: y is 3 - 5 = -2, and z is the camera's -10 plus the near
    // distance of 0.3.
    EXPECT_THAT(ray.origin, VecNear(glm::vec3(2.0f + halfWidth, -2.0f, -10.0f + camera->NearClipPlane()), 1e-4f));
}

TEST_F(CameraProjection, ScreenAndWorldPointsRoundTripInBothProjections) {
    eye->GetTransform().SetPosition(glm::vec3(0.0f, 1.0f, -5.0f));
    eye->GetTransform().SetEulerAngles(glm::vec3(10.0f, 20.0f, 0.0f));
    const glm::vec3 points[] = {{0.0f, 0.0f, 0.0f}, {1.5f, -0.5f, 2.0f}, {-3.0f, 4.0f, 10.0f}};
    for (bool orthographic : {false, true}) {
        camera->SetOrthographic(orthographic);
        for (const glm::vec3& point : points) {
            SCOPED_TRACE(::testing::PrintToString(point) + (orthographic ? " orthographic" : " perspective"));
            const glm::vec3 screen = camera->WorldToScreenPoint(point);
            EXPECT_THAT(camera->ScreenToWorldPoint(screen), VecNear(point, 1e-4f));
            // The ray through the screen point passes through the world point.
            const Ray ray = camera->ScreenPointToRay(glm::vec2(screen));
            const glm::vec3 toPoint = point - ray.origin;
            // The dot product is the distance along the ray only because the direction has length
            // 1.
            EXPECT_THAT(ray.GetPoint(glm::dot(toPoint, ray.direction)), VecNear(point, 1e-4f));
        }
    }
    // The loop leaves the camera orthographic. The point below is offset by (0, 0, -15), and turns
    // of 10 and 20 degrees are too small to bring it in front.
    camera->SetOrthographic(false);
    EXPECT_LT(camera->WorldToScreenPoint(glm::vec3(0.0f, 1.0f, -20.0f)).z, 0.0f) << "behind the camera";
}

TEST_F(CameraProjection, AspectFollowsTheScreenUnlessSetAndRendersAreCounted) {
    EXPECT_FLOAT_EQ(camera->Aspect(), 1080.0f / 2340.0f);
    camera->SetAspect(2.0f);
    EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f);
    camera->ResetAspect();
    EXPECT_FLOAT_EQ(camera->Aspect(), 1080.0f / 2340.0f);
    camera->Render();
    camera->Render();
    EXPECT_EQ(camera->RenderCount(), 2);
    EXPECT_EQ(Instantiate(*camera)->RenderCount(), 0) << "a copy has rendered nothing";
}

}  // namespace
}  // namespace engine
