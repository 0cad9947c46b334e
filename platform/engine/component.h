#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/rx/disposable.h"

namespace di {
class Container;
}

namespace engine {

class Component;
class SceneObject;
class Transform;

namespace detail {

struct Lifecycle;

// What the engine needs to do with a component whose static type it knew only when the component was added.
struct ComponentOps {
    const std::type_info* type;
    std::shared_ptr<Component> (*copy)(const Component& original);
    void (*inject)(Component& component, di::Container& container);
};

template <class T>
const ComponentOps* ComponentOpsFor();

}  // namespace detail

// A part of a scene object. The frame loop calls its hooks in this order:
//   Awake      once, when its object is first active in the hierarchy (even if the behaviour is disabled);
//   OnEnable   each time it becomes active and enabled;
//   Start      once, in the update phase, just before its first Update;
//   Update     every frame while active and enabled, then LateUpdate in the late-update phase;
//   OnDisable  each time it stops being active and enabled (also before OnDestroy);
//   OnDestroy  once, when it is destroyed, if it ever woke.
// Objects of a scene that is being built wake only when the scene has finished loading. An exception escaping a
// hook is logged as an error and the frame goes on.
//
// A component is copied with its object by a plain copy of the class (see Clone); a copy starts without owner,
// lifecycle or subscriptions. A component that points at other parts of its own hierarchy overrides
// RemapReferences, so that a copy points at the copied parts.
class Component : public Object {
public:
    ~Component() override;

    // The object this component is part of; MissingReferenceException once the object is gone.
    SceneObject& Owner() const;
    Transform& GetTransform() const;

    // True for plain components; behaviours answer their enabled flag.
    bool EnabledFlag() const { return enabled_; }
    // Its object is active in the hierarchy and the component is enabled.
    bool IsActiveAndEnabled() const;

    // Lookups on the owner (see SceneObject).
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

    // Subscriptions that live as long as this component: released when it is destroyed.
    rx::CompositeDisposable& Disposables() const { return *disposables_; }

    // A detached copy of this component. The default copies the class with its copy constructor; a class that
    // cannot be copied that way overrides this.
    virtual std::shared_ptr<Component> Clone() const;

protected:
    Component();
    Component(const Component& other);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Called once the component is attached by AddComponent, before any lifecycle hook (not for copies).
    virtual void OnAttached() {}
    // Called on a fresh copy: point references into the original hierarchy at their copies.
    virtual void RemapReferences(const ReferenceMap& map) { (void)map; }

    void SetEnabledFlag(bool enabled);

private:
    friend class Behaviour;
    friend class SceneObject;
    friend struct detail::Lifecycle;

    std::weak_ptr<SceneObject> owner_;
    const detail::ComponentOps* ops_ = nullptr;
    std::shared_ptr<rx::CompositeDisposable> disposables_;
    bool enabled_ = true;
    bool awakened_ = false;
    bool on_ = false;  // between OnEnable and OnDisable
    bool started_ = false;
    bool finalised_ = false;
};

// A component that can be switched on and off, and that can run routines.
class Behaviour : public Component {
public:
    bool Enabled() const { return EnabledFlag(); }
    // Runs OnEnable or OnDisable at once when the change makes a difference.
    void SetEnabled(bool enabled) { SetEnabledFlag(enabled); }

    // Starts a routine owned by this behaviour: it stops when the object becomes inactive or the behaviour is
    // destroyed (not when the behaviour is only disabled). The object must be active.
    [[nodiscard]] rx::Subscription StartRoutine(Routine routine);
    void StopAllRoutines();

protected:
    Behaviour();
    Behaviour(const Behaviour& other);

private:
    friend struct detail::Lifecycle;
    std::shared_ptr<rx::CompositeDisposable> routines_;
};

// Ties a subscription to a component's lifetime: `engine::AddTo(stream.Subscribe(...), *this)`.
rx::Subscription AddTo(rx::Subscription subscription, const Component& owner);

}  // namespace engine
