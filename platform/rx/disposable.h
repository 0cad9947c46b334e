#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace rx {

// Something that releases a resource; Dispose may be called any number of times, only the first counts.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

// The handle a subscription hands back. Shared, so a handle can sit in several composites at once.
using Subscription = std::shared_ptr<IDisposable>;

// Runs an action on the first Dispose.
class ActionDisposable final : public IDisposable {
public:
    explicit ActionDisposable(std::function<void()> action) : action_(std::move(action)) {}
    void Dispose() override {
        if (auto action = std::exchange(action_, nullptr))
            action();
    }
    bool IsDisposed() const { return !action_; }

private:
    std::function<void()> action_;
};

// Remembers whether it was disposed; nothing else.
class BooleanDisposable final : public IDisposable {
public:
    void Dispose() override { disposed_ = true; }
    bool IsDisposed() const { return disposed_; }

private:
    bool disposed_ = false;
};

namespace Disposable {
inline Subscription Create(std::function<void()> action) {
    return std::make_shared<ActionDisposable>(std::move(action));
}
// A handle that holds nothing; shared, since disposing it does nothing.
Subscription Empty();
}  // namespace Disposable

// Disposes its members together. Whatever is added after it was disposed is disposed at once.
class CompositeDisposable final : public IDisposable {
public:
    CompositeDisposable() = default;
    CompositeDisposable(std::initializer_list<Subscription> items);
    ~CompositeDisposable() override = default;

    void Add(Subscription item);
    // Removes the item and disposes it; false when it was not a member.
    bool Remove(const Subscription& item);
    // Disposes and removes every member, but stays usable.
    void Clear();
    void Dispose() override;

    bool IsDisposed() const { return disposed_; }
    std::size_t Count() const { return items_.size(); }

private:
    std::vector<Subscription> items_;
    bool disposed_ = false;
};

// Holds one subscription at a time; setting a new one disposes the previous one.
class SerialDisposable final : public IDisposable {
public:
    void SetDisposable(Subscription item);
    const Subscription& GetDisposable() const { return current_; }
    void Dispose() override;
    bool IsDisposed() const { return disposed_; }

private:
    Subscription current_;
    bool disposed_ = false;
};

// Takes its subscription once, possibly after it was disposed (then the subscription is disposed at once).
class SingleAssignmentDisposable final : public IDisposable {
public:
    void SetDisposable(Subscription item);
    void Dispose() override;
    bool IsDisposed() const { return disposed_; }

private:
    Subscription current_;
    bool disposed_ = false;
};

}  // namespace rx
