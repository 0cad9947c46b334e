#include "ui/safe_zone_bottom.h"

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

void SafeZoneBottom::Awake() {
    rootCanvas_ = framework::FindRootCanvas(*this);
    if (!rootCanvas_)
        throw framework::MissingSceneReferenceException("SafeZoneBottom", OwnerName(*this), "rootCanvas");
    if (ownSafeAreaProvider)
        safeAreaProvider_ = std::make_shared<SafeAreaProviderController>();
    if (!safeAreaProvider_)
        throw framework::MissingSceneReferenceException("SafeZoneBottom", OwnerName(*this), "safeAreaProvider");
    RequireSceneReference(rectTransform, *this, "SafeZoneBottom", "rectTransform");
}

void SafeZoneBottom::Start() {
    const auto scaler = canvasScaler.Lock();
    if (!scaler)
        return;
    originalReferenceResolution_ = scaler->ReferenceResolution();
    // The variant with its own provider is never injected, so it has no banner stream to follow.
    if (ownSafeAreaProvider)
        return;
    if (!bannerVisibilityStream_)
        throw framework::MissingSceneReferenceException("SafeZoneBottom", OwnerName(*this), "bannerVisibilityStream");
    // For the life of the object, not only of the component.
    engine::AddTo(framework::FollowBanner(bannerVisibilityStream_, bannerIsVisible_, lastSafeArea_), Owner());
}

void SafeZoneBottom::Update() {
    if (!safeAreaProvider_)
        return;
    const engine::Rect area = safeAreaProvider_->SafeArea();
    framework::FitSafeAreaMask(rectMask2D, rootCanvas_, area);
    if (framework::TakeNewSafeArea(area, lastSafeArea_))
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
        Divide(originalReferenceResolution_.x * width, area.width, resolution.x);
        Divide(originalReferenceResolution_.y * height, area.height - (height - area.height), resolution.y);
        scaler->SetReferenceResolution(resolution);
    }

    framework::ApplyBannerAllowance(*rect, bannerIsVisible_);
}

void SafeZoneBottom::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(rectTransform);
    map.Remap(rectMask2D);
    map.Remap(canvasScaler);
    map.Remap(rootCanvas_);
}

}  // namespace ui
