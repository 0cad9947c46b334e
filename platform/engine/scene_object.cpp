/*
 * Keeps the tree of scene objects with their components and moves both through waking, switching
 * on and off, copying and destruction. Public calls such as SetActive, SetParent and Attach change
 * flags or links first, then let Lifecycle compare those flags with what each component was last
 * told and call the hooks that are due. Parents hold their children and objects hold their
 * components by shared pointer, while the links back up do not own. Destruction has two steps: a
 * tree is marked at once, and finalising it later runs the last hooks, ends subscriptions and cuts
 * the links.
 */
#include "platform/engine/scene_object.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>
#include <typeinfo>

#include "platform/engine/frame_loop.h"
#include "platform/engine/log.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_lifecycle.h"

namespace engine {

namespace {

// One table for the whole program, built on first use. Layers without a name, such as 3, hold an
// empty string.
std::array<std::string, LayerMask::Count>& LayerNames() {
    static std::array<std::string, LayerMask::Count> names = [] {
        std::array<std::string, LayerMask::Count> initial;
        initial[0] = "Default";
        initial[1] = "TransparentFX";
        initial[2] = "Ignore Raycast";
        initial[4] = "Water";
        initial[5] = "UI";
        return initial;
    }();
    return names;
}

// The setters refuse a layer out of range through this, while LayerToName answers one with an
// empty name.
void CheckLayer(int layer) {
    if (layer < 0 || layer >= LayerMask::Count) {
        throw std::out_of_range("A layer is a number from 0 to 31, not " + std::to_string(layer));
    }
}

// The object must already be held by a shared_ptr, so this cannot be used from its constructor.
std::shared_ptr<SceneObject> SharedOf(SceneObject& object) {
    return std::static_pointer_cast<SceneObject>(object.shared_from_this());
}

std::shared_ptr<Component> SharedOf(Component& component) {
    return std::static_pointer_cast<Component>(component.shared_from_this());
}

}  // namespace

// --- LayerMask -------------------------------------------------------------------------------------------------

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers are stored as empty strings, so without this test an empty name would match
    // layer 3.
    if (name.empty())
        return -1;
    const auto& names = LayerNames();
    // When two layers share a name, the lower number is found.
    for (int layer = 0; layer < Count; ++layer) {
        if (names[layer] == name)
            return layer;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= Count)
        return {};
    return LayerNames()[layer];
}

void LayerMask::SetLayerName(int layer, std::string name) {
    CheckLayer(layer);
    LayerNames()[layer] = std::move(name);
}

// --- Component -------------------------------------------------------------------------------------------------

Component::Component() : disposables_(std::make_shared<rx::CompositeDisposable>()) {}

// The copy gets its own empty set of subscriptions, so ending the copy leaves those of the
// original running. Its owner is set later, by whoever attaches it.
Component::Component(const Component& other)
    : Object(other), disposables_(std::make_shared<rx::CompositeDisposable>()), enabled_(other.enabled_) {}

// Whatever still listens on behalf of a component must not outlive it.
Component::~Component() {
    disposables_->Dispose();
}

// The link to the owner is weak and the local pointer ends on return, so the reference is good
// only while something else holds the object.
SceneObject& Component::Owner() const {
    std::shared_ptr<SceneObject> owner = owner_.lock();
    if (!owner)
        throw MissingReferenceException();
    return *owner;
}

Transform& Component::GetTransform() const {
    return Owner().GetTransform();
}

// Unlike Owner, this answers false instead of throwing when the object is gone. It reads the flags
// and does not tell whether OnEnable has already run.
bool Component::IsActiveAndEnabled() const {
    if (IsDestroyed() || !enabled_)
        return false;
    std::shared_ptr<SceneObject> owner = owner_.lock();
    return owner && owner->ActiveInHierarchy();
}

std::shared_ptr<Component> Component::Clone() const {
    // The table of operations is filled in when a component joins an object, and it knows the
    // concrete class to copy.
    if (ops_ == nullptr)
        throw std::logic_error("Only a component added with AddComponent can be copied");
    return ops_->copy(*this);
}

