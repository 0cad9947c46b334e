#pragma once

// Timed and per-frame operators. They all run on the main thread through rx::MainThread() and read its unscaled
// clock, so the time scale never slows them down. A timer fires in the first frame whose unscaled time reaches
// its due time, never inside the call that set it, so whatever waits on one arrives on a frame boundary.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/rx/observable.h"
#include "platform/rx/time.h"

namespace rx {

// 0, 1, 2, ...: value n arrives in the first frame at or after subscription time + (n + 1) * `period`. The
// times do not drift with the frame rate; after a long frame every value that fell due is delivered in it.
inline Observable<std::int64_t> IntervalUnscaled(TimeSpan period);
// One 0 at `dueTime` after subscription, then the end.
inline Observable<std::int64_t> Timer(TimeSpan dueTime);
// 0 at `dueTime` after subscription, then 1, 2, ... every `period`, on the same drift-free schedule as Interval.
inline Observable<std::int64_t> Timer(TimeSpan dueTime, TimeSpan period);
// A counter from 0, once per frame in the given phase, from the next time that phase begins.
inline Observable<std::int64_t> EveryUpdate();
inline Observable<std::int64_t> EveryLateUpdate();
inline Observable<std::int64_t> EveryEndOfFrame();
// One value in the given phase of the next frame (never in the current one), then the end.
inline Observable<Unit> NextFrame(FrameCountType type = FrameCountType::Update);
// One 0 in the given phase of the frame `frameCount` frames after the current one, then the end. With 0: the
// next time that phase runs, which is later in the current frame when that phase has not run yet.
inline Observable<std::int64_t> TimerFrame(int frameCount, FrameCountType type = FrameCountType::Update);

namespace detail::timing {

// What a timed operator returns: a weak link to its sink, so the handle keeps neither the sink nor the observer
// alive. While a timer is pending the scheduler holds the sink.
template <class Sink>
class SinkHandle final : public IDisposable {
public:
    explicit SinkHandle(const std::shared_ptr<Sink>& sink) : sink_(sink) {}
    void Dispose() override {
        if (auto sink = std::exchange(sink_, {}).lock())
            sink->Dispose();
    }

private:
    std::weak_ptr<Sink> sink_;
};

// Subscribes a fresh sink made by `make` to `source` and returns the weak handle.
template <class Sink, class T, class Make>
Subscription RunSink(const std::shared_ptr<IObservable<T>>& source, Make make) {
    std::shared_ptr<Sink> sink = make();
    auto handle = std::make_shared<SinkHandle<Sink>>(sink);
    sink->Start(source);
    return handle;
}

// An operator that makes one sink per subscription.
template <class T, class Sink, class Params>
class TimedObservable final : public IObservable<T> {
public:
    TimedObservable(std::shared_ptr<IObservable<T>> source, Params params)
        : source_(std::move(source)), params_(std::move(params)) {}

    [[nodiscard]] Subscription Subscribe(ObserverPtr<T> observer) override {
        return RunSink<Sink>(source_, [&] { return std::make_shared<Sink>(std::move(observer), params_); });
    }

private:
    std::shared_ptr<IObservable<T>> source_;
    Params params_;
};

template <class T, class Sink, class Params>
Observable<T> MakeTimed(const std::shared_ptr<IObservable<T>>& source, Params params) {
    return Observable<T>(std::make_shared<TimedObservable<T, Sink, Params>>(source, std::move(params)));
}

inline void Cancel(Subscription& timer) {
    if (auto pending = std::exchange(timer, nullptr))
        pending->Dispose();
}

// What every sink shares: the downstream observer, the upstream subscription, and the stop flag that keeps the
// grammar (nothing after the end or after disposal).
template <class T>
class SinkBase : public IObserver<T> {
protected:
    explicit SinkBase(ObserverPtr<T> downstream) : downstream_(std::move(downstream)) {}

    void SubscribeUpstream(const std::shared_ptr<IObservable<T>>& source, ObserverPtr<T> self) {
        upstream_.SetDisposable(source->Subscribe(std::move(self)));
    }

