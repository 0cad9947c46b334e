/*
 * Checks that whole-file writes are all or nothing and that the sweep of leftover temporary files
 * takes only what no write still needs. The tests work in a temporary folder and compare its
 * complete listing, so a stray temporary file fails them as surely as wrong content. Two of them
 * replace the system calls behind Files for the length of a scope: one to make a chosen operation
 * fail, the other to run a sweep in the middle of a write.
 */
#include "platform/engine/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/paths.h"
#include "platform/engine/testing/faulty_files.h"
#include "platform/engine/testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::Files;
using engine::testing::FaultPlan;
using engine::testing::FileFault;
using Kind = FileFault::Kind;

class EngineFiles : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return engine::Paths::Join(folder.Path(), name); }

    // Sorted because a directory is listed in no particular order. Names with a leading dot are
    // included, so temporary files show up here.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Reads with a stream and not through Files, so installed faults cannot affect the check. A
    // file that cannot be opened gives an empty string.
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    engine::TempFolder folder;
};

// Above the largest process number Linux hands out, so never a running process.
constexpr long kNoProcess = 4194305;

TEST_F(EngineFiles, CreateNewWritesOnlyWhereNothingIs) {
    const std::string taken = folder.WriteFile("save.json.corrupt", "kept");
    fs::create_directory(PathOf("sub"));
    // A dangling link: Stat follows it and finds nothing, so the early check in CreateNew lets it
    // pass and only the final rename without replacement refuses it. The target must not appear
    // either, which would mean that the write went through the link.
    fs::create_symlink(PathOf("nowhere"), PathOf("link"));
    for (const char* name : {"save.json.corrupt", "sub", "link"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Files::CreateNew(PathOf(name), "new"), std::errc::file_exists);
    }
    EXPECT_EQ(Bytes(taken), "kept");
    EXPECT_FALSE(fs::exists(PathOf("nowhere")));

    // The length is given because a string built from the literal alone would end at the NUL.
    // Content has to survive as raw bytes, including one that is not valid UTF-8.
    EXPECT_FALSE(Files::CreateNew(PathOf("save.json.corrupt.1"), std::string("a\0\xFF", 3)));
    EXPECT_EQ(Bytes(PathOf("save.json.corrupt.1")), std::string("a\0\xFF", 3));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"link", "save.json.corrupt", "save.json.corrupt.1", "sub"}));
}

// Every operation of a write in turn fails, tears or cuts: the name then holds the old content or the whole new
// one, never anything else; only a cut leaves a temporary file, and the next sweep removes it.
TEST_F(EngineFiles, AWriteStruckAnywhereLeavesTheOldOrTheWholeNewContent) {
    const std::string path = PathOf("userSaveData2.json");
    const std::string before = "{\"old\":1}";
    const std::string after = std::string(3000, 'n');
    FaultPlan plan;
    engine::testing::FaultySystemFiles faulty(plan);
    engine::ScopedSystemFiles scope(faulty);

    // This successful first write is there to be counted: its number of operations bounds the
    // positions at which the loops below strike.
    plan.Arm({});
    ASSERT_FALSE(Files::Replace(path, before));
    const std::int64_t operations = plan.Operations();
    ASSERT_GE(operations, 8);

    const FileFault faults[] = {{Kind::Fail, EIO}, {Kind::Fail, ENOSPC, 0, true}, {Kind::Tear, ENOSPC}, {Kind::Cut}};
    for (const FileFault& shape : faults) {
        for (bool replace : {true, false}) {
            for (std::int64_t at = 0; at < operations; ++at) {
                SCOPED_TRACE(fmt::format("kind {}, operation {}, {}", static_cast<int>(shape.kind), at,
                                         replace ? "replace" : "create"));
                const std::string target = replace ? path : PathOf("userSaveData2.json.corrupt");
                // Disarmed first, so that restoring the starting state is not struck itself. Each
                // round begins with the old content in place and no file under the name to create.
                plan.Disarm();
                fs::remove(PathOf("userSaveData2.json.corrupt"));
                ASSERT_FALSE(Files::Replace(path, before));

                FileFault fault = shape;
                fault.at = at;
                plan.Arm(fault);
                const std::error_code error = replace ? Files::Replace(target, after) : Files::CreateNew(target, after);
                plan.Disarm();

                if (replace) {
                    const std::string content = Bytes(target);
                    EXPECT_TRUE(content == before || content == after);
                    // Success promises the new content. An error other than a cut promises the old
                    // one, because a write reports no failure once the rename is done: a folder
                    // that cannot be synced is ignored. After a cut, either content may stand
                    // beside the error.
                    if (!error) {
                        EXPECT_EQ(content, after);
                    } else if (shape.kind != Kind::Cut) {
                        EXPECT_EQ(content, before);
                    }
                } else if (fs::exists(target)) {
                    EXPECT_EQ(Bytes(target), after);
                } else {
                    // A created file may be absent only if the caller was told so.
                    EXPECT_TRUE(error);
                }
                // After the other faults the write must have removed its temporary file itself, so
                // no sweep hides a leftover. After a cut the sweep may take the file although its
                // name carries this running process, because the ended write no longer holds it.
                if (shape.kind == Kind::Cut)
                    Files::RemoveLeftoverTemporaries(folder.Path());
                std::vector<std::string> expected{"userSaveData2.json"};
                if (!replace && fs::exists(target))
                    expected.push_back("userSaveData2.json.corrupt");
                EXPECT_EQ(Entries(), expected);
            }
        }
    }
}

