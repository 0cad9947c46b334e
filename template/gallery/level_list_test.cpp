/*
 * Exercises the two-column level list on the splash screen, from a JSON catalogue and a save down
 * to the look and behaviour of single tiles. LevelListWorld builds a scene, binds it into the
 * container beside fakes for animations, popups and vibration, starts the container and opens
 * category 1. The tests then push menu phases, published animations and hand-raised animator
 * events in, and read back visual states, animator parameters and recorded streams. Time is
 * stepped by hand, so effects that need a frame are checked after Step or Run. Tiles refresh when
 * the splash screen reaches Done, which is why Splash or Reopen comes before many checks.
 */
#include "template/gallery/level_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "data/localization/localization_manager.h"
#include "framework/di_container_extensions.h"
#include "framework/exceptions.h"
#include "platform/engine/animator.h"
#include "platform/engine/canvas.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/scoped_log.h"
#include "template/gallery/level_clicked_controller.h"
#include "template/gallery/level_rules.h"
#include "template/gallery/testing/gallery_fakes.h"
#include "template/gallery/testing/gallery_world.h"
#include "ui/list/infinite_list_installer.h"

namespace baselode {
namespace {

using levels::ClickedLevelIntent;
using screens::MenuType;
using screens::TransitionState;
using screens::UserLevelStatus;
using Categories = CategoryController<LevelConfigData, CategoryConfigurationData, LevelSaveData>;
using Clicks = LevelClickedController<LevelConfigData, CategoryConfigurationData, LevelSaveData>;
using Rules = LevelService<LevelConfigData, LevelSaveData>;
using Row = TwoLevelsListItemExposer<LevelConfigData, CategoryConfigurationData, LevelSaveData>;
using Tile = Row::Tile;
using Config = LevelListConfiguration<LevelConfigData, CategoryConfigurationData, LevelSaveData, testing::TestPopup>;
using ShowHide = Config::ShowHideReceiver;
using ShowHideEvents = Config::ShowHideDispatcher;
using LevelMenu = Config::LevelMenuReceiver;
using Info = levels::LevelClickedInfo<LevelConfigData>;

// Category 1: five levels (2 asks for three saved levels, 3 for a video); category 2: one level.
constexpr const char* kCatalogue = R"({"version": "1",
    "categories": [{"id": "1"}, {"id": "2"}],
    "levels": [{"id": "1", "cid": "1"}, {"id": "2", "cid": "1", "rcl": 3}, {"id": "3", "cid": "1", "rad": true},
               {"id": "4", "cid": "1"}, {"id": "5", "cid": "1"}, {"id": "6", "cid": "2"}]})";

// Four distinct colours, so a tile that took the wrong category or the wrong list would show.
// Category 1 gets the first entry of each list: kRed for its number and kDarkRed for its
// background.
const engine::Color kRed{1, 0, 0, 1};
const engine::Color kGreen{0, 1, 0, 1};
const engine::Color kDarkRed{0.5f, 0, 0, 1};
const engine::Color kDarkGreen{0, 0.5f, 0, 1};
// The locked pair belongs to the tile, not to a category. It replaces the category colours when
// the tile's GreyScale reaches 1.
const engine::Color kLockedNumber{0.2f, 0.2f, 0.2f, 1};
const engine::Color kLockedBackground{0.8f, 0.8f, 0.8f, 1};

// Puts an animator and a receiver on the object and joins them, so that the receiver's getters can
// tell a test which parameter was set. One helper serves the tile, show/hide and level menu
// receivers, because the parameters come from TReceiver itself.
template <class TReceiver>
std::shared_ptr<TReceiver> ReceiverOn(engine::SceneObject& object) {
    auto controller = engine::AnimatorController::Create(object.Name());
    ui::GeneratedParameterManipulation::AddParameters(*controller, TReceiver::Parameters());
    // Idle is the one state of this controller. It has no Complete or Hidden state to enter, so
    // tests raise those state-entry events themselves through the dispatchers.
    controller->AddLayer("BaseLayer").AddState("Idle");
    auto animator = object.AddComponent<engine::Animator>();
    animator->SetController(controller);
    auto receiver = object.AddComponent<TReceiver>();
    receiver->SetAnimator(animator);
    return receiver;
}

