#pragma once

// Sources made from values, functions and other sources: Return, Empty, Never, Throw, Defer, Create, Range,
// and the many-source forms of Merge, Concat, Amb, CombineLatest and Zip. Also the building blocks that the
// operators share.

#include <concepts>
#include <cstddef>
#include <deque>
#include <exception>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/rx/observable.h"

namespace rx {

namespace detail {

// The source behind an observable handle or a source pointer.
template <class T, class X>
std::shared_ptr<IObservable<T>> ToSource(const X& source) {
    if constexpr (requires { source.Source(); }) {
        return source.Source();
    } else {
        return std::shared_ptr<IObservable<T>>(source);
    }
}

// A source whose Subscribe is a function of the observer; the function holds what the pipeline node needs.
template <class T, class F>
class FunctionObservable final : public IObservable<T> {
public:
    explicit FunctionObservable(F subscribe) : subscribe_(std::move(subscribe)) {}
    [[nodiscard]] Subscription Subscribe(ObserverPtr<T> observer) override { return subscribe_(std::move(observer)); }

private:
    F subscribe_;
};

template <class T, class F>
Observable<T> MakeObservable(F subscribe) {
    return Observable<T>(std::make_shared<FunctionObservable<T, F>>(std::move(subscribe)));
}

// Base of the one-source operator observers. `upstream_` holds the subscription to the source and is also the
// handle given downstream, so disposing it from either side stops the sink; a stopped sink ignores whatever
// its source still sends. The sink never holds its source: the source holds the sink.
template <class TIn, class TOut>
class Sink : public IObserver<TIn>, public std::enable_shared_from_this<Sink<TIn, TOut>> {
public:
    explicit Sink(ObserverPtr<TOut> downstream)
        : downstream_(std::move(downstream)), upstream_(std::make_shared<SingleAssignmentDisposable>()) {}

    void OnError(std::exception_ptr error) override { ForwardError(std::move(error)); }
    void OnCompleted() override { ForwardCompleted(); }

    const std::shared_ptr<SingleAssignmentDisposable>& Lifetime() const { return upstream_; }

protected:
    bool IsStopped() const { return upstream_->IsDisposed(); }

    // The source is released before the end is told, so it is released even when the observer's handler
    // throws. Releasing it may drop the last outside reference to this sink, hence `self`.
    void ForwardError(std::exception_ptr error) {
        if (IsStopped())
            return;
        auto self = this->shared_from_this();
        upstream_->Dispose();
        downstream_->OnError(std::move(error));
    }
    void ForwardCompleted() {
        if (IsStopped())
            return;
        auto self = this->shared_from_this();
        upstream_->Dispose();
        downstream_->OnCompleted();
    }

    ObserverPtr<TOut> downstream_;
    std::shared_ptr<SingleAssignmentDisposable> upstream_;
};

// Makes a sink, attaches it to `source` and returns the handle that stops it.
template <class SinkType, class TIn, class... Args>
Subscription RunSink(IObservable<TIn>& source, Args&&... args) {
    auto sink = std::make_shared<SinkType>(std::forward<Args>(args)...);
    auto lifetime = sink->Lifetime();
    lifetime->SetDisposable(source.Subscribe(std::move(sink)));
    return lifetime;
}

// Which input of a many-input operator an event came from.
struct FirstInput {};
struct SecondInput {};
struct OuterInput {};
struct InnerInput {};

// One input of a many-input operator. `member_` is its subscription; once disposed (the input ended, lost,
// was replaced or the whole operator stopped) the input is ignored.
template <class Core, class V, class Tag>
class MemberObserver final : public IObserver<V> {
public:
    MemberObserver(std::shared_ptr<Core> core, std::shared_ptr<SingleAssignmentDisposable> member, Tag tag)
        : core_(std::move(core)), member_(std::move(member)), tag_(tag) {}

