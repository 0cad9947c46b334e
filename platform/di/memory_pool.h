#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/di/type_name.h"

// Memory pools: items are made once and handed out again after they come back. A pool is named by its spawn
// argument types followed by the item type: MemoryPool<Icon> spawns without arguments, MemoryPool<int, float, Icon>
// with two. Up to five arguments.
//
// One spawn calls the hooks in this order: OnCreated (only when no free item was left), OnSpawned, Reinitialize
// with the spawn arguments. A despawn calls OnDespawned. Derived pools override the hooks; each hook of this class
// does nothing, so an override need not call it.

namespace di {

// A pool that is full, or an item given back that the pool did not hand out.
class MemoryPoolException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What every pool tells, whatever its item type.
class IMemoryPoolBase {
public:
    virtual ~IMemoryPoolBase() = default;
    virtual std::size_t NumTotal() const = 0;
    virtual std::size_t NumActive() const = 0;
    virtual std::size_t NumInactive() const = 0;
};

template <class TItem>
class IDespawnableMemoryPool : public virtual IMemoryPoolBase {
public:
    virtual void Despawn(const std::shared_ptr<TItem>& item) = 0;
};

namespace detail {

template <class... Ts>
struct LastOf {
    static_assert(sizeof...(Ts) > 0, "a memory pool names at least its item type");
    using type = void;
};
template <class T>
struct LastOf<T> {
    using type = T;
};
template <class T, class... Ts>
struct LastOf<T, Ts...> {
    using type = typename LastOf<Ts...>::type;
};

// All but the last type, as a tuple.
template <class Done, class... Ts>
struct DropLastImpl;
template <class... Done, class T>
struct DropLastImpl<std::tuple<Done...>, T> {
    using type = std::tuple<Done...>;
};
template <class... Done, class T, class U, class... Ts>
struct DropLastImpl<std::tuple<Done...>, T, U, Ts...> {
    using type = typename DropLastImpl<std::tuple<Done..., T>, U, Ts...>::type;
};

template <class TItem, class TArgs>
class ISpawner;
template <class TItem, class... TArgs>
class ISpawner<TItem, std::tuple<TArgs...>> : public virtual IDespawnableMemoryPool<TItem> {
public:
    virtual std::shared_ptr<TItem> Spawn(TArgs... args) = 0;
};

}  // namespace detail

// The spawning side of a pool: IMemoryPool<TArgs..., TItem>.
template <class... Ts>
class IMemoryPool : public virtual detail::ISpawner<typename detail::LastOf<Ts...>::type,
                                                    typename detail::DropLastImpl<std::tuple<>, Ts...>::type> {
    static_assert(sizeof...(Ts) <= 6, "a memory pool takes at most five spawn arguments");
};

namespace detail {

template <class TItem, class TArgs, class TInterface>
class MemoryPoolCore;

template <class TItem, class... TArgs, class TInterface>
class MemoryPoolCore<TItem, std::tuple<TArgs...>, TInterface> : public virtual TInterface {
public:
    using PoolItem = TItem;
    using PoolInterface = TInterface;
    using Factory = std::function<std::shared_ptr<TItem>()>;

    static constexpr std::size_t Unbounded = std::numeric_limits<std::size_t>::max();

    std::shared_ptr<TItem> Spawn(TArgs... args) override {
        std::shared_ptr<TItem> item;
        if (inactive_.empty()) {
            if (NumTotal() >= maxSize_) {
                throw MemoryPoolException("Memory pool of '" + TypeName<TItem>() + "' is full: its maximum size is " +
                                          std::to_string(maxSize_) + " items");
            }
            item = CreateItem();
        } else {
            item = std::move(inactive_.back());
            inactive_.pop_back();
        }
        active_.emplace(item.get(), item);
        OnSpawned(item);
        Reinitialize(args..., item);
        return item;
    }

    void Despawn(const std::shared_ptr<TItem>& item) override {
        auto found = item ? active_.find(item.get()) : active_.end();
        if (found == active_.end()) {
            throw MemoryPoolException("Memory pool of '" + TypeName<TItem>() +
                                      "' was given back an item it has not handed out (despawned twice?)");
        }
        inactive_.push_back(std::move(found->second));
        active_.erase(found);
        OnDespawned(item);
    }

    std::size_t NumTotal() const override { return active_.size() + inactive_.size(); }
    std::size_t NumActive() const override { return active_.size(); }
    std::size_t NumInactive() const override { return inactive_.size(); }

    // Set up by the container's pool binder; usable directly for a pool made by hand.
    void SetFactory(Factory factory) { factory_ = std::move(factory); }
    void SetMaxSize(std::size_t maxSize) {
        if (maxSize < NumTotal()) {
            throw MemoryPoolException("Memory pool of '" + TypeName<TItem>() + "' already holds " +
                                      std::to_string(NumTotal()) + " items, more than the maximum size " +
                                      std::to_string(maxSize));
        }
        maxSize_ = maxSize;
    }
    std::size_t MaxSize() const { return maxSize_; }
    // Creates free items until the pool holds `count` items in all.
    void Prewarm(std::size_t count) {
        if (count > maxSize_) {
            throw MemoryPoolException("Memory pool of '" + TypeName<TItem>() + "' cannot start with " +
                                      std::to_string(count) + " items: its maximum size is " +
                                      std::to_string(maxSize_));
        }
        while (NumTotal() < count)
            inactive_.push_back(CreateItem());
    }

protected:
    MemoryPoolCore() = default;

    virtual void OnCreated(const std::shared_ptr<TItem>& /*item*/) {}
    virtual void OnSpawned(const std::shared_ptr<TItem>& /*item*/) {}
    virtual void OnDespawned(const std::shared_ptr<TItem>& /*item*/) {}
    virtual void Reinitialize(TArgs... /*args*/, const std::shared_ptr<TItem>& /*item*/) {}

private:
    std::shared_ptr<TItem> CreateItem() {
        if (!factory_)
            throw MemoryPoolException("Memory pool of '" + TypeName<TItem>() + "' has no item factory");
        std::shared_ptr<TItem> item = factory_();
        if (!item)
            throw MemoryPoolException("The item factory of memory pool of '" + TypeName<TItem>() + "' made no item");
        OnCreated(item);
        return item;
    }

    Factory factory_;
    std::size_t maxSize_ = Unbounded;
    std::vector<std::shared_ptr<TItem>> inactive_;  // reused last in, first out
    std::unordered_map<const TItem*, std::shared_ptr<TItem>> active_;
};

}  // namespace detail

// The container's pool class; derive from it to add behaviour through the hooks.
template <class... Ts>
class MemoryPool
    : public detail::MemoryPoolCore<typename detail::LastOf<Ts...>::type,
                                    typename detail::DropLastImpl<std::tuple<>, Ts...>::type, IMemoryPool<Ts...>> {
    static_assert(sizeof...(Ts) <= 6, "a memory pool takes at most five spawn arguments");

public:
    MemoryPool() = default;
};

}  // namespace di
