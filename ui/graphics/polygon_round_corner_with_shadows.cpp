/*
 * Draws a vertically graded rounded rectangle surrounded by a shadow made of three concentric
 * rings. A rebuild computes the fill and the rings into local lists, appends them to the mesh in a
 * fixed order, then joins neighbouring rings with two triangle bands and closes the fill with a
 * fan. The start indices given to the bands depend on that append order and on the point counts n
 * and m.
 */
#include "ui/graphics/polygon_round_corner_with_shadows.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/engine/rect_transform.h"
#include "ui/graphics/vertex_color.h"

namespace ui {

void PolygonRoundCornerWithShadows::SetColors(const engine::Color& up, const engine::Color& down,
                                              const engine::Color& shadowColor) {
    ColorUp = up;
    ColorDown = down;
    ShadowColorInner = shadowColor;
    SetAllDirty();
}

// Leaves ShadowColorInner as it was, so a shadow colour set earlier survives a change of the fill
// colours.
void PolygonRoundCornerWithShadows::SetColors(const engine::Color& up, const engine::Color& down) {
    ColorUp = up;
    ColorDown = down;
    SetAllDirty();
}

void PolygonRoundCornerWithShadows::SetColors(const engine::Color& uniColor) {
    SetColors(uniColor, uniColor);
}

void PolygonRoundCornerWithShadows::SetUiVertex(std::vector<engine::UIVertex>& list, const glm::vec2& uv,
                                                const glm::vec2& centre, engine::Color32 color, int j,
                                                const std::array<glm::vec2, 4>& points, int m) {
    for (int arc = 0; arc < 4; ++arc) {
        engine::UIVertex vertex = round_corner::MakeVertex(points[static_cast<std::size_t>(arc)] + centre, color);
        vertex.uv[0] = glm::vec4(uv, 0.0f, 0.0f);
        // The list must already hold 4m entries, since at() throws beyond the end. With m 8, point
        // 3 goes to slots 3, 11, 19 and 27.
        list.at(static_cast<std::size_t>(j + arc * m)) = vertex;
    }
}

// start is the index just before the first ring vertex, hence the + 1 in the indices. The two
// rings must be adjacent in the mesh and have equal counts.
void PolygonRoundCornerWithShadows::AddShadowTriangles(engine::MeshBuilder& mesh, int start, int countBorder) {
    const int s = start;
    const int c = countBorder;
    // Each pass splits the quad between points i and i + 1 of both rings into two triangles. It
    // stops at c - 2 because the quad after the last point has to wrap round.
    for (int i = 0; i <= c - 2; ++i) {
        mesh.AddTriangle(s + 1 + i, s + c + 1 + i, s + c + 2 + i);
        mesh.AddTriangle(s + 1 + i, s + c + 2 + i, s + 2 + i);
    }
    // Joins the last point of each ring to its first: with s 32 and c 32 these are (64, 96, 65)
    // and (64, 65, 33).
    mesh.AddTriangle(s + c, s + 2 * c, s + c + 1);
    mesh.AddTriangle(s + c, s + c + 1, s + 1);
}

void PolygonRoundCornerWithShadows::OnPopulateMesh(engine::MeshBuilder& mesh) {
    using round_corner::Corner;
    using round_corner::Extents;
    mesh.Clear();
    const engine::Rect rect = GetPixelAdjustedRect();
    const glm::vec2 pivot = GetRectTransform().Pivot();
    const float hw = rect.width / 2.0f;
    const float hh = rect.height / 2.0f;
    const glm::vec2 centre = round_corner::Centre(rect, pivot);
    const int n = std::max(CornerVertexCount, round_corner::MinCornerVertexCount);
    const engine::Color32 up = TruncatedColor32(ColorUp);
    const engine::Color32 down = TruncatedColor32(ColorDown);
    const engine::Color32 middleFill = BlendColor32(up, down, 0.5f);

    round_corner::FillInput input;
    input.rect = rect;
    input.pivot = pivot;
    input.roundEdges = RoundEdges;
    input.n = n;
    input.centre = middleFill;
    input.color = [&](Corner corner, const glm::vec2& p) {
        const bool top = corner == Corner::TopLeft || corner == Corner::TopRight;
        return BlendColor32(middleFill, top ? up : down, std::abs(p.y / hh));
    };
    std::vector<engine::UIVertex> fill;
    round_corner::WriteFill(input, fill);

    // The shadow rings.
    const int m = std::max(4, n);
    const float step = round_corner::AngleStep(n);
    // The rings keep a rounding of at least 0.1 even when the fill has less, so below that value
    // the inner ring no longer follows the fill's corners.
    const float f = std::max(RoundEdges, 0.1f);
    engine::Color middleColor = ShadowColorInner;
    middleColor.a = ShadowColorInner.a * ShadowRatioAlpha;
    engine::Color outerColor = ShadowColorInner;
    // Only the alpha drops to zero; the ring keeps the shadow's red, green and blue, so the fade
    // does not shift its hue.
    outerColor.a = 0.0f;
    const engine::Color32 innerShadow = TruncatedColor32(ShadowColorInner);
    const engine::Color32 middleShadow = TruncatedColor32(middleColor);
    const engine::Color32 outerShadow = TruncatedColor32(outerColor);

    // The values follow the member order of Extents. For 60, 50, 70, 50 and f 0.5, the radii rl,
    // rr, rt, rb come out as 30, 25, 25, 25.
    auto ringExtents = [f](float xl, float xr, float yt, float yb) {
        return Extents{
            xl, xr, yt, yb, f * std::min(xl, yt), f * std::min(xr, yt), f * std::min(xl, yb), f * std::min(xr, yb)};
    };
    const Extents inner = Extents::Uniform(hw, hh, f * std::min(hw, hh));
    const float k = ShadowRatio;
    // With hw 50, ratio 0.3 and a left size of 0.2, the middle ring reaches 53 and the outer one
    // 60 to the left of the centre.
    const Extents middle = ringExtents(hw + k * hw * SizeShadowLeft, hw + k * hw * SizeShadowRight,
                                       hh + k * hh * SizeShadowTop, hh + k * hh * SizeShadowBottom);
    const Extents outer = ringExtents(hw * (1.0f + SizeShadowLeft), hw * (1.0f + SizeShadowRight),
                                      hh * (1.0f + SizeShadowTop), hh * (1.0f + SizeShadowBottom));
    const auto ringSize = static_cast<std::size_t>(4 * m);
    std::vector<engine::UIVertex> innerRing(ringSize);
    std::vector<engine::UIVertex> middleRing(ringSize);
    std::vector<engine::UIVertex> outerRing(ringSize);
    auto points = [](const Extents& e, round_corner::ArcFactors factors) {
        return std::array<glm::vec2, 4>{
            round_corner::Point(Corner::TopLeft, e, factors), round_corner::Point(Corner::TopRight, e, factors),
            round_corner::Point(Corner::BottomRight, e, factors), round_corner::Point(Corner::BottomLeft, e, factors)};
    };
    const glm::vec2 uv(0.0f);
    for (int j = 0; j < m; ++j) {
        // Sharing one pair of factors puts point j at the same angle on all three rings, which
        // lets the bands pair vertices by index.
        const round_corner::ArcFactors factors = round_corner::Factors(step, j);
        SetUiVertex(innerRing, uv, centre, innerShadow, j, points(inner, factors), m);
        SetUiVertex(middleRing, uv, centre, middleShadow, j, points(middle, factors), m);
        SetUiVertex(outerRing, uv, centre, outerShadow, j, points(outer, factors), m);
    }

    // This order fixes the indices used below: with n and m both 8, the fill takes 0 to 32, the
    // inner ring 33 to 64, the middle 65 to 96 and the outer 97 to 128.
    for (const auto* list : {&fill, &innerRing, &middleRing, &outerRing})
        for (const auto& v : *list)
            mesh.AddVert(v);
    AddShadowTriangles(mesh, 4 * n, 4 * m);
    AddShadowTriangles(mesh, 4 * n + 4 * m, 4 * m);
    // The fan's indices come after the bands although its vertices come first, so drawing in index
    // order puts the fill over the shadow where they overlap.
    round_corner::AddFan(mesh, n);
}

}  // namespace ui
