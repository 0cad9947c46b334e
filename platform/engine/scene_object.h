#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/di/container.h"
#include "platform/di/type_name.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/rx/disposable.h"

namespace engine {

class RectTransform;
class Scene;

// Layers are numbers 0 to 31 with names, as the project settings give them.
class LayerMask {
public:
    static constexpr int Count = 32;
    // The layer of this name, or -1 when none has it.
    static int NameToLayer(std::string_view name);
    // The name of a layer, "" for an unnamed one.
    static std::string LayerToName(int layer);
    // Names a layer (8 and above are free for the project; 0 "Default" and 5 "UI" are named already).
    static void SetLayerName(int layer, std::string name);
};

// A node of the scene: a name, an active flag, a transform, components and ordered children. Scene objects are
// owned by their parent, or by their scene at the root, and handed out as shared pointers; hold Ref<SceneObject>
// to refer to one without keeping it.
//
// Destroying an object (engine::Destroy) marks it and everything under it destroyed at once; OnDisable and
// OnDestroy run, and the object leaves its parent, at the end of the frame.
class SceneObject final : public Object {
public:
    // A new, active object with a plain transform, under `parent` or at the root of the active scene.
    static std::shared_ptr<SceneObject> Create(std::string name = "New Object", SceneObject* parent = nullptr);
    static std::shared_ptr<SceneObject> Create(std::string name, const std::shared_ptr<SceneObject>& parent) {
        return Create(std::move(name), parent.get());
    }
    std::shared_ptr<SceneObject> CreateChild(std::string name) { return Create(std::move(name), this); }
    // An object kept outside every scene, as a stored asset is: it and its children never wake and get no
    // updates; copies of it (Instantiate) join a scene. It lives as long as something holds it.
    static std::shared_ptr<SceneObject> CreateStored(std::string name = "New Object");

    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    // std::out_of_range outside 0 to 31.
    void SetLayer(int layer);

    // Its own flag; it is active in the hierarchy when it and every ancestor are active.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // The scene the object belongs to; nullptr for a stored object and once the object is destroyed.
    Scene* GetScene() const { return scene_; }

    // --- Hierarchy -------------------------------------------------------------------------------------------
    SceneObject* Parent() const { return parent_; }
    // Moves the object under `parent` (nullptr: to the root of its scene), as the last child. With
    // worldPositionStays the world position, rotation and scale are kept, otherwise the local ones.
    // std::invalid_argument for a parent that is the object itself or lies under it, and for a move between a
    // scene and a stored object.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    void SetParent(const std::shared_ptr<SceneObject>& parent, bool worldPositionStays = true) {
        SetParent(parent.get(), worldPositionStays);
    }
    std::size_t ChildCount() const { return children_.size(); }
    // std::out_of_range past the last child.
    std::shared_ptr<SceneObject> GetChild(std::size_t index) const;
    const std::vector<std::shared_ptr<SceneObject>>& Children() const { return children_; }
    // Position among its siblings (or among the scene's root objects).
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // The descendant at a path of child names joined by '/' ("Content/Title"); empty when there is none.
    std::shared_ptr<SceneObject> Find(std::string_view path) const;
    // True when `ancestor` is this object or lies above it.
    bool IsChildOf(const SceneObject& ancestor) const;

    // --- Components ------------------------------------------------------------------------------------------
    Transform& GetTransform() const { return *transform_; }
    // The rect transform of a user-interface object; empty for a plain one.
    std::shared_ptr<RectTransform> GetRectTransform() const;

    // Adds a component made with these arguments. On a live active object it wakes (and is enabled) at once.
    // Adding a RectTransform turns the plain transform into one, keeping position, rotation and scale.
    template <class T, class... TArgs>
    std::shared_ptr<T> AddComponent(TArgs&&... args);

