/*
 * Runs the category controller and the splash menu state controller in a dependency container
 * built over a small JSON catalogue. The tests emit stream events or call the controller, then
 * read its reactive properties. Where the number of notifications matters, a recorder subscribes
 * first and keeps each delivered value, starting with the one held at subscription. There is no
 * list of playable categories until loadingCompleted is emitted, so the category tests emit it
 * before they expect one.
 */
#include "template/gallery/category_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/di_container_extensions.h"
#include "framework/exceptions.h"
#include "template/gallery/level_rules.h"
#include "template/gallery/splash_menu_state.h"
#include "template/gallery/testing/gallery_world.h"

namespace baselode {
namespace {

using Controller = CategoryController<LevelConfigData, CategoryConfigurationData, LevelSaveData>;
using OptionalCategory = Controller::OptionalCategory;
using CategoryList = Controller::CategoryList;

// One level per category, numbered in the same order, so level 3 stands for category C in the
// loaded-level test.
constexpr const char* kThree = R"({"version": "1",
    "categories": [{"id": "A"}, {"id": "B"}, {"id": "C"}],
    "levels": [{"id": "1", "cid": "A"}, {"id": "2", "cid": "B"}, {"id": "3", "cid": "C"}]})";

struct CategoryWorld : testing::GalleryWorld {
    std::shared_ptr<Controller> controller;

    // Both bindings are made before Start and the controller is resolved after it. Loading is not
    // completed here, so a test can still look at the state without a list.
    explicit CategoryWorld(const std::string& catalogue = kThree) : GalleryWorld(catalogue) {
        framework::DiContainerExtensions::BindService<CategoryService<LevelConfigData, CategoryConfigurationData>>(
            container);
        framework::DiContainerExtensions::BindController<Controller>(container);
        container.Start();
        controller = container.Resolve<Controller>();
    }
    OptionalCategory Of(const std::string& id) const { return framework::Optionals::Of(CategoryOf(id)); }
    // The ids of an optional category ("" for none), for readable failures.
    static std::string IdOf(const OptionalCategory& category) { return category.HasValue ? category.Value->Id() : ""; }
};

TEST(TemplateCategories, ThePlayableListWalksTheRingAndEveryRebuildNotifies) {
    CategoryWorld world;
    screens::testing::Recorder<CategoryList> lists(world.controller->PlayableCategories());
    EXPECT_EQ(world.controller->PlayableCategories()->Value(), nullptr);

    // The store's empty start value rebuilds nothing; loading does, and each announced unlock again.
    world.loadingCompleted->Emit();
    ASSERT_EQ(lists.values.size(), 2u);
    ASSERT_NE(lists.values[1], nullptr);
    std::vector<std::string> ids;
    for (const auto& category : *lists.values[1])
        ids.push_back(CategoryWorld::IdOf(category));
    EXPECT_EQ(ids, (std::vector<std::string>{"A", "B", "C"}));
    world.categoryStore->UnlockContent("B", levels::UnlockSource::SoftCurrency);
    ASSERT_EQ(lists.values.size(), 3u);
    // The pointers differ although the contents match: unlocking B builds a new list object and
    // subscribers hear of it, even though the ring is still A, B, C.
    EXPECT_NE(lists.values[2], lists.values[1]);
    EXPECT_EQ(*lists.values[2], *lists.values[1]);
}

TEST(TemplateCategories, NextAndPreviousGoAroundTheRingFromAnyCategory) {
    CategoryWorld world;
    world.loadingCompleted->Emit();
    // Each row gives both neighbours. The ends wrap, so C is followed by A and A is preceded by C;
    // with no category, next enters at the first and previous at the last.
    struct Row {
        const char* from;  // "" for no category
        const char* next;
        const char* previous;
    };
    for (const Row& row : std::vector<Row>{{"", "A", "C"}, {"A", "B", "C"}, {"B", "C", "A"}, {"C", "A", "B"}}) {
        const OptionalCategory from = *row.from ? world.Of(row.from) : Controller::AllCategories;
        EXPECT_EQ(CategoryWorld::IdOf(world.controller->GetNextPlayableCategory(from)), row.next) << row.from;
        EXPECT_EQ(CategoryWorld::IdOf(world.controller->GetPreviousPlayableCategory(from)), row.previous) << row.from;
    }

    // A swipe step moves the previous category along, and does nothing while updates are off.
    world.controller->SetNextCategoryToCurrent();
    // The lookups above moved nothing, so the two steps go from no category to A and then to B,
    // which leaves A as the previous one.
    world.controller->SetNextCategoryToCurrent();
    EXPECT_EQ(CategoryWorld::IdOf(world.controller->CurrentCategory()->Value()), "B");
    EXPECT_EQ(CategoryWorld::IdOf(world.controller->PreviousCategory()->Value()), "A");
    world.controller->SetUpdateEnabled(false);
    world.controller->SetPreviousCategoryToCurrent();
    EXPECT_EQ(CategoryWorld::IdOf(world.controller->CurrentCategory()->Value()), "B");
    world.controller->SetUpdateEnabled(true);
    // Stepping back is a change like the others: current goes from B to A, and B, the category
    // just left, becomes the previous one.
    world.controller->SetPreviousCategoryToCurrent();
    EXPECT_EQ(CategoryWorld::IdOf(world.controller->CurrentCategory()->Value()), "A");
    EXPECT_EQ(CategoryWorld::IdOf(world.controller->PreviousCategory()->Value()), "B");
}

