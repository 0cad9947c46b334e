#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "carving/level_precomputed_infos.h"
#include "levels/bundles/asset_bundle.h"
#include "levels/bundles/assets_service.h"
#include "levels/testing/level_fixtures.h"
#include "platform/engine/graphics.h"
#include "platform/engine/log.h"
#include "platform/engine/mesh.h"
#include "platform/engine/paths.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"

namespace levels {
namespace {

using ::testing::HasSubstr;
using Entries = std::vector<std::pair<std::string, std::string>>;

// Animals is shipped, Legends downloaded; the catalogue is at version 3.
constexpr const char* kCatalogue = R"({"version": "3",
    "categories": [{"id": "Animals"}, {"id": "Legends"}],
    "levels": [
        {"id": "animals_01", "cid": "Animals", "data": {"namesculpture": "Statue.mesh", "namepreview": "statue.preview.png"}},
        {"id": "animals_02", "cid": "Animals", "data": {"namesculpture": "missing.obj", "namepreview": "nothing.png"}},
        {"id": "Legends_01", "cid": "Legends", "data": {"namesculpture": "Statue.mesh", "namepreview": "statue.png",
                                                        "rqdl": true}}]})";

class LevelsAssetsServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        catalogue = testing::ParseCatalogue(kCatalogue);
        service = std::make_shared<AssetsService>(testing::CurrentOf(catalogue));
    }

    const testing::Level& LevelOf(const std::string& id) const { return *catalogue->LevelConfigurations().at(id); }

    // Everything a level of Statue.mesh reads, at a version.
    static Entries StatueEntries(const std::string& version, engine::Color32 atlasColor = {200, 10, 10, 255}) {
        Entries entries{{"bundleconfig.json", testing::BundleConfigText(version)},
                        {"sculptures/statue.mesh", testing::TetrahedronObj()},
                        {"sculptures/statue.asset", testing::TetrahedronBakedData()},
                        {"textures/tex-statue.png", testing::SolidPng(2, 2, {1, 2, 3, 255})},
                        {"levels/legends_01.json", R"({"id":"Legends_01"})"}};
        for (auto& entry : testing::AtlasEntries({"statue"}, atlasColor))
            entries.push_back(std::move(entry));
        return entries;
    }

    void Ship(const std::string& key, const Entries& entries) {
        assets.WriteFile("AssetBundles/Android/" + key, testing::BundleBytes(key, entries));
    }
    void Download(const std::string& key, const Entries& entries) {
        persistent.WriteFile(key + ".bundle", testing::BundleBytes(key, entries));
    }
    void Index(const std::string& key) {
        const auto bundle = AssetBundle::LoadFromFile(AssetsService::DownloadedBundlePath(key));
        service->AddBundle("ignored", *bundle);
    }

    engine::testing::EngineScope engine;
    engine::ScopedTempAssetsFolder assets;
    engine::ScopedTempDataFolder persistent;
    engine::ScopedLogCapture log;
    testing::CataloguePtr catalogue;
    std::shared_ptr<AssetsService> service;
};

TEST_F(LevelsAssetsServiceTest, AShippedLevelReadsTheAssetsFolderAndADownloadedOneThePersistentFolder) {
    EXPECT_EQ(AssetsService::BundlePathOf(LevelOf("animals_01")), assets.Path() + "/AssetBundles/Android/animals");
    EXPECT_EQ(AssetsService::BundlePathOf(LevelOf("Legends_01")), persistent.Path() + "/legends.bundle");

    // The same level record read from each place.
    const auto downloadedAnimals = testing::ParseCatalogue(R"({"version": "3", "categories": [{"id": "Animals"}],
        "levels": [{"id": "animals_01", "cid": "Animals", "data": {"namesculpture": "Statue.mesh", "rqdl": true}}]})");
    EXPECT_EQ(AssetsService::BundlePathOf(*downloadedAnimals->LevelConfigurations().at("animals_01")),
              persistent.Path() + "/animals.bundle");
}

