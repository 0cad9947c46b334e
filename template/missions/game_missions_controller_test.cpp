/*
 * Runs both mission controllers in a real container over the framework's MissionsController, with
 * events, picks, clock and preferences under the test's control. A test prepares the fixture,
 * calls Start() to build the controllers, then Load() to send the two start-up signals, and
 * afterwards feeds events or lets time pass. Results are read back as rows of the running set and
 * as captured log lines. Picks, stored missions and the remote configuration are read while the
 * signals are handled, so they must be set before those are sent.
 */
#include "template/missions/game_missions_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "data/localization/localization_manager.h"
#include "levels/missions/missions_json.h"
#include "levels/missions/testing/missions_fakes.h"
#include "platform/engine/log.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/testing/scoped_preference_store.h"
#include "template/missions/game_missions_installer.h"
#include "template/remote_config/remote_config_default_values_service.h"

namespace baselode {
namespace {

using Data = MissionLevelConfigurationData;
using Row = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int64_t, std::int64_t>;  // kind, tier,
                                                                                               // reward, total, done
using GameCompleted = screens::EndGameResult<LevelConfigData, LevelResultData>;
using RewardedResult = ads::AdRewardedResult<RewardedAdSourceType>;
using levels::testing::SubjectStream;
using ::testing::Contains;

// The template's missions over the framework's MissionsController, with scripted picks and hand-fed events.
struct TemplateMissions {
    // Members are destroyed in reverse order, so the controllers and the container go first, while
    // the engine, preferences and log capture they use are still alive. Keep these three at the
    // top.
    engine::testing::EngineScope engine;
    prefs::ScopedPreferenceStore preferences;
    engine::ScopedLogCapture log;
    std::shared_ptr<
        SubjectStream<levels::IWantToCollectMissionRewardStream<Data>, std::shared_ptr<levels::IMission<Data>>>>
        collect = std::make_shared<
            SubjectStream<levels::IWantToCollectMissionRewardStream<Data>, std::shared_ptr<levels::IMission<Data>>>>();
    std::shared_ptr<rx::ReplaySubject<gameplay::WantToInitializeMissionsInfo>> wantToInitialize =
        std::make_shared<rx::ReplaySubject<gameplay::WantToInitializeMissionsInfo>>();
    std::shared_ptr<SubjectStream<gameplay::ILoadingCompletedStream, rx::Unit>> loadingCompleted =
        std::make_shared<SubjectStream<gameplay::ILoadingCompletedStream, rx::Unit>>();
    // Starts with the built-in configuration, so the expected rows below depend on its tiers,
    // rewards and totals. A test can assign other text as long as it does so before the start-up
    // signal.
    std::shared_ptr<levels::testing::MissionsRemoteConfig> remote = [] {
        auto config = std::make_shared<levels::testing::MissionsRemoteConfig>();
        config->missionsConfiguration = std::string(RemoteConfigDefaultValuesService::MissionsConfigurationJson);
        return config;
    }();
    // A default save counts as 0 completed levels, which is the number the start-up log line
    // shows.
    rx::ReactiveProperty<data::CurrentUserSaveData<LevelSaveData>> save{
        data::CurrentUserSaveData<LevelSaveData>(data::UserSaveData<LevelSaveData>::CreateDefault())};
    std::shared_ptr<SubjectStream<screens::IGameCompletedStream<LevelConfigData, LevelResultData>, GameCompleted>>
        gameCompleted = std::make_shared<
            SubjectStream<screens::IGameCompletedStream<LevelConfigData, LevelResultData>, GameCompleted>>();
    std::shared_ptr<SubjectStream<ads::IAdRewardedResultStream<RewardedAdSourceType>, RewardedResult>> rewarded =
        std::make_shared<SubjectStream<ads::IAdRewardedResultStream<RewardedAdSourceType>, RewardedResult>>();
    // Plays back `picks` and records in `askedCounts` how many candidates each draw had, so a test
    // can check both the outcome and that a draw took place.
    std::shared_ptr<levels::testing::ScriptedMissionsRandom> random =
        std::make_shared<levels::testing::ScriptedMissionsRandom>();
    di::Container container;
    // Both pointers stay null until Start() resolves them, so Set(), Rows() and direct calls on
    // `game` need it first.
    std::shared_ptr<levels::MissionsController<Data>> missions;
    std::shared_ptr<GameMissionsController> game;

