#include "screens/state/level_flow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/di_container_extensions.h"
#include "platform/engine/input.h"
#include "platform/engine/testing/engine_scope.h"
#include "screens/state/level_flow_connected.h"
#include "screens/testing/transition_world.h"

namespace screens {
namespace {

using enum MenuType;
using levels::LevelConfigData;
using levels::LevelResultData;
using levels::LevelSaveData;
using testing::GameLevelPtr;
using testing::GameLoaded;
using testing::GameResult;
using testing::GameSave;
using testing::Recorder;
using testing::TransitionWorld;

class LevelFlow : public ::testing::Test {
protected:
    engine::testing::EngineScope engine;
    TransitionWorld world;
    std::vector<GameLevelPtr> levels = testing::MakeLevelRing({"L1", "L2", "L3"});
    std::shared_ptr<GameSave> save = GameSave::CreateDefault();
    std::unique_ptr<Recorder<GameLoaded>> loads;
    std::unique_ptr<Recorder<GameResult>> completed;
    std::unique_ptr<Recorder<GameResult>> newlyCompleted;

    void Start(const std::function<void(di::Container&)>& before = {}, bool withInGameRequests = true) {
        world.Start(before, withInGameRequests);
        loads = std::make_unique<Recorder<GameLoaded>>(
            world.container.Resolve<ILoadGameLevelStream<LevelConfigData, LevelSaveData>>());
        completed = std::make_unique<Recorder<GameResult>>(
            world.container.Resolve<IGameCompletedStream<LevelConfigData, LevelResultData>>());
        newlyCompleted = std::make_unique<Recorder<GameResult>>(
            world.container.Resolve<INewLevelCompletedStream<LevelConfigData, LevelResultData>>());
    }

    std::vector<std::string> LoadedIds() const {
        std::vector<std::string> ids;
        for (const auto& loaded : loads->values)
            ids.push_back(loaded.LevelConfiguration->Id());
        return ids;
    }

