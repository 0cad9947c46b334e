/*
 * Drives the category list end to end, from a tap on a row to header, carousel, level list and
 * back, with simulated time. CategoryListWorld builds a small scene, binds it and its fakes into
 * the container and runs the loading sequence, so a test starts with the rows in place. Tests then
 * press buttons or emit on streams, advance the loop with Run and read the scene objects,
 * controllers and counters. Many checks come straight after a press and others after a set time,
 * so the order of presses, Run calls and expectations matters.
 */
#include "template/gallery/category_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "data/localization/localization_manager.h"
#include "framework/di_container_extensions.h"
#include "platform/engine/animator.h"
#include "platform/engine/canvas.h"
#include "platform/engine/scene_object.h"
#include "template/gallery/level_rules.h"
#include "template/gallery/testing/gallery_fakes.h"
#include "template/gallery/testing/gallery_world.h"
#include "ui/animator/generated/button_feedback_ac.h"
#include "ui/list/infinite_list_installer.h"

namespace baselode {
namespace {

using screens::MenuType;
using screens::TransitionState;
using screens::UserLevelStatus;
using Categories = CategoryController<LevelConfigData, CategoryConfigurationData, LevelSaveData>;
using Row = CategoryListItemExposer<LevelConfigData, CategoryConfigurationData, LevelSaveData>;
using Config = CategoryListConfiguration<LevelConfigData, CategoryConfigurationData, LevelSaveData, testing::TestPopup>;
using Carousel = CategoryCarouselExposer<LevelConfigData, CategoryConfigurationData>;
using BackStream = screens::testing::SubjectStream<screens::IWantToBackStream, rx::Unit>;

// Categories 1, 2 and 3 hold 2, 1 and 2 levels, and these counts are the denominators in the
// completion texts the tests expect, such as "0/2" and "0/1". Changing the catalogue means
// changing those strings as well.
constexpr const char* kCatalogue = R"({"version": "1",
    "categories": [{"id": "1"}, {"id": "2"}, {"id": "3"}],
    "levels": [{"id": "10", "cid": "1"}, {"id": "11", "cid": "1"}, {"id": "20", "cid": "2"},
               {"id": "30", "cid": "3"}, {"id": "31", "cid": "3"}]})";

// Bright and dark variants are distinct for each category, so an exact colour comparison shows
// both which category a graphic took its colour from and which of the two palettes was used.
const engine::Color kRed{1, 0, 0, 1};
const engine::Color kGreen{0, 1, 0, 1};
const engine::Color kBlue{0, 0, 1, 1};
// Grey and dark differ from the category colours, so a header bar or text left at its default
// can't be mistaken for a coloured one.
const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};
const engine::Color kDark{0.1f, 0.1f, 0.1f, 1};
const engine::Color kDarkRed{0.5f, 0, 0, 1};
const engine::Color kDarkGreen{0, 0.5f, 0, 1};
const engine::Color kDarkBlue{0, 0, 0.5f, 1};

// Records how often the list asks the level list to appear or hide. Counters rather than flags let
// a test catch a second request, for instance after a double press of the back button.
struct CountingFade final : ILevelListFade {
    void ShowFadeIn() override { ++shown; }
    void HideFadeOut() override { ++hidden; }
    int shown = 0;
    int hidden = 0;
};

// Builds a controller that has the generated parameters and a single idle state with no
// transitions. The receiver can then store and return parameter values, which the tests read
// through getters such as DisappearGet, without an authored animation.
std::shared_ptr<engine::AnimatorController> ParametersOnly(
    const std::vector<ui::GeneratedParameterManipulation::ReceiverParameter>& parameters) {
    auto controller = engine::AnimatorController::Create("Row");
    ui::GeneratedParameterManipulation::AddParameters(*controller, parameters);
    controller->AddLayer("BaseLayer").AddState("Idle");
    return controller;
}

std::shared_ptr<engine::Image> ImageUnder(engine::SceneObject& parent, const std::string& name) {
    return parent.CreateChild(name)->AddComponent<engine::Image>();
}

std::shared_ptr<engine::Text> TextUnder(engine::SceneObject& parent, const std::string& name) {
    return parent.CreateChild(name)->AddComponent<engine::Text>();
}

