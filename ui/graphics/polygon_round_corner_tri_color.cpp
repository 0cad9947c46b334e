/*
 * Draws a rounded rectangle that fades vertically from a middle colour to separate top and bottom
 * colours. The setters store all three and mark the whole graphic dirty, and the rebuild passes a
 * height-based colour callback to the shared fill code.
 */
#include "ui/graphics/polygon_round_corner_tri_color.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/rect_transform.h"
#include "ui/graphics/vertex_color.h"

namespace ui {

void PolygonRoundCornerTriColor::SetUniColor(const engine::Color& color) {
    SetColors(color, color, color);
}

void PolygonRoundCornerTriColor::SetColors(const engine::Color& up, const engine::Color& middle,
                                           const engine::Color& down) {
    colorUp_ = up;
    colorMiddle_ = middle;
    colorDown_ = down;
    SetAllDirty();
}

void PolygonRoundCornerTriColor::OnPopulateMesh(engine::MeshBuilder& mesh) {
    using round_corner::Corner;
    mesh.Clear();
    const engine::Rect rect = GetPixelAdjustedRect();
    const float hh = rect.height / 2.0f;
    const engine::Color32 up = TruncatedColor32(colorUp_);
    const engine::Color32 down = TruncatedColor32(colorDown_);
    const engine::Color32 middle = TruncatedColor32(colorMiddle_);

    round_corner::FillInput input;
    input.rect = rect;
    input.pivot = GetRectTransform().Pivot();
    input.roundEdges = RoundEdges;
    input.n = std::max(CornerVertexCount, round_corner::MinCornerVertexCount);
    input.centre = middle;
    // The corner chooses the end colour and the height the weight: with hh 50, a top point at y 25
    // is halfway from middle to up.
    input.color = [&](Corner corner, const glm::vec2& p) {
        const bool top = corner == Corner::TopLeft || corner == Corner::TopRight;
        return BlendColor32(middle, top ? up : down, std::abs(p.y / hh));
    };
    round_corner::WriteFill(input, vertex_);
    // AddFan refers to vertices by index, so the centre must land at index 0 of the cleared mesh.
    for (const auto& v : vertex_)
        mesh.AddVert(v);
    round_corner::AddFan(mesh, input.n);
}

}  // namespace ui
