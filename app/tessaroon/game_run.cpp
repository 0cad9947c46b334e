/*
 * Runs the game's scenes in a frame loop without a window and gathers what happened into a result.
 * The work hangs on callbacks that run inside a frame: due taps and key presses are fed, then the
 * journal is attached to the active scene's container, then the update step moves clicks, journal,
 * script and pictures on, in that order. The pictures follow the journal's level counters, so the
 * journal must already be watching the scene. A script or picture that throws leaves its message
 * in a shared string, which the outer loop reads after the frame to end the run.
 */
#include "app/tessaroon/game_run.h"

#include <cctype>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "app/carving_snapshot/carving_look.h"
#include "app/tessaroon/game_journal.h"
#include "app/tessaroon/pointer_clicks.h"
#include "app/tessaroon/script_player.h"
#include "carving/super_mesh_shaper_controller.h"
#include "platform/di/container.h"
#include "platform/engine/camera.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/input.h"
#include "platform/engine/mesh.h"
#include "platform/engine/paths.h"
#include "platform/engine/png_file.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time_source.h"

namespace tessaroon {
namespace {

// One sixtieth of a second rounded to whole microseconds, so 60 frames add up to 1.00002 s of game
// time.
constexpr auto AcceleratedFrame = std::chrono::microseconds(16667);

// Level ids come from the catalogue: only plain characters reach a file name.
std::string FileNamePart(const std::string& text) {
    std::string name;
    // "classics/01" becomes "classics_01", so an id cannot name a subfolder. The cast is needed
    // because std::isalnum is undefined for a negative char, which a non-ASCII byte can be.
    for (const char c : text)
        name += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    return name.empty() ? std::string("level") : name;
}

// A resolve that throws counts as nothing bound, so callers have one null test for both cases.
template <class T>
std::shared_ptr<T> Bound(di::Container& container, std::string_view id) {
    try {
        return container.TryResolve<T>(id);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Writes the pictures of the level being carved.
class Pictures {
public:
    Pictures(const RunOptions& options, GameJournal& journal, RunResult& result)
        : options_(options), journal_(journal), result_(result) {}

    // Expects one call a frame, after the journal has had its turn. A finished level is handled
    // before a new start, so its last picture still carries the old id when both counters moved
    // since the previous call.
    void Update(const engine::SceneManager& scenes, std::int64_t frame) {
        if (options_.SnapshotEvery <= 0)
            return;
        const std::string& level = journal_.LevelBeingCarved();
        // By now the journal may name no level or the next one, so the end picture uses the id
        // remembered from an earlier frame.
        if (journal_.LevelsCompleted() > completed_) {
            completed_ = journal_.LevelsCompleted();
            if (!lastLevel_.empty())
                Take(scenes, lastLevel_, "end");
        }
        // The counter is compared rather than the id: a retry carries the same id but must restart
        // the picture interval.
        if (journal_.LevelsStarted() > started_) {
            started_ = journal_.LevelsStarted();
            levelStart_ = frame;
        }
        if (level.empty())
            return;
        lastLevel_ = level;
        // Counted from the level's first frame, so the start itself gives 0 and is pictured: a
        // level starting in frame 3 with an interval of 5 is taken at 3, 8 and 13.
        const std::int64_t played = frame - levelStart_;
        if (played % options_.SnapshotEvery == 0)
            Take(scenes, level, std::to_string(frame));
    }

private:
    // Resolves the camera and meshes anew for each picture, because the active scene and its
    // container can change between two calls.
    void Take(const engine::SceneManager& scenes, const std::string& level, const std::string& label) {
        di::Container* container = scenes.ActiveScene().GetContainer();
        if (!container)
            return;
        using Carving = carving::SuperMeshShaperFromIndependentMeshController;
        const auto camera = Bound<engine::Camera>(*container, "Game/Camera3D");
        const auto sculpture = Bound<engine::MeshFilter>(*container, Carving::TargetId);
        const auto block = Bound<engine::MeshFilter>(*container, Carving::MoldId);
        if (!camera || !sculpture || !block) {
            // The same scene would fail again at the next interval, so the journal gets this line
            // once a run.
            if (!warned_)
                journal_.Line("no pictures: the scene binds no \"Game/Camera3D\" camera or no carving meshes");
            warned_ = true;
            return;
        }
        const auto picture = carving_snapshot::TakePicture(*camera, scenes.ActiveScene().GetRootObjects(),
                                                           sculpture->Owner(), block->Owner(), options_.SnapshotSize);
        const std::string path =
            (std::filesystem::path(options_.SnapshotFolder) / (FileNamePart(level) + "_" + label + ".png")).string();
        engine::PngFile::Write(*picture, path);
        result_.Pictures.push_back(path);
        journal_.Line("picture " + path);
    }

    const RunOptions& options_;
    GameJournal& journal_;
    RunResult& result_;
    int started_ = 0;
    int completed_ = 0;
    std::int64_t levelStart_ = 0;
    std::string lastLevel_;
    bool warned_ = false;
};

// Replaces the process-wide time source for as long as the object lives and puts the former one
// back when destroyed, also when the run throws. With `use` false it touches nothing.
class VirtualClock {
public:
    explicit VirtualClock(bool use) {
        if (!use)
            return;
        engine::SystemTimeSource system;
        clock_.emplace(system.UtcNow(), system.LocalOffset());
        previous_ = engine::TimeSources::Set(&*clock_);
    }
    ~VirtualClock() {
        if (clock_)
            engine::TimeSources::Set(previous_);
    }
    // The engine is given the address of this object's own clock, and a copy would restore the
    // previous source a second time.
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

private:
    std::optional<engine::VirtualTimeSource> clock_;
    engine::ITimeSource* previous_ = nullptr;
};

}  // namespace

std::string DefaultSnapshotFolder() {
    return engine::Paths::Join(engine::Paths::PersistentDataFolder(), "snapshots");
}

RunResult RunGame(const RunOptions& options, std::ostream& journalOut) {
    RunResult result;
    if (options.SnapshotEvery > 0) {
        std::error_code error;
        std::filesystem::create_directories(options.SnapshotFolder, error);
        // The second test catches a plain file of that name, for which create_directories need not
        // report an error. Both are checked before the clock or the input is touched.
        if (error || !std::filesystem::is_directory(options.SnapshotFolder))
            throw std::runtime_error("--snapshot-dir: the folder " + options.SnapshotFolder + " cannot be made" +
                                     (error ? ": " + error.message() : ": something else has that name"));
    }

    const bool accelerated = options.FrameRate <= 0;
    VirtualClock clock(accelerated);
    // Drops input left by an earlier run in the same process, which the first frame would
    // otherwise read.
    engine::InputFeeder::Reset();
    {
        // The inner block destroys the loop, the journal and the scenes before the input is reset
        // again and the real clock returns.
        engine::FrameLoop loop;
        loop.SetTargetFrameRate(accelerated ? -1 : options.FrameRate);
        // The journal stamps its lines through this reference to the loop, so the loop has to be
        // declared first and outlive it.
        GameJournal journal(
            journalOut, [&loop] { return static_cast<double>(loop.UnscaledTime()); }, options.ProgressEvery);
        std::optional<ScriptPlayer> player;
        if (options.Script)
            player.emplace(*options.Script, journal);
        Pictures pictures(options, journal, result);
        PointerClicks clicks;

        // Fed before the scene manager reads the frame's input.
        const auto feeder = loop.OnPhase(engine::FrameLoop::Phase::Input, [&] {
            const auto frame = loop.FrameCount();
            for (const auto& [at, point] : options.Taps) {
                if (at == frame)
                    engine::InputFeeder::Tap(point);
            }
            for (const auto at : options.BackPresses) {
                if (at == frame)
                    engine::InputFeeder::PressKey(engine::KeyCode::Escape);
            }
        });
        engine::SceneManager scenes;
        di::Container* watched = nullptr;
        int watchedIndex = -2;
        // After the scene manager's own input step, which loads a requested scene: the journal watches the new
        // container before anything of it runs an update.
        const auto watcher = loop.OnPhase(engine::FrameLoop::Phase::Input, [&] {
            // A container may take the address of the one disposed before it: the scene's index tells them apart.
            di::Container* container = scenes.ActiveScene().GetContainer();
            const int index = scenes.ActiveScene().BuildIndex();
            if (container == watched && index == watchedIndex)
                return;
            watched = container;
            watchedIndex = index;
            if (container)
                journal.Watch(*container);
            else
                journal.Stop();
        });
        // Written in the update callback and read by the outer loop; non-empty means the run has
        // failed.
        std::string failure;
        const auto driver = loop.OnPhase(engine::FrameLoop::Phase::Update, [&] {
            if (!failure.empty())
                return;
            clicks.Update(scenes);
            journal.Tick();
            try {
                // The script goes before the pictures, so a command that throws also skips that
                // frame's picture.
                if (player)
                    player->Update(scenes, scenes.ActiveScene().GetContainer(), loop.FrameCount(),
                                   static_cast<double>(loop.UnscaledTime()));
                pictures.Update(scenes, loop.FrameCount());
            } catch (const std::exception& error) {
                failure = error.what();
            }
        });

        if (options.RegisterScenes)
            options.RegisterScenes(scenes);
        // This requests the scene; the loading happens in the input phase of the first frame.
        scenes.LoadScene(0);
        journal.Line(accelerated ? std::string("the game starts, in accelerated time (1/60 s of game time a frame)")
                                 : "the game starts, at " + std::to_string(options.FrameRate) + " frames a second");
        // One frame an iteration, so a failure, a finished script or a quit is noticed before
        // another frame starts.
        for (std::int64_t i = 0; i < options.Frames && !loop.QuitRequested(); ++i) {
            if (accelerated)
                loop.Step(AcceleratedFrame);
            else
                loop.Run(1);
            if (!failure.empty() || (player && player->Finished()))
                break;
        }
        // A script with commands left when the loop ends fails the run, its pending wait being the
        // reason.
        if (failure.empty() && player && !player->Finished())
            failure = player->Waiting() + " after " + std::to_string(loop.FrameCount()) + " frames (--frames)";
        if (!failure.empty()) {
            journal.Line("stopped: " + failure);
            result.ExitCode = 1;
            result.Failure = failure;
        } else if (player) {
            journal.Line("the input script has ended");
        }
        if (loop.QuitRequested())
            journal.Line("the game quit");
        // Read here because the loop and the scenes are gone once the block closes.
        result.FramesRun = loop.FrameCount();
        result.GameTime = static_cast<double>(loop.UnscaledTime());
        result.SceneName = scenes.ActiveScene().Name();
        result.LevelsStarted = journal.LevelsStarted();
        result.LevelsCompleted = journal.LevelsCompleted();
        result.StartupStepsDone = journal.StartupStepsDone();
        // The scenes are declared after the journal and so destroyed before it; stopping now ends
        // the watch while the container still exists.
        journal.Stop();
    }
    engine::InputFeeder::Reset();
    return result;
}

}  // namespace tessaroon
