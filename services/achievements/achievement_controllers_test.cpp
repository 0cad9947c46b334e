/*
 * Runs the achievement and leaderboard controllers in a real container and checks which calls
 * reach the games service. A test feeds screen states, rewarded results, finished games or day
 * counts by hand, then reads the calls the service recorded. Sign-in is switched on partway
 * through, so one run can show both what depends on it and what does not.
 */
#include "services/achievements/achievement_controllers.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/catalogue/game_configuration.h"
#include "platform/engine/testing/scoped_application.h"
#include "screens/testing/screen_fakes.h"
#include "services/social/social_installer.h"
#include "services/testing/services_world.h"

namespace services {
namespace {

using ads::AdRewardedResult;
using ads::AdRewardedResultType;
using ads::RewardedAdSourceType;
using screens::MenuType;
using screens::TransitionState;
using testing::ServicesWorld;

struct Level {
    bool operator==(const Level&) const = default;
};
using RewardedResults = ads::IAdRewardedResultStream<RewardedAdSourceType>;
using GameCompleted = screens::IGameCompletedStream<Level, int>;

// One started container with both installers over hand-fed streams. The streams and the service
// are members, so a test can drive them after the start.
struct AchievementsRun {
    explicit AchievementsRun(int storedDays = 0) {
        // Stored before the container starts, because the retention controller takes the current
        // count as soon as it subscribes; a count of 3 already causes two reports inside this
        // constructor.
        world.preferences.Store().SetInt("retention_consecutive_endgame_days", storedDays);
        world.BindPreferences();
        auto& container = world.container;
        container.Bind<screens::ICurrentMenuStateStream>().FromInstance(menuState);
        container.Bind<RewardedResults>().FromInstance(rewarded);
        container.Bind<GameCompleted>().FromInstance(games);
        // The controllers take the service as optional and fall back to the default instance.
        // Without this binding their calls would not land in the object that Reported reads.
        container.BindInstance(service);
        container.Install<AchievementsInstaller<>>();
        container.Install<LeaderboardsInstaller<Level, int>>();
        container.Start();
    }

    // Plays a whole screen change. The controllers wait for the phase Done, so the first state
    // reports nothing and the second one does.
    void Open(MenuType screen) {
        menuState->Set(menuState->state.Value().Current, screen, TransitionState::Closing | TransitionState::Opening);
        menuState->Set(menuState->state.Value().Current, screen, TransitionState::Done);
    }
    // The achievement ids in call order, since the start or the last ClearCalls. Reading does not
    // clear them, so later expectations include the earlier reports.
    std::vector<std::string> Reported() const {
        std::vector<std::string> ids;
        for (const sdk::SdkCall& call : service->CallsOf("ReportProgress")) {
            EXPECT_EQ(call.Arguments[1], "100") << "an achievement is always reported as reached";
            ids.push_back(call.Arguments[0]);
        }
        return ids;
    }
    void SetDays(int days) {
        world.Preferences().ConsecutiveEndGameDays().SetValue(data::ConsecutiveEndGameDays{days});
    }

