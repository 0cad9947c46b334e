/*
 * Feeds screen pairs by hand to the two transition controllers, then checks which asset each root
 * holds and whether the splash root was sent its hide trigger. SwapRun wires the roots, the asset
 * holder and the announcement stream into one container, so a single Emit drives both controllers.
 * One test walks a table of pairs; the other steps the engine to see that a root still enters
 * Shown and Hidden after its asset was swapped.
 */
#include "screens/requests/transition_animators.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/di_container_extensions.h"
#include "platform/engine/testing/engine_scope.h"
#include "screens/testing/manual_show_hide_animator.h"
#include "screens/testing/screen_fakes.h"

namespace screens {
namespace {

using enum MenuType;
using testing::ManualShowHideRoot;

// The nine roots, the asset holder and the announcements fed by hand.
struct SwapRun {
    // Declared first, so it is built before the exposer's scene object and the roots, and
    // destroyed after them.
    engine::testing::EngineScope engine;
    std::map<MenuType, std::unique_ptr<ManualShowHideRoot>> roots;
    std::shared_ptr<testing::SubjectStream<IWantToSetUpForTransitionsStream>> announcements =
        testing::MakeStream<IWantToSetUpForTransitionsStream>();
    std::shared_ptr<AvailableTransitionAnimatorsExposer> exposer =
        engine::SceneObject::Create("TransitionAnimators")->AddComponent<AvailableTransitionAnimatorsExposer>();
    // Declared last, so it goes first on destruction, while the roots, the stream and the exposer
    // it was given still exist.
    di::Container container;

    SwapRun() {
        // Must be set before any pair is emitted, because SetUp dereferences Animators.
        exposer->Animators = AvailableTransitionAnimators::Create();
        // Each string has to equal the identifier under which the controllers ask for that root.
        // The spelling does not always follow the enum: OptionMenu goes with
        // "OptionsMenu/AnimationRoot".
        const std::vector<std::pair<MenuType, std::string>> ids = {
            {LoadingMenu, "LoadingMenu/AnimationRoot"},
            {SplashMenu, "SplashMenu/AnimationRoot"},
            {LevelMenu, "LevelMenu/AnimationRoot"},
            {OptionMenu, "OptionsMenu/AnimationRoot"},
            {InGameMenu, "InGameMenu/AnimationRoot"},
            {PauseMenu, "PauseMenu/AnimationRoot"},
            {EndGameMenu, "EndGameMenu/AnimationRoot"},
            {AdvertisementMenu, "AdvertisementMenu/AnimationRoot"},
            {AchievementsMenu, "AchievementsMenu/AnimationRoot"}};
        for (const auto& [menu, id] : ids) {
            roots[menu] = std::make_unique<ManualShowHideRoot>(id);
            // Animator and receiver share one identifier: the swapping controller asks for the
            // animators, the additional one for the splash root's receiver.
            container.Bind<engine::Animator>().FromInstance(roots[menu]->animator).WithId(id);
            container.Bind<ManualShowHideRoot::Receiver>().FromInstance(roots[menu]->receiver).WithId(id);
        }
        container.Bind<AvailableTransitionAnimatorsExposer>().FromInstance(exposer);
        container.Bind<IWantToSetUpForTransitionsStream>().FromInstance(announcements);
        framework::DiContainerExtensions::BindController<MenuStateSetUpAnimatorsController>(container);
        framework::DiContainerExtensions::BindController<SplashMenuAdditionalAnimationRootController>(container);
        // Start comes after the bindings, and the tests emit only once this constructor is done,
        // so the controllers are already listening.
        container.Start();
    }

