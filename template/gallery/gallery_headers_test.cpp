/*
 * Runs the gallery's header controllers in a real container against a small catalogue and checks
 * what ends up on the widgets. HeaderWorld builds the widgets, binds them and the streams, starts
 * the container and reports loading as completed, so each test begins with a filled all-categories
 * header. Tests then change the save, the menu state or the category and read back texts, scales,
 * positions and colours. Tweens need scope.Step to advance, so a check before the step sees the
 * start value and one after it the end value.
 */
#include "template/gallery/gallery_headers.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/localization/localization_manager.h"
#include "framework/di_container_extensions.h"
#include "platform/engine/canvas.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/scoped_log.h"
#include "template/gallery/level_rules.h"
#include "template/gallery/testing/gallery_world.h"

namespace baselode {
namespace {

using screens::MenuType;
using screens::TransitionState;
using screens::UserLevelStatus;
using Categories = CategoryController<LevelConfigData, CategoryConfigurationData, LevelSaveData>;
using Header = LevelListController<LevelConfigData, CategoryConfigurationData, LevelSaveData, LevelResultData>;
using AllHeader = CategoryMenuHeaderExposer<LevelConfigData, CategoryConfigurationData, LevelSaveData>;
using Congratulation = CategoryCompletedAnimationController<LevelConfigData, CategoryConfigurationData>;
using Result = screens::EndGameResult<LevelConfigData, LevelResultData>;
using NewLevels = screens::testing::SubjectStream<screens::INewLevelCompletedStream<LevelConfigData, LevelResultData>>;
using LastSaves = screens::testing::SubjectStream<data::ILastUserSaveDataStream<LevelSaveData>>;

// Four levels in A make each completed level worth exactly 0.25 of the bar; the one in B brings
// the overall total to five.
constexpr const char* kCatalogue = R"({"version": "1",
    "categories": [{"id": "A"}, {"id": "B"}],
    "levels": [{"id": "1", "cid": "A"}, {"id": "2", "cid": "A"}, {"id": "3", "cid": "A"}, {"id": "4", "cid": "A"},
               {"id": "5", "cid": "B"}]})";

// Adds the headers' widgets, streams and controllers to the shared gallery world. Widgets stay
// reachable as members so that tests can read them directly.
struct HeaderWorld : testing::GalleryWorld {
    std::shared_ptr<engine::SceneObject> canvas = engine::SceneObject::Create("Canvas");
    std::shared_ptr<data::LocalizationManager> localization = std::make_shared<data::LocalizationManager>();
    // Stand in for the streams of new results and new saves, so a test decides when each of them
    // fires.
    std::shared_ptr<NewLevels> newLevels = std::make_shared<NewLevels>();
    std::shared_ptr<LastSaves> lastSaves = std::make_shared<LastSaves>();
    std::shared_ptr<LevelMenuExposer> levelMenu;
    std::shared_ptr<LevelMenuHeaderProgressionAnimationScript> progression;
    std::shared_ptr<AllHeader> allHeader;
    std::shared_ptr<CategoryCompletedAnimationExposer> congratulation;
    std::shared_ptr<ui::GeneratedEventDispatcher::ListLevelMenuAC::ListLevelMenuACDispatcher> levelMenuAnimator;
    std::shared_ptr<Categories> categories;

