/*
 * Checks, through a container and a simulated screen, that the bound provider reads the current
 * safe area on each of two calls instead of keeping the first.
 */
#include "ui/safe_area_provider.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/engine/testing/scoped_screen.h"

namespace {

TEST(UiSafeAreaProvider, ReadsTheScreenAfreshOnEveryCall) {
    engine::ScopedScreen screen(1080, 2340, {0.0f, 90.0f, 1080.0f, 2160.0f});
    di::Container container;
    framework::DiContainerExtensions::BindController<ui::SafeAreaProviderController>(container);
    container.Start();

    const auto provider = container.Resolve<framework::ISafeAreaProvider>();
    // The interface and the concrete class must resolve to one shared object.
    EXPECT_EQ(provider.get(), container.Resolve<ui::SafeAreaProviderController>().get());
    EXPECT_EQ(provider->SafeArea(), (engine::Rect{0.0f, 90.0f, 1080.0f, 2160.0f}));

    // The device rotates: the next read follows without any restart.
    screen.SetResolution(2340, 1080);
    // The 90-unit margins move from the bottom and top to the left and right.
    screen.SetSafeArea({90.0f, 0.0f, 2160.0f, 1080.0f});
    EXPECT_EQ(provider->SafeArea(), (engine::Rect{90.0f, 0.0f, 2160.0f, 1080.0f}));
}

}  // namespace
