/*
 * Implements the handles that end subscriptions, singly or in groups. Disposal sets the disposed
 * flag and detaches what is held from the object's own fields before calling Dispose on it, so a
 * handle that calls back into its container finds the new state. A handle given to an already
 * disposed container is disposed instead of stored. No lock guards the lists or flags, so calls on
 * one object must not overlap between threads.
 */
#include "platform/rx/disposable.h"

#include <algorithm>
#include <stdexcept>

namespace rx {

namespace {
class EmptyDisposable final : public IDisposable {
public:
    void Dispose() override {}
};
}  // namespace

Subscription Disposable::Empty() {
    static const Subscription empty = std::make_shared<EmptyDisposable>();
    return empty;
}

CompositeDisposable::CompositeDisposable(std::initializer_list<Subscription> items) {
    for (const auto& item : items)
        Add(item);
}

void CompositeDisposable::Add(Subscription item) {
    if (!item)
        return;
    if (disposed_) {
        item->Dispose();
        return;
    }
    items_.push_back(std::move(item));
}

bool CompositeDisposable::Remove(const Subscription& item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end())
        return false;
    // Taken out of the list before Dispose runs, because that call may change items_ and
    // invalidate the iterator. Only the first match goes: with the members a, a, b, removing a
    // leaves a, b, although that remaining a is now disposed too.
    Subscription removed = std::move(*it);
    items_.erase(it);
    removed->Dispose();
    return true;
}

void CompositeDisposable::Clear() {
    // Members may add or remove others while being disposed, so work on a detached list.
    std::vector<Subscription> items = std::move(items_);
    items_.clear();
    for (auto& item : items)
        item->Dispose();
}

void CompositeDisposable::Dispose() {
    if (disposed_)
        return;
    disposed_ = true;
    Clear();
}

void SerialDisposable::SetDisposable(Subscription item) {
    if (disposed_) {
        if (item)
            item->Dispose();
        return;
    }
    Subscription previous = std::exchange(current_, std::move(item));
    if (previous)
        previous->Dispose();
}

void SerialDisposable::Dispose() {
    if (disposed_)
        return;
    disposed_ = true;
    if (auto previous = std::exchange(current_, nullptr))
        previous->Dispose();
}

void SingleAssignmentDisposable::SetDisposable(Subscription item) {
    if (current_)
        throw std::logic_error("SingleAssignmentDisposable: the subscription was already set");
    if (disposed_) {
        if (item)
            item->Dispose();
        return;
    }
    current_ = std::move(item);
}

void SingleAssignmentDisposable::Dispose() {
    if (disposed_)
        return;
    disposed_ = true;
    if (auto current = std::exchange(current_, nullptr))
        current->Dispose();
}

}  // namespace rx
