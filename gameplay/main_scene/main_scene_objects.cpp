/*
 * Turns a table of rows into the main scene's object tree and binds the components under string
 * identifiers. BuildMainSceneObjects first makes the canvas, root and camera of the listed
 * screens, then feeds the table to Builder::Row, which picks a parent, gets the object by name and
 * lets Part add, wire and bind its components. Builder keeps one map from identifier to object, so
 * rows, the composite builders and the currency installer's wiring meet on the same objects by
 * name. An object's parent is fixed when its name is first asked for, so the order of rows and
 * steps decides the hierarchy.
 */
#include "gameplay/main_scene/main_scene_objects.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contracts/ui/click_stream.h"
#include "gameplay/boosters/attributes_button_script.h"
#include "gameplay/currency/currency_installer.h"
#include "gameplay/main_scene/main_scene_composites.h"
#include "gameplay/main_scene/scene_animators.h"
#include "levels/bundles/asset_bundle_downloader_script.h"
#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/collider.h"
#include "platform/engine/graphics.h"
#include "platform/engine/mesh.h"
#include "platform/engine/particles.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/transform.h"
#include "screens/popups/popup_identifiers.h"
#include "screens/requests/transition_animators.h"
#include "screens/state/screen_identifiers.h"
#include "ui/animator/generated/button_feedback_ac.h"
#include "ui/animator/generated/common_button_ac.h"
#include "ui/animator/generated/end_game_animator.h"
#include "ui/animator/generated/end_game_rewarded_popup.h"
#include "ui/animator/generated/in_game_booster_button_controller.h"
#include "ui/animator/generated/in_game_diamond_bonus_controller.h"
#include "ui/animator/generated/show_hide_ac.h"
#include "ui/camera/camera_orbit_script.h"
#include "ui/feedback_button_script.h"
#include "ui/progress_bars.h"
#include "ui/soft_currency_icon.h"

