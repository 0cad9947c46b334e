/*
 * Builds operators in two parts: a member of Observable that captures the source and the callbacks
 * in a new observable, and a sink that does the work for one subscription. Subscribing makes a
 * fresh sink with its own copy of the callbacks and starting state, so counts, keys and
 * accumulations are not shared between subscribers. Values go from the source into the sink's
 * OnNext and on to downstream_. An exception from a predicate, selector or accumulator becomes an
 * error for the subscriber, while one from the observer below travels back to the emitter. Catch
 * has an observer of its own, since it may change from one source to another.
 */
#pragma once

// The one-source operators: filtering, projection, accumulation, side effects and error recovery.

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/rx/creation.h"
#include "platform/rx/observable.h"

namespace rx {

namespace detail {

// Lets First() without arguments reuse the version that takes a predicate.
struct AlwaysTrue {
    template <class V>
    bool operator()(const V&) const {
        return true;
    }
};
// Returns a reference to its argument, so DistinctUntilChanged() can compare whole values without
// copying each one. The reference lasts only as long as the argument does.
struct Identity {
    template <class V>
    const V& operator()(const V& value) const {
        return value;
    }
};
// Fills the error slot of Do when the caller has no handler. The error is not lost, since DoSink
// still forwards it afterwards.
struct IgnoreError {
    void operator()(std::exception_ptr) const {}
};

// Passes values on unchanged. DoOnCancel uses it for its lifetime handle, which lets the cancel
// action tell a finished sequence from an abandoned one.
template <class T>
class ForwardSink final : public Sink<T, T> {
public:
    using Sink<T, T>::Sink;
    void OnNext(const T& value) override {
        if (this->IsStopped())
            return;
        this->downstream_->OnNext(value);
    }
};

// Passes on the values for which the predicate returns true; a predicate that throws ends the
// sequence with its exception.
template <class T, class Predicate>
class WhereSink final : public Sink<T, T> {
public:
    WhereSink(ObserverPtr<T> downstream, Predicate predicate)
        : Sink<T, T>(std::move(downstream)), predicate_(std::move(predicate)) {}

    void OnNext(const T& value) override {
        if (this->IsStopped())
            return;
        // The result is carried out of the try block so that the block covers the predicate alone.
        // With the downstream call inside it, an exception from the observer would come back to
        // that observer as an OnError.
        bool pass;
        try {
            pass = predicate_(value);
        } catch (...) {
            this->ForwardError(std::current_exception());
            return;
        }
        if (pass)
            this->downstream_->OnNext(value);
    }

private:
    Predicate predicate_;
};

// Sends on the selector's result for each value. R is the decayed result type, so a selector that
// returns const int& yields a sequence of int.
template <class T, class R, class Selector>
class SelectSink final : public Sink<T, R> {
public:
    SelectSink(ObserverPtr<R> downstream, Selector selector)
        : Sink<T, R>(std::move(downstream)), selector_(std::move(selector)) {}

    void OnNext(const T& value) override {
        if (this->IsStopped())
            return;
        // One try block without copying the result; only the selector's own exceptions become errors.
        bool selecting = true;
        try {
            // The const reference keeps a returned temporary alive until the end of this block and
            // binds directly to an object returned by reference. That is why the downstream call
            // has to stay inside the block.
            const auto& result = selector_(value);
            selecting = false;
            this->downstream_->OnNext(result);
        } catch (...) {
            // Once the selector has returned, the exception can only come from the observer, so it
            // goes on to the emitter.
            if (!selecting)
                throw;
            this->ForwardError(std::current_exception());
        }
    }

private:
    Selector selector_;
};

// Swallows the first `count` values: with a count of 2, the input 1, 2, 3, 4 gives 3, 4.
template <class T>
class SkipSink final : public Sink<T, T> {
public:
    SkipSink(ObserverPtr<T> downstream, std::size_t count) : Sink<T, T>(std::move(downstream)), remaining_(count) {}

