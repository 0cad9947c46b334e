/*
 * Tests the rules that keep a mesh consistent, the copy-on-first-use of meshes and materials, and
 * the checks of volume textures. The mesh tests make a change that must be refused and then read
 * the mesh again, to show that it was left as it was. The sharing tests compare pointers to tell a
 * copy from the original, then change the copy and check that the original keeps its values.
 */
#include "platform/engine/mesh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/graphics.h"
#include "platform/engine/material.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"

namespace {

using ::testing::HasSubstr;

// Puts point i at (i, 0, 0), so only the count matters to the tests. The vec3 list also serves as
// normals.
std::vector<glm::vec3> Points(std::size_t count) {
    std::vector<glm::vec3> points;
    for (std::size_t i = 0; i < count; ++i)
        points.push_back(glm::vec3(static_cast<float>(i), 0.0f, 0.0f));
    return points;
}

TEST(EngineMesh, SixteenBitIndicesAddressAtMost65536Vertices) {
    engine::Mesh mesh("block");
    mesh.SetVertices(Points(65536));
    EXPECT_EQ(mesh.VertexCount(), 65536);
    try {
        // One vertex too many: the last would need index 65536, and 16 bits end at 65535.
        mesh.SetVertices(Points(65537));
        FAIL() << "a 16-bit mesh took 65537 vertices";
    } catch (const engine::MeshError& error) {
        EXPECT_THAT(error.what(), HasSubstr("65537 vertices do not fit 16-bit indices"));
    }
    // The old count shows that the limit is checked before any vertex is replaced.
    EXPECT_EQ(mesh.VertexCount(), 65536);

    mesh.SetIndexFormat(engine::IndexFormat::UInt32);
    mesh.SetVertices(Points(65537));
    // Narrowing is refused because the mesh now holds 65537 vertices, one above the 16-bit limit.
    EXPECT_THROW(mesh.SetIndexFormat(engine::IndexFormat::UInt16), engine::MeshError);
    EXPECT_EQ(mesh.GetIndexFormat(), engine::IndexFormat::UInt32);
}

TEST(EngineMesh, RefusesChannelsAndTrianglesThatDoNotFitTheVertices) {
    engine::Mesh mesh;
    mesh.SetVertices(Points(3));
    EXPECT_THROW(mesh.SetNormals(Points(2)), engine::MeshError);
    EXPECT_THROW(mesh.SetUv2(std::vector<glm::vec2>(4, glm::vec2(0.0f))), engine::MeshError);
    // Two indices are not a whole triangle. The next two lists have the right length but step just
    // outside the valid range 0 to 2, at 3 and at -1.
    EXPECT_THROW(mesh.SetTriangles(std::vector<std::int32_t>{0, 1}), engine::MeshError);
    EXPECT_THROW(mesh.SetTriangles(std::vector<std::int32_t>{0, 1, 3}), engine::MeshError);
    EXPECT_THROW(mesh.SetTriangles(std::vector<std::int32_t>{0, -1, 2}), engine::MeshError);
    EXPECT_TRUE(mesh.Triangles().empty());

    mesh.SetTriangles(std::vector<std::int32_t>{0, 1, 2});
    // Fewer vertices than the triangles use would leave dangling indices.
    EXPECT_THROW(mesh.SetVertices(Points(2)), engine::MeshError);
    // Index 2 needs a third vertex, so the refused call must leave all three in place.
    EXPECT_EQ(mesh.VertexCount(), 3);
}

TEST(EngineMesh, PresentChannelsFollowTheVertexCountAndAbsentOnesStayAbsent) {
    engine::Mesh mesh;
    mesh.SetVertices(Points(2));
    mesh.SetColors(std::vector<engine::Color>{{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}});
    // Growing from 2 to 3 vertices keeps both colours and adds a clear one at index 2.
    mesh.SetVertices(Points(3));
    ASSERT_EQ(mesh.Colors().size(), 3u);
    EXPECT_EQ(mesh.Colors()[1], (engine::Color{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(mesh.Colors()[2], engine::Color::Clear());
    EXPECT_TRUE(mesh.Normals().empty());
    EXPECT_TRUE(mesh.Uv2().empty());
    // An empty span removes the channel even though the mesh still has three vertices.
    mesh.SetColors({});
    EXPECT_TRUE(mesh.Colors().empty());
}

TEST(EngineMesh, HolderHandsOutItsOwnInstanceAndLeavesTheSharedMeshAlone) {
    engine::testing::EngineScope engine;
    auto shared = std::make_shared<engine::Mesh>("statue");
    shared->SetVertices(Points(3));

    auto first = engine::SceneObject::Create("First")->AddComponent<engine::MeshFilter>();
    auto second = engine::SceneObject::Create("Second")->AddComponent<engine::MeshFilter>();
    first->SetSharedMesh(shared);
    second->SetSharedMesh(shared);

    auto own = first->GetMesh();
    EXPECT_NE(own, shared);
    // The second call returns the same pointer, so changes made through the first are not lost to
    // another copy.
    EXPECT_EQ(first->GetMesh(), own);
    EXPECT_EQ(first->SharedMesh(), own);
    // Four vertices in the copy against three in the original show that the geometry is not
    // shared.
    own->SetVertices(Points(4));
    EXPECT_EQ(shared->VertexCount(), 3);
    EXPECT_EQ(second->SharedMesh(), shared);

    // A copy of the object starts from the same mesh and makes its own instance when asked.
    auto copy = engine::Instantiate(*first);
    // The copied filter starts from the first filter's own instance, not from the statue mesh,
    // which is why it has 4 vertices below. Its ownership flag starts false, so GetMesh copies
    // once more.
    EXPECT_EQ(copy->SharedMesh(), own);
    EXPECT_NE(copy->GetMesh(), own);
    EXPECT_EQ(copy->GetMesh()->VertexCount(), 4);
}

TEST(EngineMesh, RendererHasAnEnabledFlagAndItsOwnMaterial) {
    engine::testing::EngineScope engine;
    auto shared = std::make_shared<engine::MeshMaterial>("Sculpture");
    shared->SetColor("_Color1", engine::Color::White());
    auto renderer = engine::SceneObject::Create("Target")->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(shared);
    renderer->SetEnabled(false);
    EXPECT_FALSE(renderer->Enabled());

    auto own = renderer->GetMaterial();
    EXPECT_NE(own, shared);
    EXPECT_EQ(renderer->GetMaterial(), own);
    const int color1 = engine::MaterialProperty::PropertyToID("_Color1");
    // The colour was set by name before the copy and is read by number here; both resolve to the
    // same key.
    EXPECT_EQ(own->GetColor(color1), engine::Color::White());
    own->SetColor(color1, engine::Color::Black());
    own->SetFloat("_UseLegacyUV", 1.0f);
    EXPECT_EQ(shared->GetColor("_Color1"), engine::Color::White());
    // The float was set only on the copy, so the shared material still reads the default for an
    // unset value.
    EXPECT_EQ(shared->GetFloat("_UseLegacyUV"), 0.0f);
    EXPECT_EQ(own->GetFloat("_UseLegacyUV"), 1.0f);
    EXPECT_EQ(own->GetColor("_Color2"), engine::Color::Clear());
    EXPECT_EQ(own->GetTexture("_MainTexP3"), nullptr);
    const auto marble = std::make_shared<engine::Texture2D>("marble", 2, 2);
    own->SetTexture("_MainTexP3", marble);
    // The texture is held by pointer, so the same object comes back.
    EXPECT_EQ(own->GetTexture("_MainTexP3"), marble);
    EXPECT_EQ(shared->GetTexture("_MainTexP3"), nullptr);
    EXPECT_EQ(engine::MaterialProperty::NameOf(color1), "_Color1");
}

TEST(EngineMesh, VolumeTextureTakesOneColourPerVoxelAndCountsItsMips) {
    engine::Texture3D texture(4, 4, 4, engine::TextureFormat::RGB24, true);
    // The edge goes 4, 2, 1, which makes three levels.
    EXPECT_EQ(texture.MipmapCount(), 3);
    // 4 x 4 x 4 needs 64 colours, so 63 is one short.
    EXPECT_THROW(texture.SetPixels(std::vector<engine::Color>(63)), std::invalid_argument);
    texture.SetPixels(std::vector<engine::Color>(64, engine::Color::White()));
    // SetPixels only stages the colours; nothing can be read back until Apply.
    EXPECT_TRUE(texture.AppliedPixels().empty());
    texture.Apply();
    EXPECT_EQ(texture.AppliedPixels().size(), 64u);
    // 0 and 2049 lie just outside the allowed edges of 1 to 2048.
    EXPECT_THROW(engine::Texture3D(0, 1, 1, engine::TextureFormat::RGB24, false), std::invalid_argument);
    EXPECT_THROW(engine::Texture3D(2049, 1, 1, engine::TextureFormat::RGB24, false), std::invalid_argument);
}

}  // namespace
