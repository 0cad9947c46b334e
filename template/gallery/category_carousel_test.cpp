/*
 * Runs the carousel against the real category controller and localization manager, with a fake
 * source of animation orders and a clock that the tests step by hand. CarouselWorld builds the
 * scene, binds the services and signals that loading has completed, so a test starts with measured
 * names and no category selected. A test then selects a category, fills the strip, publishes an
 * order and advances time to compare names, positions and the playing flag. Selecting alone
 * changes the model, not the strip.
 */
#include "template/gallery/category_carousel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "data/localization/localization_manager.h"
#include "framework/di_container_extensions.h"
#include "framework/exceptions.h"
#include "platform/engine/canvas.h"
#include "platform/engine/scene_object.h"
#include "template/gallery/level_rules.h"
#include "template/gallery/testing/gallery_fakes.h"
#include "template/gallery/testing/gallery_world.h"

namespace baselode {
namespace {

using Categories = CategoryController<LevelConfigData, CategoryConfigurationData, LevelSaveData>;
using Carousel = CategoryCarouselExposer<LevelConfigData, CategoryConfigurationData>;

// Three categories for five slots, so the names at the ends of the strip repeat.
constexpr const char* kThree = R"({"version": "1",
    "categories": [{"id": "A"}, {"id": "B"}, {"id": "C"}],
    "levels": [{"id": "1", "cid": "A"}, {"id": "2", "cid": "B"}, {"id": "3", "cid": "C"}]})";
// A ring of one, in which the category is its own neighbour on both sides.
constexpr const char* kOne = R"({"version": "1", "categories": [{"id": "A"}], "levels": [{"id": "1", "cid": "A"}]})";

// Names of 1.125, 2.125 and 0.625 font sizes; slots of 20 (unselected) and 40 (selected).
struct CarouselWorld : testing::GalleryWorld {
    std::shared_ptr<engine::SceneObject> canvas = engine::SceneObject::Create("Canvas");
    std::shared_ptr<data::LocalizationManager> localization = std::make_shared<data::LocalizationManager>();
    std::shared_ptr<testing::FakeListAnimations> animations = std::make_shared<testing::FakeListAnimations>();
    std::shared_ptr<engine::Font> small = std::make_shared<engine::Font>("Small");
    std::shared_ptr<engine::Font> big = std::make_shared<engine::Font>("Big");
    std::shared_ptr<Carousel> carousel;
    std::shared_ptr<Categories> categories;

    explicit CarouselWorld(const std::string& catalogue = kThree, int slots = 5) : GalleryWorld(catalogue) {
        canvas->AddComponent<engine::Canvas>();
        localization->LoadFromString(
            "Keys,en_US\nCategory_A_Name,Al\nCategory_B_Name,Bear\nCategory_C_Name,C\n"
            "All_Categories_Name,All\n");
        localization->SetLanguage("en_US");
        auto strip = canvas->CreateChild("Carousel");
        carousel = strip->AddComponent<Carousel>();
        auto root = strip->CreateChild("Items");
        carousel->ItemsRoot = root;
        for (int i = 0; i < slots; ++i)
            carousel->items.push_back(Slot(*root, "Slot" + std::to_string(i)));
        carousel->utilItem = Slot(*strip, "Measure");
        carousel->SelectedItemFontSize = 40;
        carousel->UnselectedItemFontSize = 20;

        // The bindings have to be in place before Inject, which hands them to the carousel.
        container.Bind<data::ILocalizationManager>().FromInstance(localization);
        container.Bind<IListItemAnimationsController>().FromInstance(animations);
        framework::DiContainerExtensions::BindService<CategoryService<LevelConfigData, CategoryConfigurationData>>(
            container);
        framework::DiContainerExtensions::BindController<Categories>(container);
        container.Inject(carousel);
        container.Start();
        categories = container.Resolve<Categories>();
        // The step gives the carousel's Start its turn to subscribe before the loading signal goes
        // out. The signal then makes the controller build its list and the carousel measure it;
        // with no category selected, nothing is placed yet.
        scope.Step();
        loadingCompleted->Emit();
    }

    std::shared_ptr<CategoryCarouselItemExposer> Slot(engine::SceneObject& parent, const std::string& name) {
        auto object = parent.CreateChild(name);
        auto slot = object->AddComponent<CategoryCarouselItemExposer>();
        const auto text = object->AddComponent<engine::Text>();
        slot->Text = text;
        slot->Root = object->GetRectTransform();
        slot->UnselectedFont = small;
        slot->SelectedFont = big;
        return slot;
    }

