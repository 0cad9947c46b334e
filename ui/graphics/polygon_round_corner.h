#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/color.h"
#include "platform/engine/graphics.h"
#include "ui/graphics/round_corner_geometry.h"

namespace ui {

// A rectangle with rounded corners in a two-colour gradient (top to bottom, or left to right), each corner arc
// movable by its own offset. Untextured: every vertex has the texture coordinate (0, 0). The tint is not used.
class PolygonRoundCorner : public engine::Graphic, public PlainLayoutValues {
public:
    PolygonRoundCorner() = default;
    PolygonRoundCorner(const PolygonRoundCorner&) = default;

    // Corner radius as a fraction of the smaller half-side.
    float RoundEdges = 0.5f;
    // Points per corner arc; fewer than 2 draw as 2.
    int CornerVertexCount = 8;
    bool HorizontalGradient = false;

    void SetUniColor(const engine::Color& color);
    void SetColors(const engine::Color& one, const engine::Color& two);
    engine::Color ColorOne() const { return colorOne_; }
    engine::Color ColorTwo() const { return colorTwo_; }

    // The corner offsets, as a scene sets them.
    glm::vec2 TopLeft() const { return topLeft_; }
    void SetTopLeft(const glm::vec2& offset) { topLeft_ = offset; }
    glm::vec2 TopRight() const { return topRight_; }
    void SetTopRight(const glm::vec2& offset) { topRight_ = offset; }
    glm::vec2 BottomLeft() const { return bottomLeft_; }
    void SetBottomLeft(const glm::vec2& offset) { bottomLeft_ = offset; }
    glm::vec2 BottomRight() const { return bottomRight_; }
    void SetBottomRight(const glm::vec2& offset) { bottomRight_ = offset; }

    // The fill vertices kept between rebuilds.
    const std::vector<engine::UIVertex>& FillVertices() const { return vertex_; }

protected:
    void OnPopulateMesh(engine::MeshBuilder& mesh) override;

private:
    glm::vec2 topLeft_ = glm::vec2(0.0f);
    glm::vec2 topRight_ = glm::vec2(0.0f);
    glm::vec2 bottomLeft_ = glm::vec2(0.0f);
    glm::vec2 bottomRight_ = glm::vec2(0.0f);
    engine::Color colorOne_ = engine::Color::Clear();
    engine::Color colorTwo_ = engine::Color::Clear();
    std::vector<engine::UIVertex> vertex_;
};

}  // namespace ui
