#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/color.h"
#include "platform/engine/graphics.h"
#include "ui/graphics/round_corner_geometry.h"

namespace ui {

// A rectangle with rounded corners in a vertical two-colour gradient, inside a soft shadow border that fades
// from the inner shadow colour at the shape's edge, through a fainter middle ring, to transparent. Untextured;
// the tint is not used.
class PolygonRoundCornerWithShadows : public engine::Graphic, public PlainLayoutValues {
public:
    PolygonRoundCornerWithShadows() = default;
    PolygonRoundCornerWithShadows(const PolygonRoundCornerWithShadows&) = default;

    float RoundEdges = 0.5f;
    // Where the middle ring lies between the shape's edge (0) and the shadow's outer edge (1).
    float ShadowRatio = 0.3f;
    // Alpha factor of the middle ring.
    float ShadowRatioAlpha = 0.2f;
    // Points per corner arc of the fill; fewer than 2 draw as 2 (the rings keep at least 4).
    int CornerVertexCount = 8;
    // Shadow widths as fractions of the half-width (left, right) and half-height (top, bottom).
    float SizeShadowLeft = 0.0f;
    float SizeShadowRight = 0.0f;
    float SizeShadowTop = 0.0f;
    float SizeShadowBottom = 0.0f;
    engine::Color ColorUp = engine::Color::Clear();
    engine::Color ColorDown = engine::Color::Clear();
    engine::Color ShadowColorInner = engine::Color::Clear();

    void SetColors(const engine::Color& up, const engine::Color& down, const engine::Color& shadowColor);
    void SetColors(const engine::Color& up, const engine::Color& down);
    void SetColors(const engine::Color& uniColor);

    // Writes point j of each corner of one ring: list[j], list[j + m], list[j + 2m], list[j + 3m] hold the
    // top-left, top-right, bottom-right and bottom-left points, shifted by the centre.
    static void SetUiVertex(std::vector<engine::UIVertex>& list, const glm::vec2& uv, const glm::vec2& centre,
                            engine::Color32 color, int j, const std::array<glm::vec2, 4>& points, int m);
    // The 2c triangles of the band between ring start + 1 .. start + c and ring start + c + 1 .. start + 2c.
    static void AddShadowTriangles(engine::MeshBuilder& mesh, int start, int countBorder);

protected:
    void OnPopulateMesh(engine::MeshBuilder& mesh) override;
};

}  // namespace ui
