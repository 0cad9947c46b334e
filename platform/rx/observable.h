#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/rx/observer.h"
#include "platform/rx/time.h"

namespace rx {

template <class T>
class Observable;

template <class T>
class ConnectableObservable;

template <class X>
struct IsObservable : std::false_type {};
template <class T>
struct IsObservable<Observable<T>> : std::true_type {};

// The value type of an observable handle, a shared pointer to a source, or a source class.
template <class X, class = void>
struct ObservableValue;
template <class T>
struct ObservableValue<Observable<T>> {
    using type = T;
};
template <class T>
struct ObservableValue<ConnectableObservable<T>> {
    using type = T;
};
template <class U>
struct ObservableValue<std::shared_ptr<U>, std::void_t<typename U::ObservedType>> {
    using type = typename U::ObservedType;
};
template <class X>
using ObservableValueT = typename ObservableValue<std::decay_t<X>>::type;

// A previous value and the one after it.
template <class T>
struct Pair {
    T Previous;
    T Current;
    bool operator==(const Pair&) const = default;
};

// Raised by Timeout when no value came in time.
class TimeoutException : public std::runtime_error {
public:
    TimeoutException() : std::runtime_error("The operation has timed out.") {}
};

// Raised by First when the source ended without a value.
class SequenceEmptyException : public std::runtime_error {
public:
    SequenceEmptyException() : std::runtime_error("Sequence contains no elements.") {}
};

// A handle to a source with the operators as members, so pipelines read left to right.
//
// What happens when an observer throws: the exception leaves the observer's OnNext (or OnError, OnCompleted)
// and travels back through the operators to whoever emitted the value (the caller of a subject's OnNext, a
// timer, the frame loop, which logs it). The subscription whose callback threw ends first: it is disposed and
// receives nothing more. A subject still hands the value to its other observers, then raises the first
// exception to the emitter.
template <class T>
class Observable {
public:
    using ObservedType = T;

    Observable() = default;
    Observable(std::shared_ptr<IObservable<T>> source) : source_(std::move(source)) {}
    template <class U>
    requires(std::is_base_of_v<IObservable<T>, U> && !std::is_same_v<U, IObservable<T>>)
        Observable(std::shared_ptr<U> source)
        : source_(std::static_pointer_cast<IObservable<T>>(std::move(source))) {}

    explicit operator bool() const { return static_cast<bool>(source_); }
    const std::shared_ptr<IObservable<T>>& Source() const { return source_; }

    // --- Subscribing -------------------------------------------------------------------------------------
    // Attaches the observer; it is detached when it ends or throws.
    [[nodiscard]] Subscription Subscribe(ObserverPtr<T> observer) const;
    // Values only: an error is raised again as an exception, never dropped.
    template <class OnNext>
    [[nodiscard]] Subscription Subscribe(OnNext onNext) const;
    // Values and either the error or the completion, told apart by the callback's arguments.
    template <class OnNext, class OnErrorOrCompleted>
    [[nodiscard]] Subscription Subscribe(OnNext onNext, OnErrorOrCompleted onErrorOrCompleted) const;
    template <class OnNext, class OnError, class OnCompleted>
    [[nodiscard]] Subscription Subscribe(OnNext onNext, OnError onError, OnCompleted onCompleted) const;

    // --- Filtering and projection ------------------------------------------------------------------------
    template <class Predicate>
    Observable<T> Where(Predicate predicate) const;
    template <class Selector>
    auto Select(Selector selector) const;  // Observable<R>
    template <class Selector>
    auto SelectMany(Selector selector) const;  // selector: T -> Observable<R>; Observable<R>
    // Select then switch: each new value replaces the inner sequence of the previous one.
    template <class Selector>
    auto SelectLatest(Selector selector) const;
    // Observable<Observable<R>> -> Observable<R>, following only the latest inner sequence.
    auto Switch() const;
    Observable<Unit> AsUnitObservable() const;
    Observable<T> AsObservable() const { return *this; }

    Observable<T> Skip(std::size_t count) const;
    Observable<T> Take(std::size_t count) const;
    Observable<T> First() const;
    template <class Predicate>
    Observable<T> First(Predicate predicate) const;
    template <class Predicate>
    Observable<T> TakeWhile(Predicate predicate) const;
    template <class Predicate>
    Observable<T> SkipWhile(Predicate predicate) const;
    template <class Other>
    Observable<T> TakeUntil(const Other& other) const;  // any observable handle or source pointer
    Observable<T> DistinctUntilChanged() const;
    template <class KeySelector>
    Observable<T> DistinctUntilChanged(KeySelector keySelector) const;

    template <class Accumulator>
    Observable<T> Scan(Accumulator accumulator) const;
    template <class A, class Accumulator>
    Observable<A> Scan(A seed, Accumulator accumulator) const;
    Observable<Pair<T>> Pairwise() const;

    Observable<T> StartWith(T value) const;

    // --- Side effects and errors -------------------------------------------------------------------------
    template <class OnNext>
    Observable<T> Do(OnNext onNext) const;
    template <class OnNext, class OnError, class OnCompleted>
    Observable<T> Do(OnNext onNext, OnError onError, OnCompleted onCompleted) const;
    template <class OnError>
    Observable<T> DoOnError(OnError onError) const;
    template <class OnCompleted>
    Observable<T> DoOnCompleted(OnCompleted onCompleted) const;
    template <class OnSubscribe>
    Observable<T> DoOnSubscribe(OnSubscribe onSubscribe) const;
    template <class OnCancel>
    Observable<T> DoOnCancel(OnCancel onCancel) const;
    // handler: (std::exception_ptr) -> Observable<T>; a typed form catches only exceptions of type E.
    template <class Handler>
    Observable<T> Catch(Handler handler) const;
    template <class E, class Handler>
    Observable<T> Catch(Handler handler) const;

