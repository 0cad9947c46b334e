/*
 * Runs the image control on real scene objects: each test sets size, sprite and type, calls
 * Rebuild where a mesh is wanted, and compares vertices, texture coordinates, sizes or dirty flags
 * with hand-worked numbers. A helper makes the sprites, another puts a control on a new object,
 * and a quad check reads the mesh four vertices at a time. Two control classes are used, each with
 * its own static class state, which the fixture resets together with the atlas manager around each
 * test. Setters only mark a control dirty, so a mesh must be rebuilt before it is read.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "platform/engine/canvas.h"
#include "platform/engine/color.h"
#include "platform/engine/graphics.h"
#include "platform/engine/log.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"
#include "ui/graphics/image_norvantic.h"

namespace ui {
namespace {

using Control = ImageNorvanticControl;
using Image = ui::Tessaroon::Scripts::Misc::ImageNorvantic;
using engine::Rect;

// Gives each test an empty atlas manager and fresh class states. Both are static and would
// otherwise carry waiting controls from one test into the counts of the next.
class ImageNorvanticTest : public ::testing::Test {
protected:
    ImageNorvanticTest() {
        engine::SpriteAtlasManager::Clear();
        // A fresh state has an empty waiting list, no atlas registration and initialized false, so
        // the list sizes checked later count only the controls of the running test.
        Image::ClassState() = ImageNorvanticClassState{};
        ui::Misc::ImageNorvantic::ClassState() = ImageNorvanticClassState{};
    }
    ~ImageNorvanticTest() override {
        engine::SpriteAtlasManager::Clear();
        // The waiting list holds plain pointers that own nothing, so entries must not outlive the
        // test whose controls they point to.
        Image::ClassState() = ImageNorvanticClassState{};
        ui::Misc::ImageNorvantic::ClassState() = ImageNorvanticClassState{};
    }

    // A 100 x 100 pixel sprite (a 200 x 200 texture, the sprite in its lower-left quarter) at 100 pixels per unit.
    static std::shared_ptr<engine::Sprite> MakeSprite(glm::vec4 border = glm::vec4(0.0f), float ppu = 100.0f,
                                                      glm::vec2 size = glm::vec2(100.0f)) {
        // The texture is twice the default sprite size, so full texture coordinates end at 100 /
        // 200 = 0.5, not 1. No pixel data is passed, and the alpha hit test relies on that for its
        // unreadable texture.
        auto texture = std::make_shared<engine::Texture2D>("Sheet", 200, 200);
        // The border is in sprite pixels, in the order left, bottom, right, top. The sprite's
        // pivot is its lower-left corner.
        return std::make_shared<engine::Sprite>("Tile", texture, Rect{0.0f, 0.0f, size.x, size.y}, glm::vec2(0.0f), ppu,
                                                border);
    }
    // T picks the control class and with it the class state in which a textureless sprite is
    // tracked.
    template <class T = Image>
    std::shared_ptr<T> MakeImage(glm::vec2 size, std::shared_ptr<engine::Sprite> sprite, Control::Type type) {
        // The object has no canvas above it, so the reference of 100 pixels per unit applies, and
        // a default sprite pixel measures one unit. The rectangle is centred on the origin: a
        // width of 200 runs from -100 to 100.
        auto object = engine::SceneObject::Create("Picture");
        auto image = object->AddComponent<T>();
        object->GetRectTransform()->SetSizeDelta(size);
        image->SetSprite(sprite);
        image->SetType(type);
        return image;
    }
    // Returns a copy without z, so a result stays valid for comparison after the control is
    // rebuilt.
    static std::vector<glm::vec2> Positions(const engine::MeshBuilder& mesh) {
        std::vector<glm::vec2> out;
        for (const auto& v : mesh.Vertices())
            out.emplace_back(v.position);
        return out;
    }
    // Compares vertices 0 and 2 of a quad, its lower-left and upper-right corners. That settles an
    // upright rectangle but not a radial cut, which moves single corners, so the cut shapes are
    // compared through Positions instead. The quad must exist, which is why most callers assert
    // the vertex count first.
    static void ExpectQuad(const engine::MeshBuilder& mesh, int quad, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin,
                           glm::vec2 uvMax) {
        SCOPED_TRACE(quad);
        const auto& a = mesh.Vertex(quad * 4);
        const auto& c = mesh.Vertex(quad * 4 + 2);
        EXPECT_NEAR(a.position.x, min.x, 1e-4f);
        EXPECT_NEAR(a.position.y, min.y, 1e-4f);
        EXPECT_NEAR(c.position.x, max.x, 1e-4f);
        EXPECT_NEAR(c.position.y, max.y, 1e-4f);
        EXPECT_NEAR(a.uv[0].x, uvMin.x, 1e-5f);
        EXPECT_NEAR(a.uv[0].y, uvMin.y, 1e-5f);
        EXPECT_NEAR(c.uv[0].x, uvMax.x, 1e-5f);
        EXPECT_NEAR(c.uv[0].y, uvMax.y, 1e-5f);
    }

    // As a member it is built before the fixture's constructor body and destroyed after the
    // destructor body, so both resets run within its lifetime.
    engine::testing::EngineScope engine_;
};

// Expected values follow sprite pixels per unit / canvas reference * multiplier: 100 / 100 * 2 = 2
// for the first row. Without a sprite or canvas 100 stands in for the absent value, so the second
// row gives 100 / 100 * 3 = 3.
TEST_F(ImageNorvanticTest, PixelsPerUnitScalesEverySizeTakenFromSpritePixels) {
    struct Row {
        const char* name;
        bool sprite;
        bool canvas;
        float multiply;
        float expected;
    };
    for (const Row row : {Row{"sprite on canvas", true, true, 2.0f, 2.0f}, Row{"nothing", false, false, 3.0f, 3.0f},
                          Row{"sprite alone", true, false, 1.0f, 1.0f}}) {
        SCOPED_TRACE(row.name);
        auto root = engine::SceneObject::Create("Canvas");
        auto canvas = root->AddComponent<engine::Canvas>();
        canvas->SetReferencePixelsPerUnit(100.0f);
        // The canvas exists in each row; only being its child makes the picture use it.
        auto object = row.canvas ? root->CreateChild("Picture") : engine::SceneObject::Create("Picture");
        auto image = object->AddComponent<Image>();
        // The multiplier has a getter but no setter, so a test can change it only by loading
        // serialised values.
        Control::SerializedValues values;
        values.sprite = row.sprite ? MakeSprite({10.0f, 20.0f, 30.0f, 40.0f}) : nullptr;
        values.ppuMultiply = row.multiply;
        image->LoadSerialized(values);
        EXPECT_FLOAT_EQ(image->pixelsPerUnit(), row.expected);
    }
    // With a multiplier of 2 the native and preferred sizes are half the sprite's pixels.
    auto image = MakeImage({10.0f, 10.0f}, nullptr, Control::Type::Simple);
    Control::SerializedValues values;
    values.sprite = MakeSprite({10.0f, 20.0f, 30.0f, 40.0f});
    values.ppuMultiply = 2.0f;
    // Loading replaces all serialised values, the type included, so the control is Simple here by
    // the default in values. Its preferred width is then the whole sprite: 100 pixels / 2 = 50.
    image->LoadSerialized(values);
    EXPECT_FLOAT_EQ(image->PreferredWidth(), 50.0f);
    image->SetType(Control::Type::Sliced);
    // A sliced control prefers just the room its borders need: left 10 + right 30 = 40 pixels, / 2
    // = 20. The height is likewise (20 + 40) / 2 = 30.
    EXPECT_FLOAT_EQ(image->PreferredWidth(), 20.0f);
    EXPECT_FLOAT_EQ(image->PreferredHeight(), 30.0f);
    EXPECT_EQ(image->FlexibleWidth(), -1.0f);
    // Spreads the anchors first, to show that SetNativeSize brings them together. Only with equal
    // anchors is the size delta the size itself, here 100 / 2 = 50 each way.
    image->GetRectTransform().SetAnchorMax({1.0f, 1.0f});
    image->SetNativeSize();
    EXPECT_EQ(image->GetRectTransform().AnchorMax(), image->GetRectTransform().AnchorMin());
    EXPECT_EQ(image->GetRectTransform().SizeDelta(), glm::vec2(50.0f, 50.0f));
}

// Dividing by zero pixels per unit would make the borders and tiles infinite and put infinities or
// NaN into the mesh. Sizes taken from pixels become 0 instead.
TEST_F(ImageNorvanticTest, ZeroPixelsPerUnitGivesNoSizesInsteadOfInfinities) {
    auto image = MakeImage({100.0f, 100.0f}, MakeSprite({10.0f, 10.0f, 10.0f, 10.0f}, 0.0f), Control::Type::Sliced);
    EXPECT_EQ(image->PreferredWidth(), 0.0f);
    image->Rebuild();
    for (const auto& p : Positions(image->Mesh()))
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    image->SetType(Control::Type::Tiled);
    image->Rebuild();
    // The tile size is 0 here, yet something must still be drawn; the count also keeps the loop
    // below from passing on an empty mesh.
    EXPECT_GT(image->Mesh().VertexCount(), 0);
    for (const auto& p : Positions(image->Mesh()))
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(ImageNorvanticTest, SimpleQuadTrimsPaddingAndKeepsTheAspectAboutThePivot) {
    auto sprite = MakeSprite();
    // Padding is left 10 and right 20 of 100 pixels, so the quad covers fractions 0.1 to (100 -
    // 20) / 100 = 0.8 of the width.
    sprite->SetPadding({10.0f, 0.0f, 20.0f, 0.0f});
    auto image = MakeImage({200.0f, 100.0f}, sprite, Control::Type::Simple);
    image->SetColor({0.5f, 1.0f, 1.0f, 1.0f});
    image->Rebuild();
    // Padding fractions 0.1 and 0.8 of the 200-wide rectangle from -100.
    ExpectQuad(image->Mesh(), 0, {-80.0f, -50.0f}, {60.0f, 50.0f}, {0.0f, 0.0f}, {0.5f, 0.5f});
    // The red channel is 0.5 * 255 = 127.5, cut down to 127 rather than rounded up.
    EXPECT_EQ(image->Mesh().Vertex(0).color, (engine::Color32{127, 255, 255, 255}));
    // The rectangle narrows to -50..50 before the padding is applied, so the edges become -50 +
    // 0.1 * 100 = -40 and -50 + 0.8 * 100 = 30.
    image->SetPreserveAspect(true);
    image->Rebuild();
    // A square sprite in a 200 x 100 rectangle: 100 wide, centred by the pivot.
    ExpectQuad(image->Mesh(), 0, {-40.0f, -50.0f}, {30.0f, 50.0f}, {0.0f, 0.0f}, {0.5f, 0.5f});
    // No sprite: the plain quad over the rectangle.
    image->SetSprite(nullptr);
    // Preserve aspect is still on, but without a sprite there is no aspect to keep, and the quad
    // fills the rectangle.
    image->Rebuild();
    ExpectQuad(image->Mesh(), 0, {-100.0f, -50.0f}, {100.0f, 50.0f}, {0.0f, 0.0f}, {1.0f, 1.0f});
}

TEST_F(ImageNorvanticTest, SpriteMeshIsScaledToTheRectangleFromThePivots) {
    auto sprite = MakeSprite();
    // Vertices are in units, where the 100-pixel sprite measures 1 x 1, followed by texture
    // coordinates and triangle indices. Scaling to 200 x 100 takes (1, 0) to (200, 0), and the
    // pivot offset then moves it to (100, -50).
    sprite->SetMesh(
        {{{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}}, {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}}, {0, 1, 2}});
    auto image = MakeImage({200.0f, 100.0f}, sprite, Control::Type::Simple);
    image->SetUseSpriteMesh(true);
    image->Rebuild();
    const auto& mesh = image->Mesh();
    ASSERT_EQ(mesh.VertexCount(), 3);
    // Sprite pivot (0, 0), element pivot (0.5, 0.5): offset (100, 50).
    EXPECT_EQ(Positions(mesh), (std::vector<glm::vec2>{{-100.0f, -50.0f}, {-100.0f, 50.0f}, {100.0f, -50.0f}}));
    // The mesh's own texture coordinates pass through unchanged; they are not recomputed from the
    // sprite's place on the texture.
    EXPECT_EQ(mesh.Vertex(2).uv[0], glm::vec4(0.5f, 0.6f, 0.0f, 0.0f));
    EXPECT_EQ(mesh.Indices(), (std::vector<int>{0, 1, 2}));
}

TEST_F(ImageNorvanticTest, SlicedDrawsNineQuadsColumnByColumn) {
    auto image = MakeImage({300.0f, 200.0f}, MakeSprite({10.0f, 20.0f, 30.0f, 40.0f}), Control::Type::Sliced);
    image->Rebuild();
    // The reference shows the mesh of the latest Rebuild, so the checks further down read the new
    // geometry without fetching it again.
    const auto& mesh = image->Mesh();
    // Quads are numbered column * 3 + row, rows from the bottom: 1 is the middle of the left
    // column, 4 the centre and 8 the upper-right corner.
    ASSERT_EQ(mesh.VertexCount(), 36);
    // Stops x: -150, -140, 120, 150; y: -100, -80, 60, 100. Texture 200 px: inner 0.05..0.35, 0.1..0.3.
    ExpectQuad(mesh, 0, {-150.0f, -100.0f}, {-140.0f, -80.0f}, {0.0f, 0.0f}, {0.05f, 0.1f});
    ExpectQuad(mesh, 1, {-150.0f, -80.0f}, {-140.0f, 60.0f}, {0.0f, 0.1f}, {0.05f, 0.3f});
    ExpectQuad(mesh, 4, {-140.0f, -80.0f}, {120.0f, 60.0f}, {0.05f, 0.1f}, {0.35f, 0.3f});
    ExpectQuad(mesh, 8, {120.0f, 60.0f}, {150.0f, 100.0f}, {0.35f, 0.3f}, {0.5f, 0.5f});

    image->SetFillCenter(false);
    image->Rebuild();
    // Only the centre is left out, giving 8 * 4 vertices. Quads after it move down one index.
    EXPECT_EQ(mesh.VertexCount(), 32);

    // Borders wider than the rectangle shrink in proportion until they meet.
    image->GetRectTransform().SetSizeDelta({20.0f, 200.0f});
    // Left 10 + right 30 = 40 exceeds the width of 20, so both are halved to 5 and 15 and meet at
    // x = -5. The height has room for its borders, so the bottom one stays 20. Texture coordinates
    // keep the full border, which squeezes the picture instead of cropping it.
    image->Rebuild();
    ExpectQuad(mesh, 0, {-10.0f, -100.0f}, {-5.0f, -80.0f}, {0.0f, 0.0f}, {0.05f, 0.1f});
    // Without a border the sliced control is the simple quad.
    image->SetSprite(MakeSprite());
    image->Rebuild();
    // The centre is still switched off, yet the quad is drawn: that switch has no effect on a
    // sliced control without borders.
    ASSERT_EQ(mesh.VertexCount(), 4);
    ExpectQuad(mesh, 0, {-10.0f, -100.0f}, {10.0f, 100.0f}, {0.0f, 0.0f}, {0.5f, 0.5f});
}

TEST_F(ImageNorvanticTest, TiledRepeatsTheTextureOrBuildsClippedTilesAndBorders) {
    // A repeating texture without borders: one quad whose coordinates count the tiles (2.5 x 1.5 of 100 units).
    auto plain = MakeSprite();
    // One quad can stand for many tiles only if the texture wraps. The coordinates are the tile
    // count times the sprite's share of the texture: 2.5 * 0.5 = 1.25 and 1.5 * 0.5 = 0.75.
    plain->Texture()->SetWrapMode(engine::TextureWrapMode::Repeat);
    auto image = MakeImage({250.0f, 150.0f}, plain, Control::Type::Tiled);
    image->Rebuild();
    ASSERT_EQ(image->Mesh().VertexCount(), 4);
    ExpectQuad(image->Mesh(), 0, {-125.0f, -75.0f}, {125.0f, 75.0f}, {0.0f, 0.0f}, {1.25f, 0.75f});
    image->SetFillCenter(false);
    image->Rebuild();
    // With neither a centre nor borders, nothing is left to draw.
    EXPECT_EQ(image->Mesh().VertexCount(), 0);

    // Bordered: tiles of 60 x 60 between borders of 20 on a 150 x 150 rectangle (region 110 wide).
    auto bordered = MakeImage({150.0f, 150.0f}, MakeSprite({20.0f, 20.0f, 20.0f, 20.0f}), Control::Type::Tiled);
    bordered->Rebuild();
    const auto& mesh = bordered->Mesh();
    // 2 x 2 centre tiles, 2 rows x 2 side pieces, 2 columns x 2 pieces, 4 corners.
    ASSERT_EQ(mesh.VertexCount(), (4 + 4 + 4 + 4) * 4);
    const float uvIn = 20.0f / 200.0f;
    const float uvOut = 80.0f / 200.0f;
    ExpectQuad(mesh, 0, {-55.0f, -55.0f}, {5.0f, 5.0f}, {uvIn, uvIn}, {uvOut, uvOut});
    // The last column is cut at the region's edge, its texture in the same proportion (50 of 60).
    const float cut = uvIn + (uvOut - uvIn) * 50.0f / 60.0f;
    // Two tiles are needed because 110 / 60 is more than 1. The second keeps 110 - 60 = 50 units,
    // so its texture ends at 0.1 + 0.3 * 50 / 60 = 0.35; stretching it to 0.4 would squash the
    // picture.
    ExpectQuad(mesh, 1, {5.0f, -55.0f}, {55.0f, 5.0f}, {uvIn, uvIn}, {cut, uvOut});
    ExpectQuad(mesh, 3, {5.0f, 5.0f}, {55.0f, 55.0f}, {uvIn, uvIn}, {cut, cut});
    // Left and right pieces of the first row.
    ExpectQuad(mesh, 4, {-75.0f, -55.0f}, {-55.0f, 5.0f}, {0.0f, uvIn}, {uvIn, uvOut});
    ExpectQuad(mesh, 5, {55.0f, -55.0f}, {75.0f, 5.0f}, {uvOut, uvIn}, {0.5f, uvOut});
    // Bottom and top pieces of the second column (cut).
    ExpectQuad(mesh, 10, {5.0f, -75.0f}, {55.0f, -55.0f}, {uvIn, 0.0f}, {cut, uvIn});
    ExpectQuad(mesh, 11, {5.0f, 55.0f}, {55.0f, 75.0f}, {uvIn, uvOut}, {cut, 0.5f});
    // Corners: bottom-left, bottom-right, top-left, top-right.
    ExpectQuad(mesh, 12, {-75.0f, -75.0f}, {-55.0f, -55.0f}, {0.0f, 0.0f}, {uvIn, uvIn});
    ExpectQuad(mesh, 15, {55.0f, 55.0f}, {75.0f, 75.0f}, {uvOut, uvOut}, {0.5f, 0.5f});

    // Without the centre only the borders and corners.
    bordered->SetFillCenter(false);
    bordered->Rebuild();
    EXPECT_EQ(mesh.VertexCount(), (4 + 4 + 4) * 4);
}

// 65000 vertices allow 16250 quads, and the largest square grid within that is 127 x 127, or 64516
// vertices; 128 x 128 would need 65536. A multiplier of 2 halves the tile to 0.5 units, so 100
// units need 200 tiles per axis and go over, while 60 units need 120 (57600 vertices) and fit.
TEST_F(ImageNorvanticTest, TooManyTilesAreEnlargedUnderTheVertexBudget) {
    engine::ScopedLogCapture log;
    struct Row {
        glm::vec2 size;
        float multiply;
        int expectedTilesPerAxis;
        bool warned;
    };
    // A packed one-pixel sprite tiles one unit: 1000 x 1000 tiles are too many.
    for (const Row row : {Row{{1000.0f, 1000.0f}, 1.0f, 127, true}, Row{{100.0f, 100.0f}, 1.0f, 100, false},
                          Row{{100.0f, 100.0f}, 2.0f, 127, true}, Row{{60.0f, 60.0f}, 2.0f, 120, false}}) {
        SCOPED_TRACE(row.size.x);
        // The capture spans all rows, so it is emptied to count only the messages of this one.
        log.Sink().Clear();
        auto sprite = MakeSprite(glm::vec4(0.0f), 100.0f, glm::vec2(1.0f));
        sprite->SetPacked(true);
        auto image = MakeImage<Image>(row.size, nullptr, Control::Type::Tiled);
        Control::SerializedValues values;
        values.sprite = sprite;
        values.type = Control::Type::Tiled;
        values.ppuMultiply = row.multiply;
        image->LoadSerialized(values);
        image->Rebuild();
        // Each tile is a separate quad of four vertices, so the vertex count gives the number of
        // tiles per axis.
        EXPECT_EQ(image->Mesh().VertexCount(), row.expectedTilesPerAxis * row.expectedTilesPerAxis * 4);
        const auto errors = log.Sink().Messages(engine::LogLevel::Error);
        EXPECT_EQ(errors.size(), row.warned ? 1u : 0u);
        if (row.warned) {
            EXPECT_EQ(errors[0], TooManyTilesMessage("Picture"));
            // rfind with position 0 can match only at the start, so this checks a prefix.
            EXPECT_EQ(
                errors[0].rfind("Too many sprite tiles on Image \"Picture\". The tile size will be increased.", 0), 0u);
        }
    }
}

TEST_F(ImageNorvanticTest, FilledShowsAFractionAlongAnAxisOrRoundACorner) {
    auto image = MakeImage({100.0f, 100.0f}, MakeSprite(), Control::Type::Filled);
    const auto& mesh = image->Mesh();
    // Horizontal from the right, a quarter: the right quarter of the sprite and of its texture.
    image->SetFillMethod(Control::FillMethod::Horizontal);
    // The origin must be set after the method, because a changed method puts it back to 0. A
    // quarter from the right starts at 50 - 0.25 * 100 = 25, and its texture at 0.5 - 0.25 * 0.5 =
    // 0.375.
    image->SetFillOrigin(static_cast<int>(Control::OriginHorizontal::Right));
    image->SetFillAmount(0.25f);
    image->Rebuild();
    ASSERT_EQ(mesh.VertexCount(), 4);
    ExpectQuad(mesh, 0, {25.0f, -50.0f}, {50.0f, 50.0f}, {0.375f, 0.0f}, {0.5f, 0.5f});
    // Vertical from the bottom, a half.
    image->SetFillMethod(Control::FillMethod::Vertical);
    // The method change has already reset the origin to 0, which is the bottom for a vertical
    // fill.
    image->SetFillAmount(0.5f);
    image->Rebuild();
    ExpectQuad(mesh, 0, {-50.0f, -50.0f}, {50.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.25f});

    // Radial 360 from the bottom, clockwise, a half: the two left quarters whole, nothing on the right.
    image->SetFillMethod(Control::FillMethod::Radial360);
    // The amount of 0.5 carries over from the vertical case, since changing the method resets the
    // origin but not the amount.
    image->Rebuild();
    ASSERT_EQ(mesh.VertexCount(), 8);
    ExpectQuad(mesh, 0, {-50.0f, -50.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f});
    ExpectQuad(mesh, 1, {-50.0f, 0.0f}, {0.0f, 50.0f}, {0.0f, 0.25f}, {0.25f, 0.5f});

    // Radial 90 from the lower left, clockwise, half: the triangle above the diagonal (the last corner pulled up).
    image->SetFillMethod(Control::FillMethod::Radial90);
    image->Rebuild();
    ASSERT_EQ(mesh.VertexCount(), 4);
    // Half of 90 degrees is the diagonal, so the lower-right corner moves up onto the upper-right
    // one. The quad keeps four vertices but covers a triangle.
    EXPECT_EQ(Positions(mesh),
              (std::vector<glm::vec2>{{-50.0f, -50.0f}, {-50.0f, 50.0f}, {50.0f, 50.0f}, {50.0f, 50.0f}}));

    // Radial 180 from the bottom, a quarter: the left half cut from the bottom centre to its upper-left corner,
    // the right half empty.
    image->SetFillMethod(Control::FillMethod::Radial180);
    // Each half of the sprite stands for half of the amount, so 0.25 fills the left half by 0.25 *
    // 2 = 0.5. That cut runs along the half's diagonal and moves its upper-right corner from (0,
    // 50) to (-50, 50).
    image->SetFillAmount(0.25f);
    image->Rebuild();
    ASSERT_EQ(mesh.VertexCount(), 4);
    EXPECT_EQ(Positions(mesh),
              (std::vector<glm::vec2>{{-50.0f, -50.0f}, {-50.0f, 50.0f}, {-50.0f, 50.0f}, {0.0f, -50.0f}}));

    // Every method draws the whole quad at 1 and nothing below 0.001.
    for (const auto method :
         {Control::FillMethod::Horizontal, Control::FillMethod::Vertical, Control::FillMethod::Radial90,
          Control::FillMethod::Radial180, Control::FillMethod::Radial360}) {
        image->SetFillMethod(method);
        image->SetFillAmount(1.0f);
        image->Rebuild();
        // A full radial fill is a single quad, not one piece for each quarter or half.
        ASSERT_EQ(mesh.VertexCount(), 4);
        ExpectQuad(mesh, 0, {-50.0f, -50.0f}, {50.0f, 50.0f}, {0.0f, 0.0f}, {0.5f, 0.5f});
        image->SetFillAmount(0.0009f);
        image->Rebuild();
        EXPECT_EQ(mesh.VertexCount(), 0);
    }
}

TEST_F(ImageNorvanticTest, RadialFillWithAnOriginOutsideItsRangeCutsRoundACornerNotPastTheQuad) {
    auto image = MakeImage({100.0f, 100.0f}, MakeSprite(), Control::Type::Filled);
    // The values lie on both sides of 0..3. For -1 the C++ remainder by 4 is -1, so a bare
    // remainder would still index before the first corner.
    for (const int origin : {-1, 4, 7, 1000}) {
        for (const auto method :
             {Control::FillMethod::Radial90, Control::FillMethod::Radial180, Control::FillMethod::Radial360}) {
            image->SetFillMethod(method);
            // Set through the setter, because loading would turn these origins into 0 before they
            // reached the mesh code.
            image->SetFillOrigin(origin);
            image->SetFillAmount(0.3f);
            image->Rebuild();
            EXPECT_GT(image->Mesh().VertexCount(), 0);
        }
    }
    image->SetFillMethod(Control::FillMethod::Radial90);
    // 4 modulo 4 is corner 0, so both origins must give the same cut.
    image->SetFillOrigin(4);
    image->Rebuild();
    const auto atFour = Positions(image->Mesh());
    image->SetFillOrigin(0);
    image->Rebuild();
    EXPECT_EQ(Positions(image->Mesh()), atFour);
}

TEST_F(ImageNorvanticTest, PropertiesStoreOnlyChangesAndLoadedValuesAreMended) {
    auto image = MakeImage({100.0f, 100.0f}, MakeSprite(), Control::Type::Filled);
    image->SetFillMethod(Control::FillMethod::Radial90);
    image->SetFillOrigin(2);
    // Rebuilding clears the dirty flag, so the next checks show whether a setter raised it.
    // Setting the same method again must neither reset the origin nor ask for a redraw.
    image->Rebuild();
    image->SetFillMethod(Control::FillMethod::Radial90);
    EXPECT_EQ(image->fillOrigin(), 2);
    EXPECT_FALSE(image->VerticesDirty());
    image->SetFillMethod(Control::FillMethod::Radial180);
    EXPECT_EQ(image->fillOrigin(), 0);
    EXPECT_TRUE(image->VerticesDirty());
    for (const auto& [given, stored] :
         {std::pair{1.5f, 1.0f}, std::pair{-2.0f, 0.0f}, std::pair{std::nanf(""), 0.0f}}) {
        // NaN compares false with both limits, so an ordinary clamp would store it unchanged.
        image->SetFillAmount(given);
        EXPECT_EQ(image->fillAmount(), stored);
    }
    image->SetEventAlphaThreshold(0.25f);
    EXPECT_FLOAT_EQ(image->alphaHitTestMinimumThreshold(), 0.75f);
    EXPECT_FLOAT_EQ(image->eventAlphaThreshold(), 0.25f);

    struct Row {
        Control::FillMethod method;
        int origin;
        float amount;
        int expectedOrigin;
        float expectedAmount;
    };
    // Horizontal and vertical fills have origins 0..1 and radial ones 0..3. An origin outside its
    // range becomes 0, not the nearest valid one: 2 for a horizontal fill gives 0, not 1. Amounts
    // go to the nearest limit instead.
    for (const Row row :
         {Row{Control::FillMethod::Horizontal, 2, 0.5f, 0, 0.5f}, Row{Control::FillMethod::Vertical, 1, 2.0f, 1, 1.0f},
          Row{Control::FillMethod::Radial90, 3, -1.0f, 3, 0.0f}, Row{Control::FillMethod::Radial360, 4, 0.5f, 0, 0.5f},
          Row{Control::FillMethod::Radial180, -2, 0.5f, 0, 0.5f}}) {
        Control::SerializedValues values;
        values.fillMethod = row.method;
        values.fillOrigin = row.origin;
        values.fillAmount = row.amount;
        image->LoadSerialized(values);
        EXPECT_EQ(image->fillOrigin(), row.expectedOrigin);
        EXPECT_EQ(image->fillAmount(), row.expectedAmount);
    }
}

TEST_F(ImageNorvanticTest, AlphaHitTestSamplesTheSpriteUnderThePoint) {
    // A 2 x 1 texture: opaque on the left, transparent on the right; the canvas is drawn over the screen.
    auto texture = std::make_shared<engine::Texture2D>(
        "Mask", 2, 1, std::vector<engine::Color32>{{255, 255, 255, 255}, {255, 255, 255, 0}});
    auto sprite = std::make_shared<engine::Sprite>("Mask", texture, Rect{0.0f, 0.0f, 2.0f, 1.0f});
    auto root = engine::SceneObject::Create("Canvas");
    root->AddComponent<engine::Canvas>();
    auto object = root->CreateChild("Picture");
    auto image = object->AddComponent<Image>();
    image->GetRectTransform().SetSizeDelta({200.0f, 100.0f});
    image->SetSprite(sprite);
    // The canvases are updated before the centre is read, so the hit points come from the laid-out
    // position.
    engine::Canvas::ForceUpdateCanvases();
    const glm::vec3 centre = image->GetRectTransform().Position();
    // 90 units left of the centre is 10 units into a width of 200, fraction 0.05, inside the
    // opaque texel. The right point is at 0.95, inside the transparent one.
    const glm::vec2 left(centre.x - 90.0f, centre.y);
    const glm::vec2 right(centre.x + 90.0f, centre.y);

    // The threshold starts at 0, which accepts a transparent pixel too.
    EXPECT_TRUE(image->IsRaycastLocationValid(right, nullptr));
    // No alpha reaches a threshold above 1, so even the opaque side is refused.
    image->SetAlphaHitTestMinimumThreshold(1.5f);
    EXPECT_FALSE(image->IsRaycastLocationValid(left, nullptr));
    image->SetAlphaHitTestMinimumThreshold(0.5f);
    EXPECT_TRUE(image->IsRaycastLocationValid(left, nullptr));
    EXPECT_FALSE(image->IsRaycastLocationValid(right, nullptr));

    // An unreadable texture is logged and counts as a hit.
    engine::ScopedLogCapture log;
    // The threshold is still 0.5, so the control does try to read the texture. When that fails it
    // accepts the point, leaving the element clickable.
    image->SetSprite(MakeSprite());
    EXPECT_TRUE(image->IsRaycastLocationValid(right, nullptr));
    const auto errors = log.Sink().Messages(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // Only the beginning and the closing advice are checked; the text between them is left open.
    EXPECT_EQ(errors[0].rfind("Using alphaHitTestMinimumThreshold greater than 0 on Image whose sprite texture "
                              "cannot be read. ",
                              0),
              0u);
    EXPECT_NE(errors[0].find(" Also make sure to disable sprite packing for this sprite."), std::string::npos);
}

TEST_F(ImageNorvanticTest, ControlsWaitingForAnAtlasRedrawWhenItIsRegistered) {
    auto atlas = std::make_shared<engine::SpriteAtlas>("Icons", std::make_shared<engine::Texture2D>("Icons", 64, 64));
    auto waiting = std::make_shared<engine::Sprite>("Star", nullptr, Rect{0.0f, 0.0f, 32.0f, 32.0f});
    // The sprite joins the atlas before registration, because registering is what makes the
    // control look for its sprite there.
    atlas->Add(waiting);
    auto first = MakeImage({10.0f, 10.0f}, waiting, Control::Type::Simple);
    auto other = MakeImage<ui::Misc::ImageNorvantic>({10.0f, 10.0f}, waiting, Control::Type::Simple);
    auto disabled = MakeImage({10.0f, 10.0f}, waiting, Control::Type::Simple);
    EXPECT_TRUE(first->tracked());
    // The first and the disabled control share one class state, while the other class keeps its
    // own list.
    EXPECT_EQ(Image::ClassState().trackedTexturelessImages.size(), 2u);
    EXPECT_EQ(ui::Misc::ImageNorvantic::ClassState().trackedTexturelessImages.size(), 1u);
    disabled->SetEnabled(false);
    EXPECT_EQ(Image::ClassState().trackedTexturelessImages.size(), 1u);

    // Clears the dirty flags left by setup, so that flags found after the registration come from
    // the atlas listener.
    first->Rebuild();
    other->Rebuild();
    // An atlas without the awaited sprite must leave the control waiting.
    engine::SpriteAtlasManager::Register(std::make_shared<engine::SpriteAtlas>("Unrelated", nullptr));
    EXPECT_EQ(Image::ClassState().trackedTexturelessImages.size(), 1u);
    engine::SpriteAtlasManager::Register(atlas);
    EXPECT_TRUE(first->VerticesDirty() && first->MaterialDirty());
    EXPECT_TRUE(other->VerticesDirty());
    EXPECT_TRUE(Image::ClassState().trackedTexturelessImages.empty());
    EXPECT_TRUE(ui::Misc::ImageNorvantic::ClassState().trackedTexturelessImages.empty());
    // The tracked flag stays set after the control leaves the waiting list, so it does not tell
    // whether the control is still waiting.
    EXPECT_TRUE(first->tracked());
}

TEST_F(ImageNorvanticTest, SplitAlphaSpritesUseTheSharedMaterialAndFeedTheRenderer) {
    auto sprite = MakeSprite();
    auto alpha = std::make_shared<engine::Texture2D>("Alpha", 4, 4);
    sprite->SetAssociatedAlphaTexture(alpha);
    auto image = MakeImage({10.0f, 10.0f}, sprite, Control::Type::Simple);
    // With no material of its own, a control whose sprite has a separate alpha texture takes the
    // shared split-alpha material, the same object and not a copy.
    EXPECT_EQ(image->GetMaterial(), engine::Graphic::DefaultETC1Material());
    image->Rebuild();
    EXPECT_EQ(image->RendererAlphaTexture(), alpha);
    EXPECT_EQ(image->MainTexture(), sprite->Texture());
    auto own = std::make_shared<engine::Material>("Own");
    image->SetMaterial(own);
    // A material set on the control wins over the shared one, even while the sprite has an alpha
    // texture.
    EXPECT_EQ(image->GetMaterial(), own);
    image->SetSprite(nullptr);
    // The alpha texture reaches the renderer during a rebuild, so removing the sprite must be
    // followed by one to clear it.
    image->Rebuild();
    EXPECT_EQ(image->RendererAlphaTexture(), nullptr);
    EXPECT_EQ(image->MainTexture(), engine::Texture2D::White());
}

}  // namespace
}  // namespace ui
