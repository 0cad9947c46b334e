#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rx/disposable.h"

namespace sdk {

// A callback of an SDK that any number of handlers listen to, as the SDKs' events are. Adding a handler returns
// the handle that removes it, so a listener that forgets its handle only leaks its own handler. Main thread only.
template <class... Args>
class SdkEvent {
public:
    using Handler = std::function<void(const Args&...)>;

    SdkEvent() : state_(std::make_shared<State>()) {}
    SdkEvent(const SdkEvent&) = delete;
    SdkEvent& operator=(const SdkEvent&) = delete;

    // The handle holds the event weakly: disposing it after the SDK is gone does nothing.
    [[nodiscard]] rx::Subscription AddHandler(Handler handler) {
        auto entry = std::make_shared<Entry>(Entry{std::move(handler), true});
        state_->entries.push_back(entry);
        std::weak_ptr<State> weakState = state_;
        std::weak_ptr<Entry> weakEntry = entry;
        return rx::Disposable::Create([weakState, weakEntry] {
            auto state = weakState.lock();
            auto found = weakEntry.lock();
            if (!found)
                return;
            found->active = false;
            if (!state)
                return;
            std::erase(state->entries, found);
        });
    }

    // Handlers listening now.
    std::size_t HandlerCount() const { return state_->entries.size(); }

    // Calls the handlers present at the call, in the order they were added; one removed meanwhile is skipped.
    // A handler that throws does not keep the call from the others; the first exception goes on afterwards.
    void Fire(const Args&... args) const {
        const std::vector<std::shared_ptr<Entry>> snapshot = state_->entries;
        std::exception_ptr first;
        for (const auto& entry : snapshot) {
            if (!entry->active)
                continue;
            try {
                entry->handler(args...);
            } catch (...) {
                if (!first)
                    first = std::current_exception();
            }
        }
        if (first)
            std::rethrow_exception(first);
    }

private:
    struct Entry {
        Handler handler;
        bool active = true;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> entries;
    };

    std::shared_ptr<State> state_;
};

}  // namespace sdk