    ObserverPtr<T> downstream_;
    SingleAssignmentDisposable upstream_;
    bool stopped_ = false;
};

// --- DelayUnscaled -----------------------------------------------------------------------------------------

// Values wait in arrival order, each with its due time; one timer at a time runs for the head of the queue.
template <class T>
class DelaySink final : public SinkBase<T>, public std::enable_shared_from_this<DelaySink<T>> {
public:
    DelaySink(ObserverPtr<T> downstream, TimeSpan delay)
        : SinkBase<T>(std::move(downstream)), delay_(std::max(delay, TimeSpan(0))) {}

    void Start(const std::shared_ptr<IObservable<T>>& source) {
        this->SubscribeUpstream(source, this->shared_from_this());
    }

    void OnNext(const T& value) override {
        if (this->stopped_ || completeAt_)
            return;
        queue_.push_back(Entry{MainThread().Now() + delay_, value});
        Arm();
    }
    void OnError(std::exception_ptr error) override {
        if (this->stopped_)
            return;
        Dispose();
        this->downstream_->OnError(error);
    }
    void OnCompleted() override {
        if (this->stopped_ || completeAt_)
            return;
        completeAt_ = MainThread().Now() + delay_;
        Arm();
    }

    void Dispose() {
        this->stopped_ = true;
        this->upstream_.Dispose();
        Cancel(timer_);
        queue_.clear();
    }

private:
    struct Entry {
        TimeSpan due;
        T value;
    };

    void Arm() {
        if (timer_ || this->stopped_)
            return;
        TimeSpan due;
        if (!queue_.empty()) {
            due = queue_.front().due;
        } else if (completeAt_) {
            due = *completeAt_;
        } else {
            return;
        }
        auto& scheduler = MainThread();
        timer_ = scheduler.Schedule(due - scheduler.Now(), [self = this->shared_from_this()] { self->Fire(); });
    }

    void Fire() {
        timer_ = nullptr;
        const TimeSpan now = MainThread().Now();
        try {
            while (!this->stopped_ && !queue_.empty() && queue_.front().due <= now) {
                T value = std::move(queue_.front().value);
                queue_.pop_front();
                this->downstream_->OnNext(value);
            }
        } catch (...) {
            // The observer's exception goes to the frame loop; the values behind it keep their times.
            Arm();
            throw;
        }
        if (!this->stopped_ && queue_.empty() && completeAt_ && *completeAt_ <= now) {
            Dispose();
            this->downstream_->OnCompleted();
            return;
        }
        Arm();
    }

    TimeSpan delay_;
    std::deque<Entry> queue_;
    std::optional<TimeSpan> completeAt_;
    Subscription timer_;
};

// --- ThrottleUnscaled --------------------------------------------------------------------------------------

// Debounce. A newer value only moves the due time; the one pending timer checks it when it fires and waits
// again if needed, so a burst of values costs one timer.
template <class T>
class ThrottleSink final : public SinkBase<T>, public std::enable_shared_from_this<ThrottleSink<T>> {
public:
    ThrottleSink(ObserverPtr<T> downstream, TimeSpan dueTime)
        : SinkBase<T>(std::move(downstream)), dueTime_(std::max(dueTime, TimeSpan(0))) {}

    void Start(const std::shared_ptr<IObservable<T>>& source) {
        this->SubscribeUpstream(source, this->shared_from_this());
    }

    void OnNext(const T& value) override {
        if (this->stopped_)
            return;
        latest_ = value;
        dueAt_ = MainThread().Now() + dueTime_;
        if (!timer_)
            Arm(dueTime_);
    }
    void OnError(std::exception_ptr error) override {
        if (this->stopped_)
            return;
        Dispose();
        this->downstream_->OnError(error);
    }
    void OnCompleted() override {
        if (this->stopped_)
            return;
        std::optional<T> pending = std::move(latest_);
        Dispose();
        if (pending)
            this->downstream_->OnNext(*pending);
        this->downstream_->OnCompleted();
    }

    void Dispose() {
        this->stopped_ = true;
        this->upstream_.Dispose();
        Cancel(timer_);
        latest_.reset();
    }

private:
    void Arm(TimeSpan delay) {
        timer_ = MainThread().Schedule(delay, [self = this->shared_from_this()] { self->Fire(); });
    }

    void Fire() {
        timer_ = nullptr;
        if (this->stopped_ || !latest_)
            return;
        const TimeSpan now = MainThread().Now();
        if (now < dueAt_) {
            Arm(dueAt_ - now);
            return;
        }
        T value = std::move(*latest_);
        latest_.reset();
        this->downstream_->OnNext(value);
    }