// The row source object, a stored asset the list clones.
std::shared_ptr<engine::SceneObject> RowSource() {
    auto row = engine::SceneObject::CreateStored("CategoryRow");
    auto rect = row->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(glm::vec2(300.0f, 120.0f));
    auto exposer = row->AddComponent<Row>();
    exposer->RectTransform = rect;
    exposer->CategoryName = TextUnder(*row, "Name");
    exposer->CategoryImageCount = TextUnder(*row, "Count");
    exposer->CategoryCompletion = TextUnder(*row, "Completion");
    exposer->CategoryCompletionWhenHeader = TextUnder(*row, "HeaderCompletion");
    exposer->SelectCategoryButton = row->AddComponent<engine::Button>();
    auto back = row->CreateChild("Back");
    auto feedback = back->AddComponent<ui::FeedbackButtonScript>();
    feedback->Button = back->AddComponent<engine::Button>();
    feedback->Receiver = back->AddComponent<ui::FeedbackButtonScript::ReceiverType>();
    exposer->BackButton = feedback;
    // Starts hidden so that the active back button seen after a selection can only come from the
    // selection itself.
    back->SetActive(false);
    auto pictures = row->CreateChild("Pictures");
    auto picturesRect = pictures->AddComponent<engine::RectTransform>();
    picturesRect->SetSizeDelta(glm::vec2(200.0f, 106.0f));
    picturesRect->SetAnchoredPosition(glm::vec2(10.0f, 4.0f));
    exposer->CategoryImageContainer = picturesRect;
    exposer->CategoryImage = ImageUnder(*pictures, "Picture");
    exposer->CategoryImage2 = ImageUnder(*pictures, "Picture2");
    exposer->ProgressBar = ImageUnder(*row, "Bar");
    exposer->ProgressBarWhenHeader = ImageUnder(*row, "HeaderBar");
    exposer->BackgroundImage = ImageUnder(*row, "Background");
    exposer->TriangleImage = ImageUnder(*row, "Triangle");
    exposer->FillImage = ImageUnder(*row, "Fill");
    exposer->FillImage2 = ImageUnder(*row, "Fill2");
    auto atlas = std::make_shared<engine::SpriteAtlas>("categories", nullptr);
    // Sprites carry the category ids as names, which lets a test identify the picture shown by
    // comparing the sprite name with the category id.
    for (const char* id : {"1", "2", "3"})
        atlas->Add(std::make_shared<engine::Sprite>(id, nullptr, engine::Rect{0, 0, 4, 4}));
    exposer->CategoryImagesAtlas = atlas;
    exposer->DefaultProgressBarColorWhenHeader = kGrey;
    exposer->DefaultProgressBarTextColorWhenHeader = kDark;
    exposer->CanvasGroup = row->AddComponent<engine::CanvasGroup>();
    auto animator = row->AddComponent<engine::Animator>();
    animator->SetController(ParametersOnly(Row::ReceiverType::Parameters()));
    auto receiver = row->AddComponent<Row::ReceiverType>();
    receiver->SetAnimator(animator);
    exposer->AnimatorReceiver = receiver;
    exposer->AnimatorDispatcher = row->AddComponent<Row::DispatcherType>();
    exposer->CarouselContainer = row->CreateChild("CarouselPlace")->AddComponent<engine::RectTransform>();
    return row;
}

// Fixture built anew by each test, with a fresh container and scene. Its concrete fakes stay
// reachable as members while the container sees them through their interfaces, so a test can
// trigger an input and count the result on the same object.
struct CategoryListWorld : testing::GalleryWorld {
    std::shared_ptr<engine::SceneObject> canvas = engine::SceneObject::Create("Splash");
    std::shared_ptr<engine::SceneObject> containerObject;
    std::shared_ptr<engine::SceneObject> rowSource = RowSource();
    std::shared_ptr<data::LocalizationManager> localization = std::make_shared<data::LocalizationManager>();
    std::shared_ptr<testing::FakeListAnimations> animations = std::make_shared<testing::FakeListAnimations>();
    std::shared_ptr<testing::FakePopups> popups = std::make_shared<testing::FakePopups>();
    std::shared_ptr<testing::CountingVibration> vibration = std::make_shared<testing::CountingVibration>();
    std::shared_ptr<CountingFade> levelList = std::make_shared<CountingFade>();
    std::shared_ptr<BackStream> back = std::make_shared<BackStream>();
    // Config and carousel stay null until BuildScene fills them, and categories and splashState
    // until the container has started.
    std::shared_ptr<Config> config;
    std::shared_ptr<Carousel> carousel;
    std::shared_ptr<Categories> categories;
    std::shared_ptr<SplashMenuStateController> splashState;
    int headerHides = 0;
    int headerShows = 0;
    std::vector<rx::Subscription> recordings;

