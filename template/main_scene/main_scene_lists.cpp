/*
 * Builds the splash screen's category carousel, category list and level list, and binds each for
 * its consumers. BuildGalleryLists is the entry point: for a list it makes a mask with a row
 * container, a parentless row to be copied, and a configuration component that ties these to the
 * canvas scaler. The row functions link the texts, images, buttons and animators of a row to its
 * exposer, so the list has one complete source to copy. The list ids have to agree with those
 * given to the list installers in MainSceneInstaller.
 */
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "platform/engine/animator.h"
#include "platform/engine/canvas.h"
#include "platform/engine/graphics.h"
#include "platform/engine/transform.h"
#include "template/gallery/category_carousel.h"
#include "template/gallery/category_list.h"
#include "template/gallery/level_list.h"
#include "template/main_scene/main_scene_composites.h"
#include "template/main_scene/scene_animators.h"
#include "template/popups/popup_type.h"
#include "template/records/level_records.h"

namespace baselode {
namespace {

using CategoryRow = CategoryListItemExposer<LevelConfigData, CategoryConfigurationData, LevelSaveData>;
using CategoryList = CategoryListConfiguration<LevelConfigData, CategoryConfigurationData, LevelSaveData, PopupType>;
using Carousel = CategoryCarouselExposer<LevelConfigData, CategoryConfigurationData>;
using LevelRow = TwoLevelsListItemExposer<LevelConfigData, CategoryConfigurationData, LevelSaveData>;
using LevelList = LevelListConfiguration<LevelConfigData, CategoryConfigurationData, LevelSaveData, PopupType>;
using Tile = LevelRow::Tile;

// Used for the masks and the rows alike, so a row fills its mask from side to side.
constexpr float ListWidth = 1000.0f;
// Laid without gaps, 7.5 such rows fit the mask's height of 1800 (1800 / 240).
constexpr float CategoryRowHeight = 240.0f;
// Leaves 30 units beside the 450-high tiles. Without gaps, 3.75 such rows fit the mask (1800 /
// 480).
constexpr float LevelRowHeight = 480.0f;

std::shared_ptr<engine::Image> ImageUnder(engine::SceneObject& parent, const std::string& name) {
    return parent.CreateChild(name)->AddComponent<engine::Image>();
}

std::shared_ptr<engine::Text> TextUnder(engine::SceneObject& parent, const std::string& name) {
    return parent.CreateChild(name)->AddComponent<engine::Text>();
}

// Gives the object an animator and a receiver and returns the receiver for the exposer's field.
// The caller adds the matching dispatcher to the same object. Nothing is bound, because these
// parts belong to rows that are copied.
template <class TReceiver>
std::shared_ptr<TReceiver> Animated(engine::SceneObject& object, std::shared_ptr<engine::AnimatorController> states) {
    auto animator = object.AddComponent<engine::Animator>();
    animator->SetController(std::move(states));
    auto receiver = object.AddComponent<TReceiver>();
    receiver->SetAnimator(animator);
    return receiver;
}

// A list's mask and the container its rows go in, anchored at the top.
struct ListFrame {
    // Clips the rows: the container is a child of the mask's object.
    std::shared_ptr<engine::RectMask2D> mask;
    std::shared_ptr<engine::RectTransform> container;
};

// Makes the mask with a fixed size and the container inside it. The container's size is not set
// here.
ListFrame MakeFrame(engine::SceneObject& list) {
    auto maskObject = list.CreateChild("Mask");
    maskObject->AddComponent<engine::RectTransform>()->SetSizeDelta(glm::vec2(ListWidth, 1800.0f));
    ListFrame frame;
    frame.mask = maskObject->AddComponent<engine::RectMask2D>();
    auto containerObject = maskObject->CreateChild("Container");
    frame.container = containerObject->AddComponent<engine::RectTransform>();
    // Anchors and pivot all lie at the top centre, so at position zero the container's top edge
    // meets the mask's, and added height extends downwards.
    frame.container->SetAnchorMin(glm::vec2(0.5f, 1.0f));
    frame.container->SetAnchorMax(glm::vec2(0.5f, 1.0f));
    frame.container->SetPivot(glm::vec2(0.5f, 1.0f));
    return frame;
}

// Both anchors are the same point, so the size delta is the row's actual size and does not depend
// on the container's. Unlike the container, the row keeps its default pivot.
std::shared_ptr<engine::RectTransform> RowRect(engine::SceneObject& row, float height) {
    auto rect = row.AddComponent<engine::RectTransform>();
    rect->SetAnchorMin(glm::vec2(0.5f, 1.0f));
    rect->SetAnchorMax(glm::vec2(0.5f, 1.0f));
    rect->SetSizeDelta(glm::vec2(ListWidth, height));
    return rect;
}

// Makes the row that the category list copies. It has no parent, so the returned pointer has to be
// kept by the caller; BuildGalleryLists binds it for that purpose.
std::shared_ptr<engine::SceneObject> CategoryRowSource() {
    auto row = engine::SceneObject::CreateStored("CategoryRow");
    auto exposer = row->AddComponent<CategoryRow>();
    exposer->RectTransform = RowRect(*row, CategoryRowHeight);
    exposer->CategoryName = TextUnder(*row, "Name");
    exposer->CategoryImageCount = TextUnder(*row, "Count");
    exposer->CategoryCompletion = TextUnder(*row, "Completion");
    exposer->CategoryCompletionWhenHeader = TextUnder(*row, "HeaderCompletion");
    exposer->SelectCategoryButton = row->AddComponent<engine::Button>();
    // A second button within the row, beside the row's own SelectCategoryButton. Its press
    // animation gets a separate animator, as the row's own animator is added further down.
    auto back = row->CreateChild("Back");
    back->AddComponent<engine::RectTransform>()->SetSizeDelta(glm::vec2(120.0f, 120.0f));
    auto backButton = back->AddComponent<ui::FeedbackButtonScript>();
    backButton->Button = back->AddComponent<engine::Button>();
    AddPressAnimation(*backButton, *back);
    exposer->BackButton = backButton;
    // Switched off once its parts are linked, so a copied row starts without a visible back
    // button.
    back->SetActive(false);
    auto pictures = row->CreateChild("Pictures");
    // Both category pictures are children of this rect, so moving it moves the two together.
    auto picturesRect = pictures->AddComponent<engine::RectTransform>();
    picturesRect->SetSizeDelta(glm::vec2(400.0f, 200.0f));
    exposer->CategoryImageContainer = picturesRect;
    exposer->CategoryImage = ImageUnder(*pictures, "Picture");
    exposer->CategoryImage2 = ImageUnder(*pictures, "Picture2");
    exposer->ProgressBar = ImageUnder(*row, "Bar");
    exposer->ProgressBarWhenHeader = ImageUnder(*row, "HeaderBar");
    exposer->BackgroundImage = ImageUnder(*row, "Background");
    exposer->TriangleImage = ImageUnder(*row, "Triangle");
    exposer->FillImage = ImageUnder(*row, "Fill");
    exposer->FillImage2 = ImageUnder(*row, "Fill2");
    exposer->CategoryImagesAtlas = std::make_shared<engine::SpriteAtlas>("Categories", nullptr);
    exposer->CanvasGroup = row->AddComponent<engine::CanvasGroup>();
    exposer->AnimatorReceiver = Animated<CategoryRow::ReceiverType>(*row, SceneAnimators::CategoryListItem());
    exposer->AnimatorDispatcher = row->AddComponent<CategoryRow::DispatcherType>();
    exposer->CarouselContainer = row->CreateChild("CarouselPlace")->AddComponent<engine::RectTransform>();
    return row;
}

// Adds one tile to the row and to the exposer's list, with x as its offset from the row's middle.
// Tiles are told apart by their place in itemExposers, so the order of the calls matters.
void AddTile(engine::SceneObject& row, LevelRow& exposer, const std::string& name, float x) {
    auto object = row.CreateChild(name);
    auto tile = object->AddComponent<Tile>();
    // Two tiles side by side within the row's height, so that a tap lands on one of them only.
    tile->RectTransform = object->AddComponent<engine::RectTransform>();
    // The field has to be locked to reach the rect. With centred pivots, a tile 450 wide at x =
    // -250 spans -475 to -25 and one at 250 spans 25 to 475: a gap of 50 between them and 25 to
    // spare at each edge of the 1000-wide row.
    tile->RectTransform.Lock()->SetSizeDelta(glm::vec2(450.0f, 450.0f));
    tile->RectTransform.Lock()->SetAnchoredPosition(glm::vec2(x, 0.0f));
    tile->Button = object->AddComponent<engine::Button>();
    tile->LockText = TextUnder(*object, "Lock");
    tile->LevelNumberText = TextUnder(*object, "Number");
    tile->BackgroundColorImage = ImageUnder(*object, "Background");
    tile->Image = ImageUnder(*object, "Picture");
    tile->UncompletedLevelCategoryImage = ImageUnder(*object, "CategoryPicture");
    tile->LevelsAtlas = std::make_shared<engine::SpriteAtlas>("Levels", nullptr);
    tile->CategoryImagesAtlas = std::make_shared<engine::SpriteAtlas>("Categories", nullptr);
    tile->LevelNumberLockedColor = engine::Color{0.5f, 0.5f, 0.5f, 1.0f};
    tile->BackgroundLockedColor = engine::Color{0.8f, 0.8f, 0.8f, 1.0f};
    // The animator is on the tile and not on the row, so the two tiles of a row can animate
    // independently.
    tile->ListItemAcReceiver = Animated<Tile::ReceiverType>(*object, SceneAnimators::LevelListItem());
    tile->ListItemAcDispatcher = object->AddComponent<Tile::DispatcherType>();
    exposer.itemExposers.push_back(tile);
}

// Makes the row that the level list copies. Left is added before Right, so itemExposers holds the
// left tile at index 0 and the right one at index 1.
std::shared_ptr<engine::SceneObject> LevelRowSource() {
    auto row = engine::SceneObject::CreateStored("LevelRow");
    auto exposer = row->AddComponent<LevelRow>();
    exposer->RectTransform = RowRect(*row, LevelRowHeight);
    AddTile(*row, *exposer, "Left", -250.0f);
    AddTile(*row, *exposer, "Right", 250.0f);
    return row;
}

// Returns the canvas's scaler and adds one only if it is absent. The reference resolution is set
// on a new scaler alone; an existing one keeps its own.
std::shared_ptr<engine::CanvasScaler> ScalerOf(engine::SceneObject& canvas) {
    if (auto scaler = canvas.GetComponent<engine::CanvasScaler>())
        return scaler;
    auto scaler = canvas.AddComponent<engine::CanvasScaler>();
    scaler->SetReferenceResolution(glm::vec2(1080.0f, 2340.0f));
    return scaler;
}

}  // namespace

void BuildGalleryLists(engine::SceneBuilder& scene, engine::SceneObject& splashCanvas) {
    // Both lists get this one scaler, so they work to the same canvas scale.
    const auto scaler = ScalerOf(splashCanvas);

    // The carousel: three category names, the middle one selected, and a spare item for the slides.
    auto strip = scene.CreateObject("Splash/CategoryCarousel", &splashCanvas);
    strip->AddComponent<engine::RectTransform>();
    auto carousel = strip->AddComponent<Carousel>();
    auto items = strip->CreateChild("Items");
    items->AddComponent<engine::RectTransform>();
    carousel->ItemsRoot = items;
    // Items 0 to 2 go under Items and into the carousel's list. Item 3 goes under the strip
    // instead and becomes utilItem, so moving Items does not carry it along.
    for (int i = 0; i < 4; ++i) {
        auto object = (i < 3 ? items : strip)->CreateChild("Item" + std::to_string(i));
        auto rect = object->AddComponent<engine::RectTransform>();
        // Gives x = -300, 0 and 300 for the first three. For item 3 the remainder is 0, so the
        // spare starts at -300, the same offset as item 0.
        rect->SetAnchoredPosition(glm::vec2(-300.0f + 300.0f * static_cast<float>(i % 3), 0.0f));
        auto slot = object->AddComponent<CategoryCarouselItemExposer>();
        slot->Root = rect;
        slot->Text = object->AddComponent<engine::Text>();
        if (i < 3)
            carousel->items.push_back(slot);
        else
            carousel->utilItem = slot;
    }
    carousel->SelectedItemFontSize = 60;
    carousel->UnselectedItemFontSize = 40;
    // One object bound under two types: the full exposer and the state interface.
    scene.Bind<Carousel, ICategoryCarouselState>(carousel);

    auto categoryObject = scene.CreateObject("Splash/CategoryList", &splashCanvas);
    categoryObject->AddComponent<engine::RectTransform>();
    const ListFrame categoryFrame = MakeFrame(*categoryObject);
    auto categoryRow = CategoryRowSource();
    auto categories = categoryObject->AddComponent<CategoryList>();
    categories->Prefab = categoryRow;
    categories->Container = categoryFrame.container;
    categories->Mask = categoryFrame.mask;
    categories->ListCanvasScaler = scaler;
    // The category list alone gets this root; the level list below has none.
    categories->DuplicateRoot = categoryObject->CreateChild("Header")->AddComponent<engine::RectTransform>();
    categories->OverDragTop = categoryObject->CreateChild("OverTop")->AddComponent<engine::RectTransform>();
    categories->OverDragBottom = categoryObject->CreateChild("OverBottom")->AddComponent<engine::RectTransform>();
    categories->animationsDuration = categoryObject->AddComponent<AnimationsDuration>();
    // Placed on the mask's object, so its alpha covers the container and the rows but not Header,
    // OverTop and OverBottom, which are siblings of the mask.
    categories->canvasGroup = categoryFrame.mask->Owner().AddComponent<engine::CanvasGroup>();
    // The configuration is bound by interface and id, as the list code is generic over the row
    // type. The events interface after it has no id.
    scene.Bind<ui::IInfiniteListConfiguration<CategoryRow>>(categories, "Splash/CategoryList");
    scene.Bind<ICategoryListEvents>(categories);
    // A list refers to its row source weakly, as to an asset; the scene's container keeps it.
    scene.Bind(categoryRow, "Splash/CategoryList/RowSource");

    auto levelObject = scene.CreateObject("Splash/LevelList", &splashCanvas);
    levelObject->AddComponent<engine::RectTransform>();
    const ListFrame levelFrame = MakeFrame(*levelObject);
    auto levelRow = LevelRowSource();
    auto levels = levelObject->AddComponent<LevelList>();
    levels->Prefab = levelRow;
    levels->Container = levelFrame.container;
    levels->Mask = levelFrame.mask;
    levels->ListCanvasScaler = scaler;
    levels->OverDragTop = levelObject->CreateChild("OverTop")->AddComponent<engine::RectTransform>();
    levels->OverDragBottom = levelObject->CreateChild("OverBottom")->AddComponent<engine::RectTransform>();
    scene.Bind<ui::IInfiniteListConfiguration<LevelRow>>(levels, "Splash/LevelList");
    // The state and fade interfaces lead to the same component as the configuration above, so
    // their users act on the list that is shown.
    scene.Bind<ILevelListState, ILevelListFade>(levels);
    // Keeps the level row alive after the local pointer goes out of scope at the end of this
    // function.
    scene.Bind(levelRow, "Splash/LevelList/RowSource");
}

}  // namespace baselode