    TimeSpan dueTime_;
    std::optional<T> latest_;
    TimeSpan dueAt_{0};
    Subscription timer_;
};

// --- ThrottleFirstUnscaled ---------------------------------------------------------------------------------

// Needs no timer: the frame time at which a value arrives decides whether the gate is open again.
template <class T>
class ThrottleFirstSink final : public SinkBase<T>, public std::enable_shared_from_this<ThrottleFirstSink<T>> {
public:
    ThrottleFirstSink(ObserverPtr<T> downstream, TimeSpan dueTime)
        : SinkBase<T>(std::move(downstream)), dueTime_(dueTime) {}

    void Start(const std::shared_ptr<IObservable<T>>& source) {
        this->SubscribeUpstream(source, this->shared_from_this());
    }

    void OnNext(const T& value) override {
        if (this->stopped_)
            return;
        const TimeSpan now = MainThread().Now();
        if (openAt_ && now < *openAt_)
            return;
        openAt_ = now + dueTime_;
        this->downstream_->OnNext(value);
    }
    void OnError(std::exception_ptr error) override {
        if (this->stopped_)
            return;
        Dispose();
        this->downstream_->OnError(error);
    }
    void OnCompleted() override {
        if (this->stopped_)
            return;
        Dispose();
        this->downstream_->OnCompleted();
    }

    void Dispose() {
        this->stopped_ = true;
        this->upstream_.Dispose();
    }

private:
    TimeSpan dueTime_;
    std::optional<TimeSpan> openAt_;
};

// --- Timeout -----------------------------------------------------------------------------------------------

// As the throttle, a value only moves the deadline; the pending timer re-arms itself until it finds it passed.
template <class T>
class TimeoutSink final : public SinkBase<T>, public std::enable_shared_from_this<TimeoutSink<T>> {
public:
    TimeoutSink(ObserverPtr<T> downstream, TimeSpan dueTime)
        : SinkBase<T>(std::move(downstream)), dueTime_(std::max(dueTime, TimeSpan(0))) {}

    void Start(const std::shared_ptr<IObservable<T>>& source) {
        deadline_ = MainThread().Now() + dueTime_;
        // Armed first: a source that ends while being subscribed cancels it.
        Arm(dueTime_);
        this->SubscribeUpstream(source, this->shared_from_this());
    }

    void OnNext(const T& value) override {
        if (this->stopped_)
            return;
        deadline_ = MainThread().Now() + dueTime_;
        this->downstream_->OnNext(value);
    }
    void OnError(std::exception_ptr error) override {
        if (this->stopped_)
            return;
        Dispose();
        this->downstream_->OnError(error);
    }
    void OnCompleted() override {
        if (this->stopped_)
            return;
        Dispose();
        this->downstream_->OnCompleted();
    }

    void Dispose() {
        this->stopped_ = true;
        this->upstream_.Dispose();
        Cancel(timer_);
    }

private:
    void Arm(TimeSpan delay) {
        timer_ = MainThread().Schedule(delay, [self = this->shared_from_this()] { self->Fire(); });
    }

    void Fire() {
        timer_ = nullptr;
        if (this->stopped_)
            return;
        const TimeSpan now = MainThread().Now();
        if (now < deadline_) {
            Arm(deadline_ - now);
            return;
        }
        Dispose();
        this->downstream_->OnError(std::make_exception_ptr(TimeoutException()));
    }

    TimeSpan dueTime_;
    TimeSpan deadline_{0};
    Subscription timer_;
};

// --- DelayFrame --------------------------------------------------------------------------------------------

struct FrameDelay {
    int frames;
    FrameCountType type;
};

// Values wait with the frame they are due in. The phase tick runs only while something waits.
template <class T>
class DelayFrameSink final : public SinkBase<T>, public std::enable_shared_from_this<DelayFrameSink<T>> {
public:
    DelayFrameSink(ObserverPtr<T> downstream, FrameDelay delay) : SinkBase<T>(std::move(downstream)), delay_(delay) {}

    void Start(const std::shared_ptr<IObservable<T>>& source) {
        this->SubscribeUpstream(source, this->shared_from_this());
    }

