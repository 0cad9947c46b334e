/*
 * Runs the unlock rules in a real container against hand-driven event streams and a small JSON
 * catalogue. UnlockWorld binds the fake streams and clicks, adds the two rule controllers and
 * starts the container; a test then emits events and looks at once at what the stores hold,
 * announce and write to disk. The order in a test matters, because the rules read the save and the
 * last click at the moment an event is emitted. The installer test builds a container of its own
 * instead, to show that the installer's bindings suffice to load saved unlocks.
 */
#include "levels/unlocking/unlock_controllers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "contracts/levels/level_result_data.h"
#include "levels/testing/menu_world.h"
#include "platform/engine/testing/scoped_log.h"
#include "screens/testing/screen_fakes.h"

namespace levels {
namespace {

using Result = screens::EndGameResult<LevelConfigData, LevelResultData>;
using Rewarded = ads::AdRewardedResult<ads::RewardedAdSourceType>;
using Click = CategoryAndAffordable<LevelConfigData, CategoryConfigurationData>;
using screens::UserLevelStatus;

// The last click set by hand.
class FakeClicks final : public ILevelClickedController<LevelConfigData> {
public:
    std::shared_ptr<rx::IReadOnlyReactiveProperty<LevelClickedInfo<LevelConfigData>>> LastClickedLevel()
        const override {
        return last.AsReadOnly();
    }
    // Needed by the interface only; the level rule reads LastClickedLevel and leaves this one
    // alone.
    rx::ReactiveProperty<Level>& LastRawClickedLevel() override { return raw; }

    // Starts without a level, which is the state before any click that the video test begins with.
    rx::ReactiveProperty<LevelClickedInfo<LevelConfigData>> last;
    rx::ReactiveProperty<Level> raw;
};

// Binary mode keeps the bytes as written, so the result can be compared exactly. A missing file
// gives an empty string, which makes the comparison fail instead of raising an error.
std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// One level for each case of the threshold rule: no threshold (free), reached by one or two saved
// levels (one, two, twoToo), reached only later (five), negative (minus), and reached but reserved
// for a video (video). Two levels share threshold 2, so that a single finished game has to unlock
// both.
constexpr const char* kCatalogue = R"({"version": "1", "categories": [{"id": "A"}, {"id": "B", "softCurrencyCost": 50}],
    "levels": [{"id": "free", "cid": "A"}, {"id": "one", "cid": "A", "rcl": 1}, {"id": "video", "cid": "A",
                "rcl": 1, "rad": true}, {"id": "two", "cid": "A", "rcl": 2}, {"id": "twoToo", "cid": "B", "rcl": 2},
               {"id": "five", "cid": "B", "rcl": 5}, {"id": "minus", "cid": "B", "rcl": -1}]})";

// The container, the stores, the save and the catalogue come from MenuWorld; this adds the event
// sources and the rules under test. Streams are kept as members so that tests can emit on the same
// objects the controllers were given.
struct UnlockWorld : testing::MenuWorld {
    std::shared_ptr<screens::testing::SubjectStream<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>>> results =
        screens::testing::MakeStream<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>>();
    std::shared_ptr<screens::testing::SubjectStream<screens::IGameCompletedStream<LevelConfigData, LevelResultData>>>
        games = screens::testing::MakeStream<screens::IGameCompletedStream<LevelConfigData, LevelResultData>>();
    std::shared_ptr<
        screens::testing::SubjectStream<ICategoryToUnlockClickedStream<LevelConfigData, CategoryConfigurationData>>>
        categoryClicks =
            screens::testing::MakeStream<ICategoryToUnlockClickedStream<LevelConfigData, CategoryConfigurationData>>();
    std::shared_ptr<FakeClicks> clicks = std::make_shared<FakeClicks>();
    std::vector<UnlockableContent> announced;
    rx::Subscription recording;

