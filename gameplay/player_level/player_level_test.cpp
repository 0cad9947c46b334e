/*
 * Checks the player level in two halves joined by the update signal. The first fixture wires the
 * controller, step stream and reward stream to subjects fired by hand and to a preference store; a
 * test calls Start, sends the start-up events, raises steps and settles the splash screen, then
 * reads the recorded updates, credits and stored text. The second fixture feeds updates straight
 * to the panel and advances engine time in fixed steps, so texts, bar, fade and icon arrivals can
 * be read at chosen moments.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contracts/gameplay/soft_currency.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/levels/level_result_data.h"
#include "data/localization/localization_manager.h"
#include "data/save/testing/save_fakes.h"
#include "framework/di_container_extensions.h"
#include "gameplay/player_level/player_current_level.h"
#include "gameplay/player_level/player_level_controller.h"
#include "gameplay/player_level/player_level_splash_view_controller.h"
#include "gameplay/testing/currency_scene.h"
#include "gameplay/testing/fake_economy.h"
#include "gameplay/testing/map_config.h"
#include "gameplay/testing/reward_fakes.h"
#include "levels/missions/mission.h"
#include "platform/di/container.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/prefs/testing/scoped_preference_store.h"
#include "platform/rx/rx.h"
#include "screens/testing/screen_fakes.h"

namespace gameplay {
namespace {

using Extensions = framework::DiContainerExtensions;
using screens::MenuType;
using screens::PopupTransitionState;
using screens::TransitionState;
using screens::testing::MakeStream;
using screens::testing::Recorder;
using screens::testing::SubjectStream;
using GameCompleted = screens::IGameCompletedStream<levels::LevelConfigData, levels::LevelResultData>;
using Increments = IncrementPlayerLevelStream<levels::LevelConfigData, levels::LevelResultData>;

using MissionData = levels::MissionLevelConfigurationData;
using Mission = levels::Mission<MissionData>;
using CollectRequests = levels::IWantToCollectMissionRewardStream<MissionData>;

// The player level with its step stream and its reward stream, over the real preference store.
class GameplayPlayerLevel : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the recorders, controller and container go before
    // the store and log they rely on.
    engine::ScopedLogCapture log;
    prefs::ScopedPreferenceStore store;
    // Each gain is 1, so one event is one step. The reward of 5 is what newly created levels
    // carry; stored records may hold another.
    std::shared_ptr<testing::MapConfig> config = std::make_shared<testing::MapConfig>(
        std::map<std::string, std::string, std::less<>>{{"player_level_reward_amount", "5"},
                                                        {"player_level_gain_per_upgrade", "1"},
                                                        {"player_level_gain_per_completed_level", "1"},
                                                        {"player_level_gain_per_booster", "1"}});
    std::shared_ptr<SubjectStream<rx::IObservable<WantToInitializePlayerLevelInfo>>> requests =
        MakeStream<rx::IObservable<WantToInitializePlayerLevelInfo>>();
    std::shared_ptr<SubjectStream<ILoadingCompletedStream>> loadingCompleted = MakeStream<ILoadingCompletedStream>();
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menu =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    std::shared_ptr<testing::FakeSplashPopup> splash = std::make_shared<testing::FakeSplashPopup>();
    std::shared_ptr<SubjectStream<CollectRequests>> collectRequests = MakeStream<CollectRequests>();
    std::shared_ptr<PlayerLevelController::MissionsController> missions;
    std::shared_ptr<testing::FakeEconomy> economy = std::make_shared<testing::FakeEconomy>();
    std::shared_ptr<SubjectStream<GameCompleted>> completed = MakeStream<GameCompleted>();
    std::shared_ptr<SubjectStream<IBoosterStateStream>> boosters = MakeStream<IBoosterStateStream>();
    di::Container container;
    std::shared_ptr<PlayerLevelController> controller;
    std::unique_ptr<Recorder<UpdatePlayerLevelSignal>> updates;
    std::unique_ptr<Recorder<IncrementSoftCurrencyFromLevelSignal>> rewards;

    // Takes the container up but sends no start-up event, so a test can plant a stored record
    // before it and raise early steps after it.
    void Start() {
        auto& c = container;
        c.Bind<data::IConfigValuesService>().FromInstance(config);
        c.Bind<rx::IObservable<WantToInitializePlayerLevelInfo>>().FromInstance(requests);
        c.Bind<ILoadingCompletedStream>().FromInstance(loadingCompleted);
        c.Bind<screens::ICurrentMenuStateStream>().FromInstance(menu);
        c.Bind<ISplashPopupController>().FromInstance(splash);
        c.Bind<CollectRequests>().FromInstance(collectRequests);
        Extensions::BindController<PlayerLevelController::MissionsController>(c);
        c.Bind<IUserAttributesController>().FromInstance(economy);
        c.Bind<GameCompleted>().FromInstance(completed);
        c.Bind<IBoosterStateStream>().FromInstance(boosters);
        Extensions::BindController<PlayerLevelController>(c);
        Extensions::BindStream<Increments>(c);
        Extensions::BindStream<IncrementSoftCurrencyFromPlayerLevelStream>(c);
        c.Start();
        controller = c.Resolve<PlayerLevelController>();
        missions = c.Resolve<PlayerLevelController::MissionsController>();
        // Subscribed before loading completes, because updates are not replayed.
        updates =
            std::make_unique<Recorder<UpdatePlayerLevelSignal>>(c.Resolve<rx::IObservable<UpdatePlayerLevelSignal>>());
        rewards = std::make_unique<Recorder<IncrementSoftCurrencyFromLevelSignal>>(
            c.Resolve<IIncrementSoftCurrencyFromPlayerLevelStream>());
    }

    // The request has to precede the end of loading, which creates a missing level and publishes
    // the first update.
    void StartUp() {
        requests->Emit();
        loadingCompleted->Emit();
    }
    void SettleSplash() { menu->Set(MenuType::LoadingMenu, MenuType::SplashMenu, TransitionState::Done); }
    // Forced notification makes each write an event of its own, so ten writes give ten steps while
    // the gain is 1.
    void Upgrades(int count) {
        for (int i = 0; i < count; ++i)
            economy->number.SetValueAndForceNotify(economy->number.Value() + 1);
    }
    // Reads the saved text and not the controller's copy, so an expectation on it proves that
    // progress was written.
    PlayerCurrentLevel Stored() {
        return PlayerCurrentLevel::FromJson(store.Store().GetString(PlayerLevelController::CurrentPlayerLevel)).Value;
    }
};

TEST(GameplayPlayerCurrentLevel, StepsAndTheStoredText) {
    PlayerCurrentLevel level(1, 5);
    // The total grows with the level number and not with the reward: 11 for level 1, 17 for level
    // 7 with a reward of 3.
    EXPECT_EQ(level.TotalSteps(), 11);
    level.Increment(12);
    EXPECT_EQ(level.CompletedSteps(), 11);  // the twelfth step is lost
    // Key names and their order are compared literally; saved texts are read back by these names.
    EXPECT_EQ(level.ToJson(), R"({"id":1,"ra":5,"tstp":11,"dcstp":0,"cstp":11,"col":false})");
    EXPECT_EQ(PlayerCurrentLevel::FromJson(level.ToJson()).Value, level);
    // Two ways to fail: the text null reads as an empty result, while a field of the wrong type
    // throws, so a reader has to handle both.
    EXPECT_FALSE(PlayerCurrentLevel::FromJson("null").HasValue);
    EXPECT_ANY_THROW(PlayerCurrentLevel::FromJson("{\"id\":\"one\"}"));
    EXPECT_EQ(PlayerCurrentLevel(7, 3).TotalSteps(), 17);
}

TEST_F(GameplayPlayerLevel, FirstStartCreatesLevelOneAndElevenUpgradesPayItsReward) {
    Start();
    // The economy's start-up load comes before the step: dropped.
    Upgrades(5);
    bool answered = false;
    auto answer = rx::From(container.Resolve<rx::IObservable<PlayerLevelInitializedInfo>>())
                      .Subscribe([&](const PlayerLevelInitializedInfo&) { answered = true; });
    EXPECT_FALSE(answered);
    StartUp();
    EXPECT_TRUE(answered);
    ASSERT_EQ(updates->values.size(), 1u);
    EXPECT_EQ(updates->values[0], (UpdatePlayerLevelSignal{1, 0, 0, 11, false, false, 5, {}}));
    EXPECT_EQ(Stored(), PlayerCurrentLevel(1, 5));

    // Exactly fills the level. Had the five early upgrades counted, the cap at 11 would hide them
    // here, which is why the 0 completed steps are checked first.
    Upgrades(11);
    EXPECT_EQ(Stored().CompletedSteps(), 11);
    SettleSplash();
    ASSERT_EQ(updates->values.size(), 2u);
    PlayerCurrentLevel next(2, 5);
    EXPECT_EQ(updates->values[1],
              (UpdatePlayerLevelSignal{1, 0, 11, 11, true, true, 5, framework::Optionals::Of(next)}));
    // One credit for two updates: the start-up update paid nothing.
    EXPECT_EQ(rewards->values, std::vector<IncrementSoftCurrencyFromLevelSignal>{{5}});
    EXPECT_EQ(Stored(), next);
    EXPECT_EQ(controller->PlayerCurrentLevel().Value, next);
    answer->Dispose();
}

TEST_F(GameplayPlayerLevel, StepsComeFromUpgradesGamesAndBoosterStarts) {
    Start();
    StartUp();
    Upgrades(1);
    economy->offline.SetValueAndForceNotify(2);
    completed->Emit(data::testing::WinOf(data::testing::MakeLevel("L1"), 0.0f, std::nullopt));
    boosters->Emit({BoosterType::Speed, true});
    // The end of a booster and a start without a type add nothing.
    boosters->Emit({BoosterType::Speed, false});
    boosters->Emit({BoosterType::None, true});
    // Changed while the stream is connected: the next start is worth 3, which shows that the gain
    // is read per event.
    config->values["player_level_gain_per_booster"] = "3";
    boosters->Emit({BoosterType::MoneyMultiplier, true});
    // The sum of 7 stays below the 11 steps of level 1, so the cap cannot hide a miscount.
    EXPECT_EQ(Stored().CompletedSteps(), 1 + 1 + 1 + 1 + 3);
}

TEST_F(GameplayPlayerLevel, TheRewardWaitsForTheSplashPopupAndTheMissions) {
    // Planted before Start. All 13 steps are done but 4 were shown, and the reward of 9 differs
    // from the configured 5 to tell the two sources apart.
    store.Store().SetString(PlayerLevelController::CurrentPlayerLevel,
                            R"({"id":3,"ra":9,"tstp":13,"dcstp":4,"cstp":13,"col":false})");
    Start();
    StartUp();
    // Full at start-up: shown without a reward.
    EXPECT_EQ(updates->values.back(), (UpdatePlayerLevelSignal{3, 4, 13, 13, false, false, 9, {}}));
    EXPECT_TRUE(rewards->values.empty());

    // Two completed steps finish this mission, yet its shown count lags behind, which is the first
    // of two states that hold the payment back.
    auto mission = std::make_shared<Mission>(1, 1, 5, 2);
    mission->SetCompletedSteps(std::int64_t{2});
    auto running = std::make_shared<levels::RunningMissions<MissionData>>();
    running->Missions.push_back(mission);
    missions->SetRunningMissions(running);
    // Opened before the splash screen settles, so the popup blocks first; after it closes the
    // mission is the remaining obstacle.
    splash->Set(SplashPopupType::OfflineEarnings, PopupTransitionState::Opened);
    SettleSplash();
    splash->Set(SplashPopupType::OfflineEarnings, PopupTransitionState::Closed);
    EXPECT_TRUE(rewards->values.empty());  // a mission has unseen progress

    mission->UpdateDisplayedCompletedSteps();  // completed, not collected
    // The repeated Closed event makes the controller look again, so each change to the mission is
    // followed by one.
    splash->Set(SplashPopupType::Missions, PopupTransitionState::Closed);
    EXPECT_TRUE(rewards->values.empty());
    mission->SetAsCollected();
    splash->Set(SplashPopupType::Missions, PopupTransitionState::Closed);
    EXPECT_EQ(rewards->values, std::vector<IncrementSoftCurrencyFromLevelSignal>{{9}});
    EXPECT_EQ(Stored(), PlayerCurrentLevel(4, 5));

    // Nothing new: the next settled splash shows the level again without animation or reward.
    menu->Set(MenuType::LevelMenu, MenuType::SplashMenu, TransitionState::Done);
    // Level 4 needs 14 steps and has none, so this update neither animates nor pays and the credit
    // count stays at 1.
    EXPECT_EQ(updates->values.back(), (UpdatePlayerLevelSignal{4, 0, 0, 14, false, false, 5, {}}));
    EXPECT_EQ(rewards->values.size(), 1u);
}

TEST_F(GameplayPlayerLevel, AStoredTextThatDoesNotReadIsTreatedAsMissing) {
    store.Store().SetString(PlayerLevelController::CurrentPlayerLevel, "{not json");
    Start();
    requests->Emit();
    // The unreadable text leaves nothing held; the new level 1 comes with the end of loading and
    // overwrites it.
    EXPECT_FALSE(controller->PlayerCurrentLevel().HasValue);
#ifndef NDEBUG
    // Looked for only without NDEBUG, so a build that defines it passes with no such entry.
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error,
                                    "PlayerLevelController - Error while deserializing the player level from the "
                                    "player prefs."));
#endif
    loadingCompleted->Emit();
    EXPECT_EQ(Stored(), PlayerCurrentLevel(1, 5));
}

// The panel over a scene of texts, a bar, a fade group and the flying icons.
class GameplayPlayerLevelPanel : public ::testing::Test {
protected:
    engine::testing::EngineScope scope;
    engine::ScopedLogCapture log;
    testing::CurrencyScene scene;
    std::shared_ptr<data::LocalizationManager> localization = std::make_shared<data::LocalizationManager>();
    std::shared_ptr<SubjectStream<rx::IObservable<UpdatePlayerLevelSignal>>> updates =
        MakeStream<rx::IObservable<UpdatePlayerLevelSignal>>();
    // Two labels share one id, to show that the panel writes each of them.
    PlayerLevelSplashViewController::Texts levelTexts = scene.MakeTexts("Level", 2);
    PlayerLevelSplashViewController::Texts stepsTexts = scene.MakeTexts("Steps", 1);
    PlayerLevelSplashViewController::Texts rewardTexts = scene.MakeTexts("Reward", 1);
    std::shared_ptr<ui::DoubleColorProgressBarScript> bar;
    std::shared_ptr<engine::CanvasGroup> group;
    di::Container container;

    void SetUp() override {
        // A header row with the language code, then one text whose {0} takes the level number.
        // SetLanguage picks the column.
        localization->LoadFromString("Keys,en_US\nSplash_Player_Level_Text,Level {0}\n");
        localization->SetLanguage("en_US");
        auto barObject = engine::SceneObject::Create("Bar", scene.canvasObject.get());
        barObject->AddComponent<engine::RectTransform>();
        bar = barObject->AddComponent<ui::DoubleColorProgressBarScript>();
        bar->firstColorFillRoot = barObject->CreateChild("First")->AddComponent<engine::RectTransform>();
        bar->secondColorFillRoot = barObject->CreateChild("Second")->AddComponent<engine::RectTransform>();
        group = barObject->AddComponent<engine::CanvasGroup>();
        auto& c = container;
        c.Bind<data::ILocalizationManager>().FromInstance(localization);
        c.Bind<rx::IObservable<UpdatePlayerLevelSignal>>().FromInstance(updates);
        c.Bind<ui::SoftCurrencyIncrementAnimatorScript>().FromInstance(scene.animator);
        const auto bindTexts = [&](const char* id, const PlayerLevelSplashViewController::Texts& texts) {
            for (const auto& text : texts)
                c.Bind<engine::Text>().WithId(id).FromInstance(text);
        };
        bindTexts("SplashMenu/PlayerLevel/LevelText", levelTexts);
        bindTexts("SplashMenu/PlayerLevel/ProgressBar/Text", stepsTexts);
        bindTexts("SplashMenu/PlayerLevel/RewardAmountText", rewardTexts);
        c.Bind<ui::DoubleColorProgressBarScript>().WithId("SplashMenu/PlayerLevel/ProgressBar").FromInstance(bar);
        c.Bind<engine::CanvasGroup>().WithId("SplashMenu/PlayerLevel/Container").FromInstance(group);
        c.Bind<ui::SoftCurrencyIcon>()
            .WithId("SplashMenu/PlayerLevel/SoftCurencyIcon")
            .FromInstance(scene.MakeIcon("PanelIcon"));
        c.Bind<ui::SoftCurrencyIcon>()
            .WithId("NavigationMenu/SoftCurrencyIcon")
            .FromInstance(scene.MakeIcon("NavigationIcon"));
        for (const char* id : {"SplashMenu/Camera", "NavigationMenu/Camera", "Foreground/Camera"}) {
            auto camera = engine::SceneObject::Create(id, scene.canvasObject.get())->AddComponent<engine::Camera>();
            c.Bind<engine::Camera>().WithId(id).FromInstance(camera);
        }
        Extensions::BindController<PlayerLevelSplashViewController>(c);
        c.Start();
        scope.Step();
    }
    // Steps are 0.02 s long and the quotient is cut to a whole number, so the checks leave a
    // margin around the moments they test.
    void Run(float seconds) { scope.Step(static_cast<int>(seconds / 0.02f)); }
};

TEST_F(GameplayPlayerLevelPanel, APaidLevelFliesItsRewardAndSwitchesToTheNextLevel) {
    // Without animation the bar stands at 4 / 11, about 0.36, before a single step has run.
    updates->Emit({1, 0, 4, 11, false, false, 5, {}});
    EXPECT_EQ(levelTexts[1]->GetText(), "Level 1");
    EXPECT_EQ(stepsTexts[0]->GetText(), "4/11");
    EXPECT_EQ(rewardTexts[0]->GetText(), "5");
    EXPECT_FLOAT_EQ(bar->Progress(), 4.0f / 11.0f);

    // A reward of 3 flies three icons; then the panel shows level 2 at 0 of 12 steps.
    updates->Emit({1, 4, 11, 11, true, true, 3, framework::Optionals::Of(PlayerCurrentLevel(2, 7))});
    // Progress() already gives the target although no step of the bar's 0.5 s animation has run.
    EXPECT_FLOAT_EQ(bar->Progress(), 1.0f);
    // The pause of 0.5 s and the flight of 1.5 s end at 2.0 s; the old texts stay for the 1.5 s
    // hold that follows.
    Run(2.1f);
    EXPECT_EQ(scene.arrivals, 3);
    EXPECT_EQ(levelTexts[0]->GetText(), "Level 1");
    // Now at 3.9 s: the fade-out ended at 2.0 + 1.5 + 0.25 = 3.75 s, and the texts and bar were
    // rewritten at that moment.
    Run(1.8f);
    EXPECT_EQ(levelTexts[0]->GetText(), "Level 2");
    EXPECT_EQ(stepsTexts[0]->GetText(), "0/12");
    EXPECT_EQ(rewardTexts[0]->GetText(), "7");
    EXPECT_FLOAT_EQ(bar->Progress(), 0.0f);
    Run(0.2f);  // the fade back ends 4 s after the update
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);

    // A reward of 20 flies five.
    updates->Emit({2, 0, 12, 12, true, true, 20, {}});
    // Without a next level the sequence ends with the flight at 2.0 s, and arrivals keep adding
    // up, hence 3 + 5.
    Run(2.5f);
    EXPECT_EQ(scene.arrivals, 3 + 5);
}

}  // namespace
}  // namespace gameplay