    // `withPopup`: the template's popup asks for the collections instead of the test.
    explicit TemplateMissions(bool withPopup = false) {
        auto& c = container;
        if (!withPopup)
            c.Bind<levels::IWantToCollectMissionRewardStream<Data>>().FromInstance(collect);
        c.Bind<rx::IObservable<gameplay::WantToInitializeMissionsInfo>>().FromInstance(wantToInitialize);
        c.Bind<gameplay::ILoadingCompletedStream>().FromInstance(loadingCompleted);
        c.Bind<data::IConfigValuesService>().FromInstance(remote);
        c.Bind<rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<LevelSaveData>>>().FromInstance(
            save.AsReadOnly());
        c.Bind<screens::IGameCompletedStream<LevelConfigData, LevelResultData>>().FromInstance(gameCompleted);
        c.Bind<ads::IAdRewardedResultStream<RewardedAdSourceType>>().FromInstance(rewarded);
        auto localization = std::make_shared<data::LocalizationManager>();
        // The three titles cover the kinds that GetMissionTitle handles. The {0} of kinds 1 and 3
        // takes the total steps, while kind 2 has no placeholder.
        localization->LoadFromString(
            "key,en_US\nMissions_Type1_Title,Complete {0} levels\nMissions_Type2_Title,Connect to the game\n"
            "Missions_Type3_Title,Watch {0} videos\nMissionsPopup_RemainingTimeText,New missions in {0}\n");
        localization->SetLanguage("en_US");
        c.Bind<data::ILocalizationManager>().FromInstance(localization);
        c.Bind<levels::IMissionsRandom>().FromInstance(random);
        // Supplies the MissionsController that both controllers bound below take as a dependency.
        c.Install<levels::MissionsInstaller<Data>>();
        framework::DiContainerExtensions::BindController<GameMissionsController>(c);
        framework::DiContainerExtensions::BindController<GameMissionsProgressionController>(c);
    }

    void Start() {
        container.Start();
        missions = container.Resolve<levels::MissionsController<Data>>();
        game = container.Resolve<GameMissionsController>();
    }
    // The start-up step, then the end of loading.
    void Load() {
        // The order matters: the first signal fills the configuration list from which the second
        // one creates missions.
        wantToInitialize->OnNext({});
        loadingCompleted->Send(rx::Unit{});
    }

