/*
 * Runs the five event controllers together in one container, pushes values into fake streams and
 * compares everything the analytics SDK recorded. TagsRun does the wiring and brings the menu to
 * the game screen; the table test then plays each case outside and inside the editor on a fresh
 * run. Because all the controllers listen at once, a comparison of the full event list also
 * catches an event sent by the wrong one. A separate test covers repeated loads of the same level.
 */
#include "ads/analytics/analytics_tag_controllers.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/mediation/ad_helper.h"
#include "ads/testing/measurement_fakes.h"
#include "platform/engine/testing/scoped_application.h"
#include "screens/testing/screen_fakes.h"
#include "services/testing/services_world.h"

namespace ads {
namespace {

using screens::MenuType;
using screens::TransitionState;
using services::testing::MakeStream;
using services::testing::ServicesWorld;
using services::testing::SubjectStream;
using testing::MakeLevel;
using testing::TestLevel;

// The start event reads nothing from the save, so an empty type is enough to fill the template
// parameter.
struct TestSave {
    bool operator==(const TestSave&) const = default;
};
using LoadLevel = screens::ILoadGameLevelStream<TestLevel, TestSave>;
using GameCompleted = screens::IGameCompletedStream<TestLevel, int>;
using RewardedResults = IAdRewardedResultStream<RewardedAdSourceType>;
using Parameters = std::vector<sdk::AnalyticsParameter>;

// The streams are created by the member initialisers, which run before the constructor body, so
// they exist by the time they are bound.
struct TagsRun {
    TagsRun() {
        auto& c = world.container;
        c.Bind<LoadLevel>().FromInstance(loads);
        c.Bind<GameCompleted>().FromInstance(games);
        c.Bind<IAdBannerShownStream>().FromInstance(bannerShown);
        c.Bind<IAdInterstitialShownStream>().FromInstance(interstitialShown);
        c.Bind<IAdBannerErrorStream>().FromInstance(bannerErrors);
        c.Bind<IAdInterstitialErrorStream>().FromInstance(interstitialErrors);
        c.Bind<RewardedResults>().FromInstance(rewarded);
        c.Bind<screens::ICurrentMenuStateStream>().FromInstance(menuState);
        // The helper and the tag service are the real ones, so texts such as "banner" and
        // "EndGame" are checked as the program produces them.
        framework::DiContainerExtensions::BindService<AdHelper>(c);
        framework::DiContainerExtensions::BindService<GetFirebaseRewardedTagInfoForAdService>(c);
        // Gives each run its own SDK object, so the default instance is not used and no event
        // carries over from one case to the next.
        c.BindInstance(analytics);
        framework::DiContainerExtensions::BindController<GameStartedTagController<TestLevel, TestSave>>(c);
        framework::DiContainerExtensions::BindController<GameEndedTagController<TestLevel, int>>(c);
        framework::DiContainerExtensions::BindController<AdvertisementDisplayTagController<RewardedAdSourceType>>(c);
        framework::DiContainerExtensions::BindController<AdvertisementDisplayEndedTagController<RewardedAdSourceType>>(
            c);
        framework::DiContainerExtensions::BindController<AdvertisementDisplayFailedTagController<RewardedAdSourceType>>(
            c);
        c.Start();
        // Without a first menu state the banner, interstitial and failure values would be dropped.
        // This one also explains why cases that leave the menu alone expect "InGameMenu": the
        // second argument is the current screen.
        menuState->Set(MenuType::LoadingMenu, MenuType::InGameMenu, TransitionState::Done);
    }