    // Goes through the controller's setter, so the category selected before becomes the previous
    // one.
    void Select(const std::string& id) { categories->SetCurrentCategory(framework::Optionals::Of(CategoryOf(id))); }
    // Expects every slot and its Text to be alive; the same goes for the roots in Xs.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& slot : carousel->items)
            texts.push_back(slot.Lock()->Text.Lock()->GetText());
        return texts;
    }
    std::vector<float> Xs() const {
        std::vector<float> xs;
        for (const auto& slot : carousel->items)
            xs.push_back(slot.Lock()->Root.Lock()->LocalPosition().x);
        return xs;
    }
    bool Playing() const { return carousel->IsPlayingAnimation()->Value(); }
    // Time advances in frames of 20 ms. The tests run 1040 ms for a slide of one second and 540 ms
    // for a swipe of half a second, which leaves two frames for the end callbacks.
    void Run(int ms) { scope.loop.StepFor(std::chrono::milliseconds(ms), std::chrono::milliseconds(20)); }
};

void ExpectXs(const std::vector<float>& actual, const std::vector<float>& expected) {
    // Stops the helper before the loop could read past the shorter vector; the calling test itself
    // goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-3f) << "slot " << i;
}

// Current B in the middle: widths unselected A 22.5, B 42.5, C 12.5; selected B 85.
const std::vector<float> kAroundB{-131.25f, -83.75f, 0.0f, 78.75f, 126.25f};

TEST(TemplateCarousel, TheStripNamesTheRingAroundTheCurrentCategoryAndSlidesInFromTheRight) {
    CarouselWorld world;
    world.Select("B");
    world.carousel->UpdateCategories();
    EXPECT_EQ(world.Texts(), (std::vector<std::string>{"C", "Al", "Bear", "C", "Al"}));
    const auto middle = world.carousel->items[2].Lock()->Text.Lock();
    EXPECT_EQ(middle->GetFont(), world.big);
    EXPECT_EQ(middle->FontSize(), 40.0f);
    EXPECT_EQ(world.carousel->items[1].Lock()->Text.Lock()->GetFont(), world.small);
    EXPECT_EQ(world.carousel->items[1].Lock()->Text.Lock()->FontSize(), 20.0f);

    // From twice the leftmost name's distance to the right, over one second.
    world.animations->Publish("Carousel", AnimationType::ShowCarousel);
    EXPECT_TRUE(world.Playing());
    // The start positions are set while the order is being handled, so they can be checked before
    // a frame has run: -131.25 + 262.5 = 131.25 for the first slot, 0 + 262.5 for the middle one.
    ExpectXs(world.Xs(), {131.25f, 178.75f, 262.5f, 341.25f, 388.75f});
    world.Run(1000);
    ExpectXs(world.Xs(), kAroundB);
    // The positions are reached at 1000 ms, but the flag is checked one frame later, when the
    // sequence has ended.
    world.Run(20);
    EXPECT_FALSE(world.Playing());

    // Out to the right by the same distance.
    world.animations->Publish("Carousel", AnimationType::HideCarousel);
    EXPECT_TRUE(world.Playing());
    world.Run(1040);
    // The hide began at rest, so it ends exactly where the show had started.
    ExpectXs(world.Xs(), {131.25f, 178.75f, 262.5f, 341.25f, 388.75f});
    EXPECT_FALSE(world.Playing());
}

TEST(TemplateCarousel, ASwipeMovesTheStripAndReassignsTheNamesOnlyWhenItEnds) {
    CarouselWorld world;
    world.Select("B");
    world.carousel->UpdateCategories();
    world.animations->Publish("Carousel", AnimationType::ShowCarousel);
    world.Run(1040);

    // Forward to C: its name sits right of the middle and moves to the centre.
    world.categories->SetNextCategoryToCurrent();
    // Published after the controller has moved on, because the swipe lays the strip out around the
    // category that is current by then.
    world.animations->Publish("Carousel", AnimationType::SwipeCarouselRightToLeft);
    EXPECT_TRUE(world.Playing());
    // Just short of half the swipe: the names are still the old ones, while the arriving name
    // grows from 20 towards 40 and the leaving one shrinks.
    world.Run(240);
    EXPECT_EQ(world.Texts(), (std::vector<std::string>{"C", "Al", "Bear", "C", "Al"}));
    const float growing = world.carousel->items[3].Lock()->Text.Lock()->FontSize();
    EXPECT_GT(growing, 20.0f);
    EXPECT_LT(growing, 40.0f);
    EXPECT_LT(world.carousel->items[2].Lock()->Text.Lock()->FontSize(), 40.0f);
    // Together with the 240 ms above this makes 540 ms, enough for the swipe to end and for Place
    // to move each name one slot to the left. Slot 1 then holds B at -(25 + 42.5) / 2 - 30 =
    // -63.75, and slot 3 holds A at (25 + 22.5) / 2 + 30 = 53.75.
    world.Run(300);
    EXPECT_FALSE(world.Playing());
    EXPECT_EQ(world.Texts(), (std::vector<std::string>{"Al", "Bear", "C", "Al", "Bear"}));
    // Around C: selected C 25.
    ExpectXs(world.Xs(), {-126.25f, -63.75f, 0.0f, 53.75f, 116.25f});
    EXPECT_EQ(world.carousel->items[2].Lock()->Text.Lock()->GetFont(), world.big);

    // Back to B from the left; other orders are ignored.
    world.animations->Publish("LevelCurrent", AnimationType::DisplayLevelListLeftToRight);
    EXPECT_FALSE(world.Playing());
    world.categories->SetPreviousCategoryToCurrent();
    world.animations->Publish("Carousel", AnimationType::SwipeCarouselLeftToRight);
    // The way back has to restore the first layout exactly, which shows that repeated swipes add
    // no drift.
    world.Run(540);
    EXPECT_EQ(world.Texts(), (std::vector<std::string>{"C", "Al", "Bear", "C", "Al"}));
    ExpectXs(world.Xs(), kAroundB);
}