    explicit CategoryListWorld(const testing::Entries& save = {}) : GalleryWorld(kCatalogue, save) {
        // Name keys are built around the category id, and {0} takes the number of levels. There is
        // no plural handling in this text, so category 2 with its single level reads "1 pictures".
        localization->LoadFromString(
            "Keys,en_US\nCategory_1_Name,Animals\nCategory_2_Name,Birds\n"
            "Category_3_Name,Cars\nCategory_Item_Description,{0} pictures\n");
        localization->SetLanguage("en_US");
        // Has to run before the bindings below, because they pass config and carousel by pointer
        // value. Bound earlier, both would still be null.
        BuildScene();
        container.Bind<data::ILocalizationManager>().FromInstance(localization);
        container.Bind<IListItemAnimationsController>().FromInstance(animations);
        container.Bind<screens::IPopupController<testing::TestPopup>>().FromInstance(popups);
        container.Bind<services::ISimpleLightVibrationStream>().FromInstance(vibration);
        // Cast to the interface so that the bound pointer has the type the binding names, while
        // levelList keeps the concrete type whose counters the tests read.
        container.Bind<ILevelListFade>().FromInstance(std::static_pointer_cast<ILevelListFade>(levelList));
        container.Bind<screens::IWantToBackStream>().FromInstance(back);
        // The first list holds the bright colours and the second the dark ones, both in the
        // category order 1, 2, 3. Row backgrounds are expected from the second list, triangles and
        // fills from the first.
        container.Bind<AllCategoryConfigurationScript>().FromInstance(std::make_shared<AllCategoryConfigurationScript>(
            AllCategoryConfigurationScript{{kRed, kGreen, kBlue}, {kDarkRed, kDarkGreen, kDarkBlue}}));
        container.Bind<Carousel>().FromInstance(carousel);
        // The id is the same string that is passed to the list installer below, which ties this
        // configuration to that list. The same config object is also bound as the list's event
        // source, so both roles share one state.
        container.Bind<ui::IInfiniteListConfiguration<Row>>().FromInstance(config).WithId("Splash/CategoryList");
        container.Bind<ICategoryListEvents>().FromInstance(std::static_pointer_cast<ICategoryListEvents>(config));
        framework::DiContainerExtensions::BindService<CategoryService<LevelConfigData, CategoryConfigurationData>>(
            container);
        framework::DiContainerExtensions::BindController<Categories>(container);
        framework::DiContainerExtensions::BindController<SplashMenuStateController>(container);
        framework::DiContainerExtensions::BindStream<WantToHideGalleryAllCategoriesHeaderStream>(container);
        framework::DiContainerExtensions::BindStream<WantToShowGalleryAllCategoriesHeaderStream>(container);
        container.Install<ui::InfiniteListV3Installer<Row>>("Splash/CategoryList");
        container.Start();
        categories = container.Resolve<Categories>();
        splashState = container.Resolve<SplashMenuStateController>();
        // Subscribed before loading completes, so header requests made from then on are counted.
        // The lambdas capture this, which is why the subscriptions are kept and disposed in the
        // destructor.
        recordings.push_back(
            rx::From(container.Resolve<IWantToHideGalleryAllCategoriesHeaderStream>()).Subscribe([this](rx::Unit) {
                ++headerHides;
            }));
        recordings.push_back(
            rx::From(container.Resolve<IWantToShowGalleryAllCategoriesHeaderStream>()).Subscribe([this](rx::Unit) {
                ++headerShows;
            }));
        // One step passes before loading is reported complete and two more after it. Tests call
        // Rows() straight after construction, so the rows must already exist when this constructor
        // returns.
        scope.Step();
        loadingCompleted->Emit();
        scope.Step(2);
    }
    // The recording callbacks write to members through this. Disposing them in the destructor body
    // ends them while the counters and the base class are still alive.
    ~CategoryListWorld() {
        for (auto& recording : recordings)
            recording->Dispose();
    }

