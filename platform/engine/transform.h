#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/component.h"

namespace engine {

// Rotations use the engine's conventions: Euler angles in degrees, applied about z, then x, then y; the
// camera and every object look along their local +z with +y up.

// The rotation of Euler angles (degrees).
glm::quat EulerToQuaternion(const glm::vec3& degrees);
// Euler angles (degrees, each in [0, 360)) of a rotation.
glm::vec3 QuaternionToEuler(const glm::quat& rotation);
// The rotation that looks along `forward` with `up` as near to up as it can; the identity for a zero forward.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));
// The angle in degrees between two rotations.
float QuaternionAngle(const glm::quat& a, const glm::quat& b);

enum class Space { World, Self };

// Position, rotation and scale of a scene object relative to its parent's transform. Every object has exactly one;
// user-interface objects have a RectTransform instead.
class Transform : public Component {
public:
    Transform() = default;
    Transform(const Transform&) = default;

    // The parent object's transform; nullptr at the root.
    Transform* Parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const;
    Transform& GetChild(std::size_t index) const;

    virtual glm::vec3 LocalPosition() const { return localPosition_; }
    virtual void SetLocalPosition(const glm::vec3& position) { localPosition_ = position; }
    glm::quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& rotation) { localRotation_ = glm::normalize(rotation); }
    glm::vec3 LocalEulerAngles() const { return QuaternionToEuler(localRotation_); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { localRotation_ = EulerToQuaternion(degrees); }
    glm::vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& scale) { localScale_ = scale; }

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& position);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& rotation);
    glm::vec3 EulerAngles() const { return QuaternionToEuler(Rotation()); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuaternion(degrees)); }
    // The world scale, read off the world matrix along the object's own axes (exact without skew).
    glm::vec3 LossyScale() const;

    glm::vec3 Right() const { return Rotation() * glm::vec3(1.0f, 0.0f, 0.0f); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0.0f, 1.0f, 0.0f); }
    glm::vec3 Forward() const { return Rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }

    // Turns by Euler angles (degrees) about the object's own axes or the world's.
    void Rotate(const glm::vec3& degrees, Space relativeTo = Space::Self);
    void Rotate(const glm::vec3& axis, float degrees, Space relativeTo = Space::Self);
    void Translate(const glm::vec3& translation, Space relativeTo = Space::Self);

    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;

    // Points move, rotate and scale; directions only rotate; vectors rotate and scale.
    glm::vec3 TransformPoint(const glm::vec3& point) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& point) const;
    glm::vec3 TransformDirection(const glm::vec3& direction) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& direction) const;
    glm::vec3 TransformVector(const glm::vec3& vector) const;
    glm::vec3 InverseTransformVector(const glm::vec3& vector) const;

protected:
    glm::mat4 LocalMatrix() const;

private:
    glm::vec3 localPosition_ = glm::vec3(0.0f);
    glm::quat localRotation_ = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 localScale_ = glm::vec3(1.0f);
};

}  // namespace engine
