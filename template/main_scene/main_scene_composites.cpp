/*
 * Assembles the popup bodies, the gallery's headers and the navigation bar in code: objects are
 * created under a given parent, given components, linked through the fields of one main component
 * and bound in the scene. The Build functions are the entry points, and the helpers make the
 * buttons, icons and animator pairs they share. An animation is wired the same way throughout: an
 * animator gets its controller, a receiver is pointed at that animator, and a dispatcher is added
 * on the same object. Objects meant for copying sit under inactive parents.
 */
#include "template/main_scene/main_scene_composites.h"

#include <string>

#include "platform/engine/animator.h"
#include "platform/engine/canvas.h"
#include "platform/engine/graphics.h"
#include "platform/engine/particles.h"
#include "platform/engine/transform.h"
#include "screens/popups/popup_identifiers.h"
#include "template/gallery/gallery_headers.h"
#include "template/gallery/swipe_listener.h"
#include "template/main_scene/scene_animators.h"
#include "template/missions/mission_popup_item.h"
#include "template/navigation/navigation_menu.h"
#include "template/popups/choice_popup_images.h"
#include "template/popups/popup_button_script.h"
#include "template/popups/popup_identifiers.h"
#include "template/records/level_records.h"
#include "ui/animator/generated/list_level_menu_ac.h"
#include "ui/animator/generated/show_hide_left_right_ac.h"
#include "ui/choice_popup.h"
#include "ui/progress_bars.h"

