/*
 * Object pools whose items can be taken back together or followed from outside. One pool remembers
 * which items are out; the other turns its lifecycle hooks into events on a single subject. Four
 * streams receive that event feed by injection, and each narrows it to one event type, so a
 * consumer can depend on just the part it needs. Data runs one way: hook, event, subject, filter,
 * projection, subscriber.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "framework/abstract_streams.h"
#include "platform/di/container.h"
#include "platform/di/injection.h"
#include "platform/di/memory_pool.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"

namespace framework {

// A pool that can take back every item it handed out: IMemoryPool<TArgs..., TItem> plus Clear().
template <class... Ts>
class IClearableMemoryPool : public virtual di::IMemoryPool<Ts...> {
public:
    virtual void Clear() = 0;
};

// The two hooks keep `activeItems_` in step with the items that are out, and Clear works from that
// set alone. A subclass that overrides OnSpawned or OnDespawned has to call the versions here:
// without the insert Clear misses the item, and without the erase it would despawn one that is
// already back.
template <class... Ts>
class ClearableMemoryPool : public di::MemoryPool<Ts...>, public virtual IClearableMemoryPool<Ts...> {
public:
    using typename di::MemoryPool<Ts...>::PoolItem;

    // Despawns every item that is out, in the set's order; a copy, since each despawn leaves the set.
    void Clear() override {
        // The copy also fixes the work up front: with three items out there are three Despawn
        // calls, and an item spawned by a callback during the loop is not among them.
        const std::vector<std::shared_ptr<PoolItem>> items(activeItems_.begin(), activeItems_.end());
        for (const auto& item : items)
            this->Despawn(item);
    }

protected:
    void OnSpawned(const std::shared_ptr<PoolItem>& item) override { activeItems_.insert(item); }
    void OnDespawned(const std::shared_ptr<PoolItem>& item) override { activeItems_.erase(item); }

private:
    // Hashed and compared by pointer, so items with equal content stay separate entries and the
    // order is unspecified. The shared pointers keep an item alive while it is out, even if its
    // user drops it.
    std::unordered_set<std::shared_ptr<PoolItem>> activeItems_;
};

// Numbering starts at 1, so a value-initialised event type (0) equals none of the enumerators and
// passes none of the stream filters.
enum class ReactiveMemoryPoolEventType : std::int32_t { Created = 1, Spawned = 2, Despawned = 3, Reinitialize = 4 };

template <class T1, class T2>
struct ReactiveMemoryPoolEvent {
    ReactiveMemoryPoolEventType EventType;
    // Carries data only for Reinitialize. The other three hooks fill in `T1{}`, so T1 must be
    // default-constructible, and a default value here does not tell which event this is; check
    // `EventType` first.
    T1 ReinitializeInfo;
    std::shared_ptr<T2> PooledItem;
    // T1 is compared by its own operator==, the item by pointer identity and not by content.
    bool operator==(const ReactiveMemoryPoolEvent&) const = default;
};

template <class T1, class T2>
struct ReactiveMemoryPoolItemReinitialize {
    T1 ReinitializeInfo;
    std::shared_ptr<T2> PooledItem;
    bool operator==(const ReactiveMemoryPoolItemReinitialize&) const = default;
};

// A pair of an exposer (a scene component exposing the parts of a scene item) and a parameter.
template <class TExposer, class TParameter>
struct ExposerAndParameter {
    ExposerAndParameter(TExposer exposer, TParameter parameter)
        : Exposer(std::move(exposer)), Parameter(std::move(parameter)) {}
    // Const members mean a pair cannot be reassigned, and moving one copies both parts.
    const TExposer Exposer;
    const TParameter Parameter;
};

template <class T1, class T2>
class IReactiveMemoryPoolEventStream : public virtual rx::IObservable<ReactiveMemoryPoolEvent<T1, T2>> {};

// A pool with one spawn argument that publishes what happens to its items; no replay.
template <class T1, class T2>
class ReactiveMemoryPool : public di::MemoryPool<T1, T2>, public IReactiveMemoryPoolEventStream<T1, T2> {
public:
    using Event = ReactiveMemoryPoolEvent<T1, T2>;

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<Event> observer) override {
        return eventSubject_.Subscribe(std::move(observer));
    }

protected:
    void OnCreated(const std::shared_ptr<T2>& item) override {
        eventSubject_.OnNext(Event{ReactiveMemoryPoolEventType::Created, T1{}, item});
    }
    void OnSpawned(const std::shared_ptr<T2>& item) override {
        eventSubject_.OnNext(Event{ReactiveMemoryPoolEventType::Spawned, T1{}, item});
    }
    void OnDespawned(const std::shared_ptr<T2>& item) override {
        eventSubject_.OnNext(Event{ReactiveMemoryPoolEventType::Despawned, T1{}, item});
    }
    // This override does not touch the item: it publishes the info and leaves applying it to the
    // subscribers.
    void Reinitialize(T1 info, const std::shared_ptr<T2>& item) override {
        eventSubject_.OnNext(Event{ReactiveMemoryPoolEventType::Reinitialize, std::move(info), item});
    }

private:
    rx::Subject<Event> eventSubject_;
};

namespace detail {

// One hot stream per event type, passing the item of the events of that type.
template <class T1, class T2, ReactiveMemoryPoolEventType Type>
class PoolItemStream : public AbstractHotStream<std::shared_ptr<T2>> {
protected:
    // `Type` is a template argument, so the filter captures nothing. The injected stream must be
    // set before this runs, because the chain is built from it.
    rx::Observable<std::shared_ptr<T2>> Describe() override {
        return rx::From(memoryPoolEventStream_)
            .Where([](const ReactiveMemoryPoolEvent<T1, T2>& e) { return e.EventType == Type; })
            .Select([](const ReactiveMemoryPoolEvent<T1, T2>& e) { return e.PooledItem; });
    }

private:
    DI_INJECT(memoryPoolEventStream_)
    std::shared_ptr<IReactiveMemoryPoolEventStream<T1, T2>> memoryPoolEventStream_;
};

}  // namespace detail

// The created, spawned and despawned interfaces share one element type and add no members; being
// separate types is what lets a consumer ask for one of them without mixing them up.
template <class T1, class T2>
class IReactiveMemoryPoolItemCreatedStream : public virtual rx::IObservable<std::shared_ptr<T2>> {};
template <class T1, class T2>
class IReactiveMemoryPoolItemSpawnedStream : public virtual rx::IObservable<std::shared_ptr<T2>> {};
template <class T1, class T2>
class IReactiveMemoryPoolItemDespawnedStream : public virtual rx::IObservable<std::shared_ptr<T2>> {};
template <class T1, class T2>
class IReactiveMemoryPoolItemReinitializeStream
    : public virtual rx::IObservable<ReactiveMemoryPoolItemReinitialize<T1, T2>> {};

template <class T1, class T2>
class ReactiveMemoryPoolItemCreatedStream final
    : public detail::PoolItemStream<T1, T2, ReactiveMemoryPoolEventType::Created>,
      public IReactiveMemoryPoolItemCreatedStream<T1, T2> {
public:
    using Contracts = di::Contracts<IReactiveMemoryPoolItemCreatedStream<T1, T2>>;
};

template <class T1, class T2>
class ReactiveMemoryPoolItemSpawnedStream final
    : public detail::PoolItemStream<T1, T2, ReactiveMemoryPoolEventType::Spawned>,
      public IReactiveMemoryPoolItemSpawnedStream<T1, T2> {
public:
    using Contracts = di::Contracts<IReactiveMemoryPoolItemSpawnedStream<T1, T2>>;
};

template <class T1, class T2>
class ReactiveMemoryPoolItemDespawnedStream final
    : public detail::PoolItemStream<T1, T2, ReactiveMemoryPoolEventType::Despawned>,
      public IReactiveMemoryPoolItemDespawnedStream<T1, T2> {
public:
    using Contracts = di::Contracts<IReactiveMemoryPoolItemDespawnedStream<T1, T2>>;
};

template <class T1, class T2>
class ReactiveMemoryPoolItemReinitializeStream final
    : public AbstractHotStream<ReactiveMemoryPoolItemReinitialize<T1, T2>>,
      public IReactiveMemoryPoolItemReinitializeStream<T1, T2> {
public:
    using Contracts = di::Contracts<IReactiveMemoryPoolItemReinitializeStream<T1, T2>>;

protected:
    // Not built on PoolItemStream, because subscribers need the info along with the item; both are
    // copied, since the event arrives by const reference.
    rx::Observable<ReactiveMemoryPoolItemReinitialize<T1, T2>> Describe() override {
        return rx::From(memoryPoolEventStream_)
            .Where([](const ReactiveMemoryPoolEvent<T1, T2>& e) {
                return e.EventType == ReactiveMemoryPoolEventType::Reinitialize;
            })
            .Select([](const ReactiveMemoryPoolEvent<T1, T2>& e) {
                return ReactiveMemoryPoolItemReinitialize<T1, T2>{e.ReinitializeInfo, e.PooledItem};
            });
    }

private:
    DI_INJECT(memoryPoolEventStream_)
    std::shared_ptr<IReactiveMemoryPoolEventStream<T1, T2>> memoryPoolEventStream_;
};

}  // namespace framework
