/*
 * Tests the navigation bar together with its controllers and streams, wired through the real
 * installer but fed by fake neighbours. Most tests build a Bar, call Start to bind and start
 * everything, then push screens, popups, payments or presses and read the result from the bar.
 * Fades move only when the test steps the engine, so a test can stop one at a chosen moment. The
 * show/hide animator is also driven by hand, which lets a test place a new show between the start
 * and the end of a hide.
 */
#include "screens/navigation/navigation_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/localization/localization_manager.h"
#include "framework/exceptions.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"
#include "screens/navigation/navigation_menu_installer.h"
#include "screens/testing/manual_show_hide_animator.h"
#include "screens/testing/neighbour_fakes.h"
#include "screens/testing/screen_fakes.h"

namespace screens {
namespace {

using enum NavigationMenuStateEnum;
using gameplay::SplashPopupType;
using Phase = PopupTransitionState;
using Button = NavigationMenuButtonEnum;
using testing::MakeStream;
using testing::Recorder;
using testing::SubjectStream;

// Both flags at once, as while one screen gives way to another. The hide stream's test for Opening
// accepts this value although Closing is set too.
constexpr TransitionState Changing = TransitionState::Closing | TransitionState::Opening;

// The bar, its scene objects and its neighbours, with the bar's installer. Frames are 20 ms of virtual time.
struct Bar {
    // Declared first, so it is built before the scene objects below and destroyed after them. Keep
    // it at the top.
    engine::testing::EngineScope engine;
    std::shared_ptr<engine::SceneObject> object = engine::SceneObject::Create("NavigationMenu");
    // Uses object in its initialiser, so it must stay below it: members are initialised in the
    // order of declaration.
    std::shared_ptr<NavigationMenu> menu = object->AddComponent<NavigationMenu>();
    testing::ManualShowHideRoot root{std::string(NavigationMenuAnimationRoot)};
    std::shared_ptr<engine::Canvas> canvas =
        engine::SceneObject::Create(std::string(NavigationMenuCanvas))->AddComponent<engine::Canvas>();
    std::shared_ptr<engine::Camera> camera =
        engine::SceneObject::Create(std::string(NavigationMenuCamera))->AddComponent<engine::Camera>();
    std::shared_ptr<testing::FakeCurrentMenuState> screens = std::make_shared<testing::FakeCurrentMenuState>();
    std::shared_ptr<testing::FakeSplashPopupController> splashPopups =
        std::make_shared<testing::FakeSplashPopupController>();
    std::shared_ptr<SubjectStream<gameplay::IIncrementSoftCurrencyFromInGameDiamondBonusStream>> diamondPayments =
        MakeStream<gameplay::IIncrementSoftCurrencyFromInGameDiamondBonusStream>();
    std::shared_ptr<SubjectStream<gameplay::IInGameDiamondSoftCurrencyAnimationCompleteStream>> diamondsArrived =
        MakeStream<gameplay::IInGameDiamondSoftCurrencyAnimationCompleteStream>();
    std::shared_ptr<SubjectStream<gameplay::ILoadingCompletedStream>> loadingCompleted =
        MakeStream<gameplay::ILoadingCompletedStream>();
    // A replaying stream, because the money test emits before the bar has subscribed and still
    // expects the label to be filled.
    std::shared_ptr<testing::ReplayStream<gameplay::IUserAttributesUpdateStream>> attributes =
        std::make_shared<testing::ReplayStream<gameplay::IUserAttributesUpdateStream>>();
    std::shared_ptr<testing::FakeUserAttributes> economy = std::make_shared<testing::FakeUserAttributes>();
    std::shared_ptr<data::LocalizationManager> localization = std::make_shared<data::LocalizationManager>();
    di::Container container;