TEST(TemplateCarousel, ShowingDuringAHideStopsItAndSlidesInAgain) {
    CarouselWorld world;
    world.Select("B");
    world.carousel->UpdateCategories();
    world.animations->Publish("Carousel", AnimationType::ShowCarousel);
    world.Run(1040);
    world.animations->Publish("Carousel", AnimationType::HideCarousel);
    // Long enough to carry the slots away from rest, but well short of the hide's end.
    world.Run(300);
    world.animations->Publish("Carousel", AnimationType::ShowCarousel);
    // The second show starts from its full distance, not from where the hide had got to.
    ExpectXs(world.Xs(), {131.25f, 178.75f, 262.5f, 341.25f, 388.75f});
    world.Run(500);
    // Fails if the end of the killed hide were taken for the end of the show that replaced it.
    EXPECT_TRUE(world.Playing());
    world.Run(540);
    ExpectXs(world.Xs(), kAroundB);
    EXPECT_FALSE(world.Playing());
}

TEST(TemplateCarousel, ClearStopsEverySlideAndSwitchesTheSlotsOff) {
    CarouselWorld world;
    world.Select("B");
    world.carousel->UpdateCategories();
    world.animations->Publish("Carousel", AnimationType::ShowCarousel);
    // The swipe is ordered while the show is still running, so two sequences are alive at once and
    // Clear has to stop both.
    world.categories->SetNextCategoryToCurrent();
    world.animations->Publish("Carousel", AnimationType::SwipeCarouselRightToLeft);
    world.Run(100);
    ASSERT_TRUE(world.Playing());
    // Compared for exact equality below, since no tween may move a slot after Clear, not even by a
    // rounding error.
    const auto stopped = world.Xs();
    world.carousel->Clear();
    EXPECT_FALSE(world.Playing());
    world.Run(1000);
    EXPECT_EQ(world.Xs(), stopped);
    for (const auto& slot : world.carousel->items) {
        // The component is off but its object stays active, which is what keeps the name drawn.
        EXPECT_FALSE(slot.Lock()->Enabled());
        EXPECT_TRUE(slot.Lock()->Owner().ActiveSelf());
    }
}

TEST(TemplateCarousel, OneCategoryFillsEverySlotAndAnEvenStripCannotBeFilled) {
    CarouselWorld one(kOne);
    one.Select("A");
    one.carousel->UpdateCategories();
    EXPECT_EQ(one.Texts(), (std::vector<std::string>(5, "Al")));
    // With no category selected the middle slot names them all.
    one.categories->SetCurrentCategory({});
    // Checked at index 2, the middle of five; the slots beside it still take their names from the
    // ring.
    one.carousel->UpdateCategories();
    EXPECT_EQ(one.Texts()[2], "All");

    // Four slots put the middle at index 2, with two slots to its left and one to its right. The
    // second neighbour on the right would need index 4, hence the exception.
    CarouselWorld even(kThree, 4);
    even.Select("A");
    EXPECT_THROW(even.carousel->UpdateCategories(), framework::ArgumentOutOfRangeException);
}

TEST(TemplateCarousel, ANewPlayableListPlacesTheStripAroundTheCurrentCategory) {
    CarouselWorld world;
    world.Select("B");
    // Neither UpdateCategories nor an animation order is used: the new list alone makes the
    // carousel measure, name and place its slots, without a slide.
    world.categories->UpdatePlayableCategories();
    EXPECT_EQ(world.Texts(), (std::vector<std::string>{"C", "Al", "Bear", "C", "Al"}));
    ExpectXs(world.Xs(), kAroundB);
}

}  // namespace
}  // namespace baselode