    // Creates the mask, the scrolling container, the header and over-drag roots, and the carousel
    // strip, then wires them into config and carousel. It only assembles objects; behaviour starts
    // later, when the container does.
    void BuildScene() {
        canvas->AddComponent<engine::Canvas>();
        auto scaler = canvas->AddComponent<engine::CanvasScaler>();
        scaler->SetReferenceResolution(glm::vec2(1080.0f, 2340.0f));
        auto maskObject = canvas->CreateChild("Mask");
        maskObject->AddComponent<engine::RectTransform>()->SetSizeDelta(glm::vec2(1000.0f, 1000.0f));
        auto mask = maskObject->AddComponent<engine::RectMask2D>();
        containerObject = maskObject->CreateChild("Container");
        auto containerRect = containerObject->AddComponent<engine::RectTransform>();
        // Anchors and pivot sit at the top centre, so the container hangs from the upper edge of
        // the mask.
        containerRect->SetAnchorMin(glm::vec2(0.5f, 1.0f));
        containerRect->SetAnchorMax(glm::vec2(0.5f, 1.0f));
        containerRect->SetPivot(glm::vec2(0.5f, 1.0f));

        config = canvas->AddComponent<Config>();
        config->Prefab = rowSource;
        config->Container = containerRect;
        config->Mask = mask;
        config->ListCanvasScaler = scaler;
        config->DuplicateRoot = canvas->CreateChild("Header")->AddComponent<engine::RectTransform>();
        config->OverDragTop = canvas->CreateChild("OverTop")->AddComponent<engine::RectTransform>();
        config->OverDragBottom = canvas->CreateChild("OverBottom")->AddComponent<engine::RectTransform>();
        config->animationsDuration = canvas->AddComponent<AnimationsDuration>();
        config->canvasGroup = maskObject->AddComponent<engine::CanvasGroup>();

        auto strip = canvas->CreateChild("Carousel");
        carousel = strip->AddComponent<Carousel>();
        auto items = strip->CreateChild("Items");
        carousel->ItemsRoot = items;
        // Inactive at first, so a test can tell that a selection switches the carousel on and a
        // finished return switches it off again.
        items->SetActive(false);
        for (int i = 0; i < 4; ++i) {
            // Slots 0 to 2 go under the items root and into the items list. Slot 3 becomes the
            // utility item and sits directly under the strip, so hiding the items root leaves its
            // own active flag and its parent untouched.
            auto object = (i < 3 ? items : strip)->CreateChild("Slot" + std::to_string(i));
            auto slot = object->AddComponent<CategoryCarouselItemExposer>();
            slot->Text = object->AddComponent<engine::Text>();
            slot->Root = object->GetRectTransform();
            if (i < 3)
                carousel->items.push_back(slot);
            else
                carousel->utilItem = slot;
        }
    }

