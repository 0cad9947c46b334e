/*
 * Drives the reachability code with a scoped network setting and a hand-stepped frame loop, so no
 * real network or clock decides the outcome. The controller runs inside a container, as its start
 * and disposal bound the time it follows the engine, while the static helper is called directly.
 * The first test pins the setting the others rely on.
 */
#include "framework/internet_available.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/testing/scoped_network.h"
#include "platform/engine/testing/scoped_time.h"

namespace {

using engine::NetworkReachability;

TEST(ReachabilityOfTheEngine, DefaultsToALocalAreaNetworkAndIsASetting) {
    EXPECT_EQ(engine::Network::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    {
        // The inner block ends the override, so the check after it shows that the default comes
        // back even after a second value was set.
        engine::ScopedInternetReachability offline(NetworkReachability::NotReachable);
        EXPECT_EQ(engine::Network::InternetReachability(), NetworkReachability::NotReachable);
        offline.Set(NetworkReachability::ReachableViaCarrierDataNetwork);
        EXPECT_EQ(engine::Network::InternetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    }
    EXPECT_EQ(engine::Network::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST(FrameworkInternetAvailable, FalseUntilTheFirstFrameThenNotifiesOnlyChangesOfReachable) {
    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    // The network is reachable before the container starts, so the first false seen below can only
    // be the property's initial value.
    engine::ScopedInternetReachability reachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    di::Container container;
    framework::DiContainerExtensions::BindController<framework::InternetAvailableController>(container);
    container.Start();

    auto property = container.Resolve<framework::IInternetAvailableController>()->InternetAvailable();
    std::vector<bool> seen;
    auto subscription = rx::From(property).Subscribe([&](bool available) { seen.push_back(available); });
    // Subscribing delivers the current value at once, before any frame has run.
    EXPECT_EQ(seen, std::vector<bool>{false});

    loop.Step(std::chrono::milliseconds(16));
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_TRUE(property->Value());

    // Carrier to local-area network: still reachable, no news.
    reachability.Set(NetworkReachability::ReachableViaLocalAreaNetwork);
    loop.StepFrames(3);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));

    reachability.Set(NetworkReachability::NotReachable);
    // Two offline frames add a single false, and the one reachable frame after them a single true.
    loop.StepFrames(2);
    reachability.Set(NetworkReachability::ReachableViaCarrierDataNetwork);
    loop.StepFrames(1);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));

    // Disposed with the container: it stops following.
    container.Dispose();
    // A controller still following would append false during these frames.
    reachability.Set(NetworkReachability::NotReachable);
    loop.StepFrames(2);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
}

TEST(FrameworkInternetReachableHelper, ReadsTheReachabilityAtEachCall) {
    struct Case {
        NetworkReachability reachability;
        bool connected;
        bool wifi;
    };
    // The carrier row is the one that tells the two questions apart: connected, yet not on a
    // local-area network.
    const Case cases[] = {
        {NetworkReachability::NotReachable, false, false},
        {NetworkReachability::ReachableViaCarrierDataNetwork, true, false},
        {NetworkReachability::ReachableViaLocalAreaNetwork, true, true},
    };
    engine::ScopedInternetReachability reachability(NetworkReachability::NotReachable);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reachability));
        reachability.Set(c.reachability);
        EXPECT_EQ(framework::InternetReachableHelper::IsInternetConnected(), c.connected);
        EXPECT_EQ(framework::InternetReachableHelper::IsWifiConnected(), c.wifi);
    }
}

}  // namespace