namespace baselode {

// Puts the animator, receiver and dispatcher on a new child and leaves the button pointing at the
// last two. The engine button is not touched here, so the caller has to set it.
void AddPressAnimation(ui::FeedbackButtonScript& button, engine::SceneObject& object) {
    auto press = object.CreateChild("Press");
    auto animator = press->AddComponent<engine::Animator>();
    animator->SetController(SceneAnimators::ButtonFeedback());
    auto receiver = press->AddComponent<ui::FeedbackButtonScript::ReceiverType>();
    receiver->SetAnimator(animator);
    button.Receiver = receiver;
    button.Dispatcher = press->AddComponent<ui::FeedbackButtonScript::DispatcherType>();
}

std::shared_ptr<ui::SoftCurrencyIcon> AddSoftCurrencyIcon(engine::SceneObject& object) {
    // Adds a rect only when the object has none, so a caller may pass one that is already laid
    // out. The mission row passes a child to which it has added no component.
    if (!object.GetRectTransform())
        object.AddComponent<engine::RectTransform>();
    auto icon = object.AddComponent<ui::SoftCurrencyIcon>();
    // The canvas group and the particles sit on the object itself and the picture on a child, so
    // the group's alpha covers the picture too.
    icon->CanvasGroup = object.AddComponent<engine::CanvasGroup>();
    auto image = object.CreateChild("Image");
    image->AddComponent<engine::RectTransform>();
    icon->Icon = image->AddComponent<engine::Image>();
    icon->dustParticleSystem = object.AddComponent<engine::ParticleSystem>();
    return icon;
}

namespace {

// Works for a button type that has Button and Textfield and converts to FeedbackButtonScript,
// which AddPressAnimation takes by reference. The result is not bound: the caller binds it or
// stores it in a field of its popup.
template <class TButton>
std::shared_ptr<TButton> MakeTextButton(engine::SceneObject& parent, const std::string& name) {
    auto object = parent.CreateChild(name);
    object->AddComponent<engine::RectTransform>();
    auto button = object->AddComponent<TButton>();
    button->Button = object->AddComponent<engine::Button>();
    AddPressAnimation(*button, *object);
    button->Textfield = object->CreateChild("Label")->AddComponent<engine::RichText>();
    return button;
}

// Extends a text button with a place for an icon. Owner() gives the object that MakeTextButton
// created, so the icon becomes a sibling of the label.
std::shared_ptr<PopupButtonScript> MakePopupButton(engine::SceneObject& parent, const std::string& name) {
    auto button = MakeTextButton<PopupButtonScript>(parent, name);
    button->IconContainer = button->Owner().CreateChild("Icon")->AddComponent<engine::RectTransform>();
    return button;
}

// Registers one button under a single id as its own type, as a click stream and feedback button,
// and as the bare engine button, so a consumer may ask for whichever it needs. Both callers use
// the id as the object's name too.
void BindPopupButton(engine::SceneBuilder& scene, const std::shared_ptr<PopupButtonScript>& button,
                     const std::string& id) {
    scene.Bind(button, id);
    scene.Bind<ui::IClickStream, ui::FeedbackButtonScript>(button, id);
    // Button has to be locked to give the pointer that Bind takes, so the engine button must be
    // assigned before this call. MakeTextButton has done that by the time it returns.
    scene.Bind(button->Button.Lock(), id);
}

}  // namespace

// Fills the ChoicePopup component field by field and binds it only after its buttons, texts and
// picture sources are in place. Accept, Decline and Close get no binding of their own and are
// reached through the component, while the picture places and the next button are bound by id.
void BuildChoicePopup(engine::SceneBuilder& scene, engine::SceneObject& popupRoot) {
    auto body = scene.CreateObject("ChoicePopup", &popupRoot);
    body->AddComponent<engine::RectTransform>();
    auto choice = body->AddComponent<ui::ChoicePopup>();
    // The pictures the body copies for a kind, kept inactive as the copies' sources.
    auto stored = body->CreateChild("Pictures");
    // The flag is set on the parent alone. The three pictures are not switched off themselves, so
    // a copy placed under an active parent needs no switching on.
    stored->SetActive(false);
    auto images = std::make_shared<ChoicePopupImagesConfigurationScript>();
    images->VideoImage = stored->CreateChild("VideoImage");
    images->RateTheGameImage = stored->CreateChild("RateTheGameImage");
    images->VideoIcon = stored->CreateChild("VideoIcon");
    choice->ChoicePopupImagesConfiguration = images;
    choice->AcceptButton = MakePopupButton(*body, "ChoicePopup/Accept");
    choice->DeclineButton = MakeTextButton<ui::FeedbackTextButtonScript>(*body, "ChoicePopup/Decline");
    // Close has neither label nor icon, so it is put together by hand: MakeTextButton would add a
    // Label child.
    auto closeObject = body->CreateChild("ChoicePopup/Close");
    closeObject->AddComponent<engine::RectTransform>();
    auto close = closeObject->AddComponent<ui::FeedbackButtonScript>();
    close->Button = closeObject->AddComponent<engine::Button>();
    AddPressAnimation(*close, *closeObject);
    choice->CloseButton = close;
    choice->descriptionImageContainerRoot = body->CreateChild("Picture")->AddComponent<engine::RectTransform>();
    choice->titleTextfield = body->CreateChild("Title")->AddComponent<engine::RichText>();
    choice->descriptionTextfield = body->CreateChild("Description")->AddComponent<engine::RichText>();
    scene.Bind(choice);
    // The places where the body's pictures go.
    for (auto id : {ChoicePopupButtonVideoIcon, ChoicePopupRateTheGameDescriptionImage,
                    ChoicePopupUnlockLevelByWatchingAd, ChoicePopupInGameRewardImage})
        scene.Bind(body->CreateChild(std::string(id))->AddComponent<engine::RectTransform>(), std::string(id));
    // The next button hangs on the popup root and not on the choice body, so switching the body
    // off leaves it as it is.
    BindPopupButton(scene, MakePopupButton(popupRoot, std::string(screens::PopupNextButton)),
                    std::string(screens::PopupNextButton));
}

// Builds the popup around its exposer: the items container and the time text, one row to copy,
// then the OK button. The row is complete before it goes into itemTemplate, so whoever copies it
// finds its parts linked.
void BuildMissionsPopup(engine::SceneBuilder& scene, engine::SceneObject& popupRoot) {
    auto popup = scene.CreateObject("MissionPopup", &popupRoot);
    popup->AddComponent<engine::RectTransform>();
    auto exposer = popup->AddComponent<MissionsPopupExposer>();
    exposer->ItemsContainer = popup->CreateChild("Items");
    exposer->RemainingTimeText = popup->CreateChild("RemainingTime")->AddComponent<engine::RichText>();
    // The keys pair 0 with 0, 0.5 with 0.1 and 1 with 1: a tenth of the change is done by the
    // middle key, and the other nine tenths follow in the second half.
    exposer->missionAnimationCurve =
        tween::AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.1f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    // The row copied for each mission, kept inactive as the copies' source.
    auto stored = popup->CreateChild("RowTemplate");
    stored->SetActive(false);
    auto object = stored->CreateChild("Row");
    object->AddComponent<engine::RectTransform>();
    auto row = object->AddComponent<MissionPopupItem>();
    row->missionText = object->CreateChild("Title")->AddComponent<engine::RichText>();
    row->rewardAmountText = object->CreateChild("Reward")->AddComponent<engine::RichText>();
    auto barObject = object->CreateChild("Bar");
    auto bar = barObject->AddComponent<ui::DoubleColorProgressBarScript>();
    bar->firstColorFillRoot = barObject->CreateChild("First")->AddComponent<engine::RectTransform>();
    bar->secondColorFillRoot = barObject->CreateChild("Second")->AddComponent<engine::RectTransform>();
    bar->ProgressText = barObject->CreateChild("Progress")->AddComponent<engine::RichText>();
    row->progressBar = bar;
    auto animator = object->AddComponent<engine::Animator>();
    animator->SetController(SceneAnimators::MissionRow());
    // The row's animator is on the row object itself, above the title, reward, bar and icon, so
    // one animation can drive them together.
    auto receiver = object->AddComponent<MissionPopupItem::Receiver>();
    receiver->SetAnimator(animator);
    row->receiver = receiver;
    row->dispatcher = object->AddComponent<MissionPopupItem::Dispatcher>();
    row->SoftCurrencyIcon = AddSoftCurrencyIcon(*object->CreateChild("Icon"));
    exposer->itemTemplate = row;
    scene.Bind(exposer);
    BindPopupButton(scene, MakePopupButton(*popup, std::string(MissionPopupOkButton)),
                    std::string(MissionPopupOkButton));
    // Comes after the binds, so the exposer and the OK button are registered although the popup is
    // off. The button is a child of the popup and goes off with it.
    popup->SetActive(false);
}

namespace {

// TFamily supplies a matching Receiver and Dispatcher. Both are bound by type without an id, so a
// family should serve one object: the level menu uses ListLevelMenuAC and the level list root
// ShowHideLeftRightAC. With one family on two objects, nothing in the bindings would tell them
// apart.
template <class TFamily>
void AddAnimator(engine::SceneBuilder& scene, engine::SceneObject& object,
                 std::shared_ptr<engine::AnimatorController> controller) {
    auto animator = object.AddComponent<engine::Animator>();
    animator->SetController(std::move(controller));
    auto receiver = object.AddComponent<typename TFamily::Receiver>();
    receiver->SetAnimator(animator);
    scene.Bind(receiver);
    scene.Bind(object.AddComponent<typename TFamily::Dispatcher>());
}

}  // namespace

// Puts the category header, the level menu and the level list root under one gallery object, so
// moving or hiding that object affects all three. The lists from BuildGalleryLists hang on the
// canvas directly and do not follow it.
void BuildGallery(engine::SceneBuilder& scene, engine::SceneObject& splashCanvas) {
    auto gallery = scene.CreateObject("SplashMenu/Gallery", &splashCanvas);
    gallery->AddComponent<engine::RectTransform>();
    // A swipe is a drag of at least a fifth of a phone screen's width, in at most half a second.
    auto swipe = gallery->AddComponent<SwipeListener>();
    swipe->minDistance = 200.0f;
    swipe->maxTime = 0.5f;
    scene.Bind(swipe);

    auto header = scene.CreateObject("SplashMenu/CategoryMenuHeader", gallery.get());
    auto categoryHeader =
        header->AddComponent<CategoryMenuHeaderExposer<LevelConfigData, CategoryConfigurationData, LevelSaveData>>();
    categoryHeader->Root = header->AddComponent<engine::RectTransform>();
    categoryHeader->Completion = header->CreateChild("Completion")->AddComponent<engine::Text>();
    categoryHeader->ProgressBar = header->CreateChild("ProgressBar")->AddComponent<engine::Image>();
    // Bound as the view alone, so a consumer need not name the three record types of the exposer.
    scene.Bind<CategoryMenuHeaderView>(categoryHeader);

    auto levelMenu = scene.CreateObject("SplashMenu/LevelMenu", gallery.get());
    levelMenu->AddComponent<engine::RectTransform>();
    auto levelHeader = levelMenu->AddComponent<LevelMenuExposer>();
    levelHeader->CategoryName = levelMenu->CreateChild("CategoryName")->AddComponent<engine::Text>();
    levelHeader->ProgressionText = levelMenu->CreateChild("ProgressionText")->AddComponent<engine::Text>();
    // Two components share this object: the header takes its image, and the progression animation
    // below takes its transform. Both must refer to the same bar, or the animation would move
    // something other than the fill shown.
    auto bar = levelMenu->CreateChild("ProgressionBar");
    levelHeader->Progressionbar = bar->AddComponent<engine::Image>();
    scene.Bind(levelHeader);
    auto progression = levelMenu->AddComponent<LevelMenuHeaderProgressionAnimationScript>();
    progression->ProgressBarTransform = bar->GetComponent<engine::Transform>();
    progression->AnimationDuration = 0.5f;
    scene.Bind(progression);
    auto completed = levelMenu->AddComponent<CategoryCompletedAnimationExposer>();
    completed->CongratulationText = levelMenu->CreateChild("CongratulationText")->AddComponent<engine::Text>();
    scene.Bind(completed);
    AddAnimator<ui::AnimatorFamilies::ListLevelMenuAC>(scene, *levelMenu, SceneAnimators::LevelMenu());

    // Carries an animator pair and no rows. It is a different object from "Splash/LevelList",
    // which holds the list itself.
    auto levelList = scene.CreateObject("SplashMenu/LevelListRoot", gallery.get());
    levelList->AddComponent<engine::RectTransform>();
    AddAnimator<ui::AnimatorFamilies::ShowHideLeftRightAC>(scene, *levelList, SceneAnimators::LevelListShowHide());
}

// Each entry is a button and an image made as siblings under the bar, not an image inside its
// button. The menu alone is bound, so a consumer reaches the parts through its fields.
void BuildNavigationBar(engine::SceneBuilder& scene, engine::SceneObject& root) {
    auto bar = scene.CreateObject("NavigationMenu", &root);
    bar->AddComponent<engine::RectTransform>();
    auto menu = bar->AddComponent<NavigationMenu>();
    // Both lambdas hold bar by reference, so neither may outlive this function. They add the
    // prefix to the name: "HomeButton" becomes the child "NavigationMenu/HomeButton".
    const auto button = [&bar](const std::string& name) {
        auto object = bar->CreateChild("NavigationMenu/" + name);
        object->AddComponent<engine::RectTransform>();
        return object->AddComponent<engine::Button>();
    };
    const auto image = [&bar](const std::string& name) {
        auto made = bar->CreateChild("NavigationMenu/" + name)->AddComponent<engine::Image>();
        made->SetColor(engine::Color::White());
        return made;
    };
    menu->SettingsButton = button("SettingsButton");
    menu->HomeButton = button("HomeButton");
    menu->AchievementsButton = button("AchievementsButton");
    menu->SettingsImage = image("SettingsImage");
    menu->HomeImage = image("HomeImage");
    menu->AchievementsImage = image("AchievementsImage");
    scene.Bind(menu);
}

}  // namespace baselode
