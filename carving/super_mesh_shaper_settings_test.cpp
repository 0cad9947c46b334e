/*
 * Checks the settings loader end to end: JSON is written into a temporary assets folder, loaded
 * through the real asset path, and either the values or the raised DataAssetError are inspected.
 * The cases start from one minimal valid file and change a single field, so a refusal can be tied
 * to that field. Loaded settings are cached beyond a single call, so the cache has to be cleared
 * between files. The last test reads the shipped content instead.
 */
#include "carving/super_mesh_shaper_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/data_asset.h"
#include "platform/engine/testing/scoped_paths.h"

namespace {

using carving::SuperMeshShaperFromIndependentMeshSettings;
using ::testing::HasSubstr;

// Alpha is fixed at 1, so the expected colours below carry 1.0f as their fourth channel.
nlohmann::json Color(float r, float g, float b) {
    return {{"r", r}, {"g", g}, {"b", b}, {"a", 1.0f}};
}

// The smallest file the game takes: every field without a default.
nlohmann::json MinimalSettings() {
    // nlohmann makes an object from a brace list when every element is a pair that starts with a
    // string, and an array otherwise. So {Color(1, 0, 0)} is an array of one colour, and the extra
    // braces round the "marble" entry make an array of one object.
    return {{"sculptStrength", 0.08},
            {"sculptRadius", 6.0},
            {"CyclePicPicColors", {Color(1, 0, 0)}},
            {"CycleBuffColors", {Color(0, 0, 1), Color(0, 1, 0)}},
            {"colors", {{{"TextureName", "marble"}, {"phase1", Color(0.5f, 0.5f, 0.5f)}, {"phase2", Color(1, 1, 1)}}}},
            {"uvMeshColors", {{"phase1", Color(0, 0, 0)}, {"phase2", Color(1, 1, 1)}}},
            {"textureBasic", "marble"},
            {"autoRotationSpeed", 12.0},
            {"idleTimeBeforeAutoRotation", 3.0},
            {"boostMoneyGainInterval", 1.0},
            {"BoostMoneyColor", Color(0, 1, 0)},
            {"BoostStrengthColor", Color(1, 0, 0)},
            {"BoostSpeedColor", Color(0, 0, 1)},
            {"BoostMoneyPerPieceColor", Color(1, 1, 0)}};
}

class CarvingSettings : public ::testing::Test {
protected:
    // Cleared before and after each test, so settings cached by other tests are not served here
    // and these do not leak into later ones.
    void SetUp() override { engine::DataAssets::ClearCache(); }
    void TearDown() override { engine::DataAssets::ClearCache(); }

    // Does not clear the cache itself: a second call after a successful load would get the first
    // settings back, so a test that loads several files clears it in between.
    std::shared_ptr<SuperMeshShaperFromIndependentMeshSettings> LoadWith(const nlohmann::json& file) {
        assets.WriteFile(std::string(SuperMeshShaperFromIndependentMeshSettings::AssetPath), file.dump());
        return SuperMeshShaperFromIndependentMeshSettings::Load();
    }