    UnlockWorld() : MenuWorld(kCatalogue) {
        container.Bind<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>>().FromInstance(results);
        container.Bind<screens::IGameCompletedStream<LevelConfigData, LevelResultData>>().FromInstance(games);
        container.Bind<ICategoryToUnlockClickedStream<LevelConfigData, CategoryConfigurationData>>().FromInstance(
            categoryClicks);
        container.Bind<ILevelClickedController<LevelConfigData>>().FromInstance(clicks);
        framework::DiContainerExtensions::BindController<
            CategoryUnlockedController<LevelConfigData, CategoryConfigurationData>>(container);
        framework::DiContainerExtensions::BindController<
            LevelUnlockedController<LevelConfigData, CategoryConfigurationData, LevelSaveData, LevelResultData>>(
            container);
        // The streams and clicks have to be bound by now, because starting is what injects the
        // controllers and lets them subscribe.
        container.Start();
        // The property hands its current value to a new subscriber, and Skip(1) drops it, so
        // announced holds only the unlocks made after this point and starts out empty.
        recording = rx::From(levelStore->LastUnlockedContent()).Skip(1).Subscribe([this](const UnlockableContent& c) {
            announced.push_back(c);
        });
    }
    // The handler writes to announced through this, while the store belongs to the base and
    // outlives the members declared here. Ending the subscription first keeps a late announcement
    // from reaching a destroyed vector.
    ~UnlockWorld() { recording->Dispose(); }

    // A finished game, after the save has merged it.
    void Finish(const std::vector<std::pair<std::string, UserLevelStatus>>& save) {
        // The save goes first because the rule counts saved levels while the event is being
        // emitted; the other way round it would see the count before this game. The list must not
        // be empty, since its last entry names the level in the result.
        SetSave(save);
        games->Emit(Result(UserLevelStatus::Lose, LevelOf(save.back().first), LevelResultData{}, 0));
    }
};

TEST(LevelsLevelUnlocking, FinishedGamesUnlockTheLevelsWhoseThresholdTheSavedCountReaches) {
    UnlockWorld world;
    // One saved level, although lost, makes the count 1. That reaches the threshold of both one
    // and video, but video asks for an ad and stays locked.
    world.Finish({{"free", UserLevelStatus::Lose}});
    EXPECT_EQ(world.announced, (std::vector<UnlockableContent>{{"one", UnlockSource::CompletedLevels}}));
    // The same level again: the count stays 1, nothing new.
    world.Finish({{"free", UserLevelStatus::WinPerfect}});
    EXPECT_EQ(world.announced.size(), 1u);
    // A second level: both levels of threshold 2, one by one in catalogue order.
    world.Finish({{"free", UserLevelStatus::WinPerfect}, {"one", UserLevelStatus::Win1Star}});
    EXPECT_EQ(world.announced, (std::vector<UnlockableContent>{{"one", UnlockSource::CompletedLevels},
                                                               {"two", UnlockSource::CompletedLevels},
                                                               {"twoToo", UnlockSource::CompletedLevels}}));
    // Never the video level, nor a level without a threshold, however many are saved.
    world.Finish({{"a", UserLevelStatus::Lose},
                  {"b", UserLevelStatus::Lose},
                  {"c", UserLevelStatus::Lose},
                  {"d", UserLevelStatus::Lose},
                  {"free", UserLevelStatus::Lose},
                  {"one", UserLevelStatus::Lose}});
    // The save now holds six levels, four of which are not in the catalogue, and the count still
    // includes them: 6 is past the threshold of 5.
    EXPECT_EQ(world.announced.back(), (UnlockableContent{"five", UnlockSource::CompletedLevels}));
    // video passes the threshold but fails on RequireAdDisplay; minus and free fail because their
    // threshold is not above zero.
    EXPECT_FALSE(world.levelStore->HasUnlockedContent("video"));
    EXPECT_FALSE(world.levelStore->HasUnlockedContent("minus"));
    EXPECT_FALSE(world.levelStore->HasUnlockedContent("free"));
}