    // Lookups skip destroyed components. The children and parent forms look at this object first, then depth
    // first through the children in order (or up through the ancestors); without includeInactive they look
    // only at objects that are active in the hierarchy.
    template <class T>
    std::shared_ptr<T> GetComponent() const;
    template <class T>
    std::vector<std::shared_ptr<T>> GetComponents() const;
    template <class T>
    std::shared_ptr<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<std::shared_ptr<T>> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    std::shared_ptr<T> GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<std::shared_ptr<T>> GetComponentsInParent(bool includeInactive = false) const;
    // Every component, the transform first, in the order they were added (destroyed ones included until the
    // end of the frame).
    const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }

    // Subscriptions that live as long as this object: released when it is destroyed.
    rx::CompositeDisposable& Disposables() const { return *disposables_; }

private:
    friend struct detail::Lifecycle;

    struct Token {};

public:
    SceneObject(Token, std::string name);

private:
    void Attach(const std::shared_ptr<Component>& component, const detail::ComponentOps* ops);
    std::shared_ptr<RectTransform> UpgradeToRectTransform();
    std::vector<std::shared_ptr<SceneObject>>& Siblings() const;
    bool IsLive() const;

    template <class T>
    void CollectInChildren(std::vector<std::shared_ptr<T>>& found, bool includeInactive, bool firstOnly) const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::vector<std::shared_ptr<SceneObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    std::shared_ptr<Transform> transform_;
    std::shared_ptr<rx::CompositeDisposable> disposables_;
    bool finalised_ = false;
};

// Marks the object (with everything under it) or the component destroyed at once; the hooks run and the parts
// are removed at the end of the frame. A transform cannot be destroyed on its own: that is logged and ignored.
void Destroy(SceneObject& object);
void Destroy(Component& component);
template <class T>
void Destroy(const std::shared_ptr<T>& object) {
    if (object)
        Destroy(*object);
}
template <class T>
void Destroy(const Ref<T>& object) {
    if (auto alive = object.Lock())
        Destroy(*alive);
}

// Keeps a root object when another scene is loaded.
void DontDestroyOnLoad(SceneObject& object);

// A copy of the object with its components and children, named with " (Clone)". With a parent and without
// instantiateInWorldSpace, the copy takes the original's local position, rotation and scale under the new parent;
// otherwise it keeps the original's world position and rotation. Components of the copy that refer into the
// copied hierarchy are pointed at the copied parts. The copy wakes at once where it is active.
std::shared_ptr<SceneObject> Instantiate(const SceneObject& original, SceneObject* parent = nullptr,
                                         bool instantiateInWorldSpace = false);
// The same for the object of a component; returns the copy's matching component.
template <class T>
requires std::derived_from<T, Component> std::shared_ptr<T> Instantiate(const T& original,
                                                                        SceneObject* parent = nullptr,
                                                                        bool instantiateInWorldSpace = false);
// The same, with every component of the copy injected from `container` before it wakes.
std::shared_ptr<SceneObject> InstantiateInjected(di::Container& container, const SceneObject& original,
                                                 SceneObject* parent = nullptr);

// Ties a subscription to an object's lifetime.
rx::Subscription AddTo(rx::Subscription subscription, const SceneObject& owner);

// --- Templates -----------------------------------------------------------------------------------------------

namespace detail {

template <class T>
std::shared_ptr<Component> CopyComponent(const Component& original) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return std::make_shared<T>(static_cast<const T&>(original));
    } else {
        throw std::logic_error("The component '" + di::TypeName<T>() +
                               "' cannot be copied: give it a copy constructor or override Clone");
    }
}

template <class T>
void InjectComponent(Component& component, di::Container& container) {
    container.Inject(std::shared_ptr<T>(component.shared_from_this(), static_cast<T*>(&component)));
}

template <class T>
const ComponentOps* ComponentOpsFor() {
    static const ComponentOps ops{&typeid(T), &CopyComponent<T>, &InjectComponent<T>};
    return &ops;
}

}  // namespace detail

template <class T, class... TArgs>
std::shared_ptr<T> SceneObject::AddComponent(TArgs&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a class derived from engine::Component");
    if constexpr (std::is_base_of_v<Transform, T>) {
        static_assert(std::is_same_v<T, RectTransform> && sizeof...(TArgs) == 0,
                      "an object has one transform; only a RectTransform can replace it");
        return UpgradeToRectTransform();
    } else {
        auto component = std::make_shared<T>(std::forward<TArgs>(args)...);
        Attach(component, detail::ComponentOpsFor<T>());
        return component;
    }
}

