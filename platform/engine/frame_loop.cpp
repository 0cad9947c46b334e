/*
 * Drives one frame at a time: RunFrame() moves the clock, then runs phases, posted tasks, due
 * timers and parked routines in a fixed order on the calling thread. Work enters through Post(),
 * Schedule(), OnPhase() and StartRoutine(), and waits in a task list, a heap, per-phase lists and
 * parked_ until its place in a frame. Callbacks are shared objects that the handles see weakly, so
 * disposing only marks them and the loop drops them later. Only the task list is locked, so Post()
 * is the entry point that other threads may use.
 */
#include "platform/engine/frame_loop.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/engine/log.h"

namespace engine {

namespace {
// Set by the constructor and restored by the destructor, so loops may nest provided they are
// destroyed in reverse order of creation.
FrameLoop* g_currentLoop = nullptr;

// Must be called from inside a catch handler: the bare throw re-raises the exception being
// handled, and with none active the program terminates.
std::string DescribeCurrentException() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}
}  // namespace

// Owns one coroutine frame. It is shared by parked_, by running_ while the routine executes, and
// weakly by the handle given to the caller.
struct FrameLoop::RoutineState {
    std::coroutine_handle<Routine::promise_type> handle;
    bool active = true;
    // Cleared before each resume and set by Park(), so after a resume it tells whether the routine
    // stopped at a wait.
    bool parked = false;

    void Destroy() {
        if (handle) {
            handle.destroy();
            handle = nullptr;
        }
    }
    ~RoutineState() { Destroy(); }
};

void RoutineWait::await_suspend(std::coroutine_handle<Routine::promise_type> handle) const {
    // The promise gets its loop in StartRoutine(); a routine resumed by other means has none and
    // cannot be parked.
    FrameLoop* loop = handle.promise().loop;
    if (loop == nullptr)
        throw std::logic_error("A routine waited outside a frame loop");
    loop->Park(handle, *this);
}

FrameLoop::FrameLoop() {
    startReal_ = TimeSources::Current().Monotonic();
    lastReal_ = startReal_;
    previousScheduler_ = rx::SetMainThread(this);
    previousLoop_ = g_currentLoop;
    g_currentLoop = this;
}

FrameLoop::~FrameLoop() {
    // Destroying the parked coroutine frames runs the destructors of their locals, which may still
    // use the current loop, so this comes before the previous scheduler and loop are restored.
    parked_.clear();
    rx::SetMainThread(previousScheduler_);
    g_currentLoop = previousLoop_;
}

FrameLoop& FrameLoop::Current() {
    if (g_currentLoop == nullptr)
        throw std::logic_error("No frame loop exists");
    return *g_currentLoop;
}

FrameLoop* FrameLoop::TryCurrent() {
    return g_currentLoop;
}

float FrameLoop::RealtimeSinceStartup() const {
    return std::chrono::duration<float>(TimeSources::Current().Monotonic() - startReal_).count();
}

void FrameLoop::Step() {
    RunFrame(TimeSources::Current().Monotonic());
}

void FrameLoop::Step(std::chrono::nanoseconds dt) {
    auto* clock = dynamic_cast<VirtualTimeSource*>(&TimeSources::Current());
    if (clock == nullptr)
        throw std::logic_error("FrameLoop::Step(dt) needs a virtual time source");
    // The clock must move first, because Step() measures the delta as the difference from the last
    // frame's reading.
    clock->Advance(dt);
    Step();
}

void FrameLoop::StepFrames(int frames, std::chrono::nanoseconds dt) {
    for (int i = 0; i < frames; ++i)
        Step(dt);
}

void FrameLoop::StepFor(std::chrono::nanoseconds duration, std::chrono::nanoseconds dt) {
    // The last step is shortened to land exactly on the end: 50 ms in steps of 20 ms runs 20, 20
    // and 10. A loop that has not run yet spends one extra frame, since its first delta is zero.
    // The step must be positive, or the end is never reached.
    const auto end = unscaledTime_ + duration;
    while (unscaledTime_ < end)
        Step(std::min(dt, end - unscaledTime_));
}

