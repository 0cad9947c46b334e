#pragma once

#include <memory>
#include <string>

#include "framework/scene_components.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"

namespace ui {

// The name of the component's object, or "(destroyed)" once it is gone, for error messages.
inline std::string OwnerName(const engine::Component& component) {
    try {
        return component.Owner().Name();
    } catch (const engine::MissingReferenceException&) {
        return "(destroyed)";
    }
}

// The scene object a component was given, or a MissingSceneReferenceException naming the component and field.
template <class T>
std::shared_ptr<T> RequireSceneReference(const engine::Ref<T>& reference, const engine::Component& owner,
                                         const char* component, const char* field) {
    if (auto alive = reference.Lock())
        return alive;
    throw framework::MissingSceneReferenceException(component, OwnerName(owner), field);
}

}  // namespace ui
