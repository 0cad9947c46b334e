/*
 * Checks the records, helpers and shipped data the level screens rest on. The first tests feed
 * small JSON texts to the records and compare the values, the text written back and the error
 * messages. The middle ones cover completion counts, the equality of clicks and the bundle version
 * file. The last two use the shipped catalogue from the content folder: one checks its data
 * against rules the code expects, the other starts the real installer in a container and steps
 * frames until the catalogue has been read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "contracts/gameplay/startup_signals.h"
#include "contracts/levels/asset_bundle_config.h"
#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/level_clicked_info.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_helpers.h"
#include "data/catalogue/game_configuration_installer.h"
#include "data/catalogue/game_configuration_json.h"
#include "framework/di_container_extensions.h"
#include "framework/web_request_services.h"
#include "levels/testing/level_fixtures.h"
#include "platform/di/container.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/paths.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/engine/testing/scoped_time.h"

namespace {

using levels::CategoryConfigurationData;
using levels::LevelConfigData;
using ::testing::HasSubstr;

using GameConfiguration = data::IGameConfiguration<LevelConfigData, CategoryConfigurationData>;

TEST(LevelsRecords, LevelRecordReadsItsFileMembers) {
    // The text carries a "CategoryId" member although the reader has no such name; it must be
    // passed over without an error and without filling the field.
    const auto full = nlohmann::json::parse(R"({"namesculpture":"vase.obj","namepreview":"classics_01.png",
        "uvtex":true,"rqdl":true,"tex":"marble","bkg":"bg_studio_warm","bkgc":"#F4E9DC","CategoryId":"Classics"})")
                          .get<LevelConfigData>();
    EXPECT_EQ(full,
              (LevelConfigData{"vase.obj", "classics_01.png", "", true, true, "marble", "bg_studio_warm", "#F4E9DC"}));
    // The category id has no member of its own in the file.
    EXPECT_EQ(full.CategoryId, "");

    // No member of the level record is required: an empty object gives the same record as default
    // construction.
    EXPECT_EQ(nlohmann::json::parse("{}").get<LevelConfigData>(), LevelConfigData{});

    // Written back with the file's names only, in the file's order.
    nlohmann::ordered_json written = full;
    // An ordered_json keeps the order in which members were inserted, so comparing the dumped text
    // also checks the order. A plain json value would sort the names.
    EXPECT_EQ(written.dump(),
              R"({"namesculpture":"vase.obj","namepreview":"classics_01.png","uvtex":true,"rqdl":true,"tex":"marble",)"
              R"("bkg":"bg_studio_warm","bkgc":"#F4E9DC"})");
    // The round trip is exact only because the category id is empty here; it is not written, so a
    // filled one would be lost.
    EXPECT_EQ(nlohmann::json(written).get<LevelConfigData>(), full);

    // A copy is given a category id, since ToString prints that field even though the file form
    // leaves it out.
    LevelConfigData shown = full;
    shown.CategoryId = "Classics";
    EXPECT_THAT(shown.ToString(), HasSubstr("NameSculpture: vase.obj"));
    EXPECT_THAT(shown.ToString(), HasSubstr("CategoryId: Classics"));
    EXPECT_THAT(shown.ToString(), HasSubstr("WithUvAndTexture: true"));
}

TEST(LevelsRecords, CategoryRecordReadsItsFourMembers) {
    const auto category = nlohmann::json::parse(R"({"name":"Legends","rqdl":true,"do":3,"abs":"18 MB"})")
                              .get<CategoryConfigurationData>();
    // The short names map by position: "name", "rqdl", "do" and "abs" fill the four fields in
    // declaration order.
    EXPECT_EQ(category, (CategoryConfigurationData{"Legends", true, 3, "18 MB"}));
    EXPECT_EQ(nlohmann::json::parse("{}").get<CategoryConfigurationData>(), CategoryConfigurationData{});
    nlohmann::ordered_json written = category;
    EXPECT_EQ(written.dump(), R"({"name":"Legends","rqdl":true,"do":3,"abs":"18 MB"})");
    EXPECT_THAT(category.ToString(), HasSubstr("DisplayOrder: 3"));
}

TEST(LevelsRecords, AMemberOfTheWrongTypeIsNamedWithItsPlaceInTheFile) {
    // Returns the error's message, or "parsed" when nothing was thrown, so a text wrongly accepted
    // shows up as a failed match. An exception of another type is not caught and fails the test.
    const auto parse = [](const std::string& text) {
        try {
            data::ParseGameConfiguration<LevelConfigData, CategoryConfigurationData>(text, "game.json");
        } catch (const data::GameConfigurationException& error) {
            return std::string(error.what());
        }
        return std::string("parsed");
    };
    // The place is a path from the root with indexes counted from 0: the text "1" under the first
    // category's data is reported at categories[0].data.do. A number in quotes is not converted.
    EXPECT_THAT(parse(R"({"categories":[{"id":"A","data":{"do":"1"}}],"levels":[{"id":"L","cid":"A"}]})"),
                HasSubstr("game.json could not be read: categories[0].data.do must be a 32-bit integer, not a text"));
    EXPECT_THAT(parse(R"({"categories":[{"id":"A"}],"levels":[{"id":"L","cid":"A","data":{"uvtex":"yes"}}]})"),
                HasSubstr("game.json could not be read: levels[0].data.uvtex must be true or false, not a text"));
    EXPECT_THAT(parse(R"({"categories":[{"id":"A"}],"levels":[{"id":"L","cid":"A","data":{"bkgc":16777215}}]})"),
                HasSubstr("levels[0].data.bkgc must be a text, not a number"));
}

TEST(LevelsRecords, CompletedMeansWinPerfectWhileEveryEntryCountsAsSaved) {
    using screens::UserLevelStatus;
    const auto catalogue = levels::testing::ParseCatalogue(R"({"version": "1",
        "categories": [{"id": "A"}, {"id": "Empty"}],
        "levels": [{"id": "a1", "cid": "A"}, {"id": "a2", "cid": "A"}, {"id": "a3", "cid": "A"}]})");
    // The save has three entries: a perfect win, a loss, and a perfect win for "gone", which the
    // catalogue does not hold. Level a3 has no entry at all.
    const auto save = levels::testing::MakeSave(
        {{"a1", UserLevelStatus::WinPerfect}, {"a2", UserLevelStatus::Lose}, {"gone", UserLevelStatus::WinPerfect}});
    const auto& levelsById = catalogue->LevelConfigurations();
    EXPECT_TRUE(levels::LevelHelper::LevelIsCompleted(*levelsById.at("a1"), *save));
    EXPECT_FALSE(levels::LevelHelper::LevelIsCompleted(*levelsById.at("a2"), *save));
    EXPECT_FALSE(levels::LevelHelper::LevelIsCompleted(*levelsById.at("a3"), *save));
    // The lost game and the level the catalogue lacks count as saved.
    EXPECT_EQ(levels::LevelHelper::SavedLevelCount(save.get()), 3);
    // The template argument is spelled out because a bare nullptr carries no type to deduce it
    // from. A missing save counts as zero saved levels.
    EXPECT_EQ(levels::LevelHelper::SavedLevelCount<levels::LevelSaveData>(nullptr), 0);

    const auto& category = *catalogue->CategoryConfigurations().at("A");
    // Only a1 counts: a2 was lost, a3 is not saved, and "gone" is perfect but belongs to no level
    // of the category.
    EXPECT_EQ(levels::CategoryHelper::GetCategoryCompletedLevels(category, *save), 1);
    EXPECT_FALSE(levels::CategoryHelper::IsCategoryCompleted(category, *save));
    // A category without levels is complete, as there is no level left to finish.
    EXPECT_TRUE(levels::CategoryHelper::IsCategoryCompleted(*catalogue->CategoryConfigurations().at("Empty"), *save));
    // Each status gets a save of its own with a1 as the only entry, so the result depends on that
    // status alone. Even three stars do not complete a level.
    for (const auto status : {UserLevelStatus::Win1Star, UserLevelStatus::Win2Stars, UserLevelStatus::Win3Stars,
                              UserLevelStatus::Locked, UserLevelStatus::Started}) {
        const auto other = levels::testing::MakeSave({{"a1", status}});
        EXPECT_FALSE(levels::LevelHelper::LevelIsCompleted(*levelsById.at("a1"), *other)) << static_cast<int>(status);
    }
    // The entries are listed in the reverse of the catalogue's order; completion must not depend
    // on the order of the save.
    const auto all = levels::testing::MakeSave({{"a3", UserLevelStatus::WinPerfect},
                                                {"a2", UserLevelStatus::WinPerfect},
                                                {"a1", UserLevelStatus::WinPerfect}});
    EXPECT_TRUE(levels::CategoryHelper::IsCategoryCompleted(category, *all));
}

TEST(LevelsRecords, AClickIsTheSameClickOnlyOnTheSameLevelObject) {
    // Parsing one text twice gives two levels with equal contents in different objects, which is
    // what tells identity from equality below.
    const std::string text = R"({"version": "1", "categories": [{"id": "A"}], "levels": [{"id": "a1", "cid": "A"}]})";
    const auto first = levels::testing::ParseCatalogue(text);
    const auto second = levels::testing::ParseCatalogue(text);
    using Info = levels::LevelClickedInfo<LevelConfigData>;
    const auto level = first->LevelConfigurations().at("a1");
    const auto twin = second->LevelConfigurations().at("a1");
    ASSERT_TRUE(level->Equals(twin));  // the catalogue calls them the same level
    EXPECT_EQ((Info{level, levels::ClickedLevelIntent::LevelIsPlayable}),
              (Info{level, levels::ClickedLevelIntent::LevelIsPlayable}));
    // Same contents and same intent, yet a different click, because the level objects differ. Code
    // that keeps a clicked level across a reload of the catalogue will therefore see a new click.
    EXPECT_NE((Info{level, levels::ClickedLevelIntent::LevelIsPlayable}),
              (Info{twin, levels::ClickedLevelIntent::LevelIsPlayable}));
    // The intent takes part in the comparison too: one level object with two intents makes two
    // clicks.
    EXPECT_NE((Info{level, levels::ClickedLevelIntent::LevelIsPlayable}),
              (Info{level, levels::ClickedLevelIntent::MustBeDownloaded}));
    // A default click has no level and the intent with value 0, so a reader must check the pointer
    // before using it.
    EXPECT_EQ(Info{}.LevelConfiguration, nullptr);
    EXPECT_EQ(static_cast<int>(Info{}.ClickedLevelIntent), 0);
    // The number itself is pinned, so inserting or reordering intents ahead of this one fails
    // here.
    EXPECT_EQ(static_cast<int>(levels::ClickedLevelIntent::MustBeDownloaded), 8);
}

TEST(LevelsRecords, TheBundleVersionFileHoldsOneVersionText) {
    // An unknown member beside the version is ignored.
    EXPECT_EQ(nlohmann::json::parse(R"({"version":"3","other":1})").get<levels::AssetBundleConfig>().Version, "3");
    // Unlike the level and category records, this one has a required member: leaving it out is an
    // error, and so is giving the version as a number instead of a text.
    EXPECT_THROW(nlohmann::json::parse("{}").get<levels::AssetBundleConfig>(), json::FieldError);
    EXPECT_THROW(nlohmann::json::parse(R"({"version":3})").get<levels::AssetBundleConfig>(), json::FieldError);
    nlohmann::ordered_json written = levels::AssetBundleConfig{"12"};
    EXPECT_EQ(written.dump(), R"({"version":"12"})");
}

// The content folder of the source tree, where the shipped catalogue lives.
std::string ContentFolder() {
    return std::string(TESS_CONTENT_DIR);
}

// A file that cannot be opened gives an empty string, not an exception, so the caller has to check
// for empty text before parsing.
std::string ReadShippedCatalogue() {
    std::ifstream file(engine::Paths::Join(ContentFolder(), "Configuration/gameConfiguration.json"));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(LevelsRecords, TheShippedCatalogueHoldsEveryFieldTheGameReads) {
    const std::string text = ReadShippedCatalogue();
    ASSERT_FALSE(text.empty());
    const auto catalogue =
        data::ParseGameConfiguration<LevelConfigData, CategoryConfigurationData>(text, "gameConfiguration.json");
    const auto& categories = catalogue->CategoryConfigurations();
    const auto& allLevels = catalogue->LevelConfigurations();
    EXPECT_FALSE(catalogue->Version().empty());
    // These are lower bounds, so the catalogue may grow without a change here; fewer than 3
    // categories or 12 levels fails.
    EXPECT_GE(categories.size(), 3u);
    EXPECT_GE(allLevels.size(), 12u);

    // Every member is written out, none left to its default by omission.
    const auto json = nlohmann::json::parse(text);
    // Looks at the raw JSON because the records fill an omitted member with its default, which
    // hides the gap from the parsed catalogue.
    for (const auto& level : json["levels"]) {
        for (const char* member : {"id", "cid", "rad", "rcl", "premium", "data"})
            EXPECT_TRUE(level.contains(member)) << member << " in " << level.dump();
        for (const char* member : {"namesculpture", "namepreview", "uvtex", "rqdl", "tex", "bkg", "bkgc"})
            EXPECT_TRUE(level["data"].contains(member)) << member << " in " << level.dump();
    }
    for (const auto& category : json["categories"]) {
        for (const char* member : {"id", "softCurrencyCost", "data"})
            EXPECT_TRUE(category.contains(member)) << member << " in " << category.dump();
        for (const char* member : {"name", "rqdl", "do", "abs"})
            EXPECT_TRUE(category["data"].contains(member)) << member << " in " << category.dump();
    }

    const std::set<std::string> sculptures{"vase.obj", "torus.obj", "figure.obj", "stack.obj", "bust.obj", "knot.obj"};
    // Both patterns must match the whole text: "#F4E9DC" passes and "#f4e9dc" does not; for ids,
    // "classics_01" passes, while "classics_1" and "Classics_01" do not.
    const std::regex colour("#[0-9A-F]{6}");
    const std::regex id("[a-z]+_[0-9]{2}");
    std::set<std::string> sculpturesUsed;
    std::map<std::string, std::set<std::string>> uvSculpturesByCategory;
    for (const auto& [levelId, level] : allLevels) {
        const LevelConfigData& record = level->LevelConfigData();
        // A downloaded level is recognised by an asset named after its id in lower case.
        EXPECT_TRUE(std::regex_match(levelId, id)) << levelId;
        EXPECT_TRUE(sculptures.contains(record.NameSculpture)) << levelId;
        sculpturesUsed.insert(record.NameSculpture);
        // The preview's name is derived from the id, so renaming level "classics_01" means
        // renaming "classics_01.png" as well.
        EXPECT_EQ(record.NamePreview, levelId + ".png");
        EXPECT_FALSE(record.TextureName.empty()) << levelId;
        EXPECT_FALSE(record.BackgroundTextureName.empty()) << levelId;
        EXPECT_TRUE(std::regex_match(record.BackgroundColorHex, colour)) << levelId;
        // A bundle holds one texture per sculpture, so a textured sculpture appears once per category.
        if (record.WithUvAndTexture) {
            // The insertion fails on the second textured use of a sculpture within one category.
            // The same sculpture may be textured in another category, or appear again without its
            // texture.
            EXPECT_TRUE(uvSculpturesByCategory[level->CategoryId()].insert(record.NameSculpture).second) << levelId;
        }
        // The per-level download flag is the one read; it agrees with its category's.
        EXPECT_EQ(record.RequireDownload, categories.at(level->CategoryId())->CategoryConfigData().RequireDownload)
            << levelId;
        EXPECT_GE(level->RequiredCompletedLevels(), 0) << levelId;
    }
    // Each level was already checked against the list; this comparison adds the other direction,
    // so a listed sculpture that no level uses fails too.
    EXPECT_EQ(sculpturesUsed, sculptures);

    // The first level can be played on an empty save.
    const auto& first = allLevels.begin()->second;
    // Four separate barriers must be open for this level: the completed-level threshold, the
    // rewarded video, the download and the price of its category.
    EXPECT_EQ(first->RequiredCompletedLevels(), 0);
    EXPECT_FALSE(first->RequireAdDisplay());
    EXPECT_FALSE(first->LevelConfigData().RequireDownload);
    EXPECT_EQ(categories.at(first->CategoryId())->SoftCurrencyCost(), 0);

    int downloaded = 0;
    std::set<std::int32_t> orders;
    for (const auto& [categoryId, category] : categories) {
        EXPECT_FALSE(category->Levels().empty()) << categoryId;
        // A category's display name must equal its id, so changing one means changing the other.
        EXPECT_EQ(category->CategoryConfigData().Name, categoryId);
        EXPECT_FALSE(category->CategoryConfigData().AssetBundleSize.empty()) << categoryId;
        // Two categories with the same display order fail here, as their sequence would then be
        // undecided.
        EXPECT_TRUE(orders.insert(category->CategoryConfigData().DisplayOrder).second) << categoryId;
        EXPECT_GE(category->SoftCurrencyCost(), 0) << categoryId;
        if (category->CategoryConfigData().RequireDownload)
            ++downloaded;
    }
    // Exactly one category is downloaded; adding a second or shipping this one changes the number.
    EXPECT_EQ(downloaded, 1);
    // At least one category must have a price and, in the check after it, at least one level must
    // ask for a video.
    EXPECT_TRUE(std::any_of(categories.begin(), categories.end(),
                            [](const auto& entry) { return entry.second->SoftCurrencyCost() > 0; }));
    EXPECT_TRUE(std::any_of(allLevels.begin(), allLevels.end(),
                            [](const auto& entry) { return entry.second->RequireAdDisplay(); }));
}

// Steps frames until `done()` holds, yielding between frames so the web worker runs. Never sleeps.
template <class Done>
bool StepUntil(engine::FrameLoop& loop, Done done) {
    // The bound turns a condition that never holds into a false result instead of a hang. Two
    // million steps of 10 ms let the loop advance by up to 20,000 seconds.
    for (int i = 0; i < 2'000'000; ++i) {
        // Tested before stepping, so a condition that already holds costs no frame.
        if (done())
            return true;
        loop.Step(std::chrono::milliseconds(10));
        std::this_thread::yield();
    }
    // The last step may have fulfilled the condition after the loop's final test.
    return done();
}

TEST(LevelsRecords, TheGameReadsTheShippedCatalogueAtStart) {
    // Declared outside the block, so the content folder stays in place until the container, the
    // loop and the virtual time are gone.
    const engine::ScopedAssetsFolder shipped(ContentFolder());
    {
        engine::ScopedVirtualTime time;
        engine::FrameLoop loop;
        // A replay subject hands the request to whoever subscribes later as well, so the result
        // does not hang on the moment the installer's objects begin listening.
        auto requests = std::make_shared<rx::ReplaySubject<gameplay::WantToInitializeGameConfigurationInfo>>();
        di::Container container;
        framework::DiContainerExtensions::BindService<framework::ObservableWebRequestService>(container);
        container.Bind<rx::IObservable<gameplay::WantToInitializeGameConfigurationInfo>>().FromInstance(requests);
        container.Install<data::GameConfigurationInstaller<LevelConfigData, CategoryConfigurationData>>();
        container.Start();
        requests->OnNext({});

        int answers = 0;
        // Counting begins before the loop has made its first step.
        auto subscription = rx::From(container.Resolve<rx::IObservable<gameplay::GameConfigurationInitializedInfo>>())
                                .Subscribe([&](const gameplay::GameConfigurationInitializedInfo&) { ++answers; });
        EXPECT_TRUE(StepUntil(loop, [&] { return answers == 1; }));
        const auto current = container.Resolve<rx::IReadOnlyReactiveProperty<
            data::CurrentGameConfiguration<LevelConfigData, CategoryConfigurationData>>>();
        // Asserted, not just expected, because the next line dereferences the pointer.
        ASSERT_NE(current->Value().Configuration, nullptr);
        EXPECT_GE(current->Value().Configuration->LevelConfigurations().size(), 12u);
        subscription->Dispose();
    }
}

}  // namespace