    void OnNext(const V& value) override {
        if (member_->IsDisposed())
            return;
        core_->OnMemberNext(tag_, value);
    }
    void OnError(std::exception_ptr error) override {
        if (member_->IsDisposed())
            return;
        core_->Fail(std::move(error));
    }
    void OnCompleted() override {
        if (member_->IsDisposed())
            return;
        core_->OnMemberCompleted(tag_, member_);
    }

private:
    std::shared_ptr<Core> core_;
    std::shared_ptr<SingleAssignmentDisposable> member_;
    Tag tag_;
};

// The shared state of a many-input operator: the downstream observer and the group of input subscriptions,
// which is also the handle given downstream. Every input's observer holds it, so whatever it holds is owned
// by the input sources.
template <class Derived, class TOut>
class GroupCore : public std::enable_shared_from_this<Derived> {
public:
    explicit GroupCore(ObserverPtr<TOut> downstream)
        : downstream_(std::move(downstream)), group_(std::make_shared<CompositeDisposable>()) {}

    const std::shared_ptr<CompositeDisposable>& Group() const { return group_; }
    bool IsStopped() const { return group_->IsDisposed(); }

    void Fail(std::exception_ptr error) {
        if (IsStopped())
            return;
        auto self = this->shared_from_this();
        group_->Dispose();
        downstream_->OnError(std::move(error));
    }
    void Complete() {
        if (IsStopped())
            return;
        auto self = this->shared_from_this();
        group_->Dispose();
        downstream_->OnCompleted();
    }

protected:
    // A new input subscription, stopped with the group.
    std::shared_ptr<SingleAssignmentDisposable> NewMember() {
        auto member = std::make_shared<SingleAssignmentDisposable>();
        group_->Add(member);
        return member;
    }
    // Subscribes an input, unless its subscription was already disposed.
    template <class V, class Tag>
    void Connect(const std::shared_ptr<SingleAssignmentDisposable>& member, IObservable<V>& source, Tag tag) {
        if (member->IsDisposed())
            return;
        member->SetDisposable(
            source.Subscribe(std::make_shared<MemberObserver<Derived, V, Tag>>(this->shared_from_this(), member, tag)));
    }

    ObserverPtr<TOut> downstream_;
    std::shared_ptr<CompositeDisposable> group_;
};

// Merges inner sequences: ends when every inner sequence and every hold (the outer sequence, or the loop
// that subscribes the sources) ended; the first error ends everything.
template <class T>
class MergeCore final : public GroupCore<MergeCore<T>, T> {
public:
    using GroupCore<MergeCore<T>, T>::GroupCore;

    void Hold() { ++active_; }
    void Release() {
        if (--active_ == 0)
            this->Complete();
    }

    void Add(const std::shared_ptr<IObservable<T>>& source) {
        if (this->IsStopped())
            return;
        auto member = this->NewMember();
        ++active_;
        this->Connect(member, *source, InnerInput{});
    }

    void OnMemberNext(InnerInput, const T& value) { this->downstream_->OnNext(value); }
    // Also the end of a hold that has a member of its own (the outer sequence of SelectMany).
    void OnMemberCompleted(InnerInput, const std::shared_ptr<SingleAssignmentDisposable>& member) {
        this->group_->Remove(member);
        Release();
    }

private:
    std::size_t active_ = 0;
};

// Subscribes the sources one after the other. A source that completes while being subscribed does not
// subscribe the next one from inside its own Subscribe: the loop does, so long runs of synchronous sources
// do not nest.
template <class T>
class ConcatCore final : public GroupCore<ConcatCore<T>, T> {
public:
    ConcatCore(ObserverPtr<T> downstream, std::vector<std::shared_ptr<IObservable<T>>> sources)
        : GroupCore<ConcatCore<T>, T>(std::move(downstream)),
          remaining_(std::move(sources)),
          current_(std::make_shared<SerialDisposable>()) {
        this->group_->Add(current_);
    }