    // --- Combining ---------------------------------------------------------------------------------------
    Observable<T> Merge(const Observable<T>& other) const;
    Observable<T> Concat(const Observable<T>& other) const;
    Observable<T> Amb(const Observable<T>& other) const;
    template <class U, class Selector>
    auto CombineLatest(const Observable<U>& other, Selector selector) const;
    template <class U, class Selector>
    auto WithLatestFrom(const Observable<U>& other, Selector selector) const;
    template <class U, class Selector>
    auto Zip(const Observable<U>& other, Selector selector) const;

    // --- Sharing -----------------------------------------------------------------------------------------
    // One subscription to this source feeds every observer of the result, from Connect on.
    ConnectableObservable<T> Publish() const;
    // As Publish, and each new observer first receives the last `bufferSize` values (all when absent).
    ConnectableObservable<T> Replay(std::optional<std::size_t> bufferSize = std::nullopt) const;
    // Publish().RefCount(): connected while at least one observer is attached.
    Observable<T> Share() const;

    // --- Time and frames (main thread, unscaled time) ----------------------------------------------------
    Observable<T> DelayUnscaled(TimeSpan delay) const;
    Observable<T> ThrottleUnscaled(TimeSpan dueTime) const;
    Observable<T> ThrottleFirstUnscaled(TimeSpan dueTime) const;
    Observable<T> Timeout(TimeSpan dueTime) const;
    Observable<T> DelayFrame(int frameCount, FrameCountType type = FrameCountType::Update) const;
    Observable<T> ObserveOnMainThread() const;

private:
    std::shared_ptr<IObservable<T>> source_;
};

// A shared pipeline that subscribes to its source only when connected.
template <class T>
class IConnectableObservable : public virtual IObservable<T> {
public:
    [[nodiscard]] virtual Subscription Connect() = 0;
};

template <class T>
class ConnectableObservable : public Observable<T> {
public:
    ConnectableObservable() = default;
    explicit ConnectableObservable(std::shared_ptr<IConnectableObservable<T>> source)
        : Observable<T>(source), connectable_(std::move(source)) {}

    [[nodiscard]] Subscription Connect() const { return connectable_->Connect(); }
    // Connects at the first observer, disconnects when the last one leaves.
    Observable<T> RefCount() const;
    const std::shared_ptr<IConnectableObservable<T>>& Connectable() const { return connectable_; }

private:
    std::shared_ptr<IConnectableObservable<T>> connectable_;
};

// A handle over any source pointer; T is found from the source's interface.
template <class U>
Observable<typename U::ObservedType> From(std::shared_ptr<U> source) {
    return Observable<typename U::ObservedType>(std::move(source));
}
template <class T>
Observable<T> From(Observable<T> source) {
    return source;
}

// --- Subscribe ---------------------------------------------------------------------------------------------

template <class T>
Subscription Observable<T>::Subscribe(ObserverPtr<T> observer) const {
    auto safe = std::make_shared<detail::AutoDetachObserver<T>>(std::move(observer));
    auto handle = safe->Handle();
    handle->SetDisposable(source_->Subscribe(safe));
    return handle;
}

namespace detail {
template <class T, class OnNext, class OnError, class OnCompleted>
Subscription SubscribeCallbacks(IObservable<T>& source, OnNext onNext, OnError onError, OnCompleted onCompleted) {
    auto observer = std::make_shared<CallbackObserver<T, OnNext, OnError, OnCompleted>>(
        std::move(onNext), std::move(onError), std::move(onCompleted));
    auto handle = observer->Handle();
    handle->SetDisposable(source.Subscribe(observer));
    return handle;
}
}  // namespace detail

template <class T>
template <class OnNext>
Subscription Observable<T>::Subscribe(OnNext onNext) const {
    return detail::SubscribeCallbacks<T>(*source_, std::move(onNext), detail::RethrowError{},
                                         detail::IgnoreCompleted{});
}

template <class T>
template <class OnNext, class OnErrorOrCompleted>
Subscription Observable<T>::Subscribe(OnNext onNext, OnErrorOrCompleted onErrorOrCompleted) const {
    if constexpr (std::is_invocable_v<OnErrorOrCompleted&, std::exception_ptr>) {
        return detail::SubscribeCallbacks<T>(*source_, std::move(onNext), std::move(onErrorOrCompleted),
                                             detail::IgnoreCompleted{});
    } else {
        static_assert(std::is_invocable_v<OnErrorOrCompleted&>,
                      "the second callback takes either an std::exception_ptr or nothing");
        return detail::SubscribeCallbacks<T>(*source_, std::move(onNext), detail::RethrowError{},
                                             std::move(onErrorOrCompleted));
    }
}

template <class T>
template <class OnNext, class OnError, class OnCompleted>
Subscription Observable<T>::Subscribe(OnNext onNext, OnError onError, OnCompleted onCompleted) const {
    return detail::SubscribeCallbacks<T>(*source_, std::move(onNext), std::move(onError), std::move(onCompleted));
}

}  // namespace rx
