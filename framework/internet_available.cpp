/*
 * Reduces the engine's reachability to a yes or no, pushed into a property on each frame or read
 * on request.
 */
#include "framework/internet_available.h"

#include <cstdint>

#include "platform/engine/network.h"
#include "platform/rx/rx.h"

namespace framework {

InternetAvailableController::InternetAvailableController() : internetAvailable_(false) {}

void InternetAvailableController::InitializeController() {
    // The callback uses `this`, so the subscription is held in Disposable, which ends it when the
    // controller is disposed.
    Disposable->Add(rx::EveryUpdate().Subscribe([this](std::int64_t) {
        internetAvailable_.SetValue(engine::Network::InternetReachability() !=
                                    engine::NetworkReachability::NotReachable);
    }));
}

bool InternetReachableHelper::IsInternetConnected() {
    return engine::Network::InternetReachability() != engine::NetworkReachability::NotReachable;
}

bool InternetReachableHelper::IsWifiConnected() {
    return engine::Network::InternetReachability() == engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

}  // namespace framework