template <class T>
std::shared_ptr<T> SceneObject::GetComponent() const {
    for (const auto& component : components_) {
        if (component->IsDestroyed())
            continue;
        if (auto typed = std::dynamic_pointer_cast<T>(component))
            return typed;
    }
    return nullptr;
}

template <class T>
std::vector<std::shared_ptr<T>> SceneObject::GetComponents() const {
    std::vector<std::shared_ptr<T>> found;
    for (const auto& component : components_) {
        if (component->IsDestroyed())
            continue;
        if (auto typed = std::dynamic_pointer_cast<T>(component))
            found.push_back(std::move(typed));
    }
    return found;
}

template <class T>
void SceneObject::CollectInChildren(std::vector<std::shared_ptr<T>>& found, bool includeInactive,
                                    bool firstOnly) const {
    if (IsDestroyed() || (!includeInactive && !ActiveInHierarchy()))
        return;
    for (const auto& component : components_) {
        if (component->IsDestroyed())
            continue;
        if (auto typed = std::dynamic_pointer_cast<T>(component)) {
            found.push_back(std::move(typed));
            if (firstOnly)
                return;
        }
    }
    for (const auto& child : children_) {
        child->CollectInChildren(found, includeInactive, firstOnly);
        if (firstOnly && !found.empty())
            return;
    }
}

template <class T>
std::shared_ptr<T> SceneObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<std::shared_ptr<T>> found;
    CollectInChildren(found, includeInactive, true);
    return found.empty() ? nullptr : found.front();
}

template <class T>
std::vector<std::shared_ptr<T>> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<std::shared_ptr<T>> found;
    CollectInChildren(found, includeInactive, false);
    return found;
}

template <class T>
std::shared_ptr<T> SceneObject::GetComponentInParent(bool includeInactive) const {
    for (const SceneObject* object = this; object != nullptr; object = object->parent_) {
        if (object->IsDestroyed() || (!includeInactive && !object->ActiveInHierarchy()))
            continue;
        if (auto found = object->GetComponent<T>())
            return found;
    }
    return nullptr;
}

template <class T>
std::vector<std::shared_ptr<T>> SceneObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<std::shared_ptr<T>> found;
    for (const SceneObject* object = this; object != nullptr; object = object->parent_) {
        if (object->IsDestroyed() || (!includeInactive && !object->ActiveInHierarchy()))
            continue;
        for (auto& component : object->GetComponents<T>())
            found.push_back(std::move(component));
    }
    return found;
}

template <class T>
std::shared_ptr<T> Component::GetComponent() const {
    return Owner().GetComponent<T>();
}
template <class T>
std::vector<std::shared_ptr<T>> Component::GetComponents() const {
    return Owner().GetComponents<T>();
}
template <class T>
std::shared_ptr<T> Component::GetComponentInChildren(bool includeInactive) const {
    return Owner().GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<std::shared_ptr<T>> Component::GetComponentsInChildren(bool includeInactive) const {
    return Owner().GetComponentsInChildren<T>(includeInactive);
}
template <class T>
std::shared_ptr<T> Component::GetComponentInParent(bool includeInactive) const {
    return Owner().GetComponentInParent<T>(includeInactive);
}
template <class T>
std::vector<std::shared_ptr<T>> Component::GetComponentsInParent(bool includeInactive) const {
    return Owner().GetComponentsInParent<T>(includeInactive);
}

namespace detail {
// Instantiate, also handing back which copy belongs to which original.
std::shared_ptr<SceneObject> InstantiateMapped(const SceneObject& original, SceneObject* parent,
                                               bool instantiateInWorldSpace, di::Container* container,
                                               ReferenceMap& map);
}  // namespace detail

template <class T>
requires std::derived_from<T, Component> std::shared_ptr<T> Instantiate(const T& original, SceneObject* parent,
                                                                        bool instantiateInWorldSpace) {
    ReferenceMap map;
    detail::InstantiateMapped(original.Owner(), parent, instantiateInWorldSpace, nullptr, map);
    return std::dynamic_pointer_cast<T>(map.Find(&original));
}

}  // namespace engine