    // Gives null when nothing has been published, so callers check it before dereferencing.
    std::shared_ptr<levels::RunningMissions<Data>> Set() const {
        const auto& value = missions->RunningMissions()->Value();
        return value.HasValue ? value.Value : nullptr;
    }
    // A missing set and a set without missions both give an empty list. Rows keep the order of the
    // set, so comparisons check that order too.
    std::vector<Row> Rows() const {
        std::vector<Row> rows;
        if (auto set = Set())
            for (const auto& m : set->Missions)
                rows.emplace_back(m->MissionConfigurationId(), m->LevelId(), m->RewardAmount(), m->TotalSteps(),
                                  m->CompletedSteps());
        return rows;
    }
    std::vector<std::string> Lines(engine::LogLevel level) { return log.Sink().Messages(level); }
    // Whole seconds of virtual time in one frame.
    void Wait(std::chrono::seconds seconds) { engine.loop.Step(seconds); }
};

TEST(TemplateMissions, TheDefaultTierOneIsConnectToGameCompletedAtOnceAndLaterCreationsSeeTheTrimmedConfiguration) {
    struct Case {
        // The scripted draws, the candidate counts those draws should report, and the resulting
        // set in order.
        std::vector<std::int32_t> picks;
        std::vector<std::int32_t> askedCounts;
        std::vector<Row> rows;
    };
    const std::vector<Case> cases = {
        // ConnectToGame is the only kind with one tier entry; tier 2 is drawn between the other two kinds.
        {{0}, {2}, {{2, 1, 10, 1, 1}, {1, 2, 40, 10, 0}, {3, 3, 100, 5, 0}}},
        {{1}, {2}, {{2, 1, 10, 1, 1}, {3, 2, 40, 3, 0}, {1, 3, 100, 30, 0}}},
    };
    // Each case gets its own fixture, because a creation trims the configuration and would change
    // the outcome of the next case.
    for (const auto& c : cases) {
        TemplateMissions run;
        run.Start();
        run.random->picks.assign(c.picks.begin(), c.picks.end());
        run.Load();
        EXPECT_EQ(run.Rows(), c.rows);
        // One draw between two candidates settles tier 2. Pick 0 gives it to kind 1 with 10 steps
        // and leaves tier 3 to kind 3 with 5; pick 1 gives it to kind 3 with 3 steps and leaves
        // kind 1 with 30.
        EXPECT_EQ(run.random->askedCounts, c.askedCounts);
        EXPECT_TRUE(run.Set()->Missions.front()->Completed()) << "completed as soon as its set is published";
    }

    // The configuration read at start-up, trimmed by the first creation, is not read again: the second creation
    // finds every kind on one tier and draws nothing.
    TemplateMissions run;
    run.Start();
    run.random->picks = {0};
    run.Load();
    run.game->CreateNewMissions();
    // The kinds keep the tiers of the first creation, kind 1 on tier 2 and kind 3 on tier 3, but
    // come out in a different order.
    EXPECT_EQ(run.Rows(), (std::vector<Row>{{2, 1, 10, 1, 1}, {3, 3, 100, 5, 0}, {1, 2, 40, 10, 0}}));
    // Still the single entry from the first creation, which shows that the second made no draw.
    EXPECT_EQ(run.random->askedCounts, std::vector<std::int32_t>{2});
    EXPECT_THAT(run.Lines(engine::LogLevel::Info),
                Contains("#MISSIONS# GameMissionsController - User has completed 0 levels !"));
    EXPECT_THAT(run.Lines(engine::LogLevel::Info), Contains("#MISSIONS# GameMissionsController - OK !"));
    EXPECT_THAT(run.Lines(engine::LogLevel::Info),
                Contains("#MISSIONS# GameMissionsController - Missions updated. Number of missions : 3"));
    // The end time lies one day after creation, here counted from the epoch because this test
    // leaves the clock alone.
    EXPECT_THAT(run.Lines(engine::LogLevel::Info),
                Contains("#MISSIONS# GameMissionsController - Missions end time : 1970-01-02 00:00:00.0000000"));
    // The titles reach the log through LogSet, so these lines also check the translation with and
    // without a parameter.
    EXPECT_THAT(run.Lines(engine::LogLevel::Info), Contains("#MISSIONS# GameMissionsController - Connect to the game"));
    EXPECT_THAT(run.Lines(engine::LogLevel::Info), Contains("#MISSIONS# GameMissionsController - Watch 5 videos"));
}

TEST(TemplateMissions, ASetIsReplacedOnceItsEndTimeHasPassed) {
    TemplateMissions run;
    // A start at noon puts the end time at noon of the next day, which shows that the day is
    // counted from the creation and not from midnight.
    run.engine.time.Clock().SetUtcNow(std::chrono::system_clock::time_point{std::chrono::hours{12}});
    run.Start();
    run.random->picks = {0, 1};
    run.Load();
    const auto first = run.Set();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->EndTime.ToIsoString(), "1970-01-02 12:00:00.0000000");
    // Copies the mission pointers. The comparisons below are by identity, so a replacement is
    // noticed even if the new missions have equal contents.
    const auto firstMissions = first->Missions;

