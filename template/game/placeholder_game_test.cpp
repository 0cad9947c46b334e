/*
 * Runs the placeholder game's real installer in a container whose incoming streams are fakes.
 * GameWorld builds the scene objects, binds the streams, installs and starts; a test then emits
 * level loads, video results, finished games or screen changes and reads the outcome from the
 * scene objects or from resolved services. The score lives in the game service and lasts until the
 * next level load, so the order of loads and videos decides each expected grade.
 */
#include "template/game/placeholder_game.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contracts/screens/menu_state_streams.h"
#include "platform/di/container.h"
#include "platform/engine/animator.h"
#include "platform/engine/scene.h"
#include "platform/engine/testing/engine_scope.h"
#include "screens/testing/screen_fakes.h"
#include "template/gallery/testing/gallery_world.h"
#include "ui/animator/animator_binding.h"

namespace baselode {
namespace {

using screens::MenuType;
using screens::TransitionState;
using screens::UserLevelStatus;
using Result = screens::EndGameResult<LevelConfigData, LevelResultData>;
using Rewarded = ads::AdRewardedResult<RewardedAdSourceType>;
using ShowHideReceiver = ui::GeneratedParameterManipulation::ShowHideAC::ShowHideACReceiver;

// Has to equal the Closing and Opening combination that InGameVisibilityController compares with,
// otherwise no show or hide trigger would be set.
constexpr auto kRunning = static_cast<TransitionState>(6);

// Ready for use once constructed: the container has been started and the game service resolved.
struct GameWorld {
    engine::testing::EngineScope scope;
    // Two levels in one category, so a test can load a level other than the first.
    std::shared_ptr<testing::Catalogue> catalogue = testing::ParseCatalogue(
        R"({"categories": [{"id": "1"}], "levels": [{"id": "1", "cid": "1"}, {"id": "2", "cid": "1"}]})");
    std::shared_ptr<engine::SceneObject> root = engine::SceneObject::Create("InGame");
    std::shared_ptr<PlaceholderGameScene> scene = std::make_shared<PlaceholderGameScene>();
    std::shared_ptr<testing::LoadGameLevel> loads = std::make_shared<testing::LoadGameLevel>();
    std::shared_ptr<screens::testing::SubjectStream<ads::IAdRewardedResultStream<RewardedAdSourceType>>> videos =
        screens::testing::MakeStream<ads::IAdRewardedResultStream<RewardedAdSourceType>>();
    std::shared_ptr<screens::testing::SubjectStream<screens::IGameCompletedStream<LevelConfigData, LevelResultData>>>
        completed = screens::testing::MakeStream<screens::IGameCompletedStream<LevelConfigData, LevelResultData>>();
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menuState =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    di::Container container;
    std::shared_ptr<screens::IGameService<LevelConfigData, LevelResultData>> game;

