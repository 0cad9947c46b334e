#pragma once

#include <array>

#include <glm/glm.hpp>

#include "platform/engine/rect.h"
#include "platform/engine/transform.h"

namespace engine {

// The transform of a user-interface element: a rectangle placed relative to its parent's rectangle.
//
// The anchors (anchorMin, anchorMax) are fractions of the parent's rectangle; together they span the anchor
// rectangle (a point when both are equal, a stretch otherwise). The element's size is the anchor rectangle's size
// plus sizeDelta; its pivot (a fraction of its own size) sits at anchoredPosition from the anchor rectangle's
// point at the pivot's fractions. The local position follows from these; under a parent without a rectangle the
// anchor rectangle is the point (0, 0).
class RectTransform final : public Transform {
public:
    enum class Axis { Horizontal, Vertical };

    RectTransform() = default;
    RectTransform(const RectTransform&) = default;

    glm::vec2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(const glm::vec2& anchor) { anchorMin_ = anchor; }
    glm::vec2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(const glm::vec2& anchor) { anchorMax_ = anchor; }
    glm::vec2 Pivot() const { return pivot_; }
    void SetPivot(const glm::vec2& pivot) { pivot_ = pivot; }
    glm::vec2 AnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(const glm::vec2& position) { anchoredPosition_ = position; }
    glm::vec2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(const glm::vec2& size) { sizeDelta_ = size; }

    // The lower-left and upper-right corners relative to the anchor rectangle's corners.
    glm::vec2 OffsetMin() const;
    void SetOffsetMin(const glm::vec2& offset);
    glm::vec2 OffsetMax() const;
    void SetOffsetMax(const glm::vec2& offset);

    // The rectangle in the element's own space: its pivot is the origin.
    Rect GetRect() const;
    // Corners in this order: lower left, upper left, upper right, lower right.
    std::array<glm::vec3, 4> GetLocalCorners() const;
    std::array<glm::vec3, 4> GetWorldCorners() const;
    // Makes the element `size` long along the axis, keeping anchors and pivot position.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    glm::vec3 LocalPosition() const override;
    void SetLocalPosition(const glm::vec3& position) override;

private:
    // The parent's rectangle in the parent's space; empty at (0, 0) without a rectangle parent.
    Rect ParentRect() const;
    // The anchor rectangle's point at the pivot's fractions, in the parent's space.
    glm::vec2 AnchorReference() const;

    glm::vec2 anchorMin_ = glm::vec2(0.5f);
    glm::vec2 anchorMax_ = glm::vec2(0.5f);
    glm::vec2 pivot_ = glm::vec2(0.5f);
    glm::vec2 anchoredPosition_ = glm::vec2(0.0f);
    glm::vec2 sizeDelta_ = glm::vec2(100.0f);
    float localZ_ = 0.0f;
};

}  // namespace engine
