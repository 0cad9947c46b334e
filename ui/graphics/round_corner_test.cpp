/*
 * Checks the meshes of the three rounded-rectangle graphics against positions, colours and indices
 * worked out by hand. Most tests create a component through the fixture, set its fields, call
 * Rebuild and read the resulting mesh. The expected vertex numbers assume the shared layout:
 * centre at 0, then the top-left, top-right, bottom-right and bottom-left arcs, followed by any
 * shadow rings.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "platform/engine/color.h"
#include "platform/engine/graphics.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "ui/graphics/polygon_round_corner.h"
#include "ui/graphics/polygon_round_corner_tri_color.h"
#include "ui/graphics/polygon_round_corner_with_shadows.h"
#include "ui/graphics/vertex_color.h"

namespace ui {
namespace {

using engine::Color;
using engine::Color32;

// The channels are 0 or 1, so they convert to exactly 0 or 255 and any truncation seen in a test
// comes from blending.
constexpr Color Red{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color Blue{0.0f, 0.0f, 1.0f, 1.0f};
constexpr Color Green{0.0f, 1.0f, 0.0f, 1.0f};

class RoundCornerTest : public ::testing::Test {
protected:
    template <class T>
    std::shared_ptr<T> Make(glm::vec2 size, glm::vec2 pivot = glm::vec2(0.5f)) {
        // Size and pivot are set here, before a test's first Rebuild, so that the first mesh
        // already has the requested geometry.
        auto object = engine::SceneObject::Create("Shape");
        auto graphic = object->AddComponent<T>();
        object->GetRectTransform()->SetSizeDelta(size);
        object->GetRectTransform()->SetPivot(pivot);
        return graphic;
    }
    static glm::vec2 Position(const engine::MeshBuilder& mesh, int index) {
        return glm::vec2(mesh.Vertex(index).position);
    }
    static void ExpectNear(glm::vec2 actual, glm::vec2 expected) {
        // The tolerance absorbs single-precision error from the trigonometry, which keeps arc ends
        // from landing exactly on the edges.
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    }

    // As a fixture member it is built before the test body runs and destroyed after the body's own
    // shapes have gone out of scope.
    engine::testing::EngineScope engine_;
};

TEST(UiVertexColor, ConversionTruncatesAndBlendsInEightBits) {
    // 0.5 * 255 is 127.5, which is cut to 127 and not rounded to 128. Values outside 0 to 1 clamp,
    // and NaN becomes 0.
    EXPECT_EQ(TruncatedColor32({0.5f, 1.5f, -1.0f, std::nanf("")}), (Color32{127, 255, 0, 0}));
    EXPECT_EQ(BlendColor32({255, 0, 0, 255}, {0, 0, 255, 255}, 0.5f), (Color32{127, 0, 127, 255}));
    // A weight of 2 clamps to 1 and gives the second colour; the NaN weight below acts as 0 and
    // gives the first. The gradients depend on both for displaced corners and flat rectangles.
    EXPECT_EQ(BlendColor32({0, 0, 0, 0}, {200, 200, 200, 200}, 2.0f), (Color32{200, 200, 200, 200}));
    EXPECT_EQ(BlendColor32({10, 10, 10, 10}, {200, 200, 200, 200}, std::nanf("")), (Color32{10, 10, 10, 10}));
}

TEST_F(RoundCornerTest, VertexAndTriangleCountsFollowThePointCount) {
    // With n points per fill arc and m per ring arc, the fill has 4n + 1 vertices, the shadow
    // shape 4n + 1 + 12m, and its triangles number 4n + 16m. For n 2 and m 4 that is 9, 57 and 72.
    struct Row {
        int cornerVertexCount;
        int fillVertices;
        int shadowVertices;
        int shadowTriangles;
    };
    // Fewer than 2 points draw as 2; the shadow rings keep at least 4 points per corner.
    for (const Row row : {Row{8, 33, 129, 160}, Row{2, 9, 57, 72}, Row{1, 9, 57, 72}, Row{0, 9, 57, 72},
                          Row{-3, 9, 57, 72}, Row{50, 201, 801, 1000}}) {
        SCOPED_TRACE(row.cornerVertexCount);
        auto plain = Make<PolygonRoundCorner>({100.0f, 60.0f});
        plain->CornerVertexCount = row.cornerVertexCount;
        plain->Rebuild();
        EXPECT_EQ(plain->Mesh().VertexCount(), row.fillVertices);
        // The fan has one triangle for each outline vertex, so the centre is subtracted before
        // multiplying by three indices.
        EXPECT_EQ(plain->Mesh().IndexCount(), (row.fillVertices - 1) * 3);
        auto tri = Make<PolygonRoundCornerTriColor>({100.0f, 60.0f});
        tri->CornerVertexCount = row.cornerVertexCount;
        tri->Rebuild();
        EXPECT_EQ(tri->Mesh().VertexCount(), row.fillVertices);
        auto shadow = Make<PolygonRoundCornerWithShadows>({100.0f, 60.0f});
        shadow->CornerVertexCount = row.cornerVertexCount;
        shadow->Rebuild();
        EXPECT_EQ(shadow->Mesh().VertexCount(), row.shadowVertices);
        EXPECT_EQ(shadow->Mesh().IndexCount(), row.shadowTriangles * 3);
    }
}

TEST_F(RoundCornerTest, FillIsAFanRoundTheCentreClosedOnTheFirstPoint) {
    auto shape = Make<PolygonRoundCorner>({100.0f, 60.0f});
    // Two points per corner give eight outline vertices, few enough to list the whole fan,
    // including the closing triangle (0, 8, 1).
    shape->CornerVertexCount = 2;
    shape->Rebuild();
    EXPECT_EQ(shape->Mesh().Indices(),
              (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 7, 0, 7, 8, 0, 8, 1}));
    for (const auto& v : shape->Mesh().Vertices()) {
        EXPECT_EQ(v.uv[0], glm::vec4(0.0f));
        EXPECT_EQ(v.position.z, 0.0f);
        // MakeVertex sets only position and colour, so the normal keeps its zero default.
        EXPECT_EQ(v.normal, glm::vec3(0.0f));
    }
}

TEST_F(RoundCornerTest, ArcPointsRunClockwiseFromEdgeToEdgeShiftedByTheCentre) {
    struct Row {
        const char* name;
        glm::vec2 size;
        glm::vec2 pivot;
        float roundEdges;
        int n;
        int index;
        glm::vec2 expected;
    };
    // 200 x 100 with the pivot at the lower left: the centre is (100, 50), hw 100, hh 50.
    const glm::vec2 wide(200.0f, 100.0f);
    const glm::vec2 lowerLeft(0.0f);
    // The wide rows have radius 0.5 * 50 = 25, so the first arc starts at x 100 - 100 = 0 and y 50
    // + 50 - 25 = 75. The chamfer row has radius 0.4 * 50 = 20, which puts its second point at x
    // -50 + 20 = -30. With no rounding all eight points of an arc share the corner, so index 5
    // stands for any of them.
    const std::vector<Row> rows = {
        {"centre", wide, lowerLeft, 0.5f, 8, 0, {100.0f, 50.0f}},
        {"top-left start on the left edge", wide, lowerLeft, 0.5f, 8, 1, {0.0f, 75.0f}},
        {"top-left end on the top edge", wide, lowerLeft, 0.5f, 8, 8, {25.0f, 100.0f}},
        {"top-right start on the top edge", wide, lowerLeft, 0.5f, 8, 9, {175.0f, 100.0f}},
        {"top-right end on the right edge", wide, lowerLeft, 0.5f, 8, 16, {200.0f, 75.0f}},
        {"bottom-right start", wide, lowerLeft, 0.5f, 8, 17, {200.0f, 25.0f}},
        {"bottom-right end", wide, lowerLeft, 0.5f, 8, 24, {175.0f, 0.0f}},
        {"bottom-left start", wide, lowerLeft, 0.5f, 8, 25, {25.0f, 0.0f}},
        {"bottom-left end", wide, lowerLeft, 0.5f, 8, 32, {0.0f, 25.0f}},
        {"chamfer corner", {100.0f, 100.0f}, glm::vec2(0.5f), 0.4f, 2, 2, {-30.0f, 50.0f}},
        {"no rounding: corner point", {100.0f, 100.0f}, glm::vec2(0.5f), 0.0f, 8, 5, {-50.0f, 50.0f}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto shape = Make<PolygonRoundCorner>(row.size, row.pivot);
        shape->RoundEdges = row.roundEdges;
        shape->CornerVertexCount = row.n;
        shape->Rebuild();
        ExpectNear(Position(shape->Mesh(), row.index), row.expected);
    }
}

TEST_F(RoundCornerTest, FullRoundingOfASquareIsACircle) {
    auto shape = Make<PolygonRoundCornerTriColor>({80.0f, 80.0f});
    // A radius equal to both half-sides moves all four arc centres to the centre of the square, so
    // each outline point lies 40 away from it.
    shape->RoundEdges = 1.0f;
    shape->Rebuild();
    // Starts at 1 because vertex 0 is the centre itself.
    for (int i = 1; i < shape->Mesh().VertexCount(); ++i)
        EXPECT_NEAR(glm::length(Position(shape->Mesh(), i)), 40.0f, 1e-3f) << i;
}

TEST_F(RoundCornerTest, VerticalAndHorizontalGradientsBlendFromTheMidpoint) {
    auto shape = Make<PolygonRoundCorner>({100.0f, 100.0f});
    shape->SetColors(Red, Blue);
    shape->Rebuild();
    // The reference is taken once and read again after the second rebuild, so it must refer to the
    // graphic's live mesh and not to a copy.
    const auto& mesh = shape->Mesh();
    const Color32 midpoint{127, 0, 127, 255};
    EXPECT_EQ(mesh.Vertex(0).color, midpoint);
    // Top edge points take colour one exactly, bottom edge points colour two.
    EXPECT_EQ(mesh.Vertex(8).color, (Color32{255, 0, 0, 255}));
    // Vertices 8 and 9 end the top-left arc and begin the top-right one, both at y 50, where the
    // weight is exactly 1. Vertex 24 ends the bottom-right arc at y -50.
    EXPECT_EQ(mesh.Vertex(9).color, (Color32{255, 0, 0, 255}));
    EXPECT_EQ(mesh.Vertex(24).color, (Color32{0, 0, 255, 255}));
    // Where the left edge meets the top-left arc: blend(midpoint, one, (hh - R) / hh) = 0.5.
    EXPECT_EQ(mesh.Vertex(1).color, BlendColor32(midpoint, {255, 0, 0, 255}, 0.5f));
    // Half of the way from 127 to 255 is 191, and from 127 to 0 it is 63.5, cut to 63.
    EXPECT_EQ(mesh.Vertex(1).color, (Color32{191, 0, 63, 255}));

    shape->HorizontalGradient = true;
    // HorizontalGradient is a plain field and marks nothing, so without this call the next Rebuild
    // would leave the old colours in place.
    shape->SetVerticesDirty();
    shape->Rebuild();
    // The left edge points take colour one, the right edge points colour two.
    EXPECT_EQ(mesh.Vertex(1).color, (Color32{255, 0, 0, 255}));
    EXPECT_EQ(mesh.Vertex(32).color, (Color32{255, 0, 0, 255}));
    EXPECT_EQ(mesh.Vertex(16).color, (Color32{0, 0, 255, 255}));
    EXPECT_EQ(mesh.Vertex(17).color, (Color32{0, 0, 255, 255}));
}

TEST_F(RoundCornerTest, CornerOffsetMovesTheArcAndItsColourClampedAboveOne) {
    auto shape = Make<PolygonRoundCorner>({100.0f, 100.0f});
    // Without rounding, all points of the bottom-left arc start at (-50, -50), so the offset alone
    // decides where vertex 25 lies.
    shape->RoundEdges = 0.0f;
    shape->SetColors(Red, Blue);
    shape->SetBottomLeft({10.0f, 30.0f});
    shape->Rebuild();
    const auto& mesh = shape->Mesh();
    // Bottom-left point at (-40, -20): t = 20 / 50 towards colour two.
    ExpectNear(Position(mesh, 25), {-40.0f, -20.0f});
    EXPECT_EQ(mesh.Vertex(25).color, BlendColor32({127, 0, 127, 255}, {0, 0, 255, 255}, 0.4f));
    // The corner now sits at y -50 - 70 = -120, a weight of 120 / 50 = 2.4, which clamps to colour
    // two. The setter only stores the offset, hence the explicit dirty mark.
    shape->SetBottomLeft({0.0f, -70.0f});
    shape->SetVerticesDirty();
    shape->Rebuild();
    EXPECT_EQ(mesh.Vertex(25).color, (Color32{0, 0, 255, 255}));
}

TEST_F(RoundCornerTest, TriColourCentreIsTheMiddleColourAndEdgesBlendByHeight) {
    auto shape = Make<PolygonRoundCornerTriColor>({100.0f, 100.0f});
    shape->SetColors(Red, Green, Blue);
    shape->Rebuild();
    const auto& mesh = shape->Mesh();
    EXPECT_EQ(mesh.Vertex(0).color, (Color32{0, 255, 0, 255}));
    EXPECT_EQ(mesh.Vertex(8).color, (Color32{255, 0, 0, 255}));
    EXPECT_EQ(mesh.Vertex(24).color, (Color32{0, 0, 255, 255}));
    // Vertex 1 is at y 25 and vertex 32 at y -25, so both are halfway between the middle colour
    // and their end colour.
    EXPECT_EQ(mesh.Vertex(1).color, BlendColor32({0, 255, 0, 255}, {255, 0, 0, 255}, 0.5f));
    EXPECT_EQ(mesh.Vertex(32).color, BlendColor32({0, 255, 0, 255}, {0, 0, 255, 255}, 0.5f));
}

TEST_F(RoundCornerTest, DegenerateRectangleDrawsEveryPointAtTheCentreInTheCentreColour) {
    // Covers both sides zero and each side zero alone, because width and height are divided by
    // separately.
    for (const glm::vec2 size : {glm::vec2(0.0f), glm::vec2(0.0f, 40.0f), glm::vec2(40.0f, 0.0f)}) {
        auto shape = Make<PolygonRoundCorner>(size);
        shape->SetColors(Red, Blue);
        shape->Rebuild();
        ASSERT_EQ(shape->Mesh().VertexCount(), 33);
        // The colour weights may be 0 / 0 here, but the positions only multiply by the half-sides
        // and must stay finite.
        for (const auto& v : shape->Mesh().Vertices())
            EXPECT_FALSE(std::isnan(v.position.x) || std::isnan(v.position.y));
    }
    auto flat = Make<PolygonRoundCornerWithShadows>({0.0f, 0.0f});
    flat->SetColors(Red, Blue, Green);
    flat->Rebuild();
    // Vertices 1 to 32 are the fill's outline. Their weight is NaN, so they keep the red and blue
    // midpoint.
    for (int i = 1; i <= 32; ++i)
        EXPECT_EQ(flat->Mesh().Vertex(i).color, (Color32{127, 0, 127, 255})) << i;
}

TEST_F(RoundCornerTest, ShadowRingsFollowTheirSizesAndFadeToTransparent) {
    auto shape = Make<PolygonRoundCornerWithShadows>({100.0f, 100.0f});
    shape->SetColors(Red, Blue, Color{0.0f, 0.0f, 0.0f, 1.0f});
    shape->SizeShadowLeft = 0.2f;
    shape->SizeShadowTop = 0.4f;
    shape->Rebuild();
    const auto& mesh = shape->Mesh();
    // The default 8 points per corner give a fill of 33 vertices, so the inner ring starts at 33
    // and each ring takes 32.
    const int inner = 33;
    const int middle = inner + 32;
    const int outer = middle + 32;
    // Ring colours: inner, alpha times 0.2 (51), transparent.
    EXPECT_EQ(mesh.Vertex(inner).color, (Color32{0, 0, 0, 255}));
    EXPECT_EQ(mesh.Vertex(middle).color, (Color32{0, 0, 0, 51}));
    EXPECT_EQ(mesh.Vertex(outer).color, (Color32{0, 0, 0, 0}));
    // The inner ring has the fill's outline.
    for (int j = 0; j < 32; ++j)
        ExpectNear(Position(mesh, inner + j), Position(mesh, 1 + j));
    // Outer ring, top-left start: XL = 60, YT = 70, rL = 0.5 * 60, rT = 0.5 * min(60, 50) = 25.
    ExpectNear(Position(mesh, outer), {-60.0f, 45.0f});
    // Top-left end: (rL - XL, YT) = (-30, 70).
    ExpectNear(Position(mesh, outer + 7), {-30.0f, 70.0f});
    // Middle ring (ratio 0.3): XL = 53, YT = 56, rL = 26.5, rT = 25.
    ExpectNear(Position(mesh, middle + 7), {-26.5f, 56.0f});
    // Bottom-right of the outer ring is not widened: XR = YB = 50.
    ExpectNear(Position(mesh, outer + 16), {50.0f, -25.0f});

    // Triangles: the inner-to-middle band, the middle-to-outer band, then the fan.
    const auto& indices = mesh.Indices();
    // The first two triangles form the quad between points 33 and 34 of the inner ring and 65 and
    // 66 of the middle ring.
    const std::vector<int> first(indices.begin(), indices.begin() + 6);
    EXPECT_EQ(first, (std::vector<int>{33, 65, 66, 33, 66, 34}));
    // A band of 32 points has 31 quads in its loop, or 62 triangles, so triangles 62 and 63 are
    // the pair that wraps round to the start.
    const std::vector<int> closing(indices.begin() + 3 * 62, indices.begin() + 3 * 64);
    EXPECT_EQ(closing, (std::vector<int>{64, 96, 65, 64, 65, 33}));
    // Each band holds 64 triangles, which places the second band at triangle 64 and the fan at
    // triangle 128.
    const std::vector<int> secondBand(indices.begin() + 3 * 64, indices.begin() + 3 * 64 + 3);
    EXPECT_EQ(secondBand, (std::vector<int>{65, 97, 98}));
    const std::vector<int> fan(indices.begin() + 3 * 128, indices.begin() + 3 * 128 + 3);
    EXPECT_EQ(fan, (std::vector<int>{0, 1, 2}));
}

TEST_F(RoundCornerTest, ShadowRingsKeepATenthRoundingAndZeroSizesCoincide) {
    auto shape = Make<PolygonRoundCornerWithShadows>({100.0f, 100.0f});
    shape->RoundEdges = 0.0f;
    shape->Rebuild();
    const auto& mesh = shape->Mesh();
    // The fill is a plain rectangle; the inner ring starts 0.1 * 50 below the top-left corner.
    ExpectNear(Position(mesh, 1), {-50.0f, 50.0f});
    ExpectNear(Position(mesh, 33), {-50.0f, 45.0f});
    // The shadow sizes are left at zero, so the middle and outer extents and radii equal the inner
    // ones and the three rings fall on the same points.
    for (int j = 0; j < 32; ++j) {
        ExpectNear(Position(mesh, 65 + j), Position(mesh, 33 + j));
        ExpectNear(Position(mesh, 97 + j), Position(mesh, 33 + j));
    }
}

TEST_F(RoundCornerTest, ColourSettersMarkWhatTheyMustAndFieldsWaitForTheNextRebuild) {
    auto plain = Make<PolygonRoundCorner>({100.0f, 100.0f});
    plain->Rebuild();
    // The buffer address is remembered to show that a rebuild with an unchanged point count writes
    // into the existing vector instead of allocating a new one.
    const auto* kept = plain->FillVertices().data();
    plain->SetUniColor(Red);
    EXPECT_TRUE(plain->VerticesDirty());
    // This setter marks the vertices alone, unlike those of the other two graphics, which mark
    // layout and material as well.
    EXPECT_FALSE(plain->LayoutDirty());
    EXPECT_EQ(plain->ColorOne(), Red);
    EXPECT_EQ(plain->ColorTwo(), Red);
    plain->Rebuild();
    EXPECT_EQ(plain->FillVertices().data(), kept);
    EXPECT_EQ(plain->Mesh().Vertex(0).color, (Color32{255, 0, 0, 255}));

    // A field written directly shows only at the next rebuild made for another reason.
    plain->RoundEdges = 0.0f;
    plain->Rebuild();
    // Nothing was marked dirty, so the Rebuild above did no work and the count stays at 2.
    EXPECT_EQ(plain->RebuildCount(), 2);
    // The size change is what triggers the third rebuild. The new half-height is 50.5, and vertex
    // 1 lying right in the corner shows that the earlier RoundEdges of 0 was picked up too.
    plain->GetRectTransform().SetSizeDelta({100.0f, 101.0f});
    plain->Rebuild();
    EXPECT_EQ(plain->RebuildCount(), 3);
    ExpectNear(Position(plain->Mesh(), 1), {-50.0f, 50.5f});

    auto tri = Make<PolygonRoundCornerTriColor>({100.0f, 100.0f});
    tri->Rebuild();
    tri->SetUniColor(Red);
    EXPECT_TRUE(tri->VerticesDirty() && tri->LayoutDirty() && tri->MaterialDirty());
    EXPECT_EQ(tri->ColorMiddle(), Red);
    auto shadow = Make<PolygonRoundCornerWithShadows>({100.0f, 100.0f});
    shadow->Rebuild();
    shadow->SetColors(Blue);
    EXPECT_TRUE(shadow->VerticesDirty() && shadow->LayoutDirty() && shadow->MaterialDirty());
    EXPECT_EQ(shadow->ColorUp, Blue);
    EXPECT_EQ(shadow->ColorDown, Blue);
    // The one-colour overload goes through the two-colour one, so the shadow colour keeps its
    // default.
    EXPECT_EQ(shadow->ShadowColorInner, Color::Clear());

    // Layout sees zeros; every point hits.
    EXPECT_EQ(plain->PreferredWidth(), 0.0f);
    EXPECT_EQ(plain->LayoutPriority(), 0);
    // The point is far outside the 100 x 101 rectangle, so the rounded outline plays no part in
    // hit testing.
    EXPECT_TRUE(plain->IsRaycastLocationValid({5000.0f, 5000.0f}, nullptr));
}

}  // namespace
}  // namespace ui
