/*
 * Tests what follows a level's start and its end: the label, the last-played record and the
 * background on one side, the end-game screen's triggers on the other, and the corners of a
 * level's colliders. The start tests that need a controller bind it in an InGameWorld and start
 * the container before they emit a level, as the controller subscribes on starting. EndGameWorld
 * has already started when its constructor returns, so the Reset raised by the first menu state is
 * waiting in every end-game test. The background and end-game tables run all rows in one world,
 * which makes the row order part of the test.
 */
#include <climits>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "contracts/levels/category_configuration_data.h"
#include "contracts/screens/popup_state.h"
#include "data/catalogue/game_configuration.h"
#include "data/localization/localization_manager.h"
#include "gameplay/ingame/end_game_controller.h"
#include "gameplay/ingame/game_started_controller.h"
#include "gameplay/ingame/in_game_background_controller.h"
#include "gameplay/ingame/last_played_level_controller.h"
#include "gameplay/ingame/level_script.h"
#include "gameplay/testing/reward_fakes.h"
#include "levels/testing/level_fixtures.h"
#include "platform/di/container.h"
#include "platform/engine/animator.h"
#include "platform/engine/color_utility.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "screens/testing/screen_fakes.h"

namespace gameplay {
namespace {

using screens::MenuType;
using screens::PopupClosingReason;
using screens::PopupTransitionState;
using screens::TransitionState;
using Level = data::ILevelConfiguration<levels::LevelConfigData>;
using Loaded = screens::LoadedLevelData<levels::LevelConfigData, levels::LevelSaveData>;

// Both flags together, the phase in which one screen closes while the next opens.
constexpr TransitionState Change = TransitionState::Closing | TransitionState::Opening;

// Builds a level whose id comes from its index, so level 3 is "level_3" in the warnings checked
// below. With the defaults it has no texture of its own and gets a numbered background.
std::shared_ptr<Level> MakeLevel(std::int32_t index, bool ownTexture = false, std::string background = "",
                                 std::string colour = "") {
    levels::LevelConfigData data;
    data.WithUvAndTexture = ownTexture;
    data.BackgroundTextureName = std::move(background);
    data.BackgroundColorHex = std::move(colour);
    return std::make_shared<data::LevelConfiguration<levels::LevelConfigData>>(index, "level_" + std::to_string(index),
                                                                               "A", data, false, 0, false);
}

// The game screen's neighbours, with the shipped resources as the application's own.
struct InGameWorld {
    // Declared first so that the engine is there before the other members and goes after them.
    engine::testing::EngineScope engine;
    engine::ScopedAssetsFolder assets{std::string(TESS_CONTENT_DIR)};
    std::shared_ptr<screens::testing::SubjectStream<GameStartedController::LoadGameLevelStream>> loads =
        screens::testing::MakeStream<GameStartedController::LoadGameLevelStream>();
    std::shared_ptr<screens::testing::SubjectStream<InGameBackgroundController::CurrentLevelStream>> levels =
        screens::testing::MakeStream<InGameBackgroundController::CurrentLevelStream>();
    di::Container container;

