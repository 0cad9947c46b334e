/*
 * Command line program that runs the game once and reports how it went. The options are gathered
 * into one RunOptions, with taps and the script checked first, so bad input ends with code 2
 * before the game starts. Then the log sink and job scheduler are installed, RunGame plays, and a
 * summary follows. The journal and summary go to standard output, log lines and failures to
 * standard error.
 */
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "app/tessaroon/game_run.h"
#include "app/tessaroon/input_script.h"
#include "gameplay/game_scenes.h"
#include "platform/engine/application.h"
#include "platform/engine/clock.h"
#include "platform/engine/jobs.h"
#include "platform/engine/log.h"

namespace {

// Counts what the run logged and writes every line to standard error, apart from the journal on standard output.
class CountingSink final : public engine::ILogSink {
public:
    void Write(engine::LogLevel level, std::string_view message) override {
        const char* tag = "info";
        if (level == engine::LogLevel::Warning) {
            ++warnings;
            tag = "warning";
        } else if (level == engine::LogLevel::Error) {
            ++errors;
            tag = "error";
        }
        // A string_view need not end in a zero byte, so its length is passed along with the
        // pointer.
        std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(message.size()), message.data());
    }
    // Atomic, so that messages logged from several threads at once are all counted.
    std::atomic<int> warnings{0};
    std::atomic<int> errors{0};
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tessaroon, headless: plays the game and writes what a player would see on standard output"};
    tessaroon::RunOptions options;
    app.add_option("--frames", options.Frames, "The most frames to run (default 600)")->check(CLI::NonNegativeNumber);
    app.add_option("--frame-rate", options.FrameRate,
                   "Frames a second on the real clock; 0 runs accelerated, 1/60 s of game time a frame, no waiting")
        ->check(CLI::NonNegativeNumber);
    std::string inputPath;
    app.add_option("--input", inputPath, "An input script: taps, the back key and waits, one a line");
    std::vector<std::string> taps;
    app.add_option("--tap", taps, "A tap at a frame, as FRAME:X:Y in screen pixels (repeatable)");
    app.add_option("--back", options.BackPresses, "A press of the back key at a frame (repeatable)");
    app.add_option("--snapshot-every", options.SnapshotEvery,
                   "A picture of the level being carved every N frames, and one at its end")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--snapshot-dir", options.SnapshotFolder,
                   "Where the pictures go (default: \"snapshots\" in the data folder)");
    app.add_option("--snapshot-size", options.SnapshotSize, "The pictures' side in pixels (default 256)")
        ->check(CLI::Range(1, 4096));
    app.add_option("--progress-every", options.ProgressEvery,
                   "Seconds of game time between two progress lines of a level (default 5)")
        ->check(CLI::PositiveNumber);
    // Returns from main by itself when the options are wrong or help was asked for.
    CLI11_PARSE(app, argc, argv);

    for (const auto& tap : taps) {
        long long frame = 0;
        float x = 0.0f;
        float y = 0.0f;
        // Catches anything after the third number. "10:5:6" fills three fields and passes,
        // "10:5:6x" fills four and "10:5" only two, so both are refused.
        char rest = 0;
        if (std::sscanf(tap.c_str(), "%lld:%f:%f%c", &frame, &x, &y, &rest) != 3 || frame < 1) {
            std::fprintf(stderr, "--tap takes FRAME:X:Y with a frame from 1, not \"%s\"\n", tap.c_str());
            return 2;
        }
        options.Taps.emplace_back(frame, glm::vec2(x, y));
    }
    // A bad script is refused before anything runs.
    if (!inputPath.empty()) {
        try {
            options.Script = tessaroon::LoadInputScript(inputPath);
        } catch (const tessaroon::InputScriptError& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 2;
        }
    }
    if (options.SnapshotFolder.empty())
        options.SnapshotFolder = tessaroon::DefaultSnapshotFolder();
    options.RegisterScenes = [](engine::SceneManager& scenes) { gameplay::RegisterGameScenes(scenes); };

    // Declared before the scheduler because locals are destroyed in reverse order: the scheduler
    // goes first, while the sink still exists.
    CountingSink sink;
    engine::Log::SetSink(&sink);
    engine::PoolJobScheduler jobs;
    engine::ScopedJobScheduler jobScope(jobs);

    int exitCode = 0;
    auto watch = engine::Stopwatch::StartNew();
    std::printf("Tessaroon %s (%s)\n", engine::Application::Version().c_str(),
                engine::Application::PlatformName().c_str());
    // Sends the line out at once, so it can be seen while the game is still running.
    std::fflush(stdout);
    try {
        const tessaroon::RunResult result = tessaroon::RunGame(options, std::cout);
        // Stopped before the summary is written, so the real time covers the run and not the
        // printing.
        watch.Stop();
        std::cout << "frames: " << result.FramesRun << ", game time: " << result.GameTime
                  << " s, real time: " << std::chrono::duration<double>(watch.Elapsed()).count()
                  << " s, scene: " << result.SceneName << ", levels started: " << result.LevelsStarted
                  << ", completed: " << result.LevelsCompleted << "\n";
        if (!result.Failure.empty())
            std::fprintf(stderr, "%s\n", result.Failure.c_str());
        exitCode = result.ExitCode;
    } catch (const std::exception& e) {
        // An exception from the run becomes a log line and exit code 1; the totals below are still
        // printed.
        engine::Log::Error(e.what());
        exitCode = 1;
    }
    std::cout << "warnings: " << sink.warnings.load() << ", errors: " << sink.errors.load() << std::endl;
    // The sink is a local of main, so the log must let go of it before main returns.
    engine::Log::SetSink(nullptr);
    // The run's own code wins. A run that ends with 0 but logged two errors gives 1; warnings
    // alone do not change the result.
    return exitCode != 0 ? exitCode : (sink.errors > 0 ? 1 : 0);
}