    void OnNext(const T& value) override {
        if (this->stopped_ || completeIn_)
            return;
        queue_.push_back(Entry{MainThread().FrameCount() + delay_.frames, value});
        Arm();
    }
    void OnError(std::exception_ptr error) override {
        if (this->stopped_)
            return;
        Dispose();
        this->downstream_->OnError(error);
    }
    void OnCompleted() override {
        if (this->stopped_ || completeIn_)
            return;
        completeIn_ = MainThread().FrameCount() + delay_.frames;
        Arm();
    }

    void Dispose() {
        this->stopped_ = true;
        this->upstream_.Dispose();
        Cancel(ticker_);
        queue_.clear();
    }

private:
    struct Entry {
        std::int64_t frame;
        T value;
    };

    void Arm() {
        if (ticker_ || this->stopped_)
            return;
        ticker_ = MainThread().EveryFrame(delay_.type, [self = this->shared_from_this()] { self->Tick(); });
    }

    void Tick() {
        const std::int64_t frame = MainThread().FrameCount();
        while (!this->stopped_ && !queue_.empty() && queue_.front().frame <= frame) {
            T value = std::move(queue_.front().value);
            queue_.pop_front();
            this->downstream_->OnNext(value);
        }
        if (this->stopped_ || !queue_.empty())
            return;
        if (completeIn_ && *completeIn_ <= frame) {
            Dispose();
            this->downstream_->OnCompleted();
        } else if (!completeIn_) {
            Cancel(ticker_);
        }
    }

    FrameDelay delay_;
    std::deque<Entry> queue_;
    std::optional<std::int64_t> completeIn_;
    Subscription ticker_;
};

// --- ObserveOnMainThread -----------------------------------------------------------------------------------

struct MainThreadTag {};

// The one sink that other threads call. Values collect under a lock and one posted task per batch delivers
// them on the main thread, in order; the two buffers swap, so steady traffic allocates nothing per value.
template <class T>
class ObserveOnSink final : public SinkBase<T>, public std::enable_shared_from_this<ObserveOnSink<T>> {
public:
    // The scheduler is taken at subscription, on the main thread; the emitting threads never read the global.
    ObserveOnSink(ObserverPtr<T> downstream, MainThreadTag)
        : SinkBase<T>(std::move(downstream)), scheduler_(&MainThread()) {}

    void Start(const std::shared_ptr<IObservable<T>>& source) {
        this->SubscribeUpstream(source, this->shared_from_this());
    }

    void OnNext(const T& value) override {
        std::unique_lock lock(mutex_);
        if (disposed_ || ended_)
            return;
        pending_.push_back(value);
        PostLocked(lock);
    }
    void OnError(std::exception_ptr error) override {
        std::unique_lock lock(mutex_);
        if (disposed_ || ended_)
            return;
        ended_ = true;
        error_ = error;
        PostLocked(lock);
    }
    void OnCompleted() override {
        std::unique_lock lock(mutex_);
        if (disposed_ || ended_)
            return;
        ended_ = true;
        PostLocked(lock);
    }

    // Main thread only.
    void Dispose() {
        {
            std::lock_guard lock(mutex_);
            disposed_ = true;
            pending_.clear();
        }
        this->upstream_.Dispose();
    }

private:
    void PostLocked(std::unique_lock<std::mutex>& lock) {
        if (posted_)
            return;
        posted_ = true;
        lock.unlock();
        scheduler_->Post([self = this->shared_from_this()] { self->Drain(); });
    }

    void Drain() {
        {
            std::lock_guard lock(mutex_);
            posted_ = false;
            if (disposed_)
                return;
            if (next_ == batch_.size()) {
                batch_.clear();
                next_ = 0;
                batch_.swap(pending_);
            } else {
                for (auto&& value : pending_)
                    batch_.push_back(std::move(value));
                pending_.clear();
            }
        }
        try {
            // `batch_` is not touched elsewhere, so the reference stays valid while the observer runs.
            while (next_ < batch_.size() && !disposed_)
                this->downstream_->OnNext(batch_[next_++]);
        } catch (...) {
            // The observer's exception goes to the frame loop; the values after it wait for the next frame.
            std::unique_lock lock(mutex_);
            if (!disposed_)
                PostLocked(lock);
            throw;
        }
        std::exception_ptr error;
        {
            std::lock_guard lock(mutex_);
            // Values that came in meanwhile have a drain of their own posted, and the end follows them.
            if (disposed_ || !ended_ || !pending_.empty() || posted_)
                return;
            error = error_;
        }
        Dispose();
        if (error) {
            this->downstream_->OnError(error);
        } else {
            this->downstream_->OnCompleted();
        }
    }

