#pragma once

#include <chrono>

#include "platform/engine/frame_loop.h"
#include "platform/engine/scene.h"
#include "platform/engine/testing/scoped_screen.h"
#include "platform/engine/testing/scoped_time.h"

namespace engine::testing {

// A headless engine for one test: a virtual clock, a frame loop, a scene manager and the default screen.
// Declare it first in a test, so that everything made afterwards goes before it.
struct EngineScope {
    ScopedVirtualTime time;
    ScopedScreen screen{Screen::DefaultWidth, Screen::DefaultHeight, Screen::DefaultSafeArea};
    FrameLoop loop;
    SceneManager scenes;

    void Step(int frames = 1) { loop.StepFrames(frames, std::chrono::milliseconds(20)); }
};

}  // namespace engine::testing