    // The asset each root holds, by its screen; the scene's own asset is "ManualShowHideAC".
    std::map<MenuType, std::string> Assets() const {
        std::map<MenuType, std::string> assets;
        for (const auto& [menu, root] : roots)
            assets[menu] = root->animator->Controller()->Name();
        return assets;
    }
};

TEST(TransitionAnimators, EachPairSwapsTheAssetsOfItsTableRowAndNoOther) {
    struct Case {
        MenuType from;
        MenuType to;
        std::map<MenuType, std::string> swapped;
    };
    // A row lists only the roots that change. The whole map is compared below, so a swap on a root
    // the row does not name fails the case too.
    const std::vector<Case> cases = {
        {LoadingMenu, SplashMenu, {{SplashMenu, "Fade"}, {LoadingMenu, "Fade"}}},
        {LevelMenu, SplashMenu, {{SplashMenu, "Nothing"}}},
        {OptionMenu, SplashMenu, {{SplashMenu, "Nothing"}}},
        {InGameMenu, SplashMenu, {{SplashMenu, "Fade"}}},
        {EndGameMenu, SplashMenu, {{SplashMenu, "Fade"}}},
        {AchievementsMenu, SplashMenu, {{SplashMenu, "LeftToRight"}, {AchievementsMenu, "LeftToRight"}}},
        {SplashMenu, LevelMenu, {{SplashMenu, "Nothing"}}},
        {SplashMenu, OptionMenu, {{SplashMenu, "Nothing"}}},
        {AchievementsMenu, OptionMenu, {{AchievementsMenu, "LeftToRight"}}},
        {SplashMenu, InGameMenu, {{InGameMenu, "Fade"}, {SplashMenu, "Fade"}}},
        {LevelMenu, InGameMenu, {{InGameMenu, "Nothing"}, {SplashMenu, "Fade"}}},
        {PauseMenu, InGameMenu, {{InGameMenu, "RightToLeft"}, {PauseMenu, "RightToLeft"}}},
        {InGameMenu, PauseMenu, {{InGameMenu, "LeftToRight"}, {PauseMenu, "LeftToRight"}}},
        {SplashMenu, AchievementsMenu, {{AchievementsMenu, "RightToLeft"}, {SplashMenu, "RightToLeft"}}},
        {OptionMenu, AchievementsMenu, {{AchievementsMenu, "RightToLeft"}}},
        // Pairs outside the table change nothing.
        {InGameMenu, EndGameMenu, {}},
        {SplashMenu, EndGameMenu, {}},
        {SplashMenu, AdvertisementMenu, {}},
        {EndGameMenu, InGameMenu, {}},
        {OptionMenu, LevelMenu, {}},
        {LevelMenu, OptionMenu, {}},
        {LoadingMenu, InGameMenu, {}},
        {SplashMenu, SplashMenu, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.from) + " -> " + ToString(c.to));
        // A fresh rig for each row, since assets swapped by one pair would otherwise stay in the
        // roots for the next.
        SwapRun run;
        run.announcements->Emit(PreviousAndCurrentMenu{c.from, c.to});
        std::map<MenuType, std::string> expected;
        for (const auto& [menu, root] : run.roots)
            expected[menu] = c.swapped.count(menu) ? c.swapped.at(menu) : "ManualShowHideAC";
        EXPECT_EQ(run.Assets(), expected);
        // The engine is not stepped after Emit, so a trigger that was set is still pending and can
        // be read. LevelMenu to InGameMenu is the only pair that expects "Hide"; the others expect
        // no trigger.
        const bool splashHidden = c.from == LevelMenu && c.to == InGameMenu;
        EXPECT_EQ(run.roots[SplashMenu]->PendingTriggers(), splashHidden ? "Hide" : "");
    }
}

TEST(TransitionAnimators, ASwappedRootStillReachesShownAndHidden) {
    SwapRun run;
    auto& splash = *run.roots[SplashMenu];
    run.announcements->Emit(PreviousAndCurrentMenu{LoadingMenu, SplashMenu});
    // Set after the swap, so it is the Fade asset that plays the show.
    splash.receiver->ShowSet();
    int shown = 0;
    int hidden = 0;
    // Subscribed before the first step, so that the entry into Shown is not missed.
    auto onShown = splash.dispatcher->BaseLayerShownEnterSubject.Subscribe([&](rx::Unit) { ++shown; });
    auto onHidden = splash.dispatcher->BaseLayerHiddenEnterSubject.Subscribe([&](rx::Unit) { ++hidden; });
    // The steps have to cover the fade's 0.3 seconds for Shown to be entered.
    run.engine.Step(30);
    EXPECT_EQ(shown, 1);
    // Shown with the fade; the level screen's announcement swaps in the still asset, then the hide trigger.
    run.announcements->Emit(PreviousAndCurrentMenu{LevelMenu, InGameMenu});
    EXPECT_EQ(splash.animator->Controller()->Name(), "Fade");
    // No step runs between the two announcements, so the Hide set by the first is still waiting
    // when Nothing replaces Fade. The test therefore also relies on the Shown state and the
    // pending trigger surviving a swap.
    run.announcements->Emit(PreviousAndCurrentMenu{SplashMenu, LevelMenu});
    EXPECT_EQ(splash.animator->Controller()->Name(), "Nothing");
    // Two steps are enough here, against 30 for the fade, because the hide of Nothing lasts zero
    // seconds.
    run.engine.Step(2);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(splash.State(), "Hidden");
}

}  // namespace
}  // namespace screens