    void OnNext(const T& value) override {
        if (this->IsStopped())
            return;
        if (remaining_ > 0) {
            --remaining_;
            return;
        }
        this->downstream_->OnNext(value);
    }

private:
    std::size_t remaining_;
};

// Completes right after the last counted value, without waiting for the source. With a count of 2,
// the first value leaves remaining_ at 1 and the second brings it to 0, which sends the
// completion. The count must be at least 1: with 0, OnNext would return early and never reach the
// completion, so Take answers 0 without this sink.
template <class T>
class TakeSink final : public Sink<T, T> {
public:
    TakeSink(ObserverPtr<T> downstream, std::size_t count) : Sink<T, T>(std::move(downstream)), remaining_(count) {}

    void OnNext(const T& value) override {
        // Counted before the value goes on: a value emitted from inside the observer's handler finds the
        // count already used up.
        if (this->IsStopped() || remaining_ == 0)
            return;
        --remaining_;
        this->downstream_->OnNext(value);
        if (remaining_ == 0)
            this->ForwardCompleted();
    }

private:
    std::size_t remaining_;
};

// Passes on the first value that satisfies the predicate and then completes; values before it are
// dropped.
template <class T, class Predicate>
class FirstSink final : public Sink<T, T> {
public:
    FirstSink(ObserverPtr<T> downstream, Predicate predicate)
        : Sink<T, T>(std::move(downstream)), predicate_(std::move(predicate)) {}

    void OnNext(const T& value) override {
        if (this->IsStopped() || found_)
            return;
        bool match;
        try {
            match = predicate_(value);
        } catch (...) {
            this->ForwardError(std::current_exception());
            return;
        }
        if (!match)
            return;
        // Set before the value goes on: if the observer makes the source emit again, the nested
        // call stops at the check above and no second value gets through.
        found_ = true;
        this->downstream_->OnNext(value);
        this->ForwardCompleted();
    }
    void OnCompleted() override { this->ForwardError(std::make_exception_ptr(SequenceEmptyException())); }

private:
    Predicate predicate_;
    bool found_ = false;
};

// The value that fails the predicate is not passed on. With x < 3, the input 1, 2, 3, 1 gives 1,
// 2, and the 3 brings the completion.
template <class T, class Predicate>
class TakeWhileSink final : public Sink<T, T> {
public:
    TakeWhileSink(ObserverPtr<T> downstream, Predicate predicate)
        : Sink<T, T>(std::move(downstream)), predicate_(std::move(predicate)) {}

    void OnNext(const T& value) override {
        if (this->IsStopped())
            return;
        bool keep;
        try {
            keep = predicate_(value);
        } catch (...) {
            this->ForwardError(std::current_exception());
            return;
        }
        if (keep) {
            this->downstream_->OnNext(value);
        } else {
            this->ForwardCompleted();
        }
    }

private:
    Predicate predicate_;
};

// The predicate matters only until it first fails. With x < 3, the input 1, 3, 2 gives 3, 2: the 2
// passes because the predicate is no longer called.
template <class T, class Predicate>
class SkipWhileSink final : public Sink<T, T> {
public:
    SkipWhileSink(ObserverPtr<T> downstream, Predicate predicate)
        : Sink<T, T>(std::move(downstream)), predicate_(std::move(predicate)) {}

    void OnNext(const T& value) override {
        if (this->IsStopped())
            return;
        if (skipping_) {
            try {
                // The first false result ends the skipping for good, and that same value falls
                // through to the observer.
                skipping_ = predicate_(value);
            } catch (...) {
                this->ForwardError(std::current_exception());
                return;
            }
            if (skipping_)
                return;
        }
        this->downstream_->OnNext(value);
    }

private:
    Predicate predicate_;
    bool skipping_ = true;
};

// Compares each key with the last one passed, not with all earlier ones: the input 1, 1, 2, 1
// gives 1, 2, 1. Key is a decayed type, so last_ owns its key even when the selector returns a
// reference.
template <class T, class KeySelector>
class DistinctUntilChangedSink final : public Sink<T, T> {
public:
    using Key = std::decay_t<std::invoke_result_t<KeySelector&, const T&>>;

    DistinctUntilChangedSink(ObserverPtr<T> downstream, KeySelector keySelector)
        : Sink<T, T>(std::move(downstream)), keySelector_(std::move(keySelector)) {}

