/*
 * Exercises IoService on real files in a temporary folder made anew for each test. Files are
 * prepared or inspected without the service where its own reading or writing could hide a mistake.
 * Many tests end by listing the whole folder, since a forgotten temporary file would show only
 * there. Failure tests compare the error code as well as the path or the action in the message.
 */
#include "framework/io_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/testing/scoped_process.h"
#include "platform/engine/testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using ::testing::HasSubstr;

class FrameworkIoTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return engine::Paths::Join(folder.Path(), name); }

    // Names in the folder, so a temporary file left behind shows.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted to compare with a
        // literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Reads past the service, so the stored bytes are seen without decoding. A file that cannot be
    // opened also gives "", so this alone does not prove that a file exists.
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    engine::TempFolder folder;
    framework::IoService io;
};

TEST_F(FrameworkIoTest, WrittenTextReadsBackUnchangedAndIsStoredAsPlainUtf8) {
    // The samples cover empty text, characters of two, three and four UTF-8 bytes, a Windows line
    // end and an embedded NUL. The s suffix keeps the part after the NUL, which a plain literal
    // would lose.
    const std::string texts[] = {"", "{\"levels\":[1,2]}", "h\xC3\xA9, \xE2\x9C\x93, \xF0\x9F\x98\x80", "a\r\nb\0c"s};
    const std::string path = PathOf("userSaveData2.json");
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        io.WriteDataToFile(text, path);
        EXPECT_EQ(Bytes(path), text);  // no byte-order mark
        EXPECT_TRUE(io.FileExists(path));
        EXPECT_EQ(io.ReadFile(path), text);
        EXPECT_EQ(Entries(), std::vector<std::string>{"userSaveData2.json"});
    }
}

TEST_F(FrameworkIoTest, AMovedFileReplacesItsTargetInOneStepAndADeletedOneIsGone) {
    const std::string part = PathOf("legends.bundle.part");
    const std::string target = PathOf("legends.bundle");
    io.WriteDataToFile("old", target);
    io.WriteDataToFile("new\0bytes"s, part);
    io.MoveFile(part, target);
    EXPECT_EQ(Bytes(target), "new\0bytes"s);
    EXPECT_EQ(Entries(), std::vector<std::string>{"legends.bundle"});

    try {
        // The first move consumed the source, so repeating it must fail, and the error must name
        // the source rather than the target.
        io.MoveFile(part, target);
        FAIL();
    } catch (const framework::IoException& error) {
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
        EXPECT_EQ(error.Path(), part);
        EXPECT_THAT(error.what(), HasSubstr("Cannot move"));
    }
    fs::create_directory(PathOf("folder"));
    EXPECT_THROW(io.MoveFile(PathOf("folder"), PathOf("elsewhere")), framework::IoException);
    // Cut at the NUL, this path would name the existing bundle and move it away; the next check
    // proves that it stayed.
    EXPECT_THROW(io.MoveFile(target + "\0x"s, PathOf("x")), framework::IoException);
    EXPECT_EQ(Bytes(target), "new\0bytes"s);

    io.DeleteFile(target);
    EXPECT_FALSE(io.FileExists(target));
    // A file that is not there is no failure; a folder is.
    io.DeleteFile(target);
    EXPECT_THROW(io.DeleteFile(PathOf("folder")), framework::IoException);
    EXPECT_EQ(Entries(), std::vector<std::string>{"folder"});
}

TEST_F(FrameworkIoTest, OverwritingALongerFileLeavesExactlyTheNewTextAndItsPermissions) {
    const std::string path = PathOf("save.json");
    // The new text is far shorter than 4096 bytes, so an overwrite that did not cut the file would
    // leave a tail of x.
    io.WriteDataToFile(std::string(4096, 'x'), path);
    // Replacement by rename puts a different file at the path, so the old mode survives only if it
    // is carried over to it.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    io.WriteDataToFile("short", path);
    EXPECT_EQ(Bytes(path), "short");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
    EXPECT_EQ(Entries(), std::vector<std::string>{"save.json"});
}