void FrameLoop::Run(std::int64_t frames) {
    for (std::int64_t i = 0; i < frames && !quitRequested_; ++i) {
        const auto begin = TimeSources::Current().Monotonic();
        Step();
        if (targetFrameRate_ > 0) {
            // A rate of 50 gives a budget of 20 ms; a frame that took 5 ms then sleeps for 15 ms,
            // and one that overran does not sleep. Zero or negative rates run without pacing.
            const auto budget = std::chrono::nanoseconds(1'000'000'000LL / targetFrameRate_);
            const auto spent = TimeSources::Current().Monotonic() - begin;
            if (spent < budget)
                std::this_thread::sleep_for(budget - spent);
        }
    }
}

void FrameLoop::RunFrame(std::chrono::nanoseconds realNow) {
    // The first frame has no predecessor and so gets zero, and a clock that went backwards also
    // counts as zero, which keeps unscaledTime_ from decreasing.
    const auto delta =
        firstFrame_ ? std::chrono::nanoseconds(0) : std::max(realNow - lastReal_, std::chrono::nanoseconds(0));
    firstFrame_ = false;
    lastReal_ = realNow;
    ++frameCount_;
    unscaledTime_ += delta;
    unscaledDeltaTime_ = std::chrono::duration<float>(delta).count();
    // The scale in force now applies to this delta only, so changing it later does not rewrite the
    // scaled time already accumulated.
    scaledTime_ += std::chrono::duration_cast<std::chrono::nanoseconds>(delta * static_cast<double>(timeScale_));

    RunPhase(Phase::Input);
    RunTasks();
    RunTimers();
    RunPhase(Phase::Update);
    RunRoutines(false);
    RunPhase(Phase::LateUpdate);
    RunPhase(Phase::EndOfFrame);
    RunRoutines(true);
}

void FrameLoop::Guarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (...) {
        Log::Error(DescribeCurrentException());
    }
}

void FrameLoop::PruneInactive(CallbackList& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& c) { return !c->active; }), list.end());
}

void FrameLoop::RunPhase(Phase phase) {
    auto& list = phases_[static_cast<int>(phase)];
    // Callbacks cancelled in mid-phase stay listed until that phase begins again; removing them
    // here means the list is never edited while it is being walked.
    PruneInactive(list);
    // A snapshot: callbacks added while the phase runs start with the next time it begins.
    const CallbackList snapshot = list;
    for (const auto& callback : snapshot) {
        // Checked again for each entry, because a callback earlier in the snapshot may have
        // cancelled this one.
        if (callback->active)
            callback->Invoke();
    }
}

void FrameLoop::RunTasks() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(tasksMutex_);
        // Swapping under the lock lets the tasks run unlocked, so a task may call Post() without
        // deadlock; what it posts lands in the new list and runs next frame.
        tasks.swap(tasks_);
    }
    for (const auto& task : tasks)
        Guarded(task);
}

void FrameLoop::RunTimers() {
    // Timers scheduled by a timer that runs now wait at least for the next frame.
    while (!timers_.empty()) {
        const Timer& top = timers_.top();
        // Breaking at a timer made in this frame skips no older due timer: its due time is at
        // least the present, and on equal times the lower sequence number comes first.
        if (top.due > unscaledTime_ || top.scheduledInFrame >= frameCount_) {
            if (top.callback->active)
                break;
            timers_.pop();
            continue;
        }
        // Copied before pop(), which destroys the heap entry that top refers to. The callback may
        // also push new timers, so no reference into the heap is kept.
        auto callback = top.callback;
        timers_.pop();
        if (!callback->active)
            continue;
        callback->active = false;  // a timer runs once
        callback->Invoke();
    }
}

namespace {
class CallbackHandle final : public rx::IDisposable {
public:
    // Holds the callback weakly, so a handle that outlives the loop does nothing on Dispose(), and
    // a handle that is dropped without Dispose() leaves the callback registered.
    explicit CallbackHandle(std::weak_ptr<FrameLoop::Callback> callback) : callback_(std::move(callback)) {}
    void Dispose() override {
        if (auto alive = callback_.lock())
            alive->Cancel();
        callback_.reset();
    }

private:
    std::weak_ptr<FrameLoop::Callback> callback_;
};
}  // namespace

void FrameLoop::Callback::Cancel() {
    active = false;
    // A running callback may be disposing itself: its function is released when it returns.
    if (!running)
        fn = nullptr;
}

void FrameLoop::Callback::Invoke() {
    running = true;
    // Guarded() swallows exceptions, so running is always reset and the release below is always
    // reached. Destroying fn during its own call would destroy the captures it is using.
    Guarded(fn);
    running = false;
    if (!active)
        fn = nullptr;
}

rx::Subscription FrameLoop::Schedule(rx::TimeSpan delay, std::function<void()> action) {
    auto callback = std::make_shared<Callback>(Callback{std::move(action), true});
    // Negative delays count as zero. The due time is measured in unscaled time, so the time scale
    // does not affect timers.
    const auto due = unscaledTime_ + std::max(delay, rx::TimeSpan(0));
    timers_.push(Timer{due, timerSequence_++, frameCount_, callback});
    return std::make_shared<CallbackHandle>(callback);
}

rx::Subscription FrameLoop::OnPhase(Phase phase, std::function<void()> fn) {
    auto callback = std::make_shared<Callback>(Callback{std::move(fn), true});
    phases_[static_cast<int>(phase)].push_back(callback);
    return std::make_shared<CallbackHandle>(callback);
}

