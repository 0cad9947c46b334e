#include <gtest/gtest.h>

#include <chrono>

#include "framework/io_service.h"
#include "gameplay/game_scenes.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/engine/testing/scoped_time.h"

namespace {

using namespace std::chrono_literals;

TEST(GameplayScenes, TheLoadingSceneOpensTheMainSceneTwoFramesLater) {
    engine::ScopedVirtualTime time;
    engine::ScopedLogCapture log;
    engine::ScopedTempDataFolder data;
    // The program's own content: the main scene's installers read the shipped configuration asset.
    const engine::ScopedAssetsFolder shipped(std::string(TESS_CONTENT_DIR));
    engine::FrameLoop loop;
    engine::SceneManager scenes;
    gameplay::RegisterGameScenes(scenes);
    scenes.LoadScene(gameplay::LoadingSceneIndex);

    loop.Step(10ms);  // frame 1: the loading scene opens
    EXPECT_EQ(scenes.ActiveScene().Name(), "Loading");
    loop.Step(10ms);  // frame 2: the main scene is asked for at its end
    EXPECT_EQ(scenes.ActiveScene().Name(), "Loading");
    loop.Step(10ms);
    loop.Step(10ms);
    ASSERT_EQ(scenes.ActiveScene().Name(), "Main");
    ASSERT_NE(scenes.ActiveScene().GetContainer(), nullptr);
    EXPECT_NE(scenes.ActiveScene().GetContainer()->TryResolve<framework::IIoService>(), nullptr);
    EXPECT_TRUE(log.Sink().Messages(engine::LogLevel::Error).empty());
}

}  // namespace