// Sprites are named after level or category ids and have no texture behind them. A test can
// therefore tell which picture a tile chose by comparing the sprite's name with the id.
std::shared_ptr<engine::SpriteAtlas> Atlas(const std::string& name, std::initializer_list<const char*> sprites) {
    auto atlas = std::make_shared<engine::SpriteAtlas>(name, nullptr);
    for (const char* sprite : sprites)
        atlas->Add(std::make_shared<engine::Sprite>(sprite, nullptr, engine::Rect{0, 0, 4, 4}));
    return atlas;
}

// Builds one complete tile as a child of the row and registers it with the exposer. Registration
// order sets the column: the first tile added is TileAt(0), the second is TileAt(1).
void AddTile(engine::SceneObject& row, Row& exposer, const std::string& name) {
    auto object = row.CreateChild(name);
    auto tile = object->AddComponent<Tile>();
    tile->RectTransform = object->AddComponent<engine::RectTransform>();
    tile->Button = object->AddComponent<engine::Button>();
    tile->LockText = object->CreateChild("Lock")->AddComponent<engine::Text>();
    tile->LevelNumberText = object->CreateChild("Number")->AddComponent<engine::Text>();
    tile->BackgroundColorImage = object->CreateChild("Background")->AddComponent<engine::Image>();
    tile->Image = object->CreateChild("Picture")->AddComponent<engine::Image>();
    tile->UncompletedLevelCategoryImage = object->CreateChild("CategoryPicture")->AddComponent<engine::Image>();
    // Holds a sprite for each of the six level ids in kCatalogue. A level added to the catalogue
    // for these tests should get its sprite here too.
    tile->LevelsAtlas = Atlas("levels", {"1", "2", "3", "4", "5", "6"});
    tile->CategoryImagesAtlas = Atlas("categories", {"1", "2"});
    tile->LevelNumberLockedColor = kLockedNumber;
    tile->BackgroundLockedColor = kLockedBackground;
    // Receiver and dispatcher sit on the same object and cover the two directions: the tile sets
    // animator parameters through the receiver and hears of entered states and taps through the
    // dispatcher.
    tile->ListItemAcReceiver = ReceiverOn<Tile::ReceiverType>(*object);
    tile->ListItemAcDispatcher = object->AddComponent<Tile::DispatcherType>();
    exposer.itemExposers.push_back(tile);
}

// One running splash screen per test. The fakes are bound as instances and kept as members, so a
// test can drive them and count their calls while the container uses the same objects.
struct LevelListWorld : testing::GalleryWorld {
    // The template's table has no lock texts here: every lookup falls back, with an error in the log.
    engine::ScopedLogCapture log;
    std::shared_ptr<engine::SceneObject> canvas = engine::SceneObject::Create("Splash");
    std::shared_ptr<data::LocalizationManager> localization = std::make_shared<data::LocalizationManager>();
    std::shared_ptr<testing::FakeListAnimations> animations = std::make_shared<testing::FakeListAnimations>();
    std::shared_ptr<testing::FakePopups> popups = std::make_shared<testing::FakePopups>();
    std::shared_ptr<testing::CountingVibration> vibration = std::make_shared<testing::CountingVibration>();
    // The row source object, a stored asset the list clones.
    std::shared_ptr<engine::SceneObject> rowSource;
    std::shared_ptr<Config> config;
    std::shared_ptr<ShowHide> showHide;
    std::shared_ptr<ShowHideEvents> showHideEvents;
    std::shared_ptr<LevelMenu> levelMenu;
    std::shared_ptr<Categories> categories;
    std::shared_ptr<Clicks> clicks;
    // Ids of raw taps in order, with an empty string for a null level. A tap is recorded here even
    // when the click decision drops it, which lets a test tell a deaf tile from a refused tap.
    std::vector<std::string> rawTaps;
    std::vector<bool> playing;
    std::vector<rx::Subscription> recordings;

