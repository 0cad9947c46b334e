/*
 * Drives the missions controllers through a real dependency container, with fake streams standing
 * in for games, purchases, boosters, ads and the remote configuration. A test prepares the inputs,
 * starts the container, sends events or moves the engine loop on, and then checks the published
 * set, the stored preference text, the log lines, the payments and the popup rows.
 * GameMissionsTest holds the shared fakes; one derived fixture adds a published set for progress,
 * and another builds the popup scene. Bindings have to be made before the container starts, while
 * the scripted picks and the configuration may change between two creations because each creation
 * takes them afresh.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "contracts/data/user_save_data.h"
#include "data/localization/localization_manager.h"
#include "levels/missions/game_missions_controller.h"
#include "levels/missions/game_missions_installer.h"
#include "levels/missions/missions_controller.h"
#include "levels/missions/missions_json.h"
#include "levels/missions/missions_popup_controller.h"
#include "levels/missions/missions_popup_visibility_controller.h"
#include "levels/missions/testing/mission_popup_scene.h"
#include "levels/missions/testing/missions_fakes.h"
#include "levels/testing/level_fixtures.h"
#include "platform/di/container.h"
#include "platform/engine/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/graphics.h"
#include "platform/engine/log.h"
#include "platform/engine/particles.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/testing/scoped_preference_store.h"
#include "platform/rx/rx.h"
#include "ui/testing/soft_currency_icon_fixture.h"

namespace levels {
namespace {

using Data = MissionLevelConfigurationData;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Row = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int64_t>;  // kind, tier, reward, steps
using GameCompleted = screens::EndGameResult<LevelConfigData, LevelResultData>;
using RewardedResult = ads::AdRewardedResult<ads::RewardedAdSourceType>;

// Base fixture of the tests below. Inside namespace levels a plain testing:: means
// levels::testing, which holds the fakes, so GoogleTest's own names need the leading ::testing.
// The expected rows rely on the configuration that the remote fake holds until a test replaces it.
class GameMissionsTest : public ::testing::Test {
protected:
    // Bindings are made here but nothing is started, so a test can still store preferences,
    // replace the configuration or add bindings before it calls Start(). A derived fixture that
    // wants the popup must set withPopup before it calls this method, because the collect stream
    // is bound here or left to the popup.
    void SetUp() override {
        chipRoot = engine::SceneObject::Create("MissionsChipRoot");
        auto& c = container;
        // With the popup, collect requests come from it.
        if (!withPopup)
            c.Bind<IWantToCollectMissionRewardStream<Data>>().FromInstance(collect);
        // The controller gets each input as an interface, while the fixture keeps the concrete
        // fake. Both point to the same object, so a Send() or a changed field in a test reaches
        // the running controller directly.
        c.Bind<rx::IObservable<gameplay::WantToInitializeMissionsInfo>>().FromInstance(wantToInitialize);
        c.Bind<gameplay::ILoadingCompletedStream>().FromInstance(loadingCompleted);
        c.Bind<data::IConfigValuesService>().FromInstance(remote);
        // The container receives a read-only view of the save property. The test keeps the
        // writable side, which lets CompletedLevels() change the player's progress after the
        // controller has started.
        c.Bind<rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<LevelSaveData>>>().FromInstance(
            save.AsReadOnly());
        c.Bind<screens::IGameCompletedStream<LevelConfigData, LevelResultData>>().FromInstance(gameCompleted);
        c.Bind<gameplay::IUserBoughtUpgradeStream>().FromInstance(upgrades);
        c.Bind<gameplay::IBoosterStateStream>().FromInstance(boosters);
        c.Bind<gameplay::IEndGameMoneyBonus>().FromInstance(bonus);
        c.Bind<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>>().FromInstance(rewarded);
        // Only kinds 1 and 4 have a title in this table. Kind 2 is known to the controller but has
        // no row here, so its title comes back as the bare key, and the title test depends on
        // that.
        auto localization = std::make_shared<data::LocalizationManager>();
        localization->LoadFromString(
            "key,en_US\nMissions_Type1_Title,Clear {0} levels\nMissions_Type4_Title,Earn {0}\n");
        localization->SetLanguage("en_US");
        c.Bind<data::ILocalizationManager>().FromInstance(localization);
        // Scene objects are bound under an id, since the type alone would not say which object is
        // meant. The id has to be the same constant that the controller's injection list names.
        c.Bind<engine::SceneObject>().FromInstance(chipRoot).WithId(GameMissionsIds::MissionsChipRoot);
        c.Bind<IMissionsRandom>().FromInstance(random);
        c.Install<MissionsInstaller<Data>>();
        framework::DiContainerExtensions::BindController<GameMissionsController>(c);
    }

    // Starts the container first and then fetches the controllers, so that a test works with the
    // same instances the container runs. The members missions and game are null until this has
    // been called, and Set() and Rows() must not be used earlier.
    void Start() {
        container.Start();
        missions = container.Resolve<MissionsController<Data>>();
        game = container.Resolve<GameMissionsController>();
    }

    // Replaces the save with one that holds count finished levels, alternating perfect wins and
    // losses. Losses count as completed too: for 11 the list has 6 wins and 5 losses, and the
    // controller's log still reports 11.
    void CompletedLevels(int count) {
        std::vector<std::pair<std::string, screens::UserLevelStatus>> entries;
        for (int i = 0; i < count; ++i)
            entries.emplace_back("L" + std::to_string(i),
                                 i % 2 ? screens::UserLevelStatus::Lose : screens::UserLevelStatus::WinPerfect);
        save.SetValue(data::CurrentUserSaveData<LevelSaveData>(::levels::testing::MakeSave(entries)));
    }

    // Gives the published set, or null as long as none has been published. Use this rather than
    // Rows() to tell a missing set from an empty one.
    std::shared_ptr<RunningMissions<Data>> Set() const {
        const auto& value = missions->RunningMissions()->Value();
        return value.HasValue ? value.Value : nullptr;
    }

    // Flattens the set into comparable tuples in the order of its missions. That order is part of
    // what the tests check: the creation tests list the rows by tier. The result is empty both
    // without a set and with a set of no missions.
    std::vector<Row> Rows() const {
        std::vector<Row> rows;
        if (auto set = Set())
            for (const auto& m : set->Missions)
                rows.emplace_back(m->MissionConfigurationId(), m->LevelId(), m->RewardAmount(), m->TotalSteps());
        return rows;
    }

    // Returns the captured messages of one level since the fixture was built, so lines from an
    // earlier creation in the same test are still among them. This is why most checks look for a
    // contained line and not for an exact list.
    std::vector<std::string> Lines(engine::LogLevel level) { return log.Sink().Messages(level); }

    // Read once, in the base SetUp(). Setting it later has no effect on the bindings.
    bool withPopup = false;
    // Members are built in this order and destroyed in reverse. The engine scope therefore exists
    // before any scene object, also before those that a derived fixture creates in its member
    // initializers, and it is the last of these to go. The member's name does not hide the
    // namespace, because a name in front of :: is looked up among namespaces and types only.
    engine::testing::EngineScope engine;
    prefs::ScopedPreferenceStore preferences;
    engine::ScopedLogCapture log;
    std::shared_ptr<engine::SceneObject> chipRoot;
    std::shared_ptr<testing::SubjectStream<IWantToCollectMissionRewardStream<Data>, std::shared_ptr<IMission<Data>>>>
        collect = std::make_shared<
            testing::SubjectStream<IWantToCollectMissionRewardStream<Data>, std::shared_ptr<IMission<Data>>>>();
    // This one is a replay subject, so a start-up request sent before the controller subscribes
    // would still reach it. The tests here send it after Start().
    std::shared_ptr<rx::ReplaySubject<gameplay::WantToInitializeMissionsInfo>> wantToInitialize =
        std::make_shared<rx::ReplaySubject<gameplay::WantToInitializeMissionsInfo>>();
    std::shared_ptr<testing::SubjectStream<gameplay::ILoadingCompletedStream, rx::Unit>> loadingCompleted =
        std::make_shared<testing::SubjectStream<gameplay::ILoadingCompletedStream, rx::Unit>>();
    std::shared_ptr<testing::MissionsRemoteConfig> remote = std::make_shared<testing::MissionsRemoteConfig>();
    rx::ReactiveProperty<data::CurrentUserSaveData<LevelSaveData>> save{
        data::CurrentUserSaveData<LevelSaveData>(::levels::testing::MakeSave({}))};
    std::shared_ptr<
        testing::SubjectStream<screens::IGameCompletedStream<LevelConfigData, LevelResultData>, GameCompleted>>
        gameCompleted = std::make_shared<
            testing::SubjectStream<screens::IGameCompletedStream<LevelConfigData, LevelResultData>, GameCompleted>>();
    std::shared_ptr<testing::SubjectStream<gameplay::IUserBoughtUpgradeStream, rx::Unit>> upgrades =
        std::make_shared<testing::SubjectStream<gameplay::IUserBoughtUpgradeStream, rx::Unit>>();
    std::shared_ptr<testing::SubjectStream<gameplay::IBoosterStateStream, gameplay::BoosterState>> boosters =
        std::make_shared<testing::SubjectStream<gameplay::IBoosterStateStream, gameplay::BoosterState>>();
    std::shared_ptr<testing::FakeEndGameMoneyBonus> bonus = std::make_shared<testing::FakeEndGameMoneyBonus>();
    std::shared_ptr<testing::SubjectStream<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>, RewardedResult>>
        rewarded = std::make_shared<
            testing::SubjectStream<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>, RewardedResult>>();
    // Hands out the scripted picks in order and records in askedCounts how many candidates each
    // draw had. A test that finds picks empty afterwards knows that the creation drew exactly as
    // often as planned.
    std::shared_ptr<testing::ScriptedMissionsRandom> random = std::make_shared<testing::ScriptedMissionsRandom>();
    // Declared after the fakes, so it is destroyed before the test's own references to them. The
    // two controllers below it are released even earlier.
    di::Container container;
    std::shared_ptr<MissionsController<Data>> missions;
    std::shared_ptr<GameMissionsController> game;
};

// --- Creation -------------------------------------------------------------------------------------------------

TEST_F(GameMissionsTest, ANewPlayerGetsOneMissionPerTierFromTheScriptedPicks) {
    // The counts the random source was asked for are compared as well as the rows, so a creation
    // that reaches the right rows through a different sequence of draws fails too.
    struct Case {
        std::vector<std::int32_t> picks;
        std::vector<std::int32_t> askedCounts;
        std::vector<Row> rows;
    };
    const std::vector<Case> cases{
        // ClearLevels at tier 1; EarnMoney, alone on tier 2, takes it without a draw; tier 3 drawn of two.
        {{0, 1}, {3, 2}, {{1, 1, 5, 1}, {4, 2, 20, 15000}, {3, 3, 50, 5}}},
        {{1, 0}, {3, 2}, {{2, 1, 5, 5}, {4, 2, 20, 15000}, {1, 3, 50, 10}}},
        // EarnMoney at tier 1: tier 2 drawn of three, tier 3 of the two left.
        {{2, 2, 0}, {3, 3, 2}, {{4, 1, 5, 5000}, {3, 2, 20, 3}, {1, 3, 50, 10}}},
        {{2, 0, 1}, {3, 3, 2}, {{4, 1, 5, 5000}, {1, 2, 20, 2}, {3, 3, 50, 5}}},
    };
    Start();
    for (const auto& c : cases) {
        // The same controller runs all the cases, so the script and the recorded counts are
        // renewed before each creation. Counts left from the case before would otherwise be
        // compared again.
        random->picks.assign(c.picks.begin(), c.picks.end());
        random->askedCounts.clear();
        game->CreateNewMissions();
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(random->askedCounts, c.askedCounts);
        EXPECT_TRUE(random->picks.empty());
        EXPECT_TRUE(game->RemainingMissionLevels().empty());
    }
    EXPECT_THAT(Lines(engine::LogLevel::Info),
                ::testing::Contains("#MISSIONS# Adding mission (id : 4, level : 2) to the running missions"));
    EXPECT_THAT(Lines(engine::LogLevel::Warning),
                ::testing::Contains("#MISSIONS# GameMissionsController - Creating new missions !"));
}

// With tier 3 gone, kind 1 is left with tiers 1 and 2, and this changes who is drawn. In {1, 1} at
// 11 levels, kind 2 takes tier 1, so kinds 1 and 4 each have only tier 2 left. Index 1 of the two
// is kind 4, and tier 3 then goes to kind 3 without a third draw.
TEST_F(GameMissionsTest, ElevenAndThirtyOneCompletedLevelsDropTheThirdClearLevelsTier) {
    struct Case {
        int completed;
        std::vector<std::int32_t> picks;
        std::vector<Row> rows;
    };
    const std::vector<Case> cases{
        // BuyUpgrades at tier 1; ClearLevels and EarnMoney both alone on tier 2, drawn; UseBoosters then alone on 3.
        {11, {1, 1}, {{2, 1, 5, 5}, {4, 2, 20, 60000}, {3, 3, 50, 5}}},
        {11, {0, 0}, {{1, 1, 5, 2}, {4, 2, 20, 60000}, {2, 3, 50, 15}}},
        {31, {0, 1}, {{1, 1, 5, 3}, {4, 2, 20, 150000}, {3, 3, 50, 5}}},
        {31, {1, 0}, {{2, 1, 5, 5}, {1, 2, 20, 4}, {3, 3, 50, 5}}},
    };
    Start();
    for (const auto& c : cases) {
        // The save changes after the controller has started, so this also checks that the
        // completed count is read at creation and not kept from the start. Kind 1's tier 1 asks
        // for 2 steps at 11 levels and for 3 at 31.
        CompletedLevels(c.completed);
        random->picks.assign(c.picks.begin(), c.picks.end());
        game->CreateNewMissions();
        EXPECT_EQ(Rows(), c.rows) << c.completed;
        EXPECT_TRUE(random->picks.empty());
        EXPECT_THAT(Lines(engine::LogLevel::Info),
                    ::testing::Contains("#MISSIONS# Removing level id 3 of the mission 1 because their is no available "
                                        "variant regarding the completed levels of the player (" +
                                        std::to_string(c.completed) + ")"));
    }
}

// Tiers 1 and 2 both go to kind 2, so the final pass may use a kind that already has a mission.
// Tier 3 is refused for another reason than tier 9: its variant list is empty, which gives the
// warning as well as the removal line.
TEST_F(GameMissionsTest, ATierThatNoKindOffersStaysFirstAndTheFinalPassFillsSingleCandidateTiers) {
    // Tier 9 has no variant for this player and no other kind; kind 2 alone offers tiers 1 and 2.
    remote->missionsConfiguration =
        R"({"Missions":[{"Id":1,"Levels":[{"LevelId":9,"RewardAmount":1,"Data":{"Variants":[{"mincl":50,"maxcl":-1,"ts":1}]}}]},)"
        R"({"Id":2,"Levels":[{"LevelId":1,"RewardAmount":5,"Data":{"Variants":[{"mincl":0,"maxcl":-1,"ts":4}]}},)"
        R"({"LevelId":2,"RewardAmount":7,"Data":{"Variants":[{"mincl":0,"maxcl":-1,"ts":6}]}},)"
        R"({"LevelId":3,"RewardAmount":7,"Data":{"Variants":[]}}]}]})";
    Start();
    game->CreateNewMissions();
    EXPECT_EQ(Rows(), (std::vector<Row>{{2, 1, 5, 4}, {2, 2, 7, 6}}));
    EXPECT_THAT(game->RemainingMissionLevels(), ElementsAre(9, 3));
    EXPECT_THAT(Lines(engine::LogLevel::Error),
                ::testing::Contains("#MISSIONS# Impossible to find a mission conf for the level id : 9"));
    EXPECT_THAT(Lines(engine::LogLevel::Warning),
                ::testing::Contains("#MISSIONS# The mission with id : 2 has no variant for the level id 3"));
    EXPECT_THAT(Lines(engine::LogLevel::Info),
                ::testing::Contains("#MISSIONS# Removing level id 3 of the mission 2 because their is no available "
                                    "variant regarding the completed levels of the player (0)"));
    // The next creation tries the left-over tiers first and does not add them twice.
    game->CreateNewMissions();
    EXPECT_THAT(game->RemainingMissionLevels(), ElementsAre(9, 3));
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_TRUE(random->askedCounts.empty());
}

// The kinds form a chain. Kind 1 takes tier 1, so tier 2 is left to kind 2, and so on up to kind
// 49 on tier 49. Tier 50 is offered by kind 49 alone, which is already used. The creation gives up
// there, and the 49 missions placed so far are not published either.
TEST_F(GameMissionsTest, FiftyCyclesPublishNothing) {
    // Kind k offers tiers k and k + 1: one placement per cycle, and tier 50 is left without a kind at cycle 50.
    std::string text = R"({"Missions":[)";
    for (int k = 1; k <= 49; ++k) {
        if (k > 1)
            text += ",";
        // Doubled braces are how fmt writes a literal brace, so {{"Id":{0} becomes {"Id":1 for the
        // first kind. The index {0} is used twice, for the id and for the lower tier, and {1} is
        // the tier above it.
        text += fmt::format(R"({{"Id":{0},"Levels":[{{"LevelId":{0},"Data":{{"Variants":[{{"ts":1,"maxcl":-1}}]}}}},)"
                            R"({{"LevelId":{1},"Data":{{"Variants":[{{"ts":1,"maxcl":-1}}]}}}}]}})",
                            k, k + 1);
    }
    remote->missionsConfiguration = text + "]}";
    Start();
    game->CreateNewMissions();
    EXPECT_EQ(Set(), nullptr);
    EXPECT_THAT(
        Lines(engine::LogLevel::Error),
        ::testing::Contains("#MISSIONS# Something went wrong when trying to create missions ! Infinite loop ?"));
}

// An empty set is published like any other, but a later loading-completed event still replaces it.
// If it counted as running, the player would be left without missions until the end time.
TEST_F(GameMissionsTest, AnEmptyListPublishesAnEmptySetThatCountsAsNotRunning) {
    remote->missionsConfiguration = R"({"Missions":[]})";
    Start();
    loadingCompleted->Send({});
    ASSERT_NE(Set(), nullptr);
    EXPECT_TRUE(Set()->Missions.empty());
    // One day after 1 January 1970, the date at which the expected end time is counted from in
    // this fixture's clock.
    EXPECT_EQ(Set()->EndTime, framework::DateTime(1970, 1, 2));
    // The configuration is replaced while the controller is running, and the next creation uses
    // it, which shows that it is read again each time. The two picks serve the draws for tiers 1
    // and 3.
    remote->missionsConfiguration = std::string(data::RemoteConfigDefaultValuesService::MissionsConfigurationJson);
    random->picks = {0, 0};
    loadingCompleted->Send({});
    EXPECT_EQ(Rows().size(), 3u);
}

// --- Start-up step --------------------------------------------------------------------------------------------

TEST_F(GameMissionsTest, TheStepAnswersFalseAfterReadingTheStoredSetWhichThenCountsAsRunning) {
    auto stored = std::make_shared<RunningMissions<Data>>();
    auto collected = std::make_shared<Mission<Data>>(2, 1, 5, 1);
    collected->SetCompletedSteps(std::int32_t{1});
    collected->SetAsCollected();
    stored->Missions = {collected};
    const std::string text = WriteRunningMissions(*stored, std::chrono::seconds{0});
    prefs::Preferences::SetString("user_missions", text);

    Start();
    std::vector<gameplay::MissionsInitializedInfo> answers;
    wantToInitialize->OnNext({});
    // Subscribes after the request has been answered. The answer is still received because the
    // controller keeps it in a replay subject, so listeners do not depend on the order in which
    // they start.
    auto late = rx::From(std::static_pointer_cast<rx::IObservable<gameplay::MissionsInitializedInfo>>(game))
                    .Subscribe([&](const gameplay::MissionsInitializedInfo& info) { answers.push_back(info); });
    EXPECT_THAT(answers, ElementsAre(gameplay::MissionsInitializedInfo{false}));
    EXPECT_EQ(Rows(), (std::vector<Row>{{2, 1, 5, 1}}));
    EXPECT_TRUE(Set()->Missions[0]->Collected());
    // The log gives the length of the stored text but not the text itself. The loop below checks
    // each captured line for a piece of the stored data.
    EXPECT_THAT(
        Lines(engine::LogLevel::Info),
        ::testing::Contains(fmt::format("#MISSIONS# GameMissionsController - Missions: {} characters", text.size())));
    for (const auto& line : log.Sink().Lines())
        EXPECT_THAT(line.Message, ::testing::Not(HasSubstr("\"Collected\"")));

    // All collected still counts as running: no new set, and the chip goes away.
    loadingCompleted->Send({});
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_FALSE(chipRoot->ActiveSelf());
}

// The backup name is already taken, so the unreadable text goes to the first numbered name, ending
// in .1, and the older backup stays as it was. The start-up step has to be answered in this case
// too, or whoever waits for it would hang.
TEST_F(GameMissionsTest, AnUnreadableStoredSetIsKeptAsideAndANewOneIsCreated) {
    prefs::Preferences::SetString("user_missions.corrupt", "older");
    prefs::Preferences::SetString("user_missions", R"({"Missions":[{"$type":"Other","LevelId":1}]})");
    Start();
    std::vector<gameplay::MissionsInitializedInfo> answers;
    auto subscription = rx::From(std::static_pointer_cast<rx::IObservable<gameplay::MissionsInitializedInfo>>(game))
                            .Subscribe([&](const gameplay::MissionsInitializedInfo& info) { answers.push_back(info); });
    wantToInitialize->OnNext({});
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(Set(), nullptr);
    EXPECT_THAT(
        Lines(engine::LogLevel::Error),
        ::testing::Contains(
            "#MISSIONS# GameMissionsController - Error while deserializing the mission from the player prefs."));
    EXPECT_EQ(prefs::Preferences::GetString("user_missions.corrupt"), "older");
    EXPECT_EQ(prefs::Preferences::GetString("user_missions.corrupt.1"),
              R"({"Missions":[{"$type":"Other","LevelId":1}]})");

    // The main key still has to become usable again: after the next creation it holds the new set,
    // while the unreadable text lives on under its backup name.
    random->picks = {0, 0};
    loadingCompleted->Send({});
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(prefs::Preferences::GetString("user_missions"), WriteRunningMissions(*Set(), std::chrono::seconds{0}));
}

// A wrong type in one field rejects the configuration as a whole, with a single error that names
// the path of the field. The start-up answer is still sent, and the creation then works on the
// built-in data: picks 0 and 0 give kind 1 on tier 1 and kind 2 on tier 3, with kind 4 between
// them.
TEST_F(GameMissionsTest, AConfigurationThatDoesNotReadFallsBackToTheBuiltInOne) {
    remote->missionsConfiguration = R"({"Missions":[{"Id":"one"}]})";
    Start();
    int answers = 0;
    auto subscription = rx::From(std::static_pointer_cast<rx::IObservable<gameplay::MissionsInitializedInfo>>(game))
                            .Subscribe([&](const gameplay::MissionsInitializedInfo&) { ++answers; });
    wantToInitialize->OnNext({});
    EXPECT_EQ(answers, 1);
    const auto errors = Lines(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("\"missions_configuration\" does not read (Missions[0].Id must be"));
    random->picks = {0, 0};
    game->CreateNewMissions();
    EXPECT_EQ(Rows(), (std::vector<Row>{{1, 1, 5, 1}, {4, 2, 20, 15000}, {2, 3, 50, 30}}));
}

TEST_F(GameMissionsTest, TheInstanceIsTheLiveControllerAndIsClearedWithIt) {
    {
        // Built directly, without the container, so none of its injected fields are set and it
        // must not be asked to do any work. The static pointer is set by construction alone, and
        // the closing brace destroys the object before the next check.
        GameMissionsController alone;
        EXPECT_EQ(GameMissionsController::Instance(), &alone);
    }
    EXPECT_EQ(GameMissionsController::Instance(), nullptr);
    Start();
    EXPECT_EQ(GameMissionsController::Instance(), game.get());
}

// Three outcomes are told apart. Kinds with a translation get their steps filled in, with
// thousands grouped, so 15000 reads 15,000. Kind 2 has no translation here and shows its key. Kind
// 7 is not a kind the controller knows, and it gives the fixed text and a warning.
TEST_F(GameMissionsTest, TitlesTranslateTheKindWithItsStepsAndOtherKindsAreNotFound) {
    Start();
    EXPECT_EQ(game->GetMissionTitle(Mission<Data>(1, 1, 5, 3)), "Clear 3 levels");
    EXPECT_EQ(game->GetMissionTitle(Mission<Data>(4, 1, 5, 15000)), "Earn 15,000");
    EXPECT_EQ(game->GetMissionTitle(Mission<Data>(2, 1, 5, 5)), "Missions_Type2_Title");
    EXPECT_EQ(game->GetMissionTitle(Mission<Data>(7, 1, 5, 5)), "*NOT FOUND*");
    EXPECT_THAT(Lines(engine::LogLevel::Warning),
                ::testing::Contains("#MISSIONS# GameMissionsController - Mission type 7 not handled !"));
}

// Zero total steps do not stop the creation. The mission is published as configured and the
// problem is only logged, so code that divides by the total has to cope with zero.
TEST_F(GameMissionsTest, AMissionOfNoStepsIsCreatedWithAWarning) {
    remote->missionsConfiguration =
        R"({"Missions":[{"Id":1,"Levels":[{"LevelId":1,"RewardAmount":5,"Data":{"Variants":[{"mincl":0,"maxcl":-1,"ts":0}]}}]}]})";
    Start();
    game->CreateNewMissions();
    EXPECT_EQ(Rows(), (std::vector<Row>{{1, 1, 5, 0}}));
    EXPECT_THAT(Lines(engine::LogLevel::Warning),
                ::testing::Contains("#MISSIONS# GameMissionsController - The mission of type 1 at level 1 has 0 total "
                                    "steps: it cannot complete"));
}

// --- Progress -------------------------------------------------------------------------------------------------

class GameMissionsProgressTest : public GameMissionsTest {
protected:
    // One mission of each kind and an unknown kind, 0 steps done.
    void SetUp() override {
        // Publishes the set directly through the missions controller instead of creating it, so
        // the kinds and totals do not depend on the configuration or on picks. Kind 4 gets 5000
        // steps because it counts money, and the others get 3.
        GameMissionsTest::SetUp();
        Start();
        auto set = std::make_shared<RunningMissions<Data>>();
        for (std::int32_t kind : {1, 2, 3, 4, 9})
            set->Missions.push_back(std::make_shared<Mission<Data>>(kind, 1, 5, kind == 4 ? 5000 : 3));
        missions->SetRunningMissions(set);
    }

    // Gives the completed steps in the order in which SetUp() added the missions: kinds 1, 2, 3, 4
    // and 9. The expected vectors below are read in that order. It needs a published set, which
    // this fixture provides.
    std::vector<std::int64_t> Steps() const {
        std::vector<std::int64_t> steps;
        for (const auto& m : Set()->Missions)
            steps.push_back(m->CompletedSteps());
        return steps;
    }

    // Sets the two fields that the tests vary and leaves the rest of the result at its defaults. A
    // gain of 12.5 has an exact binary form, so the expected money steps are exact as well.
    static GameCompleted Game(screens::UserLevelStatus status, float moneyGain) {
        GameCompleted result;
        result.UserLevelStatus = status;
        result.ResultData.MoneyGain = moneyGain;
        return result;
    }
};

TEST_F(GameMissionsProgressTest, EachEventAdvancesOnlyItsKind) {
    struct Case {
        const char* name;
        std::function<void()> send;
        std::vector<std::int64_t> steps;
    };
    // Money counts tenfold. With a bonus of 100, a won game that earned 12.5 gives (12.5 + 100) x
    // 10 = 1125 steps, and a win that earned nothing gives 1000. Doubling with multiplier 3 adds
    // 100 x (3 - 1) x 10 = 2000, because the won game has already counted the bonus once. The last
    // entry stays at 0 throughout, since no event belongs to kind 9.
    const std::vector<Case> cases{
        {"won game",
         [this] { gameCompleted->Send(Game(screens::UserLevelStatus::Win1Star, 12.5f)); },
         {1, 0, 0, 1125, 0}},
        {"perfect win",
         [this] { gameCompleted->Send(Game(screens::UserLevelStatus::WinPerfect, 0.0f)); },
         {1, 0, 0, 1000, 0}},
        {"lost game", [this] { gameCompleted->Send(Game(screens::UserLevelStatus::Lose, 50.0f)); }, {0, 0, 0, 0, 0}},
        {"started level",
         [this] { gameCompleted->Send(Game(screens::UserLevelStatus::Started, 50.0f)); },
         {0, 0, 0, 0, 0}},
        {"upgrade", [this] { upgrades->Send({}); }, {0, 1, 0, 0, 0}},
        {"booster on",
         [this] {
             boosters->Send({gameplay::BoosterType::Speed, true});
         },
         {0, 0, 1, 0, 0}},
        {"booster off",
         [this] {
             boosters->Send({gameplay::BoosterType::Speed, false});
         },
         {0, 0, 0, 0, 0}},
        {"doubled bonus, multiplier 3",
         [this] {
             // Changes the multiplier just before the event. The loop sets it back to 2 for the
             // next case.
             bonus->multiplier = 3;
             rewarded->Send({ads::RewardedAdSourceType::EndGame, ads::AdRewardedResultType::Completed});
         },
         {0, 0, 0, 2000, 0}},
        {"skipped doubling",
         [this] {
             rewarded->Send({ads::RewardedAdSourceType::EndGame, ads::AdRewardedResultType::Skipped});
         },
         {0, 0, 0, 0, 0}},
        {"other source",
         [this] {
             rewarded->Send({ads::RewardedAdSourceType::OfflineDouble, ads::AdRewardedResultType::Completed});
         },
         {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // The bonus values and the steps are reset before each case, so the expected vectors are
        // the effect of one event and not a running sum. Without this, the steps of the first case
        // would still be there in the second.
        bonus->bonus = 100;
        bonus->multiplier = 2;
        for (const auto& m : Set()->Missions)
            std::static_pointer_cast<Mission<Data>>(m)->Restore(0, 0, false);
        c.send();
        EXPECT_EQ(Steps(), c.steps) << c.name;
    }
}

// Five wins bring 5 x 1125 = 5625 money steps against a total of 5000, and five level clears and
// upgrades against totals of 3. No mission goes past its total.
TEST_F(GameMissionsProgressTest, StepsAddUpAndStopAtTheTotal) {
    bonus->bonus = 100;
    for (int i = 0; i < 5; ++i) {
        gameCompleted->Send(Game(screens::UserLevelStatus::Win2Stars, 12.5f));
        upgrades->Send({});
    }
    // 4 x 1125 = 4500, then capped at 5000; the completed missions are not advanced again.
    EXPECT_EQ(Steps(), (std::vector<std::int64_t>{3, 3, 0, 5000, 0}));
    int updates = 0;
    auto subscription = rx::From(std::static_pointer_cast<IMissionUpdatedStream<Data>>(missions))
                            .Subscribe([&](const MissionUpdatedSignal<Data>&) { ++updates; });
    // Kinds 1 and 4 would both react to a won game, but both are complete. No update signal means
    // that nothing is stored or redrawn for them either.
    gameCompleted->Send(Game(screens::UserLevelStatus::Win2Stars, 12.5f));
    EXPECT_EQ(updates, 0);
}

// Events that arrive without a set are dropped and are not made up for later. A reset advert
// creates a set only when it was watched to its end, and it does so here although
// loading-completed was never sent.
TEST_F(GameMissionsTest, NothingAdvancesBeforeASetAndACompletedResetCreatesANewSet) {
    Start();
    gameCompleted->Send(GameCompleted{});
    upgrades->Send({});
    boosters->Send({gameplay::BoosterType::Speed, true});
    EXPECT_EQ(Set(), nullptr);
    random->picks = {0, 0};
    rewarded->Send({ads::RewardedAdSourceType::MissionsReset, ads::AdRewardedResultType::Skipped});
    EXPECT_EQ(Set(), nullptr);
    rewarded->Send({ads::RewardedAdSourceType::MissionsReset, ads::AdRewardedResultType::Completed});
    EXPECT_EQ(Rows().size(), 3u);
}

// --- The framework's controller -------------------------------------------------------------------------------

TEST_F(GameMissionsTest, EverySetAndEveryUpdateIsStoredAndAReplacedSetIsNoLongerHeard) {
    Start();
    std::vector<MissionUpdatedSignal<Data>> updates;
    auto subscription = rx::From(std::static_pointer_cast<IMissionUpdatedStream<Data>>(missions))
                            .Subscribe([&](const MissionUpdatedSignal<Data>& s) { updates.push_back(s); });
    auto first = std::make_shared<RunningMissions<Data>>();
    auto mission = std::make_shared<Mission<Data>>(1, 1, 5, 3);
    first->Missions = {mission};
    missions->SetRunningMissions(first);
    // Publishing a set stores it at once, before any mission has moved.
    EXPECT_EQ(prefs::Preferences::GetString("user_missions"), WriteRunningMissions(*first, std::chrono::seconds{0}));
    mission->SetCompletedSteps(std::int32_t{2});
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].Mission, mission);
    EXPECT_THAT(prefs::Preferences::GetString("user_missions"), HasSubstr("\"CompletedSteps\":2"));

    // The same object again still notifies and listens once, not twice.
    int published = 0;
    // Subscribing delivers the current set at once, which is the first of the two notifications
    // counted below. The second comes from publishing the same object again, so the property
    // notifies even when the value is unchanged.
    auto watch = rx::From(missions->RunningMissions()).Subscribe([&](const auto&) { ++published; });
    missions->SetRunningMissions(first);
    EXPECT_EQ(published, 2);
    // One more step gives exactly one more signal. If publishing the set twice had left two
    // subscriptions on the mission, the count would be 3 and not 2.
    mission->SetCompletedSteps(std::int32_t{3});
    EXPECT_EQ(updates.size(), 2u);

    auto second = std::make_shared<RunningMissions<Data>>();
    second->Missions = {std::make_shared<Mission<Data>>(2, 1, 5, 3)};
    missions->SetRunningMissions(second);
    // The mission belongs to the replaced set, so changing it sends no signal. It must not cause a
    // store either, or the old set would overwrite the new one in the preferences.
    mission->SetAsCollected();
    EXPECT_EQ(updates.size(), 2u);
    EXPECT_EQ(prefs::Preferences::GetString("user_missions"), WriteRunningMissions(*second, std::chrono::seconds{0}));
}

// A collect request passes several gates: there must be a set, the mission must be completed and
// not yet collected, and its kind must be among the running ones. The mission is matched by kind
// and not by object, as the last part shows.
TEST_F(GameMissionsTest, ACompletedMissionIsPaidOnceByKind) {
    Start();
    std::vector<std::int32_t> paid;
    std::vector<std::shared_ptr<IMission<Data>>> collected;
    auto pay = rx::From(std::static_pointer_cast<IIncrementSoftCurrencyFromMissionStream>(missions))
                   .Subscribe([&](const IncrementSoftCurrencyFromMissionSignal& s) { paid.push_back(s.Amount); });
    auto watch = rx::From(std::static_pointer_cast<IMissionCollectedStream<Data>>(missions))
                     .Subscribe([&](const MissionCollectedSignal<Data>& s) { collected.push_back(s.Mission); });
    auto outsider = std::make_shared<Mission<Data>>(3, 2, 20, 1);
    outsider->SetCompletedSteps(std::int32_t{1});
    collect->Send(outsider);  // no set yet
    EXPECT_TRUE(paid.empty());

    auto set = std::make_shared<RunningMissions<Data>>();
    auto running = std::make_shared<Mission<Data>>(1, 1, 5, 2);
    set->Missions = {running};
    missions->SetRunningMissions(set);
    // The two requests are refused in different ways. The unfinished mission is ignored silently,
    // and the completed one of kind 3 logs the error. The exact list below holds one line, so the
    // request sent before there was a set was silent too.
    collect->Send(running);   // not completed: filtered out
    collect->Send(outsider);  // another kind
    EXPECT_TRUE(paid.empty());
    EXPECT_THAT(Lines(engine::LogLevel::Error),
                ElementsAre("#MISSIONS# MissionController - This missions is not managed by the mission controller. "
                            "How can it be ?"));

    running->SetCompletedSteps(std::int32_t{2});
    // Two requests in a row stand for a double click. The first marks the mission as collected, so
    // the second finds it already paid.
    collect->Send(running);
    collect->Send(running);
    EXPECT_THAT(paid, ElementsAre(5));
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0], running);
    EXPECT_TRUE(running->Collected());
    EXPECT_THAT(prefs::Preferences::GetString("user_missions"), HasSubstr("\"Collected\":true"));

    // A mission object outside the set that shares a running kind is paid.
    auto twin = std::make_shared<Mission<Data>>(1, 3, 50, 1);
    twin->SetCompletedSteps(std::int32_t{1});
    collect->Send(twin);
    EXPECT_THAT(paid, ElementsAre(5, 50));
    EXPECT_THAT(Lines(engine::LogLevel::Info),
                ::testing::Contains("#MISSIONS# MissionController - We clicked on collect for the mission type : 1"));
}

// --- The popup ------------------------------------------------------------------------------------------------

class MissionsPopupTest : public GameMissionsTest {
protected:
    using Receiver = MissionPopupItem::Receiver;
    using Dispatcher = MissionPopupItem::Dispatcher;

    // Builds the smallest scene the popup needs: its root with an items container, a stored row
    // template, the cameras, the coin icons and the reset button. The popup controller is bound
    // last, and it provides the collect stream that the base fixture leaves out when withPopup is
    // set.
    void SetUp() override {
        withPopup = true;
        GameMissionsTest::SetUp();
        canvas->AddComponent<engine::Canvas>();
        popupRoot = engine::SceneObject::Create("MissionPopup", canvas.get());
        popupRoot->SetActive(false);
        exposer = popupRoot->AddComponent<MissionsPopupExposer>();
        exposer->MissionsCanvas = popupRoot->AddComponent<engine::CanvasGroup>();
        items = popupRoot->CreateChild("Items");
        exposer->ItemsContainer = items;
        exposer->missionAnimationCurve =
            tween::AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.1f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
        // The row template and the icon source hang under a separate stored object and not under
        // the canvas. The rows that the popup makes go into the items container, where the tests
        // can count them.
        stored = engine::SceneObject::CreateStored("Stored");
        exposer->itemTemplate = MakeRow(stored.get());

        auto cameraObject = engine::SceneObject::Create("Cameras");
        auto splashCamera = cameraObject->CreateChild("Splash")->AddComponent<engine::Camera>();
        auto navigationCamera = cameraObject->CreateChild("Navigation")->AddComponent<engine::Camera>();
        navigationIcon = ui::testing::MakeSoftCurrencyIcon("NavigationIcon", canvas.get());
        iconSource = ui::testing::MakeSoftCurrencyIcon("IconSource", stored.get());
        icons = std::make_shared<ui::SoftCurrencyIcon::Pool>();
        // The pool calls this when it has no free icon. A copy is switched off before it is handed
        // over, so it does not show until it is used. The callback holds this fixture, so the pool
        // must not make icons after the fixture is gone.
        icons->SetFactory([this] {
            auto copy = engine::Instantiate(*iconSource, canvas.get());
            copy->Owner().SetActive(false);
            return copy;
        });
        coinAnimator = std::make_shared<ui::SoftCurrencyIncrementAnimatorScript>(icons);
        resetButton = canvas->CreateChild("ResetButton")->AddComponent<engine::CanvasGroup>();

        auto& c = container;
        c.Bind<gameplay::ISplashPopupController>().FromInstance(splash);
        c.Bind<MissionsPopupExposer>().FromInstance(exposer);
        c.Bind<engine::Camera>().FromInstance(splashCamera).WithId(MissionsPopupIds::SplashCamera);
        c.Bind<engine::Camera>().FromInstance(navigationCamera).WithId(MissionsPopupIds::NavigationCamera);
        c.Bind<engine::Camera>()
            .FromInstance(cameraObject->CreateChild("Foreground")->AddComponent<engine::Camera>())
            .WithId("Foreground/Camera");
        c.Bind<ui::SoftCurrencyIcon>()
            .FromInstance(navigationIcon)
            .WithId(MissionsPopupIds::NavigationSoftCurrencyIcon);
        c.Bind<ui::SoftCurrencyIncrementAnimatorScript>().FromInstance(coinAnimator);
        c.Bind<engine::CanvasGroup>().FromInstance(resetButton).WithId(MissionsPopupIds::ResetButton);
        framework::DiContainerExtensions::BindController<MissionsPopupController>(c);
    }

    static std::shared_ptr<engine::AnimatorController> RowController() {
        return testing::MakeMissionRowController<Receiver>(
            "MissionPopupItemController",
            &ui::GeneratedEventDispatcher::MissionPopupItemController::AddStateBehaviours);
    }

    // Builds a complete row by hand, with the three texts, the two-part progress bar, the icon and
    // the animation parts. The animator gets its state machine before it is handed to the
    // receiver, and the row keeps the receiver, through which AnimatorOf() later finds the
    // animator.
    static std::shared_ptr<MissionPopupItem> MakeRow(engine::SceneObject* parent) {
        auto object = engine::SceneObject::Create("Row", parent);
        auto row = object->AddComponent<MissionPopupItem>();
        row->missionText = {object->CreateChild("Title")->AddComponent<engine::RichText>()};
        row->rewardAmountText = {object->CreateChild("Reward")->AddComponent<engine::RichText>()};
        row->progressBarText = {object->CreateChild("Progress")->AddComponent<engine::RichText>()};
        auto barObject = object->CreateChild("Bar");
        auto bar = barObject->AddComponent<ui::DoubleColorProgressBarScript>();
        bar->firstColorFillRoot = barObject->CreateChild("First")->AddComponent<engine::RectTransform>();
        bar->secondColorFillRoot = barObject->CreateChild("Second")->AddComponent<engine::RectTransform>();
        row->progressBar = bar;
        auto animator = object->AddComponent<engine::Animator>();
        animator->SetController(RowController());
        auto receiver = object->AddComponent<Receiver>();
        receiver->SetAnimator(animator);
        row->receiver = receiver;
        row->dispatcher = object->AddComponent<Dispatcher>();
        row->SoftCurrencyIcon = ui::testing::MakeSoftCurrencyIcon("RowIcon", object.get());
        return row;
    }

    // Starts the controllers and collects the amounts paid, which the popup tests compare. The
    // payment subscription is a member because it has to last for the whole test. The step of zero
    // length runs the loop once without letting time pass.
    void StartPopup() {
        Start();
        popup = container.Resolve<MissionsPopupController>();
        pay = rx::From(std::static_pointer_cast<IIncrementSoftCurrencyFromMissionStream>(missions))
                  .Subscribe([this](const IncrementSoftCurrencyFromMissionSignal& s) { paid.push_back(s.Amount); });
        engine.loop.Step(std::chrono::milliseconds(0));
    }

    // Imitates the splash popup controller, which is a fake here and so does not switch the scene
    // object itself. The root becomes active between Opening and Opened, and Close() does the
    // reverse, so the popup sees the states and the activation in a fixed order.
    void Open() {
        splash->Set(gameplay::SplashPopupType::Missions, screens::PopupTransitionState::Opening);
        popupRoot->SetActive(true);
        splash->Set(gameplay::SplashPopupType::Missions, screens::PopupTransitionState::Opened);
    }
    void Close() {
        splash->Set(gameplay::SplashPopupType::Missions, screens::PopupTransitionState::Closing);
        popupRoot->SetActive(false);
        splash->Set(gameplay::SplashPopupType::Missions, screens::PopupTransitionState::Closed);
    }
    // Moves the engine on in frames of 20 ms. The waits in the tests are multiples of 20, and they
    // go a few frames past each deadline, because animator states change on a frame and not at the
    // exact moment.
    void Run(int milliseconds) {
        engine.loop.StepFor(std::chrono::milliseconds(milliseconds), std::chrono::milliseconds(20));
    }

    // Publishes a set made of the given missions and returns it. Every call counts as a new set,
    // so calling it while the popup is open starts the refresh fade.
    std::shared_ptr<RunningMissions<Data>> SetOf(std::vector<std::shared_ptr<Mission<Data>>> list) {
        auto set = std::make_shared<RunningMissions<Data>>();
        set->Missions.assign(list.begin(), list.end());
        missions->SetRunningMissions(set);
        return set;
    }

    static std::string Text(const engine::Ref<engine::Text>& text) { return text->GetText(); }
    static engine::Animator& AnimatorOf(const MissionPopupItem& row) { return *row.receiver->GetAnimator(); }

    std::shared_ptr<testing::FakeSplashPopups> splash = std::make_shared<testing::FakeSplashPopups>();
    std::shared_ptr<engine::SceneObject> canvas = engine::SceneObject::Create("Canvas");
    std::shared_ptr<engine::SceneObject> stored;
    std::shared_ptr<engine::SceneObject> popupRoot;
    std::shared_ptr<engine::SceneObject> items;
    std::shared_ptr<MissionsPopupExposer> exposer;
    std::shared_ptr<ui::SoftCurrencyIcon> navigationIcon;
    std::shared_ptr<ui::SoftCurrencyIcon> iconSource;
    std::shared_ptr<ui::SoftCurrencyIcon::Pool> icons;
    std::shared_ptr<ui::SoftCurrencyIncrementAnimatorScript> coinAnimator;
    std::shared_ptr<engine::CanvasGroup> resetButton;
    std::shared_ptr<MissionsPopupController> popup;
    std::vector<std::int32_t> paid;
    rx::Subscription pay;
};

// The first mission has 2 of 2 steps done but 0 displayed, so it has something to animate. The
// second has its displayed steps brought up to 1 of 5, so it stands still at 0.2. The displayed
// steps, not the completed ones, decide what the popup still has to show.
TEST_F(MissionsPopupTest, ANewlyCompletedMissionAnimatesCompletesAndIsCollectedOnceWithItsCoins) {
    StartPopup();
    auto cleared = std::make_shared<Mission<Data>>(1, 2, 20, 2);
    cleared->SetCompletedSteps(std::int32_t{2});
    auto upgradeMission = std::make_shared<Mission<Data>>(2, 1, 5, 5);
    upgradeMission->SetCompletedSteps(std::int32_t{1});
    upgradeMission->UpdateDisplayedCompletedSteps();
    SetOf({cleared, upgradeMission});

    Open();
    auto rows = popup->ShownRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Text(rows[0]->missionText[0]), "Clear 2 levels");
    EXPECT_EQ(Text(rows[0]->rewardAmountText[0]), "20");
    EXPECT_EQ(Text(rows[0]->progressBarText[0]), "2 / 2");
    EXPECT_EQ(rows[0]->progressBar->Progress(), 0.0f);  // the displayed steps, not yet animated
    EXPECT_FLOAT_EQ(rows[1]->progressBar->Progress(), 0.2f);
    EXPECT_EQ(resetButton->Alpha(), 1.0f);  // fading out, not yet faded
    Run(40);
    EXPECT_TRUE(AnimatorOf(*rows[0]).IsInState("InProgress"));

    // First row after 1 s, over its 0.5 s: then "Complete"; nothing is paid before the animation's event.
    Run(980);
    EXPECT_EQ(rows[0]->progressBar->Progress(), 1.0f);
    Run(540);
    EXPECT_EQ(cleared->DisplayedCompletedSteps(), 2);
    Run(40);
    EXPECT_TRUE(AnimatorOf(*rows[0]).IsInState("Complete"));
    EXPECT_TRUE(AnimatorOf(*rows[1]).IsInState("InProgress"));
    EXPECT_TRUE(paid.empty());
    EXPECT_EQ(resetButton->Alpha(), 0.0f);
    EXPECT_FALSE(resetButton->Interactable());

    // Calls by hand what the row's animation triggers through its event. The payment hangs on this
    // call and not on reaching the Complete state, so a state change alone pays nothing. The
    // second call shows that a repeated event does not pay again.
    rows[0]->InformStartPlaySoftCurrencyAnimation();
    EXPECT_THAT(paid, ElementsAre(20));
    EXPECT_TRUE(cleared->Collected());
    EXPECT_EQ(icons->NumActive(), 10u);
    rows[0]->InformStartPlaySoftCurrencyAnimation();
    EXPECT_THAT(paid, ElementsAre(20));
    Run(1100);
    EXPECT_TRUE(AnimatorOf(*rows[0]).IsInState("Completed"));
    EXPECT_EQ(resetButton->Alpha(), 0.0f);  // the other mission is not collected
    // All ten icons are taken from the pool at once but start one after the other. The last starts
    // after 9 x 0.2 = 1.8 s, and the two waits of 1.1 s give it 0.4 s more to arrive and be
    // returned.
    Run(1100);                              // ten icons launched 0.2 s apart
    EXPECT_EQ(icons->NumActive(), 0u);

    // The last one: reopened, it animates, completes, pays, and the reset button fades in.
    Close();
    EXPECT_TRUE(popup->ShownRows().empty());
    EXPECT_EQ(exposer->ItemsPool.size(), 2u);
    upgradeMission->SetCompletedSteps(std::int32_t{5});
    Open();
    rows = popup->ShownRows();
    EXPECT_EQ(items->ChildCount(), 2u);  // the pooled rows, no new one
    Run(40);
    EXPECT_TRUE(AnimatorOf(*rows[0]).IsInState("Completed"));
    // The wait allows 1.5 s before the second row starts and 0.5 s for its animation, with 60 ms
    // to spare for the change of state.
    Run(1500 + 500 + 60);
    EXPECT_TRUE(AnimatorOf(*rows[1]).IsInState("Complete"));
    rows[1]->InformStartPlaySoftCurrencyAnimation();
    EXPECT_THAT(paid, ElementsAre(20, 5));
    Run(1040);
    EXPECT_TRUE(AnimatorOf(*rows[1]).IsInState("Completed"));
    // With both missions collected the button fades in. It stays unusable while its alpha is
    // between 0 and 1, so the set cannot be reset halfway through the fade.
    EXPECT_GT(resetButton->Alpha(), 0.0f);
    EXPECT_LT(resetButton->Alpha(), 1.0f);
    EXPECT_FALSE(resetButton->Interactable());
    Run(500);
    EXPECT_EQ(resetButton->Alpha(), 1.0f);
    EXPECT_TRUE(resetButton->Interactable());
    EXPECT_TRUE(resetButton->BlocksRaycasts());
}

// The popup is closed after 500 ms, before the first row's animation is due at 1 s. The 2 s that
// follow would be enough to run it, so displayed steps of 0 prove that closing cancelled it. The
// next opening therefore starts from 0 again and the player misses nothing.
TEST_F(MissionsPopupTest, ClosingStopsPendingAnimationsAndANewSetFadesTheListWhileOpen) {
    StartPopup();
    auto first = std::make_shared<Mission<Data>>(1, 1, 5, 4);
    first->SetCompletedSteps(std::int32_t{2});
    SetOf({first});
    Open();
    Run(500);
    Close();
    Run(2000);
    EXPECT_EQ(first->DisplayedCompletedSteps(), 0);  // its animation never started
    Open();
    ASSERT_EQ(popup->ShownRows().size(), 1u);
    EXPECT_EQ(popup->ShownRows()[0]->progressBar->Progress(), 0.0f);

    // A new set while open: the list fades out and in, and is replaced halfway.
    exposer->refreshMissionAnimationDuration = 0.4f;
    auto second = std::make_shared<Mission<Data>>(4, 1, 5, 5000);
    auto third = std::make_shared<Mission<Data>>(9, 2, 20, 0);
    SetOf({second, third});
    EXPECT_EQ(popup->ShownRows().size(), 1u);
    Run(100);
    EXPECT_LT(exposer->MissionsCanvas->Alpha(), 1.0f);
    Run(120);
    const auto rows = popup->ShownRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Text(rows[0]->missionText[0]), "Earn 5,000");
    // A kind without a title, and a mission of no steps: an empty bar, not a division by zero.
    EXPECT_EQ(Text(rows[1]->missionText[0]), "*NOT FOUND*");
    EXPECT_EQ(Text(rows[1]->progressBarText[0]), "0 / 0");
    EXPECT_EQ(rows[1]->progressBar->Progress(), 0.0f);
    Run(200);
    EXPECT_EQ(exposer->MissionsCanvas->Alpha(), 1.0f);
}

// An unexpected value must not end the subscription to the row. The error is logged, and the valid
// signal sent afterwards still gets through and pays the reward of 5.
TEST_F(MissionsPopupTest, AnUnknownRowSignalIsLoggedAndTheRowKeepsReporting) {
    StartPopup();
    auto mission = std::make_shared<Mission<Data>>(1, 1, 5, 1);
    mission->SetCompletedSteps(std::int32_t{1});
    SetOf({mission});
    Open();
    const auto row = popup->ShownRows().at(0);
    row->Emit(static_cast<MissionPopupItemUpdateReason>(7));
    EXPECT_THAT(Lines(engine::LogLevel::Error),
                ::testing::Contains("#MISSIONS# MissionsPopupController - Unknown row update reason 7"));
    row->Emit(MissionPopupItemUpdateReason::InformPlaySoftCurrencyAnimation);
    EXPECT_THAT(paid, ElementsAre(5));
}

// The popup is asked for in two ways: when the splash menu is up and some mission has steps that
// have not been displayed, and when the missions button is pressed. While another splash popup is
// open, both are held back.
TEST_F(MissionsPopupTest, TheVisibilityControllerAsksWhenThereIsSomethingNewAndOnTheMissionsButton) {
    auto menu = std::make_shared<rx::ReactiveProperty<screens::MenuState>>(screens::MenuState::Start());
    class MenuStates final : public screens::ICurrentMenuStateController {
    public:
        explicit MenuStates(std::shared_ptr<rx::ReactiveProperty<screens::MenuState>> state)
            : state_(std::move(state)) {}
        std::shared_ptr<rx::IReadOnlyReactiveProperty<screens::MenuState>> CurrentMenuState() const override {
            return state_->AsReadOnly();
        }

    private:
        std::shared_ptr<rx::ReactiveProperty<screens::MenuState>> state_;
    };
    auto navigation = std::make_shared<
        testing::SubjectStream<screens::INavigationMenuButtonClickedStream, screens::NavigationMenuButtonEnum>>();
    // These bindings come before StartPopup(), because that call starts the container and the
    // visibility controller needs both streams by then.
    container.Bind<screens::ICurrentMenuStateController>().FromInstance(std::make_shared<MenuStates>(menu));
    container.Bind<screens::INavigationMenuButtonClickedStream>().FromInstance(navigation);
    framework::DiContainerExtensions::BindController<MissionsPopupVisibilityController>(container);
    StartPopup();
    int requests = 0;
    auto watch = rx::From(container.Resolve<IWantToShowMissionPopupStream>()).Subscribe([&](rx::Unit) { ++requests; });
    // Reports the same finished change to the splash menu each time. The forced notification is
    // needed because a property that is set to an equal value would otherwise stay silent, and the
    // later calls would test nothing.
    const auto splashOpen = [&] {
        screens::MenuState state;
        state.Previous = screens::MenuType::LevelMenu;
        state.Current = screens::MenuType::SplashMenu;
        state.TransitionState = screens::TransitionState::Done;
        menu->SetValueAndForceNotify(state);
    };

    splashOpen();  // no set yet
    auto mission = std::make_shared<Mission<Data>>(2, 1, 5, 3);
    SetOf({mission});
    splashOpen();  // nothing new
    EXPECT_EQ(requests, 0);
    mission->SetCompletedSteps(std::int32_t{1});
    splashOpen();
    EXPECT_EQ(requests, 1);
    // The open popup blocks both the menu event and the button press, so the count stays at 1.
    // Closing it asks for the missions popup, because the step made earlier has still not been
    // displayed.
    splash->Set(gameplay::SplashPopupType::OfflineEarnings, screens::PopupTransitionState::Opened);
    splashOpen();  // a splash popup is up
    navigation->Send(screens::NavigationMenuButtonEnum::Missions);
    EXPECT_EQ(requests, 1);
    splash->Set(gameplay::SplashPopupType::OfflineEarnings, screens::PopupTransitionState::Closed);
    EXPECT_EQ(requests, 2);
    // With the displayed steps up to date, the same opening and closing asks for nothing. The
    // missions button does not need news, so its press raises the count to 3, while the settings
    // button is ignored.
    mission->UpdateDisplayedCompletedSteps();
    splash->Set(gameplay::SplashPopupType::OfflineEarnings, screens::PopupTransitionState::Opened);
    splash->Set(gameplay::SplashPopupType::OfflineEarnings, screens::PopupTransitionState::Closed);
    EXPECT_EQ(requests, 2);
    navigation->Send(screens::NavigationMenuButtonEnum::Settings);
    navigation->Send(screens::NavigationMenuButtonEnum::Missions);
    EXPECT_EQ(requests, 3);
}

// The picks are seeded from the clock, so no exact values can be expected. The test checks the
// type that is bound and, over 20 draws, that Range(3) stays within 0 to 2, which makes each pick
// a valid index into three candidates.
TEST(GameMissionsInstallerTest, BindsTheControllerWithClockSeededPicks) {
    di::Container container;
    container.Install<GameMissionsInstaller>();
    EXPECT_NE(std::dynamic_pointer_cast<ClockSeededMissionsRandom>(container.Resolve<IMissionsRandom>()), nullptr);
    ClockSeededMissionsRandom random;
    for (int i = 0; i < 20; ++i) {
        const auto pick = random.Range(3);
        EXPECT_TRUE(pick >= 0 && pick < 3);
    }
}

}  // namespace
}  // namespace levels
