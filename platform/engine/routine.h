#pragma once

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

namespace engine {

class FrameLoop;

// A frame-stepped routine: a coroutine that waits for frames or time with co_await and is driven by the
// frame loop. Start it with FrameLoop::StartRoutine; it runs at once up to its first wait.
//
//   engine::Routine Blink(Image& image) {
//       for (;;) {
//           image.enabled = !image.enabled;
//           co_await engine::WaitForSecondsUnscaled(std::chrono::milliseconds(500));
//       }
//   }
class Routine {
public:
    struct promise_type {
        FrameLoop* loop = nullptr;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_)
                handle_.destroy();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_)
            handle_.destroy();
    }

    std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, nullptr); }

private:
    std::coroutine_handle<promise_type> handle_;
};

// What a routine waits for.
enum class WaitKind { NextFrame, EndOfFrame, SecondsUnscaled };

struct RoutineWait {
    WaitKind kind;
    std::chrono::nanoseconds duration{0};

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> handle) const;
    void await_resume() const noexcept {}
};

// Resumes after the update phase of the next frame.
inline RoutineWait WaitForNextFrame() {
    return RoutineWait{WaitKind::NextFrame};
}
// Resumes in the end-of-frame phase of the current frame (or of the next, once it has passed).
inline RoutineWait WaitForEndOfFrame() {
    return RoutineWait{WaitKind::EndOfFrame};
}
// Resumes in the first frame whose unscaled time is at least this much later.
inline RoutineWait WaitForSecondsUnscaled(std::chrono::nanoseconds duration) {
    return RoutineWait{WaitKind::SecondsUnscaled, duration};
}
inline RoutineWait WaitForSecondsUnscaled(double seconds) {
    return RoutineWait{WaitKind::SecondsUnscaled,
                       std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds))};
}

}  // namespace engine