    GameWorld() {
        // The controllers use these objects without null checks, so the scene is filled in before
        // the container starts.
        scene->endGame = root->CreateChild("EndGame")->AddComponent<engine::Button>();
        scene->scoreText = root->CreateChild("Score")->AddComponent<engine::Text>();
        scene->leveltext = root->CreateChild("Level")->AddComponent<engine::Text>();
        scene->endGameText = root->CreateChild("EndText")->AddComponent<engine::Text>();
        scene->endGameMenuNextLevelButton = root->CreateChild("Next")->AddComponent<engine::Button>();
        scene->canvas = root->CreateChild("Canvas")->AddComponent<engine::Canvas>();
        scene->camera = root->CreateChild("Camera")->AddComponent<engine::Camera>();
        scene->increaseScoreWithAdButton = root->CreateChild("MorePoints")->AddComponent<engine::Button>();
        // The receiver's triggers live in an animator, which needs a controller that declares the
        // receiver's parameters before they can be set or read.
        auto controller = engine::AnimatorController::Create("ShowHideAC");
        ui::GeneratedParameterManipulation::AddParameters(*controller, ShowHideReceiver::Parameters());
        auto animator = root->AddComponent<engine::Animator>();
        animator->SetController(controller);
        scene->inGameShowHide = root->CreateChild("Root")->AddComponent<ShowHideReceiver>();
        // The animator sits on the root and the receiver on a child, so they are linked by hand.
        scene->inGameShowHide->SetAnimator(animator);

        // The installer's classes inject these streams but the installer doesn't bind them, so the
        // world supplies them.
        container.Bind<screens::ILoadGameLevelStream<LevelConfigData, LevelSaveData>>().FromInstance(loads);
        container.Bind<ads::IAdRewardedResultStream<RewardedAdSourceType>>().FromInstance(videos);
        container.Bind<screens::IGameCompletedStream<LevelConfigData, LevelResultData>>().FromInstance(completed);
        container.Bind<screens::ICurrentMenuStateController, screens::ICurrentMenuStateStream>().FromInstance(
            menuState);
        container.Install<GameInstaller<LevelConfigData, LevelSaveData, LevelResultData>>(scene);
        // The game service subscribes to its streams when it is initialised, so the container
        // starts before any test emits a load or a video.
        container.Start();
        game = container.Resolve<screens::IGameService<LevelConfigData, LevelResultData>>();
    }
    // Accepts only the ids in the catalogue above, "1" and "2"; the search result is dereferenced
    // directly.
    std::shared_ptr<testing::Level> LevelOf(const std::string& id) const {
        return catalogue->LevelConfigurations().find(id)->second;
    }
    // The save part is left empty because the placeholder's handlers read only the level
    // configuration.
    void Load(const std::string& id) { loads->Emit({LevelOf(id), {}}); }
    // The source is a level unlock each time, which also shows that points don't depend on what
    // the video was asked for.
    void Videos(const std::vector<ads::AdRewardedResultType>& results) {
        for (const auto result : results)
            videos->Emit(Rewarded{RewardedAdSourceType::LevelUnlock, result});
    }
};

TEST(TemplatePlaceholderGame, CompletedVideosArePointsAndPointsAreTheGrade) {
    using ads::AdRewardedResultType;
    struct Row {
        int completed;
        UserLevelStatus status;
    };
    // Covers both ends of the grading: zero is a loss, 1 to 3 map straight to the star grades, and
    // 4 and 5 share the perfect win, so the grade stops rising while the score goes on.
    for (const Row& row : std::vector<Row>{{0, UserLevelStatus::Lose},
                                           {1, UserLevelStatus::Win1Star},
                                           {2, UserLevelStatus::Win2Stars},
                                           {3, UserLevelStatus::Win3Stars},
                                           {4, UserLevelStatus::WinPerfect},
                                           {5, UserLevelStatus::WinPerfect}}) {
        // A new world for each row, so no score carries over.
        GameWorld world;
        world.Videos({AdRewardedResultType::Completed});  // before the level: forgotten at its load
        world.Load("1");
        // The earlier video had made the score 1; the load sets it back to 0 and publishes it,
        // which updates the text.
        EXPECT_EQ(world.scene->scoreText->GetText(), "0");
        // Each round sends three results and only the completed one passes the filter: with three
        // rounds, nine videos give 3 points.
        for (int i = 0; i < row.completed; ++i)
            world.Videos({AdRewardedResultType::Skipped, AdRewardedResultType::Completed, AdRewardedResultType::Error});
        // Grading only reads the score, so the text checked afterwards still shows the same
        // points.
        const Result result = world.game->ComputeGameResult(world.LevelOf("1"));
        EXPECT_EQ(result, (Result{row.status, world.LevelOf("1"), static_cast<float>(row.completed), row.completed}))
            << row.completed;
        EXPECT_EQ(world.scene->scoreText->GetText(), std::to_string(row.completed));
    }
}

TEST(TemplatePlaceholderGame, TheSaveKeepsTheBestScoreOnly) {
    GameWorld world;
    auto& saves = *world.container.Resolve<screens::ISaveService<LevelResultData, LevelSaveData>>();
    // The result goes into the save unchanged, so the comparisons below are between plain scores.
    EXPECT_EQ(saves.ConvertToSaveData(3.0f), 3.0f);
    EXPECT_TRUE(saves.ReplaceSaveData(2.0f, 3.0f));
    // An equal score doesn't replace the saved one, as the comparison is strict.
    EXPECT_FALSE(saves.ReplaceSaveData(3.0f, 3.0f));
    EXPECT_FALSE(saves.ReplaceSaveData(3.0f, 1.0f));
}

TEST(TemplatePlaceholderGame, TextsShowTheLevelTheScoreAndTheResult) {
    GameWorld world;
    world.Load("2");
    EXPECT_EQ(world.scene->leveltext->GetText(), "Level - 2");
    // The finished game is emitted by hand, so the text comes from this result and not from the
    // service's score.
    world.completed->Emit(Result{UserLevelStatus::Lose, world.LevelOf("2"), 0.0f, 0});
    EXPECT_EQ(world.scene->endGameText->GetText(), "Lose - (0%)");
    world.completed->Emit(Result{UserLevelStatus::Win2Stars, world.LevelOf("2"), 2.0f, 2});
    // The number before the percent sign is the raw result, so 2 points read as 2%; the formatter
    // prints a whole float without a decimal part.
    EXPECT_EQ(world.scene->endGameText->GetText(), "Win2Stars - (2%)");

    // The last level played is offered to other features.
    const auto last =
        world.container.Resolve<rx::IReadOnlyReactiveProperty<LastPlayedLevel<LevelConfigData>>>()->Value();
    // Compares pointers: the controller keeps the very level object that the load carried.
    EXPECT_EQ(last.Level, world.LevelOf("2"));

    // The end button ends the level.
    screens::testing::Recorder<rx::Unit> ends(world.container.Resolve<screens::IEndGameTriggerStream>());
    world.scope.Step();
    // The recorder is already subscribed here, so this one press must reach it exactly once.
    world.scene->endGame->Press();
    EXPECT_EQ(ends.values.size(), 1u);
}

TEST(TemplatePlaceholderGame, TheNextLevelButtonAnswersOnlyAfterAWin) {
    GameWorld world;
    world.Load("1");
    // No video has completed since the load, so the score is 0, the grade is a loss and the button
    // is turned off.
    world.menuState->Set(MenuType::InGameMenu, MenuType::EndGameMenu, kRunning);
    EXPECT_FALSE(world.scene->endGameMenuNextLevelButton->Interactable());
    // The button's controller ignores changes towards other screens, so the button stays off on
    // the way back into the level.
    world.menuState->Set(MenuType::EndGameMenu, MenuType::InGameMenu, kRunning);
    world.Load("1");
    // One point after the reload makes the grade Win1Star, the lowest win, but nothing is graded
    // until the end-game screen opens.
    world.Videos({ads::AdRewardedResultType::Completed});
    world.menuState->Set(MenuType::EndGameMenu, MenuType::InGameMenu, TransitionState::Done);
    // The end-game screen is already current, but this phase lacks the Opening flag, so the
    // controller returns early and the button keeps its earlier value.
    world.menuState->Set(MenuType::InGameMenu, MenuType::EndGameMenu, TransitionState::TryingToShowInterstitial);
    EXPECT_FALSE(world.scene->endGameMenuNextLevelButton->Interactable());  // not opening yet
    // Now the Opening flag is set: the level is graded again with 1 point and the button is turned
    // on.
    world.menuState->Set(MenuType::InGameMenu, MenuType::EndGameMenu, kRunning);
    EXPECT_TRUE(world.scene->endGameMenuNextLevelButton->Interactable());
}

TEST(TemplatePlaceholderGame, TheInGameViewsFollowTheScreenChange) {
    GameWorld world;
    // The shown flag is expected of both the canvas and the camera; the other two are the animator
    // triggers expected after the change.
    struct Row {
        MenuType previous, current;
        TransitionState phase;
        bool shown, showTrigger, hideTrigger;
    };
    // The rows run in order on one world, as a session would: into the level, on to the end-game
    // screen, then back to the splash screen. Only the two running changes that involve the
    // in-game screen set a trigger, and the Done phase sets none.
    const std::vector<Row> rows = {
        // An interstitial is tried first: not shown yet, though the canvas is on.
        {MenuType::SplashMenu, MenuType::InGameMenu, TransitionState::TryingToShowInterstitial, true, false, false},
        {MenuType::SplashMenu, MenuType::InGameMenu, kRunning, true, true, false},
        {MenuType::SplashMenu, MenuType::InGameMenu, TransitionState::Done, true, false, false},
        {MenuType::InGameMenu, MenuType::EndGameMenu, kRunning, true, false, true},
        {MenuType::InGameMenu, MenuType::EndGameMenu, TransitionState::Done, false, false, false},
        {MenuType::EndGameMenu, MenuType::SplashMenu, kRunning, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(screens::ToString(row.previous) + " -> " + screens::ToString(row.current));
        // Clears both triggers so that each row sees only what its own change sets; otherwise the
        // show trigger of the second row could still be set in the third.
        world.scene->inGameShowHide->ShowReset();
        world.scene->inGameShowHide->HideReset();
        world.menuState->Set(row.previous, row.current, row.phase);
        EXPECT_EQ(world.scene->canvas->Enabled(), row.shown);
        EXPECT_EQ(world.scene->camera->Enabled(), row.shown);
        EXPECT_EQ(world.scene->inGameShowHide->ShowGet(), row.showTrigger);
        EXPECT_EQ(world.scene->inGameShowHide->HideGet(), row.hideTrigger);
    }
}

}  // namespace
}  // namespace baselode
