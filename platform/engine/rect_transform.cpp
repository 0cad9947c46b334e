/*
 * Computes a rectangle's size and place from its anchors, pivot, anchored position and size delta.
 * Nothing derived is stored: each query asks the parent again, up the chain, so a change to a
 * parent shows at once in its children. The setters turn the wanted result back into the stored
 * values.
 */
#include "platform/engine/rect_transform.h"

namespace engine {

Rect RectTransform::ParentRect() const {
    // The cast gives null both for no parent and for a parent that is a plain transform.
    const auto* parent = dynamic_cast<const RectTransform*>(Parent());
    return parent != nullptr ? parent->GetRect() : Rect{};
}

glm::vec2 RectTransform::AnchorReference() const {
    const Rect parent = ParentRect();
    const glm::vec2 lower = parent.Min() + parent.Size() * anchorMin_;
    const glm::vec2 upper = parent.Min() + parent.Size() * anchorMax_;
    // With a parent from (-200, -100) to (200, 100) and both anchors at (0.5, 1), this is (0,
    // 100).
    return lower + (upper - lower) * pivot_;
}

glm::vec3 RectTransform::LocalPosition() const {
    const glm::vec2 position = AnchorReference() + anchoredPosition_;
    return {position.x, position.y, localZ_};
}

void RectTransform::SetLocalPosition(const glm::vec3& position) {
    // The inverse of LocalPosition, so the result depends on the anchors, pivot and parent at the
    // time of the call.
    anchoredPosition_ = glm::vec2(position.x, position.y) - AnchorReference();
    localZ_ = position.z;
}

glm::vec2 RectTransform::OffsetMin() const {
    return anchoredPosition_ - sizeDelta_ * pivot_;
}

void RectTransform::SetOffsetMin(const glm::vec2& offset) {
    const glm::vec2 change = offset - OffsetMin();
    sizeDelta_ -= change;
    // Keeps the upper-right corner still. With pivot 0.5 and a change of 10, the size falls by 10
    // and the position rises by 5, so OffsetMax is unchanged.
    anchoredPosition_ += change * (glm::vec2(1.0f) - pivot_);
}

glm::vec2 RectTransform::OffsetMax() const {
    return anchoredPosition_ + sizeDelta_ * (glm::vec2(1.0f) - pivot_);
}

void RectTransform::SetOffsetMax(const glm::vec2& offset) {
    const glm::vec2 change = offset - OffsetMax();
    sizeDelta_ += change;
    // The mirror case: the lower-left corner stays.
    anchoredPosition_ += change * pivot_;
}

Rect RectTransform::GetRect() const {
    const glm::vec2 size = ParentRect().Size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

std::array<glm::vec3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = GetRect();
    return {glm::vec3(r.XMin(), r.YMin(), 0.0f), glm::vec3(r.XMin(), r.YMax(), 0.0f),
            glm::vec3(r.XMax(), r.YMax(), 0.0f), glm::vec3(r.XMax(), r.YMin(), 0.0f)};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    std::array<glm::vec3, 4> corners = GetLocalCorners();
    for (glm::vec3& corner : corners)
        corner = TransformPoint(corner);
    return corners;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    // Stretched anchors already supply part of the length: for 50 in a parent of 200 with anchors
    // 0 and 1, the delta is -150.
    sizeDelta_[i] = size - ParentRect().Size()[i] * (anchorMax_[i] - anchorMin_[i]);
}

}  // namespace engine