namespace gameplay {
namespace {

using P = ScenePart;

// How long a show or a hide of the scene's own roots takes, as long as a screen change's transition.
constexpr float ShowHideSeconds = 0.3f;

// The objects other than the screens' own roots, canvases and cameras, grouped by where they sit.
const SceneObjectRow Rows[] = {
    // The achievements screen has only its root, for the transition swaps
    {"AchievementsMenu/AnimationRoot", {P::ShowHide}},
    // Loading screen
    {"LoadingMenu/ProgressBar", {P::DoubleColorProgressBar}},
    // Splash screen, its level list, its own popup and the player level
    {"SplashMenu/HideList", {P::CanvasGroup}},
    {"SplashMenu/MissionsChipRoot", {P::Object}},
    {"SplashMenu/PlayerLevel/Container", {P::CanvasGroup}},
    {"SplashMenu/PlayerLevel/LevelText", {P::Text}},
    {"SplashMenu/PlayerLevel/ProgressBar", {P::DoubleColorProgressBar}},
    {"SplashMenu/PlayerLevel/ProgressBar/Text", {P::Text}},
    {"SplashMenu/PlayerLevel/RewardAmountText", {P::Text}},
    {"SplashMenu/PlayerLevel/SoftCurencyIcon", {P::SoftCurrencyIcon}},
    {"Splash/Popup/Root", {P::ShowHide}},
    {"Splash/OfflineRewarded/Root", {P::EndGameRewardedPopup}, "Splash/Popup/Root"},
    {"Splash/OfflineRewarded/TitleText", {P::Text}, "Splash/OfflineRewarded/Root"},
    {"Splash/OfflineRewarded/FirstPhase/Money", {P::Text}, "Splash/OfflineRewarded/Root"},
    {"Splash/OfflineRewarded/CollectedRewardedPhase/Money", {P::Text}, "Splash/OfflineRewarded/Root"},
    {"Splash/OfflineRewarded/RewardedButton", {P::FeedbackButton}, "Splash/OfflineRewarded/Root"},
    {"Splash/OfflineRewarded/CloseButton", {P::FeedbackButton}, "Splash/OfflineRewarded/Root"},
    {"MissionPopup/OKButton", {P::FeedbackButton}, "Splash/Popup/Root"},
    {"MissionPopup/ResetButton", {P::FeedbackButton, P::CanvasGroup}, "Splash/Popup/Root"},
    // Level screen
    {"LevelMenu/AnimationRootBack", {P::ShowHide}},
    {"LevelMenu/BackCamera", {P::Camera}},
    {"LevelMenu/BackCanvas", {P::Canvas}},
    {"LevelMenu/CameraRig", {P::CameraOrbit}},
    {"LevelMenu/CameraRig/Yaw", {}, "LevelMenu/CameraRig"},
    {"LevelMenu/CameraRig/Pitch", {}, "LevelMenu/CameraRig/Yaw"},
    {"LevelMenu/CameraRig/Zoom", {}, "LevelMenu/CameraRig/Pitch"},
    {"LevelMenu/Camera3D", {P::Camera}, "LevelMenu/CameraRig/Zoom"},
    {"LevelMenu/Container", {P::Transform}},
    {"LevelMenu/Background", {P::RectTransform}},
    {"LevelMenu/CloseButton", {P::FeedbackButton}},
    {"LevelMenu/ReplayButton", {P::FeedbackButton}},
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
    // Game screen and the game's own view
    {"InGameMenu/HomeButton", {P::Button}},
    {"InGameMenu/LevelText", {P::RichText}},
    {"Game/BackgroundImage", {P::Image}},
    {"Game/BackgroundImageColor", {P::Image}},
    // The lower panel: the money counter, the upgrade buttons and the tools tab
    {"Game/CurrentValue/Money", {P::Text}},
    {"Game/CurrentValue/MoneyBigFormat", {P::Text}},
    {"Game/CurrentValue/Booster", {P::Transform}},
    {"Game/Tabs/Picks/PicksScrollView", {P::Image, P::ScrollRect}},
    {"Game/Tabs/Picks/PicksArrowLeft", {P::CanvasGroup}},
    {"Game/Tabs/Picks/PicksArrowRight", {P::CanvasGroup}},
    {"Game/Buttons/Picks/Number", {P::AttributesButton}, "Game/Tabs/Picks/PicksScrollView"},
    {"Game/Buttons/Picks/Speed", {P::AttributesButton}, "Game/Tabs/Picks/PicksScrollView"},
    {"Game/Buttons/Picks/Strength", {P::AttributesButton}, "Game/Tabs/Picks/PicksScrollView"},
    {"Game/Buttons/Picks/MoneyPerPieces", {P::AttributesButton}, "Game/Tabs/Picks/PicksScrollView"},
    {"Game/Buttons/MoneyOffline", {P::AttributesButton}},
    {"Game/AnimationRoot", {P::ShowHide}},
    {"Game/Canvas", {P::Canvas}},
    {"Game/CanvasBackground", {P::Canvas}},
    {"Game/Camera2D", {P::Camera}},
    {"Game/CameraOrbit", {P::CameraOrbit}},
    {"Game/CameraOrbit/Yaw", {}, "Game/CameraOrbit"},
    {"Game/CameraOrbit/Pitch", {}, "Game/CameraOrbit/Yaw"},
    {"Game/CameraOrbit/Zoom", {}, "Game/CameraOrbit/Pitch"},
    {"Game/Camera3D", {P::Camera}, "Game/CameraOrbit/Zoom"},
    {"Game/CameraTextMoneyClickSculpture", {P::Camera}},
    {"Game/CameraTextMoneyClickSculptureBoost", {P::Camera}},
    {"Game/TouchRotationZone", {P::RectTransform, P::Button}},
    {"Game/MainMusicAudioSource", {P::Audio}},
    {"Game/MainSoundEffectsAudioSource", {P::Audio}},
    {"InGame/MeshCarvingCameraRoot", {P::Transform}},
    {"InGame/MeshSculptJob/Mold", {P::Mesh, P::BoxCollider}},
    {"InGame/MeshSculptJob/MoneyField", {P::Particles}},
    {"InGame/MeshSculptJob/Target", {P::Mesh}},
    {"InGame/MeshSculptJob/MoneyBlastClick", {P::Particles}},
    {"InGame/MeshSculptJob/MoneyBlastClick/Text", {P::Text}},
    {"InGame/MeshSculptJob/MoneyBlastBoost", {P::Particles}},
    {"InGame/MeshSculptJob/MoneyBlastClickBoost/Text", {P::Text}},
    {"InGame/DiamondBonus/Root", {P::DiamondBonus, P::FeedbackButton}},
    {"InGame/DiamondBonus/SoftCurrencyIcon", {P::SoftCurrencyIcon}, "InGame/DiamondBonus/Root"},
    {"InGame/DiamondBonus/Text", {P::Text}, "InGame/DiamondBonus/Root"},
    {"InGame/Boosters/Money/Root", {P::BoosterButton}},
    {"InGame/Boosters/Money/MultiplierText", {P::Text}, "InGame/Boosters/Money/Root"},
    {"InGame/Boosters/Money/Button", {P::FeedbackButton}, "InGame/Boosters/Money/Root"},
    {"InGame/Boosters/Speed/Root", {P::BoosterButton}},
    {"InGame/Boosters/Speed/Button", {P::FeedbackButton}, "InGame/Boosters/Speed/Root"},
    {"InGame/Boosters/Strength/Root", {P::BoosterButton}},
    {"InGame/Boosters/Strength/Button", {P::FeedbackButton}, "InGame/Boosters/Strength/Root"},
    {"InGame/Boosters/MoneyPerPieces/Root", {P::BoosterButton}},
    {"InGame/Boosters/MoneyPerPieces/Button", {P::FeedbackButton}, "InGame/Boosters/MoneyPerPieces/Root"},
    {"Tutorial/SlideCanvas", {P::CanvasGroup}},
    {"Tutorial/ZoomCanvas", {P::CanvasGroup}},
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
    // End-of-level screen and its reward panel
    {"EndGameMenu/EndGameAnimator", {P::EndGameAnimator}, "EndGameMenu/AnimationRoot", true},
    {"EndGameMenu/NextLevelButton", {P::FeedbackButton}},
    {"EndGameMenu/HomeButton", {P::FeedbackButton}},
    {"EndGameMenu/RetryButton", {P::Button}},
    {"EndGameMenu/PopupBackground", {P::CanvasGroup}},
    {"EndGameMenu/PopupRewarded", {P::ShowHide}},
    {"EndGameMenu/EndGameRewarded/Animator", {P::EndGameRewardedPopup}, "EndGameMenu/PopupRewarded"},
    {"EndGameMenu/EndGameRewarded/TitleText", {P::Text}, "EndGameMenu/EndGameRewarded/Animator"},
    {"EndGameMenu/EndGameRewarded/FirstPhase/Money", {P::Text}, "EndGameMenu/EndGameRewarded/Animator"},
    {"EndGameMenu/EndGameRewarded/CollectedRewardedPhase/Money", {P::Text}, "EndGameMenu/EndGameRewarded/Animator"},
    {"EndGameMenu/EndGameRewarded/RewardedButton", {P::FeedbackButton}, "EndGameMenu/EndGameRewarded/Animator"},
    {"EndGameMenu/EndGameRewarded/CloseButton", {P::FeedbackButton}, "EndGameMenu/EndGameRewarded/Animator"},
    // Navigation bar and the foreground layer
    {"NavigationMenu/AnimationRoot", {P::ShowHide}},
    {"NavigationMenu/Canvas", {P::Canvas}},
    {"NavigationMenu/Camera", {P::Camera}},
    {"NavigationMenu/SoftCurrencyIcon", {P::SoftCurrencyIcon}},
    {"Foreground/Camera", {P::Camera}},
    // Popup layer
    {"Popup/Camera", {P::Camera}},
    {"Popup/Canvas", {P::Canvas}},
    {"Popup/AnimationRoot", {P::ShowHide}, "Popup/Canvas"},
    {"Popup/AcceptButton", {P::FeedbackButton}, "Popup/AnimationRoot"},
    {"Popup/DeclineButton", {P::FeedbackButton}, "Popup/AnimationRoot"},
    {"Popup/NextButton", {P::FeedbackButton}, "Popup/AnimationRoot"},
    {"Popup/Choice/Root", {P::Transform}, "Popup/AnimationRoot"},
    {"Popup/Choice/MainText", {P::RichText}, "Popup/Choice/Root"},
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
    {"Popup/Rewarded/Root", {P::Transform}, "Popup/AnimationRoot"},
    {"Popup/Rewarded/TitleText", {P::RichText}, "Popup/Rewarded/Root"},
    {"Popup/Rewarded/MainText", {P::RichText}, "Popup/Rewarded/Root"},
    {"Popup/Rewarded/MainButton", {P::FeedbackButton}, "Popup/Rewarded/Root"},
    {"Popup/Rewarded/Icon/EndGame", {P::RectTransform}, "Popup/Rewarded/Root"},
    {"Popup/Rewarded/Icon/LevelUnlock", {P::RectTransform}, "Popup/Rewarded/Root"},
    {"Popup/Rate/Root", {P::Transform}, "Popup/AnimationRoot"},
    {"Popup/Rate/RateButton", {P::FeedbackButton}, "Popup/Rate/Root"},
    {"Popup/DownloadAsset/Root", {P::Transform, P::ProgressBar}, "Popup/AnimationRoot"},
    {"Popup/DownloadAsset/MainText", {P::RichText}, "Popup/DownloadAsset/Root"},
    {"Popup/DownloadAsset/MainButton", {P::FeedbackButton}, "Popup/DownloadAsset/Root"},
    {"Popup/DownloadAsset/CloseButtons", {P::FeedbackButton}, "Popup/DownloadAsset/Root"},
    {"Popup/CloseButtons", {P::FeedbackButton}, "Popup/AnimationRoot"},
    // Category bundles
    {"DownloadAssetBundle/Downloader", {P::Downloader}},
    {"DownloadAssetBundle/DownloadButton", {P::FeedbackButton}},
};

// Where an object sits when its row names no parent: the interface layers' roots under their canvases.
const std::pair<std::string_view, std::string_view> DefaultParents[] = {
    {"Game/AnimationRoot", "Game/Canvas"},
    {"Game/BackgroundImage", "Game/CanvasBackground"},
    {"Game/BackgroundImageColor", "Game/CanvasBackground"},
    {"NavigationMenu/AnimationRoot", "NavigationMenu/Canvas"},
    {"Splash/Popup/Root", "SplashMenu/AnimationRoot"},
    {"EndGameMenu/PopupRewarded", "EndGameMenu/AnimationRoot"},
};

// The interface layers that are not screens: what their names start with, and the root their controls sit under.
const std::pair<std::string_view, std::string_view> InterfaceLayers[] = {
    {"Game/", "Game/AnimationRoot"},
    {"InGame/Boosters/", "Game/AnimationRoot"},
    {"InGame/DiamondBonus/", "Game/AnimationRoot"},
    {"NavigationMenu/", "NavigationMenu/AnimationRoot"},
};

// Parts drawn or tapped on a canvas: such an object without a parent row sits under its screen's root, so that
// it shows, hides and takes taps with the screen.
bool IsInterface(ScenePart part) {
    // Only the parts that do not belong on a canvas are listed, so a part newly added to ScenePart
    // counts as interface until it gets a case here. InterfaceRoot needs this to hold for a row's
    // whole part list, so a single listed part keeps the row from being moved under a screen's
    // root.
    switch (part) {
        case P::Camera:
        case P::Canvas:
        case P::Transform:
        case P::ShowHide:
        case P::Particles:
        case P::Audio:
        case P::Mesh:
        case P::Downloader:
        case P::CameraOrbit:
        case P::BoxCollider:
        case P::EndGameAnimator:
            return false;
        default:
            return true;
    }
}

// substr clamps the length to what the text has, so a text shorter than the prefix compares
// unequal instead of reading past its end. An empty prefix matches any text.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Finds the root for a row that names no parent, from the first segment of its identifier. Screens
// are tried before InterfaceLayers and the first match wins. An empty result leaves the choice to
// DefaultParents in Object.
std::string_view InterfaceRoot(const SceneObjectRow& row) {
    // The size is tested on its own because all_of is true for an empty range; without it a bare
    // pivot with no parts would count as interface.
    if (row.parts.size() == 0 || !std::all_of(row.parts.begin(), row.parts.end(), IsInterface))
        return {};
    for (const auto* screen : screens::AllScreens) {
        const std::string_view root = screen->AnimationRoot;
        // The slash stays in the prefix so that only whole first segments match: the root
        // "SplashMenu/AnimationRoot" has its slash at index 10 and yields the 11 characters
        // "SplashMenu/", which "Splash/Popup/Root" does not start with. A root without a slash
        // would give npos + 1 = 0, an empty prefix that claims any identifier.
        const std::string_view prefix = root.substr(0, root.find('/') + 1);
        // A root must not become its own parent: Object would then ask for the same name again and
        // again before the object exists.
        if (StartsWith(row.id, prefix) && row.id != root)
            return root;
    }
    // The prefixes are compared from the start of the identifier, so "InGame/Boosters/Money/Root"
    // does not match "Game/" and goes on to its own entry, which also leads to
    // "Game/AnimationRoot".
    for (const auto& [prefix, root] : InterfaceLayers) {
        if (StartsWith(row.id, prefix) && row.id != root)
            return root;
    }
    // Reached by interface rows whose prefix is in neither list. Together with the early return
    // above, it leaves Object to look for a default parent and otherwise to create the object
    // without one.
    return {};
}

// Holds the state of one build: the scene it fills, the objects made so far by name and the number
// of buttons placed. Children made with CreateChild inside Part are not entered in the map, so
// Object cannot find them by name.
class Builder {
public:
    explicit Builder(engine::SceneBuilder& scene) : scene_(scene) {}

