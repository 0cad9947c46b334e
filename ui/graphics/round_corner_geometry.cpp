/*
 * Computes the vertices and triangles of a filled rounded rectangle. AngleStep and Factors turn a
 * point number into arc factors, Point places them at a corner relative to the rectangle's centre,
 * and WriteFill adds offsets, colour and the pivot shift. AddFan relies on the layout WriteFill
 * produces: the centre first, then the four arcs in clockwise order.
 */
#include "ui/graphics/round_corner_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ui::round_corner {

float AngleStep(int n) {
    // Both ends of the arc are points, so n points span n - 1 steps: 8 points give 7 steps of
    // about 0.2244 radians.
    return 1.5707964f / static_cast<float>(n - 1);
}

ArcFactors Factors(float step, int k) {
    const float theta = step * static_cast<float>(k);
    // The cosine and sine in double precision, rounded to single precision.
    const auto cosine = static_cast<float>(std::cos(static_cast<double>(theta)));
    const auto sine = static_cast<float>(std::sin(static_cast<double>(theta)));
    return {1.0f - cosine, 1.0f - sine};
}

glm::vec2 Point(Corner corner, const Extents& e, ArcFactors f) {
    // c runs from 0 to 1 along an arc while s runs from 1 to 0. Swapping them at alternate corners
    // keeps the direction clockwise: top left goes from (-xl, yt - rt) to (rl - xl, yt).
    switch (corner) {
        case Corner::TopLeft:
            return {e.rl * f.c - e.xl, e.yt - e.rt * f.s};
        case Corner::TopRight:
            return {e.xr - e.rr * f.s, e.yt - e.rt * f.c};
        case Corner::BottomRight:
            return {e.xr - e.rr * f.c, e.rb * f.s - e.yb};
        case Corner::BottomLeft:
            break;
    }
    return {e.rl * f.s - e.xl, e.rb * f.c - e.yb};
}

glm::vec2 Centre(const engine::Rect& rect, const glm::vec2& pivot) {
    const float hw = rect.width / 2.0f;
    const float hh = rect.height / 2.0f;
    return {hw - rect.width * pivot.x, hh - rect.height * pivot.y};
}

engine::UIVertex MakeVertex(const glm::vec2& position, engine::Color32 color) {
    engine::UIVertex vertex;
    vertex.position = glm::vec3(position, 0.0f);
    vertex.color = color;
    return vertex;
}

void WriteFill(const FillInput& input, std::vector<engine::UIVertex>& vertices) {
    const int n = input.n;
    const std::size_t count = static_cast<std::size_t>(4 * n + 1);
    if (vertices.size() != count)
        vertices = std::vector<engine::UIVertex>(count);
    const float hw = input.rect.width / 2.0f;
    const float hh = input.rect.height / 2.0f;
    const glm::vec2 centre = Centre(input.rect, input.pivot);
    const float radius = input.roundEdges * std::min(hw, hh);
    const Extents extents = Extents::Uniform(hw, hh, radius);
    const float step = AngleStep(n);
    vertices[0] = MakeVertex(centre, input.centre);
    for (int i = 1; i <= n; ++i) {
        const ArcFactors f = Factors(step, i - 1);
        for (int arc = 0; arc < 4; ++arc) {
            const auto corner = static_cast<Corner>(arc);
            // The colour callback receives the point with its offset but without the centre shift,
            // so moving a corner changes its colour while moving the pivot does not.
            const glm::vec2 p = Point(corner, extents, f) + input.offsets[static_cast<std::size_t>(arc)];
            // Arc numbers start at 0 and i at 1, leaving slot 0 to the centre: with n 8, the
            // top-right arc begins at slot 9.
            vertices[static_cast<std::size_t>(arc * n + i)] = MakeVertex(p + centre, input.color(corner, p));
        }
    }
}

void AddFan(engine::MeshBuilder& mesh, int n) {
    for (int k = 1; k <= 4 * n - 1; ++k)
        mesh.AddTriangle(0, k, k + 1);
    mesh.AddTriangle(0, 4 * n, 1);
}

}  // namespace ui::round_corner