// Under an inactive object only the flag changes; OnEnable follows when the object is switched on
// and the flag is still set.
void Component::SetEnabledFlag(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    detail::Lifecycle::RefreshComponent(*this);
}

Behaviour::Behaviour() : routines_(std::make_shared<rx::CompositeDisposable>()) {}

// A copied behaviour starts with no routines, even when the original has some running.
Behaviour::Behaviour(const Behaviour& other)
    : Component(other), routines_(std::make_shared<rx::CompositeDisposable>()) {}

rx::Subscription Behaviour::StartRoutine(Routine routine) {
    std::shared_ptr<SceneObject> owner = owner_.lock();
    // The enabled flag is not asked for: a behaviour that is switched off may still start
    // routines, in line with RefreshComponent, which stops them only when the object is inactive.
    if (IsDestroyed() || !owner || !detail::Lifecycle::IsLive(*owner) || !owner->ActiveInHierarchy()) {
        throw std::logic_error("A routine can only start on a behaviour whose object is active");
    }
    rx::Subscription handle = FrameLoop::Current().StartRoutine(std::move(routine));
    // Kept here as well as by the caller, so that StopAllRoutines can end the routine.
    routines_->Add(handle);
    return handle;
}

void Behaviour::StopAllRoutines() {
    // Clear ends the routines but leaves the set usable, so new ones can start afterwards; Dispose
    // would close it for good.
    routines_->Clear();
}

// Ties the subscription to the component, so it ends when the component is finalised at the
// latest. It is returned as well, so the caller can end it sooner.
rx::Subscription AddTo(rx::Subscription subscription, const Component& owner) {
    owner.Disposables().Add(subscription);
    return subscription;
}

rx::Subscription AddTo(rx::Subscription subscription, const SceneObject& owner) {
    owner.Disposables().Add(subscription);
    return subscription;
}

// --- SceneObject -----------------------------------------------------------------------------------------------

SceneObject::SceneObject(Token, std::string name)
    : name_(std::move(name)), disposables_(std::make_shared<rx::CompositeDisposable>()) {}

// Covers objects that are released without being finalised, such as a stored hierarchy whose last
// holder lets go.
SceneObject::~SceneObject() {
    disposables_->Dispose();
}

std::shared_ptr<SceneObject> SceneObject::Create(std::string name, SceneObject* parent) {
    // Only a root needs a current manager. A child takes its parent's scene, which is none under a
    // stored parent.
    Scene* scene = parent != nullptr ? parent->scene_ : &SceneManager::Current().ActiveScene();
    return detail::Lifecycle::Create(std::move(name), parent, scene);
}

// With no scene the object is not live, so its components do not wake. It can serve as the
// original for Instantiate.
std::shared_ptr<SceneObject> SceneObject::CreateStored(std::string name) {
    return detail::Lifecycle::Create(std::move(name), nullptr, nullptr);
}

void SceneObject::SetLayer(int layer) {
    CheckLayer(layer);
    layer_ = layer;
}

// One inactive ancestor is enough to switch the object off, whatever its own flag says.
bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* object = this; object != nullptr; object = object->parent_) {
        if (!object->activeSelf_)
            return false;
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    // The whole subtree is refreshed, because the state of each descendant depends on this flag
    // too.
    detail::Lifecycle::RefreshTree(*this);
}

bool SceneObject::IsLive() const {
    return detail::Lifecycle::IsLive(*this);
}

// The list that holds this object, either the parent's children or the roots of the scene. It is
// the live list, so changing it changes the hierarchy. A stored root stands in no list, so callers
// that accept one must test for it first.
std::vector<std::shared_ptr<SceneObject>>& SceneObject::Siblings() const {
    if (parent_ != nullptr)
        return parent_->children_;
    if (scene_ == nullptr)
        throw MissingReferenceException();
    return scene_->roots_;
}

