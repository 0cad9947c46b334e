#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace engine {

// Everything the program asks about time goes through one source, so tests can drive a virtual clock.
class ITimeSource {
public:
    virtual ~ITimeSource() = default;
    // A steady real-time reading (stopwatch, tick counters); never goes backwards.
    virtual std::chrono::nanoseconds Monotonic() const = 0;
    // The wall clock in coordinated universal time.
    virtual std::chrono::system_clock::time_point UtcNow() const = 0;
    // Offset of the device's local time from universal time at the current instant.
    virtual std::chrono::seconds LocalOffset() const = 0;
};

// The machine's clocks; local offset from the C library's time-zone data.
class SystemTimeSource final : public ITimeSource {
public:
    std::chrono::nanoseconds Monotonic() const override;
    std::chrono::system_clock::time_point UtcNow() const override;
    std::chrono::seconds LocalOffset() const override;
};

// A clock that moves only when told; the monotonic reading and the wall clock advance together.
class VirtualTimeSource final : public ITimeSource {
public:
    explicit VirtualTimeSource(std::chrono::system_clock::time_point utcStart = std::chrono::system_clock::time_point{},
                               std::chrono::seconds localOffset = std::chrono::seconds{0});

    std::chrono::nanoseconds Monotonic() const override { return monotonic_; }
    std::chrono::system_clock::time_point UtcNow() const override { return utc_; }
    std::chrono::seconds LocalOffset() const override { return localOffset_; }

    void Advance(std::chrono::nanoseconds by);
    void SetUtcNow(std::chrono::system_clock::time_point utc) { utc_ = utc; }
    void SetLocalOffset(std::chrono::seconds offset) { localOffset_ = offset; }

private:
    std::chrono::nanoseconds monotonic_{0};
    std::chrono::system_clock::time_point utc_;
    std::chrono::seconds localOffset_;
};

// The process-wide source. Defaults to the system clocks; tests install a virtual one.
class TimeSources {
public:
    static ITimeSource& Current();
    // Installs `source` (not owned) and returns the previous one; nullptr restores the system clocks.
    static ITimeSource* Set(ITimeSource* source);
};

}  // namespace engine