TEST_F(FrameworkIoTest, FileExistsOnlyForFiles) {
    const std::string file = folder.WriteFile("a.json", "{}");
    fs::create_directory(PathOf("sub"));
    struct Case {
        std::string path;
        bool exists;
    };
    // The last row would match the existing a.json if the path were cut at its NUL, and a trailing
    // slash asks for a folder even when a file has that name.
    const Case cases[] = {
        {file, true},
        {PathOf("missing.json"), false},
        {PathOf("sub"), false},
        {PathOf("sub") + "/", false},
        {file + "/", false},
        {"", false},
        {file + "\0.bak"s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(io.FileExists(c.path), c.exists);
    }
}

TEST_F(FrameworkIoTest, ReadFileFollowsAByteOrderMark) {
    EXPECT_EQ(io.ReadFile(folder.WriteFile("utf8.txt", "\xEF\xBB\xBFh\xC3\xA9")), "h\xC3\xA9");
    // The mark FF FE announces little-endian UTF-16, so 68 00 E9 00 decodes to h and é, three
    // bytes in UTF-8.
    EXPECT_EQ(io.ReadFile(folder.WriteFile("utf16.txt", "\xFF\xFEh\0\xE9\0"s)), "h\xC3\xA9");
    // FF can never occur in UTF-8; it becomes the replacement character U+FFFD instead of failing
    // the read.
    EXPECT_EQ(io.ReadFile(folder.WriteFile("bad.txt", "a\xFF")), "a\xEF\xBF\xBD");
}

TEST_F(FrameworkIoTest, ReadBytesGivesTheStoredBytesUndecoded) {
    // These are inputs that ReadFile would alter, by dropping a mark or replacing bad bytes, plus
    // the empty file, which must not count as a failure.
    for (const std::string& bytes : {"a\xFF\xFE{"s, "\xFF\xFEh\0\xE9\0"s, "\xEF\xBB\xBF{}"s, ""s}) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(io.ReadBytes(folder.WriteFile("save.json", bytes)), bytes);
    }
    EXPECT_THROW(io.ReadBytes(PathOf("missing.json")), framework::IoException);
}

TEST_F(FrameworkIoTest, WriteNewFileNeverWritesOverAnything) {
    const std::string taken = folder.WriteFile("save.json.corrupt", "first");
    EXPECT_FALSE(io.WriteNewFile("second", taken));
    EXPECT_EQ(Bytes(taken), "first");
    EXPECT_TRUE(io.WriteNewFile("second", PathOf("save.json.corrupt.1")));
    EXPECT_EQ(Bytes(PathOf("save.json.corrupt.1")), "second");
    // Only an occupied path answers false; a missing folder is a real failure and must throw.
    EXPECT_THROW(io.WriteNewFile("x", PathOf("nofolder/a.json")), framework::IoException);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"save.json.corrupt", "save.json.corrupt.1"}));
}

TEST_F(FrameworkIoTest, FailuresRaiseTheStorageErrorWithThePath) {
    fs::create_directory(PathOf("sub"));
    const std::string file = folder.WriteFile("a.json", "{}");
    struct Case {
        std::string path;
        std::errc code;
    };
    // Each row fails for a different cause where possible: nothing there, a folder in place of a
    // file, a file used as a folder, and a NUL in the path.
    const Case reads[] = {
        {PathOf("missing.json"), std::errc::no_such_file_or_directory},
        {PathOf("nofolder/a.json"), std::errc::no_such_file_or_directory},
        {PathOf("sub"), std::errc::is_a_directory},
        {file + "/x", std::errc::not_a_directory},
        {file + "\0"s, std::errc::invalid_argument},
    };
    for (const auto& c : reads) {
        SCOPED_TRACE(c.path);
        try {
            io.ReadFile(c.path);
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "no exception";
        } catch (const framework::IoException& e) {
            EXPECT_EQ(e.code(), std::make_error_code(c.code));
            EXPECT_EQ(e.Path(), c.path);
            EXPECT_THAT(e.what(), HasSubstr("Cannot read"));
        }
    }
    const Case writes[] = {
        {PathOf("nofolder/a.json"), std::errc::no_such_file_or_directory},
        {PathOf("sub"), std::errc::is_a_directory},
        {PathOf("sub") + "/", std::errc::is_a_directory},
        {"", std::errc::no_such_file_or_directory},
    };
    for (const auto& c : writes) {
        SCOPED_TRACE(c.path);
        try {
            io.WriteDataToFile("{}", c.path);
            ADD_FAILURE() << "no exception";
        } catch (const framework::IoException& e) {
            EXPECT_EQ(e.code(), std::make_error_code(c.code));
            EXPECT_THAT(e.what(), HasSubstr("Cannot write"));
        }
    }
    // The folder is not made, and nothing is left behind.
    EXPECT_FALSE(fs::exists(PathOf("nofolder")));
    // Writing to the folder's own path, with or without the slash, must not drop a temporary file
    // inside it.
    EXPECT_TRUE(fs::is_empty(PathOf("sub")));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.json", "sub"}));
}

TEST_F(FrameworkIoTest, AWriteThatFailsPartWayLeavesThePreviousContentWhole) {
    const std::string path = PathOf("userAttributes.json");
    io.WriteDataToFile("{\"money\":10}", path);
    try {
        // The limit lies well below the 65536 bytes written, so the write breaks off midway. It
        // lasts only for the try block and is gone before the old content is read back.
        const engine::ScopedFileSizeLimit limit(1024);
        io.WriteDataToFile(std::string(64 * 1024, 'x'), path);
        ADD_FAILURE() << "no exception";
    } catch (const framework::IoException& e) {
        EXPECT_EQ(e.code(), std::make_error_code(std::errc::file_too_large));
    }
    EXPECT_EQ(io.ReadFile(path), "{\"money\":10}");
    EXPECT_EQ(Entries(), std::vector<std::string>{"userAttributes.json"});
}

}  // namespace
