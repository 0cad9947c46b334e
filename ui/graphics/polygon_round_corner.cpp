/*
 * Builds a rounded rectangle coloured by a two-colour gradient. The colour setters store their
 * values and mark the vertices dirty; a later rebuild packs the rectangle, pivot, corner offsets
 * and a colour callback into a FillInput. WriteFill turns that into vertices held in vertex_,
 * which are copied to the cleared mesh before AddFan indexes them.
 */
#include "ui/graphics/polygon_round_corner.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/rect_transform.h"
#include "ui/graphics/vertex_color.h"

namespace ui {

void PolygonRoundCorner::SetUniColor(const engine::Color& color) {
    colorOne_ = color;
    colorTwo_ = color;
    SetVerticesDirty();
}

void PolygonRoundCorner::SetColors(const engine::Color& one, const engine::Color& two) {
    colorOne_ = one;
    colorTwo_ = two;
    SetVerticesDirty();
}

void PolygonRoundCorner::OnPopulateMesh(engine::MeshBuilder& mesh) {
    using round_corner::Corner;
    mesh.Clear();
    const engine::Rect rect = GetPixelAdjustedRect();
    const float hw = rect.width / 2.0f;
    const float hh = rect.height / 2.0f;
    const engine::Color32 one = TruncatedColor32(colorOne_);
    const engine::Color32 two = TruncatedColor32(colorTwo_);
    const engine::Color32 centre = BlendColor32(one, two, 0.5f);
    const bool horizontal = HorizontalGradient;

    round_corner::FillInput input;
    input.rect = rect;
    input.pivot = GetRectTransform().Pivot();
    input.roundEdges = RoundEdges;
    input.n = std::max(CornerVertexCount, round_corner::MinCornerVertexCount);
    // The order must match the Corner enumerators, because WriteFill looks offsets up by corner
    // number: bottom right comes before bottom left.
    input.offsets = {topLeft_, topRight_, bottomRight_, bottomLeft_};
    input.centre = centre;
    input.color = [&](Corner corner, const glm::vec2& p) {
        if (horizontal) {
            const bool left = corner == Corner::TopLeft || corner == Corner::BottomLeft;
            // A zero width without offsets makes this weight 0 / 0; the blend takes NaN as 0,
            // which leaves the centre colour.
            return BlendColor32(centre, left ? one : two, std::abs(p.x / hw));
        }
        const bool top = corner == Corner::TopLeft || corner == Corner::TopRight;
        return BlendColor32(centre, top ? one : two, std::abs(p.y / hh));
    };
    round_corner::WriteFill(input, vertex_);
    for (const auto& v : vertex_)
        mesh.AddVert(v);
    round_corner::AddFan(mesh, input.n);
}

}  // namespace ui
