#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "app/tessaroon/input_script.h"

namespace engine {
class SceneManager;
}

namespace tessaroon {

struct RunOptions {
    // The most frames that run.
    std::int64_t Frames = 600;
    // Frames a second on the real clock; 0 runs accelerated: every frame is 1/60 s of game time on a virtual
    // clock that starts at the real date and time, and frames follow each other without waiting.
    int FrameRate = 60;
    // The run ends when the script has run its last command; a wait still going at the last frame fails the run.
    std::optional<InputScript> Script;
    // Taps (frame, screen point) and back-key presses (frame) fed at fixed frames, before the frame reads input.
    std::vector<std::pair<std::int64_t, glm::vec2>> Taps;
    std::vector<std::int64_t> BackPresses;
    // Every this many frames of a level being carved a picture of it, and one at its end; 0: none.
    std::int64_t SnapshotEvery = 0;
    std::string SnapshotFolder;
    int SnapshotSize = 256;
    // Seconds of game time between two progress lines of a level being carved.
    double ProgressEvery = 5.0;
    // The game's scenes; the loading scene (index 0) is loaded first.
    std::function<void(engine::SceneManager&)> RegisterScenes;
};

struct RunResult {
    // 0, or 1 when the script could not be carried out or did not end, or a picture could not be written.
    int ExitCode = 0;
    // Why the run failed, when it did ("play.txt:4: still waiting for ...").
    std::string Failure;
    std::int64_t FramesRun = 0;
    double GameTime = 0.0;
    std::string SceneName;
    int LevelsStarted = 0;
    int LevelsCompleted = 0;
    int StartupStepsDone = 0;
    std::vector<std::string> Pictures;
};

// Runs the game headless, writing its journal to `journal`. The snapshot folder is made when missing
// (std::runtime_error naming it when it cannot be).
RunResult RunGame(const RunOptions& options, std::ostream& journal);

// "--snapshot-dir" when none is given: "snapshots" in the persistent data folder.
std::string DefaultSnapshotFolder();

}  // namespace tessaroon
