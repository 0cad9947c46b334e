#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "framework/internet_available.h"
#include "platform/di/injection.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"

// Test doubles shared by the advertising tests.

namespace ads::testing {

// Any observable interface, fed by hand: a plain subject, nothing replayed.
template <class TInterface, class T = typename TInterface::ObservedType>
class SubjectStream final : public TInterface {
public:
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<T> observer) override {
        return subject_.Subscribe(std::move(observer));
    }
    void Emit(const T& value = T{}) { subject_.OnNext(value); }
    bool HasObservers() const { return subject_.HasObservers(); }

private:
    rx::Subject<T> subject_;
};

// Any observable interface, fed by hand, that hands a late subscriber the latest value.
template <class TInterface, class T = typename TInterface::ObservedType>
class ReplayStream final : public TInterface {
public:
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<T> observer) override {
        return subject_.Subscribe(std::move(observer));
    }
    void Emit(const T& value = T{}) { subject_.OnNext(value); }
    bool HasObservers() const { return subject_.HasObservers(); }

private:
    rx::ReplaySubject<T> subject_{1};
};

template <class TInterface>
std::shared_ptr<SubjectStream<TInterface>> MakeSubject() {
    return std::make_shared<SubjectStream<TInterface>>();
}

template <class TInterface>
std::shared_ptr<ReplayStream<TInterface>> MakeReplay() {
    return std::make_shared<ReplayStream<TInterface>>();
}

// The reachability flag, set by hand; online at first. The instant check (InternetReachableHelper) reads the
// engine's setting instead, which tests change with engine::ScopedInternetReachability.
class FakeInternetAvailableController final : public framework::IInternetAvailableController {
public:
    using Contracts = di::Contracts<framework::IInternetAvailableController>;

    std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> InternetAvailable() const override {
        return available_.AsReadOnly();
    }
    void Set(bool available) { available_.SetValue(available); }

private:
    rx::ReactiveProperty<bool> available_{true};
};

// Collects every value of a stream.
template <class T>
class Recorder {
public:
    template <class TSource>
    explicit Recorder(const TSource& source)
        : subscription_(rx::From(source).Subscribe([this](const T& value) { values.push_back(value); })) {}
    ~Recorder() { subscription_->Dispose(); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void Dispose() { subscription_->Dispose(); }

    std::vector<T> values;

private:
    rx::Subscription subscription_;
};

}  // namespace ads::testing
