#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>

#include "platform/engine/application.h"
#include "platform/engine/frame_loop.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/time.h"
#include "platform/rx/timed.h"

namespace framework {

// Delay, throttle and interval on the main thread, timed by the unscaled clock.
struct ObservableExtensions {
    template <class T>
    static rx::Observable<T> DelayUnscaled(const rx::Observable<T>& source, rx::TimeSpan timeSpan) {
        return source.DelayUnscaled(timeSpan);
    }
    template <class T>
    static rx::Observable<T> ThrottleUnscaled(const rx::Observable<T>& source, rx::TimeSpan timeSpan) {
        return source.ThrottleUnscaled(timeSpan);
    }
    template <class T>
    static rx::Observable<T> ThrottleFirstUnscaled(const rx::Observable<T>& source, rx::TimeSpan timeSpan) {
        return source.ThrottleFirstUnscaled(timeSpan);
    }
};

struct ObservableHelper {
    static rx::Observable<std::int64_t> IntervalUnscaled(rx::TimeSpan timeSpan) {
        return rx::IntervalUnscaled(timeSpan);
    }

    // Key presses exist for debugging inside the editor only; every device build gets a sequence that never
    // produces a value and never ends.
    static rx::Observable<rx::Unit> OnKeyDownDebug(int keyCode);
};

// Raised by WaitDefaultTime when the source did not complete in time.
class WaitTimeoutException : public std::runtime_error {
public:
    WaitTimeoutException() : std::runtime_error("WaitDefaultTime: the source did not complete within 0.1 second") {}
};

struct UnitTestExtension {
    // Subscribes to `source` and waits until it completes, for at most 0.1 second, and returns its last value.
    // While waiting it runs the frame loop, if there is one, so main-thread timers and posted results arrive;
    // on a virtual clock each frame moves time on by 10 ms. Fails when time runs out, when the source fails,
    // or when it completed without a value.
    template <class T>
    static T WaitDefaultTime(const rx::Observable<T>& source);
};

template <class T>
T UnitTestExtension::WaitDefaultTime(const rx::Observable<T>& source) {
    using namespace std::chrono_literals;
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<T> last;
        std::exception_ptr error;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    auto subscription = source.Subscribe(
        [state](const T& value) {
            std::lock_guard lock(state->mutex);
            state->last = value;
        },
        [state](std::exception_ptr error) {
            std::lock_guard lock(state->mutex);
            state->error = error;
            state->done = true;
            state->changed.notify_all();
        },
        [state] {
            std::lock_guard lock(state->mutex);
            state->done = true;
            state->changed.notify_all();
        });

    auto& clock = engine::TimeSources::Current();
    const auto deadline = clock.Monotonic() + 100ms;
    const bool virtualClock = dynamic_cast<engine::VirtualTimeSource*>(&clock) != nullptr;
    for (;;) {
        {
            std::unique_lock lock(state->mutex);
            if (state->done)
                break;
            if (clock.Monotonic() >= deadline)
                break;
            if (engine::FrameLoop::TryCurrent() == nullptr && !virtualClock) {
                state->changed.wait_for(lock, std::chrono::nanoseconds(deadline - clock.Monotonic()));
                continue;
            }
        }
        engine::FrameLoop* loop = engine::FrameLoop::TryCurrent();
        if (loop == nullptr)
            break;  // a virtual clock with no loop never moves
        if (virtualClock) {
            loop->Step(10ms);
        } else {
            loop->Step();
        }
    }
    subscription->Dispose();

    std::lock_guard lock(state->mutex);
    if (!state->done)
        throw WaitTimeoutException();
    if (state->error)
        std::rethrow_exception(state->error);
    if (!state->last)
        throw rx::SequenceEmptyException();
    return *state->last;
}

}  // namespace framework