    // Returns the object of that name, creating it on first request, and its parent before it if
    // that is missing too. It adds no components and binds nothing. The parent counts only on
    // creation: for a name already known it is ignored and the object stays where it is. Parent
    // chains must not loop, or the recursion would not end.
    std::shared_ptr<engine::SceneObject> Object(std::string_view id, std::string_view parent = {}) {
        if (parent.empty()) {
            // Defaults matter most when an object is made early as somebody's parent.
            // "Game/CurrentValue/Money" asks for "Game/AnimationRoot", the recursive call has no
            // parent to pass on, and this table still puts that root under "Game/Canvas". The rows
            // of both, further down the table, then just add their components.
            for (const auto& [child, defaultParent] : DefaultParents) {
                if (child == id)
                    parent = defaultParent;
            }
        }
        // The reference is held across the recursive call below, which may insert more names. That
        // works because std::map does not move its elements on insertion; a container that
        // relocates its elements would leave the reference dangling.
        auto& object = objects_[std::string(id)];
        if (!object)
            object = scene_.CreateObject(std::string(id), parent.empty() ? nullptr : Object(parent).get());
        return object;
    }

    // Gets the component or adds it, so that parts on one object can share what they need. A
    // button wanted by both FeedbackButton and Button, for example, is one component and not two.
    template <class T>
    std::shared_ptr<T> Add(engine::SceneObject& object) {
        if (auto existing = object.GetComponent<T>())
            return existing;
        return object.AddComponent<T>();
    }

