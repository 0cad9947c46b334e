/*
 * Builds parts of the main scene in code: the level list, the missions popup, the navigation bar,
 * and the audio and transition objects. Each Build function creates its objects, adds their
 * components, stores those components in the fields of an exposer or configuration, and binds that
 * to the scene. Nothing is returned, so the bindings are how the results are handed on. AddTile
 * and MakeIcon are helpers for the repeated pieces.
 */
#include "gameplay/main_scene/main_scene_composites.h"

#include <fmt/format.h>

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "contracts/gameplay/splash_popup.h"
#include "contracts/screens/popup_type.h"
#include "data/audio/audio_exposer.h"
#include "gameplay/main_scene/scene_animators.h"
#include "levels/menu/all_level_list_configuration.h"
#include "levels/menu/level_list_items.h"
#include "levels/missions/game_missions_controller.h"
#include "levels/missions/mission_popup_item.h"
#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/canvas.h"
#include "platform/engine/graphics.h"
#include "platform/engine/particles.h"
#include "screens/navigation/navigation_menu.h"
#include "screens/requests/transition_animators.h"
#include "ui/animator/generated/mission_popup_item_controller.h"
#include "ui/feedback_button_script.h"
#include "ui/layout_element.h"
#include "ui/progress_bars.h"
#include "ui/soft_currency_icon.h"

