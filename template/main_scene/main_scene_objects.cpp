/*
 * Builds the main scene by turning table rows into objects with components, each bound under its
 * object's identifier so that the container can find it. The builder keeps what it makes by
 * identifier, so a later row, a child or a lookup reaches the same object. Order matters: the
 * screens' canvases and roots come first, then the table, then the gallery, popups and navigation
 * bar that hang on those objects, and last the installers and records that read components back. A
 * lookup of an unknown identifier creates an empty object instead of failing.
 */
#include "template/main_scene/main_scene_objects.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "contracts/ui/click_stream.h"
#include "data/audio/audio_exposer.h"
#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/graphics.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/transform.h"
#include "screens/requests/transition_animators.h"
#include "screens/state/screen_identifiers.h"
#include "template/currency/user_soft_currency.h"
#include "template/main_scene/main_scene_composites.h"
#include "template/main_scene/scene_animators.h"
#include "template/requests/transition_animators.h"
#include "ui/animator/generated/button_feedback_ac.h"
#include "ui/animator/generated/common_button_ac.h"
#include "ui/animator/generated/show_hide_ac.h"
#include "ui/feedback_button_script.h"
#include "ui/progress_bars.h"
#include "ui/soft_currency_icon.h"

namespace baselode {
namespace {

// What an object of the main scene carries; each part is bound under the object's identifier.
enum class ScenePart {
    Camera,
    Canvas,
    CanvasGroup,
    Text,
    RichText,
    Transform,
    RectTransform,
    Image,
    Button,          // a plain button, bound as engine::Button
    FeedbackButton,  // a pressed button with its press animation, bound as ui::IClickStream and engine::Button
    ShowHide,        // a show/hide root: animator, dispatcher and receiver
    CommonButton,
    Audio,
    SoftCurrencyIcon,
    DoubleColorProgressBar,
    ToggleButton,
    ScrollRect,
    Object,  // the scene object itself
};

using P = ScenePart;

// One object of the scene: its identifier (also its name), its parts and the identifier of its parent row.
struct SceneObjectRow {
    // The view does not own its text, so the string behind it must outlive the row; the builder
    // copies it into a std::string before it is used as a key or for a binding.
    std::string_view id;
    // An initializer_list does not own its elements. The table is initialised in place, so the
    // arrays behind its lists live as long as the table; a row copied out of a temporary would be
    // left with a dangling list.
    std::initializer_list<ScenePart> parts;
    // Empty means the object is created without a parent. A slash in the identifier implies
    // nothing: "Popup/Camera" names no parent here and gets none, whereas "Popup/AnimationRoot"
    // sits under "Popup/Canvas" because its row says so.
    std::string_view parent = {};
};

// How long a show or a hide of the scene's own roots takes, as long as a screen change's transition.
constexpr float ShowHideSeconds = 0.3f;

// The objects other than the screens' own roots, canvases and cameras, grouped by where they sit.
const SceneObjectRow Rows[] = {
    {"AchievementsMenu/AnimationRoot", {P::ShowHide}},
    // Loading screen
    {"LoadingMenu/ProgressBar", {P::DoubleColorProgressBar}},
    // Options screen
    {"OptionsMenu/ApplicationVersionText", {P::RichText}},
    {"OptionsMenu/CloseButton", {P::FeedbackButton}},
    {"OptionsMenu/ContactUsButton", {P::FeedbackButton}},
    {"OptionsMenu/RateApplicationButton", {P::FeedbackButton}},
    {"OptionsMenu/ShareAppButton", {P::FeedbackButton}},
    {"OptionsMenu/OpenPrivacyPolicyPopupButton", {P::FeedbackButton}},
    {"OptionsMenu/ToggleMusicButton", {P::FeedbackButton}},
    {"OptionsMenu/ToggleSoundEffectsButton", {P::FeedbackButton}},
    {"OptionsMenu/ToggleVibrationsButton", {P::FeedbackButton}},
    {"OptionsMenu/MusicFront", {P::CanvasGroup}},
    {"OptionsMenu/SoundEffectsFront", {P::CanvasGroup}},
    {"OptionsMenu/VibrationsFront", {P::CanvasGroup}},
    // Game screen
    {"Game/MainMusicAudioSource", {P::Audio}},
    {"Game/MainSoundEffectsAudioSource", {P::Audio}},
    // Pause screen
    {"PauseMenu/HomeButton", {P::FeedbackButton}},
    {"PauseMenu/ResumeButton", {P::FeedbackButton}},
    {"PauseMenu/RetryButton", {P::Button}},
    {"PauseMenu/ToggleMusicButton", {P::FeedbackButton}},
    {"PauseMenu/ToggleSoundEffectsButton", {P::FeedbackButton}},
    {"PauseMenu/ToggleVibrationsButton", {P::FeedbackButton}},
    {"PauseMenu/MusicDisabledIcon", {P::Object}},
    {"PauseMenu/SoundEffectsDisabledIcon", {P::Object}},
    {"PauseMenu/VibrationsDisabledIcon", {P::Object}},
    // Navigation bar and the foreground layer
    {"NavigationMenu/AnimationRoot", {P::ShowHide}},
    {"NavigationMenu/Canvas", {P::Canvas}},
    {"NavigationMenu/Camera", {P::Camera}},
    {"Foreground/Camera", {P::Camera}},
    // Popup layer
    {"Popup/Camera", {P::Camera}},
    {"Popup/Canvas", {P::Canvas}},
    {"Popup/AnimationRoot", {P::ShowHide}, "Popup/Canvas"},
    {"Popup/Notification/Root", {P::Transform}, "Popup/AnimationRoot"},
    {"Popup/Notification/MainText", {P::RichText}, "Popup/Notification/Root"},
    {"Popup/Gdpr/Root", {P::Transform}, "Popup/AnimationRoot"},
    {"Popup/Gdpr/AcceptButton", {P::CommonButton, P::Button}, "Popup/Gdpr/Root"},
    {"Popup/Gdpr/Content/TopText", {P::RichText, P::Button}, "Popup/Gdpr/Root"},
    {"Popup/Gdpr/ToggleConsent", {P::ToggleButton}, "Popup/Gdpr/Root"},
    {"Popup/PrivacyPolicy/Root", {P::Transform}, "Popup/AnimationRoot"},
    {"Popup/PrivacyPolicy/PartnerButton", {P::Button}, "Popup/PrivacyPolicy/Root"},
    {"Popup/PrivacyPolicy/ScrollRect", {P::ScrollRect}, "Popup/PrivacyPolicy/Root"},
    {"Popup/PrivacyPolicy/ToggleGdprButton", {P::Button, P::Image}, "Popup/PrivacyPolicy/Root"},
    {"Popup/PrivacyPolicy/ToggleKnobRoot", {P::RectTransform}, "Popup/PrivacyPolicy/Root"},
    {"Popup/PrivacyPolicy/ToggleOnText", {P::RichText}, "Popup/PrivacyPolicy/Root"},
    {"Popup/PrivacyPolicy/ToggleOffText", {P::RichText}, "Popup/PrivacyPolicy/Root"},
    {"Popup/CloseButton", {P::FeedbackButton}, "Popup/AnimationRoot"},
    {"Popup/AcceptButton", {P::FeedbackButton}, "Popup/AnimationRoot"},
    {"Popup/DeclineButton", {P::FeedbackButton}, "Popup/AnimationRoot"},
    {"Popup/CloseButtons", {P::FeedbackButton}, "Popup/AnimationRoot"},
    {"Popup/Rate/Root", {P::Transform}, "Popup/AnimationRoot"},
    {"Popup/Rate/RateButton", {P::FeedbackButton}, "Popup/Rate/Root"},
    // Splash screen
    {"SplashMenu/PlayButton", {P::FeedbackButton}},
    {"SplashMenu/LevelMenuButton", {P::FeedbackButton}},
    {"SplashMenu/OptionMenuButton", {P::FeedbackButton}},
    {"SplashMenu/QuitApplicationButton", {P::FeedbackButton}},
    {"SplashMenu/CurrencyButton", {P::FeedbackButton}},
    {"SplashMenu/SoftCurrencyIcon", {P::SoftCurrencyIcon}},
    // Level screen
    {"LevelMenu/CloseButton", {P::FeedbackButton}},
    {"LevelMenu/ReplayButton", {P::FeedbackButton}},
    {"LevelMenu/HomeButton", {P::FeedbackButton}},
    // Game screen and the placeholder game's own view
    {"InGameMenu/HomeButton", {P::FeedbackButton}},
    {"InGameMenu/PauseButton", {P::FeedbackButton}},
    {"Game/IncreaseScoreWithAdButton", {P::FeedbackButton}},
    {"Game/EndGameButton", {P::Button}},
    {"Game/ScoreText", {P::Text}},
    {"Game/LevelText", {P::Text}},
    {"Game/AnimationRoot", {P::ShowHide}},
    {"Game/Canvas", {P::Canvas}},
    {"Game/Camera", {P::Camera}},
    {"EndGameMenu/EndGameText", {P::Text}},
    // End-of-level screen
    {"EndGameMenu/NextLevelButton", {P::FeedbackButton}},
    {"EndGameMenu/HomeButton", {P::FeedbackButton}},
    {"EndGameMenu/RetryButton", {P::FeedbackButton}},
};

// Turns rows into scene objects and bindings. It lives for one build of the scene and keeps only a
// reference to the scene builder, which must outlive it.
class Builder {
public:
    explicit Builder(engine::SceneBuilder& scene) : scene_(scene) {}