    ServicesWorld world;
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menuState =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    std::shared_ptr<testing::SubjectStream<RewardedResults>> rewarded = testing::MakeStream<RewardedResults>();
    std::shared_ptr<testing::SubjectStream<GameCompleted>> games = testing::MakeStream<GameCompleted>();
    std::shared_ptr<sdk::GamesService> service = std::make_shared<sdk::GamesService>();
};

TEST(ServicesAchievements, EachScreenReportsItsOwnAchievementAtEveryOpeningWhileSignedIn) {
    struct Case {
        MenuType screen;
        // Expected at each signed-in opening; empty for a screen that has no achievement, such as
        // the level menu.
        std::vector<std::string> reported;
        // Reported at the first opening whether signed in or not.
        std::vector<std::string> first = {};
    };
    for (const Case& c :
         std::vector<Case>{{MenuType::OptionMenu, {"achievement_opened_options"}},
                           {MenuType::EndGameMenu, {"achievement_opened_endgame"}},
                           {MenuType::PauseMenu, {"achievement_opened_pause"}},
                           {MenuType::InGameMenu, {"achievement_opened_ingame"}},
                           {MenuType::SplashMenu, {"achievement_opened_splash"}, {"achievement_welcome"}},
                           {MenuType::LevelMenu, {}}}) {
        SCOPED_TRACE(screens::ToString(c.screen));
        // A new run for each screen, since recorded calls add up and the welcome achievement is
        // reported once per run.
        AchievementsRun run;
        run.Open(c.screen);
        EXPECT_EQ(run.Reported(), c.first) << "signed out: nothing";
        run.service->SetAuthenticated(true);
        // Leaves the screen so that the next Open is a new opening. The loading screen has no
        // achievement, so it adds nothing to the list.
        run.Open(MenuType::LoadingMenu);
        run.Open(c.screen);
        run.Open(MenuType::LoadingMenu);
        run.Open(c.screen);
        // For the splash screen this gives achievement_welcome, then achievement_opened_splash
        // twice: the welcome came at the signed-out opening and is not repeated.
        std::vector<std::string> twice = c.first;
        twice.insert(twice.end(), c.reported.begin(), c.reported.end());
        twice.insert(twice.end(), c.reported.begin(), c.reported.end());
        EXPECT_EQ(run.Reported(), twice) << "again at every opening";
    }
}

TEST(ServicesAchievements, OnlyACompletedRewardedVideoCountsAndOnlyWhileSignedIn) {
    AchievementsRun run;
    // Completed but signed out: the result is dropped, not kept, so signing in on the next line
    // does not bring it back.
    run.rewarded->Emit({RewardedAdSourceType::EndGame, AdRewardedResultType::Completed});
    run.service->SetAuthenticated(true);
    // Now signed in, so only the result type can hold these two back.
    run.rewarded->Emit({RewardedAdSourceType::EndGame, AdRewardedResultType::Error});
    run.rewarded->Emit({RewardedAdSourceType::LevelUnlock, AdRewardedResultType::Skipped});
    EXPECT_TRUE(run.Reported().empty());
    run.rewarded->Emit({RewardedAdSourceType::MissionsReset, AdRewardedResultType::Completed});
    EXPECT_EQ(run.Reported(), std::vector<std::string>{"achievement_viewed_an_rewarded_video"});
    EXPECT_TRUE(run.world.log.Sink().Contains(engine::LogLevel::Info, "Successfully reported progress"));
    // A refused report is still sent; only the line logged by the callback changes.
    run.service->SetReportSuccess(false);
    run.rewarded->Emit({RewardedAdSourceType::MissionsReset, AdRewardedResultType::Completed});
    EXPECT_TRUE(run.world.log.Sink().Contains(engine::LogLevel::Info, "Failed to report progress"));
}

TEST(ServicesAchievements, RetentionReportsWithoutSignInWelcomeOncePerRunAndTheDayThresholds) {
    // Retention outcomes are logged through DebugInfo, and the last check looks for one of them,
    // so the debug build must be on for the run.
    engine::ScopedDebugBuild debug(true);
    // 3 reaches the thresholds 1 and 3 but not 7, hence two reports at the start.
    AchievementsRun run(3);
    EXPECT_EQ(run.Reported(), (std::vector<std::string>{"achievement_welcome_back", "achievement_follower"}))
        << "at container start, before any sign-in";
    run.service->ClearCalls();
    for (int i = 0; i < 3; ++i) {
        run.Open(MenuType::SplashMenu);
        run.Open(MenuType::InGameMenu);
    }
    EXPECT_EQ(run.Reported(), std::vector<std::string>{"achievement_welcome"}) << "the splash screen counts once";
    run.service->ClearCalls();
    // No threshold is newly crossed, yet both reports repeat, because the filter compares each new
    // count with the threshold and remembers nothing.
    run.SetDays(4);
    EXPECT_EQ(run.Reported(), (std::vector<std::string>{"achievement_welcome_back", "achievement_follower"}));
    run.SetDays(7);
    // The calls are not cleared after the count of 4, so the list below holds its two reports,
    // then three for 7 in threshold order, and none for 0.
    run.SetDays(0);
    EXPECT_EQ(run.Reported(),
              (std::vector<std::string>{"achievement_welcome_back", "achievement_follower", "achievement_welcome_back",
                                        "achievement_follower", "achievement_fan"}))
        << "a count back at 0 reports nothing";
    EXPECT_TRUE(run.world.log.Sink().Contains(engine::LogLevel::Info, "Successfully reported achievement_fan"));
}

TEST(ServicesLeaderboard, EveryFinishedGameSendsItsScoreSignedInOrNot) {
    AchievementsRun run;
    const auto level = std::make_shared<data::LevelConfiguration<Level>>(1, "L1", "C", Level{}, false, 0, false);
    // A score of 0 is sent like any other, here while signed out.
    run.games->Emit(screens::EndGameResult<Level, int>(screens::UserLevelStatus::WinPerfect, level, 0, 0));
    run.service->SetAuthenticated(true);
    // A lost game counts as finished too. The score is the largest 32-bit signed value, and it
    // must arrive unchanged after the controller widens it to 64 bits.
    run.games->Emit(screens::EndGameResult<Level, int>(screens::UserLevelStatus::Lose, level, 0, 2147483647));
    EXPECT_EQ(run.service->CallsOf("ReportScore"),
              (std::vector<sdk::SdkCall>{{"ReportScore", {"0", "leaderboard_main"}},
                                         {"ReportScore", {"2147483647", "leaderboard_main"}}}));
}

// Checks the wiring of the whole social installer: one request gets one answer, the services
// resolve, and an opened screen reaches the achievement controllers.
TEST(ServicesSocialInstaller, BindsTheSignInTheListsTheAchievementsAndTheLeaderboard) {
    ServicesWorld world;
    world.BindPreferences();
    auto& container = world.container;
    auto requests = std::make_shared<rx::ReplaySubject<gameplay::WantToInitializeSocialInfo>>();
    auto menuState = std::make_shared<screens::testing::FakeCurrentMenuState>();
    auto service = std::make_shared<sdk::GamesService>();
    container.Bind<rx::IObservable<gameplay::WantToInitializeSocialInfo>>().FromInstance(requests);
    container.Bind<screens::ICurrentMenuStateStream>().FromInstance(menuState);
    container.Bind<RewardedResults>().FromInstance(testing::MakeStream<RewardedResults>());
    container.Bind<GameCompleted>().FromInstance(testing::MakeStream<GameCompleted>());
    container.BindInstance(service);
    container.Install<SocialInstaller<Level, int>>();
    container.Start();
    // Subscribed before the request is sent, so the count covers every answer to it.
    int answered = 0;
    auto answers = rx::From(container.Resolve<rx::IObservable<gameplay::SocialInitializedInfo>>())
                       .Subscribe([&](const gameplay::SocialInitializedInfo&) { ++answered; });
    requests->OnNext({});
    EXPECT_EQ(answered, 1);
    EXPECT_NE(container.TryResolve<IGameCenterAuthenticationService>(), nullptr);
    EXPECT_NE(container.TryResolve<OpenAchievementListController>(), nullptr);
    EXPECT_NE(container.TryResolve<OpenLeaderboardListController>(), nullptr);
    EXPECT_NE(container.TryResolve<rx::IObservable<WantToShowSocialLoginErrorPopup>>(), nullptr);
    service->SetAuthenticated(true);
    // Only the current screen is compared, so the splash screen as the previous one does not earn
    // the welcome. The single call is the options achievement; a controller bound twice would make
    // it two.
    menuState->Set(MenuType::SplashMenu, MenuType::OptionMenu, TransitionState::Done);
    EXPECT_EQ(service->CallsOf("ReportProgress").size(), 1u);
}

}  // namespace
}  // namespace services