    void OnNext(const T& value) override {
        if (this->IsStopped())
            return;
        bool changed;
        try {
            const auto& key = keySelector_(value);
            // An empty last_ lets the first value through whatever its key is. Only == is used, so
            // a key type needs no other comparison.
            changed = !last_ || !(*last_ == key);
            // Stored before the value goes on, so a value emitted from inside the observer is
            // compared with this one. It must be a copy, since `key` may refer into `value`, which
            // is only borrowed for this call. An unchanged key costs no copy.
            if (changed)
                last_ = key;
        } catch (...) {
            this->ForwardError(std::current_exception());
            return;
        }
        if (changed)
            this->downstream_->OnNext(value);
    }

private:
    KeySelector keySelector_;
    std::optional<Key> last_;
};

// Without a seed: the first value passes as it is and becomes the accumulation.
template <class T, class Accumulator>
class ScanSink final : public Sink<T, T> {
public:
    ScanSink(ObserverPtr<T> downstream, Accumulator accumulator)
        : Sink<T, T>(std::move(downstream)), accumulator_(std::move(accumulator)) {}

    void OnNext(const T& value) override {
        if (this->IsStopped())
            return;
        // The first value only fills state_, so the accumulator is first called for the second
        // value. With addition, the input 1, 2, 3 gives 1, 3, 6.
        if (!state_) {
            state_ = value;
        } else {
            try {
                state_ = accumulator_(*state_, value);
            } catch (...) {
                this->ForwardError(std::current_exception());
                return;
            }
        }
        // A copy goes on: the observer may feed the source again while it still holds the value.
        const T current = *state_;
        this->downstream_->OnNext(current);
    }

private:
    Accumulator accumulator_;
    std::optional<T> state_;
};

// Accumulates from a given start, and the result may have another type than the values. The seed
// itself is not emitted: with the seed 10 and addition, the input 1, 2 gives 11, 13.
template <class T, class A, class Accumulator>
class ScanSeedSink final : public Sink<T, A> {
public:
    ScanSeedSink(ObserverPtr<A> downstream, A seed, Accumulator accumulator)
        : Sink<T, A>(std::move(downstream)), accumulator_(std::move(accumulator)), state_(std::move(seed)) {}

    void OnNext(const T& value) override {
        if (this->IsStopped())
            return;
        try {
            state_ = accumulator_(state_, value);
        } catch (...) {
            this->ForwardError(std::current_exception());
            return;
        }
        // Copied for the same reason as in ScanSink: a nested OnNext assigns state_ while the
        // outer observer call may still be reading the value it was given.
        const A current = state_;
        this->downstream_->OnNext(current);
    }

private:
    Accumulator accumulator_;
    A state_;
};

// Holds back the first value, then sends one pair for each further value: 1, 2, 3 gives (1, 2),
// (2, 3). A source with a single value therefore yields no pair.
template <class T>
class PairwiseSink final : public Sink<T, Pair<T>> {
public:
    using Sink<T, Pair<T>>::Sink;

    void OnNext(const T& value) override {
        if (this->IsStopped())
            return;
        if (!previous_) {
            previous_ = value;
            return;
        }
        // The old value can be moved out because the next line overwrites it. Both steps come
        // before the downstream call, so a value emitted from inside the observer is paired with
        // this one and not with a moved-from value.
        Pair<T> pair{std::move(*previous_), value};
        *previous_ = value;
        this->downstream_->OnNext(pair);
    }

private:
    std::optional<T> previous_;
};

// A handler that throws turns the notification into that error.
template <class T, class FNext, class FError, class FCompleted>
class DoSink final : public Sink<T, T> {
public:
    DoSink(ObserverPtr<T> downstream, FNext onNext, FError onError, FCompleted onCompleted)
        : Sink<T, T>(std::move(downstream)),
          onNext_(std::move(onNext)),
          onError_(std::move(onError)),
          onCompleted_(std::move(onCompleted)) {}