    // Fills in what the scene would set on the bar. Buttons and canvas groups are separate
    // children here, so a press does not depend on whether a group is interactive.
    Bar() {
        auto group = [this](const char* name) {
            return engine::SceneObject::Create(name, object)->AddComponent<engine::CanvasGroup>();
        };
        auto button = [this](const char* name) {
            return engine::SceneObject::Create(name, object)->AddComponent<engine::Button>();
        };
        menu->settingsButton = button("Settings");
        menu->homeRightButton = button("HomeRight");
        menu->homeLeftButton = button("HomeLeft");
        menu->missionsButton = button("Missions");
        menu->settingsCanvas = group("SettingsGroup");
        menu->homeRightCanvas = group("HomeRightGroup");
        menu->homeLeftCanvas = group("HomeLeftGroup");
        menu->moneyCanvas = group("MoneyGroup");
        menu->missionsCanvas = group("MissionsGroup");
        menu->moneyText = engine::SceneObject::Create("Money", object)->AddComponent<engine::RichText>();
        for (const auto& g : Groups())
            g->SetAlpha(0.0f);
        // One row of text is enough, since the bar uses the localization only to format numbers.
        localization->LoadFromString("Keys,en_US\nPLAY,Play\n");
        localization->SetLanguage("en_US");
    }

    // The order matters: the tables of expected alphas and flags below are matched to these groups
    // by index.
    std::vector<std::shared_ptr<engine::CanvasGroup>> Groups() const {
        return {menu->settingsCanvas, menu->homeRightCanvas, menu->homeLeftCanvas, menu->moneyCanvas,
                menu->missionsCanvas};
    }

    // Kept apart from the constructor so that a test can prepare the fakes first, as the money
    // test does with the economy. The neighbours are bound before the installer's streams and
    // controllers are started, because those are injected with them.
    void Start() {
        container.Bind<NavigationMenu>().FromInstance(menu);
        // The id has to equal the one named in the controller's injection list, hence the shared
        // constant instead of a literal.
        container.Bind<testing::ManualShowHideRoot::Receiver>()
            .FromInstance(root.receiver)
            .WithId(std::string(NavigationMenuAnimationRoot));
        container.Bind<testing::ManualShowHideRoot::Dispatcher>()
            .FromInstance(root.dispatcher)
            .WithId(std::string(NavigationMenuAnimationRoot));
        container.Bind<engine::Canvas>().FromInstance(canvas).WithId(std::string(NavigationMenuCanvas));
        container.Bind<engine::Camera>().FromInstance(camera).WithId(std::string(NavigationMenuCamera));
        container.Bind<ICurrentMenuStateStream>().FromInstance(screens);
        container.Bind<gameplay::ISplashPopupController>().FromInstance(splashPopups);
        container.Bind<gameplay::IIncrementSoftCurrencyFromInGameDiamondBonusStream>().FromInstance(diamondPayments);
        container.Bind<gameplay::IInGameDiamondSoftCurrencyAnimationCompleteStream>().FromInstance(diamondsArrived);
        container.Bind<gameplay::ILoadingCompletedStream>().FromInstance(loadingCompleted);
        container.Bind<gameplay::IUserAttributesUpdateStream>().FromInstance(attributes);
        container.Bind<gameplay::IUserAttributesController>().FromInstance(economy);
        container.Bind<data::ILocalizationManager>().FromInstance(localization);
        container.Install<NavigationMenuInstaller>();
        // The bar is made by the scene object and not by the container, so its injected fields are
        // filled here. This has to precede the first engine step, in which the bar's own Start
        // subscribes to the attributes.
        container.Inject(menu);
        container.Start();
    }

