/*
 * Checks the box collider against positions worked out by hand. The first test runs a table of
 * rays at an unrotated box, then switches the box off in two ways. The second puts the box under a
 * scaled parent and turns it, so that scale, rotation and centre all have to be applied together.
 * The last one compares the world bounds of a turned box with its known corners. Results are
 * compared with small tolerances, because they pass through float transforms.
 */
#include "platform/engine/collider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/transform.h"

namespace engine {
namespace {

using testing::EngineScope;

// Compares each component on its own, so a failure shows which axis is off.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// A 2 × 2 × 2 box centred at (0, 0, 5).
TEST(EngineBoxCollider, RaysMeetTheNearestFaceWithinTheirDistance) {
    EngineScope engine;
    auto object = SceneObject::Create("Box");
    object->GetTransform().SetPosition({0.0f, 0.0f, 5.0f});
    auto box = object->AddComponent<BoxCollider>();
    // The box now spans -1 to 1 in x and y and 4 to 6 in z, which the rows below rely on.
    box->SetSize({2.0f, 2.0f, 2.0f});
    struct Row {
        const char* what;
        Ray ray;
        float maxDistance;
        bool hits;
        glm::vec3 point;
        float distance;
    };
    // With the near face at z = 4, a reach of 3.9 from the origin falls short and 4.0 just
    // touches. The ray along x starts at -3 and meets the face at -1, so its distance is 2. The
    // ray starting at z = 5.5 is already inside and hits there at distance 0.
    const Row rows[] = {
        {"straight on", {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, 100.0f, true, {0.0f, 0.0f, 4.0f}, 4.0f},
        {"a long direction is the same ray",
         {{0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 7.0f}},
         100.0f,
         true,
         {0.5f, 0.0f, 4.0f},
         4.0f},
        {"from behind", {{0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -1.0f}}, 100.0f, true, {0.0f, 0.0f, 6.0f}, 4.0f},
        {"slanted onto a side face",
         {{-3.0f, 0.0f, 5.0f}, {1.0f, 0.0f, 0.0f}},
         100.0f,
         true,
         {-1.0f, 0.0f, 5.0f},
         2.0f},
        {"too short", {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, 3.9f, false, {}, 0.0f},
        {"exactly long enough", {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, 4.0f, true, {0.0f, 0.0f, 4.0f}, 4.0f},
        {"beside it", {{1.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, 100.0f, false, {}, 0.0f},
        {"away from it", {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}}, 100.0f, false, {}, 0.0f},
        {"from inside", {{0.0f, 0.0f, 5.5f}, {0.0f, 0.0f, 1.0f}}, 100.0f, true, {0.0f, 0.0f, 5.5f}, 0.0f},
        {"no direction", {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}, 100.0f, false, {}, 0.0f},
    };
    for (const Row& row : rows) {
        // Filled with a value no row expects, so that a miss which writes to the hit shows up.
        RaycastHit hit{{9.0f, 9.0f, 9.0f}, 9.0f};
        EXPECT_EQ(box->Raycast(row.ray, hit, row.maxDistance), row.hits) << row.what;
        if (row.hits) {
            ExpectNear(hit.point, row.point);
            EXPECT_NEAR(hit.distance, row.distance, 1e-4f) << row.what;
        } else {
            EXPECT_EQ(hit.distance, 9.0f) << row.what << ": untouched";
        }
    }
    // Disabled, or on an inactive object: no hit.
    RaycastHit hit;
    const Ray ahead{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    box->SetEnabled(false);
    EXPECT_FALSE(box->Raycast(ahead, hit, 100.0f));
    // Enabled again first, so that the inactive object is the only cause of the next miss.
    box->SetEnabled(true);
    object->SetActive(false);
    EXPECT_FALSE(box->Raycast(ahead, hit, 100.0f));
}

TEST(EngineBoxCollider, FollowsItsObjectsRotationScaleAndCentre) {
    EngineScope engine;
    auto parent = SceneObject::Create("Parent");
    // The parent's scale doubles the child's offset as well as its size: local z = 5 becomes world
    // z = 10.
    parent->GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
    auto object = parent->CreateChild("Box");
    object->GetTransform().SetLocalPosition({0.0f, 0.0f, 5.0f});  // (0, 0, 10) in the world
    // A quarter turn about y lays local z along world x, and local x along world z.
    object->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    auto box = object->AddComponent<BoxCollider>();
    // 1 deep along local x, which the turn lays along world z; scaled by 2 it is 2 deep and 8 wide.
    box->SetSize({1.0f, 1.0f, 4.0f});
    // The parent's scale doubles this offset; with a height of 1 doubled to 2, the box reaches
    // from y = 1 to y = 3.
    box->SetCenter({0.0f, 1.0f, 0.0f});  // 2 world units up
    RaycastHit hit;
    // The box is 2 deep around z = 10, so its near face is at z = 9. At x = 3.5 the ray is still
    // within the half width of 4.
    ASSERT_TRUE(box->Raycast({{3.5f, 2.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, hit, 100.0f));
    ExpectNear(hit.point, {3.5f, 2.0f, 9.0f});
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    EXPECT_FALSE(box->Raycast({{4.5f, 2.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, hit, 100.0f)) << "past the 8-wide side";
    EXPECT_FALSE(box->Raycast({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, hit, 100.0f)) << "below the raised box";
    // Flattened to nothing: nothing to meet.
    object->GetTransform().SetLocalScale({1.0f, 0.0f, 1.0f});
    EXPECT_FALSE(box->Raycast({{0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, hit, 100.0f));
}

TEST(EngineColliderBounds, ABoxsBoundsHoldItsCornersWhereItsTransformPutsThem) {
    testing::EngineScope engine;
    auto parent = SceneObject::Create("Parent");
    parent->GetTransform().SetPosition(glm::vec3(10.0f, 0.0f, 0.0f));
    auto object = parent->CreateChild("Box");
    object->GetTransform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, 45.0f));
    auto box = object->AddComponent<BoxCollider>();
    // The centre lies on the z axis, about which the object turns, so the rotation leaves it in
    // place and only the parent moves it to x = 10.
    box->SetCenter(glm::vec3(0.0f, 0.0f, 1.0f));
    box->SetSize(glm::vec3(2.0f, 2.0f, 4.0f));

    // A square of side 2 turned by 45 degrees spans the square root of 8 in x and y.
    const Bounds bounds = box->GetBounds();
    // The corner (1, 1) of the square, turned by 45 degrees, lands on an axis at distance √2.
    const float half = std::sqrt(2.0f);
    EXPECT_NEAR(bounds.center.x, 10.0f, 1e-5f);
    EXPECT_NEAR(bounds.center.z, 1.0f, 1e-5f);
    EXPECT_NEAR(bounds.extents.x, half, 1e-5f);
    EXPECT_NEAR(bounds.extents.y, half, 1e-5f);
    // A turn about z leaves the depth alone: half of 4 around z = 1 gives -1 to 3.
    EXPECT_NEAR(bounds.extents.z, 2.0f, 1e-5f);
    EXPECT_NEAR(bounds.Min().z, -1.0f, 1e-5f);
    EXPECT_NEAR(bounds.Max().z, 3.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