TEST_F(LevelsAssetsServiceTest, ALevelLoadsItsSculptureBakedDataTextureAndPreviewByTheNamingRules) {
    Ship("animals", StatueEntries("3"));
    const auto& level = LevelOf("animals_01");

    const auto sculpture = service->GetLevelObject(level);
    ASSERT_NE(sculpture, nullptr);
    EXPECT_EQ(sculpture->GetScene(), nullptr);  // a stored template, in no scene
    EXPECT_EQ(sculpture->GetComponent<engine::MeshFilter>()->SharedMesh()->Vertices().size(), 4u);
    ASSERT_NE(sculpture->GetComponent<engine::MeshRenderer>(), nullptr);

    const auto baked = service->GetLevelBakedData(level);
    ASSERT_NE(baked, nullptr);
    const std::string expected = testing::TetrahedronBakedData();
    EXPECT_EQ(*baked, carving::LevelPrecomputedInfos::Deserialize(
                          std::as_bytes(std::span(expected.data(), expected.size())), "expected"));

    const auto texture = service->GetLevelTexture(level);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 2);
    EXPECT_EQ(texture->Pixels().front(), (engine::Color32{1, 2, 3, 255}));

    const auto preview = service->GetLevelPreview(level);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Name(), "statue");
    EXPECT_EQ(preview->GetRect(), (engine::Rect{0.0f, 0.0f, 4.0f, 4.0f}));
    EXPECT_EQ(preview->Texture()->Pixels().front(), (engine::Color32{200, 10, 10, 255}));
    EXPECT_TRUE(log.Sink().Lines().empty());
}

TEST_F(LevelsAssetsServiceTest, WhatIsMissingGivesAnEmptyAnswerAndALogLineNeverAnException) {
    // No bundle at all: the error of opening it, once per lookup.
    const auto& statue = LevelOf("animals_01");
    EXPECT_EQ(service->GetLevelObject(statue), nullptr);
    EXPECT_EQ(service->GetLevelBakedData(statue), nullptr);
    EXPECT_EQ(service->GetLevelTexture(statue), nullptr);
    EXPECT_EQ(service->GetLevelPreview(statue), nullptr);
    EXPECT_FALSE(service->IsLastBundleVersion(statue));
    EXPECT_EQ(log.Sink().Messages(engine::LogLevel::Error).size(), 5u);
    EXPECT_THAT(log.Sink().Messages(engine::LogLevel::Error).front(),
                HasSubstr("AssetBundles/Android/animals\" cannot be read: No such file or directory"));
    log.Sink().Clear();

    // A bundle without the level's assets, without atlas: warnings, no texture without a word.
    Ship("animals", {{"bundleconfig.json", testing::BundleConfigText("3")}});
    const auto& missing = LevelOf("animals_02");
    EXPECT_EQ(service->GetLevelObject(missing), nullptr);
    EXPECT_EQ(service->GetLevelBakedData(missing), nullptr);
    EXPECT_EQ(service->GetLevelTexture(missing), nullptr);
    EXPECT_EQ(service->GetLevelPreview(missing), nullptr);
    EXPECT_TRUE(log.Sink().Messages(engine::LogLevel::Error).empty());
    const auto warnings = log.Sink().Messages(engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_THAT(warnings[0], HasSubstr("holds no sculpture \"missing.obj\" for level animals_02"));
    EXPECT_THAT(warnings[1], HasSubstr("holds no baked data \"missing.asset\" for level animals_02"));
    EXPECT_THAT(warnings[2], HasSubstr("Error loading atlas animals_02 LevelConfigData(NameSculpture: missing.obj"));
    log.Sink().Clear();

    // An atlas without the level's sprite; damaged assets.
    Entries damaged = testing::AtlasEntries({"someone_else"});
    damaged.push_back({"sculptures/missing.obj", "f 1 2 3\n"});
    damaged.push_back({"sculptures/missing.asset", "TBKD"});
    Ship("animals", damaged);
    EXPECT_EQ(service->GetLevelPreview(missing), nullptr);
    EXPECT_THAT(log.Sink().Messages(engine::LogLevel::Warning).back(),
                HasSubstr("holds no preview \"nothing\" for level animals_02"));
    EXPECT_EQ(service->GetLevelObject(missing), nullptr);
    EXPECT_EQ(service->GetLevelBakedData(missing), nullptr);
    EXPECT_EQ(log.Sink().Messages(engine::LogLevel::Error).size(), 2u);

    // A bad category id never becomes a path.
    const auto hostile = testing::ParseCatalogue(R"({"version": "3", "categories": [{"id": "../../etc"}],
        "levels": [{"id": "x", "cid": "../../etc", "data": {"namesculpture": "passwd"}}]})");
    const auto& level = *hostile->LevelConfigurations().at("x");
    EXPECT_EQ(service->GetLevelObject(level), nullptr);
    EXPECT_EQ(service->GetLevelPreview(level), nullptr);
    EXPECT_FALSE(service->IsLevelAlreadyDownloaded(level, true));
    EXPECT_THAT(log.Sink().Messages(engine::LogLevel::Error).back(),
                HasSubstr("may hold only letters, digits, '-' and '_'"));
}