    // The save goes to the base class before anything else is built, so the first opening of the
    // list already sees it. Without an argument no level has been played.
    explicit LevelListWorld(const testing::Entries& save = {}) : GalleryWorld(kCatalogue, save) {
        // The table consists of its header row alone, so the language exists but no key has a
        // text.
        localization->LoadFromString("Keys,en_US\n");
        localization->SetLanguage("en_US");
        // Must run before the bindings below: config, showHide, showHideEvents and levelMenu are
        // null until the scene is built, and FromInstance takes them as they are at that moment.
        BuildScene();
        container.Bind<data::ILocalizationManager>().FromInstance(localization);
        container.Bind<IListItemAnimationsController>().FromInstance(animations);
        container.Bind<screens::IPopupController<testing::TestPopup>>().FromInstance(popups);
        container.Bind<services::ISimpleLightVibrationStream>().FromInstance(vibration);
        container.Bind<AllCategoryConfigurationScript>().FromInstance(std::make_shared<AllCategoryConfigurationScript>(
            AllCategoryConfigurationScript{{kRed, kGreen}, {kDarkRed, kDarkGreen}}));
        container.Bind<ShowHide>().FromInstance(showHide);
        container.Bind<ShowHideEvents>().FromInstance(showHideEvents);
        container.Bind<LevelMenu>().FromInstance(levelMenu);
        // The id has to match the one given to the list installer below, since it ties this
        // configuration to that list.
        container.Bind<ui::IInfiniteListConfiguration<Row>>().FromInstance(config).WithId("Splash/LevelList");
        framework::DiContainerExtensions::BindService<CategoryService<LevelConfigData, CategoryConfigurationData>>(
            container);
        framework::DiContainerExtensions::BindService<Rules>(container);
        framework::DiContainerExtensions::BindController<Categories>(container);
        framework::DiContainerExtensions::BindController<Clicks>(container);
        framework::DiContainerExtensions::BindStream<PlayingLevelListItemAnimationStream>(container);
        container.Install<ui::InfiniteListV3Installer<Row>>("Splash/LevelList");
        container.Start();
        categories = container.Resolve<Categories>();
        clicks = container.Resolve<Clicks>();
        // Skip(1) drops the value delivered first on subscribing, so rawTaps starts empty and
        // holds nothing but taps made by the test.
        recordings.push_back(
            rx::From(clicks->LastRawClickedLevel().AsReadOnly()).Skip(1).Subscribe([this](const auto& level) {
                rawTaps.push_back(level ? level->Id() : "");
            }));
        recordings.push_back(
            rx::From(container.Resolve<IPlayingLevelListItemAnimationStream>()).Subscribe([this](bool value) {
                playing.push_back(value);
            }));
        // The recordings are in place before the first frame and before loading completes, so
        // nothing published from here on is missed. Opening category 1 comes last and leaves the
        // world with its rows on show.
        scope.Step();
        loadingCompleted->Emit();
        Open("1");
    }
    // The lambdas write into rawTaps and playing through this, while the base class with the
    // container outlives those members. Disposing first keeps a value published during teardown
    // from reaching destroyed vectors.
    ~LevelListWorld() {
        for (auto& recording : recordings)
            recording->Dispose();
    }