// Refuses a bad move before changing anything, so a throw from the checks leaves the hierarchy as
// it was. The refresh at the end is needed because the new ancestors may switch the components on
// or off.
void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (IsDestroyed() || finalised_)
        throw MissingReferenceException();
    if (parent != nullptr && parent->IsDestroyed())
        throw MissingReferenceException();
    // Moving to the present parent does nothing and keeps the place among the siblings.
    if (parent == parent_)
        return;
    // Walking up from the new parent meets this object if the parent is the object itself or lies
    // below it. Such a move would close the parent links into a ring, and loops like the one in
    // ActiveInHierarchy would not end.
    for (const SceneObject* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent_) {
        if (ancestor == this) {
            throw std::invalid_argument("The scene object '" + name_ +
                                        "' cannot be moved under itself or one of its descendants");
        }
    }
    // A stored hierarchy has no scene root to fall back to, and scene objects do not go into stored ones.
    if (scene_ == nullptr ? (parent == nullptr || parent->scene_ != nullptr)
                          : (parent != nullptr && parent->scene_ == nullptr)) {
        throw std::invalid_argument("The scene object '" + name_ + "' cannot move between a scene and a stored object");
    }

    Transform& transform = GetTransform();
    // World values are read while the old parent is still in place; after the relinking they would
    // be worked out from the new one.
    const glm::vec3 position = transform.Position();
    const glm::quat rotation = transform.Rotation();
    const glm::vec3 scale = transform.LossyScale();

    // The sibling list may hold the last reference, so this one keeps the object alive between
    // leaving the old list and joining the new.
    std::shared_ptr<SceneObject> self = SharedOf(*this);
    // Must be asked for before parent_ changes, because it picks the list by that link.
    auto& oldSiblings = Siblings();
    oldSiblings.erase(std::find(oldSiblings.begin(), oldSiblings.end(), self));
    Scene* scene = scene_;
    if (parent != nullptr) {
        parent->children_.push_back(self);
        parent_ = parent;
        scene = parent->scene_;
    } else {
        parent_ = nullptr;
        // The scene exists here, since the check above has refused a stored object without a new
        // parent.
        scene_->roots_.push_back(self);
    }
    // Needed when the new parent lives in another scene, for example under an object that is kept
    // across loads.
    if (scene != scene_)
        detail::Lifecycle::SetScene(*this, scene);

    if (worldPositionStays) {
        transform.SetPosition(position);
        transform.SetRotation(rotation);
        // Keep the world scale along each axis where the new parent's scale allows it.
        const glm::vec3 parentScale = parent != nullptr ? parent->GetTransform().LossyScale() : glm::vec3(1.0f);
        glm::vec3 local = transform.LocalScale();
        for (int axis = 0; axis < 3; ++axis) {
            // A world scale of 6 under a parent scale of 2 gives a local scale of 3. Under a
            // parent scale of 0 no local value could restore it, so the present one stays.
            if (parentScale[axis] != 0.0f)
                local[axis] = scale[axis] / parentScale[axis];
        }
        transform.SetLocalScale(local);
    }
    detail::Lifecycle::RefreshTree(*this);
}

std::shared_ptr<SceneObject> SceneObject::GetChild(std::size_t index) const {
    if (index >= children_.size()) {
        throw std::out_of_range("The scene object '" + name_ + "' has no child " + std::to_string(index));
    }
    return children_[index];
}

int SceneObject::SiblingIndex() const {
    // A stored root has no sibling list, and Siblings would throw for it.
    if (parent_ == nullptr && scene_ == nullptr)
        return 0;
    const auto& siblings = Siblings();
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    }
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    if (parent_ == nullptr && scene_ == nullptr)
        return;
    auto& siblings = Siblings();
    const int from = SiblingIndex();
    // With four siblings, -1 becomes 0 and 9 becomes 3.
    const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from == to)
        return;
    std::shared_ptr<SceneObject> self = siblings[from];
    siblings.erase(siblings.begin() + from);
    // The index counts places after the removal. Moving A from 0 to 2 in A B C D first leaves B C
    // D and then gives B C A D, with A at 2 as asked.
    siblings.insert(siblings.begin() + to, std::move(self));
}

