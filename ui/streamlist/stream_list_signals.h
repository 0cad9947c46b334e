/*
 * Carries the stream list's events between its parts without those parts knowing each other. Each
 * signal is split into a read side, an IObservable that listeners subscribe to, and a write side
 * with one method that the sender calls; one final class implements both, so push and subscription
 * meet in the same SignalSubject. A push goes straight to the current subscribers. Two signals,
 * the last popped item and the container correction, also keep their latest value for late
 * subscribers; for the others the subscription has to exist before the push, or the value is
 * missed.
 */
#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "platform/di/container.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"

namespace ui {

namespace detail {

// One signal of the stream list: what the setter pushes reaches every subscriber of the stream.
template <class T, bool Replaying>
class SignalSubject {
public:
    // Pushes nothing, so a replaying signal built this way has no value to replay until the first
    // Push.
    SignalSubject() = default;
    // Seeds the replay buffer, so even the first subscriber receives a value. The requires clause
    // removes this constructor where Replaying is false: a plain subject has no subscribers yet at
    // this point and would drop the value.
    explicit SignalSubject(const T& initial) requires Replaying { subject_.OnNext(initial); }

    // Hands the observer over to the subject. With Replaying the stored value reaches the observer
    // during this call, so the observer must be ready to run before the caller holds the returned
    // subscription.
    [[nodiscard]] rx::Subscription SubscribeSignal(rx::ObserverPtr<T> observer) {
        return subject_.Subscribe(std::move(observer));
    }
    // Forwards each value without comparing it with the previous one: pushing the same item twice
    // notifies twice.
    void Push(const T& value) { subject_.OnNext(value); }

private:
    // The two subject types are built differently, one from a buffer size and one from nothing,
    // hence the helper. The member is ready before the constructor body runs, so the seeding
    // OnNext has a subject to push into.
    std::conditional_t<Replaying, rx::ReplaySubject<T>, rx::Subject<T>> subject_ = MakeSubject();
    // The if constexpr discards the other branch, which lets the deduced return type match the
    // conditional_t above; with an ordinary if the two return types would conflict.
    static auto MakeSubject() {
        if constexpr (Replaying)
            return rx::ReplaySubject<T>(1);
        else
            return rx::Subject<T>();
    }
};

}  // namespace detail

// --- item signals, written by the pop controller --------------------------------------------------------------

template <class TItem>
class IPoppedFirstStream : public virtual rx::IObservable<std::shared_ptr<TItem>> {};
template <class TItem>
class IPoppedFirstSetter {
public:
    virtual ~IPoppedFirstSetter() = default;
    // Subscribers run inside this call, so the sender must have the item in a readable state
    // before it notifies.
    virtual void NotifyFirstPopped(const std::shared_ptr<TItem>& item) = 0;
};
template <class TItem>
class IPoppedLastStream : public virtual rx::IObservable<std::shared_ptr<TItem>> {};
template <class TItem>
class IPoppedLastSetter {
public:
    virtual ~IPoppedLastSetter() = default;
    // Null is a value that subscribers have to expect here, because the implementing stream starts
    // with it.
    virtual void NotifyLastPopped(const std::shared_ptr<TItem>& item) = 0;
};
template <class TItem>
class IDepoppedFirstStream : public virtual rx::IObservable<std::shared_ptr<TItem>> {};
template <class TItem>
class IDepoppedFirstSetter {
public:
    virtual ~IDepoppedFirstSetter() = default;
    virtual void NotifyFirstDepopped(const std::shared_ptr<TItem>& item) = 0;
};
template <class TItem>
class IDepoppedLastStream : public virtual rx::IObservable<std::shared_ptr<TItem>> {};
template <class TItem>
class IDepoppedLastSetter {
public:
    virtual ~IDepoppedLastSetter() = default;
    virtual void NotifyLastDepopped(const std::shared_ptr<TItem>& item) = 0;
};
template <class TItem>
class IWantToRefreshGraphicalItemStream : public virtual rx::IObservable<std::shared_ptr<TItem>> {};
// The name lacks the "To" of the matching stream interface; search for both spellings when tracing
// a refresh request.
template <class TItem>
class IWantRefreshGraphicalItemSetter {
public:
    virtual ~IWantRefreshGraphicalItemSetter() = default;
    // Returns nothing, so the caller cannot learn whether a subscriber acted on the request.
    virtual void TryRefresh(const std::shared_ptr<TItem>& item) = 0;
};

// A plain subject: a late subscriber receives only later items.
template <class TItem>
class PoppedFirstStream final : public IPoppedFirstStream<TItem>, public IPoppedFirstSetter<TItem> {
public:
    using Contracts = di::Contracts<IPoppedFirstStream<TItem>, IPoppedFirstSetter<TItem>>;
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<std::shared_ptr<TItem>> observer) override {
        return signal_.SubscribeSignal(std::move(observer));
    }
    void NotifyFirstPopped(const std::shared_ptr<TItem>& item) override { signal_.Push(item); }

private:
    detail::SignalSubject<std::shared_ptr<TItem>, false> signal_;
};

