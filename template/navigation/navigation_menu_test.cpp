/*
 * Checks the template bar against real scene objects, with fakes and hand-driven streams in place
 * of its neighbours. Bar builds the scene and streams; its Start binds them and runs the
 * installer, and a test then emits requests, presses buttons or sets screen states and looks at
 * tints, recorded clicks or animation triggers. Steps within a test share one Bar and build on
 * each other, so their order is part of what is checked.
 */
#include "template/navigation/navigation_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/testing/engine_scope.h"
#include "screens/navigation/navigation_identifiers.h"
#include "screens/testing/manual_show_hide_animator.h"
#include "screens/testing/screen_fakes.h"
#include "template/navigation/navigation_menu_installer.h"

namespace baselode {
namespace {

using Button = NavigationMenuButtonEnum;
using screens::MenuType;
using screens::TransitionState;
using screens::testing::MakeStream;
using screens::testing::Recorder;
using screens::testing::SubjectStream;

// Both phases at once, for a change in which one screen closes while the next opens; the show and
// hide streams must react to it because it contains Opening.
constexpr TransitionState Changing = TransitionState::Closing | TransitionState::Opening;

// The template bar, its scene objects and its neighbours, with the template bar's installer.
struct Bar {
    // Declared first, so it is constructed before the scene objects below and destroyed after
    // them.
    engine::testing::EngineScope engine;
    std::shared_ptr<engine::SceneObject> object = engine::SceneObject::Create("NavigationMenu");
    std::shared_ptr<NavigationMenu> menu = object->AddComponent<NavigationMenu>();
    screens::testing::ManualShowHideRoot root{std::string(screens::NavigationMenuAnimationRoot)};
    std::shared_ptr<engine::Canvas> canvas =
        engine::SceneObject::Create(std::string(screens::NavigationMenuCanvas))->AddComponent<engine::Canvas>();
    std::shared_ptr<engine::Camera> camera =
        engine::SceneObject::Create(std::string(screens::NavigationMenuCamera))->AddComponent<engine::Camera>();
    // Screen() drives this fake, which stands in for the screen state machine.
    std::shared_ptr<screens::testing::FakeCurrentMenuState> screens =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    // This and the next two streams emit only when a test calls Emit, so the tests control the
    // order of requests and loading completions.
    std::shared_ptr<SubjectStream<screens::IWantToDisplayOptionMenuStream>> optionRequests =
        MakeStream<screens::IWantToDisplayOptionMenuStream>();
    std::shared_ptr<SubjectStream<screens::IWantToDisplaySplashMenuStream>> splashRequests =
        MakeStream<screens::IWantToDisplaySplashMenuStream>();
    std::shared_ptr<SubjectStream<gameplay::ILoadingCompletedStream>> loadingCompleted =
        MakeStream<gameplay::ILoadingCompletedStream>();
    // Declared last, so it is destroyed first, while the scene objects and streams bound into it
    // still exist.
    di::Container container;

    // Fills the references that a scene would normally set. Nothing is bound here, so a test that
    // only needs the menu can leave out Start.
    Bar() {
        auto button = [this](const char* name) {
            return engine::SceneObject::Create(name, object)->AddComponent<engine::Button>();
        };
        auto image = [this](const char* name) {
            auto made = engine::SceneObject::Create(name, object)->AddComponent<engine::Image>();
            // White differs from both the selected and the default tint, which lets a test tell an
            // image that was never tinted from one that was reset.
            made->SetColor(engine::Color::White());
            return made;
        };
        menu->SettingsButton = button("Settings");
        menu->HomeButton = button("Home");
        menu->AchievementsButton = button("Achievements");
        menu->SettingsImage = image("SettingsImage");
        menu->HomeImage = image("HomeImage");
        menu->AchievementsImage = image("AchievementsImage");
    }