    void BuildScene() {
        canvas->AddComponent<engine::Canvas>();
        auto scaler = canvas->AddComponent<engine::CanvasScaler>();
        scaler->SetReferenceResolution(glm::vec2(1080.0f, 2340.0f));
        auto maskObject = canvas->CreateChild("Mask");
        maskObject->AddComponent<engine::RectTransform>()->SetSizeDelta(glm::vec2(1000.0f, 1000.0f));
        auto mask = maskObject->AddComponent<engine::RectMask2D>();
        auto containerObject = maskObject->CreateChild("Container");
        auto containerRect = containerObject->AddComponent<engine::RectTransform>();
        // Anchors and pivot at the top centre make the content hang from the upper edge of the
        // mask and grow downwards. The source row below uses the same anchors.
        containerRect->SetAnchorMin(glm::vec2(0.5f, 1.0f));
        containerRect->SetAnchorMax(glm::vec2(0.5f, 1.0f));
        containerRect->SetPivot(glm::vec2(0.5f, 1.0f));

        rowSource = engine::SceneObject::CreateStored("LevelRow");
        auto& row = rowSource;
        auto rowRect = row->AddComponent<engine::RectTransform>();
        rowRect->SetAnchorMin(glm::vec2(0.5f, 1.0f));
        rowRect->SetAnchorMax(glm::vec2(0.5f, 1.0f));
        auto exposer = row->AddComponent<Row>();
        exposer->RectTransform = rowRect;
        // Left before Right: with levels placed two by two, the level at position n lands in row n
        // / 2, tile n % 2. Level 4 is at position 3, so it is the right tile of row 1.
        AddTile(*row, *exposer, "Left");
        AddTile(*row, *exposer, "Right");

        config = canvas->AddComponent<Config>();
        config->Prefab = row;
        config->Container = containerRect;
        config->Mask = mask;
        config->ListCanvasScaler = scaler;
        config->OverDragTop = canvas->CreateChild("OverTop")->AddComponent<engine::RectTransform>();
        config->OverDragBottom = canvas->CreateChild("OverBottom")->AddComponent<engine::RectTransform>();
        auto animated = canvas->CreateChild("LevelListAnimator");
        showHide = ReceiverOn<ShowHide>(*animated);
        showHideEvents = animated->AddComponent<ShowHideEvents>();
        levelMenu = ReceiverOn<LevelMenu>(*canvas->CreateChild("LevelMenuAnimator"));
    }

    // The category is selected and its list fades in.
    void Open(const std::string& category) {
        // The category is set before the fade, so the list fades in with its own levels. The two
        // frames afterwards give the list time to build its rows before a test asks for them.
        categories->SetCurrentCategory(framework::Optionals::Of(CategoryOf(category)));
        config->ShowFadeIn();
        scope.Step(2);
    }
    // The rows that show levels, in order.
    std::vector<std::shared_ptr<Row>> Rows() const {
        // The list hands out its items through a callback that runs inside OnNext, so found is
        // filled by the time the sort below starts. Switched-off rows are left out, as they show
        // no levels.
        std::vector<std::pair<std::int32_t, std::shared_ptr<Row>>> found;
        config->ListApplyOnAllListElementsIntentSubject.OnNext([&](const auto& items) {
            for (const auto& [index, row] : items) {
                if (row->Owner().ActiveSelf())
                    found.emplace_back(index, row);
            }
        });
        // Sorted by list index, so that rows[0] is the top row whatever order the items are handed
        // out in.
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::shared_ptr<Row>> rows;
        for (const auto& [index, row] : found)
            rows.push_back(row);
        return rows;
    }
    // Searches the visible rows and returns null when no tile shows the id. Tiles without a level,
    // such as the right one in the last row of an odd category, are passed over.
    std::shared_ptr<Tile> TileOf(const std::string& id) const {
        for (const auto& row : Rows()) {
            for (std::size_t i = 0; i < 2; ++i) {
                const auto tile = row->TileAt(i);
                if (tile && tile->LevelConf() && tile->LevelConf()->Id() == id)
                    return tile;
            }
        }
        return nullptr;
    }
    // Raises the animator event of a press directly, without going through the Button. The
    // assertion ends this method alone: if the tile is missing, the test is marked as failed but
    // carries on after the call.
    void Tap(const std::string& id) const {
        const auto tile = TileOf(id);
        ASSERT_NE(tile, nullptr) << id;
        tile->ListItemAcDispatcher.Lock()->FeedbackLayerPressedOverEnterSubject.OnNext();
    }
    // Reports a change from the game to the splash screen in the given phase. Closing and Opening
    // together mean the change is still under way; Done means it has finished.
    void Splash(TransitionState phase) { menuState->Set(MenuType::InGameMenu, MenuType::SplashMenu, phase); }
    // Back to the open splash screen from a screen change.
    void Reopen() {
        Splash(TransitionState::Closing | TransitionState::Opening);
        Splash(TransitionState::Done);
    }
    // Advances the loop in steps of 20 ms, so Run(400) makes 20 steps and timers expire without
    // real waiting.
    void Run(int ms) { scope.loop.StepFor(std::chrono::milliseconds(ms), std::chrono::milliseconds(20)); }
};