void SceneObject::SetAsLastSibling() {
    if (parent_ == nullptr && scene_ == nullptr)
        return;
    SetSiblingIndex(static_cast<int>(Siblings().size()) - 1);
}

// Follows the path one child name at a time, through inactive children too. At each level the
// first match that is not destroyed is taken without going back: with two children "A" of which
// only the second has a "B", "A/B" finds nothing. An empty path gives none.
std::shared_ptr<SceneObject> SceneObject::Find(std::string_view path) const {
    const SceneObject* current = this;
    std::shared_ptr<SceneObject> found;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        found.reset();
        for (const auto& child : current->children_) {
            if (!child->IsDestroyed() && child->name_ == name) {
                found = child;
                break;
            }
        }
        if (!found)
            return nullptr;
        current = found.get();
    }
    return found;
}

// The walk starts at the object itself, so an object counts as a child of itself.
bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* object = this; object != nullptr; object = object->parent_) {
        if (object == &ancestor)
            return true;
    }
    return false;
}

// None when the object has a plain transform.
std::shared_ptr<RectTransform> SceneObject::GetRectTransform() const {
    return std::dynamic_pointer_cast<RectTransform>(transform_);
}

void SceneObject::Attach(const std::shared_ptr<Component>& component, const detail::ComponentOps* ops) {
    if (IsDestroyed())
        throw MissingReferenceException();
    // Owner, operations and list entry are in place before any hook runs, so OnAttached and Awake
    // can already use the object. On a live, active object the component wakes before this method
    // returns.
    component->owner_ = SharedOf(*this);
    component->ops_ = ops;
    components_.push_back(component);
    component->OnAttached();
    detail::Lifecycle::RefreshComponent(*component);
}

// Swaps the plain transform for a rect transform that takes over its local values. Pointers to the
// old transform then refer to a destroyed component, so callers must fetch the transform again.
std::shared_ptr<RectTransform> SceneObject::UpgradeToRectTransform() {
    if (auto rect = GetRectTransform())
        return rect;
    if (IsDestroyed())
        throw MissingReferenceException();
    auto rect = std::make_shared<RectTransform>();
    rect->owner_ = SharedOf(*this);
    rect->ops_ = detail::ComponentOpsFor<RectTransform>();
    rect->SetLocalRotation(transform_->LocalRotation());
    rect->SetLocalScale(transform_->LocalScale());
    const glm::vec3 position = transform_->LocalPosition();
    // The old transform goes quietly: it has no hooks, and nothing may look it up any more.
    transform_->destroyed_ = true;
    transform_->finalised_ = true;
    // Create puts the transform first in the list and CopyNode keeps the order, so the front entry
    // is the one to replace.
    components_.front() = rect;
    transform_ = rect;
    rect->SetLocalPosition(position);
    detail::Lifecycle::RefreshComponent(*rect);
    return rect;
}

// --- Destroy, keep, copy ---------------------------------------------------------------------------------------

void Destroy(SceneObject& object) {
    detail::Lifecycle::Destroy(object);
}

void Destroy(Component& component) {
    detail::Lifecycle::Destroy(component);
}

void DontDestroyOnLoad(SceneObject& object) {
    if (object.IsDestroyed())
        throw MissingReferenceException();
    if (object.Parent() != nullptr) {
        Log::Warning("DontDestroyOnLoad keeps only root objects; '" + object.Name() + "' has a parent");
        return;
    }
    SceneManager& manager = SceneManager::Current();
    Scene* kept = &manager.DontDestroyOnLoadScene();
    Scene* scene = object.GetScene();
    // An object that is already kept, or that belongs to no scene, has nothing to move.
    if (scene == kept || scene == nullptr)
        return;
    // Holds the object while it is in neither list of roots.
    std::shared_ptr<SceneObject> self = SharedOf(object);
    std::erase(scene->roots_, self);
    kept->roots_.push_back(self);
    detail::Lifecycle::SetScene(object, kept);
    // The kept scene counts as loaded, so an object taken from a scene that is still being built
    // wakes here.
    detail::Lifecycle::RefreshTree(object);
}

