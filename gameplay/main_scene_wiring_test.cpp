#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>

#include "gameplay/game_scenes.h"
#include "gameplay/testing/golden_file.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/log.h"
#include "platform/engine/paths.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/engine/testing/scoped_time.h"
#include "platform/engine/time_source.h"

namespace {

using namespace std::chrono_literals;

// The program's own content for the scope of a test: the main scene's installers read the shipped configuration.
class ShippedContent {
public:
    ShippedContent() : previous_(engine::Paths::SetReadOnlyAssetsFolder(std::string(TESS_CONTENT_DIR))) {}
    ~ShippedContent() { engine::Paths::SetReadOnlyAssetsFolder(previous_); }
    ShippedContent(const ShippedContent&) = delete;
    ShippedContent& operator=(const ShippedContent&) = delete;

private:
    std::optional<std::string> previous_;
};

// The wiring of the main scene, kept in the repository so that a change to it shows in review.
TEST(GameplayMainSceneWiring, MatchesTheGoldenFile) {
    engine::ScopedVirtualTime time;
    engine::ScopedLogCapture log;
    engine::ScopedTempDataFolder data;
    ShippedContent content;
    engine::FrameLoop loop;
    engine::SceneManager scenes;
    gameplay::RegisterGameScenes(scenes);
    scenes.LoadScene(gameplay::MainSceneIndex);
    loop.Step(10ms);  // loads and starts the scene
    ASSERT_EQ(scenes.ActiveScene().Name(), "Main");
    ASSERT_NE(scenes.ActiveScene().GetContainer(), nullptr);
    ASSERT_TRUE(log.Sink().Messages(engine::LogLevel::Error).empty());

    std::ostringstream graph;
    scenes.ActiveScene().GetContainer()->WriteWiringGraph(graph);
    gameplay::testing::ExpectMatchesGoldenFile(graph.str(), TESS_GAMEPLAY_TESTING_DIR "/main_scene_wiring.dot");
}

TEST(GameplayGoldenFile, DifferenceShowsChangedLinesWithTwoLinesOfContext) {
    const std::string golden = "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\n";
    const std::string actual = "a\nB\nc\nd\ne\nf\ng\nh\nj\nk\n";
    EXPECT_EQ(gameplay::testing::LineDifference(golden, actual),
              "  a\n- b\n+ B\n  c\n  d\n...\n  g\n  h\n- i\n  j\n+ k\n");
    EXPECT_EQ(gameplay::testing::LineDifference(golden, golden), "");
}

}  // namespace