    // The rows that show a category, by index.
    std::vector<std::shared_ptr<Row>> Rows() const {
        // The result has three entries whatever the list holds; a category with no active row
        // stays null, so callers check before dereferencing. Indices outside 0 to 2 are skipped
        // before the cast to an unsigned type. The callback writes to this local vector, so it
        // relies on the list calling it before OnNext returns.
        std::vector<std::shared_ptr<Row>> rows(3);
        config->ListApplyOnAllListElementsIntentSubject.OnNext([&](const auto& items) {
            for (const auto& [index, row] : items) {
                if (index >= 0 && index < 3 && row->Owner().ActiveSelf())
                    rows[static_cast<std::size_t>(index)] = row;
            }
        });
        return rows;
    }
    // Advances the loop by the given time in 20 ms steps, so Run(20) is the smallest useful
    // advance and the durations in the tests are multiples of 20.
    void Run(int ms) { scope.loop.StepFor(std::chrono::milliseconds(ms), std::chrono::milliseconds(20)); }
    void SelectRow(std::size_t index) {
        const auto row = Rows()[index];
        // A fatal assertion leaves only this helper, not the calling test, which goes on with
        // nothing selected. Helpers that use ASSERT macros must also return void.
        ASSERT_NE(row, nullptr);
        row->SelectCategoryButton.Lock()->Press();
    }
    // Reports a change from the loading menu to the splash screen in the given phase. The source
    // menu is the same for each phase.
    void Splash(TransitionState phase) { menuState->Set(MenuType::LoadingMenu, MenuType::SplashMenu, phase); }
    std::string CurrentId() const {
        const auto current = categories->CurrentCategory()->Value();
        return current.HasValue ? current.Value->Id() : "";
    }
    SplashMenuState GalleryState() const { return splashState->CurrentState()->Value(); }
};

// Level 10 is won perfectly and level 11 lost, so category 1 reads "1/2" and its bar has an x
// scale of 1 / 2 = 0.5. The other categories have no saved levels and stay at zero. Exact float
// comparison works because 0.5 and 0 have exact representations.
TEST(TemplateCategoryList, RowsShowThePlayableCategoriesWithTheirCompletion) {
    CategoryListWorld world({{"10", UserLevelStatus::WinPerfect}, {"11", UserLevelStatus::Lose}});
    const auto rows = world.Rows();
    ASSERT_NE(rows[2], nullptr);
    struct Expected {
        std::string name, count, completion;
        float bar;
        engine::Color background;
    };
    const std::vector<Expected> expected{{"Animals", "2 pictures", "1/2", 0.5f, kDarkRed},
                                         {"Birds", "1 pictures", "0/1", 0.0f, kDarkGreen},
                                         {"Cars", "2 pictures", "0/2", 0.0f, kDarkBlue}};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& row = *rows[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(row.CategoryName.Lock()->GetText(), expected[i].name);
        EXPECT_EQ(row.CategoryImageCount.Lock()->GetText(), expected[i].count);
        EXPECT_EQ(row.CategoryCompletion.Lock()->GetText(), expected[i].completion);
        EXPECT_EQ(row.CategoryCompletionWhenHeader.Lock()->GetText(), expected[i].completion);
        EXPECT_EQ(row.ProgressBar.Lock()->Owner().GetTransform().LocalScale().x, expected[i].bar);
        EXPECT_EQ(row.BackgroundImage.Lock()->Color(), expected[i].background);
        EXPECT_EQ(row.CategoryImage.Lock()->Sprite()->Name(), row.CategoryConfiguration()->Id());
        EXPECT_EQ(row.IsFirst(), i == 0);
        EXPECT_EQ(row.IsLast(), i == 2);
        EXPECT_EQ(row.Size(), 138.0f);
        // The stored row is 300 wide, so 350 shows that the list resizes its clones, while the
        // height of 120 is kept.
        EXPECT_EQ(row.RectTransform.Lock()->SizeDelta(), glm::vec2(350.0f, 120.0f));
    }
    EXPECT_EQ(rows[1]->TriangleImage.Lock()->Color(), kGreen);
    EXPECT_EQ(rows[1]->FillImage.Lock()->Color(), kGreen);
    EXPECT_TRUE(world.config->ManualDragEnabled.Value());
}