    void SubscribeNext() {
        if (running_) {
            again_ = true;
            return;
        }
        auto self = this->shared_from_this();
        running_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{running_};
        do {
            again_ = false;
            if (this->IsStopped())
                return;
            if (next_ == remaining_.size()) {
                this->Complete();
                return;
            }
            // Dropped from the list once subscribed: the state must not own the source that owns it.
            std::shared_ptr<IObservable<T>> source = std::move(remaining_[next_++]);
            auto member = std::make_shared<SingleAssignmentDisposable>();
            current_->SetDisposable(member);
            this->Connect(member, *source, InnerInput{});
        } while (again_);
    }

    void OnMemberNext(InnerInput, const T& value) { this->downstream_->OnNext(value); }
    void OnMemberCompleted(InnerInput, const std::shared_ptr<SingleAssignmentDisposable>& member) {
        member->Dispose();
        SubscribeNext();
    }

private:
    std::vector<std::shared_ptr<IObservable<T>>> remaining_;
    std::size_t next_ = 0;
    std::shared_ptr<SerialDisposable> current_;
    bool running_ = false;
    bool again_ = false;
};

// The first source to send anything wins; the others are disposed.
template <class T>
class AmbCore final : public GroupCore<AmbCore<T>, T> {
public:
    using GroupCore<AmbCore<T>, T>::GroupCore;

    void Run(const std::vector<Observable<T>>& sources) {
        members_.reserve(sources.size());
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (winner_ || this->IsStopped())
                break;
            members_.push_back(this->NewMember());
            this->Connect(members_.back(), *sources[i].Source(), i);
        }
    }

    // Losers never get here, their subscriptions are disposed; an error ends the group whoever sends it.
    void OnMemberNext(std::size_t index, const T& value) {
        Claim(index);
        this->downstream_->OnNext(value);
    }
    void OnMemberCompleted(std::size_t index, const std::shared_ptr<SingleAssignmentDisposable>&) {
        Claim(index);
        this->Complete();
    }

private:
    void Claim(std::size_t index) {
        if (winner_)
            return;
        winner_ = index;
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (i != index)
                members_[i]->Dispose();
        }
    }

    std::vector<std::shared_ptr<SingleAssignmentDisposable>> members_;
    std::optional<std::size_t> winner_;
};

// Emits the latest value of every source once each has produced one; completes when all completed.
template <class T>
class CombineLatestCore final : public GroupCore<CombineLatestCore<T>, std::vector<T>> {
public:
    CombineLatestCore(ObserverPtr<std::vector<T>> downstream, std::size_t count)
        : GroupCore<CombineLatestCore<T>, std::vector<T>>(std::move(downstream)), latest_(count) {}

    void Run(const std::vector<Observable<T>>& sources) {
        if (sources.empty()) {
            this->Complete();
            return;
        }
        std::vector<std::shared_ptr<SingleAssignmentDisposable>> members;
        members.reserve(sources.size());
        for (std::size_t i = 0; i < sources.size(); ++i)
            members.push_back(this->NewMember());
        for (std::size_t i = 0; i < sources.size(); ++i)
            this->Connect(members[i], *sources[i].Source(), i);
    }

    void OnMemberNext(std::size_t index, const T& value) {
        if (!latest_[index])
            ++withValue_;
        latest_[index] = value;
        if (withValue_ < latest_.size())
            return;
        // A new row each time: the observer may keep it, and a value emitted from its handler must not change it.
        std::vector<T> row;
        row.reserve(latest_.size());
        for (const auto& latest : latest_)
            row.push_back(*latest);
        this->downstream_->OnNext(row);
    }
    void OnMemberCompleted(std::size_t, const std::shared_ptr<SingleAssignmentDisposable>& member) {
        member->Dispose();
        if (++completed_ == latest_.size())
            this->Complete();
    }

private:
    std::vector<std::optional<T>> latest_;
    std::size_t withValue_ = 0;
    std::size_t completed_ = 0;
};

// Emits the n-th value of every source together; completes once a source that ended has nothing queued.
template <class T>
class ZipCore final : public GroupCore<ZipCore<T>, std::vector<T>> {
public:
    ZipCore(ObserverPtr<std::vector<T>> downstream, std::size_t count)
        : GroupCore<ZipCore<T>, std::vector<T>>(std::move(downstream)), queues_(count), ended_(count, false) {}