namespace gameplay {
namespace {

// Builds one tile as a child of the row and appends it to the exposer's list. The order of calls
// therefore sets the order of the tiles, and x is the horizontal offset within the row.
void AddTile(engine::SceneObject& row, levels::LevelsListItemExposer& exposer, const std::string& name, float x) {
    auto object = row.CreateChild(name);
    // Two tiles side by side within the row's height, so that a tap lands on one of them only.
    auto rect = object->AddComponent<engine::RectTransform>();
    // With offsets of -250 and 250, a width of 450 puts the tiles at -475 to -25 and 25 to 475.
    // That leaves a gap of 50 between them and a margin of 25 on each side of the 1000-wide row. A
    // wider tile or a smaller offset eats into the gap.
    rect->SetSizeDelta(glm::vec2(450.0f, 150.0f));
    rect->SetAnchoredPosition(glm::vec2(x, 0.0f));
    auto tile = object->AddComponent<levels::SingleLevelItemExposer>();
    tile->canvasGroup = object->AddComponent<engine::CanvasGroup>();
    tile->singleLevelItemAcDispatcher = object->AddComponent<levels::SingleLevelItemExposer::DispatcherType>();
    auto animator = object->AddComponent<engine::Animator>();
    // The controller is set before the receiver is given the animator, so the receiver is never
    // handed one without a controller.
    animator->SetController(SceneAnimators::SingleLevelItem());
    auto receiver = object->AddComponent<levels::SingleLevelItemExposer::ReceiverType>();
    receiver->SetAnimator(animator);
    tile->singleLevelItemAcReceiver = receiver;
    tile->button = object->AddComponent<engine::Button>();
    tile->backgroundImage = object->CreateChild("Background")->AddComponent<engine::Image>();
    tile->previewContainerMaskImage = object->CreateChild("Mask")->AddComponent<engine::Image>();
    tile->backgroundPremiumBorderImage = object->CreateChild("Border")->AddComponent<engine::Image>();
    // From here on, the number, lock text, preview, padlock, video icon and tag each sit on a
    // child with its own canvas group, so each can be faded without affecting the rest of the
    // tile.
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
    tile->iconLockerLayout = padlock->AddComponent<ui::LayoutElement>();
    auto video = object->CreateChild("Video");
    tile->iconVideoCanvas = video->AddComponent<engine::CanvasGroup>();
    tile->iconVideoLayout = video->AddComponent<ui::LayoutElement>();
    auto tag = object->CreateChild("Tag");
    tile->tagPremiumCanvas = tag->AddComponent<engine::CanvasGroup>();
    tile->tagPremiumText = {tag->AddComponent<engine::RichText>()};
    tile->tagPremiumShiny = tag->AddComponent<ui::ShinyEffect>();
    // This shine belongs to the tile object itself, while the one above belongs to the tag alone.
    tile->backgroundPremiumShiny = object->AddComponent<ui::ShinyEffect>();
    // The tile backgrounds "liste-01" to "liste-08".
    auto atlas = std::make_shared<engine::SpriteAtlas>("tiles", nullptr);
    // The names count from 1 and are padded to two digits, so i = 1 gives "liste-01". A lookup by
    // name has to use the same padding. The atlas is made anew for each tile, so the two tiles of
    // a row do not share one.
    for (int i = 1; i <= 8; ++i)
        atlas->Add(std::make_shared<engine::Sprite>(fmt::format("liste-{:02}", i), nullptr, engine::Rect{0, 0, 4, 4},
                                                    glm::vec2(0.5f), 100.0f));
    tile->backAtlas = atlas;
    // Appended last, when all the fields set here are filled in.
    exposer.itemExposers.push_back(tile);
}

// The canvas group and the particle system sit on the icon's own object and the picture on a
// child, so fading the group covers the picture too. The object is created under the given parent,
// and the caller stores the returned component.
std::shared_ptr<ui::SoftCurrencyIcon> MakeIcon(const std::string& name, engine::SceneObject& parent) {
    auto object = parent.CreateChild(name);
    object->AddComponent<engine::RectTransform>();
    auto icon = object->AddComponent<ui::SoftCurrencyIcon>();
    icon->CanvasGroup = object->AddComponent<engine::CanvasGroup>();
    auto image = object->CreateChild("Image");
    image->AddComponent<engine::RectTransform>();
    icon->Icon = image->AddComponent<engine::Image>();
    icon->dustParticleSystem = object->AddComponent<engine::ParticleSystem>();
    return icon;
}

}  // namespace

// Sets up a masked viewport with a container inside it, then one stored row that serves as the
// template, and finally the configuration that ties them together. The configuration comes last
// because it refers to all the other pieces.
void BuildLevelList(engine::SceneBuilder& scene, engine::SceneObject& splashCanvas) {
    using Config = levels::AllLevelListConfiguration<screens::PopupType, SplashPopupType>;
    auto listObject = scene.CreateObject("Splash/LevelList", &splashCanvas);
    auto scaler = splashCanvas.GetComponent<engine::CanvasScaler>();
    // A scaler already on the canvas is reused with its resolution untouched; the reference size
    // is set only on one created here.
    if (!scaler) {
        scaler = splashCanvas.AddComponent<engine::CanvasScaler>();
        scaler->SetReferenceResolution(glm::vec2(1080.0f, 2340.0f));
    }
    auto maskObject = listObject->CreateChild("Mask");
    // As wide as a row, so the mask clips rows at its top and bottom edges and not at their sides.
    maskObject->AddComponent<engine::RectTransform>()->SetSizeDelta(glm::vec2(1000.0f, 1800.0f));
    auto mask = maskObject->AddComponent<engine::RectMask2D>();
    auto containerObject = maskObject->CreateChild("Container");
    auto containerRect = containerObject->AddComponent<engine::RectTransform>();
    // Anchors and pivot all lie at the top centre, so the container's top edge stays at the top of
    // the mask and added height extends downwards.
    containerRect->SetAnchorMin(glm::vec2(0.5f, 1.0f));
    containerRect->SetAnchorMax(glm::vec2(0.5f, 1.0f));
    containerRect->SetPivot(glm::vec2(0.5f, 1.0f));

    // Created as a stored object and not under the list, because it is the source for rows and not
    // a row on display.
    auto row = engine::SceneObject::CreateStored("Row");
    auto rowRect = row->AddComponent<engine::RectTransform>();
    rowRect->SetAnchorMin(glm::vec2(0.5f, 1.0f));
    rowRect->SetAnchorMax(glm::vec2(0.5f, 1.0f));
    // The height comes from the configuration's own constant, so the template and the list's
    // layout cannot drift apart.
    rowRect->SetSizeDelta(glm::vec2(1000.0f, Config::RowHeight));
    auto exposer = row->AddComponent<levels::LevelsListItemExposer>();
    exposer->rootRectTransform = rowRect;
    // Left is added first and so becomes item 0 of the row, with Right as item 1.
    AddTile(*row, *exposer, "Left", -250.0f);
    AddTile(*row, *exposer, "Right", 250.0f);
    // The category block is part of the same template as the two tiles, so a single kind of row
    // can show either.
    auto categoryObject = row->CreateChild("Category");
    auto category = categoryObject->AddComponent<levels::CategoryToUnlockItemExposer>();
    category->mainCanvasGroup = categoryObject->AddComponent<engine::CanvasGroup>();
    category->button = categoryObject->AddComponent<engine::Button>();
    category->borderImage = categoryObject->AddComponent<engine::Image>();
    auto feedback = categoryObject->AddComponent<ui::FeedbackButtonScript>();
    // The feedback script and the category exposer share one button, so both react to the same
    // press.
    feedback->Button = category->button;
    feedback->Receiver = categoryObject->AddComponent<ui::FeedbackButtonScript::ReceiverType>();
    category->feedbackButtonScript = feedback;
    exposer->categoryToUnlockItemExposer = category;

    auto config = listObject->AddComponent<Config>();
    config->Prefab = row;
    config->Container = containerRect;
    config->Mask = mask;
    config->ListCanvasScaler = scaler;
    // Both are children of the list object and not of the mask, so they lie outside the masked
    // area.
    config->overDragTop = listObject->CreateChild("OverTop")->AddComponent<engine::RectTransform>();
    config->overDragBottom = listObject->CreateChild("OverBottom")->AddComponent<engine::RectTransform>();
    // Bound as the list interface under an id, so whoever resolves it need not know the concrete
    // configuration type.
    scene.Bind<ui::IInfiniteListConfiguration<levels::LevelsListItemExposer>>(config, "Splash/LevelList");
    // The list refers to its row source weakly, as to an asset; the scene's container keeps it.
    scene.Bind(row, "Splash/LevelList/RowSource");
}

// Creates the popup with a fixed pool of three mission rows and binds only the exposer, through
// which the rows are reached.
void BuildMissionsPopup(engine::SceneBuilder& scene, engine::SceneObject& panel) {
    auto popup = scene.CreateObject("MissionPopup", &panel);
    // Switched off before any component or child is added, so the popup is never active while half
    // built.
    popup->SetActive(false);
    auto exposer = popup->AddComponent<levels::MissionsPopupExposer>();
    exposer->MissionsCanvas = popup->AddComponent<engine::CanvasGroup>();
    exposer->RemainingTimeText = popup->CreateChild("RemainingTime")->AddComponent<engine::Text>();
    auto items = popup->CreateChild("Items");
    exposer->ItemsContainer = items;
    // The curve starts slowly: it has reached only 0.1 at half time and covers the remaining 0.9
    // in the second half.
    exposer->missionAnimationCurve =
        tween::AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.1f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    // The pool holds exactly three rows, named Mission1 to Mission3. Showing more missions at once
    // means raising this count.
    for (int i = 0; i < 3; ++i) {
        auto object = items->CreateChild("Mission" + std::to_string(i + 1));
        auto row = object->AddComponent<levels::MissionPopupItem>();
        row->missionText = {object->CreateChild("Title")->AddComponent<engine::RichText>()};
        row->rewardAmountText = {object->CreateChild("Reward")->AddComponent<engine::RichText>()};
        row->progressBarText = {object->CreateChild("Progress")->AddComponent<engine::RichText>()};
        auto barObject = object->CreateChild("Bar");
        auto bar = barObject->AddComponent<ui::DoubleColorProgressBarScript>();
        // The two colours are separate rectangles side by side in the hierarchy, so each can be
        // sized on its own.
        bar->firstColorFillRoot = barObject->CreateChild("First")->AddComponent<engine::RectTransform>();
        bar->secondColorFillRoot = barObject->CreateChild("Second")->AddComponent<engine::RectTransform>();
        row->progressBar = bar;
        auto animator = object->AddComponent<engine::Animator>();
        animator->SetController(SceneAnimators::MissionRow());
        auto receiver = object->AddComponent<levels::MissionPopupItem::Receiver>();
        receiver->SetAnimator(animator);
        row->receiver = receiver;
        row->dispatcher = object->AddComponent<levels::MissionPopupItem::Dispatcher>();
        row->SoftCurrencyIcon = MakeIcon("Icon", *object);
        // The row joins the pool only after its texts, bar, animator and icon are in place.
        exposer->ItemsPool.push_back(row);
    }
    scene.Bind(exposer);
}

// Creates the bar with four buttons and a money display, each with its own canvas group so that
// they can be shown independently.
void BuildNavigationBar(engine::SceneBuilder& scene, engine::SceneObject& root) {
    auto bar = scene.CreateObject("NavigationMenu", &root);
    auto menu = bar->AddComponent<screens::NavigationMenu>();
    menu->root = bar->AddComponent<engine::RectTransform>();
    // Fills two menu fields per call: the canvas group is written through the reference parameter
    // and the button is returned. The two arguments of a call must name the same control,
    // otherwise a button is paired with another one's canvas.
    const auto button = [&bar](const std::string& name, std::shared_ptr<engine::CanvasGroup>& canvas) {
        auto object = bar->CreateChild("NavigationMenu/" + name);
        canvas = object->AddComponent<engine::CanvasGroup>();
        return object->AddComponent<engine::Button>();
    };
    menu->settingsButton = button("SettingsButton", menu->settingsCanvas);
    menu->homeRightButton = button("HomeRightButton", menu->homeRightCanvas);
    menu->homeLeftButton = button("HomeLeftButton", menu->homeLeftCanvas);
    menu->missionsButton = button("MissionsButton", menu->missionsCanvas);
    // Built by hand and not through the lambda, because it carries a text and no button.
    auto money = bar->CreateChild("NavigationMenu/Money");
    menu->moneyCanvas = money->AddComponent<engine::CanvasGroup>();
    menu->moneyText = money->AddComponent<engine::RichText>();
    scene.Bind(menu);
}

// Creates two objects without a parent, one for audio and one for screen transitions, and binds an
// exposer from each.
void BuildSceneServices(engine::SceneBuilder& scene) {
    auto audio = scene.CreateObject("Game/Audio");
    auto exposer = audio->AddComponent<data::AudioExposer>();
    // The mixer is created here and stored on the exposer before the exposer is bound.
    exposer->AudioMixer = std::make_shared<engine::AudioMixer>();
    scene.Bind(exposer);
    auto transitions = scene.CreateObject("TransitionAnimators");
    auto animators = transitions->AddComponent<screens::AvailableTransitionAnimatorsExposer>();
    // The set of animators is filled in before the binding, so whoever resolves the exposer finds
    // it complete.
    animators->Animators = screens::AvailableTransitionAnimators::Create();
    scene.Bind(animators);
}

}  // namespace gameplay
