#pragma once

#include <chrono>
#include <cstdint>

#include "platform/engine/time_source.h"

namespace engine {

// The wall clock, read from the current time source.
class WallClock {
public:
    static std::chrono::system_clock::time_point UtcNow() { return TimeSources::Current().UtcNow(); }
    // The device's local time, as a time point shifted by the local offset.
    static std::chrono::system_clock::time_point LocalNow() {
        return TimeSources::Current().UtcNow() + TimeSources::Current().LocalOffset();
    }
    // Milliseconds of the steady clock, as a tick counter.
    static std::int64_t TickCountMilliseconds() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(TimeSources::Current().Monotonic()).count();
    }
};

// Measures real time between Start and Stop, on the current time source.
class Stopwatch {
public:
    static Stopwatch StartNew() {
        Stopwatch watch;
        watch.Start();
        return watch;
    }
    void Start() {
        if (running_)
            return;
        running_ = true;
        startedAt_ = TimeSources::Current().Monotonic();
    }
    void Stop() {
        if (!running_)
            return;
        accumulated_ += TimeSources::Current().Monotonic() - startedAt_;
        running_ = false;
    }
    void Reset() {
        running_ = false;
        accumulated_ = std::chrono::nanoseconds(0);
    }
    bool IsRunning() const { return running_; }
    std::chrono::nanoseconds Elapsed() const {
        return running_ ? accumulated_ + (TimeSources::Current().Monotonic() - startedAt_) : accumulated_;
    }
    std::int64_t ElapsedMilliseconds() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Elapsed()).count();
    }

private:
    bool running_ = false;
    std::chrono::nanoseconds startedAt_{0};
    std::chrono::nanoseconds accumulated_{0};
};

}  // namespace engine
