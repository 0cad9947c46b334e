/*
 * Installs CommonInstaller into a fresh container, starts it and checks what can be resolved and
 * by which type. One step of a frame loop on virtual time then shows that the controller runs
 * without being started by hand.
 */
#include "framework/common_installer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "framework/internet_available.h"
#include "framework/io_service.h"
#include "framework/web_request_services.h"
#include "platform/di/container.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/testing/scoped_time.h"

namespace {

TEST(FrameworkIoCommonInstaller, BindsFilesTheTextWebServiceAndAStartedReachabilityController) {
    // Declared before the container and so destroyed after it, as locals go in reverse order.
    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    di::Container container;
    container.Install<framework::CommonInstaller>();
    container.Start();

    // Services by their interfaces only; the controller by both, one object.
    EXPECT_NE(std::dynamic_pointer_cast<framework::IoService>(container.Resolve<framework::IIoService>()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<framework::ObservableWebRequestService>(
                  container.Resolve<framework::IObservableWWWService>()),
              nullptr);
    // TryResolve gives null for an unbound type, so absence can be checked without an exception.
    EXPECT_EQ(container.TryResolve<framework::IoService>(), nullptr);
    EXPECT_EQ(container.TryResolve<framework::ObservableWebRequestService>(), nullptr);
    auto controller = container.Resolve<framework::InternetAvailableController>();
    // The cast gives the interface's address inside the controller, so equal pointers mean one
    // shared object.
    EXPECT_EQ(container.Resolve<framework::IInternetAvailableController>().get(),
              static_cast<framework::IInternetAvailableController*>(controller.get()));

    // The byte service is bound by no installer.
    EXPECT_EQ(container.TryResolve<framework::IObservableWWWByteService>(), nullptr);

    // Started with the container: the first frame reads the reachability.
    EXPECT_FALSE(controller->InternetAvailable()->Value());
    loop.Step(std::chrono::milliseconds(16));
    EXPECT_TRUE(controller->InternetAvailable()->Value());
}

}  // namespace
