#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <vector>

#include "platform/engine/routine.h"
#include "platform/engine/time_source.h"
#include "platform/rx/subject.h"

namespace engine {

// The engine's frame loop, headless. One frame runs, in this order:
//   1. the clock: frame count, delta time and unscaled time;
//   2. the input phase (the input layer reads what was fed to it);
//   3. tasks posted to the main thread;
//   4. timers that are due;
//   5. the update phase;
//   6. routines waiting for the next frame or for time;
//   7. the late-update phase;
//   8. the end-of-frame phase, then routines waiting for the end of the frame.
// An exception escaping any callback, task, timer or routine is logged as an error and the frame goes on.
// The loop installs itself as the main-thread scheduler of the reactive layer while it exists.
class FrameLoop final : public rx::IMainThreadScheduler {
public:
    enum class Phase { Input, Update, LateUpdate, EndOfFrame };

    FrameLoop();
    ~FrameLoop() override;
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // The loop that exists now; raises std::logic_error when there is none.
    static FrameLoop& Current();
    static FrameLoop* TryCurrent();

    // Runs one frame with the time that passed on the current time source since the previous one.
    void Step();
    // Advances the current time source (which must be a VirtualTimeSource) by `dt`, then runs one frame.
    void Step(std::chrono::nanoseconds dt);
    // Runs `frames` frames of `dt` each on the virtual clock.
    void StepFrames(int frames, std::chrono::nanoseconds dt = std::chrono::microseconds(16667));
    // Steps frames of `dt` until `duration` of virtual time has passed.
    void StepFor(std::chrono::nanoseconds duration, std::chrono::nanoseconds dt = std::chrono::microseconds(16667));
    // Runs frames on the real clock until `frames` have run or a quit was asked for, keeping to the target
    // frame rate when one is set.
    void Run(std::int64_t frames);

    // --- Time -------------------------------------------------------------------------------------------------
    std::int64_t FrameCount() const override { return frameCount_; }
    rx::TimeSpan Now() const override { return unscaledTime_; }
    float DeltaTime() const { return unscaledDeltaTime_ * timeScale_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    float UnscaledTime() const { return std::chrono::duration<float>(unscaledTime_).count(); }
    float Time() const { return std::chrono::duration<float>(scaledTime_).count(); }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }
    // Real time since the loop was made, whatever the frames did.
    float RealtimeSinceStartup() const;
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int rate) { targetFrameRate_ = rate; }

    // --- Scheduling ----------------------------------------------------------------------------------------
    [[nodiscard]] rx::Subscription Schedule(rx::TimeSpan delay, std::function<void()> action) override;
    [[nodiscard]] rx::Subscription EveryFrame(rx::FrameCountType phase, std::function<void()> tick) override;
    void Post(std::function<void()> action) override;
    // Calls `callback` in `phase` of every frame, from the next time that phase begins.
    [[nodiscard]] rx::Subscription OnPhase(Phase phase, std::function<void()> callback);
    // Starts a routine: it runs at once up to its first wait. Disposing the handle stops it.
    [[nodiscard]] rx::Subscription StartRoutine(Routine routine);

    // --- Application events ----------------------------------------------------------------------------
    rx::Observable<rx::Unit> OnApplicationQuit() const { return quit_.AsObservable(); }
    rx::Observable<bool> OnApplicationFocus() const { return focus_.AsObservable(); }
    rx::Observable<bool> OnApplicationPause() const { return pause_.AsObservable(); }
    // Asks the loop to stop; the quit event fires once.
    void Quit();
    bool QuitRequested() const { return quitRequested_; }
    void SetFocus(bool focused);
    void SetPause(bool paused);

    // Used by routine waits.
    void Park(std::coroutine_handle<Routine::promise_type> handle, const RoutineWait& wait);

    // A registered callback; public only so the handles in the implementation can reach it.
    struct Callback {
        std::function<void()> fn;
        bool active = true;
        bool running = false;
        // Runs the callback; a callback disposed meanwhile lets go of its function (and what it holds) at once.
        void Invoke();
        void Cancel();
    };

private:
    using CallbackList = std::vector<std::shared_ptr<Callback>>;
    struct Timer {
        std::chrono::nanoseconds due;
        std::uint64_t sequence;
        std::int64_t scheduledInFrame;
        std::shared_ptr<Callback> callback;
    };
    struct TimerLater {
        bool operator()(const Timer& a, const Timer& b) const {
            return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
        }
    };
    struct RoutineState;
    struct ParkedRoutine {
        std::shared_ptr<RoutineState> state;
        RoutineWait wait;
        std::chrono::nanoseconds resumeAt{0};
        std::int64_t parkedInFrame = 0;
    };

    void RunFrame(std::chrono::nanoseconds realNow);
    void RunPhase(Phase phase);
    void RunTasks();
    void RunTimers();
    void RunRoutines(bool endOfFrame);
    void Resume(const std::shared_ptr<RoutineState>& state);
    static void Guarded(const std::function<void()>& fn);
    static void PruneInactive(CallbackList& list);

    std::int64_t frameCount_ = 0;
    std::chrono::nanoseconds unscaledTime_{0};
    std::chrono::nanoseconds scaledTime_{0};
    float unscaledDeltaTime_ = 0.0f;
    float timeScale_ = 1.0f;
    int targetFrameRate_ = -1;
    std::chrono::nanoseconds startReal_{0};
    std::chrono::nanoseconds lastReal_{0};
    bool firstFrame_ = true;

    CallbackList phases_[4];
    std::priority_queue<Timer, std::vector<Timer>, TimerLater> timers_;
    std::uint64_t timerSequence_ = 0;

    std::mutex tasksMutex_;
    std::vector<std::function<void()>> tasks_;

    std::vector<ParkedRoutine> parked_;
    std::shared_ptr<RoutineState> running_;

    rx::Subject<rx::Unit> quit_;
    rx::Subject<bool> focus_;
    rx::Subject<bool> pause_;
    bool quitRequested_ = false;
    bool quitRaised_ = false;

    rx::IMainThreadScheduler* previousScheduler_ = nullptr;
    FrameLoop* previousLoop_ = nullptr;
};

}  // namespace engine