    // Sets up one generated animator family on an object: the animator with its controller, a
    // dispatcher, and a receiver that drives the animator. The three are bound under the same
    // identifier and told apart by their types.
    template <class TFamily>
    void Family(engine::SceneObject& object, const std::string& id,
                std::shared_ptr<engine::AnimatorController> controller) {
        // Two families on one object would share this animator, because Add returns the one
        // already there, and the later controller would be set over the earlier. A second
        // animation therefore needs a child object of its own.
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
        // An object that already has a rect keeps it and uses up no place. The order of a row's
        // parts matters here: "Game/TouchRotationZone" lists RectTransform before Button, so its
        // rect exists by now and it stays out of the grid.
        if (object.GetRectTransform())
            return;
        auto rect = object.AddComponent<engine::RectTransform>();
        const int column = placed_ % 8;
        const int line = placed_ / 8;
        // The count runs through the whole scene and not per canvas, so two placed buttons do not
        // share a position even on different canvases.
        ++placed_;
        rect->SetSizeDelta(glm::vec2(100.0f, 80.0f));
        rect->SetAnchoredPosition(
            glm::vec2(-420.0f + 120.0f * static_cast<float>(column), -800.0f + 100.0f * static_cast<float>(line)));
    }

    // Builds one row: object first, then its parts in the order listed, then the click hookup that
    // depends on them. A row that names its parent should stand before rows that use its object as
    // theirs, since an object created early as a parent is not moved afterwards.
    void Row(const SceneObjectRow& row) {
        // The row's own parent comes first, then the root found from its prefix; if both are
        // empty, Object looks in DefaultParents.
        auto object = Object(row.id, row.parent.empty() ? InterfaceRoot(row) : row.parent);
        // An unnamed row binds its components with an empty identifier, but its object is still
        // stored under row.id and can be looked up by it. "EndGameMenu/EndGameAnimator" is such a
        // row.
        const std::string id = row.unnamed ? std::string() : std::string(row.id);
        for (ScenePart part : row.parts)
            Part(*object, id, part);
        // A common button's click plays its animation, as the button's click list does in the editor.
        const auto button = object->GetComponent<engine::Button>();
        const auto common = object->GetComponent<ui::AnimatorFamilies::CommonButtonAC::Receiver>();
        // Tested after the whole part list, so it does not matter whether CommonButton or Button
        // comes first in the row. Objects with just one of the two get no subscription.
        if (button && common) {
            // The handler holds the receiver weakly, so the subscription does not keep it alive; a
            // click that arrives after the receiver is gone does nothing. AddTo ties the
            // subscription to the object.
            std::weak_ptr<ui::AnimatorFamilies::CommonButtonAC::Receiver> weak = common;
            engine::AddTo(button->OnClick().Subscribe([weak](rx::Unit) {
                if (auto alive = weak.lock())
                    alive->ClickSet();
            }),
                          *object);
        }
    }

