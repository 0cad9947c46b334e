#include "platform/engine/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/graphics.h"
#include "platform/engine/png_file.h"
#include "platform/engine/testing/scoped_paths.h"

namespace engine {
namespace {

TEST(EngineResources, LoadsABuiltInPictureByNameAndNothingOutsideItsFolder) {
    const ScopedTempAssetsFolder assets;
    std::filesystem::create_directories(assets.Path() + "/Resources");
    const Texture2D picture("marble", 2, 1, {Color32{255, 0, 0, 255}, Color32{0, 0, 255, 255}});
    PngFile::Write(picture, assets.Path() + "/Resources/marble.png");
    PngFile::Write(picture, assets.Path() + "/outside.png");
    std::filesystem::create_directories(assets.Path() + "/Resources/Stone");
    PngFile::Write(picture, assets.Path() + "/Resources/Stone/granite.png");

    const auto loaded = Resources::LoadTexture("marble");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Width(), 2);
    EXPECT_EQ(loaded->Height(), 1);

    ASSERT_NE(Resources::LoadTexture("Stone/granite"), nullptr) << "a picture in a folder of the resources";

    // No such picture, or a name that would leave the folder or is not a plain path: none.
    for (const char* name : {"granite", "", ".", "..", "../outside", "sub/marble", "..\\outside", "/marble", "Stone/",
                             "Stone//granite", "Stone/../marble", "./marble", "Stone\\granite"})
        EXPECT_EQ(Resources::LoadTexture(name), nullptr) << name;
    EXPECT_EQ(Resources::LoadTexture(std::string("marble\0x", 8)), nullptr);

    // A file that is not a picture is an error naming it.
    assets.WriteFile("Resources/broken.png", "not a picture");
    EXPECT_THROW((void)Resources::LoadTexture("broken"), ImageFileError);
}

}  // namespace
}  // namespace engine
