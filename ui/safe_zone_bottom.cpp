#include "ui/safe_zone_bottom.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "framework/exceptions.h"
#include "framework/safe_area_layout.h"
#include "platform/engine/screen.h"
#include "ui/scene_reference.h"

namespace ui {

namespace {

// A quotient only when the denominator is a positive number; otherwise the caller keeps what it had.
bool Divide(float numerator, float denominator, float& result) {
    if (!(denominator > 0.0f))
        return false;
    result = numerator / denominator;
    return true;
}

}  // namespace

// --- SafeZoneBottom --------------------------------------------------------------------------------------------

void SafeZoneBottom::Awake() {
    rootCanvas = framework::FindRootCanvas(*this);
    if (!rootCanvas)
        throw framework::MissingSceneReferenceException("SafeZoneBottom", OwnerName(*this), "rootCanvas");
    if (ownSafeAreaProvider)
        safeAreaProvider = std::make_shared<SafeAreaProviderController>();
    if (!safeAreaProvider)
        throw framework::MissingSceneReferenceException("SafeZoneBottom", OwnerName(*this), "safeAreaProvider");
    RequireSceneReference(rectTransform, *this, "SafeZoneBottom", "rectTransform");
}

void SafeZoneBottom::Start() {
    const auto scaler = canvasScaler.Lock();
    if (!scaler)
        return;
    originalReferenceResolution = scaler->ReferenceResolution();
    // The variant with its own provider is never injected, so it has no banner stream to follow.
    if (ownSafeAreaProvider)
        return;
    if (!bannerVisibilityStream)
        throw framework::MissingSceneReferenceException("SafeZoneBottom", OwnerName(*this), "bannerVisibilityStream");
    // For the life of the object, not only of the component.
    engine::AddTo(framework::FollowBanner(bannerVisibilityStream, bannerIsVisible, lastSafeArea), Owner());
}

void SafeZoneBottom::Update() {
    if (!safeAreaProvider)
        return;
    const engine::Rect area = safeAreaProvider->SafeArea();
    framework::FitSafeAreaMask(rectMask2D, rootCanvas, area);
    if (framework::TakeNewSafeArea(area, lastSafeArea))
        ApplySafeArea(area);
}

void SafeZoneBottom::ApplySafeArea(const engine::Rect& area) {
    const float width = static_cast<float>(engine::Screen::Width());
    const float height = static_cast<float>(engine::Screen::Height());
    const auto rect = RequireSceneReference(rectTransform, *this, "SafeZoneBottom", "rectTransform");
    // The upper anchor stays as the scene set it.
    rect->SetAnchorMin(framework::AnchorsOf(area).min);

    if (const auto scaler = canvasScaler.Lock()) {
        // The unsafe height is taken off twice, which leaves the authored layout room at both ends.
        glm::vec2 resolution = scaler->ReferenceResolution();
        Divide(originalReferenceResolution.x * width, area.width, resolution.x);
        Divide(originalReferenceResolution.y * height, area.height - (height - area.height), resolution.y);
        scaler->SetReferenceResolution(resolution);
    }

    framework::ApplyBannerAllowance(*rect, bannerIsVisible);
}

void SafeZoneBottom::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(rectTransform);
    map.Remap(rectMask2D);
    map.Remap(canvasScaler);
    map.Remap(rootCanvas);
}

// --- ChoicePopup -----------------------------------------------------------------------------------------------

data::ILocalizationManager& ChoicePopup::Localization() const {
    if (!localizationManager)
        throw framework::MissingSceneReferenceException("ChoicePopup", OwnerName(*this), "localizationManager");
    return *localizationManager;
}

void ChoicePopup::RemoveDescriptionImage() {
    if (const auto image = currentDescriptionImage.Lock())
        engine::Destroy(*image);
    currentDescriptionImage.Reset();
}

void ChoicePopup::Clear() {
    RemoveDescriptionImage();
    RequireSceneReference(AcceptButton, *this, "ChoicePopup", "AcceptButton")
        ->SetText(Localization().Get("ChoicePopup_Accept_Button"));
    RequireSceneReference(DeclineButton, *this, "ChoicePopup", "DeclineButton")
        ->SetText(Localization().Get("ChoicePopup_Decline_Button"));
}

void ChoicePopup::SetButtonsConfiguration(ChoicePopupButtonsConfiguration configuration) {
    bool decline = false;
    switch (configuration) {
        case ChoicePopupButtonsConfiguration::AcceptAndDeclineButton:
            decline = true;
            break;
        case ChoicePopupButtonsConfiguration::AcceptAndCloseButton:
            decline = false;
            break;
        default:
            throw framework::ArgumentOutOfRangeException(
                "configuration", "Specified argument was out of the range of valid values. Actual value was " +
                                     std::to_string(static_cast<int>(configuration)) + ".");
    }
    const auto accept = RequireSceneReference(AcceptButton, *this, "ChoicePopup", "AcceptButton");
    const auto declineButton = RequireSceneReference(DeclineButton, *this, "ChoicePopup", "DeclineButton");
    const auto close = RequireSceneReference(CloseButton, *this, "ChoicePopup", "CloseButton");
    accept->Owner().SetActive(true);
    declineButton->Owner().SetActive(decline);
    close->Owner().SetActive(!decline);
}

