/*
 * Turns a call such as Move(target, end, duration) into a Tweener that reads and writes one
 * property through a pair of lambdas. The kind of target is settled at compile time: ObjectOf
 * finds the object's type, and a concept over that type decides whether a shortcut accepts it.
 * Property notes the object's address, then Reach builds a callable that both lambdas go through
 * on every access, which is where a lost target is noticed. Axis and Fade vary this path by
 * rewriting part of a value, and PunchScale hands its lambdas to Punch instead. The callables hold
 * weak or raw pointers, so lifetime stays with the target's owners.
 */
#pragma once

#include <concepts>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/color.h"
#include "platform/tween/tween.h"

// Shortcuts for the tweens the game makes most, over any object with the matching accessors. Each property is
// read in the engine's style (LocalScale()) or with a Get prefix (GetLocalScale()), and written with its Set
// accessor (SetLocalScale):
//   Position, LocalPosition, LocalScale, EulerAngles, LocalEulerAngles (glm::vec3; angles in degrees),
//   Rotation, LocalRotation (glm::quat), AnchoredPosition (glm::vec2), Alpha (float), Color (engine::Color).
//
// A target is passed as a reference or pointer, as a std::shared_ptr or as a weak handle with Lock() (such as
// engine::Ref). The tween never keeps its target alive: when the target is gone (its last owner let go, or an
// engine object was destroyed) the tween kills itself at its next step, quietly, and on-kill runs. The object's
// address becomes the tween's target, for Tweens::Kill(target).
namespace tween {

namespace detail {

// Lets Reach and AddressOf pick their branch at compile time. They strip const and references from
// the type first, because the specialization matches only a bare std::shared_ptr.
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// Lock() has to return exactly a std::shared_ptr, since ReachShared takes one. IsAlive() is not
// called in these helpers; asking for it only narrows what counts as a handle. A std::weak_ptr
// does not match, as its method is spelled lock().
template <class R>
concept WeakHandle = requires(const R& r) {
    { r.Lock() } -> std::same_as<std::shared_ptr<typename decltype(r.Lock())::element_type>>;
    { r.IsAlive() } -> std::convertible_to<bool>;
};

// The fallback: a type that is no shared_ptr, pointer or weak handle is the object itself.
template <class Raw>
struct ObjectOfRaw {
    using Type = Raw;
};
template <class T>
struct ObjectOfRaw<std::shared_ptr<T>> {
    using Type = T;
};
template <class T>
struct ObjectOfRaw<T*> {
    using Type = T;
};
// The constraint makes this more specialized than the primary template, so a handle resolves to
// what it points at and not to the handle class. Without it the property concepts would look for
// accessors such as SetPosition on the handle.
template <WeakHandle R>
struct ObjectOfRaw<R> {
    using Type = typename decltype(std::declval<const R&>().Lock())::element_type;
};

// The object a target argument names.
template <class Target>
using ObjectOf = typename ObjectOfRaw<std::remove_cvref_t<Target>>::Type;

// Engine objects report their destruction before their memory goes.
template <class O>
bool IsDestroyedObject(const O& object) {
    // Decided per type at compile time, so plain structs need no IsDestroyed() and are reported as
    // not destroyed.
    if constexpr (requires { object.IsDestroyed(); }) {
        return static_cast<bool>(object.IsDestroyed());
    } else {
        return false;
    }
}

template <class O>
auto ReachShared(const std::shared_ptr<O>& object) {
    // A null pointer is a caller's mistake and throws while the tween is being created. An expired
    // weak handle ends here too, because its Lock() gives null. Only a loss after this point
    // raises TargetGone.
    if (!object)
        throw std::invalid_argument("A tween target cannot be null");
    // Capturing a weak_ptr is what keeps the tween from owning its target; a captured shared_ptr
    // would hold the object until the tween ended.
    return [weak = std::weak_ptr<O>(object)]() -> O& {
        const auto alive = weak.lock();
        // Two ways to be gone: the last owner let go, or the object says it was destroyed while
        // somebody still holds its memory. The null test has to come first, as the second one
        // dereferences.
        if (!alive || IsDestroyedObject(*alive))
            throw TargetGone();
        return *alive;  // single-threaded: another owner keeps it alive past this call
    };
}

template <class O>
auto ReachPointer(O* object) {
    if (object == nullptr)
        throw std::invalid_argument("A tween target cannot be null");
    // True for types that derive from std::enable_shared_from_this.
    if constexpr (requires { object->weak_from_this(); }) {
        // An object owned by a shared_ptr is watched through it, so that its end is noticed.
        auto weak = object->weak_from_this();
        // An object of such a type may also live on the stack, and then its weak pointer is
        // expired from the start. Remembering whether it had an owner at creation tells that case
        // from an object whose owners have since let go.
        const bool owned = !weak.expired();
        return [object, weak = std::move(weak), owned]() -> O& {
            // The order matters: once an owned object has expired its memory may be freed, so the
            // weak pointer is tested before *object is used.
            if ((owned && weak.expired()) || IsDestroyedObject(*object))
                throw TargetGone();
            return *object;
        };
    } else {
        // Nothing here can tell when such an object ends, so it has to outlive the tween, or the
        // tween has to be killed first.
        return [object]() -> O& { return *object; };
    }
}

// A callable that gives the object behind a target argument, or raises TargetGone once it is gone.
template <class Target>
auto Reach(Target&& target) {
    using Raw = std::remove_cvref_t<Target>;
    // A shared_ptr, a handle and a pointer are tested before the plain object, because each of
    // them is itself an object and would otherwise be tweened as one.
    if constexpr (IsSharedPtr<Raw>::value) {
        return ReachShared(target);
    } else if constexpr (WeakHandle<Raw>) {
        // The locked shared_ptr is a temporary: it lives through the call, long enough for
        // ReachShared to take its weak_ptr, and is then released.
        return ReachShared(target.Lock());
    } else if constexpr (std::is_pointer_v<Raw>) {
        return ReachPointer(target);
    } else {
        // Only this branch needs an lvalue. A temporary pointer, shared_ptr or handle is fine,
        // since what it names lives elsewhere, but a temporary object would be dead before the
        // first step.
        static_assert(std::is_lvalue_reference_v<Target&&>, "A tween target must be an object that outlives the tween");
        return ReachPointer(&target);
    }
}

// However the target is passed, the result is the address of the same object, so a tween made
// through a shared_ptr or handle can be killed with a plain pointer to the object.
template <class Target>
const void* AddressOf(const Target& target) {
    if constexpr (IsSharedPtr<Target>::value) {
        return target.get();
    } else if constexpr (WeakHandle<Target>) {
        // The lock ends with this expression, so the address serves as an identity and must not be
        // dereferenced later.
        return target.Lock().get();
    } else if constexpr (std::is_pointer_v<Target>) {
        return target;
    } else {
        return &target;
    }
}

// Each property is read in the engine's style (Position()) or with a Get prefix (GetPosition()), and written
// with its Set accessor.
template <class O>
auto ReadPosition(O& o) -> decltype(glm::vec3(o.Position())) {
    return o.Position();
}
// The trailing return type removes an overload whose accessor the object lacks, leaving the other.
// An object with both Position() and GetPosition() makes the call ambiguous, and HasPosition is
// then false for it.
template <class O>
auto ReadPosition(O& o) -> decltype(glm::vec3(o.GetPosition())) {
    return o.GetPosition();
}
// Both reading and writing are required, so an object with a getter alone is refused.
template <class O>
concept HasPosition = requires(O& o, const glm::vec3& v) {
    ReadPosition(o);
    o.SetPosition(v);
};
// Tests the object behind the target, so a pointer or handle passes when its object does. An
// unsuitable target is then refused at the call to Move and not somewhere inside the lambdas.
template <class Target>
concept PositionTarget = HasPosition<ObjectOf<Target>>;
// A generic lambda can be handed to Property as a value before the object type is known, which the
// name of an overloaded function template cannot.
inline constexpr auto kPosition = [](auto& o) -> glm::vec3 { return ReadPosition(o); };
inline constexpr auto kSetPosition = [](auto& o, const glm::vec3& v) { o.SetPosition(v); };

template <class O>
auto ReadLocalPosition(O& o) -> decltype(glm::vec3(o.LocalPosition())) {
    return o.LocalPosition();
}
template <class O>
auto ReadLocalPosition(O& o) -> decltype(glm::vec3(o.GetLocalPosition())) {
    return o.GetLocalPosition();
}
// Separate from HasPosition, so an object with only local accessors can still use LocalMove and
// its axis forms.
template <class O>
concept HasLocalPosition = requires(O& o, const glm::vec3& v) {
    ReadLocalPosition(o);
    o.SetLocalPosition(v);
};
template <class Target>
concept LocalPositionTarget = HasLocalPosition<ObjectOf<Target>>;
inline constexpr auto kLocalPosition = [](auto& o) -> glm::vec3 { return ReadLocalPosition(o); };
inline constexpr auto kSetLocalPosition = [](auto& o, const glm::vec3& v) { o.SetLocalPosition(v); };

template <class O>
auto ReadAnchoredPosition(O& o) -> decltype(glm::vec2(o.AnchoredPosition())) {
    return o.AnchoredPosition();
}
template <class O>
auto ReadAnchoredPosition(O& o) -> decltype(glm::vec2(o.GetAnchoredPosition())) {
    return o.GetAnchoredPosition();
}
// The value is a vec2, so only axis 0 and axis 1 exist; Axis must not be given 2 with these
// accessors.
template <class O>
concept HasAnchoredPosition = requires(O& o, const glm::vec2& v) {
    ReadAnchoredPosition(o);
    o.SetAnchoredPosition(v);
};
template <class Target>
concept AnchoredPositionTarget = HasAnchoredPosition<ObjectOf<Target>>;
inline constexpr auto kAnchoredPosition = [](auto& o) -> glm::vec2 { return ReadAnchoredPosition(o); };
inline constexpr auto kSetAnchoredPosition = [](auto& o, const glm::vec2& v) { o.SetAnchoredPosition(v); };

template <class O>
auto ReadLocalScale(O& o) -> decltype(glm::vec3(o.LocalScale())) {
    return o.LocalScale();
}
template <class O>
auto ReadLocalScale(O& o) -> decltype(glm::vec3(o.GetLocalScale())) {
    return o.GetLocalScale();
}
// One gate for Scale, its axis forms and PunchScale, which all write through SetLocalScale.
template <class O>
concept HasLocalScale = requires(O& o, const glm::vec3& v) {
    ReadLocalScale(o);
    o.SetLocalScale(v);
};
template <class Target>
concept LocalScaleTarget = HasLocalScale<ObjectOf<Target>>;
inline constexpr auto kLocalScale = [](auto& o) -> glm::vec3 { return ReadLocalScale(o); };
inline constexpr auto kSetLocalScale = [](auto& o, const glm::vec3& v) { o.SetLocalScale(v); };

template <class O>
auto ReadEulerAngles(O& o) -> decltype(glm::vec3(o.EulerAngles())) {
    return o.EulerAngles();
}
template <class O>
auto ReadEulerAngles(O& o) -> decltype(glm::vec3(o.GetEulerAngles())) {
    return o.GetEulerAngles();
}
// Independent of HasRotation: Rotate works through the angles and RotateQuaternion through the
// quaternion, and an object may offer either or both.
template <class O>
concept HasEulerAngles = requires(O& o, const glm::vec3& v) {
    ReadEulerAngles(o);
    o.SetEulerAngles(v);
};
template <class Target>
concept EulerAnglesTarget = HasEulerAngles<ObjectOf<Target>>;
inline constexpr auto kEulerAngles = [](auto& o) -> glm::vec3 { return ReadEulerAngles(o); };
inline constexpr auto kSetEulerAngles = [](auto& o, const glm::vec3& v) { o.SetEulerAngles(v); };

template <class O>
auto ReadLocalEulerAngles(O& o) -> decltype(glm::vec3(o.LocalEulerAngles())) {
    return o.LocalEulerAngles();
}
template <class O>
auto ReadLocalEulerAngles(O& o) -> decltype(glm::vec3(o.GetLocalEulerAngles())) {
    return o.GetLocalEulerAngles();
}
template <class O>
concept HasLocalEulerAngles = requires(O& o, const glm::vec3& v) {
    ReadLocalEulerAngles(o);
    o.SetLocalEulerAngles(v);
};
template <class Target>
concept LocalEulerAnglesTarget = HasLocalEulerAngles<ObjectOf<Target>>;
inline constexpr auto kLocalEulerAngles = [](auto& o) -> glm::vec3 { return ReadLocalEulerAngles(o); };
inline constexpr auto kSetLocalEulerAngles = [](auto& o, const glm::vec3& v) { o.SetLocalEulerAngles(v); };

template <class O>
auto ReadRotation(O& o) -> decltype(glm::quat(o.Rotation())) {
    return o.Rotation();
}
template <class O>
auto ReadRotation(O& o) -> decltype(glm::quat(o.GetRotation())) {
    return o.GetRotation();
}
template <class O>
concept HasRotation = requires(O& o, const glm::quat& v) {
    ReadRotation(o);
    o.SetRotation(v);
};
template <class Target>
concept RotationTarget = HasRotation<ObjectOf<Target>>;
inline constexpr auto kRotation = [](auto& o) -> glm::quat { return ReadRotation(o); };
inline constexpr auto kSetRotation = [](auto& o, const glm::quat& v) { o.SetRotation(v); };

template <class O>
auto ReadLocalRotation(O& o) -> decltype(glm::quat(o.LocalRotation())) {
    return o.LocalRotation();
}
template <class O>
auto ReadLocalRotation(O& o) -> decltype(glm::quat(o.GetLocalRotation())) {
    return o.GetLocalRotation();
}
template <class O>
concept HasLocalRotation = requires(O& o, const glm::quat& v) {
    ReadLocalRotation(o);
    o.SetLocalRotation(v);
};
template <class Target>
concept LocalRotationTarget = HasLocalRotation<ObjectOf<Target>>;
inline constexpr auto kLocalRotation = [](auto& o) -> glm::quat { return ReadLocalRotation(o); };
inline constexpr auto kSetLocalRotation = [](auto& o, const glm::quat& v) { o.SetLocalRotation(v); };

// The cast in the return type lets an accessor of another arithmetic type, such as double, match
// as well; its value is narrowed to float.
template <class O>
auto ReadAlpha(O& o) -> decltype(float(o.Alpha())) {
    return o.Alpha();
}
template <class O>
auto ReadAlpha(O& o) -> decltype(float(o.GetAlpha())) {
    return o.GetAlpha();
}
template <class O>
concept HasAlpha = requires(O& o, const float& v) {
    ReadAlpha(o);
    o.SetAlpha(v);
};
template <class Target>
concept AlphaTarget = HasAlpha<ObjectOf<Target>>;
inline constexpr auto kAlpha = [](auto& o) -> float { return ReadAlpha(o); };
inline constexpr auto kSetAlpha = [](auto& o, const float& v) { o.SetAlpha(v); };

template <class O>
auto ReadColor(O& o) -> decltype(engine::Color(o.Color())) {
    return o.Color();
}
template <class O>
auto ReadColor(O& o) -> decltype(engine::Color(o.GetColor())) {
    return o.GetColor();
}
template <class O>
concept HasColor = requires(O& o, const engine::Color& v) {
    ReadColor(o);
    o.SetColor(v);
};
// Tint needs exactly this, while Fade accepts it only as a second choice after alpha.
template <class Target>
concept ColorTarget = HasColor<ObjectOf<Target>>;
inline constexpr auto kColor = [](auto& o) -> engine::Color { return ReadColor(o); };
inline constexpr auto kSetColor = [](auto& o, const engine::Color& v) { o.SetColor(v); };
template <class Target>
concept FadeTarget = HasAlpha<ObjectOf<Target>> || HasColor<ObjectOf<Target>>;

// A tween of one property of the target, named by how to read and write it.
template <class Value, class Target, class Get, class Set>
Tweener<Value> Property(Target&& target, Get get, Set set, const Value& end, float duration) {
    // For a null target this is simply null, and Reach throws on the next line before any tween
    // exists.
    const void* address = AddressOf(target);
    auto reach = Reach(std::forward<Target>(target));
    // Each lambda carries its own copy of reach and calls it afresh, so no reference to the object
    // is kept between steps. TargetGone leaves the lambda before the property is read or written.
    // Property itself reads nothing; the current value is fetched when the getter is called.
    auto tweener = Access::Make<Value>([reach, get]() -> Value { return get(reach()); },
                                       [reach, set](const Value& value) { set(reach(), value); }, end, duration);
    tweener.SetTarget(address);
    return tweener;
}

// One axis of a vector property; the other axes keep whatever they hold at each step.
template <class Target, class Get, class Set>
Tweener<float> Axis(Target&& target, Get get, Set set, int axis, float end, float duration) {
    return Property<float>(
        std::forward<Target>(target), [get, axis](auto& o) -> float { return get(o)[axis]; },
        [get, set, axis](auto& o, float value) {
            // The whole vector is read again at every write. With a local position of (1, 2, 3),
            // LocalMoveX to 5 halfway through a linear tween writes (3, 2, 3). Keeping the vector
            // from creation would undo changes made to the other axes meanwhile.
            auto vector = get(o);
            vector[axis] = value;
            set(o, vector);
        },
        end, duration);
}

}  // namespace detail

// --- Moves ---------------------------------------------------------------------------------------------------

template <detail::PositionTarget Target>
Tweener<glm::vec3> Move(Target&& target, const glm::vec3& end, float duration) {
    return detail::Property<glm::vec3>(std::forward<Target>(target), detail::kPosition, detail::kSetPosition, end,
                                       duration);
}
// MoveX, MoveY and MoveZ can run on one object together, as each replaces only its own component.
// Move writes all three, so it competes with them.
template <detail::PositionTarget Target>
Tweener<float> MoveX(Target&& target, float end, float duration) {
    return detail::Axis(std::forward<Target>(target), detail::kPosition, detail::kSetPosition, 0, end, duration);
}
template <detail::PositionTarget Target>
Tweener<float> MoveY(Target&& target, float end, float duration) {
    return detail::Axis(std::forward<Target>(target), detail::kPosition, detail::kSetPosition, 1, end, duration);
}
template <detail::PositionTarget Target>
Tweener<float> MoveZ(Target&& target, float end, float duration) {
    return detail::Axis(std::forward<Target>(target), detail::kPosition, detail::kSetPosition, 2, end, duration);
}

template <detail::LocalPositionTarget Target>
Tweener<glm::vec3> LocalMove(Target&& target, const glm::vec3& end, float duration) {
    return detail::Property<glm::vec3>(std::forward<Target>(target), detail::kLocalPosition, detail::kSetLocalPosition,
                                       end, duration);
}
template <detail::LocalPositionTarget Target>
Tweener<float> LocalMoveX(Target&& target, float end, float duration) {
    return detail::Axis(std::forward<Target>(target), detail::kLocalPosition, detail::kSetLocalPosition, 0, end,
                        duration);
}
template <detail::LocalPositionTarget Target>
Tweener<float> LocalMoveY(Target&& target, float end, float duration) {
    return detail::Axis(std::forward<Target>(target), detail::kLocalPosition, detail::kSetLocalPosition, 1, end,
                        duration);
}
template <detail::LocalPositionTarget Target>
Tweener<float> LocalMoveZ(Target&& target, float end, float duration) {
    return detail::Axis(std::forward<Target>(target), detail::kLocalPosition, detail::kSetLocalPosition, 2, end,
                        duration);
}

// The anchored position of an interface element.
template <detail::AnchoredPositionTarget Target>
Tweener<glm::vec2> AnchorPos(Target&& target, const glm::vec2& end, float duration) {
    return detail::Property<glm::vec2>(std::forward<Target>(target), detail::kAnchoredPosition,
                                       detail::kSetAnchoredPosition, end, duration);
}
// Touches x alone, so a change of y by another tween or by the layout code is kept.
template <detail::AnchoredPositionTarget Target>
Tweener<float> AnchorPosX(Target&& target, float end, float duration) {
    return detail::Axis(std::forward<Target>(target), detail::kAnchoredPosition, detail::kSetAnchoredPosition, 0, end,
                        duration);
}
template <detail::AnchoredPositionTarget Target>
Tweener<float> AnchorPosY(Target&& target, float end, float duration) {
    return detail::Axis(std::forward<Target>(target), detail::kAnchoredPosition, detail::kSetAnchoredPosition, 1, end,
                        duration);
}

// --- Scale ---------------------------------------------------------------------------------------------------

template <detail::LocalScaleTarget Target>
Tweener<glm::vec3> Scale(Target&& target, const glm::vec3& end, float duration) {
    return detail::Property<glm::vec3>(std::forward<Target>(target), detail::kLocalScale, detail::kSetLocalScale, end,
                                       duration);
}
// Uniform scale: an end of 2 becomes (2, 2, 2). The inner call picks the overload above, because a
// glm::vec3 does not convert to float, so this does not call itself.
template <detail::LocalScaleTarget Target>
Tweener<glm::vec3> Scale(Target&& target, float end, float duration) {
    return Scale(std::forward<Target>(target), glm::vec3(end), duration);
}
template <detail::LocalScaleTarget Target>
Tweener<float> ScaleX(Target&& target, float end, float duration) {
    return detail::Axis(std::forward<Target>(target), detail::kLocalScale, detail::kSetLocalScale, 0, end, duration);
}
template <detail::LocalScaleTarget Target>
Tweener<float> ScaleY(Target&& target, float end, float duration) {
    return detail::Axis(std::forward<Target>(target), detail::kLocalScale, detail::kSetLocalScale, 1, end, duration);
}
template <detail::LocalScaleTarget Target>
Tweener<float> ScaleZ(Target&& target, float end, float duration) {
    return detail::Axis(std::forward<Target>(target), detail::kLocalScale, detail::kSetLocalScale, 2, end, duration);
}

// A punch of the local scale (see Punch); it ends at the scale the tween started from.
template <detail::LocalScaleTarget Target>
Tweener<glm::vec3> PunchScale(Target&& target, const glm::vec3& punch, float duration, int vibrato = 10,
                              float elasticity = 1.0f) {
    // Punch is given an offset and not an end value, so Property does not fit. The same steps are
    // done by hand: address, reach, tween, then target.
    const void* address = detail::AddressOf(target);
    auto reach = detail::Reach(std::forward<Target>(target));
    auto tweener = Punch([reach] { return detail::kLocalScale(reach()); },
                         [reach](const glm::vec3& value) { detail::kSetLocalScale(reach(), value); }, punch, duration,
                         vibrato, elasticity);
    // Without this, killing by target would miss the punch, since Punch sees only two lambdas and
    // not the object.
    tweener.SetTarget(address);
    return tweener;
}

// --- Rotation ------------------------------------------------------------------------------------------------

// To Euler angles in degrees, each angle turning the short way round; the end angles are set exactly.
template <detail::EulerAnglesTarget Target>
Tweener<glm::vec3> Rotate(Target&& target, const glm::vec3& endDegrees, float duration) {
    auto tweener = detail::Property<glm::vec3>(std::forward<Target>(target), detail::kEulerAngles,
                                               detail::kSetEulerAngles, endDegrees, duration);
    // Set before the tweener reaches the caller, and so before it can be stepped. From 350 to 10
    // degrees the angle then climbs 20 through 360, where plain interpolation would run back 340.
    detail::Access::CoreOf(tweener).UseShortestAngles();
    return tweener;
}
template <detail::LocalEulerAnglesTarget Target>
Tweener<glm::vec3> LocalRotate(Target&& target, const glm::vec3& endDegrees, float duration) {
    auto tweener = detail::Property<glm::vec3>(std::forward<Target>(target), detail::kLocalEulerAngles,
                                               detail::kSetLocalEulerAngles, endDegrees, duration);
    // Each component is treated by itself, so one angle may rise while another falls.
    detail::Access::CoreOf(tweener).UseShortestAngles();
    return tweener;
}

// To a rotation, along the shortest arc.
template <detail::RotationTarget Target>
Tweener<glm::quat> RotateQuaternion(Target&& target, const glm::quat& end, float duration) {
    // Uses the quaternion accessors directly, so the object needs no Euler accessors and no angles
    // are converted here.
    return detail::Property<glm::quat>(std::forward<Target>(target), detail::kRotation, detail::kSetRotation, end,
                                       duration);
}
template <detail::LocalRotationTarget Target>
Tweener<glm::quat> LocalRotateQuaternion(Target&& target, const glm::quat& end, float duration) {
    return detail::Property<glm::quat>(std::forward<Target>(target), detail::kLocalRotation, detail::kSetLocalRotation,
                                       end, duration);
}

// --- Alpha and colour ----------------------------------------------------------------------------------------

// The opacity of a group (its Alpha) or, for a graphic, the alpha of its Color.
template <detail::FadeTarget Target>
Tweener<float> Fade(Target&& target, float end, float duration) {
    // An object with both properties is faded through its alpha, and its colour stays untouched.
    if constexpr (detail::HasAlpha<detail::ObjectOf<Target>>) {
        return detail::Property<float>(std::forward<Target>(target), detail::kAlpha, detail::kSetAlpha, end, duration);
    } else {
        return detail::Property<float>(
            std::forward<Target>(target), [](auto& o) -> float { return detail::kColor(o).a; },
            [](auto& o, float a) {
                // The colour is read again at each write, so red, green and blue may change during
                // the fade and are kept. From (0.2, 0.4, 0.6, 1), a quarter of a linear fade to 0
                // writes (0.2, 0.4, 0.6, 0.75).
                engine::Color color = detail::kColor(o);
                color.a = a;
                o.SetColor(color);
            },
            end, duration);
    }
}

// The colour of a graphic, every channel alpha included.
template <detail::ColorTarget Target>
Tweener<engine::Color> Tint(Target&& target, const engine::Color& end, float duration) {
    // Since alpha is written too, a Fade on the same graphic competes with this tween, and
    // whichever writes later in a step decides the alpha.
    return detail::Property<engine::Color>(std::forward<Target>(target), detail::kColor, detail::kSetColor, end,
                                           duration);
}

}  // namespace tween
