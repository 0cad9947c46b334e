#pragma once

#include <concepts>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/rx/observable.h"

namespace rx {

namespace detail {

// The observers of one source, copied on write so that a dispatch walks a stable snapshot: observers added
// during a dispatch do not receive the value being dispatched, and ones removed during it are skipped. The list
// does not depend on the value type, so it is compiled once (subject.cpp); ObserverList<T> adds the typed entry.
class ObserverListBase {
public:
    struct EntryBase {
        bool active = true;
    };
    using List = std::vector<std::shared_ptr<EntryBase>>;
    using Snapshot = std::shared_ptr<const List>;

    void Remove(const std::shared_ptr<EntryBase>& entry);

    const Snapshot& Current() const { return list_; }
    Snapshot TakeAll() { return std::exchange(list_, nullptr); }
    std::size_t Count() const { return list_ ? list_->size() : 0; }

protected:
    void Append(std::shared_ptr<EntryBase> entry);

    // By value: the dispatch must keep its snapshot while observers change the list. An observer that throws
    // does not keep the value from the ones after it; the first exception goes on to the emitter afterwards.
    template <class Call>
    static void ForEach(Snapshot snapshot, Call call) {
        if (!snapshot)
            return;
        std::exception_ptr first;
        for (const auto& entry : *snapshot) {
            if (!entry->active)
                continue;
            try {
                call(*entry);
            } catch (...) {
                if (!first)
                    first = std::current_exception();
            }
        }
        if (first)
            std::rethrow_exception(first);
    }

private:
    Snapshot list_;
};

template <class T>
class ObserverList : public ObserverListBase {
public:
    struct Entry : EntryBase {
        explicit Entry(ObserverPtr<T> target) : observer(std::move(target)) {}
        ObserverPtr<T> observer;
    };

    std::shared_ptr<Entry> Add(ObserverPtr<T> observer) {
        auto entry = std::make_shared<Entry>(std::move(observer));
        Append(entry);
        return entry;
    }

    static void Next(Snapshot snapshot, const T& value) {
        ForEach(std::move(snapshot), [&value](EntryBase& e) { static_cast<Entry&>(e).observer->OnNext(value); });
    }
    static void Error(Snapshot snapshot, std::exception_ptr error) {
        ForEach(std::move(snapshot), [&error](EntryBase& e) { static_cast<Entry&>(e).observer->OnError(error); });
    }
    static void Completed(Snapshot snapshot) {
        ForEach(std::move(snapshot), [](EntryBase& e) { static_cast<Entry&>(e).observer->OnCompleted(); });
    }
};

// What a subscription to a subject-like core holds: weak links only.
template <class Core, class T>
class ListSubscription final : public IDisposable {
public:
    ListSubscription(std::weak_ptr<Core> core, std::weak_ptr<typename ObserverList<T>::Entry> entry)
        : core_(std::move(core)), entry_(std::move(entry)) {}
    void Dispose() override {
        auto entry = entry_.lock();
        auto core = core_.lock();
        entry_.reset();
        core_.reset();
        if (!entry)
            return;
        entry->active = false;
        if (core)
            core->Unsubscribe(entry);
    }

private:
    std::weak_ptr<Core> core_;
    std::weak_ptr<typename ObserverList<T>::Entry> entry_;
};

// The end a subject reached, replayed to late observers.
struct Terminal {
    bool stopped = false;
    std::exception_ptr error;
};

// What both subject cores share: their observers, and the end they reached, which every observer that comes
// later receives at once. TCore is the core itself, so that subscriptions hold it weakly.
template <class T, class TCore>
class SubjectCoreBase : public ISubject<T>, public std::enable_shared_from_this<TCore> {
public:
    void OnError(std::exception_ptr error) final {
        if (terminal_.stopped)
            return;
        terminal_ = Terminal{true, error};
        ObserverList<T>::Error(observers_.TakeAll(), error);
    }
    void OnCompleted() final {
        if (terminal_.stopped)
            return;
        terminal_ = Terminal{true, nullptr};
        ObserverList<T>::Completed(observers_.TakeAll());
    }
    void Unsubscribe(const std::shared_ptr<typename ObserverList<T>::Entry>& entry) { observers_.Remove(entry); }
    bool HasObservers() const { return observers_.Count() > 0; }
    bool IsStopped() const { return terminal_.stopped; }

protected:
    // The observer joins, or receives `terminal` at once when the subject has ended there.
    [[nodiscard]] Subscription Attach(ObserverPtr<T> observer, const Terminal& terminal) {
        if (terminal.stopped) {
            if (terminal.error) {
                observer->OnError(terminal.error);
            } else {
                observer->OnCompleted();
            }
            return Disposable::Empty();
        }
        auto entry = observers_.Add(std::move(observer));
        return std::make_shared<ListSubscription<TCore, T>>(this->weak_from_this(), entry);
    }

