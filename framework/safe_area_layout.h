#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "platform/engine/canvas.h"
#include "platform/engine/component.h"
#include "platform/engine/rect.h"
#include "platform/engine/rect_transform.h"
#include "platform/rx/observer.h"

// What the components that fit the interface into the screen's safe area share, so that each keeps only its own
// layout: finding their root canvas, the clipping mask, noticing a new safe area and the room for the banner.

namespace framework {

// The banner's allowance, in canvas units.
inline constexpr float BannerAllowance = 60.0f;

// The first root canvas among the canvases above `component`, inactive ones included; empty when there is none.
std::shared_ptr<engine::Canvas> FindRootCanvas(const engine::Component& component);

// A fitter's clipping mask, when it has one, for the safe area read this frame: off while the root canvas is off,
// otherwise on exactly while the safe area is not the whole screen.
void FitSafeAreaMask(const engine::Ref<engine::RectMask2D>& mask, const engine::Ref<engine::Canvas>& rootCanvas,
                     const engine::Rect& area);

// True when the safe area read this frame is not the one last laid out; `lastSafeArea` then holds it and the
// caller lays it out.
bool TakeNewSafeArea(const engine::Rect& area, engine::Rect& lastSafeArea);

// The safe area's corners as fractions of the screen: the anchors of a rectangle that covers it.
struct SafeAreaAnchors {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
};
SafeAreaAnchors AnchorsOf(const engine::Rect& area);

// With the rectangle's pivot at its centre: while the banner shows, its lower edge rises by the allowance and its
// upper edge stays; otherwise it has no offset from its anchors.
void ApplyBannerAllowance(engine::RectTransform& rect, bool bannerIsVisible);

// Each value of the banner's visibility goes to `bannerIsVisible` and clears `lastSafeArea`, so that the next frame
// lays the safe area out again, with or without the banner's room. The two must outlive the subscription.
[[nodiscard]] rx::Subscription FollowBanner(const std::shared_ptr<rx::IObservable<bool>>& banner, bool& bannerIsVisible,
                                            engine::Rect& lastSafeArea);

}  // namespace framework
