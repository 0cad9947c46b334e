/*
 * Ray casts and world bounds for a box that is stored in its object's own space. Raycast carries
 * the ray into that space, clips it against the three pairs of faces, and takes the entry point
 * back to the world to measure how far it lies. GetBounds goes the other way and moves the corners
 * out to the world. Both read the transform on each call and keep nothing, so a moved object needs
 * no refresh.
 */
#include "platform/engine/collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"

namespace engine {

bool BoxCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    // Written as a negation so that a NaN distance is turned away too.
    if (IsDestroyed() || !IsActiveAndEnabled() || !(maxDistance >= 0.0f))
        return false;
    const float length = glm::length(ray.direction);
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    const glm::vec3 direction = ray.direction / length;
    const Transform& transform = Owner().GetTransform();
    // In the box's own space the box is axis-aligned; the world distance comes back through the world points.
    const glm::vec3 origin = transform.InverseTransformPoint(ray.origin);
    const glm::vec3 step = transform.InverseTransformVector(direction);
    // A box scaled to nothing on some axis has no inside to meet.
    if (!std::isfinite(origin.x + origin.y + origin.z) || !std::isfinite(step.x + step.y + step.z))
        return false;
    // The absolute value keeps low below high when a size is negative.
    const glm::vec3 half = glm::abs(size_) * 0.5f;
    const glm::vec3 low = center_ - half;
    const glm::vec3 high = center_ + half;
    // Starting at 0 makes a ray from inside hit at its origin, and drops a box behind it: faces at
    // -6 and -4 leave at -4, before 0.
    float enter = 0.0f;
    float leave = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to these faces never crosses them, and dividing would give NaN for an
        // origin lying on one.
        if (step[axis] == 0.0f) {
            if (origin[axis] < low[axis] || origin[axis] > high[axis])
                return false;
            continue;
        }
        float t0 = (low[axis] - origin[axis]) / step[axis];
        float t1 = (high[axis] - origin[axis]) / step[axis];
        // A ray going down the axis meets the high face first.
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave)
            return false;
    }
    const glm::vec3 point = transform.TransformPoint(origin + step * enter);
    const float distance = glm::length(point - ray.origin);
    if (!std::isfinite(distance) || distance > maxDistance)
        return false;
    hit.point = point;
    hit.distance = distance;
    return true;
}

Bounds BoxCollider::GetBounds() const {
    const Transform& transform = GetTransform();
    const glm::vec3 half = size_ * 0.5f;
    glm::vec3 min(0.0f);
    glm::vec3 max(0.0f);
    // Each bit of the number picks a side: corner 5 is binary 101, so +x, -y, +z.
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 local = center_ + glm::vec3((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                                                    (corner & 4) ? half.z : -half.z);
        const glm::vec3 world = transform.TransformPoint(local);
        // The first corner seeds both ends; starting from zero would stretch the bounds to the
        // world origin.
        min = corner == 0 ? world : glm::min(min, world);
        max = corner == 0 ? world : glm::max(max, world);
    }
    return Bounds::FromMinMax(min, max);
}

}  // namespace engine
