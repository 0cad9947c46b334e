/*
 * Exercises the typed reading of JSON asset files against real files in temporary folders. The
 * records below have from_json functions, most of them built on the field helpers and one on the
 * JSON library alone, so both routes to a DataAssetError are covered. The tests then follow a path
 * through conversion, through the shared cache of Load, and through each kind of failure. The
 * cache outlives a single call, so a test of Load depends on what was loaded or cleared before it.
 */
#include "platform/engine/data_asset.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/testing/scoped_paths.h"
#include "platform/engine/testing/temp_folder.h"
#include "platform/json/json_fields.h"

namespace {

using ::testing::HasSubstr;

struct Avatar {
    std::string model;
    float scale = 1.0f;
};

// The JSON code finds this overload by argument-dependent lookup, so it has to stay in the
// namespace of Avatar. Reading the avatars list of CarvingSettings uses it for each element.
void from_json(const nlohmann::json& j, Avatar& avatar) {
    json::ReadMember(j, "model", avatar.model, json::Required);
    json::ReadMember(j, "scale", avatar.scale, json::Optional);
}

struct CarvingSettings {
    int resolution = 8;
    float waitSecondsBeforeInGameStart = 0.5f;
    std::string textureBasic;
    std::vector<Avatar> avatars;
};

void from_json(const nlohmann::json& j, CarvingSettings& settings) {
    json::ReadMember(j, "resolution", settings.resolution, json::Optional);
    json::ReadMember(j, "waitSecondsBeforeInGameStart", settings.waitSecondsBeforeInGameStart, json::Optional);
    json::ReadMember(j, "textureBasic", settings.textureBasic, json::Required);
    json::ReadMember(j, "avatars", settings.avatars, json::Optional);
    // Shares its target with "resolution" and is read last, so it would win if both keys were
    // present. The slash and the tilde are special characters in JSON Pointer notation, so the key
    // shows that an error path reports such a name unchanged, in quotes.
    json::ReadMember(j, "limits/max~1", settings.resolution, json::Optional);
}

// Converted with the library alone, without the field helpers.
struct Counter {
    int count = 0;
};

// at() throws the library's own exception when the key is absent, and that exception carries no
// field path.
void from_json(const nlohmann::json& j, Counter& counter) {
    j.at("count").get_to(counter.count);
}

class DataAsset : public ::testing::Test {
protected:
    engine::ScopedTempAssetsFolder assets;
};

// An absent optional field must leave the member initializer alone: resolution stays 8, and the
// first avatar keeps scale 1.0 while the second takes 2.5 from the file.
TEST_F(DataAsset, ReadsTheFileKeepingDefaultsOfAbsentFields) {
    assets.WriteFile("Carving/settings.json", R"({"textureBasic": "wood",
        "avatars": [{"model": "chisel"}, {"model": "hammer", "scale": 2.5}]})");
    const auto settings = engine::DataAssets::Read<CarvingSettings>("Carving/settings.json");
    EXPECT_EQ(settings.resolution, 8);
    EXPECT_EQ(settings.waitSecondsBeforeInGameStart, 0.5f);
    EXPECT_EQ(settings.textureBasic, "wood");
    ASSERT_EQ(settings.avatars.size(), 2u);
    EXPECT_EQ(settings.avatars[0].model, "chisel");
    EXPECT_EQ(settings.avatars[0].scale, 1.0f);
    EXPECT_EQ(settings.avatars[1].scale, 2.5f);
}

TEST_F(DataAsset, LoadSharesOneInstancePerFileAndNeverCachesAFailure) {
    assets.WriteFile("a.json", R"({"textureBasic": "stone"})");
    const auto first = engine::DataAssets::Load<CarvingSettings>("a.json");
    // Changing the shared instance makes a second read visible: a fresh object would have
    // resolution 8 again.
    first->resolution = 16;
    EXPECT_EQ(engine::DataAssets::Load<CarvingSettings>("a.json"), first);
    // Another spelling of the same path must reach the same cache entry, since the cache is asked
    // by full path and type.
    EXPECT_EQ(engine::DataAssets::Load<CarvingSettings>("./a.json"), first);
    EXPECT_EQ(engine::DataAssets::Load<CarvingSettings>("a.json")->resolution, 16);

    engine::DataAssets::ClearCache();
    // The old instance is still held by first, so the new one cannot reuse its address and the
    // comparison is reliable.
    EXPECT_NE(engine::DataAssets::Load<CarvingSettings>("a.json"), first);
    EXPECT_EQ(first->resolution, 16);

    // The required textureBasic is missing, so this load throws. The corrected file then loads
    // without a ClearCache, which shows that the failure left no entry behind.
    assets.WriteFile("b.json", R"({"resolution": 4})");
    EXPECT_THROW(engine::DataAssets::Load<CarvingSettings>("b.json"), engine::DataAssetError);
    assets.WriteFile("b.json", R"({"resolution": 4, "textureBasic": "clay"})");
    EXPECT_EQ(engine::DataAssets::Load<CarvingSettings>("b.json")->resolution, 4);
}

