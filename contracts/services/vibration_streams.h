#pragma once

#include "platform/rx/observer.h"

// The seven haptic request streams, one per effect kind; each notification asks for one effect. The game decides
// what feeds them (and gates them on the vibration setting); the haptic controllers play them.

namespace services {

class IHapticSelectionVibrationStream : public virtual rx::IObservable<rx::Unit> {};
class IHapticSuccessVibrationStream : public virtual rx::IObservable<rx::Unit> {};
class IHapticWarningVibrationStream : public virtual rx::IObservable<rx::Unit> {};
class IHapticFailureVibrationStream : public virtual rx::IObservable<rx::Unit> {};
class ISimpleMediumVibrationStream : public virtual rx::IObservable<rx::Unit> {};
class ISimpleHeavyVibrationStream : public virtual rx::IObservable<rx::Unit> {};

// The light-impact stream, which level items fire when they are tapped.
class ISimpleLightVibrationStream : public virtual rx::IObservable<rx::Unit> {
public:
    // Requests one light-impact effect.
    virtual void Fire() = 0;
};

}  // namespace services
