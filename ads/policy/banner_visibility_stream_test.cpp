/*
 * Drives the banner stream through a fake menu state and a hand-made configuration signal, while
 * the flags are read by the real configuration service from text given to Start. BannerWorld holds
 * this setup; Start binds the parts, starts the container and then attaches the recorder. After
 * that a test sets menu states or emits the signal, in whichever order it wants to check, and
 * compares the values published. The table test builds a world of its own for each flag setting.
 */
#include "ads/policy/banner_visibility_stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "ads/testing/ad_fakes.h"
#include "ads/testing/remote_values.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/engine/testing/scoped_network.h"
#include "platform/engine/testing/scoped_time.h"
#include "screens/testing/screen_fakes.h"

namespace ads {
namespace {

using screens::MenuState;
using screens::MenuType;
using screens::TransitionState;
using ::testing::ElementsAre;
using testing::Recorder;

using FakeCurrentMenuState = screens::testing::FakeCurrentMenuState;

MenuState Done(MenuType previous, MenuType current) {
    return MenuState{previous, current, TransitionState::Done, false};
}
// Two bits together, so the state is not equal to Done and the stream has to pass over it.
MenuState Changing(MenuType previous, MenuType current) {
    return MenuState{previous, current, TransitionState::Closing | TransitionState::Opening, false};
}

// The stream over the real remote-configuration reading and a screen state set by hand.
class BannerWorld {
public:
    // remoteValues is JSON text for members of an object, such as "ad_banner_ingame_enabled":
    // false.
    void Start(const std::string& remoteValues = "") {
        values = testing::RemoteValues(loop, remoteValues);
        container.Bind<screens::ICurrentMenuStateController>().FromInstance(menu);
        container.Bind<data::IConfigValuesService>().FromMethod(
            [this]() -> std::shared_ptr<data::IConfigValuesService> { return values; });
        container.Bind<rx::IObservable<gameplay::RemoteConfigInitializedInfo>>().FromInstance(remoteReady);
        framework::DiContainerExtensions::BindStream<BannerVisibilityStream>(container);
        container.Start();
        // Attached after container.Start, when the stream has already gone from false to true;
        // that is why the expected values in these tests begin with true.
        visibility = std::make_unique<Recorder<bool>>(container.Resolve<framework::IBannerVisibilityStream>());
    }

