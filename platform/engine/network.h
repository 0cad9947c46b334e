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

}  // namespace engine
