/*
 * Checks PNG reading and writing from three sides: pixels and row order, refusal of bad input, and
 * the order of system calls when a file is replaced. One small picture with six different colours
 * serves throughout, so a flipped or shifted row would show. The last test swaps in recording
 * system files, learns at which call the sync happens, and then makes that very call fail.
 */
#include "platform/engine/png_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <png.h>

#include "platform/engine/files.h"
#include "platform/engine/testing/faulty_files.h"
#include "platform/engine/testing/temp_folder.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// 3 x 2: the bottom row red, green, blue; the top row half-transparent grey, black, white.
engine::Texture2D SmallPicture() {
    // Pixels are listed from the bottom row up, left to right, so index 3 starts the top row.
    return engine::Texture2D("small", 3, 2,
                             {{255, 0, 0, 255},
                              {0, 255, 0, 255},
                              {0, 0, 255, 255},
                              {128, 128, 128, 128},
                              {0, 0, 0, 255},
                              {255, 255, 255, 255}});
}

TEST(EnginePng, WritesAndReadsBackEveryPixelWithTheFileTopRowAsTheTextureLastRow) {
    const engine::Texture2D picture = SmallPicture();
    const std::string bytes = engine::PngFile::Encode(picture);

    // Read with libpng itself, top row first, as every other tool sees the file.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Going around PngFile::Decode matters: if Encode and Decode both forgot the flip, a round
    // trip alone would still pass.
    ASSERT_NE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()), 0);
    image.format = PNG_FORMAT_RGBA;
    std::vector<engine::Color32> topDown(6);
    // A stride of 0 means tightly packed rows from the top down, the file's natural order.
    ASSERT_NE(png_image_finish_read(&image, nullptr, topDown.data(), 0, nullptr), 0);
    // The file's first pixel is the texture's index 3, and the file's index 3 is the texture's
    // index 0.
    EXPECT_EQ(topDown[0], (engine::Color32{128, 128, 128, 128}));
    EXPECT_EQ(topDown[3], (engine::Color32{255, 0, 0, 255}));

    engine::TempFolder folder;
    const std::string path = folder.Path() + "/tex-small.png";
    engine::PngFile::Write(picture, path);
    // The folder must hold exactly this one file, so a leftover temporary file would fail the
    // test.
    EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(folder.Path()), {}),
              std::vector<std::filesystem::path>{path});
    const auto read = engine::PngFile::Read(path);
    // The name comes from the path; the texture's own name "small" is not restored.
    EXPECT_EQ(read->Name(), "tex-small");
    EXPECT_EQ(read->Width(), 3);
    EXPECT_EQ(read->Height(), 2);
    EXPECT_EQ(read->Pixels(), picture.Pixels());
}

TEST(EnginePng, RefusesWhatIsNotAWholePictureOfAllowedSizeNamingTheFile) {
    const std::string good = engine::PngFile::Encode(SmallPicture());
    // One pixel past the limit. Encode does not check the sides, so this gives a valid PNG that
    // only the size check in Decode can refuse.
    const engine::Texture2D wide("wide", static_cast<int>(engine::PngFile::MaxSide) + 1, 1,
                                 std::vector<engine::Color32>(engine::PngFile::MaxSide + 1, {1, 2, 3, 255}));
    const struct {
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"", "is not a valid PNG file"},
        {"GIF89a not a png", "is not a valid PNG file"},
        {good.substr(0, good.size() / 2), "is not a valid PNG file"},
        {engine::PngFile::Encode(wide), "is 8193 x 1 pixels; each side must be 1 to 8192"},
    };
    for (const auto& c : cases) {
        try {
            engine::PngFile::Decode(c.bytes, "bad.png");
            ADD_FAILURE() << "accepted: " << c.reason;
        } catch (const engine::ImageFileError& e) {
            // The name passed to Decode must arrive both in File() and, quoted, in the message.
            EXPECT_EQ(e.File(), "bad.png");
            EXPECT_THAT(e.what(), AllOf(HasSubstr("\"bad.png\""), HasSubstr(c.reason)));
        }
    }

    engine::TempFolder folder;
    EXPECT_THROW(engine::PngFile::Read(folder.Path() + "/missing.png"), engine::ImageFileError);
    // A texture made from a size alone, with no pixels given, has nothing to encode.
    EXPECT_THROW(engine::PngFile::Encode(engine::Texture2D("empty", 2, 2)), engine::ImageFileError);
}

// The picture is on storage before it takes the name, so a crash never leaves a name on a half picture; a write
// that fails leaves the old picture whole.
TEST(EnginePng, WriteSyncsThePictureBeforeItsRename) {
    engine::TempFolder folder;
    const std::string path = folder.Path() + "/tex-small.png";
    // The plan is armed and disarmed later through this object, while the system files built on it
    // stay in place.
    engine::testing::FaultPlan plan;
    engine::testing::FaultySystemFiles files(plan);
    engine::ScopedSystemFiles scope(files);

    // The first write only creates the file. Its calls are cleared, so the recorded run replaces
    // an existing file, just as the failing one will.
    engine::PngFile::Write(SmallPicture(), path);
    files.ClearCalls();
    engine::PngFile::Write(SmallPicture(), path);  // over the file, as the failing write below
    const auto& calls = files.Calls();
    const auto sync = std::find(calls.begin(), calls.end(), "fsync");
    const auto rename = std::find(calls.begin(), calls.end(), "rename");
    // Both calls must be found first; otherwise the comparison of positions could pass on an end
    // iterator.
    ASSERT_NE(sync, calls.end());
    ASSERT_NE(rename, calls.end());
    EXPECT_LT(sync, rename);

    // The position of the sync in the recorded run picks the call to fail. This relies on the next
    // write making the same calls up to that point.
    const std::int64_t syncIndex = sync - calls.begin();
    plan.Arm({engine::testing::FileFault::Kind::Fail, EIO, syncIndex});
    try {
        // A different picture, so that the final check can tell the old content from the new.
        engine::PngFile::Write(engine::Texture2D("other", 1, 1, {{1, 2, 3, 255}}), path);
        ADD_FAILURE() << "no error";
    } catch (const engine::ImageFileError& error) {
        EXPECT_THAT(error.what(), AllOf(HasSubstr(path), HasSubstr("Input/output error")));
    }
    // The checks below must run without the injected fault.
    plan.Disarm();
    EXPECT_EQ(engine::PngFile::Read(path)->Pixels(), SmallPicture().Pixels());
    // The failed write must also have removed its temporary file.
    EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(folder.Path()), {}),
              std::vector<std::filesystem::path>{path});
}

}  // namespace