    void Run(const std::vector<Observable<T>>& sources) {
        if (sources.empty()) {
            this->Complete();
            return;
        }
        std::vector<std::shared_ptr<SingleAssignmentDisposable>> members;
        members.reserve(sources.size());
        for (std::size_t i = 0; i < sources.size(); ++i)
            members.push_back(this->NewMember());
        for (std::size_t i = 0; i < sources.size(); ++i)
            this->Connect(members[i], *sources[i].Source(), i);
    }

    void OnMemberNext(std::size_t index, const T& value) {
        queues_[index].push_back(value);
        for (const auto& queue : queues_) {
            if (queue.empty())
                return;
        }
        std::vector<T> row;
        row.reserve(queues_.size());
        for (auto& queue : queues_) {
            row.push_back(std::move(queue.front()));
            queue.pop_front();
        }
        this->downstream_->OnNext(row);
        for (std::size_t i = 0; i < queues_.size(); ++i) {
            if (ended_[i] && queues_[i].empty()) {
                this->Complete();
                return;
            }
        }
    }
    void OnMemberCompleted(std::size_t index, const std::shared_ptr<SingleAssignmentDisposable>& member) {
        member->Dispose();
        ended_[index] = true;
        if (queues_[index].empty())
            this->Complete();
    }

private:
    std::vector<std::deque<T>> queues_;
    std::vector<bool> ended_;
};

// The observer handed to a Create function: keeps the grammar whatever the function does, and tells an
// exception of the downstream observer from one of the function itself.
template <class T>
class CreateObserver final : public IObserver<T>, public std::enable_shared_from_this<CreateObserver<T>> {
public:
    explicit CreateObserver(ObserverPtr<T> downstream)
        : downstream_(std::move(downstream)), lifetime_(std::make_shared<SingleAssignmentDisposable>()) {}

    void OnNext(const T& value) override {
        if (stopped_ || lifetime_->IsDisposed())
            return;
        // The function's own references to this observer may go while the value is being handled.
        auto self = this->shared_from_this();
        try {
            downstream_->OnNext(value);
        } catch (...) {
            downstreamThrew_ = true;
            throw;
        }
    }
    void OnError(std::exception_ptr error) override {
        if (stopped_ || lifetime_->IsDisposed())
            return;
        stopped_ = true;
        auto self = this->shared_from_this();
        DisposeOnExit release{*lifetime_};
        downstream_->OnError(std::move(error));
    }
    void OnCompleted() override {
        if (stopped_ || lifetime_->IsDisposed())
            return;
        stopped_ = true;
        auto self = this->shared_from_this();
        DisposeOnExit release{*lifetime_};
        downstream_->OnCompleted();
    }

    const std::shared_ptr<SingleAssignmentDisposable>& Lifetime() const { return lifetime_; }
    // An exception out of the function can still be told as an error: the observer has not ended and the
    // exception did not come from the observer.
    bool CanReportError() const { return !stopped_ && !downstreamThrew_ && !lifetime_->IsDisposed(); }

private:
    ObserverPtr<T> downstream_;
    std::shared_ptr<SingleAssignmentDisposable> lifetime_;
    bool stopped_ = false;
    bool downstreamThrew_ = false;
};

template <class T, class F>
class CreateObservable final : public IObservable<T> {
public:
    explicit CreateObservable(F subscribe) : subscribe_(std::move(subscribe)) {}

    [[nodiscard]] Subscription Subscribe(ObserverPtr<T> observer) override {
        auto wrapper = std::make_shared<CreateObserver<T>>(std::move(observer));
        auto lifetime = wrapper->Lifetime();
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<F&, ObserverPtr<T>>>) {
                subscribe_(ObserverPtr<T>(wrapper));
            } else {
                lifetime->SetDisposable(subscribe_(ObserverPtr<T>(wrapper)));
            }
        } catch (...) {
            if (!wrapper->CanReportError())
                throw;
            wrapper->OnError(std::current_exception());
        }
        return lifetime;
    }