// Five levels at two a row give the rows 1-2, 3-4 and 5. The last row keeps its right tile,
// switched off and without a level, instead of having a different shape.
TEST(TemplateLevelList, RowsHoldTwoLevelsAndTheLastOfAnOddCategoryOne) {
    LevelListWorld world;
    EXPECT_TRUE(world.config->IsActive()->Value());
    EXPECT_TRUE(world.showHide->ShowFadeInGet());
    auto rows = world.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0]->IsFirst());
    EXPECT_FALSE(rows[1]->IsFirst() || rows[1]->IsLast());
    EXPECT_TRUE(rows[2]->IsLast());
    EXPECT_EQ(rows[2]->Size(), 180.0f);
    EXPECT_EQ(rows[1]->TileAt(1)->LevelConf()->Id(), "4");
    EXPECT_EQ(rows[2]->TileAt(0)->LevelConf()->Id(), "5");
    EXPECT_FALSE(rows[2]->TileAt(1)->Owner().ActiveSelf());
    EXPECT_EQ(rows[2]->TileAt(1)->LevelConf(), nullptr);

    world.config->HideFadeOut();
    EXPECT_FALSE(world.config->IsActive()->Value());
    EXPECT_TRUE(world.showHide->HideFadeOutGet());
}

// Runs four levels of one category through the four visual states, then checks the greying and the
// effect of an unlock in the store.
TEST(TemplateLevelList, EachTileTakesTheLookOfItsLevel) {
    // Level 4 completed; two saved levels.
    LevelListWorld world({{"4", UserLevelStatus::WinPerfect}, {"9", UserLevelStatus::Lose}});
    struct Case {
        const char* level;
        LevelListItemVisualState state;
        bool (Tile::ReceiverType::*instant)() const;
        std::string lockText;
    };
    // Level 2 needs three saved levels and the save has two, hence "Complete 2/3". The lost level
    // 9 counts although the catalogue does not contain it: what matters is the number of saved
    // entries, not their result.
    const std::vector<Case> cases{
        {"1", LevelListItemVisualState::Unlocked, &Tile::ReceiverType::UnlockedInstantGet, ""},
        {"2", LevelListItemVisualState::RequiredCompletedLevelsLocked,
         &Tile::ReceiverType::RequiredCompletedLevelLockedInstantGet, "Complete 2/3"},
        {"3", LevelListItemVisualState::RewardedAdLocked, &Tile::ReceiverType::RewardedAdLockedInstantGet, "GRATUIT"},
        {"4", LevelListItemVisualState::Completed, &Tile::ReceiverType::CompletedInstantGet, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.level);
        const auto tile = world.TileOf(row.level);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->VisualState(), row.state);
        // The member pointer picks the getter of the parameter that puts the tile straight into
        // its state, with no transition played.
        EXPECT_TRUE(((*tile->ListItemAcReceiver.Lock()).*row.instant)());
        EXPECT_EQ(tile->LockText.Lock()->GetText(), row.lockText);
        EXPECT_EQ(tile->LevelNumberText.Lock()->GetText(), row.level);
        EXPECT_EQ(tile->Image.Lock()->Sprite()->Name(), row.level);
        EXPECT_EQ(tile->UncompletedLevelCategoryImage.Lock()->Sprite()->Name(), "1");
        // Holds for the locked levels 2 and 3 as well. The lock state alone does not grey a tile;
        // the colour follows GreyScale, which is still untouched here.
        EXPECT_EQ(tile->BackgroundColorImage.Lock()->Color(), kDarkRed);
        EXPECT_EQ(tile->LevelNumberText.Lock()->Color(), kRed);
    }
    // The animator greys the tile out.
    const auto tile = world.TileOf("2");
    tile->GreyScale = 1.0f;
    // GreyScale is a plain field that the tile reads during a frame, so the colours change after a
    // step and not at the assignment.
    world.scope.Step();
    EXPECT_EQ(tile->BackgroundColorImage.Lock()->Color(), kLockedBackground);
    EXPECT_EQ(tile->LevelNumberText.Lock()->Color(), kLockedNumber);

    // A video level the store holds is open.
    world.levelStore->UnlockContent("3", levels::UnlockSource::RewardedAd);
    // The unlock reaches the tile through a refresh, which the Done phase sets off.
    world.Splash(TransitionState::Done);
    EXPECT_EQ(world.TileOf("3")->VisualState(), LevelListItemVisualState::Unlocked);
}