std::shared_ptr<SceneObject> Instantiate(const SceneObject& original, SceneObject* parent,
                                         bool instantiateInWorldSpace) {
    ReferenceMap map;
    return detail::Lifecycle::Instantiate(original, parent, instantiateInWorldSpace, nullptr, map);
}

std::shared_ptr<SceneObject> InstantiateInjected(di::Container& container, const SceneObject& original,
                                                 SceneObject* parent) {
    ReferenceMap map;
    return detail::Lifecycle::Instantiate(original, parent, false, &container, map);
}

namespace detail {

// For callers that go on using the map: afterwards it pairs each copied original with its copy.
std::shared_ptr<SceneObject> InstantiateMapped(const SceneObject& original, SceneObject* parent,
                                               bool instantiateInWorldSpace, di::Container* container,
                                               ReferenceMap& map) {
    return Lifecycle::Instantiate(original, parent, instantiateInWorldSpace, container, map);
}

// --- Lifecycle -------------------------------------------------------------------------------------------------

bool Lifecycle::IsLive(const SceneObject& object) {
    // A scene that is building or unloaded fails the last test, so refreshes have no effect before
    // a load has finished or once an unload has begun.
    return !object.finalised_ && object.scene_ != nullptr && object.scene_->state_ == Scene::State::Loaded;
}

// Keeps a failing hook from breaking off the pass over the other components. Callers set their
// flags before the call, so a hook that throws is not tried again.
void Lifecycle::Call(Component& component, void (Component::*hook)()) {
    try {
        (component.*hook)();
    } catch (const std::exception& error) {
        Log::Error(error.what());
    } catch (...) {
        Log::Error("unknown exception");
    }
}

// Brings one component in line with its flags. The on_ flag records what the component was last
// told, so repeated refreshes without a change call nothing, and OnEnable and OnDisable take
// turns.
void Lifecycle::RefreshComponent(Component& component) {
    if (component.destroyed_ || component.finalised_)
        return;
    std::shared_ptr<SceneObject> owner = component.owner_.lock();
    if (!owner || !IsLive(*owner))
        return;
    // A hook may take the component off its object, and this reference keeps it alive until the
    // method returns.
    std::shared_ptr<Component> keep = SharedOf(component);
    bool active = owner->ActiveInHierarchy();
    if (!active) {
        // Routines belong to an active object; switching the behaviour off alone keeps them.
        if (auto* behaviour = dynamic_cast<Behaviour*>(&component))
            behaviour->StopAllRoutines();
    }
    if (active && !component.awakened_) {
        // Set before Awake, so that a refresh set off from inside Awake does not wake the
        // component twice.
        component.awakened_ = true;
        // Listed before Awake runs, so a component comes ahead of those that its own Awake adds.
        if (SceneManager* manager = SceneManager::TryCurrent())
            manager->awake_.push_back(keep);
        Call(component, &Component::Awake);
        // Awake may have destroyed the component, and then OnEnable must not follow.
        if (component.destroyed_)
            return;
        // Awake may also have switched its object off, so the state is read again.
        active = owner->ActiveInHierarchy();
    }
    const bool shouldBeOn = active && component.enabled_;
    if (shouldBeOn && !component.on_) {
        // Changed before the hook. If OnEnable disables its own component, the nested refresh sees
        // it as on and calls OnDisable at once.
        component.on_ = true;
        Call(component, &Component::OnEnable);
    } else if (!shouldBeOn && component.on_) {
        component.on_ = false;
        Call(component, &Component::OnDisable);
    }
}

// Handles an object's own components before its children, so on a first activation parents wake
// ahead of their descendants.
void Lifecycle::RefreshTree(SceneObject& object) {
    if (!IsLive(object))
        return;
    std::shared_ptr<SceneObject> keep = SharedOf(object);
    // Hooks may add or remove components, so the loop walks a copy. A component attached meanwhile
    // is refreshed by Attach.
    const auto components = object.components_;
    for (const auto& component : components)
        RefreshComponent(*component);
    const auto children = object.children_;
    for (const auto& child : children) {
        // A hook may have moved or removed this child since the copy was taken; a moved one has
        // been refreshed by SetParent.
        if (child->parent_ == &object)
            RefreshTree(*child);
    }
}

// Changes only the scene links. Moving the top object between the lists of roots is left to the
// caller.
void Lifecycle::SetScene(SceneObject& object, Scene* scene) {
    object.scene_ = scene;
    for (const auto& child : object.children_)
        SetScene(*child, scene);
}

void Lifecycle::CollectComponents(const SceneObject& object, std::vector<std::shared_ptr<Component>>& out) {
    out.insert(out.end(), object.components_.begin(), object.components_.end());
    for (const auto& child : object.children_)
        CollectComponents(*child, out);
}

// Callers that give a parent pass that parent's own scene with it. The object is linked completely
// before the refresh, which on a live, active parent wakes the transform at once.
std::shared_ptr<SceneObject> Lifecycle::Create(std::string name, SceneObject* parent, Scene* scene) {
    if (parent != nullptr && parent->IsDestroyed())
        throw MissingReferenceException();
    auto object = std::make_shared<SceneObject>(SceneObject::Token{}, std::move(name));
    auto transform = std::make_shared<Transform>();
    transform->owner_ = object;
    transform->ops_ = ComponentOpsFor<Transform>();
    object->transform_ = transform;
    // The transform goes in first, and UpgradeToRectTransform relies on finding it at the front.
    object->components_.push_back(transform);
    if (parent != nullptr) {
        object->parent_ = parent;
        parent->children_.push_back(object);
    } else if (scene != nullptr) {
        scene->roots_.push_back(object);
    }
    object->scene_ = scene;
    RefreshTree(*object);
    return object;
}

void Lifecycle::InjectUnbound(Scene& scene, const std::unordered_set<const Object*>& bound) {
    if (scene.container_ == nullptr)
        return;
    std::vector<std::shared_ptr<Component>> components;
    // The components are gathered before any is injected, so the walk over the tree is over by the
    // time injected code can change it.
    for (const auto& root : scene.roots_)
        CollectComponents(*root, components);
    for (const auto& component : components) {
        if (component->ops_ == nullptr || component->IsDestroyed())
            continue;
        if (bound.contains(component.get()))
            continue;
        component->ops_->inject(*component, *scene.container_);
    }
}

// Sets flags only and calls no hook. From here on the whole subtree reports itself destroyed, and
// the update passes skip its components.
void Lifecycle::MarkDestroyed(SceneObject& object) {
    object.destroyed_ = true;
    for (const auto& component : object.components_)
        component->destroyed_ = true;
    for (const auto& child : object.children_)
        MarkDestroyed(*child);
}

void Lifecycle::Destroy(SceneObject& object) {
    if (object.IsDestroyed())
        return;
    MarkDestroyed(object);
    // The queue holds a reference, so the object stays valid until the end of the frame. Without a
    // manager nothing would empty a queue, so the removal happens at once.
    if (SceneManager* manager = SceneManager::TryCurrent()) {
        manager->pendingDestroy_.push_back(SharedOf(object));
    } else {
        FinaliseNow(object);
    }
}

void Lifecycle::Destroy(Component& component) {
    if (component.IsDestroyed())
        return;
    // The cast matches a RectTransform as well. An object must keep its transform, since other
    // methods use it without testing for none.
    if (dynamic_cast<Transform*>(&component) != nullptr) {
        Log::Error("A transform cannot be destroyed on its own; destroy its object instead");
        return;
    }
    component.destroyed_ = true;
    if (SceneManager* manager = SceneManager::TryCurrent()) {
        manager->pendingDestroy_.push_back(SharedOf(component));
    } else {
        FinaliseNow(component);
    }
}

namespace {

// Lists an object ahead of its descendants. The list holds references, so the whole subtree stays
// alive while its hooks run.
void CollectNodes(SceneObject& object, std::vector<std::shared_ptr<SceneObject>>& nodes) {
    nodes.push_back(SharedOf(object));
    for (const auto& child : object.Children())
        CollectNodes(*child, nodes);
}

// Ends the subscriptions tied to the component, and its routines if it is a behaviour.
void Release(Component& component) {
    component.Disposables().Dispose();
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component))
        behaviour->StopAllRoutines();
}

}  // namespace