TEST(TemplateCategoryList, ATappedRowBecomesTheHeaderAndTheLevelListFadesIn) {
    CategoryListWorld world;
    // Taken before the tap, so the same row objects can be followed after one of them has been
    // moved out of the container.
    const auto rows = world.Rows();
    world.SelectRow(1);
    EXPECT_EQ(world.CurrentId(), "2");
    EXPECT_EQ(world.GalleryState(), SplashMenuState::Level);
    EXPECT_EQ(world.config->SelectedItem(), rows[1]);
    EXPECT_TRUE(rows[1]->AnimatorReceiver.Lock()->TransformInHeaderGet());
    // No time has passed since the tap: state change, move into the header root and hiding of the
    // container all happen within the press. Only the animated parts below need Run.
    EXPECT_EQ(world.headerHides, 1);
    EXPECT_TRUE(world.config->SoftDisabled.Value());
    EXPECT_FALSE(world.config->ManualDragEnabled.Value());
    EXPECT_TRUE(rows[1]->BackButton.Lock()->Owner().ActiveSelf());
    EXPECT_EQ(rows[1]->Owner().Parent(), &world.config->DuplicateRoot.Lock()->Owner());
    EXPECT_FALSE(world.containerObject->ActiveSelf());
    EXPECT_FALSE(world.config->ReturnUnderWay());
    EXPECT_EQ(world.config->canvasGroup.Lock()->Alpha(), 1.0f);
    // The carousel sits in the header, filled and at rest.
    EXPECT_EQ(world.carousel->Owner().Parent(), &rows[1]->CarouselContainer.Lock()->Owner());
    EXPECT_TRUE(world.carousel->ItemsRoot.Lock()->ActiveSelf());
    EXPECT_EQ(world.carousel->items[1].Lock()->Text.Lock()->GetText(), "Birds");
    EXPECT_FALSE(world.carousel->items[1].Lock()->Enabled());

    // One step later the rows that were not chosen are told to disappear, and the chosen one is
    // left out. Asking for the level list comes later, and is checked at 420 ms after the tap.
    world.Run(20);
    EXPECT_TRUE(rows[0]->AnimatorReceiver.Lock()->DisappearGet());
    EXPECT_FALSE(rows[1]->AnimatorReceiver.Lock()->DisappearGet());
    world.Run(400);
    EXPECT_EQ(world.levelList->shown, 1);
    world.Run(300);
    const auto rect = rows[1]->RectTransform.Lock();
    // At 720 ms the header spans its parent: anchors run from 0 to 1 horizontally and a width
    // delta of 0 adds nothing to that span. The height stays 120, since both vertical anchors are
    // 1.
    EXPECT_EQ(rect->AnchorMin(), glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(rect->AnchorMax(), glm::vec2(1.0f, 1.0f));
    EXPECT_EQ(rect->SizeDelta(), glm::vec2(0.0f, 120.0f));
    EXPECT_EQ(rect->AnchoredPosition().y, 0.0f);
    EXPECT_EQ(world.config->canvasGroup.Lock()->Alpha(), 0.0f);
    EXPECT_EQ(world.animations->last.Value(), AnimationItem("Carousel", AnimationType::ShowCarousel));

    // The header's select button no longer answers.
    rows[1]->SelectCategoryButton.Lock()->Press();
    EXPECT_EQ(world.headerHides, 1);
}

TEST(TemplateCategoryList, ATapWhileTheSplashScreenOpensOnlySwitchesTheGalleryState) {
    CategoryListWorld world;
    // The opening phase must be set before the tap. The tap then changes the gallery state but
    // selects no category, so there is no header and no request to hide the all-categories header.
    world.Splash(TransitionState::Opening);
    world.SelectRow(0);
    EXPECT_EQ(world.GalleryState(), SplashMenuState::Level);
    EXPECT_EQ(world.CurrentId(), "");
    EXPECT_EQ(world.config->SelectedItem(), nullptr);
    EXPECT_EQ(world.headerHides, 0);
}

TEST(TemplateCategoryList, TheBackButtonReturnsOnceAndTheListComesBack) {
    CategoryListWorld world;
    const auto rows = world.Rows();
    world.SelectRow(2);
    world.Run(1000);
    const auto header = rows[2];
    header->BackButton.Lock()->PressedOverEntered();
    // The second press arrives while the return is already running and must not start another, so
    // both counters below stay at 1.
    header->BackButton.Lock()->PressedOverEntered();
    EXPECT_EQ(world.levelList->hidden, 1);
    EXPECT_EQ(world.headerShows, 1);
    EXPECT_EQ(world.GalleryState(), SplashMenuState::Category);
    EXPECT_TRUE(world.config->ReturnUnderWay());
    // After 320 ms the header row is back under the container and the selection is cleared, yet
    // dragging stays locked. Input is released only once the list has finished coming back, which
    // is checked after a further 1020 ms.
    world.Run(320);
    EXPECT_EQ(world.config->SelectedItem(), nullptr);
    EXPECT_TRUE(world.containerObject->ActiveSelf());
    EXPECT_FALSE(world.carousel->ItemsRoot.Lock()->ActiveSelf());
    EXPECT_EQ(header->Owner().Parent(), world.containerObject.get());
    EXPECT_TRUE(world.config->SoftDisabled.Value());
    EXPECT_FALSE(world.config->ManualDragEnabled.Value());
    world.Run(1020);
    EXPECT_TRUE(world.config->ManualDragEnabled.Value());
    EXPECT_FALSE(world.config->SoftDisabled.Value());
    EXPECT_EQ(world.config->canvasGroup.Lock()->Alpha(), 1.0f);
    // The former header had been stretched across its parent, so width and anchors are checked on
    // all three rows to show that it regained the layout of its neighbours.
    for (const auto& row : world.Rows()) {
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->RectTransform.Lock()->SizeDelta().x, 350.0f);
        EXPECT_EQ(row->RectTransform.Lock()->AnchorMin(), glm::vec2(0.5f, 1.0f));
    }
    EXPECT_EQ(world.levelList->hidden, 1);
}