    InGameWorld() {
        container.Bind<GameStartedController::LoadGameLevelStream>().FromInstance(loads);
        container.Bind<InGameBackgroundController::CurrentLevelStream>().FromInstance(levels);
    }
    // The body runs before the members are destroyed, so the container is disposed while the
    // streams and the engine still exist.
    ~InGameWorld() { container.Dispose(); }
    // Announces the level on both streams, the load first and the current level second, so a test
    // can bind a controller that listens to either.
    void Load(const std::shared_ptr<Level>& level) {
        loads->Emit(Loaded{level, {}});
        levels->Emit(level);
    }
};

// Loads level 27 with two language tables, one that has the label's key and one that does not,
// each in a world of its own.
TEST(GameplayLevelStart, TheLevelLabelShowsTheLoadedLevelsNumberInTheCurrentLanguage) {
    struct Case {
        std::string table;
        std::string expected;
    };
    for (const Case& row : std::vector<Case>{
             {"Keys,fr_FR\nSplash_Player_Level_Text,Niveau {0}\n", "Niveau 27"},
             {"Keys,fr_FR\nOther,x\n", "Level : 27"},  // the key is missing: the fallback
         }) {
        SCOPED_TRACE(row.expected);
        // Created before the world, so that it is already capturing when the controller starts.
        engine::ScopedLogCapture log;
        InGameWorld world;
        auto localization = std::make_shared<data::LocalizationManager>();
        localization->LoadFromString(row.table);
        localization->SetLanguage("fr_FR");
        auto label = engine::SceneObject::Create("LevelText")->AddComponent<engine::RichText>();
        world.container.Bind<data::ILocalizationManager>().FromInstance(localization);
        world.container.Bind<engine::RichText>().FromInstance(label).WithId(GameStartedController::LevelTextId);
        world.container.Bind<GameStartedController>().To<GameStartedController>().NonLazy();
        world.container.Start();
        world.Load(MakeLevel(27));
        EXPECT_EQ(label->GetText(), row.expected);
        // A load without its level is a warning, not a crash; the label keeps its text.
        world.loads->Emit(Loaded{});
        EXPECT_EQ(label->GetText(), row.expected);
        EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Warning, "loaded without its configuration"));
    }
}

// Records what the property publishes while one level is loaded twice and then another.
TEST(GameplayLevelStart, TheLastPlayedLevelChangesOnlyForAnotherLevel) {
    InGameWorld world;
    world.container.Bind<LastPlayedLevelController>().To<LastPlayedLevelController>().NonLazy();
    world.container.Start();
    const auto property = world.container.Resolve<LastPlayedLevelController>()->LastLevelPlayed();
    EXPECT_EQ(property->Value().Level, nullptr) << "no level at start";
    std::vector<std::shared_ptr<Level>> seen;
    const rx::Subscription recording = property->Subscribe(rx::MakeObserver<LastPlayedLevelController::Value>(
        [&](const LastPlayedLevelController::Value& value) { seen.push_back(value.Level); }));

    // Records compare their shared pointers, so the same object is loaded twice below; a second
    // MakeLevel(1) would count as another level.
    const auto first = MakeLevel(1);
    const auto second = MakeLevel(2);
    world.Load(first);
    world.Load(first);  // a retry
    world.Load(second);
    // Three values for three loads: null comes from subscribing, which delivers the value already
    // held, the first level follows, its repeat publishes nothing, and the second level comes
    // last.
    EXPECT_EQ(seen, (std::vector<std::shared_ptr<Level>>{nullptr, first, second}));
    // The observer writes to seen by reference and seen is destroyed before world, so the
    // recording is ended while both still exist.
    recording->Dispose();
}

// Covers the edges of the cycle, indexes below one and both ends of the 32-bit range.
TEST(GameplayLevelStart, TheBackgroundNumberTakesTheLevelIndexModuloSix) {
    struct Case {
        std::int32_t levelIndex;
        int expected;
    };
    // For INT_MIN the subtraction gives -2147483649, whose remainder by 6 is -3; adding 6 gives 3,
    // and adding 1 gives 4. Index -5 gives exactly -6, remainder 0, and so 1 with no correction.
    for (const Case& row :
         std::vector<Case>{{1, 1}, {6, 6}, {7, 1}, {12, 6}, {13, 1}, {0, 6}, {-5, 1}, {INT_MIN, 4}, {INT_MAX, 1}}) {
        SCOPED_TRACE(row.levelIndex);
        EXPECT_EQ(InGameBackgroundController::BackgroundIndex(row.levelIndex), row.expected);
    }
    EXPECT_EQ(InGameBackgroundController::NumberedBackgroundName(1), "BackgroundsInGame/Fond-01");
    EXPECT_EQ(InGameBackgroundController::NumberedBackgroundName(6), "BackgroundsInGame/Fond-06");
}

