// Plays one level headless at a fixed frame step through the carving controller and writes a picture of it at the
// frames asked for, to look at the carving by eye:
//
//     carving_snapshot --level nature_02 --frames 0,300,900,end --out snapshots/
//
// Frame 0 is the level right after its start, frame N after N frames; "end" is the frame in which the level
// ends. Each picture is "<level id>_<frame>.png" in the output folder, which is made when missing.
//
// Exit codes: 0 done, 2 bad arguments, unreadable content, an error logged while playing, or a level that does
// not end in time.

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "app/carving_snapshot/carving_look.h"
#include "app/carving_snapshot/level_player.h"
#include "data/catalogue/game_configuration_json.h"
#include "platform/engine/files.h"
#include "platform/engine/graphics.h"
#include "platform/engine/jobs.h"
#include "platform/engine/log.h"
#include "platform/engine/paths.h"
#include "platform/engine/png_file.h"

namespace {

// Returned when main's try block ends in a std::exception, whatever step threw it. Errors that
// CLI11 finds while parsing return CLI11's own codes instead.
constexpr int kExitBadInput = 2;
constexpr const char* kCatalogueFile = "Configuration/gameConfiguration.json";

// A usage error, reported as it is.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes warnings and errors to standard error; the information lines (timings) only when asked for.
class StderrSink final : public engine::ILogSink {
public:
    explicit StderrSink(bool verbose) : verbose_(verbose) {}
    void Write(engine::LogLevel level, std::string_view message) override {
        if (level == engine::LogLevel::Info && !verbose_)
            return;
        const char* tag = level == engine::LogLevel::Error     ? "error"
                          : level == engine::LogLevel::Warning ? "warning"
                                                               : "info";
        std::cerr << "[" << tag << "] " << message << '\n';
        if (level == engine::LogLevel::Error)
            ++errors_;
    }
    int Errors() const { return errors_; }

private:
    bool verbose_;
    // Counts Error messages only, so warnings never stop a play. The frame callback in main reads
    // it, because a failure that is logged rather than thrown would otherwise go unnoticed there.
    int errors_ = 0;
};

// The set keeps the numbers sorted, which lets main take the largest as the last frame to play.
// "end" is a separate flag because its frame number is known only once the level has ended.
struct FrameList {
    std::set<std::int64_t> frames;
    bool end = false;
};

// "0,300,900,end": frame numbers from 0 and "end", in any order; repeats count once.
FrameList ParseFrames(const std::string& text) {
    FrameList list;
    std::size_t begin = 0;
    // The bound is <= so that an empty item after a trailing comma is still seen: "0," has size 2,
    // the second pass starts at 2, finds an empty item and throws. An empty text is rejected the
    // same way, so a returned list asks for at least one picture.
    while (begin <= text.size()) {
        const std::size_t comma = std::min(text.find(',', begin), text.size());
        const std::string item = text.substr(begin, comma - begin);
        if (item == "end") {
            list.end = true;
        } else {
            std::size_t used = 0;
            long long frame = -1;
            try {
                // std::stoll accepts signs, so they are turned away first; otherwise "-0" would
                // pass as frame 0. A number too large for long long throws and also ends up as -1.
                frame = item.empty() || item.front() == '-' || item.front() == '+' ? -1 : std::stoll(item, &used);
            } catch (const std::exception&) {
                frame = -1;
            }
            // std::stoll stops at the first character it cannot use, so the length it consumed
            // must match the item: "12x" gives 12 with used = 2 of 3 and is rejected.
            if (frame < 0 || used != item.size())
                throw UsageError("--frames: \"" + item + "\" is neither a frame number (0 or above) nor end");
            list.frames.insert(frame);
        }
        begin = comma + 1;
    }
    return list;
}

carving_snapshot::Catalogue ReadCatalogue() {
    const std::string path = engine::Paths::Join(engine::Paths::ReadOnlyAssetsFolder(), kCatalogueFile);
    std::string text;
    if (const std::error_code error = engine::Files::ReadBytes(path, text))
        throw UsageError("the level catalogue " + path + " cannot be read: " + error.message());
    return data::ParseGameConfiguration<levels::LevelConfigData, levels::CategoryConfigurationData>(text, path);
}

// Only catalogue ids of plain characters name files, so no id reaches beyond the output folder.
bool IsPlainName(const std::string& id) {
    if (id.empty() || id.size() > 64)
        return false;
    for (const char c : id) {
        // Dots and slashes are not in the set, so ids such as ".." or "a/b" fail, as do the bytes
        // of non-ASCII letters.
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!plain)
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Plays one level headless and writes pictures of its carving at chosen frames"};
    std::string levelId;
    std::string framesText;
    std::string outFolder;
    std::string contentFolder;
    double frameRate = 60.0;
    double limitSeconds = 1800.0;
    int side = 512;
    bool verbose = false;
    app.add_option("--level", levelId, "The level's id in the catalogue")->required();
    app.add_option("--frames", framesText, "Frames to picture: numbers from 0 and end, comma-separated")->required();
    app.add_option("--out", outFolder, "Folder for the pictures (made when missing)")->required();
    app.add_option("--content", contentFolder, "The read-only assets folder (default: the engine's)");
    app.add_option("--frame-rate", frameRate, "Frames per second of level time (default 60)")
        ->check(CLI::Range(1.0, 1000.0));
    app.add_option("--limit", limitSeconds, "Seconds of level time to wait for the end (default 1800)")
        ->check(CLI::Range(1.0, 86400.0));
    app.add_option("--size", side, "Side of the square pictures in pixels (default 512)")->check(CLI::Range(16, 4096));
    app.add_flag("--verbose", verbose, "Also show the carving's information lines (timings)");
    // Returns from main on a parsing error or --help, before the sink is installed. The range
    // checks above also run here, so the conversions below never divide by zero or overflow.
    CLI11_PARSE(app, argc, argv);

    StderrSink sink(verbose);
    // The log gets a plain pointer to a local object, so the sink is declared outside the try
    // block and detached before main returns.
    engine::Log::SetSink(&sink);
    int exitCode = 0;
    try {
        const FrameList wanted = ParseFrames(framesText);
        // Must come before ReadCatalogue, which builds its path from this folder; PlayLevel reads
        // the shipped content from it too.
        if (!contentFolder.empty())
            engine::Paths::SetReadOnlyAssetsFolder(contentFolder);
        const carving_snapshot::Catalogue catalogue = ReadCatalogue();
        // Checked before the at() call below, so an unknown id gives a usage message rather than a
        // bare lookup error.
        if (!catalogue->LevelConfigurations().contains(levelId))
            throw UsageError("--level: the catalogue has no level \"" + levelId + "\"");
        if (!IsPlainName(levelId))
            throw UsageError("--level: the id \"" + levelId + "\" cannot name a picture file");

        std::error_code error;
        // With an error_code the call reports failure without throwing, and a folder that already
        // exists is no error. Doing this before the play means a bad folder is reported without
        // waiting for the level.
        std::filesystem::create_directories(outFolder, error);
        if (error || !std::filesystem::is_directory(outFolder))
            throw UsageError("--out: the folder " + outFolder + " cannot be made" +
                             (error ? ": " + error.message() : ": something else has that name"));

        engine::PoolJobScheduler pool;
        // Declared after the pool, so it is destroyed first, while the pool it was given still
        // exists.
        engine::ScopedJobScheduler scope(pool);
        // Truncated to whole nanoseconds: 60 frames per second gives 16666666 ns. The allowed
        // rates keep the step between 1 ms and 1 s.
        const auto step = std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / frameRate));
        const auto limit = std::chrono::nanoseconds(static_cast<std::int64_t>(limitSeconds * 1e9));
        // The largest requested number, or -1 when only "end" was asked for.
        const std::int64_t last = wanted.frames.empty() ? -1 : *wanted.frames.rbegin();
        std::int64_t written = 0;
        const auto write = [&](const carving_snapshot::LevelView& view, const std::string& label) {
            const auto picture =
                carving_snapshot::TakePicture(view.camera, view.roots, view.sculpture, view.block, side);
            const std::string path = (std::filesystem::path(outFolder) / (levelId + "_" + label + ".png")).string();
            engine::PngFile::Write(*picture, path);
            std::cout << path << " (" << view.stage << ")\n";
            ++written;
        };
        bool ended = false;
        std::int64_t endFrame = 0;
        // The callback runs at the start and after each frame, and an exception thrown in it is
        // meant for the catch below, which sets the exit code.
        carving_snapshot::PlayLevel(catalogue, catalogue->LevelConfigurations().at(levelId), step, limit,
                                    [&](const carving_snapshot::LevelView& view) {
                                        // A level that cannot start is logged and left uncarved: stop there.
                                        if (sink.Errors() > 0)
                                            throw std::runtime_error("the carving logged an error (above)");
                                        if (wanted.frames.contains(view.frame))
                                            write(view, std::to_string(view.frame));
                                        // Separate from the numbered check, so one frame can give
                                        // two pictures: with "900,end" and an end at frame 900,
                                        // both the _900 and the _end file are written and counted.
                                        if (view.ended) {
                                            ended = true;
                                            endFrame = view.frame;
                                            if (wanted.end)
                                                write(view, "end");
                                        }
                                        // With "end" wanted, the play goes on until the level ends
                                        // or the limit passes. Otherwise it stops at the last
                                        // requested frame: for "0,300" frame 299 returns true and
                                        // frame 300 false.
                                        return wanted.end || view.frame < last;
                                    });
        if (ended)
            std::cout << levelId << " ended at frame " << endFrame << '\n';
        // Only a notice, the exit code stays 0: with "300,900" and an end at frame 700, frame 300
        // is pictured and 900 is never reached.
        if (ended && last > endFrame)
            std::cerr << "carving_snapshot: the level ended at frame " << endFrame
                      << "; the frames after it were not pictured\n";
        std::cout << written << " pictures\n";
    } catch (const std::exception& error) {
        std::cerr << "carving_snapshot: " << error.what() << '\n';
        exitCode = kExitBadInput;
    }
    // Reached after success and after a caught exception alike, so the log does not keep a pointer
    // to the sink once main's locals are gone.
    engine::Log::SetSink(nullptr);
    return exitCode;
}
