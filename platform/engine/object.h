#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class SceneManager;
class SceneObject;

namespace detail {
struct Lifecycle;
}

// Raised when code reaches through a handle whose object was destroyed (or never set).
class MissingReferenceException : public std::logic_error {
public:
    MissingReferenceException() : std::logic_error("The referenced engine object was destroyed or never set") {}
    // With the holder and the field named, for a reference that a component keeps.
    explicit MissingReferenceException(const std::string& message) : std::logic_error(message) {}
};

// What scene objects and components have in common: they are shared objects that can be destroyed while others
// still hold them. Destruction is reported at once; the memory goes when the last holder lets go.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    Object& operator=(const Object&) = delete;

    bool IsDestroyed() const { return destroyed_; }

protected:
    Object() = default;
    // A copy is a new, live object.
    Object(const Object&) : std::enable_shared_from_this<Object>() {}

private:
    friend class SceneObject;
    friend struct detail::Lifecycle;
    bool destroyed_ = false;
};

// A weak handle to a scene object or component. It never keeps the object alive, and it answers IsAlive() false
// as soon as the object is destroyed, although the object's memory may live on for the rest of the frame.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& object) : ptr_(object) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const std::shared_ptr<U>& object) : ptr_(std::shared_ptr<T>(object)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : ptr_(other.Lock()) {}
    // A handle to an object that already lives in a shared_ptr (every scene object and component does).
    explicit Ref(T& object) : ptr_(std::shared_ptr<T>(object.shared_from_this(), &object)) {}

    bool IsAlive() const {
        const std::shared_ptr<T> object = ptr_.lock();
        return object && !object->IsDestroyed();
    }
    explicit operator bool() const { return IsAlive(); }

    // The object while it is alive, otherwise empty.
    std::shared_ptr<T> Lock() const {
        std::shared_ptr<T> object = ptr_.lock();
        if (object && object->IsDestroyed())
            return nullptr;
        return object;
    }
    // The object while it is alive, otherwise nullptr.
    T* Get() const { return Lock().get(); }

    T& operator*() const { return *Checked(); }
    T* operator->() const { return Checked(); }

    void Reset() { ptr_.reset(); }

    // Two handles are equal when they name the same object (or both name none).
    friend bool operator==(const Ref& a, const Ref& b) {
        return !a.ptr_.owner_before(b.ptr_) && !b.ptr_.owner_before(a.ptr_) && a.ptr_.lock() == b.ptr_.lock();
    }

private:
    T* Checked() const {
        T* object = Get();
        if (object == nullptr)
            throw MissingReferenceException();
        return object;
    }

    std::weak_ptr<T> ptr_;
};

// Maps the objects and components of a copied hierarchy to their copies, so that a copied component can point its
// references at the copy instead of the original (see Component::RemapReferences).
class ReferenceMap {
public:
    void Add(const Object& original, std::shared_ptr<Object> copy) { map_[&original] = std::move(copy); }

    // The copy of `original`, or nullptr when it lies outside the copied hierarchy.
    std::shared_ptr<Object> Find(const Object* original) const {
        auto found = map_.find(original);
        return found == map_.end() ? nullptr : found->second;
    }

    // Points the reference at the copy when it named something inside the copied hierarchy; leaves it otherwise.
    template <class T>
    void Remap(Ref<T>& ref) const {
        if (auto copy = CopyOf(ref.Lock().get()))
            ref = copy;
    }
    template <class T>
    void Remap(std::shared_ptr<T>& ref) const {
        if (auto copy = CopyOf(ref.get()))
            ref = std::move(copy);
    }
    template <class T>
    void Remap(std::vector<T>& refs) const {
        for (auto& ref : refs)
            Remap(ref);
    }

private:
    template <class T>
    std::shared_ptr<T> CopyOf(T* original) const {
        if (original == nullptr)
            return nullptr;
        return std::dynamic_pointer_cast<T>(Find(original));
    }

    std::unordered_map<const Object*, std::shared_ptr<Object>> map_;
};

}  // namespace engine
