#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>

#include "platform/di/container.h"
#include "platform/engine/application.h"
#include "platform/engine/clock.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/log.h"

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
    CLI11_PARSE(app, argc, argv);

    CountingSink sink;
    engine::Log::SetSink(&sink);

    int exitCode = 0;
    auto watch = engine::Stopwatch::StartNew();
    try {
        engine::FrameLoop loop;
        loop.SetTargetFrameRate(frameRate > 0 ? frameRate : -1);
        {
            di::Container container;
            container.Start();
            loop.Run(frames);
            container.Dispose();
        }
        watch.Stop();
        std::printf("Tessaroon %s (%s)\n", engine::Application::Version().c_str(),
                    engine::Application::PlatformName().c_str());
        std::printf("frames: %lld, game time: %.3f s, real time: %.3f s\n", static_cast<long long>(loop.FrameCount()),
                    static_cast<double>(loop.UnscaledTime()), std::chrono::duration<double>(watch.Elapsed()).count());
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        exitCode = 1;
    }
    std::printf("warnings: %d, errors: %d\n", sink.warnings.load(), sink.errors.load());
    engine::Log::SetSink(nullptr);
    return exitCode != 0 ? exitCode : (sink.errors > 0 ? 1 : 0);
}
