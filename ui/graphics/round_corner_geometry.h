#pragma once

#include <array>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/color.h"
#include "platform/engine/graphics.h"

namespace ui {

// The corner arcs and the filled outline that the rounded-rectangle graphics share. Points are relative to the
// rectangle's centre; the mesh shifts them by the centre's place relative to the pivot.
namespace round_corner {

enum class Corner { TopLeft = 0, TopRight = 1, BottomRight = 2, BottomLeft = 3 };

// The smallest point count an arc can have: one point divides the quarter turn by zero.
inline constexpr int MinCornerVertexCount = 2;

// The angle step between the n points of a quarter arc, in single precision.
float AngleStep(int n);

// 1 - cos and 1 - sin of point k's angle.
struct ArcFactors {
    float c = 0.0f;
    float s = 0.0f;
};
ArcFactors Factors(float step, int k);

// The corner points for half-extents left/right (xl, xr), top/bottom (yt, yb) and the radii of the left and
// right arcs' horizontal offsets (rl, rr) and of the top and bottom arcs' vertical offsets (rt, rb).
struct Extents {
    float xl, xr, yt, yb;
    float rl, rr, rt, rb;
    static Extents Uniform(float x, float y, float r) { return {x, x, y, y, r, r, r, r}; }
};
glm::vec2 Point(Corner corner, const Extents& e, ArcFactors f);

// What the fill needs: the rectangle and pivot, the radius fraction, the arc point count, and the colour of
// each arc vertex from its corner and its point relative to the centre (after any corner offset).
struct FillInput {
    engine::Rect rect{};
    glm::vec2 pivot = glm::vec2(0.5f);
    float roundEdges = 0.0f;
    int n = MinCornerVertexCount;
    std::array<glm::vec2, 4> offsets{};  // by Corner
    engine::Color32 centre{};
    std::function<engine::Color32(Corner, const glm::vec2&)> color;
};

// The centre of the rectangle relative to the pivot.
glm::vec2 Centre(const engine::Rect& rect, const glm::vec2& pivot);

// Writes the 4n + 1 fill vertices into `vertices` (resized only when its length differs).
void WriteFill(const FillInput& input, std::vector<engine::UIVertex>& vertices);

// The fan round the centre: (0, k, k + 1) for k = 1 .. 4n - 1, then (0, 4n, 1).
void AddFan(engine::MeshBuilder& mesh, int n);

// A vertex at a point, with its colour and texture coordinate (0, 0).
engine::UIVertex MakeVertex(const glm::vec2& position, engine::Color32 color);

}  // namespace round_corner

// Seven plain layout values that nothing sets; a graphic that draws its own shape answers them as they stand.
class PlainLayoutValues : public engine::ILayoutElement {
public:
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float MinWidth() const override { return minWidth_; }
    float PreferredWidth() const override { return preferredWidth_; }
    float FlexibleWidth() const override { return flexibleWidth_; }
    float MinHeight() const override { return minHeight_; }
    float PreferredHeight() const override { return preferredHeight_; }
    float FlexibleHeight() const override { return flexibleHeight_; }
    int LayoutPriority() const override { return layoutPriority_; }
    void SetMinWidth(float value) { minWidth_ = value; }
    void SetPreferredWidth(float value) { preferredWidth_ = value; }
    void SetFlexibleWidth(float value) { flexibleWidth_ = value; }
    void SetMinHeight(float value) { minHeight_ = value; }
    void SetPreferredHeight(float value) { preferredHeight_ = value; }
    void SetFlexibleHeight(float value) { flexibleHeight_ = value; }
    void SetLayoutPriority(int value) { layoutPriority_ = value; }

private:
    float minWidth_ = 0.0f;
    float preferredWidth_ = 0.0f;
    float flexibleWidth_ = 0.0f;
    float minHeight_ = 0.0f;
    float preferredHeight_ = 0.0f;
    float flexibleHeight_ = 0.0f;
    int layoutPriority_ = 0;
};

}  // namespace ui
