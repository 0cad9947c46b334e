/*
 * Checks the tap decision by running the real controller and level rules in a container over a
 * small JSON catalogue. Each ClickWorld is a complete setting with its own save, unlock store and
 * menu state. The click tests push levels through the raw property and compare what the read-only
 * property published afterwards. The main table also holds every decision against the playability
 * rule, and one test leaves taps aside to ask the rule services directly.
 */
#include "template/gallery/level_clicked_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/di_container_extensions.h"
#include "framework/exceptions.h"
#include "platform/engine/testing/scoped_log.h"
#include "template/gallery/level_rules.h"
#include "template/gallery/testing/gallery_world.h"

namespace baselode {
namespace {

using levels::ClickedLevelIntent;
using screens::MenuType;
using screens::TransitionState;
using screens::UserLevelStatus;
using Clicks = LevelClickedController<LevelConfigData, CategoryConfigurationData, LevelSaveData>;
using Rules = LevelService<LevelConfigData, LevelSaveData>;
using Info = levels::LevelClickedInfo<LevelConfigData>;

// The levels cover the combinations the decision tells apart: 1 asks for nothing, 2 for three
// saved levels, 3 for an ad, 4 and 6 for both. Level 5 has a negative threshold, which an empty
// save already meets.
constexpr const char* kCatalogue = R"({"version": "1",
    "categories": [{"id": "1"}, {"id": "2"}],
    "levels": [{"id": "1", "cid": "1"}, {"id": "2", "cid": "1", "rcl": 3}, {"id": "3", "cid": "1", "rad": true},
               {"id": "4", "cid": "2", "rad": true, "rcl": 3}, {"id": "5", "cid": "2", "rcl": -2},
               {"id": "6", "cid": "2", "rad": true, "rcl": 2}]})";

// A level of another catalogue, with a category the gallery's catalogue may lack.
std::shared_ptr<testing::Level> ForeignLevel(const std::string& id, const std::string& category) {
    // Parses a catalogue with one category and one level and returns that level. The shared
    // pointer keeps the level alive after the temporary catalogue is gone.
    return testing::ParseCatalogue(R"({"categories": [{"id": ")" + category + R"("}], "levels": [{"id": ")" + id +
                                   R"(", "cid": ")" + category + R"("}]})")
        ->LevelConfigurations()
        .find(id)
        ->second;
}

// Member order matters: Start() runs while published is being initialized and assigns clicks and
// rules, so these two must be declared before it.
struct ClickWorld : testing::GalleryWorld {
    std::shared_ptr<Clicks> clicks;
    std::shared_ptr<levels::ILevelService<LevelConfigData>> rules;
    screens::testing::Recorder<Info> published;

    explicit ClickWorld(const testing::Entries& save = {}) : GalleryWorld(kCatalogue, save), published(Start()) {}

    std::shared_ptr<rx::IReadOnlyReactiveProperty<Info>> Start() {
        // Both services are bound before the container starts, and resolved only afterwards, so
        // that the controller is already listening when the first tap comes.
        framework::DiContainerExtensions::BindService<Rules>(container);
        framework::DiContainerExtensions::BindController<Clicks>(container);
        container.Start();
        clicks = container.Resolve<Clicks>();
        rules = container.Resolve<levels::ILevelService<LevelConfigData>>();
        return clicks->LastClickedLevel();
    }
    void Tap(const std::shared_ptr<testing::Level>& level) {
        clicks->LastRawClickedLevel().SetValueAndForceNotify(level);
    }
    // What was published after the current value.
    std::vector<Info> Published() const { return {published.values.begin() + 1, published.values.end()}; }
};

// The decision and the playability rule side by side, for levels of catalogue categories.
TEST(TemplateLevelClicks, TheDecisionAndThePlayabilityRuleAgreeOnEveryLevel) {
    // Ids 8 and 9 name no level of the catalogue and one entry is a loss, yet all three count: the
    // threshold looks at the number of entries alone.
    const testing::Entries three = {
        {"9", UserLevelStatus::Lose}, {"1", UserLevelStatus::Win1Star}, {"8", UserLevelStatus::WinPerfect}};
    struct Row {
        const char* level;
        testing::Entries save;
        bool unlocked;
        ClickedLevelIntent intent;
    };
    const std::vector<Row> rows = {
        {"1", {}, false, ClickedLevelIntent::LevelIsPlayable},
        {"2",
         {{"1", UserLevelStatus::WinPerfect}, {"3", UserLevelStatus::Lose}},
         false,
         ClickedLevelIntent::MustCompleteMoreLevels},
        // Three entries of any status reach a threshold of 3.
        {"2", three, false, ClickedLevelIntent::LevelIsPlayable},
        {"3", {}, false, ClickedLevelIntent::DisplayRewardedAd},
        {"3", {}, true, ClickedLevelIntent::LevelIsPlayable},
        // The saved-level count is looked at before the rewarded video.
        {"4", {}, false, ClickedLevelIntent::MustCompleteMoreLevels},
        {"4", {}, true, ClickedLevelIntent::MustCompleteMoreLevels},
        {"4", three, false, ClickedLevelIntent::DisplayRewardedAd},
        {"4", three, true, ClickedLevelIntent::LevelIsPlayable},
        {"5", {}, false, ClickedLevelIntent::LevelIsPlayable},
        {"6", three, true, ClickedLevelIntent::LevelIsPlayable},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("level ") + row.level + ", " + std::to_string(row.save.size()) + " saved" +
                     (row.unlocked ? ", unlocked" : ""));
        // A new world for each row keeps one row's save and unlocks from leaking into the next.
        ClickWorld world(row.save);
        // The unlock goes in before the tap, because the decision reads the store at that moment.
        if (row.unlocked)
            world.levelStore->UnlockContent(row.level, levels::UnlockSource::RewardedAd);
        const auto level = world.LevelOf(row.level);
        world.Tap(level);
        ASSERT_EQ(world.Published().size(), 1u);
        EXPECT_EQ(world.Published()[0], (Info{level, row.intent}));
        // The level list depends on this agreement: after a tap it stops listening to its tiles
        // when the rule says playable, while the controller decides separately what the tap means.
        EXPECT_EQ(world.rules->IsLevelPlayable(*level), row.intent == ClickedLevelIntent::LevelIsPlayable);
    }
}

