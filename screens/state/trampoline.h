#pragma once

#include <deque>
#include <functional>
#include <utility>

namespace screens {

// Handles work items one at a time. An item posted while another is being handled (from inside a publication
// that the handling made) waits until that one has finished, so every subscriber of a state sees the states in
// the order in which they were set and never a stale one after a newer one. Outside a handling, an item is
// handled at once, inside the Post call.
template <class TItem>
class Trampoline {
public:
    explicit Trampoline(std::function<void(const TItem&)> handle) : handle_(std::move(handle)) {}
    Trampoline(const Trampoline&) = delete;
    Trampoline& operator=(const Trampoline&) = delete;

    // A handler that throws ends the run: the items still waiting are dropped and the exception goes to the
    // caller of the outermost Post.
    void Post(TItem item) {
        pending_.push_back(std::move(item));
        if (running_)
            return;
        running_ = true;
        try {
            while (!pending_.empty()) {
                TItem next = std::move(pending_.front());
                pending_.pop_front();
                handle_(next);
            }
        } catch (...) {
            pending_.clear();
            running_ = false;
            throw;
        }
        running_ = false;
    }

    bool Running() const { return running_; }

private:
    std::function<void(const TItem&)> handle_;
    std::deque<TItem> pending_;
    bool running_ = false;
};

}  // namespace screens