// Follows one completion from its publication during the game, through the return to the splash
// screen, to the category's own completion and the removal of the waiting entry.
TEST(TemplateLevelList, ANewCompletionPlaysOnTheWayBackAndThenTheCategoryCompletion) {
    LevelListWorld world;
    world.menuState->Set(MenuType::SplashMenu, MenuType::InGameMenu, TransitionState::Done);
    world.SetSave({{"1", UserLevelStatus::WinPerfect}});
    world.animations->Publish("1", AnimationType::LevelCompleted);
    world.animations->Publish("1", AnimationType::CategoryCompleted);
    world.animations->Publish("2", AnimationType::LevelUnlockCompletedRequiredLevels);
    // Three publications leave one entry, the completion of level 1. The category's completion
    // waits in a collection of its own, and the unlock of level 2 does not add an entry here.
    EXPECT_EQ(world.config->LevelAnimationsWaiting()->size(), 1u);

    world.Splash(TransitionState::Closing | TransitionState::Opening);
    const auto tile = world.TileOf("1");
    // The animation is held back while the screens are still changing; Done starts it.
    EXPECT_FALSE(tile->ListItemAcReceiver.Lock()->CompleteGet());
    world.Splash(TransitionState::Done);
    // Completed but pending: it starts open and plays its completion.
    EXPECT_EQ(tile->VisualState(), LevelListItemVisualState::Unlocked);
    EXPECT_TRUE(tile->ListItemAcReceiver.Lock()->CompleteGet());
    // Stands in for the animator: entering Complete marks the animation as playing, and entering
    // Completed ends it and lets the waiting category completion go. This gives the recorded true,
    // then false.
    tile->ListItemAcDispatcher.Lock()->BaseLayerCompleteEnterSubject.OnNext();
    tile->ListItemAcDispatcher.Lock()->BaseLayerCompletedEnterSubject.OnNext();
    EXPECT_EQ(world.playing, (std::vector<bool>{true, false}));
    EXPECT_TRUE(world.levelMenu->CompleteCategoryGet());
    EXPECT_EQ(world.vibration->fired, 1);
    EXPECT_TRUE(world.config->CategoryAnimationsWaiting().empty());
    // Entering Completed again finds no category animation left, so the vibration count stays at
    // 1.
    tile->ListItemAcDispatcher.Lock()->BaseLayerCompletedEnterSubject.OnNext();
    EXPECT_EQ(world.vibration->fired, 1);

    // Played, then forgotten half a second later: the next refresh shows it completed.
    world.Run(400);
    EXPECT_EQ(world.config->LevelAnimationsWaiting()->size(), 1u);
    // 400 ms is short of the half second and 600 ms is past it, so the two checks enclose the
    // delay from both sides.
    world.Run(200);
    EXPECT_TRUE(world.config->LevelAnimationsWaiting()->empty());
    world.Reopen();
    EXPECT_EQ(tile->VisualState(), LevelListItemVisualState::Completed);
}