    // The order matters: widgets and their references first, then the bindings, then the start of
    // the container, and loading completed last.
    explicit HeaderWorld(const testing::Entries& save = {}) : GalleryWorld(kCatalogue, save) {
        canvas->AddComponent<engine::Canvas>();
        // The completion format differs from the "{0}/{1}" that the controller passes along, so a
        // test can tell that the table's text was used.
        std::string table = "Keys,en_US\nCategory_A_Name,Animals\nLevel_List_Completion,{0} of {1}\n";
        // One title for each number the controller can draw, 0 to 24; has to match TitleCount.
        for (int i = 0; i < 25; ++i)
            table += "CategoryCompletedTitle_" + std::to_string(i) + ",Title " + std::to_string(i) + "\n";
        localization->LoadFromString(table);
        localization->SetLanguage("en_US");

        levelMenu = canvas->CreateChild("LevelMenu")->AddComponent<LevelMenuExposer>();
        levelMenu->CategoryName = Text("CategoryName");
        levelMenu->ProgressionText = Text("ProgressionText");
        levelMenu->Progressionbar = canvas->CreateChild("Bar")->AddComponent<engine::Image>();
        progression = canvas->CreateChild("Progression")->AddComponent<LevelMenuHeaderProgressionAnimationScript>();
        // The script gets the transform of the very bar that the level menu header scales, as the
        // controller relies on both being one object.
        progression->ProgressBarTransform = engine::Ref<engine::Transform>(BarTransform());
        progression->AnimationDuration = 0.4f;
        allHeader = canvas->CreateChild("AllHeader")->AddComponent<AllHeader>();
        allHeader->Root = canvas->CreateChild("Root")->AddComponent<engine::RectTransform>();
        // The height of 120 is the distance that the hide request must move the header.
        allHeader->Root.Lock()->SetSizeDelta({300.0f, 120.0f});
        allHeader->Completion = Text("Completion");
        allHeader->ProgressBar = canvas->CreateChild("AllBar")->AddComponent<engine::Image>();
        congratulation = canvas->CreateChild("Congratulation")->AddComponent<CategoryCompletedAnimationExposer>();
        congratulation->CongratulationText = Text("CongratulationText");
        levelMenuAnimator =
            canvas->AddComponent<ui::GeneratedEventDispatcher::ListLevelMenuAC::ListLevelMenuACDispatcher>();

        container.Bind<data::ILocalizationManager>().FromInstance(localization);
        container.Bind<screens::INewLevelCompletedStream<LevelConfigData, LevelResultData>>().FromInstance(newLevels);
        container.Bind<data::ILastUserSaveDataStream<LevelSaveData>>().FromInstance(lastSaves);
        container.Bind<LevelMenuExposer>().FromInstance(levelMenu);
        container.Bind<LevelMenuHeaderProgressionAnimationScript>().FromInstance(progression);
        // Bound under the base type, because that is what GalleryHeaderController asks for.
        container.Bind<CategoryMenuHeaderView>().FromInstance(
            std::static_pointer_cast<CategoryMenuHeaderView>(allHeader));
        container.Bind<CategoryCompletedAnimationExposer>().FromInstance(congratulation);
        container.Bind<ui::GeneratedEventDispatcher::ListLevelMenuAC::ListLevelMenuACDispatcher>().FromInstance(
            levelMenuAnimator);
        // Red belongs to A and green to B, in the order of the category indices.
        container.Bind<AllCategoryConfigurationScript>().FromInstance(std::make_shared<AllCategoryConfigurationScript>(
            AllCategoryConfigurationScript{{engine::Color{1, 0, 0, 1}, engine::Color{0, 1, 0, 1}},
                                           {engine::Color{0.5f, 0, 0, 1}, engine::Color{0, 0.5f, 0, 1}}}));
        framework::DiContainerExtensions::BindController<Header>(container);
        framework::DiContainerExtensions::BindController<Categories>(container);
        framework::DiContainerExtensions::BindController<GalleryHeaderController>(container);
        framework::DiContainerExtensions::BindController<Congratulation>(container);
        framework::DiContainerExtensions::BindService<CategoryService<LevelConfigData, CategoryConfigurationData>>(
            container);
        framework::DiContainerExtensions::BindStream<WantToHideGalleryAllCategoriesHeaderStream>(container);
        framework::DiContainerExtensions::BindStream<WantToShowGalleryAllCategoriesHeaderStream>(container);
        // The component was made by AddComponent and not by the container, so its members have to
        // be injected by hand, before its Start uses them.
        container.Inject(allHeader);
        container.Start();
        categories = container.Resolve<Categories>();
        // allHeader subscribes in its Start. The step comes before the emission so that the
        // loading signal finds a subscriber.
        scope.Step();
        loadingCompleted->Emit();
    }