    IMainThreadScheduler* scheduler_;
    std::mutex mutex_;
    std::vector<T> pending_;
    bool posted_ = false;
    bool ended_ = false;
    // Written under the lock; read without it by the delivery loop.
    std::atomic<bool> disposed_ = false;
    std::exception_ptr error_;
    // Main thread only: the batch being delivered and how far it got.
    std::vector<T> batch_;
    std::size_t next_ = 0;
};

// --- Sources -----------------------------------------------------------------------------------------------

struct TimerParams {
    TimeSpan dueTime;
    std::optional<TimeSpan> period;
};

// Tick n is due at start + dueTime + n * period, so late frames never push later ticks back.
class TimerSink final : public std::enable_shared_from_this<TimerSink> {
public:
    TimerSink(ObserverPtr<std::int64_t> downstream, TimerParams params)
        : downstream_(std::move(downstream)), params_(params) {}

    void Start() {
        start_ = MainThread().Now();
        Arm();
    }
    void Dispose() {
        stopped_ = true;
        Cancel(timer_);
    }

private:
    TimeSpan DueOf(std::int64_t tick) const {
        return start_ + params_.dueTime + (params_.period ? tick * *params_.period : TimeSpan(0));
    }

    void Arm() {
        auto& scheduler = MainThread();
        timer_ = scheduler.Schedule(DueOf(next_) - scheduler.Now(), [self = shared_from_this()] { self->Fire(); });
    }

    void Fire() {
        timer_ = nullptr;
        if (stopped_)
            return;
        if (!params_.period) {
            stopped_ = true;
            downstream_->OnNext(0);
            downstream_->OnCompleted();
            return;
        }
        const TimeSpan now = MainThread().Now();
        // A zero period would never catch up: it ticks once per frame instead.
        const bool catchUp = *params_.period > TimeSpan(0);
        try {
            do {
                downstream_->OnNext(next_++);
            } while (catchUp && !stopped_ && DueOf(next_) <= now);
        } catch (...) {
            if (!stopped_)
                Arm();
            throw;
        }
        if (!stopped_)
            Arm();
    }

    ObserverPtr<std::int64_t> downstream_;
    TimerParams params_;
    TimeSpan start_{0};
    std::int64_t next_ = 0;
    Subscription timer_;
    bool stopped_ = false;
};

class TimerObservable final : public IObservable<std::int64_t> {
public:
    explicit TimerObservable(TimerParams params) : params_(params) {}
    [[nodiscard]] Subscription Subscribe(ObserverPtr<std::int64_t> observer) override {
        auto sink = std::make_shared<TimerSink>(std::move(observer), params_);
        auto handle = std::make_shared<SinkHandle<TimerSink>>(sink);
        sink->Start();
        return handle;
    }

private:
    TimerParams params_;
};

// A counter ticking in one phase of every frame. The frame loop holds the tick; its handle is the subscription.
class FrameCounterObservable final : public IObservable<std::int64_t> {
public:
    explicit FrameCounterObservable(FrameCountType type) : type_(type) {}
    [[nodiscard]] Subscription Subscribe(ObserverPtr<std::int64_t> observer) override {
        return MainThread().EveryFrame(
            type_, [observer = std::move(observer), count = std::int64_t{0}]() mutable { observer->OnNext(count++); });
    }

private:
    FrameCountType type_;
};

// One value in the given phase of a later frame, then the end.
template <class V>
class FrameTimerObservable final : public IObservable<V> {
public:
    FrameTimerObservable(V value, int frames, FrameCountType type)
        : value_(std::move(value)), frames_(frames), type_(type) {}

    [[nodiscard]] Subscription Subscribe(ObserverPtr<V> observer) override {
        auto state = std::make_shared<State>(State{std::move(observer), MainThread().FrameCount() + frames_, nullptr});
        // The tick owns the state; the state's handle to the tick is weak, so there is no cycle.
        state->ticker = MainThread().EveryFrame(type_, [state, value = value_] {
            if (MainThread().FrameCount() < state->dueFrame)
                return;
            state->ticker->Dispose();
            state->observer->OnNext(value);
            state->observer->OnCompleted();
        });
        return state->ticker;
    }

private:
    struct State {
        ObserverPtr<V> observer;
        std::int64_t dueFrame;
        Subscription ticker;
    };

