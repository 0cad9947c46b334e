#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/di/type_name.h"
#include "platform/engine/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"

// The pattern every generated animator binding follows. A dispatcher on the animator's object carries one plain
// subject per state event; the state behaviours attached to the controller's states emit on them; a receiver
// drives the animator's parameters by id. The families themselves are generated from the table in
// scripts/generate_animator_bindings.py, one header per family in generated/ (all_families.h lists them all).
namespace ui::GeneratedEventDispatcher {

// One state event of a dispatcher: a plain subject of unit signals. It keeps no history and never ends. It
// cannot be replaced; a copied dispatcher gets subjects of its own.
class StateEventSubject {
public:
    StateEventSubject() = default;
    StateEventSubject(const StateEventSubject&) : StateEventSubject() {}
    StateEventSubject& operator=(const StateEventSubject&) = delete;

    rx::Observable<rx::Unit> AsObservable() const { return subject_->AsObservable(); }
    operator rx::Observable<rx::Unit>() const { return AsObservable(); }
    template <class... TArgs>
    rx::Subscription Subscribe(TArgs&&... args) const {
        return AsObservable().Subscribe(std::forward<TArgs>(args)...);
    }
    void OnNext(const rx::Unit& value = rx::Unit{}) const { subject_->OnNext(value); }
    bool HasObservers() const { return subject_->HasObservers(); }

private:
    std::shared_ptr<rx::Subject<rx::Unit>> subject_ = std::make_shared<rx::Subject<rx::Unit>>();
};

enum class StateEvent { Enter, Update, Exit, Move, IK };

// Describes one stream of a dispatcher, for tools and tests; `heading` is set on the first stream of a state.
template <class TDispatcher>
struct DispatcherStream {
    std::string_view layer;
    std::string_view state;
    StateEvent event;
    std::string_view name;
    std::string_view heading;
    StateEventSubject TDispatcher::*subject;
};

// The five flags saved with the state and the cached lookup of the family's dispatcher. The flags say which
// callbacks raise their event; a callback the family does not raise ignores its flag.
template <class TDispatcher>
class StateBehaviourBase : public engine::StateMachineBehaviour {
public:
    bool GetEnter() const { return enter_; }
    void SetEnter(bool on) { enter_ = on; }
    bool GetUpdate() const { return update_; }
    void SetUpdate(bool on) { update_ = on; }
    bool GetExit() const { return exit_; }
    void SetExit(bool on) { exit_ = on; }
    bool GetMove() const { return move_; }
    void SetMove(bool on) { move_ = on; }
    bool GetIK() const { return ik_; }
    void SetIK(bool on) { ik_ = on; }

    // The family's dispatcher on the animator's own object (not its parents or children), or empty. A found
    // dispatcher is kept while it lives; an empty answer is looked up again next time.
    std::shared_ptr<TDispatcher> GetDispatcher(engine::Animator& animator) {
        if (auto alive = dispatcher_.Lock())
            return alive;
        auto found = animator.GetComponent<TDispatcher>();
        dispatcher_ = found;
        return found;
    }

protected:
    StateBehaviourBase() = default;
    // The cache belongs to one animator: a copy starts without it.
    StateBehaviourBase(const StateBehaviourBase& other)
        : engine::StateMachineBehaviour(other),
          enter_(other.enter_),
          update_(other.update_),
          exit_(other.exit_),
          move_(other.move_),
          ik_(other.ik_) {}

    void Raise(bool flag, engine::Animator& animator, StateEventSubject TDispatcher::*subject) {
        if (!flag)
            return;
        const auto found = GetDispatcher(animator);
        if (!found)
            return;
        ((*found).*subject).OnNext();
    }

private:
    bool enter_ = true;
    bool update_ = false;
    bool exit_ = true;
    bool move_ = false;
    bool ik_ = false;
    engine::Ref<TDispatcher> dispatcher_;
};

// Attaches a behaviour of type T to the state of that name in the named layer of the controller; a missing layer
// or state is std::out_of_range.
template <class T>
void AttachStateBehaviour(engine::AnimatorController& controller, std::string_view layer, std::string_view state) {
    controller.Layer(layer).State(state).AddBehaviour<T>();
}

}  // namespace ui::GeneratedEventDispatcher

namespace ui::GeneratedParameterManipulation {

// Markers of the receiver operations that authoring tools may invoke by hand. Nothing at run time reads them.
struct QKClickableAttribute {};
struct QKClickableFloatAttribute {};
struct QKClickableIntAttribute {};
struct QKClickableBoolAttribute {};

enum class ClickableMarker { QKClickable, QKClickableFloat, QKClickableInt, QKClickableBool };
enum class ParameterKind { Trigger, Float };

// One marked receiver operation, for tools and tests: either `plain` (no value) or `withFloat` is set.
template <class TReceiver>
struct ClickableOperation {
    std::string_view name;
    ClickableMarker marker;
    std::string_view parameter;
    std::int32_t parameterId;
    void (TReceiver::*plain)();
    void (TReceiver::*withFloat)(float);
};

struct ReceiverParameter {
    std::string_view name;
    std::int32_t id;
    ParameterKind kind;
};

// The common base of every receiver; it has no members of its own.
class BaseReceiverScript : public engine::Behaviour {
public:
    ~BaseReceiverScript() override = 0;

protected:
    BaseReceiverScript() = default;
    BaseReceiverScript(const BaseReceiverScript&) = default;

    // The animator a receiver drives. Without one (never set, or destroyed) raises engine::MissingReferenceException
    // naming the receiver, its object and the field, which the bare reference cannot: a scene holds many receivers.
    engine::Animator& Driven(const engine::Ref<engine::Animator>& animator) const {
        if (engine::Animator* alive = animator.Get())
            return *alive;
        std::string where = "on no object";
        try {
            where = "on '" + engine::Printable(Owner().Name()) + "'";
        } catch (const engine::MissingReferenceException&) {
        }
        const engine::Component& self = *this;
        throw engine::MissingReferenceException(di::ShortTypeName(typeid(self)) + " " + where +
                                                ": animator is missing (destroyed or never set)");
    }
};

inline BaseReceiverScript::~BaseReceiverScript() = default;

// Adds the parameters to the controller, each with the kind's zero default.
inline void AddParameters(engine::AnimatorController& controller, const std::vector<ReceiverParameter>& parameters) {
    for (const auto& parameter : parameters) {
        if (parameter.kind == ParameterKind::Float)
            controller.AddFloat(std::string(parameter.name));
        else
            controller.AddTrigger(std::string(parameter.name));
    }
}

}  // namespace ui::GeneratedParameterManipulation

namespace ui::AnimatorFamilies {

// One state of a family's table, as the family's `States` lists them.
struct FamilyState {
    std::string_view layer;
    std::string_view state;
};

}  // namespace ui::AnimatorFamilies
