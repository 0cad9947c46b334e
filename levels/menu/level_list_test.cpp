/*
 * Exercises the splash level list from catalogue text to tap results. The first test calls the row
 * builder directly with a small catalogue; the others construct ListScene, which builds the scene,
 * binds controllable streams, installs the list and menu controllers, starts the container and
 * steps frames so that rows can be spawned. Tests then push stream values, raise the tile
 * animator's event or call a tile method, and step the loop where the result takes frames.
 * Outcomes are read from the scene parts of the spawned tiles, the list configuration and the
 * published clicks. A row must be scrolled near the mask before its tiles can be found.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "contracts/gameplay/soft_currency.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/levels/level_result_data.h"
#include "data/localization/localization_manager.h"
#include "levels/animations/list_item_animation_controller.h"
#include "levels/menu/all_level_list_configuration.h"
#include "levels/menu/level_list_items.h"
#include "levels/menu/level_menu_installer.h"
#include "levels/testing/menu_world.h"
#include "platform/engine/input.h"
#include "platform/engine/material.h"
#include "platform/engine/mesh.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "screens/testing/manual_show_hide_animator.h"
#include "screens/testing/screen_fakes.h"
#include "ui/camera/camera_orbit_script.h"
#include "ui/list/infinite_list_installer.h"
#include "ui/testing/orbit_rig.h"

namespace levels {
namespace {

using screens::MenuType;
using screens::TransitionState;
using screens::UserLevelStatus;
using screens::testing::MakeStream;
using screens::testing::SubjectStream;

// Fills both popup type parameters of the list configuration; the tests need no popup of their
// own, so the zero value is enough.
enum class TestPopup { None = 0 };
using Config = AllLevelListConfiguration<TestPopup, TestPopup>;
using Rows = ItemsToDisplayInListController<LevelConfigData, CategoryConfigurationData>;
using Balance = gameplay::SoftCurrencySignal;
using Reason = gameplay::UserSoftCurrencyUpdateReason;

// TESS_CONTENT_DIR is fixed when the test is built, so the tests run on the same catalogue as the
// game. Binary mode keeps the bytes unchanged. A file that can't be opened gives an empty string
// here rather than an error, so the failure shows up later, in the parsing.
std::string ShippedCatalogue() {
    std::ifstream file(std::string(TESS_CONTENT_DIR) + "/Configuration/gameConfiguration.json", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// --- the rows ------------------------------------------------------------------------------------------------

std::vector<std::string> Describe(const std::vector<Rows::Row>& rows) {
    // Turns rows into short text so that a whole list can be compared at once and a mismatch
    // prints readably. A category row becomes "[D]", a full pair "a1+a2" and a half-filled pair
    // "e1+-".
    std::vector<std::string> text;
    for (const auto& row : rows) {
        if (row.Category.HasValue) {
            text.push_back("[" + row.Category.Value->Id() + "]");
        } else {
            // A row without a category must hold levels, and its left level must be set, because
            // both are used unchecked. The right one alone may be null.
            const auto& pair = row.Levels.Value;
            text.push_back(pair[0]->Id() + "+" + (pair[1] ? pair[1]->Id() : "-"));
        }
    }
    return text;
}

// Covers three rules together: equal display orders keep their catalogue order, levels are paired
// within their own category, and a category with a price stays a single row until it is unlocked.
TEST(LevelsLevelListRows, CategoriesSortStablyByDisplayOrderAndASoldOneIsOneRowUntilUnlocked) {
    // B and C share order 1 and B is listed first, so B's four levels give two rows before C's
    // one. A (2) follows although it is first in the text, then D (3) and E (4). E's single level
    // leaves the right half of its row empty.
    const auto catalogue = testing::ParseCatalogue(R"({"version": "1",
        "categories": [{"id": "A", "data": {"do": 2}}, {"id": "B", "data": {"do": 1}}, {"id": "C", "data": {"do": 1}},
                       {"id": "D", "softCurrencyCost": 10, "data": {"do": 3}}, {"id": "E", "data": {"do": 4}}],
        "levels": [{"id": "a1", "cid": "A"}, {"id": "a2", "cid": "A"}, {"id": "b1", "cid": "B"}, {"id": "b2", "cid": "B"},
                   {"id": "b3", "cid": "B"}, {"id": "b4", "cid": "B"}, {"id": "c1", "cid": "C"}, {"id": "c2", "cid": "C"},
                   {"id": "d1", "cid": "D"}, {"id": "d2", "cid": "D"}, {"id": "e1", "cid": "E"}]})");
    // The unlock query answers false for every id, yet only D collapses into one row, because it
    // alone carries a softCurrencyCost. The free categories show their levels regardless of the
    // answer.
    const auto locked = Rows::Build(*catalogue, [](const std::string&) { return false; });
    EXPECT_EQ(Describe(locked), (std::vector<std::string>{"b1+b2", "b3+b4", "c1+c2", "a1+a2", "[D]", "e1+-"}));
    // With D unlocked, its row is replaced by its level pair in the same position and the other
    // rows don't move.
    const auto bought = Rows::Build(*catalogue, [](const std::string& id) { return id == "D"; });
    EXPECT_EQ(Describe(bought), (std::vector<std::string>{"b1+b2", "b3+b4", "c1+c2", "a1+a2", "d1+d2", "e1+-"}));
}

// --- the list in a scene -------------------------------------------------------------------------------------

class CountingVibration final : public services::ISimpleLightVibrationStream {
public:
    // Hands the observer to the subject, so whoever listens for vibrations is still served while
    // the calls are being counted.
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<rx::Unit> observer) override {
        return subject.Subscribe(std::move(observer));
    }
    // Counts before notifying, so an observer that reads the counter already sees the current call
    // included.
    void Fire() override {
        ++fired;
        subject.OnNext(rx::Unit{});
    }
    int fired = 0;
    rx::Subject<rx::Unit> subject;
};

// One tile of the row source object, with every scene part the tile draws.
void AddTile(engine::SceneObject& row, LevelsListItemExposer& exposer, const std::string& name) {
    auto object = row.CreateChild(name);
    object->AddComponent<engine::RectTransform>();
    auto tile = object->AddComponent<SingleLevelItemExposer>();
    tile->canvasGroup = object->AddComponent<engine::CanvasGroup>();
    tile->singleLevelItemAcDispatcher = object->AddComponent<SingleLevelItemExposer::DispatcherType>();
    tile->button = object->AddComponent<engine::Button>();
    tile->backgroundImage = object->CreateChild("Background")->AddComponent<engine::Image>();
    tile->previewContainerMaskImage = object->CreateChild("Mask")->AddComponent<engine::Image>();
    tile->backgroundPremiumBorderImage = object->CreateChild("Border")->AddComponent<engine::Image>();
    // The number, the lock text, the preview, both icons and the tag each get a canvas group on a
    // child object, so the tile can fade them independently while the group on the tile itself
    // shows or hides the whole.
    auto number = object->CreateChild("Number");
    tile->mainTextCanvas = number->AddComponent<engine::CanvasGroup>();
    tile->mainText = {number->AddComponent<engine::RichText>()};
    auto lock = object->CreateChild("Lock");
    tile->lockCanvas = lock->AddComponent<engine::CanvasGroup>();
    tile->lockText = {lock->AddComponent<engine::RichText>()};
    auto preview = object->CreateChild("Preview");
    tile->previewCanvas = preview->AddComponent<engine::CanvasGroup>();
    tile->preview = preview->AddComponent<engine::Image>();
    auto padlock = object->CreateChild("Padlock");
    tile->iconLockerCanvas = padlock->AddComponent<engine::CanvasGroup>();
    // The layout elements let the tile take an icon out of the layout as well as making it
    // transparent; alpha alone would leave a gap beside the lock text.
    tile->iconLockerLayout = padlock->AddComponent<ui::LayoutElement>();
    auto video = object->CreateChild("Video");
    tile->iconVideoCanvas = video->AddComponent<engine::CanvasGroup>();
    tile->iconVideoLayout = video->AddComponent<ui::LayoutElement>();
    auto tag = object->CreateChild("Tag");
    tile->tagPremiumCanvas = tag->AddComponent<engine::CanvasGroup>();
    tile->tagPremiumText = {tag->AddComponent<engine::RichText>()};
    tile->tagPremiumShiny = tag->AddComponent<ui::ShinyEffect>();
    tile->backgroundPremiumShiny = object->AddComponent<ui::ShinyEffect>();
    // The names are zero-padded, from "liste-01" to "liste-08", and must match the form the tile
    // looks up: classics_02 is expected to show "liste-02". A sprite missing from the atlas leads
    // to a warning and no picture.
    auto atlas = std::make_shared<engine::SpriteAtlas>("tiles", nullptr);
    for (int i = 1; i <= 8; ++i) {
        atlas->Add(std::make_shared<engine::Sprite>(fmt::format("liste-{:02}", i), nullptr, engine::Rect{0, 0, 4, 4},
                                                    glm::vec2(0.5f), 100.0f));
    }
    tile->backAtlas = atlas;
    // The order of the calls decides the side: the first tile added is Tile(0), on the left, and
    // the second is Tile(1), on the right.
    exposer.itemExposers.push_back(tile);
}

// Owns the streams the tests push into and the scene objects they inspect, on top of the
// catalogue, save and container that MenuWorld provides. The constructor leaves the list started
// and loaded, so a test can tap straight away.
struct ListScene : testing::MenuWorld {
    std::shared_ptr<data::LocalizationManager> localization = std::make_shared<data::LocalizationManager>();
    std::shared_ptr<CountingVibration> vibration = std::make_shared<CountingVibration>();
    std::shared_ptr<SubjectStream<ads::IWantToShowRewardedStream<ads::RewardedAdSourceType>>> rewardedShows =
        MakeStream<ads::IWantToShowRewardedStream<ads::RewardedAdSourceType>>();
    std::shared_ptr<SubjectStream<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>>> rewardedResults =
        MakeStream<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>>();
    std::shared_ptr<SubjectStream<gameplay::ILoadingCompletedStream>> loadingCompleted =
        MakeStream<gameplay::ILoadingCompletedStream>();
    std::shared_ptr<SubjectStream<gameplay::IUserSoftCurrencyStream>> softCurrency =
        MakeStream<gameplay::IUserSoftCurrencyStream>();
    std::shared_ptr<SubjectStream<screens::INewLevelCompletedStream<LevelConfigData, LevelResultData>>> wins =
        MakeStream<screens::INewLevelCompletedStream<LevelConfigData, LevelResultData>>();
    std::shared_ptr<Config> config;
    std::shared_ptr<engine::SceneObject> canvasObject;
    // Moving this object's anchored position is how the tests scroll.
    std::shared_ptr<engine::SceneObject> containerObject;
    // The row source object, a stored asset the list clones.
    std::shared_ptr<engine::SceneObject> rowSource;
    std::shared_ptr<ILevelClickedController<LevelConfigData>> clicks;
    std::shared_ptr<engine::Camera> viewerCamera;
    ui::testing::OrbitRig rig;
    screens::testing::ManualShowHideRoot backRoot{"Back"};
    // Each click result announced after start-up, in order. Tests check its size to prove that a
    // tap was ignored, since an ignored tap leaves the last entry unchanged.
    std::vector<LevelClickedInfo<LevelConfigData>> published;
    rx::Subscription recording;

    // By default a player with no saved level sees the shipped catalogue; a test passes save
    // entries to raise the saved-level count that the locks are measured against.
    explicit ListScene(const std::string& catalogue = ShippedCatalogue(),
                       const std::vector<std::pair<std::string, UserLevelStatus>>& save = {})
        : MenuWorld(catalogue, save, false) {
        // Holds just the keys these tests read back. The placeholders {0} and {1} receive the
        // saved count and the required count, so no saves against a threshold of 1 reads "0/1
        // levels".
        localization->LoadFromString(
            "Keys,en_US\nSplash_Level_Menu_Unlock_Level,{0}/{1} levels\nSplash_Level_Menu_Unlock_Ads,Watch\n"
            "CategoryToUnlock_Treasures_Name,Treasures\n");
        localization->SetLanguage("en_US");
        // Legends is left out on purpose: without its bundle a tap on one of its levels has to ask
        // for a download. A bundle added here for it would break that expectation.
        for (const char* bundle : {"classics", "nature", "treasures"})
            ShipBundle(bundle, "1");
        // Has to run before the bindings below, because it creates the configuration component
        // that is bound as the list's configuration.
        BuildScene();
        container.Bind<data::ILocalizationManager>().FromInstance(localization);
        container.Bind<services::ISimpleLightVibrationStream>().FromInstance(vibration);
        container.Bind<ads::IWantToShowRewardedStream<ads::RewardedAdSourceType>>().FromInstance(rewardedShows);
        container.Bind<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>>().FromInstance(rewardedResults);
        container.Bind<gameplay::ILoadingCompletedStream>().FromInstance(loadingCompleted);
        container.Bind<gameplay::IUserSoftCurrencyStream>().FromInstance(softCurrency);
        container.Bind<screens::INewLevelCompletedStream<LevelConfigData, LevelResultData>>().FromInstance(wins);
        // The id given to this binding and the one passed to the list installer must be the same
        // text; the installer finds its configuration by it.
        container.Bind<ui::IInfiniteListConfiguration<LevelsListItemExposer>>().FromInstance(config).WithId(
            "Splash/LevelList");
        container.Install<ui::InfiniteListV3Installer<LevelsListItemExposer>>("Splash/LevelList");
        container.Install<LevelMenuInstaller<LevelConfigData, LevelResultData, CategoryConfigurationData, LevelSaveData,
                                             UnlockableLevel, UnlockableCategory>>();
        container
            .Install<AnimationsInstaller<LevelConfigData, CategoryConfigurationData, LevelResultData, LevelSaveData>>();
        // Starting comes after all bindings and installs, so that the controllers find their
        // dependencies, and before the click controller is resolved and observed.
        container.Start();
        clicks = container.Resolve<ILevelClickedController<LevelConfigData>>();
        // The last clicked level is a property that hands its current value to a new observer.
        // Skipping that first value keeps the initial state out of the record, so a count of 1
        // means exactly one announced click.
        recording =
            rx::From(clicks->LastClickedLevel())
                .Skip(1)
                .Subscribe([this](const LevelClickedInfo<LevelConfigData>& info) { published.push_back(info); });
        scope.Step();  // the configuration starts
        // Emitted only once the configuration has had a frame to start; the step after it gives
        // the list a frame to react before a test looks for rows.
        loadingCompleted->Emit();
        scope.Step();
    }
    // The recording lambda holds a raw pointer to this scene and writes into its vector, so the
    // subscription is ended before the members are destroyed.
    ~ListScene() { recording->Dispose(); }

    // Builds the objects and also binds the level screen's parts into the container, so it must be
    // called once, before the installers run.
    void BuildScene() {
        canvasObject = engine::SceneObject::Create("SplashMenu");
        canvasObject->AddComponent<engine::Canvas>();
        auto scaler = canvasObject->AddComponent<engine::CanvasScaler>();
        // This resolution sets the scale for the touch test too: its centre (540, 1170) is half of
        // 1080 x 2340, and its 234-pixel move is a tenth of the height.
        scaler->SetReferenceResolution(glm::vec2(1080.0f, 2340.0f));
        engine::Canvas::ForceUpdateCanvases();
        auto maskObject = engine::SceneObject::Create("Mask", canvasObject.get());
        // The mask is 1000 high while the shipped list's eight rows of 155 need 1240, so the last
        // rows start outside it and a test has to scroll to them.
        maskObject->AddComponent<engine::RectTransform>()->SetSizeDelta(glm::vec2(1000.0f, 1000.0f));
        auto mask = maskObject->AddComponent<engine::RectMask2D>();
        containerObject = engine::SceneObject::Create("Container", maskObject.get());
        auto containerRect = containerObject->AddComponent<engine::RectTransform>();
        // With anchors and pivot at the top centre, position zero puts the first row at the top of
        // the mask, and a positive y moves the content up, bringing later rows in.
        containerRect->SetAnchorMin(glm::vec2(0.5f, 1.0f));
        containerRect->SetAnchorMax(glm::vec2(0.5f, 1.0f));
        containerRect->SetPivot(glm::vec2(0.5f, 1.0f));

        // Created as a stored object with no parent, so the source is not itself a row of the
        // canvas; the list receives it as its prefab below.
        rowSource = engine::SceneObject::CreateStored("Row");
        auto& row = rowSource;
        auto rowRect = row->AddComponent<engine::RectTransform>();
        rowRect->SetAnchorMin(glm::vec2(0.5f, 1.0f));
        rowRect->SetAnchorMax(glm::vec2(0.5f, 1.0f));
        auto exposer = row->AddComponent<LevelsListItemExposer>();
        exposer->rootRectTransform = rowRect;
        AddTile(*row, *exposer, "Left");
        AddTile(*row, *exposer, "Right");
        auto categoryObject = row->CreateChild("Category");
        auto category = categoryObject->AddComponent<CategoryToUnlockItemExposer>();
        category->mainCanvasGroup = categoryObject->AddComponent<engine::CanvasGroup>();
        category->button = categoryObject->AddComponent<engine::Button>();
        category->borderImage = categoryObject->AddComponent<engine::Image>();
        auto feedback = categoryObject->AddComponent<ui::FeedbackButtonScript>();
        // The feedback script and the category row share one button, so a press on the row and its
        // feedback concern the same control.
        feedback->Button = category->button;
        feedback->Receiver = categoryObject->AddComponent<ui::FeedbackButtonScript::ReceiverType>();
        category->feedbackButtonScript = feedback;
        exposer->categoryToUnlockItemExposer = category;

        config = canvasObject->AddComponent<Config>();
        config->Prefab = row;
        config->Container = containerRect;
        config->Mask = mask;
        config->ListCanvasScaler = scaler;
        config->overDragTop = canvasObject->CreateChild("OverTop")->AddComponent<engine::RectTransform>();
        config->overDragBottom = canvasObject->CreateChild("OverBottom")->AddComponent<engine::RectTransform>();

        // The level screen's objects the installer's controllers take.
        container.Bind<engine::CanvasGroup>()
            .FromInstance(canvasObject->CreateChild("HideList")->AddComponent<engine::CanvasGroup>())
            .WithId(CategoryUnlockAnimationController::HideListId);
        auto level = engine::SceneObject::Create("LevelMenu");
        // Shares ownership of the whole object while pointing at its transform. The binding
        // therefore keeps the level object alive after this function's local pointer is gone.
        container.Bind<engine::Transform>()
            .FromInstance(std::shared_ptr<engine::Transform>(level, &level->GetTransform()))
            .WithId("LevelMenu/Container");
        viewerCamera = level->CreateChild("Camera3D")->AddComponent<engine::Camera>();
        container.Bind<engine::Camera>().FromInstance(viewerCamera).WithId("LevelMenu/Camera3D");
        container.Bind<ui::CameraOrbitScript>().FromInstance(rig.orbit).WithId("LevelMenu/Camera3D");
        // The level screen's interface camera looks at its background, a 2 x 2 rectangle in the middle (apart
        // from the viewer's container, which the viewer scales).
        auto interfaceCamera = engine::SceneObject::Create("LevelMenuCamera")->AddComponent<engine::Camera>();
        interfaceCamera->SetOrthographic(true);
        interfaceCamera->Owner().GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
        container.Bind<engine::Camera>().FromInstance(interfaceCamera).WithId("LevelMenu/Camera");
        auto background = engine::SceneObject::Create("LevelMenuBackground")->AddComponent<engine::RectTransform>();
        background->SetSizeDelta(glm::vec2(2.0f, 2.0f));
        container.Bind<engine::RectTransform>().FromInstance(background).WithId("LevelMenu/Background");
        container.Bind<engine::Camera>()
            .FromInstance(level->CreateChild("BackCamera")->AddComponent<engine::Camera>())
            .WithId("LevelMenu/BackCamera");
        container.Bind<engine::Canvas>()
            .FromInstance(level->CreateChild("BackCanvas")->AddComponent<engine::Canvas>())
            .WithId("LevelMenu/BackCanvas");
        container.Bind<ui::GeneratedParameterManipulation::ShowHideAC::ShowHideACReceiver>()
            .FromInstance(backRoot.receiver)
            .WithId("LevelMenu/AnimationRootBack");
        container.Bind<engine::MeshMaterial>()
            .FromInstance(std::make_shared<engine::MeshMaterial>("Viewer"))
            .WithId("LevelMenu/Material");
    }

    // Collects the rows that exist now, not all rows of the catalogue. The callback fills a local
    // vector by reference, so this relies on the list answering within the OnNext call.
    std::vector<std::shared_ptr<LevelsListItemExposer>> SpawnedRows() const {
        std::vector<std::shared_ptr<LevelsListItemExposer>> rows;
        config->ListApplyOnAllListElementsIntentSubject.OnNext([&](const auto& items) {
            for (const auto& [index, row] : items) {
                // Filler rows above the first and below the last row are switched off.
                if (index >= 0 && index < static_cast<std::int32_t>(RowCount()))
                    rows.push_back(row);
            }
        });
        return rows;
    }
    // Zero until the rows have been built, in which case SpawnedRows treats every spawned row as
    // filler and returns nothing. The cast is needed because resolving is not a const operation on
    // the container.
    std::size_t RowCount() const {
        const auto& items =
            const_cast<di::Container&>(container).Resolve<rx::IReadOnlyReactiveProperty<Rows::Rows>>()->Value().Items;
        return items ? items->size() : 0;
    }
    // Null means that no spawned row shows the level, which includes a level that exists but is
    // scrolled too far away. Rows are reused, so a tile should be looked up again after scrolling
    // or a rebuild.
    std::shared_ptr<SingleLevelItemExposer> TileOf(const std::string& id) const {
        for (const auto& row : SpawnedRows()) {
            for (std::size_t i = 0; i < 2; ++i) {
                const auto tile = row->Tile(i);
                if (tile && tile->LevelConfiguration().HasValue && tile->LevelConfiguration().Value->Id() == id)
                    return tile;
            }
        }
        return nullptr;
    }
    // The tap as the tile's animator reports it.
    void Tap(const std::string& id) const {
        // The assertion leaves only this helper when the tile is missing; the calling test records
        // the failure and carries on. Raising the animator event directly bypasses OnClick, so
        // neither the vibration nor the rewarded-video check is involved.
        const auto tile = TileOf(id);
        ASSERT_NE(tile, nullptr) << id;
        tile->singleLevelItemAcDispatcher.Lock()->BaseLayerPressedOverEnterSubject.OnNext();
    }
    // With nothing published it returns the zero value of the intent, so a test that must tell "no
    // tap" from a real result should check the size of the record.
    ClickedLevelIntent LastIntent() const {
        return published.empty() ? ClickedLevelIntent{} : published.back().ClickedLevelIntent;
    }
};

// Checks the initial layout and then the first tap. Five Classics levels make rows of 2, 2 and 1,
// so the third row's right tile has no level and must be fully transparent.
TEST(LevelsLevelList, TheSplashListOfTheShippedCatalogueAndWhatATapAsks) {
    engine::ScopedLogCapture log;
    ListScene scene;
    // Classics (5 levels), Nature, Legends, then the sold Treasures row: eight rows of 155 over a 1000 mask.
    const auto rows = scene.SpawnedRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front()->Tile(0)->LevelConfiguration().Value->Id(), "classics_01");
    EXPECT_FALSE(rows[2]->Tile(1)->LevelConfiguration().HasValue);  // classics_05 alone in its row
    EXPECT_EQ(rows[2]->Tile(1)->canvasGroup.Lock()->Alpha(), 0.0f);

    scene.Tap("classics_01");
    EXPECT_EQ(scene.LastIntent(), ClickedLevelIntent::LevelIsPlayable);
    EXPECT_EQ(scene.published.back().LevelConfiguration, scene.LevelOf("classics_01"));
    // A tap on a playable level deafens every tile until the rows are filled again.
    scene.Tap("classics_02");
    EXPECT_EQ(scene.published.size(), 1u);
    EXPECT_TRUE(scene.config->RowsAreDeaf());
}

// The nine saves are all losses under ids unrelated to the tapped levels: the locks look at how
// many levels are saved, not at which ones or how they ended. Each tap here must still be heard
// after the previous one, so asking for a video or a download must not deafen the tiles.
TEST(LevelsLevelList, LockedVideoAndDownloadLevelsAskForTheirVideoAndBundle) {
    ListScene scene(ShippedCatalogue(), {{"a", UserLevelStatus::Lose},
                                         {"b", UserLevelStatus::Lose},
                                         {"c", UserLevelStatus::Lose},
                                         {"d", UserLevelStatus::Lose},
                                         {"e", UserLevelStatus::Lose},
                                         {"f", UserLevelStatus::Lose},
                                         {"g", UserLevelStatus::Lose},
                                         {"h", UserLevelStatus::Lose},
                                         {"i", UserLevelStatus::Lose}});
    scene.Tap("classics_05");  // asks for a video, not unlocked
    EXPECT_EQ(scene.LastIntent(), ClickedLevelIntent::DisplayRewardedAd);
    const auto tile = scene.TileOf("classics_05");
    EXPECT_EQ(tile->lockText[0].Lock()->GetText(), "Watch");
    EXPECT_EQ(tile->iconVideoCanvas.Lock()->Alpha(), 1.0f);
    // Scroll the Legends rows in: a download category whose bundle is not there.
    scene.containerObject->GetRectTransform()->SetAnchoredPosition(glm::vec2(0.0f, 600.0f));
    // Rows are moved and refilled while frames run, so looking for legends_01 right after setting
    // the position could miss it.
    scene.scope.Step(2);
    scene.Tap("legends_01");
    EXPECT_EQ(scene.LastIntent(), ClickedLevelIntent::MustBeDownloaded);
    scene.Tap("classics_02");  // threshold 1, nine saved
    EXPECT_EQ(scene.LastIntent(), ClickedLevelIntent::LevelIsPlayable);
}

TEST(LevelsLevelList, TilesShowLockedCountsBackgroundsAndTheTapFeedback) {
    ListScene scene;
    const auto second = scene.TileOf("classics_02");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->lockText[0].Lock()->GetText(), "0/1 levels");
    EXPECT_EQ(second->iconLockerCanvas.Lock()->Alpha(), 1.0f);
    // The padlock and the video icon exclude each other: on a level locked by count the video icon
    // must take up no space.
    EXPECT_TRUE(second->iconVideoLayout.Lock()->IgnoreLayout());
    EXPECT_EQ(second->backgroundImage.Lock()->Sprite()->Name(), "liste-02");

    // A tap while a rewarded video shows fires neither the vibration nor the animator.
    scene.rewardedShows->Emit(ads::RewardedAdSourceType::EndGame);
    // Calls the button's handler, unlike Tap, because the vibration and the rewarded-video check
    // belong to the press and not to the animator's later state.
    second->OnClick();
    EXPECT_EQ(scene.vibration->fired, 0);
    // A skipped video ends the block just as a rewarded one would have to; what matters is that
    // the video is no longer showing. The next press then raises the count from 0 to 1.
    scene.rewardedResults->Emit({ads::RewardedAdSourceType::EndGame, ads::AdRewardedResultType::Skipped});
    second->OnClick();
    EXPECT_EQ(scene.vibration->fired, 1);
}

// Both transition states are sent in order, because the tiles may listen again only when the
// splash screen has finished opening. The second tap is on the same level and must still be
// published as a new entry.
TEST(LevelsLevelList, DeafTilesListenAgainOnceTheSplashScreenIsOpenAndThePopupsClosed) {
    ListScene scene;
    scene.Tap("classics_01");
    ASSERT_TRUE(scene.config->RowsAreDeaf());
    // The game did not start (a popup came instead); back on the open splash screen with no popup.
    scene.menuState->Set(MenuType::SplashMenu, MenuType::SplashMenu, TransitionState::Opening);
    scene.menuState->Set(MenuType::SplashMenu, MenuType::SplashMenu, TransitionState::Done);
    EXPECT_FALSE(scene.config->RowsAreDeaf());
    scene.Tap("classics_01");
    EXPECT_EQ(scene.published.size(), 2u);
}

TEST(LevelsLevelList, ASoldCategoryTapJoinsTheBalanceAndItsUnlockRebuildsTheRowsUnderTheFade) {
    ListScene scene;
    // The balance is sent before the tap because the tap is joined with the latest known one; here
    // 300 is enough for the category to be reported as affordable.
    scene.softCurrency->Emit(
        Balance{300, 0, Reason::RetrieveFromUserPrefs, gameplay::UserSoftCurrencyUpdateType::Credit});
    std::vector<CategoryAndAffordable<LevelConfigData, CategoryConfigurationData>> taps;
    auto recording =
        rx::From(scene.container.Resolve<ICategoryToUnlockClickedStream<LevelConfigData, CategoryConfigurationData>>())
            .Subscribe([&](const auto& tap) { taps.push_back(tap); });
    scene.containerObject->GetRectTransform()->SetAnchoredPosition(glm::vec2(0.0f, 400.0f));
    scene.scope.Step(2);
    std::shared_ptr<CategoryToUnlockItemExposer> sold;
    for (const auto& row : scene.SpawnedRows()) {
        // A reused row can keep a category from earlier while it shows levels, so having a
        // category is not enough. The full alpha picks the row on which the category is actually
        // displayed.
        if (row->CategoryRow()->CategoryConfiguration() && row->CategoryRow()->mainCanvasGroup.Lock()->Alpha() == 1.0f)
            sold = row->CategoryRow();
    }
    ASSERT_NE(sold, nullptr);
    EXPECT_EQ(sold->CategoryConfiguration()->Id(), "Treasures");
    sold->FeedbackButtonScript()->PressedOverEntered();
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_TRUE(taps[0].Affordable);

    // The purchase: the rows are rebuilt at once, the list restarts under the fade, and one frame after the
    // unlock the category's first level is announced.
    scene.categoryStore->UnlockContent("Treasures", UnlockSource::SoftCurrency);
    scene.scope.Step();
    EXPECT_EQ(scene.LastIntent(), ClickedLevelIntent::LevelJustUnlocked);
    EXPECT_EQ(scene.published.back().LevelConfiguration, scene.LevelOf("treasures_01"));
    // Twenty frames of 50 ms make one second, twice the tiles' half-second fade, so the rebuilt
    // tiles are read after the transition and not in the middle of it.
    scene.scope.loop.StepFrames(20, std::chrono::milliseconds(50));
    const auto premium = scene.TileOf("treasures_01");
    ASSERT_NE(premium, nullptr);
    // A premium level of a category without a border colour: the fallback colour.
    EXPECT_TRUE(premium->backgroundPremiumBorderImage.Lock()->Enabled());
    // Compares in whole 8-bit channels, which avoids rounding differences from the image's
    // floating-point colour.
    EXPECT_EQ(engine::Color32::FromColor(premium->backgroundPremiumBorderImage.Lock()->Color()),
              BorderColors::Fallback);
    EXPECT_EQ(premium->tagPremiumCanvas.Lock()->Alpha(), 1.0f);
    EXPECT_TRUE(premium->tagPremiumShiny.Lock()->IsPlaying());
    EXPECT_EQ(premium->tagPremiumText[0].Lock()->GetText(), "Treasures");
    recording->Dispose();
}

TEST(LevelsLevelList, AMissingAtlasOrSpriteIsNoPictureWithAWarning) {
    engine::ScopedLogCapture log;
    ListScene scene;
    const auto tile = scene.TileOf("classics_01");
    ASSERT_NE(tile, nullptr);
    // Replaces the pointer on this tile only. The original atlas is left as it was, so the row
    // source and the other tiles keep their sprites.
    tile->backAtlas = std::make_shared<engine::SpriteAtlas>("empty", nullptr);
    // The background is chosen during Init, so it has to run again to notice the new atlas. The
    // argument refers to the tile's own stored level, so Init must cope with being given the value
    // it is about to overwrite.
    tile->Init(tile->LevelConfiguration(), scene.config->levelAnimations);
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Warning, "the atlas empty has no sprite liste-01"));
    // The earlier sprite must be cleared as well; keeping it would show a picture that the current
    // atlas doesn't contain.
    EXPECT_EQ(tile->backgroundImage.Lock()->Sprite(), nullptr);
    tile->backAtlas = nullptr;
    tile->Init(tile->LevelConfiguration(), scene.config->levelAnimations);
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Warning, "no background atlas"));
}

TEST(LevelsLevelList, AnOverDragStretchesTheIndicatorTowardsTheSigmoid) {
    ListScene scene;
    // Off, so that the list's own clamp reports no over-drag meanwhile.
    scene.config->Enabled.SetValue(false);
    // The over-drag is injected directly instead of being produced by scrolling, and three 20 ms
    // frames let the indicator respond before its vertical scale is read.
    scene.config->HandleOverDragEvent(2.0f);
    scene.scope.loop.StepFrames(3, std::chrono::milliseconds(20));
    EXPECT_NEAR(scene.config->overDragTop.Lock()->LocalScale().y, 0.4621f, 1e-3f);
}

TEST(LevelsLevelList, TheViewerCameraResetsAsTheLevelScreenOpensAndTurnsWithAFingerOnItsBackground) {
    ListScene scene;
    // Turns the camera away from its starting yaw first; otherwise the 45 degrees expected below
    // could be met without any reset happening.
    scene.rig.orbit->InitPosition();
    scene.rig.orbit->Rotate(0.25f, 0.0f, 0.0f);
    // The reset is expected while the splash screen is still closing and the level screen opening,
    // before the transition is done, so the old angle is gone by the time the screen is fully
    // open.
    scene.menuState->Set(MenuType::SplashMenu, MenuType::LevelMenu,
                         TransitionState::Closing | TransitionState::Opening);
    EXPECT_NEAR(scene.rig.Yaw(), 45.0f, 1e-3f);
    scene.menuState->Set(MenuType::SplashMenu, MenuType::LevelMenu, TransitionState::Done);
    ASSERT_TRUE(scene.viewerCamera->Enabled());

    // A tenth of the screen height across the background: 4 x 0.1 x 100 degrees.
    const glm::vec2 centre{540.0f, 1170.0f};
    engine::InputFeeder::TouchDown(0, centre);
    // The press needs a frame of its own: the drag is measured between frames, so a down and a
    // move within one frame would give no starting point.
    scene.scope.loop.Step(std::chrono::milliseconds(20));
    engine::InputFeeder::TouchMove(0, centre + glm::vec2(234.0f, 0.0f));
    scene.scope.loop.Step(std::chrono::milliseconds(20));
    // The fed input is global rather than part of the scene, so the finger is lifted here to keep
    // it out of later tests. The drag adds 40 degrees to the reset yaw: 45 + 40 = 85.
    engine::InputFeeder::Reset();
    EXPECT_NEAR(scene.rig.Yaw(), 85.0f, 1e-3f);
}

}  // namespace
}  // namespace levels
