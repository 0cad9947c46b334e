/*
 * Drives the list item animations controller through its real installer, with hand-fed fakes
 * around it, and compares the orders it publishes. A test changes one input, such as the current
 * category, a win, an unlock or the header stream, and the controller answers by setting its last
 * animation item. The fixture records the items published after start-up, so a test checks both
 * their content and their sequence. The inputs are bound and given their starting values before
 * the container starts, and recording begins only after that.
 */
#include "template/animations/list_item_animations_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/catalogue/game_configuration.h"
#include "framework/exceptions.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/rx/rx.h"
#include "screens/testing/neighbour_fakes.h"
#include "screens/testing/screen_fakes.h"
#include "template/records/level_records.h"

namespace baselode {
namespace {

using Type = AnimationType;
using Controller =
    ListItemAnimationsController<LevelConfigData, CategoryConfigurationData, LevelResultData, LevelSaveData>;
using Types = GalleryCategoryTypes<LevelConfigData, CategoryConfigurationData>;
using Category = data::CategoryConfiguration<LevelConfigData, CategoryConfigurationData>;
using Level = data::LevelConfiguration<LevelConfigData>;
using screens::testing::MakeStream;
using screens::testing::SubjectStream;

// The category model as the test sets it: SetCurrentCategory stores the former current one first.
class FakeCategories final : public ICategoryController<LevelConfigData, CategoryConfigurationData> {
public:
    std::shared_ptr<rx::IReadOnlyReactiveProperty<OptionalCategory>> CurrentCategory() const override {
        return current.AsReadOnly();
    }
    std::shared_ptr<rx::IReadOnlyReactiveProperty<OptionalCategory>> PreviousCategory() const override {
        return previous.AsReadOnly();
    }
    std::shared_ptr<rx::IReadOnlyReactiveProperty<CategoryPtr>> CompletedCategory() const override {
        return completed.AsReadOnly();
    }
    std::shared_ptr<rx::IReadOnlyReactiveProperty<CategoryList>> PlayableCategories() const override {
        return playable.AsReadOnly();
    }
    // The old value goes to previous first, so a listener woken by current already sees the pair
    // it has to compare: after 1 and then 2, previous holds 1 and current holds 2. The forced
    // notification lets a repeated choice such as 3 to 3 count as a change, which the ring test
    // relies on.
    void SetCurrentCategory(const OptionalCategory& category) override {
        previous.SetValue(current.Value());
        current.SetValueAndForceNotify(category);
    }
    void SetCompletedCategory(const CategoryPtr& category) override { completed.SetValue(category); }
    // These stubs find no neighbour and ignore requests to move, so in these tests the category
    // changes only through SetCurrentCategory.
    OptionalCategory GetNextPlayableCategory(const OptionalCategory&) const override { return {}; }
    OptionalCategory GetPreviousPlayableCategory(const OptionalCategory&) const override { return {}; }
    bool UpdateEnabled() const override { return true; }
    void SetUpdateEnabled(bool) override {}
    void SetNextCategoryToCurrent() override {}
    void SetPreviousCategoryToCurrent() override {}

    // Public, so the fixture can fill a property directly, as it does with playable. Current and
    // previous start empty, which leaves the first selection without a predecessor.
    rx::ReactiveProperty<OptionalCategory> current{OptionalCategory{}};
    rx::ReactiveProperty<OptionalCategory> previous{OptionalCategory{}};
    rx::ReactiveProperty<CategoryPtr> completed{CategoryPtr{}};
    rx::ReactiveProperty<CategoryList> playable{CategoryList{}};
};

struct AnimationsRun {
    // Declared first, so the engine scope exists before the swipe scene object is created below
    // and is destroyed after it.
    engine::testing::EngineScope engine;
    std::shared_ptr<screens::testing::FakeUnlockableLevels> unlocks =
        std::make_shared<screens::testing::FakeUnlockableLevels>();
    std::shared_ptr<SubjectStream<screens::INewLevelCompletedStream<LevelConfigData, LevelResultData>>> wins =
        MakeStream<screens::INewLevelCompletedStream<LevelConfigData, LevelResultData>>();
    rx::ReactiveProperty<data::CurrentGameConfiguration<LevelConfigData, CategoryConfigurationData>> catalogue{
        data::CurrentGameConfiguration<LevelConfigData, CategoryConfigurationData>{}};
    rx::ReactiveProperty<data::CurrentUserSaveData<LevelSaveData>> save{
        data::CurrentUserSaveData<LevelSaveData>(data::UserSaveData<LevelSaveData>::CreateDefault())};
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menu =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    std::shared_ptr<FakeCategories> categories = std::make_shared<FakeCategories>();
    std::shared_ptr<SwipeListener> swipe = engine::SceneObject::Create("Swipe")->AddComponent<SwipeListener>();
    std::shared_ptr<SubjectStream<IWantToShowGalleryAllCategoriesHeaderStream>> header =
        MakeStream<IWantToShowGalleryAllCategoriesHeaderStream>();
    // Position 0 holds the category with index 1; Select makes the shift.
    std::vector<std::shared_ptr<Category>> ring;
    di::Container container;
    std::vector<AnimationItem> orders;
    rx::Subscription listening;

