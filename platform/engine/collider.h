#pragma once

#include <glm/glm.hpp>

#include "platform/engine/camera.h"
#include "platform/engine/component.h"

namespace engine {

// Where a ray met a collider.
struct RaycastHit {
    glm::vec3 point = glm::vec3(0.0f);
    // Along the ray, in world units.
    float distance = 0.0f;
};

// An axis-aligned box in world space: its centre and half its size.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    bool operator==(const Bounds&) const = default;

    glm::vec3 Min() const { return center - extents; }
    glm::vec3 Max() const { return center + extents; }
    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
};

// A box in its object's space, `Center` ± `Size` / 2, placed by the object's transform (position, rotation and
// scale). It takes part in ray casts only while enabled on an active object.
class BoxCollider final : public Behaviour {
public:
    BoxCollider() = default;
    BoxCollider(const BoxCollider&) = default;

    glm::vec3 Center() const { return center_; }
    void SetCenter(const glm::vec3& center) { center_ = center; }
    glm::vec3 Size() const { return size_; }
    void SetSize(const glm::vec3& size) { size_ = size; }

    // The nearest point where `ray` enters the box within `maxDistance` of its origin (a ray starting inside the
    // box hits where it starts). False, with `hit` untouched, when it misses, the direction is zero or the
    // collider is disabled.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    // The world-space box that holds the box's eight corners where its transform puts them.
    engine::Bounds GetBounds() const;

private:
    glm::vec3 center_ = glm::vec3(0.0f);
    glm::vec3 size_ = glm::vec3(1.0f);
};

}  // namespace engine
