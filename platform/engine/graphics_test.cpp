/*
 * Checks meshes, rebuilds, image fills, text layout, links, button events and atlas sprites of the
 * engine's graphics. Tests that need components open an EngineScope, create a SceneObject and add
 * the component to it. Setters such as SetAlpha mark the mesh dirty, so geometry is read back
 * after a Rebuild or an engine step. Rectangles are centred on their object: one 40 wide runs from
 * x -20 to 20, and the expected positions follow from that.
 */
#include "platform/engine/graphics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/tween/shortcuts.h"
#include "platform/tween/tween.h"

namespace engine {
namespace {

using testing::EngineScope;

// Draws one triangle and counts its builds.
class Triangle : public Graphic {
public:
    Triangle() = default;
    Triangle(const Triangle&) = default;

protected:
    void OnPopulateMesh(MeshBuilder& mesh) override {
        // Starting from an empty builder makes indices 0, 1 and 2 below refer to the three
        // vertices added here, whatever it held before.
        mesh.Clear();
        mesh.AddVert({0.0f, 0.0f, 0.0f}, {1, 2, 3, 4}, {0.5f, 0.5f});
        mesh.AddVert({1.0f, 0.0f, 0.0f}, {1, 2, 3, 4}, glm::vec4(1.0f), glm::vec4(2.0f), glm::vec3(0.0f, 0.0f, -1.0f),
                     glm::vec4(1.0f, 0.0f, 0.0f, -1.0f));
        mesh.AddVert({0.0f, 1.0f, 0.0f}, {1, 2, 3, 4}, {0.0f, 1.0f});
        mesh.AddTriangle(0, 1, 2);
    }
};

TEST(EngineGraphicsMesh, BuilderAddsQuadsAndReadsBack) {
    MeshBuilder mesh;
    // This vertex shifts the quad to vertices 1 to 4, so the indices read back show that AddQuad
    // counts from the current vertex count and not from 0.
    mesh.AddVert({9.0f, 9.0f, 0.0f}, {}, {0.0f, 0.0f});
    mesh.AddQuad({0.0f, 0.0f}, {2.0f, 1.0f}, {255, 0, 0, 255}, {0.0f, 0.0f}, {1.0f, 0.5f});
    ASSERT_EQ(mesh.VertexCount(), 5);
    EXPECT_EQ(mesh.Vertex(2).position, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(mesh.Vertex(3).uv[0], glm::vec4(1.0f, 0.5f, 0.0f, 0.0f));
    EXPECT_EQ(mesh.Indices(), (std::vector<int>{1, 2, 3, 3, 4, 1}));
    EXPECT_THROW(mesh.AddTriangle(0, 1, 5), std::out_of_range);
    EXPECT_THROW((void)mesh.Vertex(5), std::out_of_range);
    mesh.Clear();
    EXPECT_EQ(mesh.VertexCount() + mesh.IndexCount(), 0);
}

TEST(EngineGraphics, RebuildsWhenDirtyOrMovedAndOnlyThen) {
    EngineScope engine;
    auto graphic = SceneObject::Create("Graphic")->AddComponent<Triangle>();
    ASSERT_NE(graphic->Owner().GetRectTransform(), nullptr);
    engine.Step();
    EXPECT_EQ(graphic->RebuildCount(), 1);
    EXPECT_EQ(graphic->Mesh().Vertex(1).normal, glm::vec3(0.0f, 0.0f, -1.0f));
    engine.Step(3);
    EXPECT_EQ(graphic->RebuildCount(), 1);

    graphic->SetColor(Color::White());  // the same colour: nothing to do
    engine.Step();
    EXPECT_EQ(graphic->RebuildCount(), 1);
    graphic->SetAlpha(0.5f);
    EXPECT_TRUE(graphic->VerticesDirty());
    engine.Step();
    EXPECT_EQ(graphic->RebuildCount(), 2);
    graphic->GetRectTransform().SetSizeDelta({10.0f, 10.0f});
    engine.Step();
    EXPECT_EQ(graphic->RebuildCount(), 3);
}

TEST(EngineGraphics, FadeAndTintDriveTheGraphicColour) {
    EngineScope engine;
    auto graphic = SceneObject::Create("Graphic")->AddComponent<Image>();
    (void)tween::Fade(graphic, 0.0f, 0.1f);
    (void)tween::Tint(graphic, Color{1.0f, 0.0f, 0.0f, 1.0f}, 0.1f);
    engine.Step(10);
    EXPECT_FLOAT_EQ(graphic->Color().g, 0.0f);
    EXPECT_FLOAT_EQ(graphic->Color().r, 1.0f);
}

TEST(EngineGraphicsImage, DrawsTheSpriteFilledAlongItsOrigin) {
    EngineScope engine;
    auto texture = std::make_shared<Texture2D>("Atlas", 200, 100);
    // The sprite is the right half of a texture 200 wide, so its u runs from 100/200 = 0.5 to 1.
    auto sprite = std::make_shared<Sprite>("liste-01", texture, Rect{100.0f, 0.0f, 100.0f, 100.0f});
    auto image = SceneObject::Create("Image")->AddComponent<Image>();
    image->GetRectTransform().SetSizeDelta({40.0f, 20.0f});
    image->SetSprite(sprite);
    // One channel each for too large, too small, not a number and in range. The last is 0.5 * 255
    // = 127.5, which rounds to 128.
    image->SetColor({2.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f});
    image->Rebuild();
    const auto& mesh = image->Mesh();
    ASSERT_EQ(mesh.VertexCount(), 4);
    EXPECT_EQ(mesh.Vertex(0).position, glm::vec3(-20.0f, -10.0f, 0.0f));
    EXPECT_EQ(mesh.Vertex(0).uv[0], glm::vec4(0.5f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(mesh.Vertex(0).color, (Color32{255, 0, 0, 128})) << "clamped, NaN as 0";

    image->SetType(Image::Type::Filled);
    image->SetFillOrigin(static_cast<int>(Image::OriginHorizontal::Right));
    // A quarter of 40 is 10, and filling from the right keeps x 10 to 20. The uv is cut in
    // proportion, its left edge moving to 1 - 0.25 * 0.5 = 0.875, so the picture is cropped and
    // not squeezed.
    image->SetFillAmount(0.25f);
    image->Rebuild();
    EXPECT_EQ(image->Mesh().Vertex(0).position, glm::vec3(10.0f, -10.0f, 0.0f));
    EXPECT_FLOAT_EQ(image->Mesh().Vertex(0).uv[0].x, 0.875f);

    image->SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f);
    // A plain clamp would let NaN through, as comparisons with it are false. Here it must become
    // 0, which then draws nothing.
    image->SetFillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.0f);
    image->Rebuild();
    EXPECT_EQ(image->Mesh().VertexCount(), 0) << "nothing below 0.001";

    // The origin was Right until here, a value from the horizontal method's own enum, so it must
    // not carry over to the vertical one.
    image->SetFillMethod(Image::FillMethod::Vertical);
    EXPECT_EQ(image->FillOrigin(), 0) << "a new method starts from origin 0";
}

TEST(EngineGraphicsText, MeasuresWithFixedAdvancesAndSkipsRichTags) {
    EngineScope engine;
    auto object = SceneObject::Create("Label");
    auto text = object->AddComponent<RichText>();
    text->SetFontSize(10.0f);
    struct Case {
        std::string text;
        float width;
    };
    // At font size 10 a lower case letter advances 5, a capital 6.25 and "é" a full 10. The widest
    // line decides: "ab<br>ABC" has lines of 10 and 18.75. Tags take no width, so the bold case
    // equals the plain one, while the lone "<" in the last case opens no tag and is measured as a
    // character.
    for (const Case& c : std::vector<Case>{{"", 0.0f},
                                           {"Ab 1", 18.75f},
                                           {"<b>Ab</b> 1", 18.75f},
                                           {"é", 10.0f},
                                           {"ab<br>ABC", 18.75f},
                                           {"a < b", 20.0f}}) {
        text->SetText(c.text);
        EXPECT_FLOAT_EQ(text->PreferredWidth(), c.width) << c.text;
    }
    text->SetText("ab\ncd");
    EXPECT_FLOAT_EQ(text->PreferredHeight(), 24.0f);

    text->SetText("<color=#FF0000>AB</color>");
    text->SetAlignment(TextAlignment::Right);
    text->GetRectTransform().SetSizeDelta({100.0f, 20.0f});
    text->Rebuild();
    ASSERT_EQ(text->Mesh().VertexCount(), 8) << "one quad per visible character";
    // "AB" is 2 * 6.25 = 12.5 wide and has to end at the right edge, x 50, so it starts at 37.5.
    EXPECT_FLOAT_EQ(text->Mesh().Vertex(0).position.x, 50.0f - 12.5f);
}

TEST(EngineGraphicsText, PlacesTheLinesByTheVerticalAlignment) {
    EngineScope engine;
    auto text = SceneObject::Create("Label")->AddComponent<Text>();
    text->SetFontSize(10.0f);
    text->SetText("ab\ncd");
    text->GetRectTransform().SetSizeDelta({100.0f, 100.0f});  // y from -50 to 50
    EXPECT_EQ(text->VerticalAlignment(), TextVerticalAlignment::Top);
    struct Case {
        TextVerticalAlignment alignment;
        float top;     // of the first line's characters
        float bottom;  // of the last line's
    };
    // Two lines: 24 measured (1.2 font sizes each), 22 drawn (the second line's characters end 10 below its top).
    const Case cases[] = {
        {TextVerticalAlignment::Top, 50.0f, 28.0f},
        {TextVerticalAlignment::Middle, 12.0f, -10.0f},
        {TextVerticalAlignment::Bottom, -26.0f, -48.0f},
        {TextVerticalAlignment::Midline, 11.0f, -11.0f},
    };
    // Top puts the second line at 50 - 12 = 38, and its characters end at 28. Middle centres the
    // measured 24, so the drawn part runs from 12 to -10, while Midline centres the drawn 22, from
    // 11 to -11. Bottom rests the measured block on -50, which leaves the characters 2 above the
    // edge.
    for (const Case& c : cases) {
        text->SetVerticalAlignment(c.alignment);
        text->Rebuild();
        ASSERT_EQ(text->Mesh().VertexCount(), 16);
        float top = -1000.0f;
        float bottom = 1000.0f;
        for (int i = 0; i < text->Mesh().VertexCount(); ++i) {
            top = std::max(top, text->Mesh().Vertex(i).position.y);
            bottom = std::min(bottom, text->Mesh().Vertex(i).position.y);
        }
        EXPECT_FLOAT_EQ(top, c.top) << static_cast<int>(c.alignment);
        EXPECT_FLOAT_EQ(bottom, c.bottom) << static_cast<int>(c.alignment);
    }
}

TEST(EngineGraphicsRichText, ListsItsLinksOverTheVisibleCodePoints) {
    EngineScope engine;
    auto text = SceneObject::Create("Label")->AddComponent<RichText>();
    struct Case {
        std::string markup;
        std::string visible;
        std::vector<TextLinkInfo> links;
    };
    // Link positions and lengths count code points once the tags are gone: "Read " takes 0 to 4,
    // so the first link starts at 5. Tag names ignore case, quotes may be single or absent, and
    // "é" and the line break count as one each, which puts link b at 1 with length 3. An unclosed
    // link runs to the end, a new link ends the one still open, a surplus closing tag disappears,
    // and an empty link is listed with length 0.
    const std::vector<Case> cases{
        {"Read <link=\"terms\">the <b>terms</b></link> now", "Read the terms now", {{"terms", "the terms", 5, 9}}},
        {"<LINK=a>é</Link><link='b'>x<br>y</link>", "éx\ny", {{"a", "é", 0, 1}, {"b", "x\ny", 1, 3}}},
        {"<link=a>open to the end", "open to the end", {{"a", "open to the end", 0, 15}}},
        {"<link=a>one<link=b>two</link></link>", "onetwo", {{"a", "one", 0, 3}, {"b", "two", 3, 3}}},
        {"<link=a></link>plain</link>", "plain", {{"a", "", 0, 0}}},
        {"no links < here", "no links < here", {}},
    };
    for (const Case& c : cases) {
        text->SetText(c.markup);
        EXPECT_EQ(text->VisibleText(), c.visible) << c.markup;
        EXPECT_EQ(text->LinkInfo(), c.links) << c.markup;
    }
}

TEST(EngineGraphicsRichText, FindsTheLinkUnderAScreenPointThroughTheCamera) {
    EngineScope engine;
    auto eye = SceneObject::Create("Popup/Camera");
    auto camera = eye->AddComponent<Camera>();
    camera->SetOrthographic(true);
    // Centred on the text and zoomed in twice, so screen points differ from world points.
    camera->SetOrthographicSize(585.0f);
    eye->GetTransform().SetPosition(glm::vec3(300.0f, 600.0f, -100.0f));
    auto object = SceneObject::Create("Popup/Gdpr/Content/TopText");
    auto text = object->AddComponent<RichText>();
    text->SetFontSize(10.0f);
    text->GetRectTransform().SetSizeDelta({200.0f, 40.0f});
    object->GetTransform().SetPosition(glm::vec3(300.0f, 600.0f, 0.0f));
    // Line 1: "ab" then link 0 "CD"; line 2: link 1 "e f". The rectangle spans x -100..100, y -20..20.
    text->SetText("ab<link=\"one\">CD</link><br><link=two>e f</link>");

    // Takes a point from the text's own space through the world to the screen, so the cases can
    // use layout units and FindIntersectingLink has to undo both steps.
    const auto screenOf = [&](float localX, float localY) {
        return RectTransformUtility::WorldToScreenPoint(
            camera.get(), object->GetTransform().TransformPoint(glm::vec3(localX, localY, 0.0f)));
    };
    struct Case {
        float x, y;
        int link;
    };
    // "ab" covers x -100..-90, "C" -90..-83.75, "D" -83.75..-77.5 in y 10..20; line 2 lies in y -2..8.
    for (const Case& c : std::vector<Case>{{-95.0f, 15.0f, -1},
                                           {-88.0f, 15.0f, 0},
                                           {-80.0f, 15.0f, 0},
                                           {-70.0f, 15.0f, -1},
                                           {-98.0f, 5.0f, 1},
                                           {-93.0f, 5.0f, 1},  // the space inside the link
                                           {-98.0f, 9.0f, -1},
                                           {50.0f, 0.0f, -1}}) {
        // x -70 lies past the end of "D" at -77.5, and y 9 falls in the gap of 2 between lines
        // that are 12 apart with characters 10 high. Both must miss, as being near a link is not
        // enough.
        EXPECT_EQ(TextUtilities::FindIntersectingLink(*text, screenOf(c.x, c.y), camera.get()), c.link)
            << c.x << ", " << c.y;
    }
    EXPECT_EQ(TextUtilities::FindIntersectingLink(*text, screenOf(-88.0f, 15.0f), nullptr), -1)
        << "without the camera the screen point lands elsewhere";
    text->SetText("abCD");
    EXPECT_EQ(TextUtilities::FindIntersectingLink(*text, screenOf(-88.0f, 15.0f), camera.get()), -1);
}

// Each condition is switched off alone and restored before the next, so a refused press can be put
// down to that one. The group and the parent block the button from above, with its own flags still
// on.
TEST(EngineGraphicsButton, ClicksOnlyWhileInteractableActiveAndEnabled) {
    EngineScope engine;
    auto parent = SceneObject::Create("Panel");
    auto group = parent->AddComponent<CanvasGroup>();
    auto button = parent->CreateChild("Button")->AddComponent<Button>();
    int clicks = 0;
    auto subscription = button->OnClick().Subscribe([&](rx::Unit) { ++clicks; });

    EXPECT_TRUE(button->Press());
    button->SetInteractable(false);
    EXPECT_FALSE(button->Press());
    button->SetInteractable(true);
    button->SetEnabled(false);
    EXPECT_FALSE(button->Press());
    button->SetEnabled(true);
    group->SetInteractable(false);
    EXPECT_FALSE(button->Press());
    group->SetInteractable(true);
    parent->SetActive(false);
    EXPECT_FALSE(button->Press());
    EXPECT_EQ(clicks, 1);
}

TEST(EngineGraphicsButton, PointerEventsReachAnActiveEnabledButtonInteractableOrNot) {
    EngineScope engine;
    auto button = SceneObject::Create("Zone")->AddComponent<Button>();
    std::vector<std::string> events;
    auto down = button->OnPointerDown().Subscribe([&](rx::Unit) { events.push_back("down"); });
    auto drag = button->OnDrag().Subscribe([&](rx::Unit) { events.push_back("drag"); });
    auto up = button->OnPointerUp().Subscribe([&](rx::Unit) { events.push_back("up"); });

    button->SetInteractable(false);
    button->PointerDown();
    button->Drag();
    button->PointerUp();
    button->SetEnabled(false);
    button->Drag();
    button->SetEnabled(true);
    button->Owner().SetActive(false);
    button->PointerDown();
    EXPECT_EQ(events, (std::vector<std::string>{"down", "drag", "up"}));

    // A copy has its own events.
    button->Owner().SetActive(true);
    // The original is active again by now, so an inactive owner can't be why this Drag adds no
    // fourth event: the lambdas above listen to the original alone.
    auto copy = Instantiate(*button);
    copy->Drag();
    EXPECT_EQ(events.size(), 3u);
}

TEST(EngineGraphicsSprites, AtlasSpritesGetTheirTextureWhenTheAtlasRegisters) {
    // The manager's registrations are static and outlast a test, so they are cleared here and at
    // the end to keep tests independent.
    SpriteAtlasManager::Clear();
    auto texture = std::make_shared<Texture2D>("Levels", 64, 64);
    auto atlas = std::make_shared<SpriteAtlas>("LevelsAtlas", texture);
    atlas->Add(std::make_shared<Sprite>("liste-02", nullptr, Rect{0.0f, 0.0f, 32.0f, 32.0f}, glm::vec2(16.0f), 100.0f,
                                        glm::vec4(4.0f, 4.0f, 4.0f, 4.0f)));
    auto sprite = atlas->GetSprite("liste-02");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(atlas->GetSprite("missing"), nullptr);
    EXPECT_TRUE(sprite->Packed());
    EXPECT_EQ(sprite->Texture(), nullptr);

    std::vector<std::string> registered;
    auto listening = SpriteAtlasManager::OnAtlasRegistered([&](const auto& a) { registered.push_back(a->Name()); });
    SpriteAtlasManager::Register(atlas);
    EXPECT_EQ(registered, std::vector<std::string>{"LevelsAtlas"});
    EXPECT_EQ(sprite->Texture(), texture);
    EXPECT_EQ(SpriteAtlasManager::Find("LevelsAtlas"), atlas);
    // Uv is pixels over the texture's 64: the sprite ends at 32/64 = 0.5, and its border of 4 puts
    // the inner edges at 4/64 = 0.0625 and 28/64 = 0.4375. At 100 pixels per unit its size is
    // 0.32.
    EXPECT_EQ(sprite->OuterUV(), glm::vec4(0.0f, 0.0f, 0.5f, 0.5f));
    EXPECT_EQ(sprite->InnerUV(), glm::vec4(0.0625f, 0.0625f, 0.4375f, 0.4375f));
    EXPECT_EQ(sprite->BoundsSize(), glm::vec2(0.32f, 0.32f));
    SpriteAtlasManager::Clear();
}

TEST(EngineGraphicsSprites, BilinearSamplingNeedsAReadableTexture) {
    Texture2D readable("Pixels", 2, 1, {{0, 0, 0, 0}, {0, 0, 0, 255}});
    // u 0.5 falls midway between the centres of the two pixels, so alphas 0 and 1 blend to 0.5. At
    // u 1 the last pixel counts alone: sampling stops at the edge and doesn't wrap round to the
    // first.
    EXPECT_FLOAT_EQ(readable.GetPixelBilinear(0.5f, 0.5f).a, 0.5f);
    EXPECT_FLOAT_EQ(readable.GetPixelBilinear(1.0f, 0.0f).a, 1.0f);
    Texture2D opaque("Packed", 4, 4);
    EXPECT_THROW((void)opaque.GetPixelBilinear(0.5f, 0.5f), TextureNotReadableException);
}

}  // namespace
}  // namespace engine
