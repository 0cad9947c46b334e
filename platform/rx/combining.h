#pragma once

// Operators that combine a source with other sources: Merge, Concat, Amb, CombineLatest, WithLatestFrom, Zip,
// SelectMany, Switch, SelectLatest and TakeUntil.

#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/rx/creation.h"
#include "platform/rx/observable.h"
#include "platform/rx/operators.h"

namespace rx {

namespace detail {

// Calls the selector and sends its result on without copying it; only the selector's own exceptions become
// the operator's error.
template <class Core, class Selector, class... Args>
void EmitSelected(Core& core, Selector& selector, const Args&... args) {
    bool selecting = true;
    try {
        const auto& result = selector(args...);
        selecting = false;
        core.Downstream().OnNext(result);
    } catch (...) {
        if (!selecting)
            throw;
        core.Fail(std::current_exception());
    }
}

template <class T, class U, class R, class Selector>
class CombineLatestPairCore final : public GroupCore<CombineLatestPairCore<T, U, R, Selector>, R> {
public:
    CombineLatestPairCore(ObserverPtr<R> downstream, Selector selector)
        : GroupCore<CombineLatestPairCore, R>(std::move(downstream)), selector_(std::move(selector)) {}

    void Run(IObservable<T>& first, IObservable<U>& second) {
        auto firstMember = this->NewMember();
        auto secondMember = this->NewMember();
        this->Connect(firstMember, first, FirstInput{});
        this->Connect(secondMember, second, SecondInput{});
    }

    IObserver<R>& Downstream() { return *this->downstream_; }

    void OnMemberNext(FirstInput, const T& value) {
        first_ = value;
        if (second_)
            EmitSelected(*this, selector_, *first_, *second_);
    }
    void OnMemberNext(SecondInput, const U& value) {
        second_ = value;
        if (first_)
            EmitSelected(*this, selector_, *first_, *second_);
    }
    template <class Tag>
    void OnMemberCompleted(Tag, const std::shared_ptr<SingleAssignmentDisposable>& member) {
        member->Dispose();
        if (++completed_ == 2)
            this->Complete();
    }

private:
    Selector selector_;
    std::optional<T> first_;
    std::optional<U> second_;
    int completed_ = 0;
};

template <class T, class U, class R, class Selector>
class WithLatestFromCore final : public GroupCore<WithLatestFromCore<T, U, R, Selector>, R> {
public:
    WithLatestFromCore(ObserverPtr<R> downstream, Selector selector)
        : GroupCore<WithLatestFromCore, R>(std::move(downstream)), selector_(std::move(selector)) {}

    // The other source first, so a value it has at hand is there for the source's first values.
    void Run(IObservable<T>& source, IObservable<U>& other) {
        auto sourceMember = this->NewMember();
        auto otherMember = this->NewMember();
        this->Connect(otherMember, other, SecondInput{});
        this->Connect(sourceMember, source, FirstInput{});
    }

    IObserver<R>& Downstream() { return *this->downstream_; }

    void OnMemberNext(FirstInput, const T& value) {
        if (latest_)
            EmitSelected(*this, selector_, value, *latest_);
    }
    void OnMemberNext(SecondInput, const U& value) { latest_ = value; }
    void OnMemberCompleted(FirstInput, const std::shared_ptr<SingleAssignmentDisposable>&) { this->Complete(); }
    // The other source ending keeps its last value in use.
    void OnMemberCompleted(SecondInput, const std::shared_ptr<SingleAssignmentDisposable>& member) {
        member->Dispose();
    }

private:
    Selector selector_;
    std::optional<U> latest_;
};

template <class T, class U, class R, class Selector>
class ZipPairCore final : public GroupCore<ZipPairCore<T, U, R, Selector>, R> {
public:
    ZipPairCore(ObserverPtr<R> downstream, Selector selector)
        : GroupCore<ZipPairCore, R>(std::move(downstream)), selector_(std::move(selector)) {}

    void Run(IObservable<T>& first, IObservable<U>& second) {
        auto firstMember = this->NewMember();
        auto secondMember = this->NewMember();
        this->Connect(firstMember, first, FirstInput{});
        this->Connect(secondMember, second, SecondInput{});
    }

    IObserver<R>& Downstream() { return *this->downstream_; }