    void Screen(MenuType previous, MenuType current, TransitionState phase) { screens->Set(previous, current, phase); }
    // Seconds of virtual time, in 20 ms frames.
    void Wait(float seconds) { engine.Step(static_cast<int>(seconds / 0.02f + 0.5f)); }
};

// DerivedState is static and works on its two arguments alone, so the table calls it directly and
// needs no Bar.
TEST(NavigationMenuState, DerivedFromTheScreenAndTheSplashPopup) {
    struct Case {
        const char* name;
        MenuState menu;
        SplashPopupType popup;
        Phase popupPhase;
        NavigationMenuStateEnum expected;
    };
    using enum MenuType;
    // The rows check the order of the rules as well as each rule. With the options screen changing
    // and the missions popup opened, the first rule answers Settings. With the same screen behind
    // an interstitial it is neither opening nor open, so the popup rule is reached and answers
    // Missions, or Home if no popup is up.
    const std::vector<Case> cases = {
        {"loading", MenuState::Start(), SplashPopupType::None, Phase::Closed, Home},
        {"splash", {LoadingMenu, SplashMenu, TransitionState::Done}, SplashPopupType::None, Phase::Closed, Home},
        {"options opening", {SplashMenu, OptionMenu, Changing}, SplashPopupType::None, Phase::Closed, Settings},
        {"options open",
         {SplashMenu, OptionMenu, TransitionState::Done},
         SplashPopupType::None,
         Phase::Closed,
         Settings},
        {"options win over the missions popup",
         {SplashMenu, OptionMenu, Changing},
         SplashPopupType::Missions,
         Phase::Opened,
         Settings},
        {"options behind an interstitial",
         {SplashMenu, OptionMenu, TransitionState::TryingToShowInterstitial},
         SplashPopupType::None,
         Phase::Closed,
         Home},
        {"options behind an interstitial, missions popup up",
         {SplashMenu, OptionMenu, TransitionState::TryingToShowInterstitial},
         SplashPopupType::Missions,
         Phase::Opened,
         Missions},
        {"options closing", {OptionMenu, SplashMenu, Changing}, SplashPopupType::None, Phase::Closed, Home},
        {"game opening", {SplashMenu, InGameMenu, Changing}, SplashPopupType::None, Phase::Closed, InGame},
        {"game open", {SplashMenu, InGameMenu, TransitionState::Done}, SplashPopupType::None, Phase::Closed, InGame},
        {"end of level", {InGameMenu, EndGameMenu, TransitionState::Done}, SplashPopupType::None, Phase::Closed, Home},
        {"missions opening",
         {LoadingMenu, SplashMenu, TransitionState::Done},
         SplashPopupType::Missions,
         Phase::Opening,
         Missions},
        {"missions closing",
         {LoadingMenu, SplashMenu, TransitionState::Done},
         SplashPopupType::Missions,
         Phase::Closing,
         Missions},
        {"missions closed",
         {LoadingMenu, SplashMenu, TransitionState::Done},
         SplashPopupType::Missions,
         Phase::Closed,
         Home},
        {"offline earnings up",
         {LoadingMenu, SplashMenu, TransitionState::Done},
         SplashPopupType::OfflineEarnings,
         Phase::Opened,
         Home},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PopupState<SplashPopupType> popup;
        popup.CustomInfo = c.popup;
        popup.TransitionState = c.popupPhase;
        EXPECT_EQ(NavigationMenuController::DerivedState(c.menu, popup), c.expected);
    }
}

// Covers each state that has a fade list, reading the groups after the fade has had time to end.
// Interactivity is checked at the same point because Home grants it only in the end action.
TEST(NavigationMenuState, EachStateFadesItsGroupsAndOnlyHomeMakesTwoInteractive) {
    struct Case {
        NavigationMenuStateEnum state;
        // Settings, right Home, left Home, money, Missions.
        std::vector<float> alphas;
        // In the same order as the alphas; one flag stands for both the interactable and the
        // raycast setting, which the bar changes together.
        std::vector<bool> interactive;
    };
    // Groups start at 1, so a 0 shows that the state faded the group out and a 1 that it left it
    // alone or faded it to 1. Missions lists only the settings group, which gives 0, 1, 1, 1, 1.
    // Money is 1 in each row because no state fades it.
    const std::vector<Case> cases = {
        {Settings, {0, 0, 0, 1, 0}, {false, false, false, false, false}},
        {Home, {1, 0, 0, 1, 1}, {true, false, false, false, true}},
        {Missions, {0, 1, 1, 1, 1}, {false, false, false, false, false}},
        {InGame, {0, 0, 0, 1, 0}, {false, false, false, false, false}},
        {InGameSoftAnimation, {1, 1, 1, 1, 1}, {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // A new bar for each row, so that alphas and running fades of one state cannot leak into
        // the next.
        Bar bar;
        bar.Start();  // the controller applies Home at once; SetState below stops it before it moves
        for (const auto& group : bar.Groups())
            group->SetAlpha(1.0f);
        bar.engine.Step();
        bar.menu->SetState(c.state);
        EXPECT_EQ(bar.menu->CurrentState(), c.state);
        // Wait rounds to whole frames: 0.25 s becomes 13 frames and 0.3 s becomes 15, together
        // 0.56 s, which is past the 0.5 s fade.
        bar.Wait(0.25f);
        bar.Wait(0.3f);
        const auto groups = bar.Groups();
        for (std::size_t i = 0; i < groups.size(); ++i) {
            EXPECT_FLOAT_EQ(groups[i]->Alpha(), c.alphas[i]) << i;
            EXPECT_EQ(groups[i]->Interactable(), c.interactive[i]) << i;
            EXPECT_EQ(groups[i]->BlocksRaycasts(), c.interactive[i]) << i;
        }
    }
}

// Sets the two unusual inputs side by side: None is accepted with a logged error and becomes the
// current state, while an unknown value throws and changes nothing.
TEST(NavigationMenuState, NoneIsLoggedAndAValueOutsideIsRefused) {
    Bar bar;
    bar.Start();
    // Opened after the bar has started, so the exact comparison below sees only what the two
    // SetState calls log.
    engine::ScopedLogCapture log;
    bar.menu->SetState(Home);
    bar.menu->SetState(None);
    EXPECT_EQ(bar.menu->CurrentState(), None);
    EXPECT_EQ(log.Sink().Messages(engine::LogLevel::Error),
              std::vector<std::string>{"NavigationMenu: Error, no button selected"});
    // Leaves None first, so that the last check can tell an untouched state from one that was
    // reset.
    bar.menu->SetState(Home);
    try {
        // 6 is the first value above the range. The cast itself is well defined because the
        // enumeration has a fixed underlying type.
        bar.menu->SetState(static_cast<NavigationMenuStateEnum>(6));
        FAIL() << "no exception";
    } catch (const framework::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "button");
        EXPECT_EQ(e.ActualValue(), "6");
    }
    EXPECT_EQ(bar.menu->CurrentState(), Home);
}

// Shows both sides of the storing rule: a Home fade is stopped by the next state, an InGame fade
// is not.
TEST(NavigationMenuState, ANewStateStopsAStoredFadeWhereItStandsAndLetsAGameFadeRunOn) {
    Bar bar;
    bar.Start();
    bar.engine.Step();
    bar.menu->SetState(Home);
    // Ten frames, 0.2 s of a 0.5 s fade. Only the bounds are checked below, so the test does not
    // depend on the easing curve.
    bar.Wait(0.2f);
    const float halfway = bar.menu->settingsCanvas->Alpha();
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 1.0f);
    // The kill runs Home's end action, which makes the settings group interactive; the loop after
    // it in SetState makes it inert again. With the two steps swapped the next check would fail.
    bar.menu->SetState(Settings);
    EXPECT_FALSE(bar.menu->settingsCanvas->Interactable()) << "the stopped Home's end action ran before the reset";
    bar.Wait(0.6f);
    EXPECT_FLOAT_EQ(bar.menu->settingsCanvas->Alpha(), 0.0f) << "not completed to 1 by the stop";

    // A game fade is not stored: the next state does not stop it.
    for (const auto& group : bar.Groups())
        group->SetAlpha(1.0f);
    // Fades four groups out and leaves nothing in currentSequence_, so the InGameSoftAnimation
    // call below finds no fade to kill.
    bar.menu->SetState(InGame);
    bar.Wait(0.2f);
    bar.menu->SetState(InGameSoftAnimation);
    // 18 frames after the earlier 10 make 0.56 s since InGame was set, enough for its fade to end
    // if it was left running.
    bar.Wait(0.35f);
    EXPECT_FLOAT_EQ(bar.menu->homeLeftCanvas->Alpha(), 0.0f) << "the game fade ran to its end";
    // Both fades drive the missions group, InGame towards 0 and InGameSoftAnimation towards 1. The
    // second starts 0.2 s later and so ends last, which is why 1 is expected once it is over.
    bar.Wait(0.25f);
    EXPECT_FLOAT_EQ(bar.menu->missionsCanvas->Alpha(), 1.0f);
}

// Guards the id comparison in the end action. Without it, the ending InGame fade would clear the
// stored Home fade, and the Settings state could no longer stop it.
TEST(NavigationMenuState, AGameFadeEndingForgetsOnlyItsOwnSequence) {
    Bar bar;
    bar.Start();
    bar.engine.Step();
    bar.menu->SetState(InGame);  // not stored, ends at 0.5 s
    bar.Wait(0.2f);
    bar.menu->SetState(Home);      // stored, ends at 0.7 s
    // Now 0.6 s after InGame was set: its fade is over at 0.5 s, while Home's, begun at 0.2 s,
    // runs until 0.7 s. The next state has to arrive inside this gap for the test to mean
    // anything.
    bar.Wait(0.4f);                // the game fade has ended
    bar.menu->SetState(Settings);  // must stop the Home fade
    // Long enough to pass the moment at which a surviving Home fade would have run its end action.
    bar.Wait(0.6f);
    EXPECT_FALSE(bar.menu->settingsCanvas->Interactable())
        << "a Home fade left running would make Settings interactive in the Settings state";
    EXPECT_FLOAT_EQ(bar.menu->settingsCanvas->Alpha(), 0.0f);
}

// Needs no engine steps, because SetState records the new state in the call itself and the fades
// are of no interest here.
TEST(NavigationMenuController, FollowsTheScreensTheSplashPopupsAndTheDiamondFlight) {
    Bar bar;
    bar.Start();
    using enum MenuType;
    EXPECT_EQ(bar.menu->CurrentState(), Home) << "during loading";
    bar.Screen(SplashMenu, InGameMenu, Changing);
    EXPECT_EQ(bar.menu->CurrentState(), InGame);
    // The amount is not read by the controller; only the arrival of the signal counts.
    bar.diamondPayments->Emit({5});
    EXPECT_EQ(bar.menu->CurrentState(), InGameSoftAnimation);
    // The state is already InGameSoftAnimation, so the repeat filter swallows the leading value of
    // the new wait. The screen change below still gives Home, because the latest value of either
    // source wins.
    bar.diamondPayments->Emit({7});  // replaces the wait
    bar.Screen(InGameMenu, EndGameMenu, Changing);
    EXPECT_EQ(bar.menu->CurrentState(), Home);
    bar.diamondsArrived->Emit();
    EXPECT_EQ(bar.menu->CurrentState(), InGame) << "applied when the diamonds arrive, whatever the screen";
    // The wait took one completion and ended, so this one has no effect.
    bar.diamondsArrived->Emit();
    EXPECT_EQ(bar.menu->CurrentState(), InGame);
    // The derived state was Home before as well, but the last value after the merge was InGame, so
    // Home is not taken for a repeat and reaches the bar.
    bar.Screen(EndGameMenu, SplashMenu, Changing);
    EXPECT_EQ(bar.menu->CurrentState(), Home);
    bar.splashPopups->Set(SplashPopupType::Missions, Phase::Opening);
    EXPECT_EQ(bar.menu->CurrentState(), Missions);
}

// The filter reads the bar's state and not its groups: no frame is stepped here, so the Home fade
// has not ended and the groups are still inert, yet presses count.
TEST(NavigationMenuClicks, CountOnlyAfterLoadingAndWhereTheStateAllows) {
    Bar bar;
    bar.Start();
    Recorder<Button> clicks(bar.container.Resolve<INavigationMenuButtonClickedStream>());
    using enum MenuType;
    bar.menu->settingsButton->Press();
    EXPECT_TRUE(clicks.values.empty()) << "before the start-up chain has completed";
    bar.loadingCompleted->Emit();
    EXPECT_TRUE(clicks.values.empty()) << "the leading Home counts only in the Settings state";
    // In the Home state Settings and Missions pass and the Home press is dropped, which gives the
    // first two recorded values.
    bar.menu->settingsButton->Press();
    bar.menu->missionsButton->Press();
    bar.menu->homeLeftButton->Press();
    EXPECT_EQ(clicks.values, (std::vector<Button>{Button::Settings, Button::Missions}));
    // The bar is now in Settings, where the rule is reversed: the Settings press is dropped and
    // both Home buttons count, adding Home twice.
    bar.Screen(SplashMenu, OptionMenu, Changing);
    bar.menu->settingsButton->Press();
    bar.menu->homeRightButton->Press();
    bar.menu->homeLeftButton->Press();
    // In the InGame state Allowed refuses every button, so the list does not grow.
    bar.Screen(SplashMenu, InGameMenu, TransitionState::Done);
    bar.menu->settingsButton->Press();
    EXPECT_EQ(clicks.values, (std::vector<Button>{Button::Settings, Button::Missions, Button::Home, Button::Home}));
}

// The counterpart of the previous test: the same leading Home, but with the options screen open
// when loading completes. No button is pressed, so the one recorded value can only be that Home.
TEST(NavigationMenuClicks, ALoadingCompletionInTheSettingsStateLetsTheLeadingHomeThrough) {
    Bar bar;
    bar.Start();
    Recorder<Button> clicks(bar.container.Resolve<INavigationMenuButtonClickedStream>());
    bar.Screen(MenuType::SplashMenu, MenuType::OptionMenu, TransitionState::Done);
    bar.loadingCompleted->Emit();
    EXPECT_EQ(clicks.values, std::vector<Button>{Button::Home});
}

// The steps form one sequence on a single bar. What a step expects depends on the visibility left
// by the steps before it, so rows cannot be reordered or removed freely.
TEST(NavigationMenuVisibility, ShowsAndHidesWithTheScreensAndTheOfflinePopup) {
    struct Step {
        const char* name;
        MenuState menu;
        SplashPopupType popup;
        Phase popupPhase;
        const char* trigger;  // what the bar's root is sent: "Show", "Hide" or nothing
    };
    using enum MenuType;
    // An empty trigger has two causes. Either the same wish came again, as when the offline popup
    // goes from opening to closing, or neither stream spoke, as when the missions popup is up on
    // the splash screen. The interstitial row is of the first kind: InGameMenu asks to show in any
    // phase, but the bar is shown already.
    const std::vector<Step> steps = {
        {"splash opening", {LoadingMenu, SplashMenu, Changing}, SplashPopupType::None, Phase::Closed, "Show"},
        {"splash open: shown already",
         {LoadingMenu, SplashMenu, TransitionState::Done},
         SplashPopupType::None,
         Phase::Closed,
         ""},
        {"offline earnings opening",
         {LoadingMenu, SplashMenu, TransitionState::Done},
         SplashPopupType::OfflineEarnings,
         Phase::Opening,
         "Hide"},
        {"offline earnings closing",
         {LoadingMenu, SplashMenu, TransitionState::Done},
         SplashPopupType::OfflineEarnings,
         Phase::Closing,
         ""},
        {"offline earnings closed",
         {LoadingMenu, SplashMenu, TransitionState::Done},
         SplashPopupType::OfflineEarnings,
         Phase::Closed,
         "Show"},
        {"missions popup up: neither",
         {LoadingMenu, SplashMenu, TransitionState::Done},
         SplashPopupType::Missions,
         Phase::Opened,
         ""},
        {"missions closed",
         {LoadingMenu, SplashMenu, TransitionState::Done},
         SplashPopupType::Missions,
         Phase::Closed,
         ""},
        {"level screen opening", {SplashMenu, LevelMenu, Changing}, SplashPopupType::Missions, Phase::Closed, "Hide"},
        {"back to the splash screen",
         {LevelMenu, SplashMenu, Changing},
         SplashPopupType::Missions,
         Phase::Closed,
         "Show"},
        {"game behind an interstitial",
         {SplashMenu, InGameMenu, TransitionState::TryingToShowInterstitial},
         SplashPopupType::Missions,
         Phase::Closed,
         ""},
        {"end of level opening", {InGameMenu, EndGameMenu, Changing}, SplashPopupType::Missions, Phase::Closed, "Hide"},
    };
    Bar bar;
    bar.Start();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // The popup is set before the screen, so for a moment the new popup is paired with the
        // previous step's screen. Rows that change both must allow for that pairing too.
        bar.splashPopups->Set(step.popup, step.popupPhase);
        bar.screens->state.SetValue(step.menu);
        EXPECT_EQ(bar.root.PendingTriggers(), step.trigger);
        // Takes the pending trigger and finishes the animation, so that the next row sees only a
        // trigger of its own.
        bar.root.Evaluate();
        bar.root.CompleteState();
    }
}

// Checks that the canvas and camera follow the end of the hide animation, and that a late end is
// ignored when the latest wish is to show.
TEST(NavigationMenuVisibility, TheCanvasGoesOffWhenHiddenUnlessAShowCameSince) {
    Bar bar;
    bar.Start();
    using enum MenuType;
    bar.Screen(LoadingMenu, SplashMenu, Changing);
    bar.root.Play();
    EXPECT_TRUE(bar.canvas->Enabled());
    EXPECT_TRUE(bar.camera->Enabled());
    // This only triggers the hide; both objects stay on until the animator reports Hidden, so that
    // the animation can be seen.
    bar.Screen(SplashMenu, LevelMenu, Changing);
    bar.root.Play();  // Hidden entered
    EXPECT_FALSE(bar.canvas->Enabled());
    EXPECT_FALSE(bar.camera->Enabled());

    bar.Screen(LevelMenu, SplashMenu, Changing);  // shown again: on at once
    bar.root.Play();
    bar.Screen(SplashMenu, LevelMenu, Changing);
    bar.root.Evaluate();                          // the hide starts
    // Sets the wanted visibility to true while the hide is still under way. The Hidden event in
    // the next line then finds that wish and returns before it switches anything off.
    bar.Screen(LevelMenu, SplashMenu, Changing);  // and a show follows before it ends
    bar.root.CompleteState();                     // Hidden entered late
    EXPECT_TRUE(bar.canvas->Enabled()) << "the latest wish is to show the bar";
    EXPECT_TRUE(bar.camera->Enabled());
}

// The emitted attributes are default-made, so the numbers on the label can come only from the
// economy fake.
TEST(NavigationMenuMoney, TheLabelShowsTheMoneyAtEachEconomyUpdate) {
    Bar bar;
    bar.economy->money = 1234567;
    bar.attributes->Emit(gameplay::UserAttributes{});
    bar.Start();
    bar.engine.Step();  // the bar starts
    // Compared with the formatter's own result, so the test does not fix how large numbers are
    // written.
    EXPECT_EQ(bar.menu->moneyText->GetText(), bar.localization->GetNumberStringFormat(1234567.0));
    bar.economy->money = 42;
    bar.attributes->Emit(gameplay::UserAttributes{});
    // No step is needed after the second update: the subscription sets the label during the emit.
    EXPECT_EQ(bar.menu->moneyText->GetText(), "42");
}

}  // namespace
}  // namespace screens