// Works in passes over the whole subtree: OnDisable for what is on, then OnDestroy for what has
// woken, then the release of subscriptions. The links are cut last, so a hook can still reach its
// parent, children and neighbouring components.
void Lifecycle::FinaliseNow(SceneObject& object) {
    if (object.finalised_)
        return;
    // Unloading a scene comes here without a call to Destroy, so the marks may not be set yet.
    MarkDestroyed(object);
    std::vector<std::shared_ptr<SceneObject>> nodes;
    CollectNodes(object, nodes);

    // Everything is switched off before anything hears that it is destroyed.
    for (const auto& node : nodes) {
        // A hook may change the list of components, so each pass that calls hooks walks a copy.
        const auto components = node->components_;
        for (const auto& component : components) {
            if (component->finalised_ || !component->on_)
                continue;
            component->on_ = false;
            Call(*component, &Component::OnDisable);
        }
    }
    for (const auto& node : nodes) {
        const auto components = node->components_;
        for (const auto& component : components) {
            // A component that has not woken gets no OnDestroy, as there was no Awake to answer.
            if (!component->finalised_ && component->awakened_)
                Call(*component, &Component::OnDestroy);
        }
    }
    for (const auto& node : nodes) {
        for (const auto& component : node->components_) {
            if (component->finalised_)
                continue;
            component->finalised_ = true;
            Release(*component);
        }
        node->finalised_ = true;
        node->disposables_->Dispose();
    }

    // The first node is the object itself. Only this one stands in a list outside the subtree; the
    // lists inside are cleared below.
    std::shared_ptr<SceneObject> self = nodes.front();
    if (object.parent_ != nullptr) {
        std::erase(object.parent_->children_, self);
    } else if (object.scene_ != nullptr) {
        std::erase(object.scene_->roots_, self);
    }
    // Cut every link, so that holders of a destroyed part keep nothing else alive.
    for (const auto& node : nodes) {
        node->parent_ = nullptr;
        node->scene_ = nullptr;
        node->children_.clear();
        node->components_.clear();
    }
}