    // At most one queue holds values at any time; the pair leaves its queue before it is sent on.
    void OnMemberNext(FirstInput, const T& value) {
        if (secondQueue_.empty()) {
            firstQueue_.push_back(value);
            return;
        }
        const U other = std::move(secondQueue_.front());
        secondQueue_.pop_front();
        EmitSelected(*this, selector_, value, other);
        if (secondEnded_ && secondQueue_.empty())
            this->Complete();
    }
    void OnMemberNext(SecondInput, const U& value) {
        if (firstQueue_.empty()) {
            secondQueue_.push_back(value);
            return;
        }
        const T other = std::move(firstQueue_.front());
        firstQueue_.pop_front();
        EmitSelected(*this, selector_, other, value);
        if (firstEnded_ && firstQueue_.empty())
            this->Complete();
    }
    void OnMemberCompleted(FirstInput, const std::shared_ptr<SingleAssignmentDisposable>& member) {
        member->Dispose();
        firstEnded_ = true;
        if (firstQueue_.empty())
            this->Complete();
    }
    void OnMemberCompleted(SecondInput, const std::shared_ptr<SingleAssignmentDisposable>& member) {
        member->Dispose();
        secondEnded_ = true;
        if (secondQueue_.empty())
            this->Complete();
    }

private:
    Selector selector_;
    std::deque<T> firstQueue_;
    std::deque<U> secondQueue_;
    bool firstEnded_ = false;
    bool secondEnded_ = false;
};

// The outer observer of SelectMany. It holds the selector, not the merge: a selector that captures the inner
// sources would otherwise be owned by those sources through their observers.
template <class T, class R, class Selector>
class SelectManyOuter final : public IObserver<T> {
public:
    SelectManyOuter(std::shared_ptr<MergeCore<R>> core, std::shared_ptr<SingleAssignmentDisposable> member,
                    Selector selector)
        : core_(std::move(core)), member_(std::move(member)), selector_(std::move(selector)) {}

    void OnNext(const T& value) override {
        if (member_->IsDisposed())
            return;
        std::shared_ptr<IObservable<R>> inner;
        try {
            inner = ToSource<R>(selector_(value));
        } catch (...) {
            core_->Fail(std::current_exception());
            return;
        }
        core_->Add(inner);
    }
    void OnError(std::exception_ptr error) override {
        if (member_->IsDisposed())
            return;
        core_->Fail(std::move(error));
    }
    void OnCompleted() override {
        if (member_->IsDisposed())
            return;
        core_->OnMemberCompleted(InnerInput{}, member_);
    }

private:
    std::shared_ptr<MergeCore<R>> core_;
    std::shared_ptr<SingleAssignmentDisposable> member_;
    Selector selector_;
};

// Follows the latest inner sequence only: a new one disposes the one before it. Ends when the outer
// sequence and the inner sequence it is following (if any) completed.
template <class X, class R>
class SwitchCore final : public GroupCore<SwitchCore<X, R>, R> {
public:
    explicit SwitchCore(ObserverPtr<R> downstream)
        : GroupCore<SwitchCore, R>(std::move(downstream)), inner_(std::make_shared<SerialDisposable>()) {
        this->group_->Add(inner_);
    }

    void Run(IObservable<X>& outer) {
        auto member = this->NewMember();
        this->Connect(member, outer, OuterInput{});
    }

    void OnMemberNext(OuterInput, const X& value) {
        auto source = ToSource<R>(value);
        auto member = std::make_shared<SingleAssignmentDisposable>();
        inner_->SetDisposable(member);
        hasInner_ = true;
        this->Connect(member, *source, InnerInput{});
    }
    void OnMemberNext(InnerInput, const R& value) { this->downstream_->OnNext(value); }

    void OnMemberCompleted(OuterInput, const std::shared_ptr<SingleAssignmentDisposable>& member) {
        member->Dispose();
        outerEnded_ = true;
        if (!hasInner_)
            this->Complete();
    }
    // Only the inner sequence being followed gets here: the ones it replaced are disposed.
    void OnMemberCompleted(InnerInput, const std::shared_ptr<SingleAssignmentDisposable>& member) {
        member->Dispose();
        hasInner_ = false;
        if (outerEnded_)
            this->Complete();
    }

private:
    std::shared_ptr<SerialDisposable> inner_;
    bool hasInner_ = false;
    bool outerEnded_ = false;
};

// The other source first: a value it sends while being subscribed ends the result before the source is
// subscribed at all.
template <class T, class V>
class TakeUntilCore final : public GroupCore<TakeUntilCore<T, V>, T> {
public:
    using GroupCore<TakeUntilCore<T, V>, T>::GroupCore;

    void Run(IObservable<T>& source, IObservable<V>& other) {
        auto sourceMember = this->NewMember();
        auto otherMember = this->NewMember();
        this->Connect(otherMember, other, SecondInput{});
        this->Connect(sourceMember, source, FirstInput{});
    }

