/*
 * Runs the controller inside a small menu world of two categories and records the items it
 * publishes. A test either wins a level, which stores the save and then emits the result, or
 * unlocks content in the level store; it then compares the whole recorded list, so order and
 * surplus items count too.
 */
#include "levels/animations/list_item_animation_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contracts/levels/level_result_data.h"
#include "levels/testing/menu_world.h"
#include "platform/engine/testing/scoped_log.h"
#include "screens/testing/screen_fakes.h"

namespace levels {
namespace {

using Result = screens::EndGameResult<LevelConfigData, LevelResultData>;
using Controller =
    ListItemAnimationController<LevelConfigData, CategoryConfigurationData, LevelResultData, LevelSaveData>;
using screens::UserLevelStatus;

// Adds a hand-driven stream of wins and the recorder to the menu world.
struct AnimationWorld : testing::MenuWorld {
    std::shared_ptr<
        screens::testing::SubjectStream<screens::INewLevelCompletedStream<LevelConfigData, LevelResultData>>>
        wins = screens::testing::MakeStream<screens::INewLevelCompletedStream<LevelConfigData, LevelResultData>>();
    std::vector<AnimationItem> items;
    rx::Subscription recording;

    // Category A has two levels and B has one, so a single win in A leaves that category open.
    AnimationWorld()
        : MenuWorld(R"({"version": "1", "categories": [{"id": "A"}, {"id": "B"}],
              "levels": [{"id": "a1", "cid": "A"}, {"id": "a2", "cid": "A"}, {"id": "b1", "cid": "B"}]})") {
        // The stream is bound before the container starts, as the controller subscribes to it
        // while initializing.
        container.Bind<screens::INewLevelCompletedStream<LevelConfigData, LevelResultData>>().FromInstance(wins);
        container
            .Install<AnimationsInstaller<LevelConfigData, CategoryConfigurationData, LevelResultData, LevelSaveData>>();
        container.Start();
        // The last item lives in a static and may come from an earlier test; skipping the replayed
        // value makes each recording start empty.
        recording = rx::From(container.Resolve<IListItemAnimationController>()->LastAnimationItem())
                        .Skip(1)
                        .Subscribe([this](const AnimationItem& item) { items.push_back(item); });
    }
    ~AnimationWorld() { recording->Dispose(); }

    void Win(const std::string& id, const std::vector<std::pair<std::string, UserLevelStatus>>& saveAfter) {
        // The save must be in place before the result is emitted, because the controller reads it
        // while handling the win.
        SetSave(saveAfter);
        wins->Emit(Result(UserLevelStatus::WinPerfect, LevelOf(id), LevelResultData{}, 0));
    }
};

TEST(LevelsListItemAnimations, AFirstWinAnimatesItsTileAndTheLastOneOfACategoryTheCategoryToo) {
    AnimationWorld world;
    world.Win("a1", {{"a1", UserLevelStatus::WinPerfect}});
    EXPECT_EQ(world.items, (std::vector<AnimationItem>{{"a1", AnimationType::LevelCompleted}}));
    // The second win completes A, so it adds two items to the first win's one: the level, then the
    // category.
    world.Win("a2", {{"a1", UserLevelStatus::WinPerfect}, {"a2", UserLevelStatus::WinPerfect}});
    EXPECT_EQ(world.items, (std::vector<AnimationItem>{{"a1", AnimationType::LevelCompleted},
                                                       {"a2", AnimationType::LevelCompleted},
                                                       {"A", AnimationType::CategoryCompleted}}));
}

TEST(LevelsListItemAnimations, CountUnlocksAnimateAndVideoUnlocksDoNotAndAStraySourceIsLoggedNotFatal) {
    engine::ScopedLogCapture log;
    AnimationWorld world;
    world.levelStore->UnlockContent("a2", UnlockSource::RewardedAd);
    EXPECT_TRUE(world.items.empty());
    // SoftCurrency is a source the controller has no case for; the log shows its number, 6.
    world.levelStore->UnlockContent("b1", UnlockSource::SoftCurrency);
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "unlock source 6 of b1 is out of range"));
    // An item arriving after the logged error shows that the subscription is still alive.
    world.levelStore->UnlockContent("a1", UnlockSource::CompletedLevels);
    EXPECT_EQ(world.items, (std::vector<AnimationItem>{{"a1", AnimationType::LevelUnlockCompletedRequiredLevels}}));
}

}  // namespace
}  // namespace levels