    // Returns the object of this identifier, creating it on the first call. The parent counts only
    // then: a later call with another parent gets the existing object where it already is. A
    // parent not yet known is created too, without a parent of its own.
    std::shared_ptr<engine::SceneObject> Object(std::string_view id, std::string_view parent = {}) {
        // The reference is held across the recursive call below, which may insert the parent into
        // the same map. That works because inserting into a std::map leaves references to other
        // entries valid; a vector or a flat map would break it.
        auto& object = objects_[std::string(id)];
        if (!object)
            object = scene_.CreateObject(std::string(id), parent.empty() ? nullptr : Object(parent).get());
        return object;
    }

    // Gives the object's component of this type, adding it only if there is none. Parts of one row
    // can thus share a component: a feedback button asks for engine::Button twice and both the
    // script and the binding get the same one.
    template <class T>
    std::shared_ptr<T> Add(engine::SceneObject& object) {
        if (auto existing = object.GetComponent<T>())
            return existing;
        return object.AddComponent<T>();
    }

    // Adds the three components of an animator family and binds them under one identifier. TFamily
    // cannot be deduced from the arguments, so callers name it. The controller is set on the
    // animator before the receiver is given that animator.
    template <class TFamily>
    void Family(engine::SceneObject& object, const std::string& id,
                std::shared_ptr<engine::AnimatorController> controller) {
        auto animator = Add<engine::Animator>(object);
        animator->SetController(std::move(controller));
        auto dispatcher = Add<typename TFamily::Dispatcher>(object);
        auto receiver = Add<typename TFamily::Receiver>(object);
        receiver->SetAnimator(animator);
        scene_.Bind(animator, id);
        scene_.Bind(dispatcher, id);
        scene_.Bind(receiver, id);
    }

