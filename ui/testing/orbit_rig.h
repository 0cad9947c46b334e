#pragma once

// The rig of an orbit camera for the camera tests: yaw pivot, pitch pivot, zoom node, with the orbit component
// on the yaw pivot, a reset rotation of (30, 45) degrees and a zoom node that starts at (1, 2, 9).

#include <memory>

#include <glm/glm.hpp>

#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "ui/camera/camera_orbit_script.h"

namespace ui::testing {

struct OrbitRig {
    std::shared_ptr<engine::SceneObject> yaw = engine::SceneObject::Create("Yaw");
    std::shared_ptr<engine::SceneObject> pitch = engine::SceneObject::Create("Pitch", yaw);
    std::shared_ptr<engine::SceneObject> zoom = engine::SceneObject::Create("Zoom", pitch);
    std::shared_ptr<CameraOrbitScript> orbit = yaw->AddComponent<CameraOrbitScript>();

    OrbitRig() {
        orbit->cameraYaw = yaw;
        orbit->cameraPitch = pitch;
        orbit->cameraZoom = zoom;
        orbit->initRotation = glm::vec3(30.0f, 45.0f, 0.0f);
        zoom->GetTransform().SetLocalPosition(glm::vec3(1.0f, 2.0f, 9.0f));
    }
    float Yaw() const { return yaw->GetTransform().LocalEulerAngles().y; }
    float Pitch() const { return CameraOrbitScript::ClampAngle(pitch->GetTransform().LocalEulerAngles().x, -180, 180); }
    glm::vec3 Zoom() const { return zoom->GetTransform().LocalPosition(); }
};

}  // namespace ui::testing