// Checks the content folder itself. In play a missing picture or an unreadable colour is just a
// warning, so this test is where such a gap becomes a failure.
TEST(GameplayLevelStart, EveryBackgroundTheGameAsksForIsShipped) {
    const engine::ScopedAssetsFolder assets(std::string(TESS_CONTENT_DIR));
    for (int index = 1; index <= InGameBackgroundController::NbBackgrounds; ++index)
        EXPECT_NE(engine::Resources::LoadTexture(InGameBackgroundController::NumberedBackgroundName(index)), nullptr)
            << index;
    std::ifstream file(std::string(TESS_CONTENT_DIR) + "/Configuration/gameConfiguration.json", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const auto catalogue = levels::testing::ParseCatalogue(text.str());
    for (const auto& [id, level] : catalogue->LevelConfigurations()) {
        // Levels without a texture of their own use the numbered pictures, which the loop above
        // has covered.
        if (!level->LevelConfigData().WithUvAndTexture)
            continue;
        SCOPED_TRACE(id);
        EXPECT_NE(engine::Resources::LoadTexture(level->LevelConfigData().BackgroundTextureName), nullptr);
        engine::Color colour;
        EXPECT_TRUE(engine::ColorUtility::TryParseHtmlString(level->LevelConfigData().BackgroundColorHex, colour));
    }
}

// Sends a series of levels through one controller and checks after each the picture shown, whether
// the tinted image is active, and its colour.
TEST(GameplayLevelStart, EachLevelGetsItsNumberedBackgroundOrItsOwnTintedOne) {
    engine::ScopedLogCapture log;
    InGameWorld world;
    auto image = engine::SceneObject::Create("Background")->AddComponent<engine::Image>();
    auto imageColor = engine::SceneObject::Create("BackgroundColor")->AddComponent<engine::Image>();
    world.container.Bind<engine::Image>().FromInstance(image).WithId(InGameBackgroundController::ImageId);
    world.container.Bind<engine::Image>().FromInstance(imageColor).WithId(InGameBackgroundController::ImageColorId);
    world.container.Bind<InGameBackgroundController>().To<InGameBackgroundController>().NonLazy();
    world.container.Start();

    // Written out as numbers instead of taken from the controller's constant, so that a change to
    // the constant makes the test fail.
    const engine::Color fallback = engine::Color32{253, 229, 193, 255}.ToColor();
    const engine::Color night = engine::Color32{0x2B, 0x2D, 0x42, 255}.ToColor();
    struct Case {
        std::shared_ptr<Level> level;
        std::string picture;  // "" for none
        bool tinted;
        engine::Color tint;
    };
    // The rows build on each other. Levels 1 and 7 share number 1, and 6 and 12 share number 6, so
    // the second of each pair changes nothing. Level 3 has a colour that does not parse and gets
    // the fallback tint. Level 4 names a missing picture: the old one is cleared, yet its tint
    // still applies. Level 13 is number 1 again, but number 4 came just before, so Fond-01 is
    // loaded once more and the tint is switched off.
    for (const Case& row : std::vector<Case>{
             {MakeLevel(1), "Fond-01", false, engine::Color::White()},
             // Same number: nothing changes, even for a level with a picture of its own.
             {MakeLevel(7, true, "bg_garden", "#B9DDB0"), "Fond-01", false, engine::Color::White()},
             {MakeLevel(6), "Fond-06", false, engine::Color::White()},
             {MakeLevel(12), "Fond-06", false, engine::Color::White()},
             {MakeLevel(2, true, "bg_night", "#2B2D42"), "bg_night", true, night},
             {MakeLevel(3, true, "bg_vault", "not a colour"), "bg_vault", true, fallback},
             {MakeLevel(4, true, "no_such_picture", "#2B2D42"), "", true, night},
             {MakeLevel(13), "Fond-01", false, engine::Color::White()},
         }) {
        SCOPED_TRACE(row.level->Id());
        world.levels->Emit(row.level);
        const auto sprite = image->Sprite();
        // A null sprite reads as "". The texture's name is the last part of the resource name,
        // "Fond-01" for "BackgroundsInGame/Fond-01".
        EXPECT_EQ(sprite ? sprite->Texture()->Name() : "", row.picture);
        EXPECT_EQ(imageColor->Owner().ActiveSelf(), row.tinted);
        EXPECT_EQ(imageColor->Color(), row.tint);
    }
    EXPECT_TRUE(
        log.Sink().Contains(engine::LogLevel::Warning, "the background colour of level level_3 is not an HTML colour"));
    EXPECT_TRUE(
        log.Sink().Contains(engine::LogLevel::Warning, "level level_4 has no background picture \"no_such_picture\""));

    world.levels->Emit(nullptr);
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Warning, "loaded without its configuration"));
    // Still the number of level 13, the last row: a null level is reported and leaves the
    // background alone.
    EXPECT_EQ(world.container.Resolve<InGameBackgroundController>()->CurrentBackIndex(), 1);
}