    ServicesWorld world;
    std::shared_ptr<SubjectStream<LoadLevel>> loads = MakeStream<LoadLevel>();
    std::shared_ptr<SubjectStream<GameCompleted>> games = MakeStream<GameCompleted>();
    std::shared_ptr<SubjectStream<IAdBannerShownStream>> bannerShown = MakeStream<IAdBannerShownStream>();
    std::shared_ptr<SubjectStream<IAdInterstitialShownStream>> interstitialShown =
        MakeStream<IAdInterstitialShownStream>();
    std::shared_ptr<SubjectStream<IAdBannerErrorStream>> bannerErrors = MakeStream<IAdBannerErrorStream>();
    std::shared_ptr<SubjectStream<IAdInterstitialErrorStream>> interstitialErrors =
        MakeStream<IAdInterstitialErrorStream>();
    std::shared_ptr<SubjectStream<RewardedResults>> rewarded = MakeStream<RewardedResults>();
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menuState =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    std::shared_ptr<sdk::Analytics> analytics = std::make_shared<sdk::Analytics>();
};

// Expected ad parameters in the order in which they are sent. The network is fixed at "Unknown",
// since no case here gives the helper a network.
Parameters Ad(const std::string& type, const std::string& screen, const std::string& video) {
    return {{"ad_type", type}, {"post_screen", screen}, {"video_type", video}, {"ad_network", std::string("Unknown")}};
}

// Nine cases, each run outside and inside the editor. Events are compared with their names,
// parameter order and value types.
TEST(AdsAnalyticsEvents, EachEventWithItsNameParameterOrderTypesAndEditorSuppression) {
    struct Case {
        const char* what;
        std::function<void(TagsRun&)> act;
        // The complete list in sending order, not a selection: an additional event fails the case.
        std::vector<sdk::AnalyticsEvent> sent;
        // Applies to the whole case: when false, the editor run must send nothing.
        bool sentInTheEditor;
    };
    const std::vector<Case> cases{
        {"a level starts",
         [](TagsRun& run) {
             run.loads->Emit({MakeLevel(7, "vase"), {}});
         },
         {{"game_started",
           {{"level_index", std::int64_t{7}},
            {"level_id", std::string("vase")},
            {"lattice_type", std::string("normal")}}}},
         true},
        {"a level ends",
         [](TagsRun& run) {
             // The outcome given here has no counterpart in the expected event, which carries only
             // the level, the score and the fixed type.
             run.games->Emit(screens::EndGameResult<TestLevel, int>(screens::UserLevelStatus::WinPerfect,
                                                                    MakeLevel(3, "bust"), 0, 0));
         },
         {{"game_ended",
           {{"level_index", std::int64_t{3}},
            {"level_id", std::string("bust")},
            {"score", std::int64_t{0}},
            {"lattice_type", std::string("normal")}}}},
         true},
        {"a banner loads",
         [](TagsRun& run) { run.bannerShown->Emit(); },
         {{"advertisement_display", Ad("banner", "InGameMenu", "")}},
         false},
        {"an interstitial shows between the splash and the game screen",
         [](TagsRun& run) {
             // Emits while the transition is still under way, which pins down that the screen
             // reported is the one being opened and not the splash screen.
             run.menuState->Set(MenuType::SplashMenu, MenuType::InGameMenu, TransitionState::TryingToShowInterstitial);
             run.interstitialShown->Emit();
         },
         {{"advertisement_display", Ad("interstitial", "InGameMenu", "")}},
         false},
        {"a rewarded video closed before its reward",
         [](TagsRun& run) {
             // A skipped video counts as displayed but not as watched: one event, with the source
             // as the video type and an empty screen.
             run.rewarded->Emit({RewardedAdSourceType::EndGame, AdRewardedResultType::Skipped});
         },
         {{"advertisement_display", Ad("rewardedvideo", "", "EndGame")}},
         false},
        {"a rewarded video watched to its end",
         [](TagsRun& run) {
             // The single case with two events: both controllers accept a Completed result, and
             // the display event comes first.
             run.rewarded->Emit({RewardedAdSourceType::InGameDiamondBonus, AdRewardedResultType::Completed});
         },
         {{"advertisement_display", Ad("rewardedvideo", "", "InGameDiamondBonus")},
          {"advertisement_display_ended", Ad("rewardedvideo", "", "InGameDiamondBonus")}},
         false},
        {"a rewarded video that fails to play",
         [](TagsRun& run) {
             // The source LevelUnlock must not show up in the event; the screen takes the place of
             // the video type.
             run.rewarded->Emit({RewardedAdSourceType::LevelUnlock, AdRewardedResultType::Error});
         },
         {{"advertisement_display_failed", Ad("rewardedvideo", "InGameMenu", "InGameMenu")}},
         true},
        {"a banner error on the splash screen",
         [](TagsRun& run) {
             // Replaces the screen set by the constructor, so the expected "SplashMenu" proves
             // that the latest state is used and not the first one.
             run.menuState->Set(MenuType::InGameMenu, MenuType::SplashMenu, TransitionState::Done);
             run.bannerErrors->Emit("no fill");
         },
         {{"advertisement_display_failed", Ad("banner", "SplashMenu", "SplashMenu")}},
         true},
        {"an interstitial error",
         [](TagsRun& run) { run.interstitialErrors->Emit("timeout"); },
         {{"advertisement_display_failed", Ad("interstitial", "InGameMenu", "InGameMenu")}},
         true},
    };
    for (const bool editor : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (editor ? ", inside the editor" : ""));
            // Set before the run is built, so the container also starts under the chosen editor
            // state, and restored only after the run is destroyed.
            engine::ScopedEditor scope(editor);
            TagsRun run;
            c.act(run);
            // In the editor a case either sends its full list or nothing at all.
            const std::vector<sdk::AnalyticsEvent> expected =
                editor && !c.sentInTheEditor ? std::vector<sdk::AnalyticsEvent>{} : c.sent;
            EXPECT_EQ(run.analytics->Events(), expected);
        }
    }
}

// Emits the very same level object three times. If equal neighbouring values were collapsed, one
// event would remain instead of three.
TEST(AdsAnalyticsEvents, RetryingALevelSendsANewGameStartedEachTime) {
    TagsRun run;
    const auto level = MakeLevel(2, "knot");
    for (int i = 0; i < 3; ++i)
        run.loads->Emit({level, {}});
    EXPECT_EQ(run.analytics->EventsNamed("game_started").size(), 3u);
}

}  // namespace
}  // namespace ads
