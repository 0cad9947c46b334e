#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <map>
#include <vector>

#include <glm/glm.hpp>
#include <string>

#include "gameplay/game_scenes.h"
#include "platform/engine/application.h"
#include "platform/engine/clock.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

namespace {

// Counts what the run logged and writes every line to standard error.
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
        std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(message.size()), message.data());
    }
    std::atomic<int> warnings{0};
    std::atomic<int> errors{0};
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tessaroon, headless"};
    std::int64_t frames = 600;
    int frameRate = 60;
    app.add_option("--frames", frames, "Number of frames to run")->check(CLI::NonNegativeNumber);
    app.add_option("--frame-rate", frameRate, "Target frame rate; 0 runs as fast as possible")
        ->check(CLI::NonNegativeNumber);
    std::vector<std::string> taps;
    std::vector<std::int64_t> backPresses;
    app.add_option("--tap", taps, "A tap at a frame, as FRAME:X:Y in screen pixels (repeatable)");
    app.add_option("--back", backPresses, "A press of the back key at a frame (repeatable)");
    CLI11_PARSE(app, argc, argv);

    std::multimap<std::int64_t, glm::vec2> tapsByFrame;
    for (const auto& tap : taps) {
        long long frame = 0;
        float x = 0.0f;
        float y = 0.0f;
        char rest = 0;
        if (std::sscanf(tap.c_str(), "%lld:%f:%f%c", &frame, &x, &y, &rest) != 3 || frame < 1) {
            std::fprintf(stderr, "--tap takes FRAME:X:Y with a frame from 1, not \"%s\"\n", tap.c_str());
            return 2;
        }
        tapsByFrame.emplace(frame, glm::vec2(x, y));
    }

    CountingSink sink;
    engine::Log::SetSink(&sink);

    int exitCode = 0;
    auto watch = engine::Stopwatch::StartNew();
    try {
        engine::FrameLoop loop;
        loop.SetTargetFrameRate(frameRate > 0 ? frameRate : -1);
        std::string sceneName;
        {
            // Fed before the scene manager reads the input of the frame.
            auto feeder = loop.OnPhase(engine::FrameLoop::Phase::Input, [&] {
                const auto frame = loop.FrameCount();
                for (auto [it, end] = tapsByFrame.equal_range(frame); it != end; ++it)
                    engine::InputFeeder::Tap(it->second);
                for (auto back : backPresses) {
                    if (back == frame)
                        engine::InputFeeder::PressKey(engine::KeyCode::Escape);
                }
            });
            engine::SceneManager scenes;
            gameplay::RegisterGameScenes(scenes);
            scenes.LoadScene(gameplay::LoadingSceneIndex);
            loop.Run(frames);
            sceneName = scenes.ActiveScene().Name();
        }
        watch.Stop();
        std::printf("Tessaroon %s (%s)\n", engine::Application::Version().c_str(),
                    engine::Application::PlatformName().c_str());
        std::printf("frames: %lld, game time: %.3f s, real time: %.3f s, scene: %s\n",
                    static_cast<long long>(loop.FrameCount()), static_cast<double>(loop.UnscaledTime()),
                    std::chrono::duration<double>(watch.Elapsed()).count(), sceneName.c_str());
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        exitCode = 1;
    }
    std::printf("warnings: %d, errors: %d\n", sink.warnings.load(), sink.errors.load());
    engine::Log::SetSink(nullptr);
    return exitCode != 0 ? exitCode : (sink.errors > 0 ? 1 : 0);
}