TEST(TemplateLevelClicks, CompletionIsAPerfectWinAndEmptyOptionalsAnswerFalse) {
    // Level 1 has a perfect win, level 2 a lesser win and level 3 no entry at all; of these, only
    // the first counts as completed.
    ClickWorld world({{"1", UserLevelStatus::WinPerfect}, {"2", UserLevelStatus::Win3Stars}});
    EXPECT_TRUE(world.rules->IsLevelCompleted(*world.LevelOf("1")));
    EXPECT_FALSE(world.rules->IsLevelCompleted(*world.LevelOf("2")));
    EXPECT_FALSE(world.rules->IsLevelCompleted(*world.LevelOf("3")));
    EXPECT_FALSE(world.rules->IsLevelCompleted(framework::Optional<std::shared_ptr<testing::Level>>{}));
    EXPECT_FALSE(world.rules->IsLevelPlayable(framework::Optional<std::shared_ptr<testing::Level>>{}));
    EXPECT_TRUE(world.rules->IsLevelPlayable(framework::Optionals::Of(world.LevelOf("1"))));

    // The category rule is the game's: any catalogue category, an error for another id.
    CategoryService<LevelConfigData, CategoryConfigurationData> categories(world.currentCatalogue.AsReadOnly());
    EXPECT_TRUE(categories.IsCategoryPlayable("2"));
    try {
        (void)categories.IsCategoryPlayable("7");
        // Reached only if the call above did not throw.
        ADD_FAILURE();
    } catch (const framework::ArgumentException& error) {
        EXPECT_EQ(error.BaseMessage(), "Impossible to find a category with such id : 7 !");
    }
}

TEST(TemplateLevelClicks, TapsCountOnlyOnceTheScreenChangeIsDoneAndEachTapPublishes) {
    ClickWorld world;
    // Runs through phases other than Done, one of them given as a bare number, to show that the
    // filter accepts Done alone and does not merely list phases to refuse.
    for (const auto phase : {TransitionState::Opening, TransitionState::Closing, static_cast<TransitionState>(6),
                             TransitionState::TryingToShowInterstitial}) {
        world.menuState->Set(MenuType::SplashMenu, MenuType::InGameMenu, phase);
        // An imported level needs no catalogue look-up, so silence here can only come from the
        // transition filter.
        world.Tap(ForeignLevel("7", "Imported"));
        world.Tap(world.LevelOf("1"));
    }
    EXPECT_TRUE(world.Published().empty());
    world.menuState->Set(MenuType::InGameMenu, MenuType::SplashMenu, TransitionState::Done);
    // Reaching Done does not bring back the taps dropped earlier.
    EXPECT_TRUE(world.Published().empty());
    world.Tap(world.LevelOf("1"));
    world.Tap(world.LevelOf("1"));
    ASSERT_EQ(world.Published().size(), 2u);
    // Equal values, yet two publications: this fails if the controller stops forcing the
    // notification.
    EXPECT_EQ(world.Published()[0], world.Published()[1]);
}

TEST(TemplateLevelClicks, ImportedLevelsPlayWithoutTheCategoryAndLookUpsThatFailOnlyLog) {
    // Declared before the world so that it is already capturing when the controller logs.
    engine::ScopedLogCapture log;
    ClickWorld world;
    // The catalogue has no "Imported" category: the tapped object itself is published.
    const auto imported = ForeignLevel("7", "Imported");
    world.Tap(imported);
    ASSERT_EQ(world.Published().size(), 1u);
    EXPECT_EQ(world.Published()[0], (Info{imported, ClickedLevelIntent::LevelIsPlayable}));

    // An unknown category gives a warning and a missing level an error, so the two failures can be
    // told apart in the log.
    world.Tap(ForeignLevel("8", "Unknown"));
    EXPECT_TRUE(
        log.Sink().Contains(engine::LogLevel::Warning, "Impossible to find a category (id Unknown) for level id 8"));
    // Its category exists, the level does not.
    world.Tap(ForeignLevel("77", "1"));
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "Impossible to find level in LevelClickedController"));
    // Neither failed tap published anything, and the imported level is still the last value.
    EXPECT_EQ(world.Published().size(), 1u);
    EXPECT_EQ(world.clicks->LastClickedLevel()->Value().LevelConfiguration, imported);
}

}  // namespace
}  // namespace baselode