rx::Subscription FrameLoop::EveryFrame(rx::FrameCountType phase, std::function<void()> tick) {
    switch (phase) {
        case rx::FrameCountType::Update:
            return OnPhase(Phase::Update, std::move(tick));
        case rx::FrameCountType::LateUpdate:
            return OnPhase(Phase::LateUpdate, std::move(tick));
        case rx::FrameCountType::EndOfFrame:
            return OnPhase(Phase::EndOfFrame, std::move(tick));
    }
    // Reached only by a value outside the enumerators handled above.
    throw std::invalid_argument("Unknown frame phase");
}

void FrameLoop::Post(std::function<void()> action) {
    std::lock_guard lock(tasksMutex_);
    tasks_.push_back(std::move(action));
}

namespace {
class RoutineHandle final : public rx::IDisposable {
public:
    // The raw pointer leads into the routine's state, so it may be followed only while the weak
    // pointer locks.
    explicit RoutineHandle(std::weak_ptr<void> state, bool* active) : state_(std::move(state)), active_(active) {}
    void Dispose() override {
        if (auto alive = state_.lock())
            *active_ = false;
        state_.reset();
    }

private:
    std::weak_ptr<void> state_;
    bool* active_;
};
}  // namespace

rx::Subscription FrameLoop::StartRoutine(Routine routine) {
    auto state = std::make_shared<RoutineState>();
    state->handle = routine.Release();
    if (!state->handle)
        return rx::Disposable::Empty();
    // Must be set before the first resume, since the routine can reach a wait, and so Park(),
    // during that call.
    state->handle.promise().loop = this;
    auto handle = std::make_shared<RoutineHandle>(state, &state->active);
    Resume(state);
    return handle;
}

void FrameLoop::Park(std::coroutine_handle<Routine::promise_type> handle, const RoutineWait& wait) {
    // Only the routine being resumed right now may park, which guarantees that running_ is the
    // state that owns this handle.
    if (!running_ || running_->handle != handle)
        throw std::logic_error("A routine waited while not running");
    ParkedRoutine parked{running_, wait, unscaledTime_ + wait.duration, frameCount_};
    running_->parked = true;
    parked_.push_back(std::move(parked));
}

void FrameLoop::Resume(const std::shared_ptr<RoutineState>& state) {
    if (!state->active || !state->handle) {
        state->Destroy();
        return;
    }
    // Saved and restored because a running routine can start another one, which nests a second
    // Resume() inside this call.
    auto previous = std::exchange(running_, state);
    state->parked = false;
    state->handle.resume();
    running_ = previous;
    auto& promise = state->handle.promise();
    if (promise.error) {
        auto error = std::exchange(promise.error, nullptr);
        try {
            std::rethrow_exception(error);
        } catch (...) {
            Log::Error(DescribeCurrentException());
        }
    }
    // A routine that is finished, or suspended without having parked, has nothing left that would
    // resume it, so its frame is freed now.
    if (state->handle.done() || !state->parked)
        state->Destroy();
}

// Runs twice per frame, and sorts every parked routine before resuming any, because a resumed
// routine may park again and push into parked_. Stopped routines are destroyed here rather than in
// Dispose(), which may be called from within the routine itself.
void FrameLoop::RunRoutines(bool endOfFrame) {
    std::vector<ParkedRoutine> due;
    std::vector<ParkedRoutine> waiting;
    for (auto& parked : parked_) {
        bool ready = false;
        if (!parked.state->active) {
            parked.state->Destroy();
            continue;
        }
        switch (parked.wait.kind) {
            case WaitKind::NextFrame:
                ready = !endOfFrame && parked.parkedInFrame < frameCount_;
                break;
            case WaitKind::EndOfFrame:
                // No frame check is needed: a wait begun earlier in this frame ends in it, while
                // one begun by a routine resumed in this pass goes to the new parked_ and waits
                // for the next frame.
                ready = endOfFrame;
                break;
            case WaitKind::SecondsUnscaled:
                ready = !endOfFrame && parked.parkedInFrame < frameCount_ && unscaledTime_ >= parked.resumeAt;
                break;
        }
        (ready ? due : waiting).push_back(std::move(parked));
    }
    parked_ = std::move(waiting);
    for (auto& parked : due)
        Resume(parked.state);
}

void FrameLoop::Quit() {
    quitRequested_ = true;
    if (quitRaised_)
        return;
    // Set before the event goes out, so a subscriber that calls Quit() does not raise it again.
    quitRaised_ = true;
    Guarded([this] { quit_.OnNext(rx::Unit{}); });
}

void FrameLoop::SetFocus(bool focused) {
    Guarded([this, focused] { focus_.OnNext(focused); });
}

void FrameLoop::SetPause(bool paused) {
    Guarded([this, paused] { pause_.OnNext(paused); });
}

}  // namespace engine