    // Each button gets a place of its own on its canvas, so that a tap at its centre reaches it and no other.
    void Place(engine::SceneObject& object) {
        // An object that already has a rect keeps its position and uses up no grid cell. This also
        // makes a second button part on the same object harmless to the layout.
        if (object.GetRectTransform())
            return;
        auto rect = object.AddComponent<engine::RectTransform>();
        // The cells form a grid of eight columns, filled row by row. For the tenth button placed_
        // is 9, so column is 1 and line is 1, which gives x = -420 + 120 = -300 and y = -800 + 100
        // = -700.
        const int column = placed_ % 8;
        const int line = placed_ / 8;
        ++placed_;
        // The size must stay below the grid's steps of 120 and 100, or neighbours would overlap
        // and a tap could reach the wrong button. As it stands, 20 units remain free between
        // buttons in both directions.
        rect->SetSizeDelta(glm::vec2(100.0f, 80.0f));
        rect->SetAnchoredPosition(
            glm::vec2(-420.0f + 120.0f * static_cast<float>(column), -800.0f + 100.0f * static_cast<float>(line)));
    }

    // Makes the row's object and adds its parts in the order listed. The click is linked after the
    // loop because the button and the receiver come from different parts, and so the link does not
    // depend on which is listed first.
    void Row(const SceneObjectRow& row) {
        auto object = Object(row.id, row.parent);
        const std::string id(row.id);
        for (ScenePart part : row.parts)
            Part(*object, id, part);
        // A common button's click plays its animation, as the button's click list does in the editor.
        const auto button = object->GetComponent<engine::Button>();
        const auto common = object->GetComponent<ui::AnimatorFamilies::CommonButtonAC::Receiver>();
        // Both are present only where a row has a common button and a button, as
        // "Popup/Gdpr/AcceptButton" does. A feedback button has no such receiver and is left out
        // here, since its press animation is set up with its part.
        if (button && common) {
            // The subscription holds the receiver weakly, so the button's click list does not keep
            // it alive; a click that comes after the receiver is gone does nothing. AddTo ties the
            // subscription itself to the object.
            std::weak_ptr<ui::AnimatorFamilies::CommonButtonAC::Receiver> weak = common;
            engine::AddTo(button->OnClick().Subscribe([weak](rx::Unit) {
                if (auto alive = weak.lock())
                    alive->ClickSet();
            }),
                          *object);
        }
    }