// The end-of-level panel's popup state, set by hand.
class FakeRewardedPanel final : public IEndGameRewardedPopupStateStream {
public:
    std::shared_ptr<rx::IReadOnlyReactiveProperty<screens::PopupState<std::string>>> EndGameRewardedPopupState()
        const override {
        return state.AsReadOnly();
    }
    // Starts closed but not by the Close reason, so the state seen at the start does not end the
    // rewarded part.
    rx::ReactiveProperty<screens::PopupState<std::string>> state{
        {PopupClosingReason::NotClosedByUser, PopupTransitionState::Closed, MenuType::EndGameMenu, ""}};
};

// Holds the end-game controller with a fake menu state, home button and rewarded panel, wired to a
// receiver on an engine animator. The container starts in the constructor, so the controller has
// reacted to the first states before a test's first line.
struct EndGameWorld {
    engine::testing::EngineScope engine;
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menu =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    std::shared_ptr<testing::FakeButton> home = std::make_shared<testing::FakeButton>();
    std::shared_ptr<FakeRewardedPanel> panel = std::make_shared<FakeRewardedPanel>();
    std::shared_ptr<engine::SceneObject> object = engine::SceneObject::Create("EndGameMenu");
    std::shared_ptr<engine::Animator> animator = object->AddComponent<engine::Animator>();
    std::shared_ptr<EndGameController::Receiver> receiver = object->AddComponent<EndGameController::Receiver>();
    di::Container container;

    EndGameWorld() {
        // An animator that never takes its triggers, so that a test reads what was raised.
        auto controller = engine::AnimatorController::Create("EndGameAnimator");
        ui::GeneratedParameterManipulation::AddParameters(*controller, EndGameController::Receiver::Parameters());
        // A lone state without a transition: nothing here uses up a trigger, so it stays raised
        // until Take clears it.
        controller->AddLayer("BaseLayer").AddState("Idle");
        animator->SetController(controller);
        receiver->SetAnimator(animator);
        animator->Evaluate(0.0f);
        container.Bind<screens::ICurrentMenuStateStream>().FromInstance(menu);
        container.Bind<ui::IClickStream>().FromInstance(home).WithId(EndGameController::HomeButtonId);
        container.Bind<EndGameController::Receiver>().FromInstance(receiver);
        container.Bind<IEndGameRewardedPopupStateStream>().FromInstance(panel);
        container.Bind<EndGameController>().To<EndGameController>().NonLazy();
        container.Start();
    }
    ~EndGameWorld() { container.Dispose(); }

