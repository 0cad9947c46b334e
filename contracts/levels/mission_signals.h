#pragma once

#include <cstdint>

#include "platform/rx/observer.h"

// What the missions tell the economy. The missions start-up request and answer (WantToInitializeMissionsInfo,
// MissionsInitializedInfo) stand with the other start-up records in contracts/gameplay/startup_signals.h.

namespace levels {

// Soft currency to credit for one collected mission.
struct IncrementSoftCurrencyFromMissionSignal {
    std::int32_t Amount = 0;
    bool operator==(const IncrementSoftCurrencyFromMissionSignal&) const = default;
};

// A hot stream: one signal per collected mission, at the moment it is collected; a late subscriber gets no
// earlier signal.
class IIncrementSoftCurrencyFromMissionStream : public virtual rx::IObservable<IncrementSoftCurrencyFromMissionSignal> {
};

}  // namespace levels
