#pragma once

// Sharing one subscription to a source among many observers: Publish, Replay, RefCount, Share.

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "platform/rx/observable.h"
#include "platform/rx/subject.h"

namespace rx {

namespace detail::sharing {

template <class T>
class MulticastCore;

// The observer a connection attaches to the source. It forwards to the inner subject until its connection is
// disposed, so a source that keeps emitting while it is being unsubscribed reaches nobody.
template <class T>
class ConnectionGate final : public IObserver<T> {
public:
    ConnectionGate(std::shared_ptr<ISubject<T>> subject, std::weak_ptr<MulticastCore<T>> core)
        : subject_(std::move(subject)), core_(std::move(core)) {}

    void OnNext(const T& value) override {
        if (open_)
            subject_->OnNext(value);
    }
    void OnError(std::exception_ptr error) override {
        if (!open_)
            return;
        open_ = false;
        MarkEnded();
        subject_->OnError(error);
    }
    void OnCompleted() override {
        if (!open_)
            return;
        open_ = false;
        MarkEnded();
        subject_->OnCompleted();
    }
    void Close() { open_ = false; }

private:
    void MarkEnded();

    std::shared_ptr<ISubject<T>> subject_;
    // Weak: the source holds this gate, and the core holds the source.
    std::weak_ptr<MulticastCore<T>> core_;
    bool open_ = true;
};

// One connection: the source subscription and the gate feeding the subject. Holds both ends weakly, so an
// observer that keeps this handle forms no cycle with the subject that holds the observer.
template <class T>
class Connection final : public IDisposable {
public:
    Connection(std::weak_ptr<MulticastCore<T>> core, std::weak_ptr<ConnectionGate<T>> gate)
        : core_(std::move(core)), gate_(std::move(gate)) {}

    void SetUpstream(Subscription upstream) { upstream_.SetDisposable(std::move(upstream)); }

    void Dispose() override {
        if (disposed_)
            return;
        disposed_ = true;
        // The core may hold the last reference to this object: keep it until the end of this call.
        Subscription self;
        if (auto core = core_.lock())
            self = core->Release(this);
        if (auto gate = gate_.lock())
            gate->Close();
        upstream_.Dispose();
    }

private:
    std::weak_ptr<MulticastCore<T>> core_;
    std::weak_ptr<ConnectionGate<T>> gate_;
    SingleAssignmentDisposable upstream_;
    bool disposed_ = false;
};

// A source, a subject and at most one connection between them. Observers attach to the subject; Connect
// subscribes the subject to the source.
template <class T>
class MulticastCore final : public IConnectableObservable<T>, public std::enable_shared_from_this<MulticastCore<T>> {
public:
    MulticastCore(Observable<T> source, std::shared_ptr<ISubject<T>> subject)
        : source_(std::move(source)), subject_(std::move(subject)) {}

    [[nodiscard]] Subscription Subscribe(ObserverPtr<T> observer) override {
        return subject_->Subscribe(std::move(observer));
    }

    [[nodiscard]] Subscription Connect() override {
        if (connection_)
            return connection_;
        // The subject has ended and drops whatever comes: subscribing again would only repeat the source's
        // side effects.
        if (ended_)
            return Disposable::Empty();
        auto gate = std::make_shared<ConnectionGate<T>>(subject_, this->weak_from_this());
        auto connection = std::make_shared<Connection<T>>(this->weak_from_this(), gate);
        // Recorded before subscribing: an observer that connects again while the source emits during the
        // subscription gets this same connection.
        connection_ = connection;
        try {
            connection->SetUpstream(source_.Source()->Subscribe(gate));
        } catch (...) {
            // No handle came back, so this is no connection; a later Connect starts afresh.
            connection->Dispose();
            throw;
        }
        return connection;
    }

    // Forgets `connection` if it is the current one and hands it back, so the caller decides when it dies.
    Subscription Release(const IDisposable* connection) {
        if (connection_.get() != connection)
            return nullptr;
        return std::exchange(connection_, nullptr);
    }
    void MarkEnded() { ended_ = true; }

private:
    Observable<T> source_;
    std::shared_ptr<ISubject<T>> subject_;
    std::shared_ptr<Connection<T>> connection_;
    bool ended_ = false;
};

template <class T>
void ConnectionGate<T>::MarkEnded() {
    if (auto core = core_.lock())
        core->MarkEnded();
}

template <class T>
class RefCountCore;

// An observer's registration with a reference-counted pipeline; the last one released disconnects.
template <class T>
class RefCountSubscription final : public IDisposable {
public:
    RefCountSubscription(std::weak_ptr<RefCountCore<T>> core, Subscription inner)
        : core_(std::move(core)), inner_(std::move(inner)) {}

    void Dispose() override {
        if (disposed_)
            return;
        disposed_ = true;
        if (auto inner = std::exchange(inner_, nullptr))
            inner->Dispose();
        if (auto core = core_.lock())
            core->Release();
        core_.reset();
    }

private:
    std::weak_ptr<RefCountCore<T>> core_;
    Subscription inner_;
    bool disposed_ = false;
};

template <class T>
class RefCountCore final : public IObservable<T>, public std::enable_shared_from_this<RefCountCore<T>> {
public:
    explicit RefCountCore(std::shared_ptr<IConnectableObservable<T>> connectable)
        : connectable_(std::move(connectable)) {}

    [[nodiscard]] Subscription Subscribe(ObserverPtr<T> observer) override {
        // Attach before connecting, so the first observer sees what the source emits while it is subscribed.
        auto handle = std::make_shared<RefCountSubscription<T>>(this->weak_from_this(),
                                                                connectable_->Subscribe(std::move(observer)));
        if (++count_ == 1) {
            try {
                Subscription connection = connectable_->Connect();
                if (count_ > 0) {
                    connection_ = std::move(connection);
                } else {
                    connection->Dispose();
                }
            } catch (...) {
                handle->Dispose();
                throw;
            }
        }
        return handle;
    }

    void Release() {
        if (count_ == 0 || --count_ > 0)
            return;
        if (auto connection = std::exchange(connection_, nullptr))
            connection->Dispose();
    }

private:
    std::shared_ptr<IConnectableObservable<T>> connectable_;
    std::size_t count_ = 0;
    Subscription connection_;
};

}  // namespace detail::sharing

template <class T>
ConnectableObservable<T> Observable<T>::Publish() const {
    return ConnectableObservable<T>(
        std::make_shared<detail::sharing::MulticastCore<T>>(*this, std::make_shared<detail::SubjectCore<T>>()));
}

template <class T>
ConnectableObservable<T> Observable<T>::Replay(std::optional<std::size_t> bufferSize) const {
    return ConnectableObservable<T>(std::make_shared<detail::sharing::MulticastCore<T>>(
        *this, std::make_shared<detail::ReplaySubjectCore<T>>(bufferSize)));
}

// The subscriptions hold the pipeline weakly: keep the returned observable while it has observers, or the last
// one leaving can no longer disconnect (the source then runs on until it ends).
template <class T>
Observable<T> ConnectableObservable<T>::RefCount() const {
    return Observable<T>(std::make_shared<detail::sharing::RefCountCore<T>>(connectable_));
}

template <class T>
Observable<T> Observable<T>::Share() const {
    return Publish().RefCount();
}

}  // namespace rx