    // Adds what one part stands for and binds it under the identifier. Composite parts fill in the
    // script's fields before binding it. They also create child objects without checking for
    // existing ones, so giving the same composite part twice to an object would duplicate its
    // children.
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
            // The transform is fetched and not added: this part counts on a scene object having
            // one from its creation.
            case P::Transform:
                scene_.Bind(object.GetComponent<engine::Transform>(), id);
                break;
            case P::RectTransform:
                scene_.Bind(Add<engine::RectTransform>(object), id);
                break;
            case P::Image:
                scene_.Bind(Add<engine::Image>(object), id);
                break;
            case P::Button:
                // Comes before the button is added, so that an object without a rect gets its
                // place in the grid first.
                Place(object);
                scene_.Bind(Add<engine::Button>(object), id);
                break;
            // Makes the object a tappable button with a press animation. The script gets the
            // object's Button as well as the receiver and dispatcher of the child, so this part
            // does not touch an animator on the object itself.
            case P::FeedbackButton: {
                Place(object);
                auto button = Add<ui::FeedbackButtonScript>(object);
                button->Button = Add<engine::Button>(object);
                // The press animation sits on a child of its own, so that a button that carries another
                // animator (the diamond bonus) keeps both.
                auto press = object.CreateChild("Press");
                auto animator = press->AddComponent<engine::Animator>();
                animator->SetController(SceneAnimators::ButtonFeedback());
                auto receiver = press->AddComponent<ui::FeedbackButtonScript::ReceiverType>();
                receiver->SetAnimator(animator);
                button->Receiver = receiver;
                button->Dispatcher = press->AddComponent<ui::FeedbackButtonScript::DispatcherType>();
                // The script is bound with its click stream interface named beside its own type,
                // so a consumer can depend on the interface alone.
                scene_.Bind<ui::IClickStream, ui::FeedbackButtonScript>(button, id);
                // Add returns the same Button that was given to the script above. Binding it as
                // well serves consumers that ask for the plain button under this identifier.
                scene_.Bind(Add<engine::Button>(object), id);
                break;
            }
            // The controller is requested for this identifier and duration, whereas the other
            // families take controllers that do not depend on the object.
            case P::ShowHide:
                Family<ui::AnimatorFamilies::ShowHideAC>(
                    object, id, screens::AvailableTransitionAnimators::ShowHideRoot(id, ShowHideSeconds));
                break;
            case P::EndGameRewardedPopup:
                Family<ui::AnimatorFamilies::EndGameRewardedPopup>(object, id, SceneAnimators::EndGameRewardedPopup());
                break;
            case P::EndGameAnimator:
                Family<ui::AnimatorFamilies::EndGameAnimator>(object, id, SceneAnimators::EndGame());
                break;
            case P::DiamondBonus:
                Family<ui::AnimatorFamilies::InGameDiamondBonusController>(object, id, SceneAnimators::DiamondBonus());
                break;
            case P::BoosterButton:
                Family<ui::AnimatorFamilies::InGameBoosterButtonController>(object, id,
                                                                            SceneAnimators::BoosterButton());
                break;
            case P::CommonButton:
                Family<ui::AnimatorFamilies::CommonButtonAC>(object, id, SceneAnimators::CommonButton());
                break;
            case P::Particles:
                scene_.Bind(Add<engine::ParticleSystem>(object), id);
                break;
            case P::Audio:
                scene_.Bind(Add<engine::AudioSource>(object), id);
                break;
            case P::Mesh:
                // Both mesh components share one identifier and are told apart by type, as are the
                // parts of a row that lists several.
                scene_.Bind(Add<engine::MeshFilter>(object), id);
                scene_.Bind(Add<engine::MeshRenderer>(object), id);
                break;
            // The canvas group and the particles sit on the object itself, while the picture goes
            // on a child called "Image". BuildMainSceneObjects also calls this case directly for
            // the flying icon, which has no row.
            case P::SoftCurrencyIcon: {
                auto icon = Add<ui::SoftCurrencyIcon>(object);
                icon->CanvasGroup = Add<engine::CanvasGroup>(object);
                icon->Icon = object.CreateChild("Image")->AddComponent<engine::Image>();
                icon->dustParticleSystem = Add<engine::ParticleSystem>(object);
                scene_.Bind(icon, id);
                break;
            }
            // The object itself serves as the background, and the two fills are its children, each
            // with its own rect.
            case P::DoubleColorProgressBar: {
                auto bar = Add<ui::DoubleColorProgressBarScript>(object);
                bar->backgroundRoot = Add<engine::RectTransform>(object);
                bar->firstColorFillRoot = object.CreateChild("First")->AddComponent<engine::RectTransform>();
                bar->secondColorFillRoot = object.CreateChild("Second")->AddComponent<engine::RectTransform>();
                scene_.Bind(bar, id);
                break;
            }
            // The script's three pieces are children of the object. The one bar in the table, on
            // "Popup/DownloadAsset/Root", is later handed to the bundle downloader as well.
            case P::ProgressBar: {
                auto bar = Add<ui::ProgressBarScript>(object);
                bar->progressTransform = object.CreateChild("Progress")->AddComponent<engine::RectTransform>();
                bar->messageText = object.CreateChild("Message")->AddComponent<engine::RichText>();
                bar->percentText = object.CreateChild("Percent")->AddComponent<engine::RichText>();
                scene_.Bind(bar, id);
                break;
            }
            // Just the toggle script is bound; its inner button is reachable through MainButton
            // and, unlike that of a feedback button, has no binding of its own from this part.
            case P::ToggleButton: {
                auto toggle = Add<ui::ToggleButtonScript>(object);
                toggle->MainButton = Add<engine::Button>(object);
                toggle->mainTransform = Add<engine::RectTransform>(object);
                toggle->backgroundOn = object.CreateChild("On")->AddComponent<engine::CanvasGroup>();
                toggle->backgroundOff = object.CreateChild("Off")->AddComponent<engine::CanvasGroup>();
                auto knob = object.CreateChild("Knob");
                toggle->buttonImage = knob->AddComponent<engine::Image>();
                // Add and not AddComponent, so that a rect the knob may have by now is reused and
                // the image and the script work on the same one.
                toggle->buttonTransform = Add<engine::RectTransform>(*knob);
                toggle->text = object.CreateChild("Text")->AddComponent<engine::RichText>();
                scene_.Bind(toggle, id);
                break;
            }
            // The orbit is a chain of nested pivots: yaw under the rig, pitch under yaw, zoom
            // under pitch. A camera placed under zoom therefore takes on the three in turn.
            case P::CameraOrbit: {
                auto orbit = Add<ui::CameraOrbitScript>(object);
                // Must go from the outside in. Asking for pitch first would create yaw as a mere
                // parent name, without the rig above it, and the later call for yaw would not move
                // it. The pivots' own rows come after the rig's and find these same objects.
                orbit->cameraYaw = Object(id + "/Yaw", id);
                orbit->cameraPitch = Object(id + "/Pitch", id + "/Yaw");
                orbit->cameraZoom = Object(id + "/Zoom", id + "/Pitch");
                scene_.Bind(orbit, id);
                break;
            }
            case P::Downloader:
                scene_.Bind(Add<levels::AssetBundleDownloaderScript>(object), id);
                break;
            case P::ScrollRect:
                scene_.Bind(Add<engine::ScrollRect>(object), id);
                break;
            // Value and prices are texts on children, and each price list gets a single entry. The
            // script alone is bound; its button is reached through the script. This part does not
            // take a place in the button grid.
            case P::AttributesButton: {
                auto button = Add<AttributesButtonScript>(object);
                button->button = Add<engine::Button>(object);
                button->currentValue = object.CreateChild("Value")->AddComponent<engine::Text>();
                button->priceOn = {object.CreateChild("PriceOn")->AddComponent<engine::Text>()};
                button->priceOff = {object.CreateChild("PriceOff")->AddComponent<engine::Text>()};
                scene_.Bind(button, id);
                break;
            }
            case P::BoxCollider:
                scene_.Bind(Add<engine::BoxCollider>(object), id);
                break;
            case P::Object:
                // Binds the object itself and not a component. shared_from_this needs the object
                // to be owned by a shared_ptr already, and the cast brings the result to the
                // SceneObject type under which it is bound.
                scene_.Bind(std::static_pointer_cast<engine::SceneObject>(object.shared_from_this()), id);
                break;
        }
    }

private:
    engine::SceneBuilder& scene_;
    // Keyed by the full identifier, including for rows that bind without a name. An entry is null
    // only while Object is still creating its parent.
    std::map<std::string, std::shared_ptr<engine::SceneObject>> objects_;
    // Number of grid places given out; Place raises it only when it adds a rect.
    int placed_ = 0;
};

}  // namespace

