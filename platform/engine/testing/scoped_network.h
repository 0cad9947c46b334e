#pragma once

#include "platform/engine/network.h"

namespace engine {

// Reports `reachability` for the lifetime of a test scope; the previous value comes back after.
class ScopedInternetReachability {
public:
    explicit ScopedInternetReachability(NetworkReachability reachability)
        : previous_(Network::SetInternetReachability(reachability)) {}
    ~ScopedInternetReachability() { Network::SetInternetReachability(previous_); }
    ScopedInternetReachability(const ScopedInternetReachability&) = delete;
    ScopedInternetReachability& operator=(const ScopedInternetReachability&) = delete;

    // The connection changes while the scope lasts.
    void Set(NetworkReachability reachability) { Network::SetInternetReachability(reachability); }

private:
    NetworkReachability previous_;
};

}  // namespace engine
