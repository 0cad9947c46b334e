/*
 * Drives three nested scene objects that each hold one part of the camera's pose: yaw, pitch and
 * distance. Both InitPosition and Rotate write straight to their transforms, so the pose lives
 * there and not in this class. Rotate applies the limits on each call, even with zero arguments.
 */
#include "ui/camera/camera_orbit_script.h"

#include <algorithm>

#include "platform/engine/transform.h"

namespace ui {

void CameraOrbitScript::InitPosition() {
    cameraYaw->GetTransform().SetLocalEulerAngles(glm::vec3(0.0f, initRotation.y, 0.0f));
    cameraPitch->GetTransform().SetLocalEulerAngles(glm::vec3(initRotation.x, 0.0f, 0.0f));
    engine::Transform& zoomNode = cameraZoom->GetTransform();
    glm::vec3 position = zoomNode.LocalPosition();
    position.z = distance;
    zoomNode.SetLocalPosition(position);
}

void CameraOrbitScript::Rotate(float rotateX, float rotateY, float zoom) {
    // The pitch span scales yaw too: with limits -20 and 80, 0.1 of the height yaws by 4 x 0.1 x
    // 100 = 40 degrees.
    const float range = yMaxLimit - yMinLimit;
    engine::Transform& yaw = cameraYaw->GetTransform();
    engine::Transform& pitch = cameraPitch->GetTransform();
    yaw.Rotate(glm::vec3(0.0f, horizontalRotationMultiplier * rotateX * range, 0.0f), engine::Space::Self);
    // Moving the finger up tilts by a negative angle.
    pitch.Rotate(glm::vec3(-(verticalRotationMultiplier * rotateY * range), 0.0f, 0.0f), engine::Space::Self);
    // A tilt of -10 degrees read back as 350 would jump to the upper limit without ClampAngle's
    // wrap.
    const float clamped = ClampAngle(pitch.LocalEulerAngles().x, yMinLimit, yMaxLimit);
    pitch.SetLocalEulerAngles(glm::vec3(clamped, 0.0f, 0.0f));

    engine::Transform& zoomNode = cameraZoom->GetTransform();
    glm::vec3 position = zoomNode.LocalPosition();
    // std::clamp requires distanceMin not to exceed distanceMax.
    position.z = std::clamp(position.z + zoomMultiplier * zoom, distanceMin, distanceMax);
    zoomNode.SetLocalPosition(position);
}

float CameraOrbitScript::ClampAngle(float angle, float min, float max) {
    if (angle < -180.0f)
        angle += 360.0f;
    if (angle > 180.0f)
        angle -= 360.0f;
    // The engine's clamp: the lower limit wins when the limits are crossed.
    return angle < min ? min : (angle > max ? max : angle);
}

void CameraOrbitScript::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(cameraYaw);
    map.Remap(cameraPitch);
    map.Remap(cameraZoom);
}

}  // namespace ui