    std::shared_ptr<engine::Text> Text(const std::string& name) {
        return canvas->CreateChild(name)->AddComponent<engine::Text>();
    }
    // The returned pointer shares ownership of the image but points at the transform of its owner,
    // so no second owner of the transform is created.
    std::shared_ptr<engine::Transform> BarTransform() const {
        return std::shared_ptr<engine::Transform>(levelMenu->Progressionbar.Lock(),
                                                  &levelMenu->Progressionbar.Lock()->Owner().GetTransform());
    }
    float Bar() const { return levelMenu->Progressionbar.Lock()->Owner().GetTransform().LocalScale().x; }
    std::string TextOf(const engine::Ref<engine::Text>& text) const { return text.Lock()->GetText(); }
    // Goes through the real category controller, so the header reacts to the same property as in
    // the running gallery.
    void Select(const std::string& id) { categories->SetCurrentCategory(framework::Optionals::Of(CategoryOf(id))); }
    // The list is taken by value and extended by the new level. The save must be set before the
    // result is emitted, because the controller subtracts one level from a count that already
    // includes the win.
    void Win(const std::string& level, UserLevelStatus status, testing::Entries save) {
        save.emplace_back(level, status);
        SetSave(save);
        newLevels->Emit(Result{status, LevelOf(level), 1.0f, 1});
    }
};

TEST(TemplateGalleryHeaders, TheLevelMenuHeaderShowsTheCategoryShownWithTheSplashScreenOpen) {
    // The lost level is saved but not completed, so the header shows 1 of 4 and the bar 1 / 4 =
    // 0.25.
    HeaderWorld world({{"1", UserLevelStatus::WinPerfect}, {"2", UserLevelStatus::Lose}});
    world.Select("A");
    EXPECT_EQ(world.TextOf(world.levelMenu->CategoryName), "Animals");
    EXPECT_EQ(world.TextOf(world.levelMenu->ProgressionText), "1 of 4");
    EXPECT_FLOAT_EQ(world.Bar(), 0.25f);

    // Selecting the category that is already current, or another while the splash screen is not open, changes
    // nothing.
    world.levelMenu->CategoryName.Lock()->SetText("");
    // The emptied name is a marker: filling the header again would write over it.
    world.Select("A");
    world.menuState->Set(MenuType::SplashMenu, MenuType::InGameMenu, static_cast<TransitionState>(6));
    world.Select("B");
    EXPECT_EQ(world.TextOf(world.levelMenu->CategoryName), "");
}

TEST(TemplateGalleryHeaders, ANewWinGrowsTheBarFromOneLevelBelowWhenTheCategoryIsNextShown) {
    const testing::Entries before = {{"1", UserLevelStatus::WinPerfect}};
    HeaderWorld world(before);
    // Starts from B, so that selecting A later is a real change of category.
    world.Select("B");
    world.menuState->Set(MenuType::SplashMenu, MenuType::InGameMenu, TransitionState::Done);
    // Two levels are now completed, so the stored start is (2 - 1) / 4 = 0.25. Nothing is shown
    // yet, as the win happens inside the game menu.
    world.Win("2", UserLevelStatus::WinPerfect, before);
    world.menuState->Set(MenuType::InGameMenu, MenuType::SplashMenu, TransitionState::Done);
    world.Select("A");
    // No step has run since the selection: the bar still stands at its start while the text
    // already has the new count.
    EXPECT_FLOAT_EQ(world.Bar(), 0.25f);
    EXPECT_EQ(world.TextOf(world.levelMenu->ProgressionText), "2 of 4");
    // Long enough for the bar's duration of 0.4 to pass, so the growth has reached 2 / 4.
    world.scope.Step(30);
    EXPECT_FLOAT_EQ(world.Bar(), 0.5f);

    // The start value is forgotten once shown.
    world.Select("B");
    // No step follows here: the bar must be at 0.5 at once, where a remembered start would have
    // put it back to 0.25.
    world.Select("A");
    EXPECT_FLOAT_EQ(world.Bar(), 0.5f);
}