TEST(TemplateCategoryList, TheBackKeyReturnsOnlyFromTheLevelStateWithNoPopup) {
    CategoryListWorld world;
    // Nothing is selected yet, so the back key has no level state to leave and is ignored.
    world.back->Emit();
    EXPECT_EQ(world.levelList->hidden, 0);
    world.SelectRow(0);
    // With a row selected, an open popup still blocks the return. Closing it doesn't replay the
    // ignored key press; a new one is needed.
    world.popups->Phase(screens::PopupTransitionState::Opened);
    world.back->Emit();
    EXPECT_EQ(world.levelList->hidden, 0);
    world.popups->Phase(screens::PopupTransitionState::Closed);
    world.back->Emit();
    EXPECT_EQ(world.levelList->hidden, 1);
    EXPECT_EQ(world.GalleryState(), SplashMenuState::Category);

    // A selection while the list fades back in finishes the return at once.
    world.Run(400);
    // Guards the premise of the next steps. If the return had ended within the 400 ms, the
    // selection below would interrupt nothing and the remaining checks would prove little.
    ASSERT_TRUE(world.config->ReturnUnderWay());
    world.SelectRow(1);
    EXPECT_EQ(world.CurrentId(), "2");
    EXPECT_FALSE(world.containerObject->ActiveSelf());
    EXPECT_FALSE(world.config->ReturnUnderWay());
    EXPECT_EQ(world.config->canvasGroup.Lock()->Alpha(), 1.0f);
}

// Only perfect wins count as completed. With levels 10 and 11 both perfect the header reads "2/2"
// and takes the category's red; with level 11 at three stars it reads "1/2" and keeps the default
// grey bar and dark text from RowSource.
TEST(TemplateCategoryList, TheHeaderBarTakesTheCategoryColourOnceEveryLevelIsCompleted) {
    struct Case {
        testing::Entries save;
        engine::Color bar, text;
        std::string completion;
    };
    const std::vector<Case> cases{
        {{{"10", UserLevelStatus::WinPerfect}, {"11", UserLevelStatus::WinPerfect}}, kRed, kRed, "2/2"},
        {{{"10", UserLevelStatus::WinPerfect}, {"11", UserLevelStatus::Win3Stars}}, kGrey, kDark, "1/2"},
    };
    for (const auto& row : cases) {
        CategoryListWorld world(row.save);
        world.SelectRow(0);
        // The colours are read after 520 ms, when the row has had time to turn into the header.
        world.Run(520);
        const auto header = world.config->SelectedItem();
        EXPECT_EQ(header->ProgressBarWhenHeader.Lock()->Color(), row.bar);
        EXPECT_EQ(header->CategoryCompletionWhenHeader.Lock()->Color(), row.text);
        EXPECT_EQ(header->CategoryCompletionWhenHeader.Lock()->GetText(), row.completion);
    }
}