    void OnNext(const T& value) override {
        if (this->IsStopped())
            return;
        // Runs before the value goes on, so the side effect is done by the time the observer sees
        // the value. If it throws, the observer gets the error and not the value.
        try {
            onNext_(value);
        } catch (...) {
            this->ForwardError(std::current_exception());
            return;
        }
        this->downstream_->OnNext(value);
    }
    void OnError(std::exception_ptr error) override {
        // Without this check the handler would also run for an event that arrives after the
        // sequence has stopped.
        if (this->IsStopped())
            return;
        try {
            // The handler gets a copy of the pointer, since the same error is still to be
            // forwarded below. It only watches the error and cannot suppress it.
            onError_(error);
        } catch (...) {
            this->ForwardError(std::current_exception());
            return;
        }
        this->ForwardError(std::move(error));
    }
    void OnCompleted() override {
        if (this->IsStopped())
            return;
        try {
            // If this throws, the subscriber gets an error in place of the completion, not both.
            onCompleted_();
        } catch (...) {
            this->ForwardError(std::current_exception());
            return;
        }
        this->ForwardCompleted();
    }

private:
    FNext onNext_;
    FError onError_;
    FCompleted onCompleted_;
};

// The handle of DoOnCancel: runs the action when the subscriber leaves before the sequence ended.
template <class OnCancel>
class CancelNotifier final : public IDisposable {
public:
    // `lifetime` is the sink's own handle, shared with it, so its disposed state also shows
    // whether the sequence has already ended.
    CancelNotifier(std::shared_ptr<SingleAssignmentDisposable> lifetime, OnCancel onCancel)
        : lifetime_(std::move(lifetime)), onCancel_(std::move(onCancel)) {}

    void Dispose() override {
        // Disposed already: by an earlier call, or by the sink when the sequence ended.
        if (lifetime_->IsDisposed())
            return;
        // Disposed before the action runs: the source is released by then, and a Dispose call made
        // from inside the action returns at the check above instead of running it a second time.
        lifetime_->Dispose();
        onCancel_();
    }

private:
    std::shared_ptr<SingleAssignmentDisposable> lifetime_;
    // Called outside any try block, so an exception it throws leaves Dispose and reaches whoever
    // cancelled.
    OnCancel onCancel_;
};

// Follows the source; on its error asks `resolve_` for the sequence to go on with (null: pass the error on).
template <class T, class Resolve>
class CatchSink final : public IObserver<T>, public std::enable_shared_from_this<CatchSink<T, Resolve>> {
public:
    CatchSink(ObserverPtr<T> downstream, Resolve resolve)
        : downstream_(std::move(downstream)),
          resolve_(std::move(resolve)),
          current_(std::make_shared<SerialDisposable>()),
          first_(std::make_shared<SingleAssignmentDisposable>()) {
        // current_ is the handle the subscriber gets. It holds first_ while the source runs and
        // later the handle of the follow-on sequence, so disposing it ends whichever of the two is
        // active.
        current_->SetDisposable(first_);
    }

    // Must be called on a sink that a shared_ptr already owns, because shared_from_this throws
    // otherwise. That is why subscribing cannot happen in the constructor.
    Subscription Run(IObservable<T>& source) {
        // The source may fail or complete inside Subscribe, before its handle exists. first_ is
        // disposed by then, so it disposes the late handle at once, and whatever OnError has put
        // into current_ stays untouched.
        first_->SetDisposable(source.Subscribe(this->shared_from_this()));
        return current_;
    }