private:
    F subscribe_;
};

}  // namespace detail

// --- Single values and ends ---------------------------------------------------------------------------------

// The value, then the completion, both inside Subscribe.
template <class V>
Observable<std::decay_t<V>> Return(V&& value) {
    using T = std::decay_t<V>;
    return detail::MakeObservable<T>([value = T(std::forward<V>(value))](ObserverPtr<T> observer) {
        observer->OnNext(value);
        observer->OnCompleted();
        return Disposable::Empty();
    });
}

// Completes at once.
template <class T>
Observable<T> Empty() {
    return detail::MakeObservable<T>([](ObserverPtr<T> observer) {
        observer->OnCompleted();
        return Disposable::Empty();
    });
}

// Never sends anything and keeps no reference to its observers.
template <class T>
Observable<T> Never() {
    return detail::MakeObservable<T>([](const ObserverPtr<T>&) { return Disposable::Empty(); });
}

// Fails at once with `error`.
template <class T>
Observable<T> Throw(std::exception_ptr error) {
    return detail::MakeObservable<T>([error = std::move(error)](ObserverPtr<T> observer) {
        observer->OnError(error);
        return Disposable::Empty();
    });
}
template <class T, class E>
requires(!std::is_same_v<std::decay_t<E>, std::exception_ptr>) Observable<T> Throw(E&& error) {
    return Throw<T>(std::make_exception_ptr(std::forward<E>(error)));
}

// --- Functions -----------------------------------------------------------------------------------------------

// Calls `factory` (-> an observable of R) at each subscription and subscribes to what it returns; an
// exception from the factory becomes the subscriber's error.
template <class Factory>
auto Defer(Factory factory) {
    using R = ObservableValueT<std::invoke_result_t<Factory&>>;
    return detail::MakeObservable<R>([factory = std::move(factory)](ObserverPtr<R> observer) mutable {
        std::shared_ptr<IObservable<R>> source;
        try {
            source = detail::ToSource<R>(factory());
        } catch (...) {
            observer->OnError(std::current_exception());
            return Disposable::Empty();
        }
        return source->Subscribe(std::move(observer));
    });
}

// A source written as a function: `subscribe` receives the observer and returns the subscription that
// releases what it set up (or nothing). That subscription is disposed when the subscriber disposes or after
// the first error or completion; calls after either are ignored, and an exception out of `subscribe` is told
// to the observer as an error. Ownership: the returned subscription must not own the observer (hold it
// weakly if it must reach it), or a forgotten handle keeps the pair alive.
template <class T, class F>
Observable<T> Create(F subscribe) {
    return Observable<T>(std::make_shared<detail::CreateObservable<T, F>>(std::move(subscribe)));
}

// The `count` numbers from `start` on, then the completion, all inside Subscribe.
template <std::integral T>
Observable<T> Range(T start, T count) {
    if constexpr (std::is_signed_v<T>) {
        if (count < 0)
            throw std::out_of_range("Range: the count must not be negative");
    }
    if (count > 0 && start > std::numeric_limits<T>::max() - (count - 1)) {
        throw std::out_of_range("Range: the last value does not fit the type");
    }
    return detail::MakeObservable<T>([start, count](ObserverPtr<T> observer) {
        for (T i = 0; i < count; ++i)
            observer->OnNext(static_cast<T>(start + i));
        observer->OnCompleted();
        return Disposable::Empty();
    });
}

// --- Many sources --------------------------------------------------------------------------------------------

// Every value of every source as it comes; completes when all completed, fails with the first error.
template <class T>
Observable<T> Merge(std::vector<Observable<T>> sources) {
    return detail::MakeObservable<T>([sources = std::move(sources)](ObserverPtr<T> observer) {
        auto core = std::make_shared<detail::MergeCore<T>>(std::move(observer));
        core->Hold();
        for (const auto& source : sources) {
            if (core->IsStopped())
                break;
            core->Add(source.Source());
        }
        core->Release();
        return Subscription(core->Group());
    });
}

