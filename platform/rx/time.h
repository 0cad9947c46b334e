#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/rx/disposable.h"

namespace rx {

// Durations of the timed operators; whole nanoseconds, so virtual time adds up exactly.
using TimeSpan = std::chrono::nanoseconds;

// Which phase of a frame a per-frame operator ticks in.
enum class FrameCountType { Update, LateUpdate, EndOfFrame };

// The main thread as the timed and per-frame operators see it: the engine's frame loop implements it.
// Times are unscaled (the time scale never slows them down).
class IMainThreadScheduler {
public:
    virtual ~IMainThreadScheduler() = default;

    // Unscaled time since the loop started.
    virtual TimeSpan Now() const = 0;
    // Frames started so far.
    virtual std::int64_t FrameCount() const = 0;
    // Runs `action` on the main thread in the first frame whose unscaled time is at least Now() + `delay`;
    // a zero delay runs in the next frame, never inside the call.
    [[nodiscard]] virtual Subscription Schedule(TimeSpan delay, std::function<void()> action) = 0;
    // Calls `tick` once per frame in the given phase, starting with the next such phase that begins after
    // this call, until the handle is disposed.
    [[nodiscard]] virtual Subscription EveryFrame(FrameCountType phase, std::function<void()> tick) = 0;
    // Queues `action` for the main thread. The only call that is safe from other threads.
    virtual void Post(std::function<void()> action) = 0;
};

// The scheduler that the timed operators use. Raises std::logic_error when no frame loop was installed.
IMainThreadScheduler& MainThread();
// Installs `scheduler` (not owned) and returns the previous one.
IMainThreadScheduler* SetMainThread(IMainThreadScheduler* scheduler);

}  // namespace rx