    // Time and reachability are set up before the frame loop and, as members are destroyed in
    // reverse order, are removed after it.
    engine::ScopedVirtualTime time;
    engine::ScopedInternetReachability reachability{engine::NetworkReachability::ReachableViaLocalAreaNetwork};
    engine::FrameLoop loop;
    std::shared_ptr<data::ConfigValuesService> values;
    std::shared_ptr<FakeCurrentMenuState> menu = std::make_shared<FakeCurrentMenuState>();
    std::shared_ptr<testing::ReplayStream<rx::IObservable<gameplay::RemoteConfigInitializedInfo>>> remoteReady =
        testing::MakeReplay<rx::IObservable<gameplay::RemoteConfigInitializedInfo>>();
    di::Container container;
    // Last member, so the recorder is destroyed while the container and the fakes still exist.
    std::unique_ptr<Recorder<bool>> visibility;
};

class AdsBannerVisibility : public ::testing::Test, protected BannerWorld {};

TEST_F(AdsBannerVisibility, WantedUntilTheRemoteConfigurationThenOffOnTheLoadingScreen) {
    Start();
    EXPECT_THAT(visibility->values, ElementsAre(true)) << "a late subscriber receives the latest value";
    menu->state.SetValue(Done(MenuType::LoadingMenu, MenuType::LoadingMenu));
    EXPECT_THAT(visibility->values, ElementsAre(true)) << "the screens decide only once the values are ready";
    remoteReady->Emit();
    EXPECT_THAT(visibility->values, ElementsAre(true, false));
}

TEST_F(AdsBannerVisibility, PublishesOnlyChangesAndOnlyWhenAChangeIsExactlyDone) {
    Start("\"ad_banner_ingame_enabled\": false");
    // Set ahead of the signal: the splash flag is then the first one read, and its true equals the
    // value already published.
    menu->state.SetValue(Done(MenuType::LoadingMenu, MenuType::SplashMenu));
    remoteReady->Emit();
    EXPECT_THAT(visibility->values, ElementsAre(true)) << "the splash screen keeps it";

    menu->state.SetValue(Changing(MenuType::SplashMenu, MenuType::LevelMenu));
    menu->state.SetValue(Done(MenuType::SplashMenu, MenuType::LevelMenu));
    menu->state.SetValue(Changing(MenuType::LevelMenu, MenuType::InGameMenu));
    menu->state.SetValue(
        MenuState{MenuType::LevelMenu, MenuType::InGameMenu, TransitionState::TryingToShowInterstitial, true});
    // Neither the combined states nor TryingToShowInterstitial is Done, and the level screen's
    // flag is true, so nothing new has come.
    EXPECT_THAT(visibility->values, ElementsAre(true));
    menu->state.SetValue(Done(MenuType::LevelMenu, MenuType::InGameMenu));
    menu->state.SetValue(Done(MenuType::InGameMenu, MenuType::PauseMenu));
    // Pause already brought the banner back, so the splash screen's true adds no fourth value.
    menu->state.SetValue(Done(MenuType::PauseMenu, MenuType::SplashMenu));
    EXPECT_THAT(visibility->values, ElementsAre(true, false, true));
}

// The value on each screen with its flag at the built-in default and switched over remotely.
struct ScreenCase {
    MenuType screen;
    std::string key;  // empty: no flag
    bool byDefault;
};

class AdsBannerVisibilityPerScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(AdsBannerVisibilityPerScreen, FollowsTheScreensFlag) {
    const ScreenCase& c = GetParam();
    for (bool switched : {false, true}) {
        if (switched && c.key.empty())
            continue;
        SCOPED_TRACE(switched ? "switched over" : "default");
        BannerWorld world;
        // The member states the opposite of the default: for the splash screen, true by default,
        // it sets false.
        world.Start(switched ? "\"" + c.key + "\": " + (c.byDefault ? "false" : "true") : "");
        world.remoteReady->Emit();
        world.menu->state.SetValue(Done(MenuType::SplashMenu, c.screen));
        // The last value is compared because the number of values differs: a flag of true may add
        // nothing to the opening true.
        EXPECT_EQ(world.visibility->values.back(), switched ? !c.byDefault : c.byDefault);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, AdsBannerVisibilityPerScreen, ::testing::Values(
    ScreenCase{MenuType::LoadingMenu, "", false},
    ScreenCase{MenuType::SplashMenu, "ad_banner_splash_enabled", true},
    ScreenCase{MenuType::LevelMenu, "ad_banner_levels_enabled", true},
    ScreenCase{MenuType::OptionMenu, "ad_banner_options_enabled", true},
    ScreenCase{MenuType::InGameMenu, "ad_banner_ingame_enabled", true},
    ScreenCase{MenuType::PauseMenu, "ad_banner_pause_enabled", true},
    ScreenCase{MenuType::EndGameMenu, "ad_banner_endgame_enabled", true},
    ScreenCase{MenuType::AdvertisementMenu, "ad_banner_rewarded_enabled", false}),
    [](const auto& row) { return screens::ToString(row.param.screen); });
// clang-format on

TEST_F(AdsBannerVisibility, AScreenWithoutARuleIsRefused) {
    Start();
    remoteReady->Emit();
    try {
        // VisibilityOf throws within the subscription that SetValue notifies, so the exception
        // comes out of this call.
        menu->state.SetValue(Done(MenuType::SplashMenu, MenuType::AchievementsMenu));
        FAIL() << "the unknown screen must be refused";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Menu State not recognized !");
    }
}

}  // namespace
}  // namespace ads
