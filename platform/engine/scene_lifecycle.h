#pragma once

// The engine's lifecycle machinery, shared by the scene object and the scene manager. Not for game code.

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"

namespace engine::detail {

struct Lifecycle {
    // Whether the object's scene has finished loading, so that its components may wake.
    static bool IsLive(const SceneObject& object);

    // Brings every component of the object and its descendants to the state its flags ask for: Awake on first
    // activity, OnEnable or OnDisable on changes. Does nothing while the object is not live.
    static void RefreshTree(SceneObject& object);
    static void RefreshComponent(Component& component);

    static void MarkDestroyed(SceneObject& object);
    // Marks destroyed at once and queues the removal for the end of the frame.
    static void Destroy(SceneObject& object);
    static void Destroy(Component& component);
    // Runs the last hooks and removes the parts now.
    static void FinaliseNow(SceneObject& object);
    static void FinaliseNow(Component& component);
    // Removes whatever was destroyed, including what the removal destroys.
    static void FlushDestroyed(SceneManager& manager);

    static void RunUpdate(SceneManager& manager);
    static void RunLateUpdate(SceneManager& manager);

    // Points the object and its descendants at a scene.
    static void SetScene(SceneObject& object, Scene* scene);
    // Every component of the object and its descendants, in hierarchy order.
    static void CollectComponents(const SceneObject& object, std::vector<std::shared_ptr<Component>>& out);

    // Copies a hierarchy detached from any scene, recording each original with its copy in `map` and every
    // copied component in `copies`.
    static std::shared_ptr<SceneObject> CopyNode(const SceneObject& original, ReferenceMap& map,
                                                 std::vector<std::shared_ptr<Component>>& copies);
    static std::shared_ptr<SceneObject> Instantiate(const SceneObject& original, SceneObject* parent,
                                                    bool instantiateInWorldSpace, di::Container* container,
                                                    ReferenceMap& map);

    // A new object with a plain transform, under `parent` or at the root of `scene`.
    static std::shared_ptr<SceneObject> Create(std::string name, SceneObject* parent, Scene* scene);
    // Injects every component of the scene that no binding names, from the scene's container.
    static void InjectUnbound(Scene& scene, const std::unordered_set<const Object*>& bound);

    // Calls a hook; an exception escaping it is logged as an error.
    static void Call(Component& component, void (Component::*hook)());
};

}  // namespace engine::detail