    ObserverList<T> observers_;
    Terminal terminal_;
};

template <class T>
class SubjectCore final : public SubjectCoreBase<T, SubjectCore<T>> {
public:
    [[nodiscard]] Subscription Subscribe(ObserverPtr<T> observer) override {
        return this->Attach(std::move(observer), this->terminal_);
    }
    void OnNext(const T& value) override {
        if (this->terminal_.stopped)
            return;
        ObserverList<T>::Next(this->observers_.Current(), value);
    }
};

template <class T>
class ReplaySubjectCore final : public SubjectCoreBase<T, ReplaySubjectCore<T>> {
public:
    explicit ReplaySubjectCore(std::optional<std::size_t> bufferSize) : bufferSize_(bufferSize) {}

    [[nodiscard]] Subscription Subscribe(ObserverPtr<T> observer) override {
        // Replay from a copy: an observer may emit into this subject while it is being caught up.
        std::vector<T> replay(buffer_.begin(), buffer_.end());
        Terminal terminal = this->terminal_;
        for (const auto& value : replay)
            observer->OnNext(value);
        return this->Attach(std::move(observer), terminal);
    }
    void OnNext(const T& value) override {
        if (this->terminal_.stopped)
            return;
        if (bufferSize_ && *bufferSize_ == 0) {
            // nothing is kept
        } else {
            buffer_.push_back(value);
            if (bufferSize_ && buffer_.size() > *bufferSize_)
                buffer_.pop_front();
        }
        ObserverList<T>::Next(this->observers_.Current(), value);
    }

private:
    std::optional<std::size_t> bufferSize_;
    std::deque<T> buffer_;
};

// What a subject's owner holds: a handle on its shared core, so that pipelines built from the subject stay valid
// whoever owns it.
template <class T, class TCore>
class SubjectHandle : public ISubject<T> {
public:
    SubjectHandle(const SubjectHandle&) = delete;
    SubjectHandle& operator=(const SubjectHandle&) = delete;

    [[nodiscard]] Subscription Subscribe(ObserverPtr<T> observer) override {
        return core_->Subscribe(std::move(observer));
    }
    void OnNext(const T& value) override {
        auto core = core_;  // an observer may destroy this subject's owner while it runs
        core->OnNext(value);
    }
    void OnError(std::exception_ptr error) override {
        auto core = core_;
        core->OnError(error);
    }
    void OnCompleted() override {
        auto core = core_;
        core->OnCompleted();
    }