    // Must run before a test resolves a stream or expects requests to have an effect, because the
    // controllers come from the installer. Call it once per Bar.
    void Start() {
        // The installer does not bind the menu, so the fixture does it in the scene's place.
        container.Bind<NavigationMenu>().FromInstance(menu);
        // The receiver and the dispatcher belong to the same root and carry the same id, so what
        // the bar sends can be read back through root.
        container.Bind<screens::testing::ManualShowHideRoot::Receiver>()
            .FromInstance(root.receiver)
            .WithId(std::string(screens::NavigationMenuAnimationRoot));
        container.Bind<screens::testing::ManualShowHideRoot::Dispatcher>()
            .FromInstance(root.dispatcher)
            .WithId(std::string(screens::NavigationMenuAnimationRoot));
        container.Bind<engine::Canvas>().FromInstance(canvas).WithId(std::string(screens::NavigationMenuCanvas));
        container.Bind<engine::Camera>().FromInstance(camera).WithId(std::string(screens::NavigationMenuCamera));
        container.Bind<screens::ICurrentMenuStateStream>().FromInstance(screens);
        container.Bind<screens::IWantToDisplayOptionMenuStream>().FromInstance(optionRequests);
        container.Bind<screens::IWantToDisplaySplashMenuStream>().FromInstance(splashRequests);
        container.Bind<gameplay::ILoadingCompletedStream>().FromInstance(loadingCompleted);
        // The installer supplies the streams and controllers under test; the bindings above supply
        // what they depend on.
        container.Install<NavigationMenuInstaller>();
        container.Start();
    }

