/*
 * Holds one process-wide reachability value in an atomic, so a setter stores the new value and
 * receives the old one in a single step.
 */
#include "platform/engine/network.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<NetworkReachability> g_reachability{NetworkReachability::ReachableViaLocalAreaNetwork};
}  // namespace

NetworkReachability Network::InternetReachability() {
    return g_reachability.load();
}

NetworkReachability Network::SetInternetReachability(NetworkReachability reachability) {
    return g_reachability.exchange(reachability);
}

}  // namespace engine