// Replays the latest item; starts with the empty item.
template <class TItem>
class PoppedLastStream final : public IPoppedLastStream<TItem>, public IPoppedLastSetter<TItem> {
public:
    using Contracts = di::Contracts<IPoppedLastStream<TItem>, IPoppedLastSetter<TItem>>;
    // Calls the observer with the latest item during the subscription. Before the first
    // NotifyLastPopped that item is null, so the observer must check it before use.
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<std::shared_ptr<TItem>> observer) override {
        return signal_.SubscribeSignal(std::move(observer));
    }
    void NotifyLastPopped(const std::shared_ptr<TItem>& item) override { signal_.Push(item); }

private:
    // The replay buffer shares ownership of the latest item and keeps that object alive until the
    // next push or the end of the stream.
    detail::SignalSubject<std::shared_ptr<TItem>, true> signal_{std::shared_ptr<TItem>()};
};

template <class TItem>
class DepoppedFirstStream final : public IDepoppedFirstStream<TItem>, public IDepoppedFirstSetter<TItem> {
public:
    using Contracts = di::Contracts<IDepoppedFirstStream<TItem>, IDepoppedFirstSetter<TItem>>;
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<std::shared_ptr<TItem>> observer) override {
        return signal_.SubscribeSignal(std::move(observer));
    }
    void NotifyFirstDepopped(const std::shared_ptr<TItem>& item) override { signal_.Push(item); }

private:
    detail::SignalSubject<std::shared_ptr<TItem>, false> signal_;
};

// Unlike PoppedLastStream it keeps no item: a late subscriber is not told of a removal that has
// already happened, and no null arrives at the start.
template <class TItem>
class DepoppedLastStream final : public IDepoppedLastStream<TItem>, public IDepoppedLastSetter<TItem> {
public:
    using Contracts = di::Contracts<IDepoppedLastStream<TItem>, IDepoppedLastSetter<TItem>>;
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<std::shared_ptr<TItem>> observer) override {
        return signal_.SubscribeSignal(std::move(observer));
    }
    void NotifyLastDepopped(const std::shared_ptr<TItem>& item) override { signal_.Push(item); }

private:
    detail::SignalSubject<std::shared_ptr<TItem>, false> signal_;
};

// Requests are not queued. One that is made while nobody is subscribed is lost and has to be made
// again.
template <class TItem>
class WantToRefreshGraphicalItemStream final : public IWantToRefreshGraphicalItemStream<TItem>,
                                               public IWantRefreshGraphicalItemSetter<TItem> {
public:
    using Contracts = di::Contracts<IWantToRefreshGraphicalItemStream<TItem>, IWantRefreshGraphicalItemSetter<TItem>>;
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<std::shared_ptr<TItem>> observer) override {
        return signal_.SubscribeSignal(std::move(observer));
    }
    void TryRefresh(const std::shared_ptr<TItem>& item) override { signal_.Push(item); }

