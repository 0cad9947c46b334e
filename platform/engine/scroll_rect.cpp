/*
 * Moves a content rectangle inside a view, either by a drag step or to a normalized horizontal
 * position. Both ways end in a change of the content's anchored position, and no scroll position
 * is stored. The position is measured afresh on each read or write, from the content's world
 * corners brought into the view's local space.
 */
#include "platform/engine/scroll_rect.h"

#include <algorithm>
#include <array>
#include <memory>

#include "platform/engine/scene_object.h"

namespace engine {

bool ScrollRect::Drag(const glm::vec2& delta) {
    const auto content = content_.Lock();
    if (!content || IsDestroyed() || !IsActiveAndEnabled())
        return false;
    const glm::vec2 step(horizontal_ ? delta.x : 0.0f, vertical_ ? delta.y : 0.0f);
    // Motion only on a switched-off axis ends here, so the caller hears that nothing moved.
    if (step == glm::vec2(0.0f))
        return false;
    content->SetAnchoredPosition(content->AnchoredPosition() + step);
    return true;
}

namespace {

struct Span {
    float viewMin = 0.0f;
    float contentMin = 0.0f;
    // Content width minus view width, in the view's space.
    float room = 0.0f;
};

// The horizontal extents of the view and of the content, both in the view's local space.
void Measure(const RectTransform& view, const RectTransform& content, Span& span) {
    const Rect viewRect = view.GetRect();
    const std::array<glm::vec3, 4> corners = content.GetWorldCorners();
    float minX = view.InverseTransformPoint(corners[0]).x;
    float maxX = minX;
    // Taking the extremes of all four corners gives the right extent even when the content is
    // turned or mirrored relative to the view.
    for (const glm::vec3& corner : corners) {
        const float x = view.InverseTransformPoint(corner).x;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
    }
    span.viewMin = viewRect.x;
    span.contentMin = minX;
    span.room = (maxX - minX) - viewRect.width;
}

}  // namespace

float ScrollRect::HorizontalNormalizedPosition() const {
    const auto content = content_.Lock();
    const auto view = IsDestroyed() ? nullptr : GetComponent<RectTransform>();
    Span span;
    if (!content || !view)
        return 0.0f;
    Measure(*view, *content, span);
    // Returning here also keeps a room of 0 out of the division below.
    if (span.room <= 0.0f)
        return span.viewMin > span.contentMin ? 1.0f : 0.0f;
    return (span.viewMin - span.contentMin) / span.room;
}

void ScrollRect::SetHorizontalNormalizedPosition(float position) {
    const auto content = content_.Lock();
    const auto view = IsDestroyed() ? nullptr : GetComponent<RectTransform>();
    Span span;
    if (!content || !view)
        return;
    Measure(*view, *content, span);
    if (span.room <= 0.0f)
        return;
    // With viewMin -50, room 200 and position 0.25, the content's left edge must stand at -100;
    // from -50 that is a shift of -50.
    const float wantedMin = span.viewMin - std::clamp(position, 0.0f, 1.0f) * span.room;
    // The shift in the view's space, carried into the space the content's anchored position lives in.
    glm::vec3 shift = view->TransformVector(glm::vec3(wantedMin - span.contentMin, 0.0f, 0.0f));
    // Without a parent the world-space shift is used as it stands.
    if (const Transform* parent = content->Parent())
        shift = parent->InverseTransformVector(shift);
    content->SetAnchoredPosition(content->AnchoredPosition() + glm::vec2(shift.x, 0.0f));
}

}  // namespace engine
