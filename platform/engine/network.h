#pragma once

namespace engine {

// How the device can reach the internet, as the platform reports it.
enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

// The engine's internet reachability. A headless machine has no radio to ask, so the value is a setting:
// reachable through a local-area network unless told otherwise. Safe to read and set from any thread.
class Network {
public:
    static NetworkReachability InternetReachability();
    // Replaces the reported reachability and returns the previous one.
    static NetworkReachability SetInternetReachability(NetworkReachability reachability);
};

// Reports `reachability` for the lifetime of a test scope; the previous value comes back after.
class ScopedInternetReachability {
public:
    explicit ScopedInternetReachability(NetworkReachability reachability)
        : previous_(Network::SetInternetReachability(reachability)) {}
    ~ScopedInternetReachability() { Network::SetInternetReachability(previous_); }
    ScopedInternetReachability(const ScopedInternetReachability&) = delete;
    ScopedInternetReachability& operator=(const ScopedInternetReachability&) = delete;

    void Set(NetworkReachability reachability) { Network::SetInternetReachability(reachability); }

private:
    NetworkReachability previous_;
};

}  // namespace engine