void Lifecycle::FinaliseNow(Component& component) {
    if (component.finalised_)
        return;
    // The object's list may hold the last reference, and the component is still in use until the
    // end of this method.
    std::shared_ptr<Component> keep = SharedOf(component);
    component.destroyed_ = true;
    if (component.on_) {
        component.on_ = false;
        Call(component, &Component::OnDisable);
    }
    if (component.awakened_)
        Call(component, &Component::OnDestroy);
    component.finalised_ = true;
    Release(component);
    // An owner that is finalised has already emptied its list.
    if (std::shared_ptr<SceneObject> owner = component.owner_.lock(); owner && !owner->finalised_) {
        std::erase(owner->components_, keep);
    }
}

void Lifecycle::FlushDestroyed(SceneManager& manager) {
    while (!manager.pendingDestroy_.empty()) {
        std::vector<std::shared_ptr<Object>> batch;
        // Hooks run below may destroy more and add to the queue, so each round works on a batch of
        // its own. The loop ends after a round that destroys nothing new.
        batch.swap(manager.pendingDestroy_);
        for (const auto& destroyed : batch) {
            // A component and its object may both be queued. Whichever comes second is already
            // finalised, and FinaliseNow returns at once for it.
            if (auto* object = dynamic_cast<SceneObject*>(destroyed.get())) {
                FinaliseNow(*object);
            } else if (auto* component = dynamic_cast<Component*>(destroyed.get())) {
                FinaliseNow(*component);
            }
        }
    }
}

