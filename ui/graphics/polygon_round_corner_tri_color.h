#pragma once

#include <vector>

#include "platform/engine/color.h"
#include "platform/engine/graphics.h"
#include "ui/graphics/round_corner_geometry.h"

namespace ui {

// A rectangle with rounded corners: the middle colour at the centre, fading to the upper colour towards the top
// and the lower colour towards the bottom. Untextured; the tint is not used.
class PolygonRoundCornerTriColor : public engine::Graphic, public PlainLayoutValues {
public:
    PolygonRoundCornerTriColor() = default;
    PolygonRoundCornerTriColor(const PolygonRoundCornerTriColor&) = default;

    float RoundEdges = 0.5f;
    // Points per corner arc; fewer than 2 draw as 2.
    int CornerVertexCount = 8;

    void SetUniColor(const engine::Color& color);
    void SetColors(const engine::Color& up, const engine::Color& middle, const engine::Color& down);
    engine::Color ColorUp() const { return colorUp_; }
    engine::Color ColorMiddle() const { return colorMiddle_; }
    engine::Color ColorDown() const { return colorDown_; }

    const std::vector<engine::UIVertex>& FillVertices() const { return vertex_; }

protected:
    void OnPopulateMesh(engine::MeshBuilder& mesh) override;

private:
    engine::Color colorUp_ = engine::Color::Clear();
    engine::Color colorMiddle_ = engine::Color::Clear();
    engine::Color colorDown_ = engine::Color::Clear();
    std::vector<engine::UIVertex> vertex_;
};

}  // namespace ui
