/*
 * Streams that a test makes, binds in the container under the interface a controller injects, and
 * then feeds by calling Emit.
 */
#pragma once

#include <memory>
#include <utility>

#include "data/preferences/preference_values.h"
#include "platform/di/container.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"

// Test doubles for the preferences and the switches.

namespace data::testing {

// Any observable interface, fed by hand.
template <class TInterface, class T = typename TInterface::ObservedType>
class SubjectStream final : public TInterface {
public:
    rx::Subscription Subscribe(rx::ObserverPtr<T> observer) override { return subject_.Subscribe(std::move(observer)); }
    // Without an argument it sends a default-constructed T, enough where only the arrival of a
    // signal matters.
    void Emit(const T& value = T{}) { subject_.OnNext(value); }
    bool HasObservers() const { return subject_.HasObservers(); }

private:
    rx::Subject<T> subject_;
};

// Only the interface has to be named; the type of the emitted values follows from its
// ObservedType.
template <class TInterface>
std::shared_ptr<SubjectStream<TInterface>> MakeStream() {
    return std::make_shared<SubjectStream<TInterface>>();
}

// The three toggle-request streams the preferences controller listens to.
struct ToggleStreams {
    std::shared_ptr<SubjectStream<IWantToToggleMusicStream>> music = MakeStream<IWantToToggleMusicStream>();
    std::shared_ptr<SubjectStream<IWantToToggleSoundEffectsStream>> soundEffects =
        MakeStream<IWantToToggleSoundEffectsStream>();
    std::shared_ptr<SubjectStream<IWantToToggleVibrationsStream>> vibrations =
        MakeStream<IWantToToggleVibrationsStream>();

    // Has to run before the container starts, because the preferences controller injects all
    // three. The container gets the same stream objects that the members point to, so a later Emit
    // on a member reaches the controller.
    void Bind(di::Container& container) const {
        container.Bind<IWantToToggleMusicStream>().FromInstance(music);
        container.Bind<IWantToToggleSoundEffectsStream>().FromInstance(soundEffects);
        container.Bind<IWantToToggleVibrationsStream>().FromInstance(vibrations);
    }
};

}  // namespace data::testing