    // Adds one part and binds it under the identifier. There is no default case, so a new
    // ScenePart value needs its own case here; without one, its rows would create the object but
    // bind nothing for that part.
    void Part(engine::SceneObject& object, const std::string& id, ScenePart part) {
        switch (part) {
            case P::Camera:
                scene_.Bind(Add<engine::Camera>(object), id);
                break;
            case P::Canvas:
                scene_.Bind(Add<engine::Canvas>(object), id);
                break;
            case P::CanvasGroup:
                scene_.Bind(Add<engine::CanvasGroup>(object), id);
                break;
            case P::Text:
                scene_.Bind(Add<engine::Text>(object), id);
                break;
            case P::RichText:
                scene_.Bind(Add<engine::RichText>(object), id);
                break;
            case P::Transform:
                // The transform is read from the object, not added like the other components, so
                // the binding refers to the one the object already has.
                scene_.Bind(object.GetComponent<engine::Transform>(), id);
                break;
            case P::RectTransform:
                scene_.Bind(Add<engine::RectTransform>(object), id);
                break;
            case P::Image:
                scene_.Bind(Add<engine::Image>(object), id);
                break;
            case P::Button:
                Place(object);
                scene_.Bind(Add<engine::Button>(object), id);
                break;
            case P::FeedbackButton: {
                // The place is settled before the button components are added, because Place acts
                // only while the object has no rect.
                Place(object);
                auto button = Add<ui::FeedbackButtonScript>(object);
                button->Button = Add<engine::Button>(object);
                AddPressAnimation(*button, object);
                // The script is bound under the click stream interface, so users of the button's
                // clicks need not know the script. The engine button it wraps is bound as well,
                // under the same identifier, for those that press or read the button directly.
                scene_.Bind<ui::IClickStream, ui::FeedbackButtonScript>(button, id);
                scene_.Bind(Add<engine::Button>(object), id);
                break;
            }
            case P::ShowHide:
                // Each root gets a controller asked for with its own identifier, and the shared
                // duration of 0.3 seconds keeps these roots in step with the screen transitions.
                Family<ui::AnimatorFamilies::ShowHideAC>(
                    object, id, screens::AvailableTransitionAnimators::ShowHideRoot(id, ShowHideSeconds));
                break;
            case P::CommonButton:
                Family<ui::AnimatorFamilies::CommonButtonAC>(object, id, SceneAnimators::CommonButton());
                break;
            case P::Audio:
                scene_.Bind(Add<engine::AudioSource>(object), id);
                break;
            case P::SoftCurrencyIcon:
                scene_.Bind(AddSoftCurrencyIcon(object), id);
                break;
            case P::DoubleColorProgressBar: {
                // The object's own rect is the background, and each fill has a rect on a child of
                // its own, so the two fills can be sized independently of it and of each other.
                auto bar = Add<ui::DoubleColorProgressBarScript>(object);
                bar->backgroundRoot = Add<engine::RectTransform>(object);
                bar->firstColorFillRoot = object.CreateChild("First")->AddComponent<engine::RectTransform>();
                bar->secondColorFillRoot = object.CreateChild("Second")->AddComponent<engine::RectTransform>();
                scene_.Bind(bar, id);
                break;
            }
            case P::ToggleButton: {
                auto toggle = Add<ui::ToggleButtonScript>(object);
                toggle->MainButton = Add<engine::Button>(object);
                toggle->mainTransform = Add<engine::RectTransform>(object);
                // The two backgrounds have separate canvas groups on separate children, so each
                // can be faded without touching the other, the knob or the text.
                toggle->backgroundOn = object.CreateChild("On")->AddComponent<engine::CanvasGroup>();
                toggle->backgroundOff = object.CreateChild("Off")->AddComponent<engine::CanvasGroup>();
                auto knob = object.CreateChild("Knob");
                toggle->buttonImage = knob->AddComponent<engine::Image>();
                // Add is used here because the image may already have given the knob a rect; in
                // that case the existing one is taken and no second one is added.
                toggle->buttonTransform = Add<engine::RectTransform>(*knob);
                toggle->text = object.CreateChild("Text")->AddComponent<engine::RichText>();
                scene_.Bind(toggle, id);
                break;
            }
            case P::ScrollRect:
                scene_.Bind(Add<engine::ScrollRect>(object), id);
                break;
            case P::Object:
                // The object is passed by reference, so shared ownership is recovered from the
                // object itself. A new shared_ptr made from its address would start a second count
                // and delete it twice.
                scene_.Bind(std::static_pointer_cast<engine::SceneObject>(object.shared_from_this()), id);
                break;
        }
    }

private:
    engine::SceneBuilder& scene_;
    // Holds the objects made through Object, by identifier. Those created straight from the scene
    // builder are absent, so looking them up here would create another object of the same name.
    std::map<std::string, std::shared_ptr<engine::SceneObject>> objects_;
    // Counts the buttons given a cell so far. It runs on across all canvases, so adding a button
    // row early in the table shifts the cells of the buttons placed after it.
    int placed_ = 0;
};

}  // namespace

MainSceneObjects BuildMainSceneObjects(engine::SceneBuilder& scene) {
    Builder builder(scene);
    // The canvas goes first and the animation root names it as parent, while the camera stands
    // outside the canvas without a parent.
    for (const auto* screen : screens::AllScreens) {
        builder.Row({screen->Canvas, {P::Canvas}});
        builder.Row({screen->AnimationRoot, {P::ShowHide}, screen->Canvas});
        builder.Row({screen->Camera, {P::Camera}});
    }
    for (const auto& row : Rows)
        builder.Row(row);

    BuildGallery(scene, *builder.Object(screens::SplashMenuScreen.Canvas));
    BuildGalleryLists(scene, *builder.Object(screens::SplashMenuScreen.Canvas));
    // The popup and navigation roots come from the table, so these calls must follow it. Made
    // earlier, "Popup/AnimationRoot" would be created here without a parent, and its row could no
    // longer move it under "Popup/Canvas".
    BuildChoicePopup(scene, *builder.Object("Popup/AnimationRoot"));
    BuildMissionsPopup(scene, *builder.Object("Popup/AnimationRoot"));
    BuildNavigationBar(scene, *builder.Object("NavigationMenu/AnimationRoot"));

    // The soft currency's installer sits on the foreground layer: the counters it drives, and the flying icon it
    // copies into its pool, kept inactive as the pool's source.
    auto currency = builder.Object("SoftCurrency")->AddComponent<CurrencyGameInstaller>();
    // The two counter texts have no row in the table: their objects are created here, and the
    // texts are handed to the installer without being bound under an identifier by this code.
    currency->splashMenuSoftCurrencyText = builder.Object("SplashMenu/SoftCurrencyText")->AddComponent<engine::Text>();
    currency->gameMenuSoftCurrencyText = builder.Object("InGameMenu/SoftCurrencyText")->AddComponent<engine::Text>();
    currency->gameMenuSoftCurrencyIcon =
        builder.Object("SplashMenu/SoftCurrencyIcon")->GetComponent<ui::SoftCurrencyIcon>();
    // The parent must be given explicitly, as the name alone would leave the flying icon outside
    // the "SoftCurrency" object.
    auto flying = builder.Object("SoftCurrency/FlyingIcon", "SoftCurrency");
    currency->softCurrencyIcon = AddSoftCurrencyIcon(*flying);
    flying->SetActive(false);
    currency->softCurrencyIconsContainer =
        builder.Object("SoftCurrency/FlyingIcons", "SoftCurrency")->AddComponent<engine::RectTransform>();
    // The installer is listed once its texts, icons and container are filled in, so that it is
    // complete before its bindings are installed.
    scene.AddInstaller(currency);

    // The audio exposer and the transition animators are bound without an identifier, unlike the
    // table's parts, so they are found by type alone. One of each is therefore enough for the
    // scene.
    auto audio = scene.CreateObject("Game/Audio");
    auto exposer = audio->AddComponent<data::AudioExposer>();
    exposer->AudioMixer = std::make_shared<engine::AudioMixer>();
    scene.Bind(exposer);
    auto transitions = scene.CreateObject("TransitionAnimators");
    auto animators = transitions->AddComponent<AvailableTransitionAnimatorsExposer>();
    animators->Animators = AvailableTransitionAnimators::Create();
    scene.Bind(animators);

    MainSceneObjects objects;
    // One colour and one darker colour per category of the shipped catalogue, by index.
    objects.categoryColors =
        std::make_shared<AllCategoryConfigurationScript>(AllCategoryConfigurationScript{{{0.96f, 0.55f, 0.26f, 1.0f},
                                                                                         {0.30f, 0.69f, 0.86f, 1.0f},
                                                                                         {0.55f, 0.78f, 0.33f, 1.0f},
                                                                                         {0.85f, 0.38f, 0.60f, 1.0f}},
                                                                                        {{0.72f, 0.38f, 0.15f, 1.0f},
                                                                                         {0.18f, 0.48f, 0.62f, 1.0f},
                                                                                         {0.36f, 0.55f, 0.20f, 1.0f},
                                                                                         {0.62f, 0.24f, 0.42f, 1.0f}}});
    // The placeholder game's view, given to its installer as one record.
    auto game = std::make_shared<PlaceholderGameScene>();
    // These lookups rely on the table having created the components. A misspelt identifier or a
    // row without the part would not stop the build: Object would return an object lacking the
    // component, and the field would be left null.
    game->endGame = builder.Object("Game/EndGameButton")->GetComponent<engine::Button>();
    game->scoreText = builder.Object("Game/ScoreText")->GetComponent<engine::Text>();
    game->leveltext = builder.Object("Game/LevelText")->GetComponent<engine::Text>();
    game->endGameText = builder.Object("EndGameMenu/EndGameText")->GetComponent<engine::Text>();
    // The row lists only a feedback button, but that part also adds an engine::Button, which is
    // the component read here.
    game->endGameMenuNextLevelButton = builder.Object("EndGameMenu/NextLevelButton")->GetComponent<engine::Button>();
    game->canvas = builder.Object("Game/Canvas")->GetComponent<engine::Canvas>();
    game->camera = builder.Object("Game/Camera")->GetComponent<engine::Camera>();
    game->inGameShowHide =
        builder.Object("Game/AnimationRoot")->GetComponent<ui::AnimatorFamilies::ShowHideAC::Receiver>();
    game->increaseScoreWithAdButton = builder.Object("Game/IncreaseScoreWithAdButton")->GetComponent<engine::Button>();
    objects.gameScene = game;
    return objects;
}

}  // namespace baselode