    Observable<T> AsObservable() const { return Observable<T>(core_); }
    ObserverPtr<T> AsObserver() const { return core_; }
    bool HasObservers() const { return core_->HasObservers(); }

protected:
    explicit SubjectHandle(std::shared_ptr<TCore> core) : core_(std::move(core)) {}

private:
    std::shared_ptr<TCore> core_;
};

}  // namespace detail

// A plain subject: observers receive only values emitted after they subscribed; once ended, a late
// observer receives the end at once.
template <class T>
class Subject final : public detail::SubjectHandle<T, detail::SubjectCore<T>> {
public:
    Subject() : detail::SubjectHandle<T, detail::SubjectCore<T>>(std::make_shared<detail::SubjectCore<T>>()) {}
};

// A subject that hands every new observer the last `bufferSize` values (every value when unbounded) and,
// once ended, the end.
template <class T>
class ReplaySubject final : public detail::SubjectHandle<T, detail::ReplaySubjectCore<T>> {
    using Handle = detail::SubjectHandle<T, detail::ReplaySubjectCore<T>>;

public:
    ReplaySubject() : Handle(std::make_shared<detail::ReplaySubjectCore<T>>(std::nullopt)) {}
    explicit ReplaySubject(std::size_t bufferSize)
        : Handle(std::make_shared<detail::ReplaySubjectCore<T>>(bufferSize)) {}
};

// A value that can be read and watched: a new observer first receives the current value.
template <class T>
class IReadOnlyReactiveProperty : public virtual IObservable<T> {
public:
    virtual const T& Value() const = 0;
};

namespace detail {

template <class T>
class ReactivePropertyCore final : public IReadOnlyReactiveProperty<T>,
                                   public std::enable_shared_from_this<ReactivePropertyCore<T>> {
public:
    explicit ReactivePropertyCore(T value) : value_(std::move(value)) {}

    const T& Value() const override { return value_; }

    [[nodiscard]] Subscription Subscribe(ObserverPtr<T> observer) override {
        if (completed_) {
            observer->OnCompleted();
            return Disposable::Empty();
        }
        auto entry = observers_.Add(observer);
        auto subscription = std::make_shared<ListSubscription<ReactivePropertyCore, T>>(this->weak_from_this(), entry);
        // Attached first, so an observer that writes the property from this call also sees the new value.
        T current = value_;
        try {
            observer->OnNext(current);
        } catch (...) {
            subscription->Dispose();
            throw;
        }
        return subscription;
    }

    void SetValue(T value) {
        if constexpr (std::equality_comparable<T>) {
            if (value_ == value)
                return;
        }
        SetValueAndForceNotify(std::move(value));
    }

    void SetValueAndForceNotify(T value) {
        value_ = std::move(value);
        if (completed_)
            return;
        // Notify with a copy: an observer may write the property again while the others are being told.
        T current = value_;
        ObserverList<T>::Next(observers_.Current(), current);
    }

    void Complete() {
        if (completed_)
            return;
        completed_ = true;
        ObserverList<T>::Completed(observers_.TakeAll());
    }

    void Unsubscribe(const std::shared_ptr<typename ObserverList<T>::Entry>& entry) { observers_.Remove(entry); }
    bool HasObservers() const { return observers_.Count() > 0; }

private:
    T value_;
    ObserverList<T> observers_;
    bool completed_ = false;
};

}  // namespace detail

// A reactive value. Writing a value equal to the current one (by ==; shared pointers by identity) notifies
// nobody; SetValueAndForceNotify always notifies.
template <class T>
class ReactiveProperty final : public IReadOnlyReactiveProperty<T> {
public:
    ReactiveProperty() : core_(std::make_shared<detail::ReactivePropertyCore<T>>(T{})) {}
    explicit ReactiveProperty(T value) : core_(std::make_shared<detail::ReactivePropertyCore<T>>(std::move(value))) {}
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;

    const T& Value() const override { return core_->Value(); }
    void SetValue(T value) {
        auto core = core_;
        core->SetValue(std::move(value));
    }
    void SetValueAndForceNotify(T value) {
        auto core = core_;
        core->SetValueAndForceNotify(std::move(value));
    }
    [[nodiscard]] Subscription Subscribe(ObserverPtr<T> observer) override {
        return core_->Subscribe(std::move(observer));
    }
    // Completes every observer; later writes still change the value but notify nobody.
    void Dispose() {
        auto core = core_;
        core->Complete();
    }

