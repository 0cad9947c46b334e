/*
 * Derives world position, rotation and scale from each transform's local values by walking up the
 * parent chain on every call. World setters go the other way, turning the value into the parent's
 * space and storing it as local. The hierarchy itself belongs to the scene objects, so parent and
 * child calls are forwarded to the owner.
 */
#include "platform/engine/transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/engine/scene_object.h"

namespace engine {

namespace {

constexpr glm::vec3 kRight(1.0f, 0.0f, 0.0f);
constexpr glm::vec3 kUp(0.0f, 1.0f, 0.0f);
constexpr glm::vec3 kForward(0.0f, 0.0f, 1.0f);

// Maps an angle into [0, 360): -90 becomes 270 and 725 becomes 5.
float NormalizeDegrees(float degrees) {
    float angle = std::fmod(degrees, 360.0f);
    if (angle < 0.0f)
        angle += 360.0f;
    // A tiny negative angle rounds up to exactly 360 when shifted.
    if (angle >= 360.0f)
        angle = 0.0f;
    return angle;
}

// Shortest turn between two unit vectors; normalising (1 + dot, cross) halves the angle. For
// opposite vectors that quaternion vanishes, so a half turn about up stands in, which suits a
// `from` at right angles to up, such as kForward.
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    const float d = glm::dot(from, to);
    if (d < -0.999999f)
        return glm::angleAxis(glm::pi<float>(), kUp);
    const glm::vec3 c = glm::cross(from, to);
    return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

}  // namespace

glm::quat EulerToQuaternion(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    // Acts on a vector right to left: z, then x, then y. QuaternionToEuler relies on this order.
    return glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, kForward);
}

glm::vec3 QuaternionToEuler(const glm::quat& rotation) {
    // The matrix of y * x * z rotations; m[column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // This element is -sin(x); the clamp keeps rounding from pushing asin outside its domain.
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    // Near the poles only a combination of y and z survives: (90, 50, 20) comes back as (90, 30,
    // 0), the same rotation.
    if (std::abs(sinX) < 0.999999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: the turn about z is folded into the one about y.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {NormalizeDegrees(glm::degrees(x)), NormalizeDegrees(glm::degrees(y)), NormalizeDegrees(glm::degrees(z))};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    if (glm::length(forward) < 1e-6f)
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 f = glm::normalize(forward);
    const glm::vec3 side = glm::cross(up, f);
    // With `forward` parallel to `up` there is no side axis to normalise.
    if (glm::length(side) < 1e-6f)
        return FromToRotation(kForward, f);
    const glm::vec3 r = glm::normalize(side);
    // Recomputed because `up` need not be perpendicular to `forward`; the matrix columns must be
    // orthonormal.
    const glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

float QuaternionAngle(const glm::quat& a, const glm::quat& b) {
    // q and -q are one rotation, hence the abs; the min guards acos against rounding above 1.
    const float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

Transform* Transform::Parent() const {
    SceneObject* parent = Owner().Parent();
    return parent != nullptr ? &parent->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    Owner().SetParent(parent != nullptr ? &parent->Owner() : nullptr, worldPositionStays);
}

std::size_t Transform::ChildCount() const {
    return Owner().ChildCount();
}

Transform& Transform::GetChild(std::size_t index) const {
    return Owner().GetChild(index)->GetTransform();
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::mat4_cast(localRotation_);
    // Scaling the columns gives rotation times scale, so a point is scaled first, then rotated,
    // then moved.
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = glm::vec4(LocalPosition(), 1.0f);
    return m;
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    glm::mat4 m = LocalMatrix();
    for (const Transform* parent = Parent(); parent != nullptr; parent = parent->Parent()) {
        m = parent->LocalMatrix() * m;
    }
    return m;
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

glm::vec3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent != nullptr ? parent->TransformPoint(LocalPosition()) : LocalPosition();
}

void Transform::SetPosition(const glm::vec3& position) {
    const Transform* parent = Parent();
    SetLocalPosition(parent != nullptr ? parent->InverseTransformPoint(position) : position);
}

glm::quat Transform::Rotation() const {
    const Transform* parent = Parent();
    return parent != nullptr ? parent->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const glm::quat& rotation) {
    const Transform* parent = Parent();
    // World is parent times local, so the parent's inverse goes on the left: under a parent at 90
    // about y, a world 120 is stored as 30.
    SetLocalRotation(parent != nullptr ? glm::inverse(parent->Rotation()) * rotation : rotation);
}

glm::vec3 Transform::LossyScale() const {
    const glm::mat3 world(LocalToWorldMatrix());
    // Undoing the world rotation leaves scale on the diagonal. Skew from a rotated child under
    // uneven scale lies off it and is dropped.
    const glm::mat3 unrotated = glm::transpose(glm::mat3_cast(Rotation())) * world;
    return {unrotated[0][0], unrotated[1][1], unrotated[2][2]};
}

void Transform::Rotate(const glm::vec3& degrees, Space relativeTo) {
    const glm::quat turn = EulerToQuaternion(degrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the transform's own axes; on the left, about the
        // world's.
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * Rotation());
    }
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space relativeTo) {
    // `axis` may have any length except zero, which cannot be normalised.
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * Rotation());
    }
}

void Transform::Translate(const glm::vec3& translation, Space relativeTo) {
    // TransformDirection ignores scale, so a Self move covers the given distance in world units
    // even on a scaled object.
    SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& point) const {
    const glm::vec3 inParent = LocalPosition() + localRotation_ * (localScale_ * point);
    const Transform* parent = Parent();
    return parent != nullptr ? parent->TransformPoint(inParent) : inParent;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& point) const {
    const Transform* parent = Parent();
    // Undoes the outermost ancestor first, the reverse of TransformPoint.
    const glm::vec3 inParent = parent != nullptr ? parent->InverseTransformPoint(point) : point;
    // Each scale component must be non-zero for a finite result.
    return (glm::inverse(localRotation_) * (inParent - LocalPosition())) / localScale_;
}

glm::vec3 Transform::TransformDirection(const glm::vec3& direction) const {
    return Rotation() * direction;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& direction) const {
    return glm::inverse(Rotation()) * direction;
}

glm::vec3 Transform::TransformVector(const glm::vec3& vector) const {
    // Like TransformPoint without the offset: at scale 2, (1, 0, 0) comes out with length 2.
    const glm::vec3 inParent = localRotation_ * (localScale_ * vector);
    const Transform* parent = Parent();
    return parent != nullptr ? parent->TransformVector(inParent) : inParent;
}

glm::vec3 Transform::InverseTransformVector(const glm::vec3& vector) const {
    const Transform* parent = Parent();
    const glm::vec3 inParent = parent != nullptr ? parent->InverseTransformVector(vector) : vector;
    return (glm::inverse(localRotation_) * inParent) / localScale_;
}

}  // namespace engine
