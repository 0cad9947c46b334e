#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/collider.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace gameplay {

// Carried by a level object: its colliders, and the corners of the box that holds all their bounds.
class LevelScript : public engine::Behaviour {
public:
    LevelScript() = default;
    LevelScript(const LevelScript&) = default;

    std::vector<engine::Ref<engine::BoxCollider>> colliders;

    // The component-wise minimum and maximum corners of the colliders' bounds. Without a live collider there is
    // no box: MissingReferenceException naming the object.
    glm::vec3 Min() const;
    glm::vec3 Max() const;

protected:
    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    engine::Bounds Union() const;
};

}  // namespace gameplay