    // From the splash screen, play the level to its end and show the end-of-level screen.
    void PlayToTheEnd(const GameLevelPtr& level) {
        world.selectedLevels->Emit(level);
        world.requests.Request(InGameMenu);
        world.FinishOpening(InGameMenu);
        FinishTheLevel();
    }
    void FinishTheLevel() {
        world.endGameTrigger->Emit();
        world.requests.Request(EndGameMenu);
        world.FinishOpening(EndGameMenu);
    }
    void PressBack() {
        engine::InputFeeder::PressKey(engine::KeyCode::Escape);
        engine.Step(2);
    }
};

TEST_F(LevelFlow, LoadsTheLevelWithItsSavedEntryWhenTheInGameScreenStartsOpening) {
    save->LevelSaveData.Set("L2", testing::SaveEntry(UserLevelStatus::Win2Stars, 5.0f));
    world.saves->Emit(save);
    Start();
    world.OpenSplash();

    world.selectedLevels->Emit(levels[1]);
    EXPECT_TRUE(loads->values.empty());
    world.requests.Request(InGameMenu);
    ASSERT_EQ(loads->values.size(), 1u);
    EXPECT_EQ(loads->values[0].LevelConfiguration, levels[1]);
    ASSERT_TRUE(loads->values[0].LevelSaveData.HasValue);
    EXPECT_EQ(loads->values[0].LevelSaveData.Value->LevelStatus(), UserLevelStatus::Win2Stars);

    // The current level replays the last load to a late subscriber.
    Recorder<GameLevelPtr> current(world.container.Resolve<ICurrentLevelStream<LevelConfigData>>());
    EXPECT_EQ(current.values, (std::vector<GameLevelPtr>{levels[1]}));
}

TEST_F(LevelFlow, OnlyTheNewestRequestIsLoadedAndALevelWithoutEntryHasNone) {
    world.saves->Emit(save);
    Start();
    world.OpenSplash();
    world.selectedLevels->Emit(levels[0]);
    world.selectedLevels->Emit(levels[2]);
    world.requests.Request(InGameMenu);
    EXPECT_EQ(LoadedIds(), (std::vector<std::string>{"L3"}));
    EXPECT_FALSE(loads->values[0].LevelSaveData.HasValue);
    // The wait ended with that load: the next opening loads nothing without a new request.
    world.FinishOpening(InGameMenu);
    FinishTheLevel();
    world.requests.Request(InGameMenu);
    EXPECT_EQ(LoadedIds(), (std::vector<std::string>{"L3"}));
}

TEST_F(LevelFlow, ARequestWhileTheInGameScreenIsAlreadyOpeningIsDropped) {
    world.saves->Emit(save);
    Start();
    world.OpenSplash();
    world.requests.Request(InGameMenu);
    world.selectedLevels->Emit(levels[0]);
    EXPECT_TRUE(loads->values.empty());
    world.FinishOpening(InGameMenu);
    EXPECT_TRUE(loads->values.empty());
}

TEST_F(LevelFlow, ARequestBeforeAnySaveLoadsNothingAndItsWaitEndsThere) {
    Start();
    world.OpenSplash();
    world.selectedLevels->Emit(levels[0]);
    world.requests.Request(InGameMenu);
    EXPECT_TRUE(loads->values.empty());
    // A save that comes later does not revive the wait: the next opening loads nothing either.
    world.saves->Emit(save);
    world.FinishOpening(InGameMenu);
    FinishTheLevel();
    world.requests.Request(InGameMenu);
    EXPECT_TRUE(loads->values.empty());
}

TEST_F(LevelFlow, TheEndOfAGameGivesItsResultOnceAndNothingBeforeAnyLevel) {
    world.saves->Emit(save);
    Start();
    world.endGameTrigger->Emit();
    EXPECT_TRUE(completed->values.empty());
    EXPECT_EQ(world.gameService->calls, 0);

    world.OpenSplash();
    PlayToTheEnd(levels[0]);
    ASSERT_EQ(completed->values.size(), 1u);
    EXPECT_EQ(completed->values[0].CompletedLevel, levels[0]);
    EXPECT_EQ(completed->values[0].UserLevelStatus, UserLevelStatus::WinPerfect);
    EXPECT_EQ(world.gameService->calls, 1) << "computed once for every subscriber";
}

// A level counts as newly completed when it is won and the save, as it was at the load, had no winning entry.
TEST_F(LevelFlow, NewlyCompletedAgainstTheSaveAsLoaded) {
    struct Row {
        std::string name;
        std::shared_ptr<const GameSave::Entry> entry;  // none: no entry
        UserLevelStatus result;
        bool isNew;
    };
    const std::vector<Row> rows{
        {"no entry, won", nullptr, UserLevelStatus::WinPerfect, true},
        {"started, won", testing::SaveEntry(UserLevelStatus::Started), UserLevelStatus::Win1Star, true},
        {"lost, won", testing::SaveEntry(UserLevelStatus::Lose), UserLevelStatus::Win3Stars, true},
        {"locked, won", testing::SaveEntry(UserLevelStatus::Locked), UserLevelStatus::Win2Stars, true},
        {"won, won again", testing::SaveEntry(UserLevelStatus::Win1Star), UserLevelStatus::WinPerfect, false},
        {"perfect, won again", testing::SaveEntry(UserLevelStatus::WinPerfect), UserLevelStatus::Win1Star, false},
        {"no entry, lost", nullptr, UserLevelStatus::Lose, false},
        {"started, still started", testing::SaveEntry(UserLevelStatus::Started), UserLevelStatus::Started, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        engine::testing::EngineScope scope;
        TransitionWorld game;
        auto level = testing::MakeLevel(1, "L1");
        auto rowSave = GameSave::CreateDefault();
        if (row.entry)
            rowSave->LevelSaveData.Set("L1", row.entry);
        game.saves->Emit(rowSave);
        game.gameService->status = row.result;
        game.Start();
        Recorder<GameResult> gameResults(
            game.container.Resolve<IGameCompletedStream<LevelConfigData, LevelResultData>>());
        Recorder<GameResult> newResults(
            game.container.Resolve<INewLevelCompletedStream<LevelConfigData, LevelResultData>>());
        game.OpenSplash();
        game.selectedLevels->Emit(level);
        game.requests.Request(InGameMenu);
        // The save changes during the game: the test still uses the entry as it was at the load.
        rowSave->LevelSaveData.Set("L1", testing::SaveEntry(UserLevelStatus::WinPerfect));
        game.endGameTrigger->Emit();
        EXPECT_EQ(gameResults.values.size(), 1u);
        EXPECT_EQ(newResults.values.size(), row.isNew ? 1u : 0u);
    }
}

TEST_F(LevelFlow, RetryNextAndResumeNameTheirLevels) {
    world.saves->Emit(save);
    Start();
    Recorder<GameLevelPtr> retries(world.container.Resolve<IWantToRetryLastCompletedLevelStream<LevelConfigData>>());
    Recorder<GameLevelPtr> nexts(world.container.Resolve<IWantToPlayNextLevelStream<LevelConfigData>>());
    Recorder<GameLoaded> resumes(world.container.Resolve<IWantToResumeInGameStream<LevelConfigData, LevelSaveData>>());
    // Before any completed game, Retry and Next name nothing; before any load, Resume neither.
    world.scene.endGameRetryButton->Press();
    world.scene.nextLevelButton->PressedOverEntered();
    world.scene.pauseResumeButton->PressedOverEntered();
    EXPECT_TRUE(retries.values.empty() && nexts.values.empty() && resumes.values.empty());

    world.OpenSplash();
    PlayToTheEnd(levels[2]);
    world.scene.endGameRetryButton->Press();
    world.scene.nextLevelButton->PressedOverEntered();
    world.scene.pauseResumeButton->PressedOverEntered();
    EXPECT_EQ(retries.values, (std::vector<GameLevelPtr>{levels[2]}));
    // After the last level of the catalogue comes the one its NextLevel names: the first.
    EXPECT_EQ(nexts.values, (std::vector<GameLevelPtr>{levels[0]}));
    ASSERT_EQ(resumes.values.size(), 1u);
    EXPECT_EQ(resumes.values[0].LevelConfiguration, levels[2]);
}

TEST_F(LevelFlow, PauseRetryAndTheBackKeyOnTheOpenEndOfLevelScreenRetryTheCurrentLevel) {
    world.saves->Emit(save);
    Start();
    Recorder<GameLevelPtr> retries(world.container.Resolve<IWantToRetryCurrentLevelStream<LevelConfigData>>());
    world.OpenSplash();
    PressBack();  // on the splash screen
    world.selectedLevels->Emit(levels[1]);
    world.requests.Request(InGameMenu);
    world.FinishOpening(InGameMenu);
    PressBack();  // in game
    EXPECT_TRUE(retries.values.empty());
    world.scene.pauseRetryButton->Press();
    EXPECT_EQ(retries.values.size(), 1u);

    world.endGameTrigger->Emit();
    world.requests.Request(EndGameMenu);
    PressBack();  // the end-of-level screen still opening: phase 6
    EXPECT_EQ(retries.values.size(), 1u);
    world.FinishOpening(EndGameMenu);
    world.popupPhase->phase = PopupTransitionState::Opened;
    PressBack();  // a popup is up: the back key is the popup's
    world.popupPhase->phase = PopupTransitionState::Closing;
    PressBack();
    EXPECT_EQ(retries.values.size(), 1u);
    world.popupPhase->phase = PopupTransitionState::Closed;
    PressBack();
    EXPECT_EQ(retries.values, (std::vector<GameLevelPtr>{levels[1], levels[1]}));
}

// The Next button while the rate popup is up: the next level waits for the popup's closing, and a back key
// under that popup must not replace it with the current level.
TEST_F(LevelFlow, TheBackKeyUnderAPopupKeepsTheWaitingNextLevel) {
    world.saves->Emit(save);
    Start();
    world.OpenSplash();
    PlayToTheEnd(levels[0]);
    world.scene.nextLevelButton->PressedOverEntered();
    world.popupPhase->phase = PopupTransitionState::Opened;
    PressBack();
    world.popupPhase->phase = PopupTransitionState::Closed;
    world.requests.Request(InGameMenu);
    EXPECT_EQ(LoadedIds(), (std::vector<std::string>{"L1", "L2"}));
}

TEST_F(LevelFlow, TheSplashShortcutNeverFiresAndWouldNameTheLevelAfterTheLastCompleted) {
    using Stream = WantToGoToInGameFromSplashMenuStream<LevelConfigData, levels::CategoryConfigurationData>;
    world.saves->Emit(save);
    Start();
    Recorder<GameLevelPtr> shortcut(world.container.Resolve<IWantToGoToInGameFromSplashMenuStream<LevelConfigData>>());
    world.OpenSplash();
    EXPECT_TRUE(shortcut.values.empty());

    typename testing::GameCatalogue::LevelDictionary dictionary;
    for (const auto& level : levels)
        dictionary.Set(level->Id(), level);
    auto catalogue = std::make_shared<data::GameConfiguration<LevelConfigData, levels::CategoryConfigurationData>>(
        "1", std::move(dictionary), typename testing::GameCatalogue::CategoryDictionary{});
    EXPECT_EQ(Stream::LevelToPlay(catalogue, framework::Optionals::Of(levels[1])), levels[2]);
    EXPECT_EQ(Stream::LevelToPlay(catalogue, {}), levels[0]);
}

// Stands in for the game's in-game request stream: it asks for the in-game screen on the very events that give
// the level flow its level (the end-of-level Retry click, a next level, a chosen level), and is bound before
// the transition installer, as the game's composition root binds it.
template <bool AfterTheLevelFlow>
class StandInInGameRequests final : public framework::AbstractHotStream<WantToDisplayMenuParameters>,
                                    public IWantToDisplayInGameMenuStream {
public:
    using Contracts = di::Contracts<IWantToDisplayInGameMenuStream>;

protected:
    rx::Observable<WantToDisplayMenuParameters> Describe() override {
        const auto request = [](const auto&) { return WantToDisplayMenuParameters{false}; };
        auto paths = rx::Merge<WantToDisplayMenuParameters>({retryButton_->OnClick().Select(request),
                                                             FromField(nextLevels_).Select(request),
                                                             FromField(selectedLevels_).Select(request)});
        if constexpr (AfterTheLevelFlow)
            return AfterLevelFlowConnected(levelFlowConnected_, paths);
        return paths;
    }

private:
    DI_INJECT(di::WithId(retryButton_, EndGameMenuRetryButton), nextLevels_, selectedLevels_, levelFlowConnected_)
    std::shared_ptr<engine::Button> retryButton_;
    std::shared_ptr<IWantToPlayNextLevelStream<LevelConfigData>> nextLevels_;
    std::shared_ptr<IWantToPlaySelectedLevelStream<LevelConfigData>> selectedLevels_;
    std::shared_ptr<ILevelFlowConnectedStream> levelFlowConnected_;
};

TEST_F(LevelFlow, ARetryANextAndAChosenLevelEachLoadTheRightLevel) {
    world.saves->Emit(save);
    Start([](di::Container& c) { framework::DiContainerExtensions::BindStream<StandInInGameRequests<true>>(c); },
          false);
    world.OpenSplash();

    world.selectedLevels->Emit(levels[2]);  // a chosen level asks for the in-game screen itself
    EXPECT_EQ(world.State(), (MenuState{SplashMenu, InGameMenu, TransitionState::Closing | TransitionState::Opening}));
    world.FinishOpening(InGameMenu);
    FinishTheLevel();
    world.scene.endGameRetryButton->Press();
    world.FinishOpening(InGameMenu);
    FinishTheLevel();
    world.scene.nextLevelButton->PressedOverEntered();
    world.FinishOpening(InGameMenu);

    EXPECT_EQ(LoadedIds(), (std::vector<std::string>{"L3", "L3", "L1"}));
}

// Why the order needs a mechanism: the same stream subscribing to the shared events at its own start hears an
// event first whenever it reached that source before the level flow did. Here it subscribes to the Retry button
// first, so the retry loads nothing; the chosen level loads only because connecting the stream's next-level
// path happened to connect the whole level flow before the stream reached the chosen levels.
TEST_F(LevelFlow, WithoutWaitingForTheLevelFlowTheOrderIsAnAccidentOfConnection) {
    world.saves->Emit(save);
    Start([](di::Container& c) { framework::DiContainerExtensions::BindStream<StandInInGameRequests<false>>(c); },
          false);
    world.OpenSplash();
    world.selectedLevels->Emit(levels[2]);
    world.FinishOpening(InGameMenu);
    FinishTheLevel();
    world.scene.endGameRetryButton->Press();
    world.FinishOpening(InGameMenu);
    EXPECT_EQ(LoadedIds(), (std::vector<std::string>{"L3"}));
}

}  // namespace
}  // namespace screens
