#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/rx/disposable.h"

namespace rx {

// The value of a stream that only signals that something happened.
struct Unit {
    bool operator==(const Unit&) const = default;
};

template <class T>
class IObserver {
public:
    virtual ~IObserver() = default;
    virtual void OnNext(const T& value) = 0;
    virtual void OnError(std::exception_ptr error) = 0;
    virtual void OnCompleted() = 0;
};

template <class T>
using ObserverPtr = std::shared_ptr<IObserver<T>>;

// A source of values. Interfaces that are observables derive from it virtually (`public virtual
// rx::IObservable<T>`), so a class can implement its stream interface through a base class's Subscribe.
//
// Ownership rule of the whole layer: a source holds its observers; the subscription
// handle it returns holds the source's registration weakly, so forgotten handles never form cycles.
template <class T>
class IObservable {
public:
    using ObservedType = T;
    virtual ~IObservable() = default;
    [[nodiscard]] virtual Subscription Subscribe(ObserverPtr<T> observer) = 0;
};

// Both ends at once: subjects.
template <class T>
class ISubject : public virtual IObservable<T>, public IObserver<T> {};

namespace detail {

// Runs a subscription's end-of-life action when the scope ends, also when a callback throws.
struct DisposeOnExit {
    SingleAssignmentDisposable& target;
    ~DisposeOnExit() { target.Dispose(); }
};

// The observer behind Subscribe(callbacks): it stops after the first terminal event and, when a callback
// throws, ends its own subscription before the exception goes on to the emitter.
template <class T, class FNext, class FError, class FCompleted>
class CallbackObserver final : public IObserver<T> {
public:
    CallbackObserver(FNext onNext, FError onError, FCompleted onCompleted)
        : onNext_(std::move(onNext)),
          onError_(std::move(onError)),
          onCompleted_(std::move(onCompleted)),
          subscription_(std::make_shared<SingleAssignmentDisposable>()) {}

    void OnNext(const T& value) override {
        if (stopped_)
            return;
        try {
            onNext_(value);
        } catch (...) {
            stopped_ = true;
            subscription_->Dispose();
            throw;
        }
    }
    void OnError(std::exception_ptr error) override {
        if (stopped_)
            return;
        stopped_ = true;
        // Keep this observer alive while its handlers run: disposing may drop the last outside reference.
        auto subscription = subscription_;
        DisposeOnExit guard{*subscription};
        onError_(error);
    }
    void OnCompleted() override {
        if (stopped_)
            return;
        stopped_ = true;
        auto subscription = subscription_;
        DisposeOnExit guard{*subscription};
        onCompleted_();
    }

    const std::shared_ptr<SingleAssignmentDisposable>& Handle() const { return subscription_; }

private:
    FNext onNext_;
    FError onError_;
    FCompleted onCompleted_;
    std::shared_ptr<SingleAssignmentDisposable> subscription_;
    bool stopped_ = false;
};

// Wraps an outside observer with the same end-of-life rules as CallbackObserver.
template <class T>
class AutoDetachObserver final : public IObserver<T> {
public:
    explicit AutoDetachObserver(ObserverPtr<T> inner)
        : inner_(std::move(inner)), subscription_(std::make_shared<SingleAssignmentDisposable>()) {}

    void OnNext(const T& value) override {
        if (stopped_)
            return;
        try {
            inner_->OnNext(value);
        } catch (...) {
            stopped_ = true;
            subscription_->Dispose();
            throw;
        }
    }
    void OnError(std::exception_ptr error) override {
        if (stopped_)
            return;
        stopped_ = true;
        auto subscription = subscription_;
        DisposeOnExit guard{*subscription};
        inner_->OnError(error);
    }
    void OnCompleted() override {
        if (stopped_)
            return;
        stopped_ = true;
        auto subscription = subscription_;
        DisposeOnExit guard{*subscription};
        inner_->OnCompleted();
    }

    const std::shared_ptr<SingleAssignmentDisposable>& Handle() const { return subscription_; }

private:
    ObserverPtr<T> inner_;
    std::shared_ptr<SingleAssignmentDisposable> subscription_;
    bool stopped_ = false;
};

struct RethrowError {
    [[noreturn]] void operator()(std::exception_ptr error) const { std::rethrow_exception(error); }
};
struct IgnoreCompleted {
    void operator()() const {}
};
struct IgnoreValue {
    template <class V>
    void operator()(const V&) const {}
};

}  // namespace detail

// An observer made of callbacks, for operator implementations that need a plain IObserver.
template <class T, class FNext, class FError = detail::RethrowError, class FCompleted = detail::IgnoreCompleted>
ObserverPtr<T> MakeObserver(FNext onNext, FError onError = {}, FCompleted onCompleted = {}) {
    return std::make_shared<detail::CallbackObserver<T, FNext, FError, FCompleted>>(
        std::move(onNext), std::move(onError), std::move(onCompleted));
}

}  // namespace rx