// Each source in turn: the next one is subscribed when the previous one completed. Ownership: the
// subscription holds the sources still to come, so a later source built on the one being followed
// (x.Take(1).Concat(x.Skip(1))) keeps both alive until the sequence ends or is disposed.
template <class T>
Observable<T> Concat(std::vector<Observable<T>> sources) {
    std::vector<std::shared_ptr<IObservable<T>>> list;
    list.reserve(sources.size());
    for (auto& source : sources)
        list.push_back(source.Source());
    return detail::MakeObservable<T>([list = std::move(list)](ObserverPtr<T> observer) {
        auto core = std::make_shared<detail::ConcatCore<T>>(std::move(observer), list);
        core->SubscribeNext();
        return Subscription(core->Group());
    });
}

// The source that sends anything first (a value, an error or the completion) is followed alone; the others
// are disposed. With no sources, nothing ever happens.
template <class T>
Observable<T> Amb(std::vector<Observable<T>> sources) {
    return detail::MakeObservable<T>([sources = std::move(sources)](ObserverPtr<T> observer) {
        auto core = std::make_shared<detail::AmbCore<T>>(std::move(observer));
        core->Run(sources);
        return Subscription(core->Group());
    });
}

// The latest value of every source, in source order, each time one changes once all have produced a value;
// completes when all completed. With no sources it completes at once.
template <class T>
Observable<std::vector<T>> CombineLatest(std::vector<Observable<T>> sources) {
    return detail::MakeObservable<std::vector<T>>([sources = std::move(sources)](ObserverPtr<std::vector<T>> observer) {
        auto core = std::make_shared<detail::CombineLatestCore<T>>(std::move(observer), sources.size());
        core->Run(sources);
        return Subscription(core->Group());
    });
}

// The n-th values of all sources together; completes once a source that completed has no value waiting.
// With no sources it completes at once.
template <class T>
Observable<std::vector<T>> Zip(std::vector<Observable<T>> sources) {
    return detail::MakeObservable<std::vector<T>>([sources = std::move(sources)](ObserverPtr<std::vector<T>> observer) {
        auto core = std::make_shared<detail::ZipCore<T>>(std::move(observer), sources.size());
        core->Run(sources);
        return Subscription(core->Group());
    });
}

// Braced lists and argument lists of the many-source forms.
template <class T>
Observable<T> Merge(std::initializer_list<Observable<T>> sources) {
    return Merge(std::vector<Observable<T>>(sources));
}
template <class T, class... Rest>
requires(std::convertible_to<const Rest&, Observable<T>>&&...) Observable<T> Merge(const Observable<T>& first,
                                                                                   const Rest&... rest) {
    return Merge(std::vector<Observable<T>>{first, Observable<T>(rest)...});
}
template <class T>
Observable<T> Concat(std::initializer_list<Observable<T>> sources) {
    return Concat(std::vector<Observable<T>>(sources));
}
template <class T, class... Rest>
requires(std::convertible_to<const Rest&, Observable<T>>&&...) Observable<T> Concat(const Observable<T>& first,
                                                                                    const Rest&... rest) {
    return Concat(std::vector<Observable<T>>{first, Observable<T>(rest)...});
}
template <class T>
Observable<T> Amb(std::initializer_list<Observable<T>> sources) {
    return Amb(std::vector<Observable<T>>(sources));
}
template <class T, class... Rest>
requires(std::convertible_to<const Rest&, Observable<T>>&&...) Observable<T> Amb(const Observable<T>& first,
                                                                                 const Rest&... rest) {
    return Amb(std::vector<Observable<T>>{first, Observable<T>(rest)...});
}
template <class T>
Observable<std::vector<T>> CombineLatest(std::initializer_list<Observable<T>> sources) {
    return CombineLatest(std::vector<Observable<T>>(sources));
}
template <class T>
Observable<std::vector<T>> Zip(std::initializer_list<Observable<T>> sources) {
    return Zip(std::vector<Observable<T>>(sources));
}

}  // namespace rx
