/*
 * Tests whole runs of the game loop in accelerated time, so that frame numbers, game time and file
 * names can be checked exactly. One test plays short text scripts over the game's own scenes and
 * compares how each run ends. The other builds a small scene that starts a level by itself and
 * checks the pictures written for it. Both pass a scene registration callback in the options and
 * then judge the returned result together with the journal text.
 */
#include "app/tessaroon/game_run.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/tessaroon/input_script.h"
#include "carving/super_mesh_shaper_controller.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_save_data.h"
#include "contracts/screens/level_flow_streams.h"
#include "data/catalogue/game_configuration.h"
#include "gameplay/game_scenes.h"
#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/mesh.h"
#include "platform/engine/png_file.h"
#include "platform/engine/scene.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/engine/testing/temp_folder.h"
#include "platform/rx/rx.h"

namespace tessaroon {
namespace {

using ::testing::HasSubstr;

// The executable's loop over the game's own scenes, in accelerated time, with a fresh data folder.
struct GameRun {
    engine::ScopedTempDataFolder data;
    engine::ScopedAssetsFolder assets{std::string(TESS_CONTENT_DIR)};
    engine::ScopedLogCapture log;
    std::ostringstream journal;

    // The name given to the parser, "run.txt", is what the failure messages begin with, followed
    // by the line of the command.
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
        // Built anew for each row, so no saved data or journal text carries over from the row
        // before.
        GameRun run;
        const RunResult result = run.Run(row.script, row.frames);
        EXPECT_EQ(result.ExitCode, row.exitCode);
        EXPECT_EQ(result.Failure, row.failure);
        EXPECT_EQ(result.FramesRun, row.framesRun);
        // The first frame adds no time: 14 frames give 13 * 0.016667 = 0.216671 s. The tolerance
        // is far below one frame, so a miscount by one would show.
        EXPECT_NEAR(result.GameTime, static_cast<double>(row.framesRun - 1) * 0.016667, 1e-3)
            << "1/60 s a frame after the first";
        EXPECT_EQ(result.SceneName, "Main") << "the loading scene opens the main scene";
        if (row.exitCode != 0)
            EXPECT_THAT(run.journal.str(), HasSubstr(std::string("stopped: ") + row.failure));
        else
            EXPECT_THAT(run.journal.str(), HasSubstr("input: back key"));
    }
}

using Loaded = screens::LoadedLevelData<levels::LevelConfigData, levels::LevelSaveData>;

// Stands in for the game's level loading stream: Load hands a level with the given id to whoever
// has subscribed, which lets the test start a level without menus or saved data.
class LevelLoads final : public screens::ILoadGameLevelStream<levels::LevelConfigData, levels::LevelSaveData> {
public:
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<Loaded> observer) override {
        return subject_.Subscribe(std::move(observer));
    }
    void Load(const std::string& id) {
        subject_.OnNext(Loaded{std::make_shared<data::LevelConfiguration<levels::LevelConfigData>>(
                                   1, id, "classics", levels::LevelConfigData{}, false, 0, false),
                               {}});
    }

private:
    rx::Subject<Loaded> subject_;
};

// Starts a level in its object's third update.
class StartsALevel final : public engine::Behaviour {
public:
    // Must be set before the third update, which uses it unchecked; the scene builder below does
    // so.
    std::shared_ptr<LevelLoads> Loads;

protected:
    void Update() override {
        // The equality makes this happen once, however long the scene runs. By the third update
        // the journal has been watching the container since the first frame, so it hears the load.
        if (++updates_ == 3)
            Loads->Load("classics/01");
    }

private:
    int updates_ = 0;
};

TEST(GameRun, WritesAPictureOfTheLevelEveryNFramesAndNamesEachInTheJournal) {
    engine::TempFolder pictures;
    std::ostringstream journal;
    RunOptions options;
    // An upper bound that is not reached, since the script ends the run first.
    options.Frames = 100;
    options.FrameRate = 0;
    // The wait starts in frame 1 and ends in frame 13. That frame is still pictured, because the
    // script is updated before the pictures and its end is noticed after the frame.
    options.Script = ParseInputScript("wait 12 frames", "run.txt");
    options.SnapshotEvery = 5;
    options.SnapshotSize = 8;
    options.SnapshotFolder = pictures.Path();
    options.RegisterScenes = [](engine::SceneManager& scenes) {
        // Index 0 is the scene a run loads first, so this one takes the place of the loading
        // scene.
        scenes.RegisterScene(0, "Level", [](engine::SceneBuilder& scene) {
            using Carving = carving::SuperMeshShaperFromIndependentMeshController;
            const auto loads = std::make_shared<LevelLoads>();
            // Bound under the interface type and shared with the starter object, so a load by the
            // starter reaches subscribers that resolve the stream from the container.
            scene.Bind<screens::ILoadGameLevelStream<levels::LevelConfigData, levels::LevelSaveData>>(loads);
            scene.CreateObject("Starter")->AddComponent<StartsALevel>()->Loads = loads;
            const auto camera = scene.CreateObject("Camera3D")->AddComponent<engine::Camera>();
            scene.Bind(camera, "Game/Camera3D");
            // Pictures need both meshes and the camera bound under these ids; with one absent, the
            // run would log a line and write no file.
            for (const std::string_view id : {Carving::TargetId, Carving::MoldId}) {
                const auto filter = scene.CreateObject(std::string(id))->AddComponent<engine::MeshFilter>();
                // An empty mesh is enough here, and is why the journal line checked at the end
                // counts 0 vertices.
                filter->SetSharedMesh(std::make_shared<engine::Mesh>());
                scene.Bind(filter, std::string(id));
            }
        });
    };
    const RunResult result = RunGame(options, journal);

    EXPECT_EQ(result.ExitCode, 0) << result.Failure;
    // The level starts in frame 3 (the scene loads in frame 1): pictures at its start and every 5 frames; the
    // id's slash does not reach the file name.
    const std::string folder = pictures.Path();
    const std::vector<std::string> expected{folder + "/classics_01_3.png", folder + "/classics_01_8.png",
                                            folder + "/classics_01_13.png"};
    // Comparing the whole list also proves that no "end" picture was taken, as the level is never
    // completed.
    EXPECT_EQ(result.Pictures, expected);
    for (const std::string& path : expected) {
        EXPECT_THAT(journal.str(), HasSubstr("picture " + path + "\n"));
        // Reading the file back shows that a real image of the requested size was written, not
        // just a path recorded.
        EXPECT_EQ(engine::PngFile::Read(path)->Width(), 8);
    }
    // The journal keeps the id with its slash; the replacement applies to file names alone.
    EXPECT_THAT(journal.str(), HasSubstr("level classics/01 started: sculpture 0 vertices, block 0 vertices"));
}

}  // namespace
}  // namespace tessaroon