// Runs the build in dependency order: screens, table rows, links between rows, composites,
// currency. The name table lasts only for this call, so what needs an object by name has to be
// wired here.
void BuildMainSceneObjects(engine::SceneBuilder& scene) {
    Builder builder(scene);
    // Screens go before the table because its rows hang controls under these roots. If a row asked
    // for a root first, Object would create it without its canvas, and the screen's own row could
    // no longer move it there.
    for (const auto* screen : screens::AllScreens) {
        builder.Row({screen->Canvas, {P::Canvas}});
        builder.Row({screen->AnimationRoot, {P::ShowHide}, screen->Canvas});
        builder.Row({screen->Camera, {P::Camera}});
    }
    for (const auto& row : Rows)
        builder.Row(row);
    // Links two objects from different rows, so it has to follow the loop. Both components come
    // from their rows' parts; without the Downloader part, GetComponent would find nothing and the
    // assignment would go through a null pointer.
    builder.Object("DownloadAssetBundle/Downloader")
        ->GetComponent<levels::AssetBundleDownloaderScript>()
        ->progressBarScript = builder.Object("Popup/DownloadAsset/Root")->GetComponent<ui::ProgressBarScript>();
    // The viewer's camera is read together with its rig, so the rig is also bound under the camera's identifier.
    scene.Bind(builder.Object("LevelMenu/CameraRig")->GetComponent<ui::CameraOrbitScript>(), "LevelMenu/Camera3D");
    // The composite builders take their parents as plain objects and do not see the builder's name
    // table. They come after the table so that the objects passed in already have their
    // components.
    BuildLevelList(scene, *builder.Object(screens::SplashMenuScreen.Canvas));
    BuildMissionsPopup(scene, *builder.Object("Splash/Popup/Root"));
    BuildNavigationBar(scene, *builder.Object("NavigationMenu/AnimationRoot"));
    BuildSceneServices(scene);

    // The soft currency's installer sits on the foreground layer: the counters it drives, and the flying icon it
    // copies into its pool, kept inactive as the pool's source.
    auto currency = builder.Object("SoftCurrency")->AddComponent<CurrencyInstaller>();
    // The counter texts are handed to the installer through its lists and are not bound to an
    // identifier here.
    currency->gameMenuSoftCurrencyText.push_back(
        builder.Object("InGameMenu/SoftCurrencyText")->AddComponent<engine::Text>());
    // Relies on the SoftCurrencyIcon part of this object's row; if the row lost that part, the
    // field would be left without an icon.
    currency->gameMenuSoftCurrencyIcon =
        builder.Object("NavigationMenu/SoftCurrencyIcon")->GetComponent<ui::SoftCurrencyIcon>();
    currency->splashMenuSoftCurrencyText.push_back(
        builder.Object("SplashMenu/SoftCurrencyText")->AddComponent<engine::Text>());
    auto flying = builder.Object("SoftCurrency/FlyingIcon", "SoftCurrency");
    // Calls Part directly, so the icon gets the same make-up as those in the table while its
    // parent is given by hand. It is also bound, under the identifier passed here.
    builder.Part(*flying, "SoftCurrency/FlyingIcon", P::SoftCurrencyIcon);
    flying->SetActive(false);
    currency->softCurrencyIcon = flying->GetComponent<ui::SoftCurrencyIcon>();
    // The container is a sibling of the flying icon and not its child, so switching the source
    // icon off does not hide what is put in the container.
    currency->softCurrencyIconContainer =
        builder.Object("SoftCurrency/FlyingIcons", "SoftCurrency")->AddComponent<engine::RectTransform>();
    // Registered last, when its fields are filled, so that the installer finds its texts, icons
    // and container whenever the scene runs it.
    scene.AddInstaller(currency);
}

}  // namespace gameplay