    // A view that can be read and watched but not written.
    std::shared_ptr<IReadOnlyReactiveProperty<T>> AsReadOnly() const { return core_; }
    Observable<T> AsObservable() const { return Observable<T>(core_); }
    bool HasObservers() const { return core_->HasObservers(); }

private:
    std::shared_ptr<detail::ReactivePropertyCore<T>> core_;
};

}  // namespace rx

// The subjects and reactive properties of a value type that many files use, compiled once: DECLARE (in a header,
// at global scope) keeps every file that includes it from compiling them again, DEFINE compiles them in one .cpp
// of the library that owns the type. SUBJECT covers the subjects and the reactive property, PROPERTY only the
// reactive property; a type uses one of the two. rx::Unit, the value of every signal, is below; a subsystem
// declares its records next to the code that holds them.
#define RX_OBSERVER_INSTANTIATIONS_(EXTERN, T)                 \
    EXTERN template class ::rx::IObserver<T>;                  \
    EXTERN template class ::rx::IObservable<T>;                \
    EXTERN template class ::rx::detail::AutoDetachObserver<T>; \
    EXTERN template class ::rx::detail::ObserverList<T>
#define RX_PROPERTY_INSTANTIATIONS_(EXTERN, T)                                                      \
    EXTERN template class ::rx::IReadOnlyReactiveProperty<T>;                                       \
    EXTERN template class ::rx::detail::ReactivePropertyCore<T>;                                    \
    EXTERN template class ::rx::detail::ListSubscription<::rx::detail::ReactivePropertyCore<T>, T>; \
    EXTERN template class ::rx::ReactiveProperty<T>
#define RX_SUBJECT_INSTANTIATIONS_(EXTERN, T)                                                    \
    EXTERN template class ::rx::ISubject<T>;                                                     \
    EXTERN template class ::rx::detail::SubjectCoreBase<T, ::rx::detail::SubjectCore<T>>;        \
    EXTERN template class ::rx::detail::SubjectCore<T>;                                          \
    EXTERN template class ::rx::detail::ListSubscription<::rx::detail::SubjectCore<T>, T>;       \
    EXTERN template class ::rx::detail::SubjectHandle<T, ::rx::detail::SubjectCore<T>>;          \
    EXTERN template class ::rx::Subject<T>;                                                      \
    EXTERN template class ::rx::detail::SubjectCoreBase<T, ::rx::detail::ReplaySubjectCore<T>>;  \
    EXTERN template class ::rx::detail::ReplaySubjectCore<T>;                                    \
    EXTERN template class ::rx::detail::ListSubscription<::rx::detail::ReplaySubjectCore<T>, T>; \
    EXTERN template class ::rx::detail::SubjectHandle<T, ::rx::detail::ReplaySubjectCore<T>>;    \
    EXTERN template class ::rx::ReplaySubject<T>
#define RX_DECLARE_SUBJECT_INSTANTIATIONS(T) \
    RX_OBSERVER_INSTANTIATIONS_(extern, T);  \
    RX_SUBJECT_INSTANTIATIONS_(extern, T);   \
    RX_PROPERTY_INSTANTIATIONS_(extern, T)
#define RX_DEFINE_SUBJECT_INSTANTIATIONS(T) \
    RX_OBSERVER_INSTANTIATIONS_(, T);       \
    RX_SUBJECT_INSTANTIATIONS_(, T);        \
    RX_PROPERTY_INSTANTIATIONS_(, T)
#define RX_DECLARE_PROPERTY_INSTANTIATIONS(T) \
    RX_OBSERVER_INSTANTIATIONS_(extern, T);   \
    RX_PROPERTY_INSTANTIATIONS_(extern, T)
#define RX_DEFINE_PROPERTY_INSTANTIATIONS(T) \
    RX_OBSERVER_INSTANTIATIONS_(, T);        \
    RX_PROPERTY_INSTANTIATIONS_(, T)

RX_DECLARE_SUBJECT_INSTANTIATIONS(::rx::Unit);