TEST(LevelsLevelUnlocking, OnlyACompletedLevelUnlockVideoUnlocksTheLastClickedLevel) {
    UnlockWorld world;
    // No click yet: ignored.
    world.results->Emit(Rewarded{ads::RewardedAdSourceType::LevelUnlock, ads::AdRewardedResultType::Completed});
    EXPECT_TRUE(world.announced.empty());

    world.clicks->last.SetValue({world.LevelOf("video"), ClickedLevelIntent::DisplayRewardedAd});
    // Each event in these two loops breaks just one of the two conditions: first the right source
    // with a wrong outcome, then the right outcome with a wrong source.
    for (const auto result : {ads::AdRewardedResultType::Skipped, ads::AdRewardedResultType::Error})
        world.results->Emit(Rewarded{ads::RewardedAdSourceType::LevelUnlock, result});
    for (const auto source : {ads::RewardedAdSourceType::EndGame, ads::RewardedAdSourceType::InGameMultiplier,
                              ads::RewardedAdSourceType::OfflineDouble})
        world.results->Emit(Rewarded{source, ads::AdRewardedResultType::Completed});
    EXPECT_TRUE(world.announced.empty());

    world.results->Emit(Rewarded{ads::RewardedAdSourceType::LevelUnlock, ads::AdRewardedResultType::Completed});
    EXPECT_EQ(world.announced, (std::vector<UnlockableContent>{{"video", UnlockSource::RewardedAd}}));
    // The file keeps the unlock source as a number, 4 for RewardedAd. Renumbering the enum would
    // change the meaning of files already on players' devices, and this line would catch it.
    EXPECT_EQ(Read(world.persistent.Path() + "/unlocked-Levels.json"), R"([{"Id":"video","UnlockSource":4}])");
}

TEST(LevelsCategoryUnlocking, AnAffordableTapUnlocksTheCategoryAndAnUnaffordableOneNothing) {
    UnlockWorld world;
    const auto category = world.Catalogue()->CategoryConfigurations().find("B")->second;
    world.categoryClicks->Emit(Click{category, false});
    EXPECT_FALSE(world.categoryStore->HasUnlockedContent("B"));
    // A refused tap must not even create the file, so the check looks at the disk as well as at
    // the store.
    EXPECT_FALSE(std::ifstream(world.persistent.Path() + "/unlocked-Categories.json").good());
    world.categoryClicks->Emit(Click{category, true});
    // SoftCurrency is written as 6, a number that saved files depend on in the same way.
    EXPECT_EQ(Read(world.persistent.Path() + "/unlocked-Categories.json"), R"([{"Id":"B","UnlockSource":6}])");
}

TEST(LevelsUnlockableContentInstaller, BindsTheStoresAndLoadsThemAtStart) {
    // Lends its folder, catalogue and save to the container built below; its own container is not
    // the one under test. Being declared first, it is destroyed last, after the container that
    // uses its properties.
    testing::MenuWorld neighbours(kCatalogue);
    // Both files have to exist before Start, since the stores are loaded while the container
    // starts.
    neighbours.persistent.WriteFile("unlocked-Levels.json", R"([{"Id":"L1","UnlockSource":4}])");
    neighbours.persistent.WriteFile("unlocked-Categories.json", R"([{"Id":"C1","UnlockSource":6}])");
    di::Container container;
    container.Bind<framework::IIoService>().FromInstance(std::make_shared<framework::IoService>());
    container.Bind<rx::IReadOnlyReactiveProperty<testing::Game>>().FromInstance(
        neighbours.currentCatalogue.AsReadOnly());
    container.Bind<rx::IReadOnlyReactiveProperty<testing::SaveValue>>().FromInstance(
        neighbours.currentSave.AsReadOnly());
    auto results = screens::testing::MakeStream<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>>();
    container.Bind<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>>().FromInstance(results);
    auto games = screens::testing::MakeStream<screens::IGameCompletedStream<LevelConfigData, LevelResultData>>();
    container.Bind<screens::IGameCompletedStream<LevelConfigData, LevelResultData>>().FromInstance(games);
    auto clicks =
        screens::testing::MakeStream<ICategoryToUnlockClickedStream<LevelConfigData, CategoryConfigurationData>>();
    container.Bind<ICategoryToUnlockClickedStream<LevelConfigData, CategoryConfigurationData>>().FromInstance(clicks);
    container.Bind<ILevelClickedController<LevelConfigData>>().FromInstance(std::make_shared<FakeClicks>());
    container.Install<
        UnlockableContentInstaller<LevelConfigData, CategoryConfigurationData, LevelSaveData, LevelResultData>>();
    container.Start();
    // Nothing in this test unlocks L1 or C1, so both can only come from the files. Neither id is
    // in the catalogue, which shows that loading keeps ids the catalogue does not know.
    EXPECT_TRUE(container.Resolve<IUnlockableContentService<UnlockableLevel>>()->HasUnlockedContent("L1"));
    EXPECT_TRUE(container.Resolve<IUnlockableContentService<UnlockableCategory>>()->HasUnlockedContent("C1"));
}

}  // namespace
}  // namespace levels