private:
    detail::SignalSubject<std::shared_ptr<TItem>, false> signal_;
};

// --- the other signals ---------------------------------------------------------------------------------------

class IContainerPositionCorrectionStream : public virtual rx::IObservable<glm::vec3> {};
class IContainerPositionCorrectionSetter {
public:
    virtual ~IContainerPositionCorrectionSetter() = default;
    // A new correction replaces the stored one and is not added to it: after calls with y = 1 and
    // y = 2 a late subscriber receives 2, not 3.
    virtual void SetCorrection(const glm::vec3& correction) = 0;
};
class IIndexTranslationStream : public virtual rx::IObservable<std::int32_t> {};
class IIndexTranslationSetter {
public:
    virtual ~IIndexTranslationSetter() = default;
    virtual void SetTranslation(std::int32_t value) = 0;
};
class IResetListStream : public virtual rx::IObservable<rx::Unit> {};
class IResetListSetter {
public:
    virtual ~IResetListSetter() = default;
    virtual void ResetList() = 0;
};
class IElementsPopulatedAndRefilledStream : public virtual rx::IObservable<rx::Unit> {};
class IElementsPopulatedAndRefilledSetter {
public:
    virtual ~IElementsPopulatedAndRefilledSetter() = default;
    virtual void SetPopulatedAndRefilled() = 0;
};

// Replays the latest correction; starts with the zero vector.
class ContainerPositionCorrectionStream final : public IContainerPositionCorrectionStream,
                                                public IContainerPositionCorrectionSetter {
public:
    using Contracts = di::Contracts<IContainerPositionCorrectionStream, IContainerPositionCorrectionSetter>;
    // The observer is called at once in either case, with zero or with the latest correction. A
    // listener that should react to new corrections alone has to skip this first value.
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<glm::vec3> observer) override {
        return signal_.SubscribeSignal(std::move(observer));
    }
    void SetCorrection(const glm::vec3& correction) override { signal_.Push(correction); }

private:
    detail::SignalSubject<glm::vec3, true> signal_{glm::vec3(0.0f)};
};

// Keeps no value, so a translation that was already pushed cannot be applied a second time by a
// subscriber that joins later.
class IndexTranslationStream final : public IIndexTranslationStream, public IIndexTranslationSetter {
public:
    using Contracts = di::Contracts<IIndexTranslationStream, IIndexTranslationSetter>;
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<std::int32_t> observer) override {
        return signal_.SubscribeSignal(std::move(observer));
    }
    void SetTranslation(std::int32_t value) override { signal_.Push(value); }

private:
    detail::SignalSubject<std::int32_t, false> signal_;
};

// Carries rx::Unit because the moment is the whole message. Whoever subscribes after ResetList is
// not told of that reset.
class ResetListStream final : public IResetListStream, public IResetListSetter {
public:
    using Contracts = di::Contracts<IResetListStream, IResetListSetter>;
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<rx::Unit> observer) override {
        return signal_.SubscribeSignal(std::move(observer));
    }
    void ResetList() override { signal_.Push(rx::Unit{}); }

private:
    detail::SignalSubject<rx::Unit, false> signal_;
};

// A bare moment without replay: a listener that joins after a push waits for the next
// SetPopulatedAndRefilled.
class ElementsPopulatedAndRefilledStream final : public IElementsPopulatedAndRefilledStream,
                                                 public IElementsPopulatedAndRefilledSetter {
public:
    using Contracts = di::Contracts<IElementsPopulatedAndRefilledStream, IElementsPopulatedAndRefilledSetter>;
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<rx::Unit> observer) override {
        return signal_.SubscribeSignal(std::move(observer));
    }
    void SetPopulatedAndRefilled() override { signal_.Push(rx::Unit{}); }

private:
    detail::SignalSubject<rx::Unit, false> signal_;
};

}  // namespace ui