TEST(TemplateGalleryHeaders, AFirstWinThatIsNotPerfectStillGrowsTheBarByOneLevel) {
    const testing::Entries before = {{"1", UserLevelStatus::WinPerfect}};
    HeaderWorld world(before);
    // A win with two stars does not count as completed, so the count stays at 1. The controller
    // still subtracts one and stores (1 - 1) / 4 = 0.
    world.Win("2", UserLevelStatus::Win2Stars, before);
    world.Select("A");
    EXPECT_FLOAT_EQ(world.Bar(), 0.0f);
    EXPECT_EQ(world.TextOf(world.levelMenu->ProgressionText), "1 of 4");
    world.scope.Step(30);
    // The growth ends at the unchanged ratio of 1 / 4.
    EXPECT_FLOAT_EQ(world.Bar(), 0.25f);
}

TEST(TemplateGalleryHeaders, TheAllCategoriesHeaderCountsEverySavedLevelAndSlidesAway) {
    HeaderWorld world({{"1", UserLevelStatus::Lose}, {"5", UserLevelStatus::WinPerfect}});
    // Both saved levels count, the lost one too: 2 of 5, and a bar of 0.4.
    EXPECT_EQ(world.TextOf(world.allHeader->Completion), "2/5");
    EXPECT_FLOAT_EQ(world.allHeader->ProgressBar.Lock()->Owner().GetTransform().LocalScale().x, 0.4f);
    // Level 9 is not in the catalogue. It raises the saved count to 3 while the total stays at 5.
    world.SetSave({{"1", UserLevelStatus::Lose}, {"5", UserLevelStatus::WinPerfect}, {"9", UserLevelStatus::Lose}});
    // Emitted after the save was set, since the header reads the property and not the emitted
    // value.
    world.lastSaves->Emit(world.currentSave.Value().UserSaveData);
    EXPECT_EQ(world.TextOf(world.allHeader->Completion), "3/5");

    // Resolved through the setter interface, the way a sender would get it, which also checks that
    // stream and setter are bound to one object.
    world.container.Resolve<IWantToHideGalleryAllCategoriesHeaderSetter>()->Dispatch();
    world.scope.Step(30);
    // The header has moved up by exactly its own height.
    EXPECT_FLOAT_EQ(world.allHeader->Root.Lock()->AnchoredPosition().y, 120.0f);
    world.container.Resolve<IWantToShowGalleryAllCategoriesHeaderSetter>()->Dispatch();
    world.scope.Step(30);
    EXPECT_FLOAT_EQ(world.allHeader->Root.Lock()->AnchoredPosition().y, 0.0f);
}

TEST(TemplateGalleryHeaders, TheCongratulationTakesTheCategoryColourAndOneOfTwentyFiveTitles) {
    HeaderWorld world;
    world.Select("B");
    // B is the second category, so its Index of 2 picks the second colour.
    EXPECT_EQ(world.congratulation->CongratulationText.Lock()->Color(), (engine::Color{0, 1, 0, 1}));
    std::set<std::string> titles;
    // The controller is seeded from the clock, so the draws differ from run to run. With 400 draws
    // over 25 titles, the chance that some title never appears is about two in a million.
    for (int i = 0; i < 400; ++i) {
        world.levelMenuAnimator->BaseLayerCompleteCategoryEnterSubject.OnNext();
        titles.insert(world.TextOf(world.congratulation->CongratulationText));
    }
    std::set<std::string> expected;
    for (int i = 0; i < 25; ++i)
        expected.insert("Title " + std::to_string(i));
    // Comparing whole sets checks both directions: every title turns up, and no number outside 0
    // to 24 is drawn.
    EXPECT_EQ(titles, expected);
}

}  // namespace
}  // namespace baselode
