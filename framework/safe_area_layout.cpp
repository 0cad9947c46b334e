/*
 * Turns the screen's safe area into anchors, mask state and banner offsets. The caller keeps the
 * last area: TakeNewSafeArea compares against it and FollowBanner resets it, so a banner change
 * leads to a new layout through the same path as a new area.
 */
#include "framework/safe_area_layout.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/rx/rx.h"

namespace framework {

namespace {

float ScreenWidth() {
    return static_cast<float>(engine::Screen::Width());
}

float ScreenHeight() {
    return static_cast<float>(engine::Screen::Height());
}

}  // namespace

std::shared_ptr<engine::Canvas> FindRootCanvas(const engine::Component& component) {
    for (const auto& canvas : component.GetComponentsInParent<engine::Canvas>(true)) {
        if (canvas->IsRootCanvas())
            return canvas;
    }
    return nullptr;
}

void FitSafeAreaMask(const engine::Ref<engine::RectMask2D>& mask, const engine::Ref<engine::Canvas>& rootCanvas,
                     const engine::Rect& area) {
    const auto clip = mask.Lock();
    if (!clip)
        return;
    const auto root = rootCanvas.Lock();
    // A root canvas that is gone does not switch the mask off; the area alone then decides.
    if (root && !root->Enabled()) {
        clip->SetEnabled(false);
        return;
    }
    const engine::Rect wholeScreen{0.0f, 0.0f, ScreenWidth(), ScreenHeight()};
    clip->SetEnabled(area != wholeScreen);
}

bool TakeNewSafeArea(const engine::Rect& area, engine::Rect& lastSafeArea) {
    if (area == lastSafeArea)
        return false;
    lastSafeArea = area;
    return true;
}

SafeAreaAnchors AnchorsOf(const engine::Rect& area) {
    const float width = ScreenWidth();
    const float height = ScreenHeight();
    // On a 1000 by 2000 screen, the area {0, 100, 1000, 1800} gives min (0, 0.05) and max (1,
    // 0.95).
    return {{area.x / width, area.y / height}, {(area.x + area.width) / width, (area.y + area.height) / height}};
}

void ApplyBannerAllowance(engine::RectTransform& rect, bool bannerIsVisible) {
    if (bannerIsVisible) {
        // With 60 units and a centred pivot, the height shrinks by 30 at each edge and the centre
        // moves up 30: the lower edge rises 60, the upper stays.
        rect.SetAnchoredPosition({0.0f, BannerAllowance / 2.0f});
        rect.SetSizeDelta({0.0f, -BannerAllowance});
    } else {
        rect.SetAnchoredPosition(glm::vec2(0.0f));
        rect.SetSizeDelta(glm::vec2(0.0f));
    }
}

rx::Subscription FollowBanner(const std::shared_ptr<rx::IObservable<bool>>& banner, bool& bannerIsVisible,
                              engine::Rect& lastSafeArea) {
    // Captures references, not copies.
    return rx::From(banner).Subscribe([&bannerIsVisible, &lastSafeArea](bool visible) {
        bannerIsVisible = visible;
        lastSafeArea = engine::Rect{};
    });
}

}  // namespace framework