// Copies the object and then, by recursion, its children in the same order, leaving out destroyed
// parts. Scene links stay unset, so nothing can wake until Instantiate has placed the copy.
std::shared_ptr<SceneObject> Lifecycle::CopyNode(const SceneObject& original, ReferenceMap& map,
                                                 std::vector<std::shared_ptr<Component>>& copies) {
    auto copy = std::make_shared<SceneObject>(SceneObject::Token{}, original.name_);
    copy->tag_ = original.tag_;
    copy->layer_ = original.layer_;
    copy->activeSelf_ = original.activeSelf_;
    map.Add(original, copy);
    for (const auto& component : original.components_) {
        if (component->IsDestroyed())
            continue;
        std::shared_ptr<Component> clone = component->Clone();
        const Component& source = *component;
        const Component* cloned = clone.get();
        // The copy is given the original's table of operations, which is made for one class, so a
        // Clone that returns a base or derived class is refused.
        if (!cloned || typeid(*cloned) != typeid(source)) {
            throw std::logic_error("Clone of '" + di::TypeName(typeid(source)) +
                                   "' must return a component of the same class");
        }
        clone->ops_ = component->ops_;
        clone->owner_ = copy;
        copy->components_.push_back(clone);
        // The transform is also one of the listed components, so the copy's transform must be this
        // same clone and not a second one.
        if (component == original.transform_)
            copy->transform_ = std::static_pointer_cast<Transform>(clone);
        map.Add(*component, clone);
        copies.push_back(std::move(clone));
    }
    for (const auto& child : original.children_) {
        if (child->IsDestroyed())
            continue;
        std::shared_ptr<SceneObject> childCopy = CopyNode(*child, map, copies);
        childCopy->parent_ = copy.get();
        copy->children_.push_back(std::move(childCopy));
    }
    return copy;
}

// Copies, remaps and injects before the copy joins the hierarchy, so that Awake already finds its
// references and injected values. If one of those steps throws, no scene or parent holds a
// half-made copy. Without a parent the copy goes into the active scene, which needs a current
// manager.
std::shared_ptr<SceneObject> Lifecycle::Instantiate(const SceneObject& original, SceneObject* parent,
                                                    bool instantiateInWorldSpace, di::Container* container,
                                                    ReferenceMap& map) {
    if (original.IsDestroyed())
        throw MissingReferenceException();
    if (parent != nullptr && parent->IsDestroyed())
        throw MissingReferenceException();
    Scene* scene = parent != nullptr ? parent->scene_ : &SceneManager::Current().ActiveScene();
    const glm::vec3 position = original.GetTransform().Position();
    const glm::quat rotation = original.GetTransform().Rotation();

    std::vector<std::shared_ptr<Component>> copies;
    std::shared_ptr<SceneObject> copy = CopyNode(original, map, copies);
    // Only the top object is renamed: a copy of "Stone" is "Stone(Clone)", and a copy of that is
    // "Stone(Clone)(Clone)".
    copy->name_ += "(Clone)";
    // Done once the whole tree is copied, because a component may refer to an object that is
    // copied after it.
    for (const auto& component : copies)
        component->RemapReferences(map);
    if (container != nullptr) {
        for (const auto& component : copies)
            component->ops_->inject(*component, *container);
    }

    if (parent != nullptr) {
        copy->parent_ = parent;
        parent->children_.push_back(copy);
    } else {
        scene->roots_.push_back(copy);
    }
    SetScene(*copy, scene);
    // Otherwise the local values are kept: an original at local (1, 0, 0) stands at (6, 0, 0)
    // under a new parent at (5, 0, 0) with no rotation or scaling.
    if (parent == nullptr || instantiateInWorldSpace) {
        copy->GetTransform().SetPosition(position);
        copy->GetTransform().SetRotation(rotation);
    }
    // In a scene that is still being built this does nothing, and the copy wakes with the rest of
    // the scene.
    RefreshTree(*copy);
    return copy;
}

}  // namespace detail

}  // namespace engine