void ChoicePopup::SetChoicePopupTexts(const std::string& descriptionText) {
    RequireSceneReference(titleTextfield, *this, "ChoicePopup", "titleTextfield")->Owner().SetActive(false);
    RequireSceneReference(descriptionTextfield, *this, "ChoicePopup", "descriptionTextfield")->SetText(descriptionText);
}

void ChoicePopup::SetChoicePopupTexts(const std::string& titleText, const std::string& descriptionText) {
    SetChoicePopupTexts(descriptionText);
    const auto title = RequireSceneReference(titleTextfield, *this, "ChoicePopup", "titleTextfield");
    title->SetText(titleText);
    title->Owner().SetActive(true);
}

void ChoicePopup::SetChoicePopupDescriptionImage(const std::shared_ptr<engine::SceneObject>& descriptionImage) {
    RemoveDescriptionImage();
    if (!descriptionImage)
        return;
    const auto container =
        RequireSceneReference(descriptionImageContainerRoot, *this, "ChoicePopup", "descriptionImageContainerRoot");
    currentDescriptionImage = descriptionImage;
    descriptionImage->SetParent(&container->Owner(), false);
}

void ChoicePopup::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(AcceptButton);
    map.Remap(DeclineButton);
    map.Remap(CloseButton);
    map.Remap(descriptionImageContainerRoot);
    map.Remap(titleTextfield);
    map.Remap(descriptionTextfield);
    map.Remap(descriptionImageOriginalParent);
    map.Remap(currentDescriptionImage);
}

// --- ColorExtension --------------------------------------------------------------------------------------------

bool ColorExtension::IsSameColor(const engine::Color& a, const engine::Color& b, double precision) {
    const auto near = [precision](float x, float y) {
        return std::abs(static_cast<double>(x) - static_cast<double>(y)) < precision;
    };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b);
}

bool ColorExtension::IsSameColorAndAlpha(const engine::Color& a, const engine::Color& b, double precision) {
    return IsSameColor(a, b, precision) && std::abs(static_cast<double>(a.a) - static_cast<double>(b.a)) < precision;
}

engine::Color32 ColorExtension::GetColorWithCustomAlpha(const engine::Color32& color, float alpha) {
    // Cut towards zero, as the cast always did, but kept within a byte: out-of-range casts are undefined.
    const float scaled = alpha * 255.0f;
    std::uint8_t byte = 0;
    if (!std::isnan(scaled))
        byte = static_cast<std::uint8_t>(std::clamp(std::trunc(scaled), 0.0f, 255.0f));
    return {color.r, color.g, color.b, byte};
}

engine::Color32 ColorExtension::GetColorWithCustomAlpha(const engine::Color32& color, std::uint8_t alpha) {
    return {color.r, color.g, color.b, alpha};
}

engine::Color ColorExtension::GetColorWithCustomAlpha(const engine::Color& color, float alpha) {
    return {color.r, color.g, color.b, alpha};
}

// --- Workarounds -----------------------------------------------------------------------------------------------

BasicWorkAround::Hierarchy BasicWorkAround::Above() const {
    Hierarchy hierarchy;
    for (const engine::SceneObject* object = Owner().Parent(); object != nullptr; object = object->Parent())
        hierarchy.objects.push_back(object);
    for (const auto& canvas : GetComponentsInParent<engine::Canvas>(true))
        hierarchy.canvasesEnabled.push_back(canvas->Enabled());
    const auto root = rootCanvas.Lock();
    hierarchy.rootEnabled = root && root->Enabled();
    return hierarchy;
}

void BasicWorkAround::Awake() {
    rootCanvas = framework::FindRootCanvas(*this);
    if (!rootCanvas)
        throw framework::MissingSceneReferenceException(ComponentName(), OwnerName(*this), "rootCanvas");
    watched = Above();
    if (IsActiveAndEnabled())
        Check();
}

void BasicWorkAround::Update() {
    Hierarchy now = Above();
    if (now == watched)
        return;
    watched = std::move(now);
    Check();
}

void BasicWorkAround::Check() {
    const auto behaviour = Behaviour();
    const auto root = rootCanvas.Lock();
    if (!behaviour || !root)
        return;
    if (routine)
        routine->Dispose();
    routine.reset();
    if (!IsActiveAndEnabled())
        return;
    if (root->Enabled())
        behaviour->SetEnabled(true);
    else
        routine = StartRoutine(SwitchAfterOneFrame());
}

engine::Routine BasicWorkAround::SwitchAfterOneFrame() {
    co_await engine::WaitForNextFrame();
    const auto behaviour = Behaviour();
    const auto root = rootCanvas.Lock();
    if (behaviour && root)
        behaviour->SetEnabled(root->Enabled());
}

void BasicWorkAround::OnDestroy() {
    if (routine)
        routine->Dispose();
    routine.reset();
}

void AnimatorWorkAround::Awake() {
    animator = GetComponent<engine::Animator>();
    BasicWorkAround::Awake();
}

}  // namespace ui
