#include "app/tessaroon/game_run.h"

#include <cstdint>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/tessaroon/input_script.h"
#include "gameplay/game_scenes.h"
#include "platform/engine/scene.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"

namespace tessaroon {
namespace {

using ::testing::HasSubstr;

// The executable's loop over the game's own scenes, in accelerated time, with a fresh data folder.
struct GameRun {
    engine::ScopedTempDataFolder data;
    engine::ScopedAssetsFolder assets{std::string(TESS_CONTENT_DIR)};
    engine::ScopedLogCapture log;
    std::ostringstream journal;

    RunResult Run(const char* script, std::int64_t frames) {
        RunOptions options;
        options.Frames = frames;
        options.FrameRate = 0;
        options.Script = ParseInputScript(script, "run.txt");
        options.RegisterScenes = [](engine::SceneManager& scenes) { gameplay::RegisterGameScenes(scenes); };
        return RunGame(options, journal);
    }
};

TEST(GameRun, PlaysTheScriptOverTheRealScenesAndStopsWhereItEndsOrFails) {
    struct Row {
        const char* script;
        std::int64_t frames;
        int exitCode;
        std::int64_t framesRun;
        const char* failure;
    };
    const Row rows[] = {
        // Frame 1: the wait starts; 4: it ends; 10: back, which lasts two frames; 12 to 14: the last wait.
        {"wait 3 frames\nat frame 10\nback\nwait 2 frames\n", 100, 0, 14, ""},
        {"# nothing asks for it\nwait screen AchievementsMenu\n", 30, 1, 30,
         "run.txt:2: still waiting for \"wait screen AchievementsMenu\" after 30 frames (--frames)"},
        {"wait 3 frames\ntap No/Such/Object\n", 100, 1, 4, "run.txt:2: the scene has no object \"No/Such/Object\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        GameRun run;
        const RunResult result = run.Run(row.script, row.frames);
        EXPECT_EQ(result.ExitCode, row.exitCode);
        EXPECT_EQ(result.Failure, row.failure);
        EXPECT_EQ(result.FramesRun, row.framesRun);
        EXPECT_NEAR(result.GameTime, static_cast<double>(row.framesRun - 1) * 0.016667, 1e-3)
            << "1/60 s a frame after the first";
        EXPECT_EQ(result.SceneName, "Main") << "the loading scene opens the main scene";
        if (row.exitCode != 0)
            EXPECT_THAT(run.journal.str(), HasSubstr(std::string("stopped: ") + row.failure));
        else
            EXPECT_THAT(run.journal.str(), HasSubstr("input: back key"));
    }
}

}  // namespace
}  // namespace tessaroon
