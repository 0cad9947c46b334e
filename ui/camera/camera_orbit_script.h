#pragma once

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"

namespace ui {

// The rig of a camera that turns and zooms around the sculpture: a yaw pivot, a pitch pivot under it and a zoom
// node under that, which carries the camera.
class CameraOrbitScript : public engine::Behaviour {
public:
    CameraOrbitScript() = default;
    CameraOrbitScript(const CameraOrbitScript&) = default;

    engine::Ref<engine::SceneObject> cameraYaw;
    engine::Ref<engine::SceneObject> cameraPitch;
    engine::Ref<engine::SceneObject> cameraZoom;
    // The zoom node's local z after a reset.
    float distance = 5.0f;
    // Pitch limits, in degrees.
    float yMinLimit = -20.0f;
    float yMaxLimit = 80.0f;
    // Limits of the zoom node's local z.
    float distanceMin = 0.5f;
    float distanceMax = 15.0f;
    float zoomMultiplier = 20.0f;
    float horizontalRotationMultiplier = 4.0f;
    float verticalRotationMultiplier = 2.0f;
    // x: the pitch after a reset, y: the yaw after a reset, in degrees.
    glm::vec3 initRotation = glm::vec3(0.0f);

    // Back to the reset rotation and distance.
    void InitPosition();
    // Turns by fractions of the screen height (rotateX about the vertical axis, rotateY about the horizontal one,
    // within the pitch limits) and moves the zoom node by a pinch, within the distance limits.
    void Rotate(float rotateX, float rotateY, float zoom);

    // The angle brought into (-180, 180] by one turn at most, then clamped to [min, max].
    static float ClampAngle(float angle, float min, float max);

protected:
    void RemapReferences(const engine::ReferenceMap& map) override;
};

}  // namespace ui