    void OnNext(const T& value) override {
        // first_ doubles as the stop flag: cancelling, completion and an error all dispose it, so
        // later events from the source are dropped.
        if (first_->IsDisposed())
            return;
        downstream_->OnNext(value);
    }
    void OnCompleted() override {
        if (first_->IsDisposed())
            return;
        // Disposing may make the source drop its reference to this sink; `self` keeps the sink and
        // its downstream_ alive until the last call has returned.
        auto self = this->shared_from_this();
        current_->Dispose();
        downstream_->OnCompleted();
    }
    void OnError(std::exception_ptr error) override {
        if (first_->IsDisposed())
            return;
        auto self = this->shared_from_this();
        // Only first_ is disposed, not current_. The source is released and its further events are
        // ignored, while current_ stays open to take the next sequence.
        first_->Dispose();
        std::shared_ptr<IObservable<T>> next;
        try {
            next = resolve_(error);
        } catch (...) {
            // The handler itself failed, so its exception replaces the source's error. The
            // subscription is ended before the observer hears of it.
            current_->Dispose();
            downstream_->OnError(std::current_exception());
            return;
        }
        // No sequence to go on with, as when CatchTyped meets an error of another type: the
        // original error reaches the subscriber.
        if (!next) {
            current_->Dispose();
            downstream_->OnError(std::move(error));
            return;
        }
        auto second = std::make_shared<SingleAssignmentDisposable>();
        // Placed in current_ before subscribing, so that a cancel during Subscribe reaches it. If
        // the subscriber cancelled while the handler ran, current_ disposes `second` right here,
        // and the check below then skips the new subscription altogether.
        current_->SetDisposable(second);
        if (second->IsDisposed())
            return;
        // The observer is attached directly and not through this sink, so an error in the second
        // sequence is not caught again. For a source that fails with A and a handler's sequence
        // that fails with B, the subscriber receives B.
        second->SetDisposable(next->Subscribe(downstream_));
    }

private:
    ObserverPtr<T> downstream_;
    Resolve resolve_;
    std::shared_ptr<SerialDisposable> current_;
    std::shared_ptr<SingleAssignmentDisposable> first_;
};

// The resolver behind Catch without a type: each error goes to the handler, and its result is
// turned into the source pointer that CatchSink expects.
template <class T, class Handler>
struct CatchAny {
    Handler handler;
    std::shared_ptr<IObservable<T>> operator()(std::exception_ptr error) { return ToSource<T>(handler(error)); }
};

// The resolver behind Catch<E>. An exception_ptr does not show its type, so the error is rethrown
// and matched by a catch clause, which also accepts types derived from E. A null result tells
// CatchSink to pass the error on.
template <class T, class E, class Handler>
struct CatchTyped {
    Handler handler;
    std::shared_ptr<IObservable<T>> operator()(std::exception_ptr error) {
        // std::rethrow_exception requires a pointer that is not null.
        if (!error)
            return nullptr;
        try {
            std::rethrow_exception(error);
        } catch (const E& caught) {
            // An exception from the handler leaves this function, since the catch (...) below
            // belongs to the same try block and does not see it. CatchSink::OnError receives it
            // and sends it to the subscriber.
            return ToSource<T>(handler(caught));
        } catch (...) {
            return nullptr;
        }
    }
};

// `resolve` is copied into a new sink for each subscription, so a handler with state of its own
// starts afresh each time. The returned handle does not own the sink; the source does, as its
// observer.
template <class T, class Resolve>
Observable<T> MakeCatch(std::shared_ptr<IObservable<T>> source, Resolve resolve) {
    return MakeObservable<T>([source = std::move(source), resolve = std::move(resolve)](ObserverPtr<T> observer) {
        auto sink = std::make_shared<CatchSink<T, Resolve>>(std::move(observer), resolve);
        return sink->Run(*source);
    });
}

}  // namespace detail

// --- Filtering and projection --------------------------------------------------------------------------------

template <class T>
template <class Predicate>
Observable<T> Observable<T>::Where(Predicate predicate) const {
    // The source is captured as a shared pointer, so the pipeline stays valid after the handle it
    // was built from is gone. The lambda keeps its predicate and gives each sink a copy, so
    // changes a predicate makes to itself stay within one subscription. The other operators follow
    // the same pattern.
    return detail::MakeObservable<T>([source = source_, predicate = std::move(predicate)](ObserverPtr<T> observer) {
        return detail::RunSink<detail::WhereSink<T, Predicate>>(*source, std::move(observer), predicate);
    });
}

template <class T>
template <class Selector>
auto Observable<T>::Select(Selector selector) const {
    using R = std::decay_t<std::invoke_result_t<Selector&, const T&>>;
    return detail::MakeObservable<R>([source = source_, selector = std::move(selector)](ObserverPtr<R> observer) {
        return detail::RunSink<detail::SelectSink<T, R, Selector>>(*source, std::move(observer), selector);
    });
}

template <class T>
Observable<Unit> Observable<T>::AsUnitObservable() const {
    // Keeps the timing of the values and drops their content, which lets sources of different
    // types be treated alike.
    return Select([](const T&) { return Unit{}; });
}

template <class T>
Observable<T> Observable<T>::Skip(std::size_t count) const {
    // With nothing to skip, the same source is returned and no extra sink is added.
    if (count == 0)
        return *this;
    return detail::MakeObservable<T>([source = source_, count](ObserverPtr<T> observer) {
        return detail::RunSink<detail::SkipSink<T>>(*source, std::move(observer), count);
    });
}

// Take(0) completes at once and never subscribes to the source.
template <class T>
Observable<T> Observable<T>::Take(std::size_t count) const {
    if (count == 0)
        return Empty<T>();
    return detail::MakeObservable<T>([source = source_, count](ObserverPtr<T> observer) {
        return detail::RunSink<detail::TakeSink<T>>(*source, std::move(observer), count);
    });
}

// The first value, then the completion; SequenceEmptyException when the source completes without one.
template <class T>
Observable<T> Observable<T>::First() const {
    return First(detail::AlwaysTrue{});
}

template <class T>
template <class Predicate>
Observable<T> Observable<T>::First(Predicate predicate) const {
    return detail::MakeObservable<T>([source = source_, predicate = std::move(predicate)](ObserverPtr<T> observer) {
        return detail::RunSink<detail::FirstSink<T, Predicate>>(*source, std::move(observer), predicate);
    });
}

// Values while the predicate holds; the first value that fails it completes the sequence.
template <class T>
template <class Predicate>
Observable<T> Observable<T>::TakeWhile(Predicate predicate) const {
    return detail::MakeObservable<T>([source = source_, predicate = std::move(predicate)](ObserverPtr<T> observer) {
        return detail::RunSink<detail::TakeWhileSink<T, Predicate>>(*source, std::move(observer), predicate);
    });
}

// Drops values while the predicate holds; from the first value that fails it on, everything passes.
template <class T>
template <class Predicate>
Observable<T> Observable<T>::SkipWhile(Predicate predicate) const {
    return detail::MakeObservable<T>([source = source_, predicate = std::move(predicate)](ObserverPtr<T> observer) {
        return detail::RunSink<detail::SkipWhileSink<T, Predicate>>(*source, std::move(observer), predicate);
    });
}

// Drops a value equal (by ==) to the one before it.
template <class T>
Observable<T> Observable<T>::DistinctUntilChanged() const {
    return DistinctUntilChanged(detail::Identity{});
}

// The key decides, but the whole value is passed on. With the key x / 10, the input 11, 12, 25 has
// the keys 1, 1, 2 and gives 11, 25.
template <class T>
template <class KeySelector>
Observable<T> Observable<T>::DistinctUntilChanged(KeySelector keySelector) const {
    return detail::MakeObservable<T>([source = source_, keySelector = std::move(keySelector)](ObserverPtr<T> observer) {
        return detail::RunSink<detail::DistinctUntilChangedSink<T, KeySelector>>(*source, std::move(observer),
                                                                                 keySelector);
    });
}

// accumulator: (const T& accumulated, const T& value) -> T.
template <class T>
template <class Accumulator>
Observable<T> Observable<T>::Scan(Accumulator accumulator) const {
    return detail::MakeObservable<T>([source = source_, accumulator = std::move(accumulator)](ObserverPtr<T> observer) {
        return detail::RunSink<detail::ScanSink<T, Accumulator>>(*source, std::move(observer), accumulator);
    });
}

// accumulator: (const A& accumulated, const T& value) -> A; every subscription starts from `seed`.
template <class T>
template <class A, class Accumulator>
Observable<A> Observable<T>::Scan(A seed, Accumulator accumulator) const {
    return detail::MakeObservable<A>(
        [source = source_, seed = std::move(seed), accumulator = std::move(accumulator)](ObserverPtr<A> observer) {
            return detail::RunSink<detail::ScanSeedSink<T, A, Accumulator>>(*source, std::move(observer), seed,
                                                                            accumulator);
        });
}

// Each value with the one before it, from the second value on.
template <class T>
Observable<Pair<T>> Observable<T>::Pairwise() const {
    return detail::MakeObservable<Pair<T>>([source = source_](ObserverPtr<Pair<T>> observer) {
        return detail::RunSink<detail::PairwiseSink<T>>(*source, std::move(observer));
    });
}

// `value` first, then the source, which is subscribed after the value went out.
template <class T>
Observable<T> Observable<T>::StartWith(T value) const {
    return detail::MakeObservable<T>([source = source_, value = std::move(value)](ObserverPtr<T> observer) {
        // Sent from inside Subscribe, before the subscriber has its handle. If the observer throws
        // here, the exception leaves Subscribe and the source is never subscribed.
        observer->OnNext(value);
        return source->Subscribe(std::move(observer));
    });
}

// --- Side effects and errors ---------------------------------------------------------------------------------

template <class T>
template <class OnNext>
Observable<T> Observable<T>::Do(OnNext onNext) const {
    // Errors and completions still pass through; the two empty handlers only mean that nothing
    // extra happens for them.
    return Do(std::move(onNext), detail::IgnoreError{}, detail::IgnoreCompleted{});
}

template <class T>
template <class OnNext, class OnError, class OnCompleted>
Observable<T> Observable<T>::Do(OnNext onNext, OnError onError, OnCompleted onCompleted) const {
    return detail::MakeObservable<T>([source = source_, onNext = std::move(onNext), onError = std::move(onError),
                                      onCompleted = std::move(onCompleted)](ObserverPtr<T> observer) {
        return detail::RunSink<detail::DoSink<T, OnNext, OnError, OnCompleted>>(*source, std::move(observer), onNext,
                                                                                onError, onCompleted);
    });
}

template <class T>
template <class OnError>
Observable<T> Observable<T>::DoOnError(OnError onError) const {
    return Do(detail::IgnoreValue{}, std::move(onError), detail::IgnoreCompleted{});
}

template <class T>
template <class OnCompleted>
Observable<T> Observable<T>::DoOnCompleted(OnCompleted onCompleted) const {
    return Do(detail::IgnoreValue{}, detail::IgnoreError{}, std::move(onCompleted));
}

// Runs before each subscription to the source; if it throws, the subscriber receives that error instead.
template <class T>
template <class OnSubscribe>
Observable<T> Observable<T>::DoOnSubscribe(OnSubscribe onSubscribe) const {
    return detail::MakeObservable<T>(
        [source = source_, onSubscribe = std::move(onSubscribe)](ObserverPtr<T> observer) mutable {
            try {
                onSubscribe();
            } catch (...) {
                // The source was never subscribed, so there is nothing to release and the empty
                // handle is enough.
                observer->OnError(std::current_exception());
                return Disposable::Empty();
            }
            return source->Subscribe(std::move(observer));
        });
}

// Runs when the subscriber disposes its subscription before the sequence ended (also when a later operator
// such as Take ends it early); never after an error or the completion.
template <class T>
template <class OnCancel>
Observable<T> Observable<T>::DoOnCancel(OnCancel onCancel) const {
    return detail::MakeObservable<T>(
        [source = source_, onCancel = std::move(onCancel)](ObserverPtr<T> observer) -> Subscription {
            auto sink = std::make_shared<detail::ForwardSink<T>>(std::move(observer));
            // Fetched before the sink is moved into Subscribe on the next line, after which `sink`
            // can no longer be used.
            auto lifetime = sink->Lifetime();
            // If the source ends inside Subscribe, the lifetime is already disposed. It then
            // disposes the arriving handle at once, and the notifier created below finds it
            // disposed and does not run the action.
            lifetime->SetDisposable(source->Subscribe(std::move(sink)));
            // The subscriber gets the notifier and not the lifetime itself. The sink disposes the
            // lifetime at a normal end too, so only a call through this separate handle can count
            // as a cancel.
            return std::make_shared<detail::CancelNotifier<OnCancel>>(std::move(lifetime), onCancel);
        });
}

// On the source's error, goes on with the sequence that handler(error) returns.
template <class T>
template <class Handler>
Observable<T> Observable<T>::Catch(Handler handler) const {
    return detail::MakeCatch<T>(source_, detail::CatchAny<T, Handler>{std::move(handler)});
}

// Catches only errors of type E (handler: const E& -> observable); other errors pass on unchanged.
template <class T>
template <class E, class Handler>
Observable<T> Observable<T>::Catch(Handler handler) const {
    return detail::MakeCatch<T>(source_, detail::CatchTyped<T, E, Handler>{std::move(handler)});
}

}  // namespace rx