TEST(TemplateCategoryList, ComingBackToTheSplashScreenRefreshesTheHeadersCompletion) {
    CategoryListWorld world;
    world.SelectRow(0);
    world.Run(1000);
    const auto header = world.config->SelectedItem();
    EXPECT_EQ(header->CategoryCompletion.Lock()->GetText(), "0/2");
    // The game merges its result into the save in place.
    world.menuState->Set(MenuType::SplashMenu, MenuType::InGameMenu, TransitionState::Done);
    // Only the entry inside the existing save object changes, and no new save is published, so the
    // header must read the save again when the menu changes. Level 11 becomes the one completed
    // level out of two.
    world.currentSave.Value().UserSaveData->LevelSaveData.Set(
        "11", std::make_shared<const testing::Save::Entry>(UserLevelStatus::WinPerfect, 1.0f));
    world.menuState->Set(MenuType::InGameMenu, MenuType::SplashMenu,
                         TransitionState::Closing | TransitionState::Opening);
    // The old text is still expected while one menu closes and the other opens. The refresh is
    // tied to the splash screen reaching its done phase.
    EXPECT_EQ(header->CategoryCompletion.Lock()->GetText(), "0/2");
    world.Splash(TransitionState::Done);
    EXPECT_EQ(header->CategoryCompletion.Lock()->GetText(), "1/2");
}

// The header has two pictures and two fills so that old and new category can be visible together.
// After the slide the first picture shows the new category and the second is hidden again.
TEST(TemplateCategoryList, ASwipeSlidesTheHeaderToTheNewCategory) {
    CategoryListWorld world;
    world.SelectRow(0);
    world.Run(1000);
    const auto header = world.config->SelectedItem();
    // The category changes first, so the published swipe already finds category 2 as current and
    // the incoming picture can take its sprite and colour.
    world.categories->SetNextCategoryToCurrent();
    world.animations->Publish("Carousel", AnimationType::SwipeCarouselRightToLeft);
    EXPECT_TRUE(world.config->IsPlayingHeaderAnimation()->Value());
    const auto incoming = header->CategoryImage2.Lock();
    EXPECT_TRUE(incoming->Owner().ActiveSelf());
    // RowSource places the picture container at (10, 4), so the incoming picture starts at the
    // same height with an x that is 50 larger.
    EXPECT_EQ(incoming->Owner().GetRectTransform()->AnchoredPosition(), glm::vec2(60.0f, 4.0f));
    EXPECT_EQ(incoming->Sprite()->Name(), "2");
    EXPECT_EQ(header->FillImage2.Lock()->Owner().GetRectTransform()->AnchorMin().x, 1.0f);
    EXPECT_EQ(header->FillImage2.Lock()->Color(), kGreen);
    // Midway through, the outgoing picture has moved left past x = 0 while the animation is still
    // running. It ends within the next 440 ms, 740 ms after the swipe.
    world.Run(300);
    EXPECT_EQ(header->FillImage.Lock()->Owner().GetRectTransform()->AnchorMin().x, 0.0f);
    EXPECT_LT(header->CategoryImage.Lock()->Owner().GetRectTransform()->AnchoredPosition().x, 0.0f);
    world.Run(440);
    EXPECT_FALSE(world.config->IsPlayingHeaderAnimation()->Value());
    EXPECT_FALSE(incoming->Owner().ActiveSelf());
    // The first picture now carries the new sprite at full opacity, so the second can be hidden
    // without a visible change. The text follows too: category 2 has one level and none completed,
    // hence "0/1".
    EXPECT_EQ(header->CategoryImage.Lock()->Sprite()->Name(), "2");
    EXPECT_EQ(header->CategoryImage.Lock()->Alpha(), 1.0f);
    EXPECT_EQ(header->FillImage.Lock()->Color(), kGreen);
    EXPECT_EQ(header->FillImage.Lock()->Owner().GetRectTransform()->AnchorMin(), glm::vec2(1.0f, 0.0f));
    EXPECT_EQ(header->CategoryCompletion.Lock()->GetText(), "0/1");

    // A completed category asks for one light haptic.
    world.animations->Publish("2", AnimationType::CategoryCompleted);
    EXPECT_EQ(world.vibration->fired, 1);
}

}  // namespace
}  // namespace baselode