// Follows the deaf state of the tiles: a playable tap sets it for the whole list, a locked one
// does not, and the refresh at Done lifts it.
TEST(TemplateLevelList, ATapOnAPlayableTileDeafensEveryTileUntilTheRowsRefresh) {
    LevelListWorld world;
    // A locked level: the decision says why, and the tiles keep listening.
    world.Tap("2");
    EXPECT_EQ(world.clicks->LastClickedLevel()->Value().ClickedLevelIntent, ClickedLevelIntent::MustCompleteMoreLevels);
    // The screen is changing: the decision drops the tap, the tiles go deaf all the same.
    world.Splash(TransitionState::Closing | TransitionState::Opening);
    // Level 1 is playable, so its raw tap is recorded and all tiles stop listening. The decision
    // still holds the result for level 2, because no level is accepted during a screen change. The
    // tap on 4 then leaves no trace.
    world.Tap("1");
    EXPECT_EQ(world.clicks->LastClickedLevel()->Value().ClickedLevelIntent, ClickedLevelIntent::MustCompleteMoreLevels);
    world.Tap("4");
    EXPECT_EQ(world.rawTaps, (std::vector<std::string>{"2", "1"}));

    world.Splash(TransitionState::Done);
    world.Tap("4");
    // The tap on 4 has just been accepted, so this one falls on deaf tiles and "5" is missing from
    // the list below.
    world.Tap("5");
    EXPECT_EQ(world.rawTaps, (std::vector<std::string>{"2", "1", "4"}));
    EXPECT_EQ(world.clicks->LastClickedLevel()->Value().ClickedLevelIntent, ClickedLevelIntent::LevelIsPlayable);
    // Refreshed again and again, a tile still answers a tap once.
    world.Reopen();
    world.Reopen();
    world.Tap("2");
    // Three earlier taps plus this one make four. If each refresh added a listener without
    // dropping the old one, the single tap would be recorded several times.
    EXPECT_EQ(world.rawTaps.size(), 4u);
}

// The old list must be hidden before the new one shows. Both animations are published at once, but
// the second waits for the animator to report the hidden state.
TEST(TemplateLevelList, ASwipeSlidesTheListOutAndTheNewCategoryIn) {
    LevelListWorld world;
    world.categories->SetNextCategoryToCurrent();
    world.animations->Publish("LevelPrevious", AnimationType::HideLevelListRightToLeft);
    world.animations->Publish("LevelCurrent", AnimationType::DisplayLevelListRightToLeft);
    EXPECT_TRUE(world.showHide->HideRightToLeftGet());
    EXPECT_FALSE(world.showHide->ShowRightToLeftGet());
    // The current category has already changed, yet the three rows of category 1 stay while they
    // slide out.
    EXPECT_EQ(world.Rows().size(), 3u);
    // This event marks the turning point between the two slides: it triggers the slide in and
    // enables the list and its dragging again. The new rows need the frames stepped below.
    world.showHideEvents->BaseLayerDummyTransitionHiddenEnterSubject.OnNext();
    EXPECT_TRUE(world.showHide->ShowRightToLeftGet());
    EXPECT_TRUE(world.config->Enabled.Value());
    EXPECT_TRUE(world.config->ManualDragEnabled.Value());
    world.scope.Step(2);
    // A category of one level: one row, its left tile only.
    const auto rows = world.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->TileAt(0)->LevelConf()->Id(), "6");
    EXPECT_FALSE(rows[0]->TileAt(1)->Owner().ActiveSelf());
    // Only the next entry into the state displays.
    world.config->Enabled.SetValue(false);
    world.showHideEvents->BaseLayerDummyTransitionHiddenEnterSubject.OnNext();
    // Enabled was switched off by hand so that a second display would be noticed. It stays off, so
    // the waiting display was used up by the first event.
    EXPECT_FALSE(world.config->Enabled.Value());

    // Switched back on first, so that the false below can only come from entering the Hidden
    // state.
    world.config->Enabled.SetValue(true);
    world.showHideEvents->BaseLayerHiddenEnterSubject.OnNext();
    EXPECT_FALSE(world.config->Enabled.Value());
    EXPECT_FALSE(world.config->ManualDragEnabled.Value());
}