// One broken file and the error it must give. An empty field means that the failure concerns the
// whole file, and reason need only be a part of the error's reason.
struct ErrorCase {
    const char* what;
    const char* contents;  // nullptr: no file
    std::string field;
    std::string reason;
};

TEST_F(DataAsset, ErrorsNameTheFileAndTheField) {
    // The list index in a field path counts from zero, so the second avatar is avatars[1]. The
    // number 4294967297 is 2^32 + 1, which would silently become 1 if it were cut to 32 bits.
    const ErrorCase cases[] = {
        {"missing file", nullptr, "", "cannot be opened: No such file or directory"},
        {"invalid JSON", R"({"textureBasic": })", "", "parse error at line 1"},
        {"whole value of another type", "[1, 2]", "", "must be an object, not an array"},
        {"required field missing", R"({"resolution": 8})", "textureBasic", "is missing"},
        {"field of another type", R"({"textureBasic": "w", "resolution": "eight"})", "resolution",
         "must be a 32-bit integer, not a text"},
        {"list of another type", R"({"textureBasic": "w", "avatars": {}})", "avatars",
         "must be an array, not an object"},
        {"field of a list element", R"({"textureBasic": "w", "avatars": [{"model": "a"}, {"scale": 1}]})",
         "avatars[1].model", "is missing"},
        {"quoted key", R"({"textureBasic": "w", "limits/max~1": "high"})", R"(["limits/max~1"])",
         "must be a 32-bit integer, not a text"},
        {"number out of range", R"({"textureBasic": "w", "resolution": 4294967297})", "resolution",
         "must be a 32-bit integer, and the number is out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::TempFolder scratch;
        const std::string file = c.contents ? scratch.WriteFile("s.json", c.contents) : scratch.Path() + "/s.json";
        // Declared after scratch, so it is destroyed before the folder it points to.
        const engine::ScopedAssetsFolder assetsFolder(scratch.Path());
        try {
            engine::DataAssets::Read<CarvingSettings>("s.json");
            // Unlike FAIL(), this does not return from the test, so the remaining cases still run.
            ADD_FAILURE() << "read without error";
        } catch (const engine::DataAssetError& error) {
            EXPECT_EQ(error.File(), file);
            EXPECT_EQ(error.Field(), c.field);
            EXPECT_THAT(error.Reason(), HasSubstr(c.reason));
            EXPECT_THAT(error.what(), HasSubstr(file));
            // For an empty field this holds trivially; the equality check on Field() above is what
            // covers those cases.
            EXPECT_THAT(error.what(), HasSubstr(c.field));
            // The JSON library starts its messages with this prefix, which must not reach the
            // reader of the error.
            EXPECT_THAT(error.what(), ::testing::Not(HasSubstr("[json.exception")));
        }
    }
}

// The library's exception has no field path to pass on, so Field() is empty and the missing key
// appears only in the message.
TEST_F(DataAsset, ConversionsWithoutTheHelpersStillNameTheFile) {
    const std::string file = assets.WriteFile("counter.json", R"({"total": 3})");
    try {
        engine::DataAssets::Read<Counter>("counter.json");
        FAIL() << "read without error";
    } catch (const engine::DataAssetError& error) {
        EXPECT_EQ(error.File(), file);
        EXPECT_EQ(error.Field(), "");
        EXPECT_THAT(error.what(), HasSubstr("key 'count' not found"));
    }
}

// Read resolves the path before it opens anything and outside its try block, so the refusal
// arrives as PathRefusedError and not as a DataAssetError.
TEST_F(DataAsset, RefusesPathsOutsideTheAssetsFolder) {
    EXPECT_THROW(engine::DataAssets::Read<Counter>("../counter.json"), engine::PathRefusedError);
    EXPECT_THROW(engine::DataAssets::ReadJson("/etc/hostname"), engine::PathRefusedError);
}

}  // namespace
