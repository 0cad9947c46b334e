#pragma once

#include <memory>

#include "platform/di/lifecycle.h"
#include "platform/rx/connectable.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"

namespace framework {

namespace detail {

// The shared pipeline of the hot and replay-last streams: built by the first Subscribe, which attaches its
// observer first and connects afterwards, so that observer receives what the source produces while connecting.
template <class T, bool ReplayLast>
class SharedStream : public virtual rx::IObservable<T>, public di::IInitializable, public di::IDisposable {
public:
    ~SharedStream() override = default;

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<T> observer) final {
        if (released_)
            return rx::Disposable::Empty();
        if (stream_)
            return stream_.Source()->Subscribe(std::move(observer));

        // A failing Describe leaves the stream unconnected, so the next Subscribe tries again.
        // Chosen at compile time, so that a hot stream never instantiates the replay machinery.
        rx::Observable<T> described = Describe();
        if constexpr (ReplayLast)
            connect_ = described.Replay(1);
        else
            connect_ = described.Publish();
        stream_ = connect_;

        rx::Subscription subscription = stream_.Source()->Subscribe(std::move(observer));
        rx::Subscription connection = connect_.Connect();
        disposable_->Add(connection);
        disposable_->Add(subscription);
        return subscription;
    }

    // Subscribes the stream to itself, so its pipeline runs from container start. An error that reaches the
    // pipeline is raised again here, in the code that made it fail.
    void Initialize() final {
        disposable_->Add(Subscribe(
            rx::MakeObserver<T>(rx::detail::IgnoreValue{}, rx::detail::RethrowError{}, rx::detail::IgnoreCompleted{})));
    }

    // Ends the connection: no subscriber receives anything new, and the pipeline is never described again. A
    // replay-last stream keeps its pipeline to hand out its most recent value.
    void Dispose() final {
        if (disposable_)
            disposable_->Dispose();
        // A hot stream hands out nothing after its end, so it lets its pipeline go: the pipeline holds the
        // stream's sources, and a source that holds the stream would otherwise keep both alive.
        if constexpr (!ReplayLast) {
            released_ = true;
            connect_ = {};
            stream_ = {};
        }
    }

protected:
    SharedStream() : disposable_(std::make_shared<rx::CompositeDisposable>()) {}

    virtual rx::Observable<T> Describe() = 0;

private:
    const std::shared_ptr<rx::CompositeDisposable> disposable_;
    rx::ConnectableObservable<T> connect_;
    rx::Observable<T> stream_;
    bool released_ = false;
};

}  // namespace detail

// A stream whose pipeline is shared by every subscriber and connected at container start; nothing is replayed.
template <class T>
class AbstractHotStream : public detail::SharedStream<T, false> {};

// As AbstractHotStream, and a late subscriber first receives the most recent value.
template <class T>
class AbstractReplayLastStream : public detail::SharedStream<T, true> {};

// A cold stream: the pipeline is described once, at the first subscription, and each subscriber runs its own
// subscription of it. No start and no disposal.
template <class T>
class AbstractBasicStream : public virtual rx::IObservable<T> {
public:
    ~AbstractBasicStream() override = default;

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<T> observer) final {
        if (!stream_)
            stream_ = Describe();
        return stream_.Source()->Subscribe(std::move(observer));
    }

protected:
    virtual rx::Observable<T> Describe() = 0;

private:
    rx::Observable<T> stream_;
};

}  // namespace framework
