/*
 * Computes the box around a level's colliders anew on each call, so both corners follow the
 * colliders as they are at that moment.
 */
#include "gameplay/ingame/level_script.h"

#include <memory>

#include "platform/engine/scene_object.h"

namespace gameplay {

glm::vec3 LevelScript::Min() const {
    return Union().Min();
}

glm::vec3 LevelScript::Max() const {
    return Union().Max();
}

engine::Bounds LevelScript::Union() const {
    bool any = false;
    glm::vec3 min(0.0f);
    glm::vec3 max(0.0f);
    for (const auto& reference : colliders) {
        const std::shared_ptr<engine::BoxCollider> collider = reference.Lock();
        if (!collider)
            continue;
        const engine::Bounds bounds = collider->GetBounds();
        // The first live collider sets both corners outright; merging it with the zero vectors
        // would pull the origin into a box that may lie far from it.
        min = any ? glm::min(min, bounds.Min()) : bounds.Min();
        max = any ? glm::max(max, bounds.Max()) : bounds.Max();
        any = true;
    }
    if (!any)
        throw engine::MissingReferenceException("LevelScript on '" + Owner().Name() + "' has no collider");
    return engine::Bounds::FromMinMax(min, max);
}

void LevelScript::RemapReferences(const engine::ReferenceMap& map) {
    for (auto& collider : colliders)
        map.Remap(collider);
}

}  // namespace gameplay