    // Built with the fixture object, before SetUp runs, so the folder is in place for the first
    // load.
    engine::ScopedTempAssetsFolder assets;
};

// Compares a struct made in code with one read from a file that leaves the optional fields out;
// both must end up with the same defaults.
TEST_F(CarvingSettings, ANewAssetHasResolution8AndHalfASecondStartDelay) {
    const SuperMeshShaperFromIndependentMeshSettings fresh;
    EXPECT_EQ(fresh.resolution, 8);
    EXPECT_EQ(fresh.waitSecondsBeforeInGameStart, 0.5f);

    const auto settings = LoadWith(MinimalSettings());
    EXPECT_EQ(settings->resolution, 8);
    EXPECT_EQ(settings->waitSecondsBeforeInGameStart, 0.5f);
    EXPECT_FALSE(settings->randomPolishing);
    EXPECT_FALSE(settings->useBakedData);
    // The file holds the double 0.08; narrowed to float it equals the literal 0.08f, so an exact
    // comparison works.
    EXPECT_EQ(settings->sculptStrength, 0.08f);
    ASSERT_EQ(settings->CycleBuffColors.size(), 2u);
    EXPECT_EQ(settings->CycleBuffColors[1], (engine::Color{0.0f, 1.0f, 0.0f, 1.0f}));
    ASSERT_EQ(settings->colors.size(), 1u);
    EXPECT_EQ(settings->colors[0].TextureName, "marble");
    EXPECT_EQ(settings->uvMeshColors.TextureName, "");
    EXPECT_EQ(settings->uvMeshColors.phase2, engine::Color::White());
    EXPECT_EQ(settings->BoostMoneyPerPieceColor, (engine::Color{1.0f, 1.0f, 0.0f, 1.0f}));
    // One shared instance for the whole game.
    EXPECT_EQ(SuperMeshShaperFromIndependentMeshSettings::Load(), settings);
}

TEST_F(CarvingSettings, RefusesAFileOutOfItsLimitsNamingTheField) {
    struct Case {
        const char* field;
        nlohmann::json value;  // null: the field is left out
        const char* reason;
    };
    // 4294967297 is 2³² + 1 and would wrap to the valid resolution 1 if cut to 32 bits unchecked.
    // 1e39 is beyond the float maximum of about 3.4e38, and sculptRadius has no limit check of its
    // own, so the reader has to refuse it.
    const Case cases[] = {
        {"resolution", 0, "must be 1 to 20"},
        {"resolution", 21, "must be 1 to 20"},
        {"CyclePicPicColors", nlohmann::json::array(), "at least one colour"},
        {"CycleBuffColors", nlohmann::json::array(), "at least one colour"},
        {"sculptStrength", 0.0, "above 0"},
        {"sculptStrength", -0.1, "above 0"},
        {"sculptStrength", nullptr, "missing"},
        {"CyclePicPicColors", nullptr, "missing"},
        {"textureBasic", 3, "must be a text, not a number"},
        {"resolution", 4294967297u, "must be a 32-bit integer, and the number is out of range"},
        {"sculptRadius", 1e39, "must be a single-precision number, and the number is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " = " << c.value.dump());
        // Each case must read its own file, not settings left in the cache by an earlier case.
        engine::DataAssets::ClearCache();
        nlohmann::json file = MinimalSettings();
        if (c.value.is_null())
            file.erase(c.field);
        else
            file[c.field] = c.value;
        try {
            LoadWith(file);
            // Records the failure without throwing, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const engine::DataAssetError& error) {
            EXPECT_EQ(error.Field(), c.field);
            EXPECT_THAT(error.Reason(), HasSubstr(c.reason));
            EXPECT_THAT(error.what(), HasSubstr("superMeshShaperSettings.json"));
        }
    }
    // A colour channel is named down to the entry.
    nlohmann::json file = MinimalSettings();
    // Removes green from the second of the two buff colours; entries count from 0, hence the [1]
    // in the expected path.
    file["CycleBuffColors"][1].erase("g");
    engine::DataAssets::ClearCache();
    try {
        LoadWith(file);
        ADD_FAILURE() << "accepted a colour without green";
    } catch (const engine::DataAssetError& error) {
        EXPECT_EQ(error.Field(), "CycleBuffColors[1].g");
    }
}

// What the file holds stays out of the errors, which the program logs: they name the file, the place and the field.
TEST_F(CarvingSettings, AFileThatDoesNotReadIsNamedWithoutItsContent) {
    const std::string marker = "Qx7SecretMarker";
    nlohmann::json wide = MinimalSettings();
    wide["resolution"] = 98765;
    nlohmann::json weak = MinimalSettings();
    weak["sculptStrength"] = -98765.0;
    // The first text ends inside a string, the second has a bare word as its value, and the third
    // has 0xC3, which opens a two-byte UTF-8 character, followed by 0x28, which cannot continue
    // it. The last two parse but break the limits for resolution and sculptStrength.
    const std::string texts[] = {
        R"({"textureBasic": ")" + marker,
        R"({"textureBasic": )" + marker + "}",
        "{\"textureBasic\": \"" + marker + "\xC3\x28\"}",
        wide.dump(),
        weak.dump(),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        engine::DataAssets::ClearCache();
        assets.WriteFile(std::string(SuperMeshShaperFromIndependentMeshSettings::AssetPath), text);
        try {
            (void)SuperMeshShaperFromIndependentMeshSettings::Load();
            ADD_FAILURE() << "accepted";
        } catch (const engine::DataAssetError& error) {
            EXPECT_THAT(error.what(), HasSubstr("superMeshShaperSettings.json"));
            // The marker check matters for the three unreadable texts, and the number check below
            // for the two that parse but are refused.
            EXPECT_THAT(error.what(), ::testing::Not(HasSubstr(marker)));
            EXPECT_THAT(error.what(), ::testing::Not(HasSubstr("98765")));
        }
    }
}

TEST_F(CarvingSettings, TheShippedFileLoads) {
    // Takes the place of the fixture's temporary folder until the test body ends; being a local,
    // it is gone before the fixture's own folder is.
    const engine::ScopedAssetsFolder shipped(std::string(TESS_CONTENT_DIR));
    const auto settings = SuperMeshShaperFromIndependentMeshSettings::Load();
    EXPECT_GE(settings->resolution, 1);
    EXPECT_FALSE(settings->CyclePicPicColors.empty());
    EXPECT_FALSE(settings->CycleBuffColors.empty());
    EXPECT_FALSE(settings->textureBasic.empty());
    EXPECT_FALSE(settings->colors.empty());
}

}  // namespace
