/*
 * Loads bundles through AssetBundle and checks both what it accepts and the exact reason it gives
 * when it refuses. Ordinary bundles come from testing::BundleBytes, while RawZip builds archives
 * with libzip so that a callback on an entry can set modes, compression or encryption before the
 * archive is closed. Refusal turns a load into text, either the error message or "opened", which
 * lets the tests match on the reason. The last tests load from disk in a temporary folder and
 * check that AssetBundleWriter turns down bad names, paths and repeated file names itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "levels/bundles/asset_bundle.h"
#include "levels/bundles/asset_bundle_writer.h"
#include "levels/testing/level_fixtures.h"
#include "platform/engine/paths.h"
#include "platform/engine/testing/temp_folder.h"

namespace levels {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A zip archive made with libzip directly, past every check of the bundle writer, for the reader's refusals.
struct RawEntry {
    std::string name;
    std::string bytes;
    // Called with the archive and the entry's index once the entry has been added and before the
    // archive closes; an empty function leaves libzip's defaults.
    std::function<void(zip_t*, zip_uint64_t)> describe;
};

// Entry names must not be empty, since the last character decides between a folder and a file. The
// default comment gives the bundle a name, so that a refusal comes from the entries and not from
// the comment.
std::string RawZip(const std::vector<RawEntry>& entries, const std::string& comment = "bundle") {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Closing the archive drops its own reference to the buffer. This extra one keeps the buffer
    // alive to be read afterwards, and the last zip_source_free gives it back.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    zip_set_archive_comment(archive, comment.data(), static_cast<zip_uint16_t>(comment.size()));
    for (const auto& entry : entries) {
        // The final 0 means libzip borrows the bytes instead of owning them. It reads them in
        // zip_close, so the entries must stay unchanged until then.
        zip_source_t* data = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index = entry.name.back() == '/' ? zip_dir_add(archive, entry.name.c_str(), 0)
                                                           : zip_file_add(archive, entry.name.c_str(), data, 0);
        // zip_dir_add takes no data source, so the one made above still belongs to this function
        // and is released here.
        if (entry.name.back() == '/')
            zip_source_free(data);
        EXPECT_GE(index, 0) << entry.name << ": " << zip_strerror(archive);
        if (entry.describe)
            entry.describe(archive, static_cast<zip_uint64_t>(index));
    }
    EXPECT_EQ(zip_close(archive), 0);
    zip_source_open(target);
    // The size is found by seeking to the end and asking for the position. The second seek goes
    // back to the start, without which the read would return nothing.
    zip_source_seek(target, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(target);
    zip_source_seek(target, 0, SEEK_SET);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    zip_source_read(target, bytes.data(), static_cast<zip_uint64_t>(size));
    zip_source_close(target);
    zip_source_free(target);
    return bytes;
}

// Only AssetBundleError becomes text; another exception type escapes and fails the test. An
// archive that loads by mistake yields "opened", which then shows up in the failed match.
std::string Refusal(const std::string& bytes, const BundleLimits& limits = {}) {
    try {
        AssetBundle::LoadFromMemory(bytes, "fixture", limits);
    } catch (const AssetBundleError& error) {
        return error.what();
    }
    return "opened";
}

// Zip keeps a Unix mode in the upper 16 bits of the external attributes: S_IFREG | 0644 is 0x81A4
// and is stored as 0x81A40000. The file type bits travel with the permissions, which is how an
// entry can claim to be a link, a device or a folder.
std::function<void(zip_t*, zip_uint64_t)> UnixMode(std::uint32_t mode) {
    return [mode](zip_t* archive, zip_uint64_t index) {
        zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, mode << 16);
    };
}

TEST(LevelsAssetBundle, WhatTheWriterPacksTheReaderFindsByPathOrFileNameInAnyCase) {
    const std::string bytes =
        testing::BundleBytes("animals", {{"bundleconfig.json", testing::BundleConfigText("3")},
                                         {"sculptures/statue.obj", "o statue"},
                                         {"textures/tex-statue.png", std::string("\x89PNG\0\x01", 6)}});
    const auto bundle = AssetBundle::LoadFromMemory(bytes, "animals");
    EXPECT_EQ(bundle->Name(), "animals");
    EXPECT_THAT(bundle->GetAllAssetNames(),
                ElementsAre("bundleconfig.json", "sculptures/statue.obj", "textures/tex-statue.png"));
    EXPECT_EQ(bundle->LoadBytes("Statue.obj"), "o statue");
    EXPECT_EQ(bundle->LoadBytes("sculptures/statue.obj"), "o statue");
    // The length 6 is given explicitly because the data holds a zero byte, at which a plain C
    // string would end. The comparison shows that binary content survives packing.
    EXPECT_EQ(bundle->LoadBytes("textures/tex-statue.png"), std::string("\x89PNG\0\x01", 6));
    // A lookup needs the extension, and a path with a folder must match in full:
    // "other/statue.obj" is not cut down to its file name.
    EXPECT_FALSE(bundle->Contains("statue"));
    EXPECT_FALSE(bundle->Contains("other/statue.obj"));
    EXPECT_THROW(testing::BundleBytes("animals", {}), std::invalid_argument);

    bundle->Unload();
    EXPECT_THROW(bundle->LoadBytes("statue.obj"), AssetBundleError);
    // Still listed: the names were read when it opened.
    EXPECT_EQ(bundle->GetAllAssetNames().size(), 3u);
}

TEST(LevelsAssetBundle, AnOrdinaryZipFileOfAFolderReadsAsABundle) {
    // As `zip -r` writes them: folder entries, no comment.
    const std::string bytes = RawZip({{"sculptures/", "", UnixMode(S_IFDIR | 0755)},
                                      {"sculptures/vase.obj", "v 0 0 0", UnixMode(S_IFREG | 0644)},
                                      {"readme.txt", "hello", nullptr}},
                                     "");
    const auto bundle = AssetBundle::LoadFromMemory(bytes, "plain zip");
    EXPECT_EQ(bundle->Name(), "");
    // The folder entry is accepted but not listed, and the names keep the archive's order instead
    // of being sorted.
    EXPECT_THAT(bundle->GetAllAssetNames(), ElementsAre("sculptures/vase.obj", "readme.txt"));
}

TEST(LevelsAssetBundle, EntriesThatAreNotDataOrLeaveTheBundleRefuseIt) {
    struct Case {
        std::vector<RawEntry> entries;
        const char* problem;
    };
    // The substring names the broken rule, so a case refused for some other reason fails. In the
    // folder case "folder/" is legitimate and the message must name "a.obj", whose mode says
    // folder although its name has no final slash. The two vase.obj entries have different paths
    // and clash only because lookup by file name would be ambiguous.
    const std::vector<Case> cases = {
        {{{"../escape.obj", "x", nullptr}}, "(\"../escape.obj\") has a path that leaves the bundle"},
        {{{"a/../../b.obj", "x", nullptr}}, "has a path that leaves the bundle"},
        {{{"/etc/passwd", "x", nullptr}}, "has an absolute path"},
        {{{"a//b.obj", "x", nullptr}}, "has an empty part in its path"},
        {{{"./a.obj", "x", nullptr}}, "has a path that leaves the bundle"},
        {{{"Vase.obj", "x", nullptr}}, "has a name that is not lower case"},
        {{{"a\\b.obj", "x", nullptr}}, "other than a-z"},
        {{{"a b.obj", "x", nullptr}}, "other than a-z"},
        {{{"link.obj", "/etc/passwd", UnixMode(S_IFLNK | 0777)}}, "(\"link.obj\") is a symbolic link"},
        {{{"fifo.obj", "", UnixMode(S_IFIFO | 0644)}}, "is not a plain file"},
        {{{"device.obj", "", UnixMode(S_IFCHR | 0644)}}, "is not a plain file"},
        {{{"folder/", "", UnixMode(S_IFDIR | 0755)}, {"a.obj", "x", UnixMode(S_IFDIR | 0755)}},
         "(\"a.obj\") is a folder that holds data"},
        {{{"a/vase.obj", "x", nullptr}, {"b/vase.obj", "y", nullptr}}, "has the file name of an earlier entry"},
        {{{"bzip.obj", std::string(100, 'x'),
           [](zip_t* archive, zip_uint64_t index) { zip_set_file_compression(archive, index, ZIP_CM_BZIP2, 0); }}},
         "compressed by a method other than store or deflate"},
        {{{"secret.obj", "x",
           [](zip_t* archive, zip_uint64_t index) {
               zip_file_set_encryption(archive, index, ZIP_EM_AES_256, "password");
           }}},
         "is encrypted"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(Refusal(RawZip(c.entries)), HasSubstr(c.problem)) << c.problem;

    // The archive comment becomes the bundle's name, so it is checked as well, even when the
    // entries are fine.
    EXPECT_THAT(Refusal(RawZip({{"a.obj", "x", nullptr}}, "../name")), HasSubstr("its name (the archive comment)"));
}

TEST(LevelsAssetBundle, TheLimitsOnCountAndSizesAreCheckedBeforeAnythingIsRead) {
    // Small limits let tiny archives cross them. Each archive below is built to cross one limit
    // and is matched on that limit's message.
    BundleLimits limits;
    limits.MaxEntries = 2;
    limits.MaxEntryBytes = 100;
    limits.MaxTotalBytes = 150;
    limits.MaxArchiveBytes = 4096;
    limits.MaxNameBytes = 12;
    EXPECT_THAT(Refusal(RawZip({{"a", "", nullptr}, {"b", "", nullptr}, {"c", "", nullptr}}), limits),
                HasSubstr("it has 3 entries, more than 2"));
    // A hundred kilobytes of zeros deflate to a few hundred bytes: the size in the directory is what counts.
    EXPECT_THAT(Refusal(RawZip({{"bomb", std::string(100'001, '\0'), nullptr}}), limits),
                HasSubstr("(\"bomb\") is larger than 100 bytes"));
    // Each entry is 80 bytes and passes the limit of 100 alone; together they make 160, above 150.
    EXPECT_THAT(Refusal(RawZip({{"a", std::string(80, 'a'), nullptr}, {"b", std::string(80, 'b'), nullptr}}), limits),
                HasSubstr("its entries hold more than 150 bytes together"));
    // The name has 15 characters against a limit of 12.
    EXPECT_THAT(Refusal(RawZip({{"a-long-name.obj", "", nullptr}}), limits), HasSubstr("longer than 12 bytes"));
    // These bytes are no zip at all, yet the message is about size, so the size check comes before
    // any parsing.
    EXPECT_THAT(Refusal(std::string(4097, 'z'), limits), HasSubstr("larger than 4096 bytes"));
}

TEST(LevelsAssetBundle, DamagedOrCutArchivesAreRefusedWithTheirSource) {
    const std::string good = testing::BundleBytes("animals", {{"a.obj", std::string(5000, 'a') + "tail"}});
    EXPECT_EQ(Refusal(""), "The bundle \"fixture\" cannot be read: the file is empty");
    EXPECT_THAT(Refusal("not a zip at all"), HasSubstr("The bundle \"fixture\" cannot be read: "));
    EXPECT_THAT(Refusal(good.substr(0, good.size() / 2)), HasSubstr("cannot be read"));
    // A zip ends with its end record and the archive comment, so losing even the last byte leaves
    // that record incomplete.
    EXPECT_THAT(Refusal(good.substr(0, good.size() - 1)), HasSubstr("cannot be read"));

    // Stored data with one byte changed: the directory reads, the checksum does not match.
    std::string stored = RawZip({{"a.obj", std::string(64, 'a'), [](zip_t* archive, zip_uint64_t index) {
                                      zip_set_file_compression(archive, index, ZIP_CM_STORE, 0);
                                  }}});
    // Stored data appears in the archive byte for byte, so the run of 64 letters can be found by
    // searching. Deflated data would not contain it.
    const auto at = stored.find(std::string(64, 'a'));
    ASSERT_NE(at, std::string::npos);
    // Offset 10 lies inside the 64 data bytes, so the headers and the directory stay intact.
    stored[at + 10] = 'b';
    // Loading succeeds despite the damage, because the checksum is compared when the asset is
    // read. The error therefore has to come from LoadBytes.
    const auto bundle = AssetBundle::LoadFromMemory(stored, "flipped");
    try {
        bundle->LoadBytes("a.obj");
        // Reached only if nothing was thrown; without it a missing error would let the test pass.
        FAIL();
    } catch (const AssetBundleError& error) {
        EXPECT_THAT(error.what(), HasSubstr("the asset \"a.obj\" is damaged"));
    }
}

TEST(LevelsAssetBundle, AFileIsOpenedOnlyWhenItIsARegularFileOfItsOwn) {
    engine::TempFolder folder;
    const std::string path = folder.WriteFile("animals.bundle", testing::BundleBytes("animals", {{"a.obj", "a"}}));
    EXPECT_EQ(AssetBundle::LoadFromFile(path)->LoadBytes("a.obj"), "a");

    // The link points at the bundle that has just loaded, so being a link is the only thing left
    // to refuse.
    const std::string link = folder.Path() + "/link.bundle";
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    EXPECT_THROW(AssetBundle::LoadFromFile(link), AssetBundleError);
    EXPECT_THROW(AssetBundle::LoadFromFile(folder.Path()), AssetBundleError);
    try {
        AssetBundle::LoadFromFile(folder.Path() + "/missing.bundle");
        FAIL();
    } catch (const AssetBundleError& error) {
        EXPECT_THAT(error.what(), HasSubstr("missing.bundle\" cannot be read: No such file or directory"));
        // Source() returns the path exactly as passed in, without the quotes and wording of the
        // message.
        EXPECT_EQ(error.Source(), folder.Path() + "/missing.bundle");
    }
}

TEST(LevelsAssetBundle, TheWriterRefusesWhatTheReaderWouldRefuse) {
    EXPECT_THROW(AssetBundleWriter("Bad Name"), std::invalid_argument);
    AssetBundleWriter writer("animals");
    // In turn: leaving the bundle, an absolute path, an upper-case letter, an empty part, a folder
    // name and an empty path.
    for (const std::string bad : {"../a", "/a", "A.obj", "a//b", "a/", ""})
        EXPECT_THROW(writer.Add(bad, "x"), std::invalid_argument) << bad;
    writer.Add("a/vase.obj", "x");
    // The paths differ but the file name is the same. The count below shows that a refused Add
    // leaves the earlier entries as they were.
    EXPECT_THROW(writer.Add("b/vase.obj", "y"), std::invalid_argument);
    EXPECT_EQ(writer.Entries().size(), 1u);
}

}  // namespace
}  // namespace levels