TEST_F(LevelsAssetsServiceTest, TheLastVersionIsTheCatalogueVersionTextExactly) {
    const auto& level = LevelOf("animals_01");
    for (const auto& [version, last] : std::vector<std::pair<std::string, bool>>{
             {"2", false}, {"3", true}, {"3.0", false}, {" 3", false}, {"", false}}) {
        Ship("animals", {{"bundleconfig.json", testing::BundleConfigText(version)}});
        EXPECT_EQ(service->IsLastBundleVersion(level), last) << version;
        EXPECT_EQ(service->IsLevelAlreadyDownloaded(level, true), last) << version;
        EXPECT_TRUE(service->IsLevelAlreadyDownloaded(level, false)) << version;
    }
    Ship("animals", {{"other.json", "{}"}});
    EXPECT_FALSE(service->IsLastBundleVersion(level));
    Ship("animals", {{"bundleconfig.json", "{\"version\": 3}"}});
    EXPECT_FALSE(service->IsLastBundleVersion(level));
    Ship("animals", {{"bundleconfig.json", "not json"}});
    EXPECT_FALSE(service->IsLastBundleVersion(level));
    EXPECT_THAT(log.Sink().Messages(engine::LogLevel::Warning).back(),
                HasSubstr("cannot be read: parse error at line 1, column 2: syntax error while parsing value"));
}

TEST_F(LevelsAssetsServiceTest, ADownloadedLevelIsPresentOnceAnIndexedBundleHoldsItsLowerCaseId) {
    const auto& legend = LevelOf("Legends_01");
    // Without the version check no file is looked at: not even a missing one is reported.
    EXPECT_TRUE(service->IsLevelAlreadyDownloaded(LevelOf("animals_01"), false));
    EXPECT_FALSE(service->IsLevelAlreadyDownloaded(legend, false));
    EXPECT_FALSE(service->IsLevelAlreadyDownloaded(legend, true));
    EXPECT_TRUE(log.Sink().Lines().empty());

    // On disk but not indexed: still absent.
    Download("legends", StatueEntries("2"));
    EXPECT_FALSE(service->IsLevelAlreadyDownloaded(legend, false));
    Index("legends");
    EXPECT_EQ(service->IndexedBundleOf("legends_01"), "legends");
    EXPECT_EQ(service->IndexedBundleOf("statue"), "legends");
    EXPECT_TRUE(service->IsLevelAlreadyDownloaded(legend, false));
    // Present, but of version 2.
    EXPECT_FALSE(service->IsLevelAlreadyDownloaded(legend, true));
    Download("legends", StatueEntries("3"));
    EXPECT_TRUE(service->IsLevelAlreadyDownloaded(legend, true));
    EXPECT_NE(service->GetLevelObject(legend), nullptr);
}

TEST_F(LevelsAssetsServiceTest, TheAtlasIsKeptPerCategoryUntilANewBundleOfItIsIndexed) {
    Download("legends", StatueEntries("3", {200, 10, 10, 255}));
    Index("legends");
    const auto& legend = LevelOf("Legends_01");
    ASSERT_NE(service->GetLevelPreview(legend), nullptr);
    EXPECT_EQ(service->GetLevelPreview(legend)->Texture()->Pixels().front().r, 200);

    // A new file alone changes nothing: the atlas is kept.
    Download("legends", StatueEntries("3", {10, 10, 250, 255}));
    EXPECT_EQ(service->GetLevelPreview(legend)->Texture()->Pixels().front().r, 200);
    // Indexing the new bundle drops the kept atlas; the next preview reads the new one.
    Index("legends");
    EXPECT_EQ(service->GetLevelPreview(legend)->Texture()->Pixels().front().b, 250);

    // An atlas that failed to load is tried again.
    const auto& animal = LevelOf("animals_01");
    EXPECT_EQ(service->GetLevelPreview(animal), nullptr);
    Ship("animals", StatueEntries("3"));
    EXPECT_NE(service->GetLevelPreview(animal), nullptr);
}

}  // namespace
}  // namespace levels
