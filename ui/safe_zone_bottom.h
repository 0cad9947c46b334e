#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "contracts/data/localization_manager.h"
#include "framework/banner_visibility_stream.h"
#include "framework/safe_area_layout.h"
#include "platform/di/injection.h"
#include "platform/engine/animator.h"
#include "platform/engine/canvas.h"
#include "platform/engine/color.h"
#include "platform/engine/component.h"
#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "platform/engine/rect.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/disposable.h"
#include "ui/feedback_button_script.h"
#include "ui/safe_area_provider.h"

namespace ui {

// Fits a bottom-anchored panel into the safe area and leaves room for the advertising banner while it shows.
class SafeZoneBottom : public engine::Behaviour {
public:
    static constexpr float BannerMinSize = framework::BannerAllowance;

    SafeZoneBottom() = default;
    SafeZoneBottom(const SafeZoneBottom&) = default;

    engine::Ref<engine::RectTransform> rectTransform;
    // Optional: on only while the safe area is smaller than the screen.
    engine::Ref<engine::RectMask2D> rectMask2D;
    // Optional: its reference resolution follows the safe area.
    engine::Ref<engine::CanvasScaler> canvasScaler;
    // Set in the scene: the component reads the screen's safe area itself and takes no banner signal.
    bool ownSafeAreaProvider = false;

    std::shared_ptr<engine::Canvas> RootCanvas() const { return rootCanvas.Lock(); }
    const engine::Rect& LastSafeArea() const { return lastSafeArea; }
    glm::vec2 OriginalReferenceResolution() const { return originalReferenceResolution; }
    bool BannerIsVisible() const { return bannerIsVisible; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    void ApplySafeArea(const engine::Rect& area);

    DI_INJECT(di::Optional(safeAreaProvider), di::Optional(bannerVisibilityStream))
    std::shared_ptr<framework::ISafeAreaProvider> safeAreaProvider;
    engine::Ref<engine::Canvas> rootCanvas;
    engine::Rect lastSafeArea;
    glm::vec2 originalReferenceResolution = glm::vec2(0.0f);
    std::shared_ptr<framework::IBannerVisibilityStream> bannerVisibilityStream;
    bool bannerIsVisible = false;
};

enum class ChoicePopupButtonsConfiguration : int { AcceptAndCloseButton = 1, AcceptAndDeclineButton = 2 };

// The body of the template game's two-choice popup: title, description, an optional picture and its buttons.
class ChoicePopup : public engine::Behaviour {
public:
    ChoicePopup() = default;
    ChoicePopup(const ChoicePopup&) = default;

    // The owner's table of popup pictures; not read here.
    std::shared_ptr<void> ChoicePopupImagesConfiguration;
    engine::Ref<FeedbackTextButtonScript> AcceptButton;
    engine::Ref<FeedbackTextButtonScript> DeclineButton;
    engine::Ref<FeedbackButtonScript> CloseButton;
    engine::Ref<engine::RectTransform> descriptionImageContainerRoot;
    engine::Ref<engine::RichText> titleTextfield;
    engine::Ref<engine::RichText> descriptionTextfield;
    engine::Ref<engine::Transform> descriptionImageOriginalParent;

    void Clear();
    // framework::ArgumentOutOfRangeException naming `configuration` and the value for any other value.
    void SetButtonsConfiguration(ChoicePopupButtonsConfiguration configuration);
    void SetChoicePopupTexts(const std::string& descriptionText);
    void SetChoicePopupTexts(const std::string& titleText, const std::string& descriptionText);
    void SetChoicePopupDescriptionImage(const std::shared_ptr<engine::SceneObject>& descriptionImage);

    std::shared_ptr<engine::SceneObject> CurrentDescriptionImage() const { return currentDescriptionImage.Lock(); }

protected:
    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    void RemoveDescriptionImage();
    data::ILocalizationManager& Localization() const;

    DI_INJECT(localizationManager)
    std::shared_ptr<data::ILocalizationManager> localizationManager;
    engine::Ref<engine::SceneObject> currentDescriptionImage;
};

// Colour comparisons within a tolerance and alpha replacement.
class ColorExtension {
public:
    ColorExtension() = delete;

    // Red, green and blue each differ by strictly less than `precision`; alpha is ignored.
    static bool IsSameColor(const engine::Color& a, const engine::Color& b, double precision = 0.01);
    static bool IsSameColorAndAlpha(const engine::Color& a, const engine::Color& b, double precision = 0.01);

    // `alpha` × 255 cut to a whole number, kept within 0..255 (NaN: 0).
    static engine::Color32 GetColorWithCustomAlpha(const engine::Color32& color, float alpha);
    static engine::Color32 GetColorWithCustomAlpha(const engine::Color32& color, std::uint8_t alpha);
    static engine::Color GetColorWithCustomAlpha(const engine::Color& color, float alpha);
};

// Switches a behaviour off while the root canvas above it is off: on at once, off one frame later and only if
// the canvas is still off then.
class BasicWorkAround : public engine::Behaviour {
public:
    std::shared_ptr<engine::Canvas> RootCanvas() const { return rootCanvas.Lock(); }

protected:
    BasicWorkAround() = default;
    BasicWorkAround(const BasicWorkAround& other) : engine::Behaviour(other), rootCanvas(other.rootCanvas) {}

    // The behaviour to switch; empty: nothing to do.
    virtual std::shared_ptr<engine::Behaviour> Behaviour() const = 0;
    virtual const char* ComponentName() const = 0;

    // Finds the root canvas, once: moving the object later does not change which canvas it follows.
    void Awake() override;
    // The engine has no notice of canvas changes above an object, so the hierarchy is watched each frame: any
    // object above it moved (its own parent or a farther one), or any canvas above it or its root canvas switched,
    // checks again.
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ReferenceMap& map) override { map.Remap(rootCanvas); }

private:
    // Every object above this one, nearest first, the enabled flag of every canvas on the way, and that of the root
    // canvas it follows (which may no longer be on the way).
    struct Hierarchy {
        std::vector<const engine::SceneObject*> objects;
        std::vector<bool> canvasesEnabled;
        bool rootEnabled = false;
        bool operator==(const Hierarchy&) const = default;
    };
    Hierarchy Above() const;
    void Check();
    engine::Routine SwitchAfterOneFrame();

    engine::Ref<engine::Canvas> rootCanvas;
    rx::Subscription routine;
    Hierarchy watched;
};

// Keeps the animator on its own object off while its canvas is off.
class AnimatorWorkAround : public BasicWorkAround {
public:
    AnimatorWorkAround() = default;
    AnimatorWorkAround(const AnimatorWorkAround& other) : BasicWorkAround(other), animator(other.animator) {}

    std::shared_ptr<engine::Animator> GetAnimator() const { return animator.Lock(); }

protected:
    void Awake() override;
    std::shared_ptr<engine::Behaviour> Behaviour() const override { return animator.Lock(); }
    const char* ComponentName() const override { return "AnimatorWorkAround"; }
    void RemapReferences(const engine::ReferenceMap& map) override {
        BasicWorkAround::RemapReferences(map);
        map.Remap(animator);
    }

private:
    engine::Ref<engine::Animator> animator;
};

}  // namespace ui