    void OnMemberNext(FirstInput, const T& value) { this->downstream_->OnNext(value); }
    void OnMemberNext(SecondInput, const V&) { this->Complete(); }
    void OnMemberCompleted(FirstInput, const std::shared_ptr<SingleAssignmentDisposable>&) { this->Complete(); }
    // The other source ending without a value ends nothing.
    void OnMemberCompleted(SecondInput, const std::shared_ptr<SingleAssignmentDisposable>& member) {
        member->Dispose();
    }
};

}  // namespace detail

// Every value of both as it comes; completes when both completed.
template <class T>
Observable<T> Observable<T>::Merge(const Observable<T>& other) const {
    return rx::Merge(std::vector<Observable<T>>{*this, other});
}

// This sequence, then `other` once this one completed.
template <class T>
Observable<T> Observable<T>::Concat(const Observable<T>& other) const {
    return rx::Concat(std::vector<Observable<T>>{*this, other});
}

// Whichever of the two sends anything first; the other is disposed.
template <class T>
Observable<T> Observable<T>::Amb(const Observable<T>& other) const {
    return rx::Amb(std::vector<Observable<T>>{*this, other});
}

// selector(latest of this, latest of other) each time either changes, once both have a value; completes
// when both completed.
template <class T>
template <class U, class Selector>
auto Observable<T>::CombineLatest(const Observable<U>& other, Selector selector) const {
    using R = std::decay_t<std::invoke_result_t<Selector&, const T&, const U&>>;
    using Core = detail::CombineLatestPairCore<T, U, R, Selector>;
    return detail::MakeObservable<R>(
        [source = source_, other = other.Source(), selector = std::move(selector)](ObserverPtr<R> observer) {
            auto core = std::make_shared<Core>(std::move(observer), selector);
            core->Run(*source, *other);
            return Subscription(core->Group());
        });
}

// selector(value, latest of other) for each value of this sequence once `other` has produced a value;
// values before that are dropped. Ends with this sequence; `other` completing changes nothing.
template <class T>
template <class U, class Selector>
auto Observable<T>::WithLatestFrom(const Observable<U>& other, Selector selector) const {
    using R = std::decay_t<std::invoke_result_t<Selector&, const T&, const U&>>;
    using Core = detail::WithLatestFromCore<T, U, R, Selector>;
    return detail::MakeObservable<R>(
        [source = source_, other = other.Source(), selector = std::move(selector)](ObserverPtr<R> observer) {
            auto core = std::make_shared<Core>(std::move(observer), selector);
            core->Run(*source, *other);
            return Subscription(core->Group());
        });
}

// selector(n-th of this, n-th of other); completes once a side that completed has no value waiting.
template <class T>
template <class U, class Selector>
auto Observable<T>::Zip(const Observable<U>& other, Selector selector) const {
    using R = std::decay_t<std::invoke_result_t<Selector&, const T&, const U&>>;
    using Core = detail::ZipPairCore<T, U, R, Selector>;
    return detail::MakeObservable<R>(
        [source = source_, other = other.Source(), selector = std::move(selector)](ObserverPtr<R> observer) {
            auto core = std::make_shared<Core>(std::move(observer), selector);
            core->Run(*source, *other);
            return Subscription(core->Group());
        });
}

// selector: T -> an observable of R (a handle or a source pointer). The inner sequences are merged; the
// result completes when this sequence and every inner sequence completed.
template <class T>
template <class Selector>
auto Observable<T>::SelectMany(Selector selector) const {
    using R = ObservableValueT<std::invoke_result_t<Selector&, const T&>>;
    return detail::MakeObservable<R>([source = source_, selector = std::move(selector)](ObserverPtr<R> observer) {
        auto core = std::make_shared<detail::MergeCore<R>>(std::move(observer));
        // The outer sequence is one hold of the merge, with a member of its own.
        auto member = std::make_shared<SingleAssignmentDisposable>();
        core->Group()->Add(member);
        core->Hold();
        member->SetDisposable(
            source->Subscribe(std::make_shared<detail::SelectManyOuter<T, R, Selector>>(core, member, selector)));
        return Subscription(core->Group());
    });
}

// For a sequence of observables: follows the latest one; the one before is disposed.
template <class T>
auto Observable<T>::Switch() const {
    using R = ObservableValueT<T>;
    using Core = detail::SwitchCore<T, R>;
    return detail::MakeObservable<R>([source = source_](ObserverPtr<R> observer) {
        auto core = std::make_shared<Core>(std::move(observer));
        core->Run(*source);
        return Subscription(core->Group());
    });
}

template <class T>
template <class Selector>
auto Observable<T>::SelectLatest(Selector selector) const {
    return Select(std::move(selector)).Switch();
}

// Values until `other` produces its first value, which completes the result; an error of `other` is the
// result's error.
template <class T>
template <class Other>
Observable<T> Observable<T>::TakeUntil(const Other& other) const {
    using V = ObservableValueT<Other>;
    using Core = detail::TakeUntilCore<T, V>;
    return detail::MakeObservable<T>([source = source_, other = detail::ToSource<V>(other)](ObserverPtr<T> observer) {
        auto core = std::make_shared<Core>(std::move(observer));
        core->Run(*source, *other);
        return Subscription(core->Group());
    });
}

}  // namespace rx