    run.Wait(std::chrono::hours{24});  // 12:00:00 the next day: not yet earlier than now
    EXPECT_EQ(run.Set()->Missions, firstMissions);
    // At 12:00:01 the end time is earlier than now for the first time, so this check replaces the
    // set.
    run.Wait(std::chrono::seconds{1});
    EXPECT_NE(run.Set()->Missions, firstMissions) << "replaced at the first check after the end time";
    EXPECT_THAT(run.Lines(engine::LogLevel::Info),
                Contains("#MISSIONS# GameMissionsController - Missions are now outdated. Creating new ones."));
}

TEST(TemplateMissions, AStoredSetIsReadAndReplacedAtTheEndOfLoadingWhenItHasExpired) {
    struct Case {
        const char* name;
        // One hour either side of the 10:00 clock: 9 has expired, 11 still runs.
        std::chrono::hours endTime;  // after the epoch; the clock stands at 10:00
        bool replaced;
    };
    for (const auto& c :
         std::vector<Case>{{"expired", std::chrono::hours{9}, true}, {"running", std::chrono::hours{11}, false}}) {
        SCOPED_TRACE(c.name);
        TemplateMissions run;
        run.engine.time.Clock().SetUtcNow(std::chrono::system_clock::time_point{std::chrono::hours{10}});
        levels::RunningMissions<Data> stored;
        stored.EndTime = framework::DateTime::FromTimePoint(std::chrono::system_clock::time_point{c.endTime});
        // Kind 1, tier 1, reward 10 and 5 total steps. The built-in configuration gives kind 1
        // other totals at tiers 2 and 3, and a created set has three missions, so the stored one
        // is easy to tell apart.
        stored.Missions.push_back(std::make_shared<levels::Mission<Data>>(1, 1, 10, 5));
        // Has to be written under the key the controller reads, and before the start-up signal,
        // which is when it reads.
        prefs::Preferences::SetString("user_missions", levels::WriteRunningMissions(stored, std::chrono::seconds{0}));
        run.Start();
        run.random->picks = {0};
        // The signals are sent one at a time instead of through Load(), so the restored set can be
        // seen before the end of loading may replace it.
        run.wantToInitialize->OnNext({});
        // Holds in both cases, as reading does not look at the end time.
        EXPECT_EQ(run.Rows(), (std::vector<Row>{{1, 1, 10, 5, 0}}));
        EXPECT_THAT(run.Lines(engine::LogLevel::Warning),
                    Contains("#MISSIONS# GameMissionsController - Missions retrieved from the player prefs "
                             "successfully !"));
        run.loadingCompleted->Send(rx::Unit{});
        // Three missions mean a newly created set; one means that the stored set was kept.
        EXPECT_EQ(run.Rows().size(), c.replaced ? 3u : 1u);
    }
}

TEST(TemplateMissions, EachEventAdvancesOnlyItsKind) {
    TemplateMissions run;
    run.Start();
    run.random->picks = {0};
    run.Load();  // ConnectToGame 1/1, CompletedLevels 0/10 at tier 2, ShowInGameAd 0/5 at tier 3
    const auto won = [] {
        GameCompleted result;
        result.UserLevelStatus = screens::UserLevelStatus::WinPerfect;
        return result;
    };
    GameCompleted lost;
    lost.UserLevelStatus = screens::UserLevelStatus::Lose;
    // Only the win counts, so CompletedLevels ends at 1 of 10.
    run.gameCompleted->Send(won());
    run.gameCompleted->Send(lost);
    // Of these four results the skipped hint and the level unlock must not count. The first and
    // last do, which brings ShowInGameAd to 2 of 5.
    run.rewarded->Send({RewardedAdSourceType::InGameHint, ads::AdRewardedResultType::Completed});
    run.rewarded->Send({RewardedAdSourceType::InGameHint, ads::AdRewardedResultType::Skipped});
    run.rewarded->Send({RewardedAdSourceType::LevelUnlock, ads::AdRewardedResultType::Completed});
    run.rewarded->Send({RewardedAdSourceType::InGameHint, ads::AdRewardedResultType::Completed});
    // ConnectToGame stays at 1 of 1 throughout, since neither event stream advances its kind.
    EXPECT_EQ(run.Rows(), (std::vector<Row>{{2, 1, 10, 1, 1}, {1, 2, 40, 10, 1}, {3, 3, 100, 5, 2}}));
    EXPECT_THAT(run.Lines(engine::LogLevel::Info), Contains("#MISSIONS# GameMissionsController - Complete 10 levels"));
}

TEST(TemplateMissions, ACreationThatFailsKeepsTheOutdatedSetAndIsTriedAgainEachSecond) {
    TemplateMissions run;
    // Sixty kinds on the same sixty tiers: one mission per cycle, so the creation runs past its 50 cycles.
    std::string missions;
    // Builds the JSON by hand, with a comma before each entry but the first. Every kind offers
    // tiers 1 to 60, so no kind stands alone on a tier and the creation cannot finish early.
    for (int kind = 1; kind <= 60; ++kind) {
        std::string tiers;
        for (int tier = 1; tier <= 60; ++tier)
            tiers += (tier > 1 ? "," : "") + std::string(R"({"LevelId":)") + std::to_string(tier) +
                     R"(,"RewardAmount":1,"Data":{"Variants":[{"mincl":0,"maxcl":-1,"ts":1}]}})";
        missions +=
            (kind > 1 ? "," : "") + std::string(R"({"Id":)") + std::to_string(kind) + R"(,"Levels":[)" + tiers + "]}";
    }
    run.remote->missionsConfiguration = R"({"Missions":[)" + missions + "]}";
    // With the clock at 10:00 and the stored end time at 9:00, the restored set is outdated from
    // the start. That makes Load() attempt a creation and keeps the later check active after the
    // failure.
    run.engine.time.Clock().SetUtcNow(std::chrono::system_clock::time_point{std::chrono::hours{10}});
    levels::RunningMissions<Data> stored;
    stored.EndTime = framework::DateTime::FromTimePoint(std::chrono::system_clock::time_point{std::chrono::hours{9}});
    stored.Missions.push_back(std::make_shared<levels::Mission<Data>>(1, 1, 10, 5));
    prefs::Preferences::SetString("user_missions", levels::WriteRunningMissions(stored, std::chrono::seconds{0}));
    run.Start();
    // Supplies plenty of picks, because this large configuration calls for far more draws than the
    // built-in one.
    run.random->picks.assign(1000, 0);
    run.Load();
    const auto old = run.Set();
    ASSERT_TRUE(old);
    // The same row as stored: a failed creation publishes nothing, not even an empty set.
    EXPECT_EQ(run.Rows(), (std::vector<Row>{{1, 1, 10, 5, 0}})) << "the running missions stay as they were";
    const auto errors = run.Lines(engine::LogLevel::Error);
    // The first error comes from the creator giving up, the second from the controller that
    // received no set.
    EXPECT_THAT(errors, Contains("#MISSIONS# Something went wrong when trying to create missions ! Infinite loop ?"));
    EXPECT_THAT(errors, Contains("#MISSIONS# GameMissionsController - Missions creation failed !"));

    // The old set is outdated: the next check tries again, on the configuration the failed creation trimmed.
    run.Wait(std::chrono::seconds{1});
    run.Wait(std::chrono::seconds{1});
    EXPECT_THAT(run.Lines(engine::LogLevel::Info),
                Contains("#MISSIONS# GameMissionsController - Missions are now outdated. Creating new ones."));
    const auto warnings = run.Lines(engine::LogLevel::Warning);
    // One attempt belongs to the end of loading and the other to the repeated check.
    EXPECT_EQ(
        std::count(warnings.begin(), warnings.end(), "#MISSIONS# GameMissionsController - Creating new missions !"), 2);

    // The configuration above does contain an Id of 7, but titles depend on the MissionType enum,
    // so the kind still has no title.
    EXPECT_EQ(run.game->GetMissionTitle(levels::Mission<Data>(7, 1, 1, 1)), "*NOT FOUND*");
    EXPECT_THAT(run.Lines(engine::LogLevel::Warning),
                Contains("#MISSIONS# GameMissionsController - Mission type 7 not handled !"));
}

// The container is never started, so the streams the controllers would need are not bound here.
// The cast checks the concrete class behind the interface, which the other tests replace with the
// scripted one.
TEST(TemplateMissions, TheInstallerBindsTheControllersWithClockSeededPicks) {
    engine::testing::EngineScope engine;
    di::Container container;
    container.Install<GameMissionsInstaller>();
    EXPECT_NE(
        std::dynamic_pointer_cast<levels::ClockSeededMissionsRandom>(container.Resolve<levels::IMissionsRandom>()),
        nullptr);
}

}  // namespace
}  // namespace baselode
