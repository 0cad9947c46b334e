/*
 * Swaps a hand-driven clock in as the process-wide time source for one scope, then puts the
 * earlier source back.
 */
#pragma once

#include <chrono>

#include "platform/engine/time_source.h"

namespace engine {

// Installs a virtual clock for the lifetime of a test scope.
class ScopedVirtualTime {
public:
    explicit ScopedVirtualTime(std::chrono::system_clock::time_point utcStart = std::chrono::system_clock::time_point{},
                               std::chrono::seconds localOffset = std::chrono::seconds{0})
        : clock_(utcStart, localOffset), previous_(TimeSources::Set(&clock_)) {}
    ~ScopedVirtualTime() { TimeSources::Set(previous_); }
    ScopedVirtualTime(const ScopedVirtualTime&) = delete;
    ScopedVirtualTime& operator=(const ScopedVirtualTime&) = delete;

    VirtualTimeSource& Clock() { return clock_; }

private:
    // Must stay above `previous_`: members are built in declaration order, and the clock has to
    // exist before its address is installed.
    VirtualTimeSource clock_;
    ITimeSource* previous_;
};

}  // namespace engine