TEST(TemplateCategories, WithASingleCategoryASwipeSetsItAgainAndNothingNotifies) {
    CategoryWorld world(R"({"categories": [{"id": "A"}], "levels": [{"id": "1", "cid": "A"}]})");
    // Without a list there is nowhere to go.
    EXPECT_THROW((void)world.controller->GetNextPlayableCategory(Controller::AllCategories),
                 framework::ArgumentOutOfRangeException);
    world.loadingCompleted->Emit();
    // The first call makes A current, the second puts A into the previous place too. After one
    // call only, the swipes below would still change the previous category from none to A, and the
    // recorder would see it.
    world.controller->SetCurrentCategory(world.Of("A"));
    world.controller->SetCurrentCategory(world.Of("A"));  // the previous one is A as well
    screens::testing::Recorder<OptionalCategory> current(world.controller->CurrentCategory());
    screens::testing::Recorder<OptionalCategory> previous(world.controller->PreviousCategory());
    world.controller->SetNextCategoryToCurrent();
    world.controller->SetPreviousCategoryToCurrent();
    // The single value is the one delivered at subscription; setting A over A adds none, in either
    // direction.
    EXPECT_EQ(current.values.size(), 1u);
    EXPECT_EQ(previous.values.size(), 1u);
    EXPECT_EQ(current.values[0], world.Of("A"));
}

TEST(TemplateCategories, ALoadedLevelMovesTheCurrentCategoryAndKeepsThePreviousOne) {
    CategoryWorld world;
    world.loadingCompleted->Emit();
    world.controller->SetCurrentCategory(world.Of("A"));
    // Level 3 belongs to C. SetCurrentCategory would have made A the previous category here; a
    // loaded level changes only the current one.
    world.loadGameLevel->Emit({world.LevelOf("3"), {}});
    EXPECT_EQ(world.controller->CurrentCategory()->Value(), world.Of("C"));
    EXPECT_EQ(world.controller->PreviousCategory()->Value(), Controller::AllCategories);
}

// The category list as the splash menu state sees it.
struct FakeCategoryList final : ICategoryListEvents {
    rx::Observable<rx::Unit> ClickOnCategory() const override { return click.AsObservable(); }
    rx::Observable<rx::Unit> ClickOnBackButton() const override { return back.AsObservable(); }
    std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> IsPlayingHeaderAnimation() const override {
        return headerAnimation.AsReadOnly();
    }
    rx::Subject<rx::Unit> click;
    rx::Subject<rx::Unit> back;
    rx::ReactiveProperty<bool> headerAnimation{false};
};

TEST(TemplateCategories, TheSplashMenuStateFollowsTheCategoryListWhateverTheScreen) {
    testing::GalleryWorld world(kThree);
    auto list = std::make_shared<FakeCategoryList>();
    // Bound before Start, because the state controller takes its taps from this interface.
    world.container.Bind<ICategoryListEvents>().FromInstance(list);
    framework::DiContainerExtensions::BindController<SplashMenuStateController>(world.container);
    world.container.Start();
    const auto state = world.container.Resolve<ISplashMenuStateController>()->CurrentState();
    EXPECT_EQ(state->Value(), SplashMenuState::Category);
    // The menu is on its way from the splash menu to the game when the taps below arrive, and the
    // state has to follow them all the same.
    world.menuState->Set(screens::MenuType::SplashMenu, screens::MenuType::InGameMenu,
                         static_cast<screens::TransitionState>(6));
    list->click.OnNext(rx::Unit{});
    EXPECT_EQ(state->Value(), SplashMenuState::Level);
    list->back.OnNext(rx::Unit{});
    EXPECT_EQ(state->Value(), SplashMenuState::Category);
}

}  // namespace
}  // namespace baselode