// Manual dragging stops while a popup opens and returns once it has closed; a screen change away
// from the splash screen stops it too.
TEST(TemplateLevelList, DragsAndPopupsDecideWhetherTheListMoves) {
    LevelListWorld world;
    world.config->HandleDragEvent(true);
    EXPECT_TRUE(world.config->IsDragging()->Value());
    world.config->HandleDragEvent(false);
    EXPECT_FALSE(world.config->IsDragging()->Value());
    world.popups->Phase(screens::PopupTransitionState::Opening);
    EXPECT_FALSE(world.config->ManualDragEnabled.Value());
    world.popups->Phase(screens::PopupTransitionState::Closed);
    EXPECT_TRUE(world.config->ManualDragEnabled.Value());
    world.menuState->Set(MenuType::SplashMenu, MenuType::InGameMenu,
                         TransitionState::Closing | TransitionState::Opening);
    EXPECT_FALSE(world.config->ManualDragEnabled.Value());
    EXPECT_EQ(world.config->StartElementIndex.Value(), 0);
    EXPECT_EQ(world.config->ListScrollThreshold.Value(), 9.0f);
}

// Calls Init and PlayAnimations on a tile directly, with an animation map of the test's own. Tile
// and test share that map, so the edits below take effect without another Init.
TEST(TemplateLevelList, ATilePlaysOnlyLevelAnimationsAndNeedsNumericIds) {
    LevelListWorld world;
    const auto tile = world.TileOf("2");
    const auto category = world.CategoryOf("1");
    auto animations = std::make_shared<LevelAnimations>(LevelAnimations{{"2", AnimationType::LevelUnlockRewardedAd}});
    tile->Init(category, world.LevelOf("2"), 0, false, animations);
    EXPECT_EQ(tile->VisualState(), LevelListItemVisualState::RequiredCompletedLevelsLocked);
    tile->PlayAnimations();
    EXPECT_TRUE(tile->ListItemAcReceiver.Lock()->RewardedAdUnlockGet());
    // The unlock by video vibrates. The unlock by completed levels further down does not, so the
    // count is still 1 there.
    EXPECT_EQ(world.vibration->fired, 1);
    (*animations)["2"] = AnimationType::LevelUnlockCompletedRequiredLevels;
    tile->PlayAnimations();
    EXPECT_TRUE(tile->ListItemAcReceiver.Lock()->RequiredCompletedLevelUnlockGet());
    EXPECT_EQ(world.vibration->fired, 1);
    (*animations)["2"] = AnimationType::CategoryCompleted;
    // A category animation has no meaning for a single tile, so it is refused with an exception
    // instead of being ignored.
    EXPECT_THROW(tile->PlayAnimations(), framework::ArgumentOutOfRangeException);
    // A reset tile forgets the pending removal.
    (*animations)["2"] = AnimationType::LevelCompleted;
    tile->PlayAnimations();
    tile->Reset();
    // 600 ms is past the half second after which a played animation is removed. The entry is still
    // there, so Reset cancelled the removal.
    world.Run(600);
    EXPECT_EQ(animations->size(), 1u);

    const auto foreign = testing::ParseCatalogue(
        R"({"categories": [{"id": "1"}, {"id": "x"}], "levels": [{"id": "a1", "cid": "1"}, {"id": "07", "cid": "x"}]})");
    // Level "a1" fails on its own id, as its category id is a number.
    EXPECT_THROW(tile->Init(category, foreign->LevelConfigurations().find("a1")->second, 0, false, animations),
                 framework::FormatException);
    // Here the level id consists of digits and its category id is "x". The category passed in is
    // still category 1, so the "x" can reach the tile only through the level itself.
    EXPECT_THROW(tile->Init(category, foreign->LevelConfigurations().find("07")->second, 0, false, animations),
                 framework::FormatException);
}

}  // namespace
}  // namespace baselode