    V value_;
    int frames_;
    FrameCountType type_;
};

}  // namespace detail::timing

// --- Operators ---------------------------------------------------------------------------------------------

// Each value, and the end, `delay` later; an error passes at once and drops what waits.
template <class T>
Observable<T> Observable<T>::DelayUnscaled(TimeSpan delay) const {
    return detail::timing::MakeTimed<T, detail::timing::DelaySink<T>>(source_, delay);
}

// A value passes once `dueTime` went by without a newer one (at exactly `dueTime` it passes). The end delivers a
// pending value first; an error drops it.
template <class T>
Observable<T> Observable<T>::ThrottleUnscaled(TimeSpan dueTime) const {
    return detail::timing::MakeTimed<T, detail::timing::ThrottleSink<T>>(source_, dueTime);
}

// A value passes, then every value is dropped until `dueTime` went by (one arriving at exactly `dueTime` passes).
template <class T>
Observable<T> Observable<T>::ThrottleFirstUnscaled(TimeSpan dueTime) const {
    return detail::timing::MakeTimed<T, detail::timing::ThrottleFirstSink<T>>(source_, dueTime);
}

// Fails with TimeoutException in the first frame reaching `dueTime` after the subscription or the latest value.
template <class T>
Observable<T> Observable<T>::Timeout(TimeSpan dueTime) const {
    return detail::timing::MakeTimed<T, detail::timing::TimeoutSink<T>>(source_, dueTime);
}

// Each value, and the end, in the given phase of the frame `frameCount` frames after the one it arrived in.
// With 0: the next time that phase runs, which is later in the same frame when that phase has not run yet.
// An error passes at once.
template <class T>
Observable<T> Observable<T>::DelayFrame(int frameCount, FrameCountType type) const {
    if (frameCount < 0)
        throw std::invalid_argument("DelayFrame: the frame count is negative");
    return detail::timing::MakeTimed<T, detail::timing::DelayFrameSink<T>>(
        source_, detail::timing::FrameDelay{frameCount, type});
}

// Values and the end are handed to the main thread through its task queue: from any thread, they reach the
// observer in the next frame, in order. Subscribe and dispose on the main thread; the frame loop must outlive
// the threads that emit.
template <class T>
Observable<T> Observable<T>::ObserveOnMainThread() const {
    return detail::timing::MakeTimed<T, detail::timing::ObserveOnSink<T>>(source_, detail::timing::MainThreadTag{});
}

// --- Sources -----------------------------------------------------------------------------------------------

inline Observable<std::int64_t> IntervalUnscaled(TimeSpan period) {
    return Timer(period, period);
}

inline Observable<std::int64_t> Timer(TimeSpan dueTime) {
    return Observable<std::int64_t>(
        std::make_shared<detail::timing::TimerObservable>(detail::timing::TimerParams{dueTime, std::nullopt}));
}

inline Observable<std::int64_t> Timer(TimeSpan dueTime, TimeSpan period) {
    return Observable<std::int64_t>(
        std::make_shared<detail::timing::TimerObservable>(detail::timing::TimerParams{dueTime, period}));
}

inline Observable<std::int64_t> EveryUpdate() {
    return Observable<std::int64_t>(std::make_shared<detail::timing::FrameCounterObservable>(FrameCountType::Update));
}

inline Observable<std::int64_t> EveryLateUpdate() {
    return Observable<std::int64_t>(
        std::make_shared<detail::timing::FrameCounterObservable>(FrameCountType::LateUpdate));
}

inline Observable<std::int64_t> EveryEndOfFrame() {
    return Observable<std::int64_t>(
        std::make_shared<detail::timing::FrameCounterObservable>(FrameCountType::EndOfFrame));
}

inline Observable<Unit> NextFrame(FrameCountType type) {
    return Observable<Unit>(std::make_shared<detail::timing::FrameTimerObservable<Unit>>(Unit{}, 1, type));
}

inline Observable<std::int64_t> TimerFrame(int frameCount, FrameCountType type) {
    if (frameCount < 0)
        throw std::invalid_argument("TimerFrame: the frame count is negative");
    return Observable<std::int64_t>(
        std::make_shared<detail::timing::FrameTimerObservable<std::int64_t>>(0, frameCount, type));
}

}  // namespace rx