    AnimationsRun() {
        // Five playable categories, indexes 1 to 5; category 1 holds levels A and B.
        typename data::IGameConfiguration<LevelConfigData, CategoryConfigurationData>::CategoryDictionary byId;
        auto list = std::make_shared<std::vector<Types::OptionalCategory>>();
        for (int index = 1; index <= 5; ++index) {
            auto category =
                std::make_shared<Category>(index, "c" + std::to_string(index), 0, CategoryConfigurationData{});
            ring.push_back(category);
            byId.Set(category->Id(), category);
            list->push_back(framework::Optionals::Of<Types::CategoryPtr>(category));
        }
        // Both levels carry the category id c1, and that category counts as completed only once
        // both have been won.
        for (const char* id : {"A", "B"})
            ring[0]->AddLevel(std::make_shared<Level>(0, id, "c1", LevelConfigData{}, false, 0, false));
        // The dictionary is moved from here and must not be read afterwards; the ring keeps its
        // own pointers to the same categories.
        catalogue.SetValue({std::make_shared<data::GameConfiguration<LevelConfigData, CategoryConfigurationData>>(
            "1", typename data::IGameConfiguration<LevelConfigData, CategoryConfigurationData>::LevelDictionary{},
            std::move(byId))});
        categories->playable.SetValue(list);
        swipe->SetEnabled(true);
        // With swiping on, this is the state in which a change of category turns the carousel: the
        // splash menu reached and the transition done.
        menu->Set(screens::MenuType::LoadingMenu, screens::MenuType::SplashMenu, screens::TransitionState::Done);

        auto& c = container;
        c.Bind<levels::IUnlockableContentService<levels::UnlockableLevel>>().FromInstance(unlocks);
        c.Bind<screens::INewLevelCompletedStream<LevelConfigData, LevelResultData>>().FromInstance(wins);
        c.Bind<rx::IReadOnlyReactiveProperty<
            data::CurrentGameConfiguration<LevelConfigData, CategoryConfigurationData>>>()
            .FromInstance(catalogue.AsReadOnly());
        c.Bind<rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<LevelSaveData>>>().FromInstance(
            save.AsReadOnly());
        // The fakes are bound as shared instances, so a later change to the menu or the categories
        // reaches the controller without a new binding.
        c.Bind<screens::ICurrentMenuStateController>().FromInstance(menu);
        c.Bind<ICategoryController<LevelConfigData, CategoryConfigurationData>, ICategoryNavigation>().FromInstance(
            categories);
        c.Bind<SwipeListener>().FromInstance(swipe);
        c.Bind<IWantToShowGalleryAllCategoriesHeaderStream>().FromInstance(header);
        c.Install<
            GameAnimationsInstaller<LevelConfigData, CategoryConfigurationData, LevelResultData, LevelSaveData>>();
        c.Start();
        auto controller = c.Resolve<IListItemAnimationsController>();
        EXPECT_EQ(controller->LastAnimationItem()->Value(), AnimationItem{}) << "the empty item before any order";
        // A reactive property hands its present value to a new subscriber, here the empty item
        // checked above. Skip(1) drops it, so the orders start empty. The callback keeps a pointer
        // to this run, so a run must stay where it was built.
        listening = rx::From(controller->LastAnimationItem()).Skip(1).Subscribe([this](const AnimationItem& item) {
            orders.push_back(item);
        });
    }