TEST_F(EngineFiles, SweepRemovesOnlyTheTemporaryFilesOfWritesThatEnded) {
    const std::string own = std::to_string(::getpid());
    const std::vector<std::string> leftovers = {
        fmt::format(".userSaveData2.json.tmp-{}-3", kNoProcess),
        fmt::format(".preview.png.tmp-{}-0", own),  // this process, but no write holds it
    };
    // Apart from the first two, these differ from a temporary name in one detail each: no target
    // name before the mark, a process that is no number, an empty count, a letter after the count,
    // and no leading dot. In ".tmp-4194305-1" the mark is found at position 0, where at least 2 is
    // needed for the dot and one character of a name.
    const std::vector<std::string> kept = {
        "userSaveData2.json",
        ".userSaveData2.json.tmp-1-0",  // process 1 runs
        ".tmp-4194305-1",
        ".a.tmp-x-1",
        ".a.tmp-4194305-",
        ".a.tmp-4194305-1x",
        "a.tmp-4194305-1",
    };
    for (const auto& name : leftovers)
        folder.WriteFile(name, "partial");
    for (const auto& name : kept)
        folder.WriteFile(name, "partial");
    // The name passes as a temporary file's and its process does not run, but the sweep removes
    // regular files only.
    fs::create_directory(PathOf(fmt::format(".dir.tmp-{}-1", kNoProcess)));

    EXPECT_EQ(Files::RemoveLeftoverTemporaries(folder.Path()), 2);
    std::vector<std::string> expected = kept;
    expected.push_back(fmt::format(".dir.tmp-{}-1", kNoProcess));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
    // A folder that cannot be listed counts as nothing removed.
    EXPECT_EQ(Files::RemoveLeftoverTemporaries(PathOf("missing")), 0);
}

// The system's calls, with a sweep of the folder while the temporary file is being synced.
class SweepingMidWrite final : public engine::ISystemFiles {
public:
    SweepingMidWrite(engine::ISystemFiles& system, std::string folder) : system_(system), folder_(std::move(folder)) {}
    // Stays -1 until the sweep has run, which tells a sweep that removed nothing from one that
    // never happened.
    int swept = -1;

    int Open(const char* path, int flags, mode_t mode) override { return system_.Open(path, flags, mode); }
    ssize_t Read(int fd, void* buffer, std::size_t size) override { return system_.Read(fd, buffer, size); }
    ssize_t Write(int fd, const void* data, std::size_t size) override { return system_.Write(fd, data, size); }
    int Stat(const char* path, struct stat* info) override { return system_.Stat(path, info); }
    int Lstat(const char* path, struct stat* info) override { return system_.Lstat(path, info); }
    int Fstat(int fd, struct stat* info) override { return system_.Fstat(fd, info); }
    int Fchmod(int fd, mode_t mode) override { return system_.Fchmod(fd, mode); }
    int Fsync(int fd) override {
        // Only the first sync triggers the sweep. That is the temporary file's own, when its bytes
        // are written but it has not been renamed; the folder's sync comes after the rename. The
        // sweep goes through the installed calls too, but makes no Fsync, so it does not come back
        // here.
        if (swept < 0)
            swept = Files::RemoveLeftoverTemporaries(folder_);
        return system_.Fsync(fd);
    }
    int Close(int fd) override { return system_.Close(fd); }
    int Rename(const char* from, const char* to) override { return system_.Rename(from, to); }
    int RenameNoReplace(const char* from, const char* to) override { return system_.RenameNoReplace(from, to); }
    int Unlink(const char* path) override { return system_.Unlink(path); }

private:
    engine::ISystemFiles& system_;
    std::string folder_;
};

TEST_F(EngineFiles, SweepLeavesTheTemporaryFileOfAWriteUnderWay) {
    // Files::System() is taken before the scope installs this object, which would otherwise
    // forward to itself.
    SweepingMidWrite sweeping(Files::System(), folder.Path());
    engine::ScopedSystemFiles scope(sweeping);
    EXPECT_FALSE(Files::Replace(PathOf("a.json"), "whole"));
    // Had the sweep taken the file, this would be 1 and the rename would have found nothing to
    // move.
    EXPECT_EQ(sweeping.swept, 0);
    EXPECT_EQ(Bytes(PathOf("a.json")), "whole");
}

}  // namespace