    // The raised triggers, in the receiver's order, then cleared.
    std::string Take() {
        std::string raised;
        // Joins the names with "+" in the fixed order of the calls below, so "Show+Reset" tells
        // which triggers are up but not which was raised first.
        const auto add = [&](bool on, const char* name) {
            if (on)
                raised += (raised.empty() ? "" : "+") + std::string(name);
        };
        add(receiver->ShowGet(), "Show");
        add(receiver->RewardedOverGet(), "RewardedOver");
        add(receiver->ResetGet(), "Reset");
        add(receiver->HideGet(), "Hide");
        receiver->ShowReset();
        receiver->RewardedOverReset();
        receiver->ResetReset();
        receiver->HideReset();
        return raised;
    }
};

// Follows the screen from the loading state through an opening and a closing, and expects Show
// once it is fully open and Reset once it is gone.
TEST(GameplayLevelEnd, TheEndGameScreenShowsWhileOpenAndResetsOnceGone) {
    EndGameWorld world;
    EXPECT_EQ(world.Take(), "Reset") << "the loading screen: the end-game screen is not visible";
    struct Case {
        MenuType previous, current;
        TransitionState phase;
        std::string raised;
    };
    // The fourth row repeats the second row's state, with only a visible, not yet open one in
    // between, so no second Reset is expected. Closing raises nothing; Reset waits until the
    // end-game screen is gone.
    for (const Case& row : std::vector<Case>{
             {MenuType::LoadingMenu, MenuType::SplashMenu, TransitionState::Done, "Reset"},
             {MenuType::SplashMenu, MenuType::InGameMenu, Change, "Reset"},
             {MenuType::InGameMenu, MenuType::EndGameMenu, Change, ""},  // visible, not open yet
             {MenuType::SplashMenu, MenuType::InGameMenu, Change, ""},   // the state passed last time
             {MenuType::InGameMenu, MenuType::EndGameMenu, TransitionState::Done, "Show"},
             {MenuType::EndGameMenu, MenuType::SplashMenu, Change, ""},
             {MenuType::EndGameMenu, MenuType::SplashMenu, TransitionState::Done, "Reset"},
         }) {
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // argument.
        SCOPED_TRACE((screens::MenuState{row.previous, row.current, row.phase, false}.ToString()));
        world.menu->Set(row.previous, row.current, row.phase);
        EXPECT_EQ(world.Take(), row.raised);
    }
}

// Leaves the start's Reset untaken and raises two more triggers by hand, then opens the screen to
// see which of them survive.
TEST(GameplayLevelEnd, OpeningClearsTheStaleTriggersBeforeShowing) {
    EndGameWorld world;
    world.receiver->RewardedOverSet();
    world.receiver->HideSet();
    world.menu->Set(MenuType::InGameMenu, MenuType::EndGameMenu, TransitionState::Done);
    EXPECT_EQ(world.Take(), "Show+Reset") << "the start's Reset stays; the stale RewardedOver and Hide are gone";
}

// Clicks before, during and after an opening; just the first click while the screen is open may
// raise Hide.
TEST(GameplayLevelEnd, TheHomeButtonHidesOncePerOpening) {
    EndGameWorld world;
    // Drops the Reset raised at the start, which would otherwise appear in the first text
    // compared.
    world.Take();
    world.home->Click();
    world.menu->Set(MenuType::InGameMenu, MenuType::EndGameMenu, TransitionState::Done);
    EXPECT_EQ(world.Take(), "Show") << "a click before the opening counts for nothing";
    world.home->Click();
    EXPECT_EQ(world.Take(), "Hide");
    world.home->Click();
    EXPECT_EQ(world.Take(), "") << "only the first click of an opening";

    world.menu->Set(MenuType::EndGameMenu, MenuType::SplashMenu, Change);
    world.home->Click();
    EXPECT_EQ(world.Take(), "") << "not listened to once the screen is no longer open";
    // Goes back through the game screen to open the end-game screen a second time, which has to
    // renew the wait for a click.
    world.menu->Set(MenuType::EndGameMenu, MenuType::InGameMenu, Change);
    world.menu->Set(MenuType::InGameMenu, MenuType::EndGameMenu, TransitionState::Done);
    // Takes the Show of this opening away, so that the last check sees nothing but the click's
    // effect.
    world.Take();
    world.home->Click();
    EXPECT_EQ(world.Take(), "Hide") << "a new opening listens for a new first click";
}