    // The index must lie in 1 to 5 and is not checked: Select(5) takes ring[4].
    void Select(int index) {
        categories->SetCurrentCategory(framework::Optionals::Of<Types::CategoryPtr>(ring[index - 1]));
    }
    // The save is written before the win goes out, so when the win for B is handled, A and B are
    // both finished in it. The map is changed in place, and the save property is not set again.
    void Won(const std::string& id) {
        save.Value().UserSaveData->LevelSaveData.Set(
            id, std::make_shared<const data::LevelSaveData<LevelSaveData>>(screens::UserLevelStatus::WinPerfect, 1.0f));
        screens::EndGameResult<LevelConfigData, LevelResultData> result;
        // This is a new level object with the same id as the one in the catalogue, so a match
        // between them must go by id and not by pointer.
        result.CompletedLevel = std::make_shared<Level>(0, id, "c1", LevelConfigData{}, false, 0, false);
        wins->Emit(result);
    }
};

// One turn is three orders in a fixed sequence: the carousel moves, the old level list leaves and
// the new one enters, in the same direction.
const std::vector<AnimationItem> ForwardOrders = {{"Carousel", Type::SwipeCarouselRightToLeft},
                                                  {"LevelPrevious", Type::HideLevelListRightToLeft},
                                                  {"LevelCurrent", Type::DisplayLevelListRightToLeft}};
const std::vector<AnimationItem> BackwardOrders = {{"Carousel", Type::SwipeCarouselLeftToRight},
                                                   {"LevelPrevious", Type::HideLevelListLeftToRight},
                                                   {"LevelCurrent", Type::DisplayLevelListLeftToRight}};

TEST(TemplateListItemAnimations, ASwipeTurnsTheCarouselForwardOrBackwardByTheRingRule) {
    struct Case {
        int from;
        int to;
        bool forward;
    };
    // Forward means one step up the ring, or from the last to the first, so 5 to 1 is forward. The
    // other pairs are backward, even the jump ahead from 1 to 3 and the repeated choice of 3.
    const std::vector<Case> cases = {{5, 1, true}, {2, 1, false}, {1, 2, true}, {1, 3, false},
                                     {3, 4, true}, {4, 3, false}, {3, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        // A new run for each pair, because a category or an order left from the last pair would
        // change the result.
        AnimationsRun run;
        run.Select(c.from);
        EXPECT_TRUE(run.orders.empty()) << "the first category, with no previous one, publishes nothing";
        run.Select(c.to);
        EXPECT_EQ(run.orders, c.forward ? ForwardOrders : BackwardOrders);
    }
}

TEST(TemplateListItemAnimations, NothingTurnsWhileSwipingIsOffOrTheSplashScreenIsNotOpen) {
    AnimationsRun run;
    run.Select(1);
    // The moves 1 to 2 and 2 to 3 are both forward steps that would otherwise give three orders
    // each, so an empty list at the end shows that each condition blocks a turn by itself.
    run.swipe->SetEnabled(false);
    run.Select(2);
    // Swiping is turned on again so that only the menu state can hold back the next move.
    run.swipe->SetEnabled(true);
    run.menu->Set(screens::MenuType::SplashMenu, screens::MenuType::LevelMenu,
                  screens::TransitionState::Closing | screens::TransitionState::Opening);
    run.Select(3);
    EXPECT_TRUE(run.orders.empty());
}

TEST(TemplateListItemAnimations, WinsUnlocksAndTheCarouselKeysPublishTheirOrders) {
    AnimationsRun run;
    auto controller = run.container.Resolve<IListItemAnimationsController>();
    run.header->Emit();
    controller->ShowCarousel();
    controller->ShowCarousel();  // the same order twice is published twice
    run.Won("A");
    run.Won("B");  // the last level of its category
    run.unlocks->UnlockContent("C", levels::UnlockSource::RewardedAd);
    run.unlocks->UnlockContent("D", levels::UnlockSource::CompletedLevels);
    // Winning B adds two orders, the level's and then its category's, while A adds one. C and D
    // belong to no category here, so an unlock order needs only the id and the source.
    EXPECT_EQ(run.orders, (std::vector<AnimationItem>{{"Carousel", Type::HideCarousel},
                                                      {"Carousel", Type::ShowCarousel},
                                                      {"Carousel", Type::ShowCarousel},
                                                      {"A", Type::LevelCompleted},
                                                      {"B", Type::LevelCompleted},
                                                      {"c1", Type::CategoryCompleted},
                                                      {"C", Type::LevelUnlockRewardedAd},
                                                      {"D", Type::LevelUnlockCompletedRequiredLevels}}));

    // The exception comes out of UnlockContent itself, so the unlock reaches the controller within
    // the same call. FAIL returns from the test body, so the handler below does not hide it.
    try {
        run.unlocks->UnlockContent("E", levels::UnlockSource::SoftCurrency);
        FAIL() << "no exception";
    } catch (const framework::ArgumentOutOfRangeException& error) {
        EXPECT_EQ(error.ActualValue(), "6");
    }
}

}  // namespace
}  // namespace baselode