    void Screen(MenuType previous, MenuType current, TransitionState phase) { screens->Set(previous, current, phase); }
};

// Calls SetSelectedButton directly, without Start, so no controller can move the highlight between
// steps. Each row gives all three tints, which also shows that a move leaves the unrelated image
// alone.
TEST(TemplateNavigationMenu, TheHighlightMovesAndTheLastButtonGetsTheDefaultTint) {
    const engine::Color selected = NavigationMenu::SelectedButtonColor.ToColor();
    const engine::Color normal = NavigationMenu::DefaultButtonColor.ToColor();
    const engine::Color untouched = engine::Color::White();
    struct Step {
        Button button;
        // Tints of the Settings, Home and Achievements images afterwards.
        std::vector<engine::Color> tints;
    };
    const std::vector<Step> steps = {
        {Button::Settings, {selected, untouched, untouched}},
        {Button::Achievements, {normal, untouched, selected}},
        {Button::Home, {normal, selected, normal}},
        {Button::None, {normal, selected, normal}},  // None has the Home image
        // Nothing was highlighted before, so no image gets the default tint: Home keeps its highlight tint.
        {Button::Settings, {selected, selected, normal}},
    };
    Bar bar;
    for (const auto& step : steps) {
        SCOPED_TRACE(static_cast<int>(step.button));
        bar.menu->SetSelectedButton(step.button);
        EXPECT_EQ(bar.menu->CurrentSelectedButton(), step.button);
        EXPECT_EQ(bar.menu->SettingsImage->Color(), step.tints[0]);
        EXPECT_EQ(bar.menu->HomeImage->Color(), step.tints[1]);
        EXPECT_EQ(bar.menu->AchievementsImage->Color(), step.tints[2]);
    }
    // Pins the actual channel values, since the steps above compare only with the constants
    // themselves: 78 becomes 78 / 255 and 255 becomes 1.
    EXPECT_EQ(selected, (engine::Color{78 / 255.0f, 106 / 255.0f, 1.0f, 1.0f}));
    EXPECT_EQ(normal, (engine::Color{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f}));
    // 9 matches no enumerator, so the lookup takes its default branch.
    EXPECT_EQ(bar.menu->GetButtonImage(static_cast<Button>(9)), bar.menu->HomeImage);
}

// Follows one recorder through two kinds of input: requests, which move the highlight, and
// presses, which only produce values.
TEST(TemplateNavigationMenu, RequestsMoveTheHighlightAndClicksOnTheHighlightedButtonAreDropped) {
    Bar bar;
    bar.Start();
    // Attached before loading completes, so it would also catch a value published too early.
    Recorder<Button> clicks(bar.container.Resolve<INavigationMenuButtonClickedStream>());
    bar.menu->SettingsButton->Press();
    EXPECT_TRUE(clicks.values.empty()) << "before the start-up chain has completed";
    bar.loadingCompleted->Emit();
    EXPECT_EQ(clicks.values, std::vector<Button>{Button::Home}) << "nothing highlighted: the leading Home passes";

    // A splash request, taken or not by the screen machine, highlights Home.
    bar.splashRequests->Emit();
    EXPECT_EQ(bar.menu->CurrentSelectedButton(), Button::Home);
    // Home is highlighted and its press is dropped. The Achievements and Settings presses both
    // pass, since a click by itself does not move the highlight.
    bar.menu->HomeButton->Press();
    bar.menu->AchievementsButton->Press();
    bar.menu->SettingsButton->Press();
    EXPECT_EQ(clicks.values, (std::vector<Button>{Button::Home, Button::Achievements, Button::Settings}));

    bar.optionRequests->Emit();
    EXPECT_EQ(bar.menu->CurrentSelectedButton(), Button::Settings);
    // Now Settings is the dropped press and Home passes again, which shows that the filter reads
    // the current highlight and not the one at subscription time.
    bar.menu->SettingsButton->Press();
    bar.menu->HomeButton->Press();
    bar.menu->AchievementsButton->Press();
    EXPECT_EQ(clicks.values, (std::vector<Button>{Button::Home, Button::Achievements, Button::Settings, Button::Home,
                                                  Button::Achievements}))
        << "Achievements is never highlighted, so it always passes";

    // A new completion starts a new merge whose leading Home passes unless Home is highlighted.
    bar.loadingCompleted->Emit();
    // Settings is still highlighted here, so the leading Home passes and becomes the sixth value.
    EXPECT_EQ(clicks.values.back(), Button::Home);
    bar.splashRequests->Emit();
    bar.loadingCompleted->Emit();
    // The splash request highlighted Home first, so the leading Home of the last completion is
    // dropped and the count stays at six.
    EXPECT_EQ(clicks.values.size(), 6u);
}

// Runs a sequence of screen states through the show and hide streams and the visibility
// controller, and checks what reaches the bar's animation root.
TEST(TemplateNavigationMenu, ShowsAndHidesOnlyWhileAScreenIsOpening) {
    struct Step {
        const char* name;
        MenuType previous;
        MenuType current;
        TransitionState phase;
        const char* trigger;  // what the bar's root is sent: "Show", "Hide" or nothing
    };
    using enum MenuType;
    // Each row starts from the visibility the previous one left. Achievements expects no trigger
    // because the options row already showed the bar, and the advertisement row none because the
    // level row already hid it.
    const std::vector<Step> steps = {
        {"loading done: no opening", LoadingMenu, LoadingMenu, TransitionState::Done, ""},
        {"splash opening", LoadingMenu, SplashMenu, Changing, "Show"},
        {"splash open", LoadingMenu, SplashMenu, TransitionState::Done, ""},
        {"game opening hides the template bar", SplashMenu, InGameMenu, Changing, "Hide"},
        {"game open", SplashMenu, InGameMenu, TransitionState::Done, ""},
        {"options behind an interstitial", InGameMenu, OptionMenu, TransitionState::TryingToShowInterstitial, ""},
        {"options opening", InGameMenu, OptionMenu, Changing, "Show"},
        {"achievements opening: shown already", OptionMenu, AchievementsMenu, Changing, ""},
        {"level screen opening", AchievementsMenu, LevelMenu, Changing, "Hide"},
        {"advertisement screen opening: hidden already", LevelMenu, AdvertisementMenu, Changing, ""},
    };
    Bar bar;
    bar.Start();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        bar.Screen(step.previous, step.current, step.phase);
        // Compared before Play, while the trigger caused by this row's screen change is still
        // pending.
        EXPECT_EQ(bar.root.PendingTriggers(), step.trigger);
        bar.root.Play();
    }
    EXPECT_FALSE(bar.canvas->Enabled()) << "hidden: the canvas goes off";
    // No Play follows this change, so canvas and camera must be on as soon as the show is
    // requested, not only after its animation.
    bar.Screen(LevelMenu, SplashMenu, Changing);
    EXPECT_TRUE(bar.canvas->Enabled());
    EXPECT_TRUE(bar.camera->Enabled());
}

}  // namespace
}  // namespace baselode