// Sends panel states one by one; RewardedOver needs the Close reason and the Closed phase
// together.
TEST(GameplayLevelEnd, TheRewardedPanelClosedByItsCloseReasonEndsTheRewardedPart) {
    EndGameWorld world;
    world.Take();
    struct Case {
        PopupClosingReason reason;
        PopupTransitionState phase;
        std::string raised;
    };
    // Close while still closing is too early, and a panel closed by Accept does not count. The
    // last row repeats the third with an Accept in between and raises the trigger again, so it is
    // not limited to one time.
    for (const Case& row : std::vector<Case>{
             {PopupClosingReason::NotClosedByUser, PopupTransitionState::Opened, ""},
             {PopupClosingReason::Close, PopupTransitionState::Closing, ""},
             {PopupClosingReason::Close, PopupTransitionState::Closed, "RewardedOver"},
             {PopupClosingReason::Accept, PopupTransitionState::Closed, ""},
             {PopupClosingReason::Close, PopupTransitionState::Closed, "RewardedOver"},
         }) {
        SCOPED_TRACE(screens::ToString(row.reason) + " " + screens::ToString(row.phase));
        world.panel->state.SetValue({row.reason, row.phase, MenuType::EndGameMenu, ""});
        EXPECT_EQ(world.Take(), row.raised);
    }
}

// Compares the corners with those worked out by hand for two boxes, one plain and one turned and
// scaled.
TEST(GameplayLevelScript, TheCornersHoldEveryCollidersBounds) {
    engine::testing::EngineScope engine;
    auto level = engine::SceneObject::Create("Level");
    auto script = level->AddComponent<LevelScript>();
    // The list of colliders is still empty, so there is no box to give a corner of.
    EXPECT_THROW((void)script->Min(), engine::MissingReferenceException) << "it needs a collider";

    auto base = level->CreateChild("Base");
    // With the size set below, this box spans -1 to 1 in x and z and 0 to 1 in y.
    base->GetTransform().SetLocalPosition(glm::vec3(0.0f, 0.5f, 0.0f));
    auto box = base->AddComponent<engine::BoxCollider>();
    box->SetSize(glm::vec3(2.0f, 1.0f, 2.0f));
    // A box turned a quarter about y and scaled: its world box swaps x and z.
    auto top = level->CreateChild("Top");
    top->GetTransform().SetLocalPosition(glm::vec3(0.0f, 2.0f, 0.0f));
    top->GetTransform().SetLocalEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f));
    top->GetTransform().SetLocalScale(glm::vec3(2.0f));
    auto turned = top->AddComponent<engine::BoxCollider>();
    turned->SetCenter(glm::vec3(0.0f, 0.5f, 0.0f));
    // Scaled by 2 the size is 6, 2, 1, and the quarter turn makes it 1, 2, 6 in the world. The
    // centre is at y = 2 + 2 * 0.5 = 3, so the box spans -0.5 to 0.5 in x, 2 to 4 in y and -3 to 3
    // in z.
    turned->SetSize(glm::vec3(3.0f, 1.0f, 0.5f));
    script->colliders = {box, turned};

    const glm::vec3 min = script->Min();
    const glm::vec3 max = script->Max();
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        // Neither box alone gives these corners: x and the lowest y come from the base, z and the
        // highest y from the turned box. The tolerance allows for rounding in the rotation.
        EXPECT_NEAR(min[axis], glm::vec3(-1.0f, 0.0f, -3.0f)[axis], 1e-5f);
        EXPECT_NEAR(max[axis], glm::vec3(1.0f, 4.0f, 3.0f)[axis], 1e-5f);
    }
}

}  // namespace
}  // namespace gameplay
