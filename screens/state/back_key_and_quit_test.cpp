/*
 * Runs the back key stream and the quit controller in a real container on a stepped engine loop,
 * so that timing can be checked frame by frame. Key tests feed input and then step, because a
 * press is seen when a frame runs. Quit tests replace the signal stream with a subject they fire
 * themselves and then read whether the loop was asked to quit.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/input.h"
#include "platform/engine/testing/engine_scope.h"
#include "screens/state/quit_application_controller.h"
#include "screens/state/want_to_back_stream.h"
#include "screens/testing/screen_fakes.h"

namespace screens {
namespace {

using Bind = framework::DiContainerExtensions;

TEST(WantToBackStreamTest, OneValuePerPressInTheFrameTheKeyGoesDown) {
    engine::testing::EngineScope engine;
    di::Container container;
    Bind::BindStream<WantToBackStream>(container);
    container.Start();
    int backs = 0;
    auto subscription = rx::From(container.Resolve<IWantToBackStream>()).Subscribe([&](rx::Unit) { ++backs; });

    engine.Step();
    EXPECT_EQ(backs, 0);
    engine::InputFeeder::KeyDown(engine::KeyCode::Escape);
    engine.Step();
    EXPECT_EQ(backs, 1);
    engine.Step(5);  // held
    EXPECT_EQ(backs, 1);
    // The release gets a frame of its own, so that the later Escape press counts as a new one.
    engine::InputFeeder::KeyUp(engine::KeyCode::Escape);
    engine.Step();
    engine::InputFeeder::KeyDown(engine::KeyCode::Return);
    engine.Step();
    EXPECT_EQ(backs, 1) << "another key";
    engine::InputFeeder::PressKey(engine::KeyCode::Escape);
    engine.Step(2);
    EXPECT_EQ(backs, 2);
}

TEST(QuitApplicationControllerTest, QuitsOneFrameAfterTheSignal) {
    engine::testing::EngineScope engine;
    auto signals = std::make_shared<rx::Subject<WantToQuitApplicationSignal>>();
    di::Container container;
    container.Bind<rx::IObservable<WantToQuitApplicationSignal>>().FromInstance(signals);
    Bind::BindController<QuitApplicationController>(container);
    container.Start();

    engine.Step(3);
    // This is the frame the next Step() runs. The signal is sent from inside its Update phase, as
    // a closing popup would send it, and the quit must wait for the step after.
    const std::int64_t signalFrame = engine.loop.FrameCount() + 1;
    auto popupClosing = engine.loop.OnPhase(engine::FrameLoop::Phase::Update, [&] {
        if (engine.loop.FrameCount() == signalFrame)
            signals->OnNext(WantToQuitApplicationSignal{});
    });
    engine.Step();
    ASSERT_EQ(engine.loop.FrameCount(), signalFrame);
    EXPECT_FALSE(engine.loop.QuitRequested()) << "never in the frame of the popup's closing";
    engine.Step();
    EXPECT_TRUE(engine.loop.QuitRequested());
}

TEST(QuitApplicationControllerTest, NoSignalNoQuit) {
    engine::testing::EngineScope engine;
    auto signals = std::make_shared<rx::Subject<WantToQuitApplicationSignal>>();
    di::Container container;
    container.Bind<rx::IObservable<WantToQuitApplicationSignal>>().FromInstance(signals);
    Bind::BindController<QuitApplicationController>(container);
    container.Start();
    engine.Step(10);
    EXPECT_FALSE(engine.loop.QuitRequested());
    container.Dispose();
    // The test still holds the subject and can fire it after Dispose(). Two steps leave room for
    // the one-frame delay, so a surviving subscription would show.
    signals->OnNext(WantToQuitApplicationSignal{});
    engine.Step(2);
    EXPECT_FALSE(engine.loop.QuitRequested()) << "disposed with the container";
}

}  // namespace
}  // namespace screens
