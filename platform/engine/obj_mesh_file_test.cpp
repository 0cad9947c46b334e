/*
 * Exercises the OBJ reader on files and on text in memory. A small quad with a seam shows how
 * corners merge and in what order vertices appear, malformed texts show that an error names both
 * the file and the cause, and a generated mesh passes the 16-bit range.
 */
#include "platform/engine/obj_mesh_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/testing/temp_folder.h"

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A quad with a seam: corner 1 appears with two texture coordinates, so it becomes two vertices.
constexpr const char* kQuad = R"(# quad
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
vn 0 0 1
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vt 0.5 0.5
f 1/1/1 2/2/1 3/3/1 4/4/1
f 1/5/1 2/2/1 3/3/1
)";

TEST(EngineObj, ReadsPositionsNormalsUvsAndTrianglesOneVertexPerDistinctCorner) {
    engine::TempFolder folder;
    const std::string path = folder.WriteFile("Sculptures/quad.obj", kQuad);
    const auto mesh = engine::ObjMeshFile::Read(path);
    EXPECT_EQ(mesh->Name(), "quad");
    EXPECT_EQ(mesh->GetIndexFormat(), engine::IndexFormat::UInt16);
    ASSERT_EQ(mesh->VertexCount(), 5);
    // The quad is cut along its 2-4 diagonal.
    EXPECT_EQ(mesh->Vertices()[2], glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(mesh->Vertices()[3], glm::vec3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(mesh->Vertices()[4], glm::vec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(mesh->Normals()[3], glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(mesh->Uv()[4], glm::vec2(0.5f, 0.5f));
    // The first face becomes corners 1, 2, 4 and 2, 3, 4, so positions 1, 2, 4, 3 become vertices
    // 0 to 3. The second face adds vertex 4 for position 1 with its other texture coordinate and
    // reuses vertices 1 and 3.
    EXPECT_THAT(mesh->Triangles(), ElementsAre(0, 1, 2, 1, 3, 2, 4, 1, 3));
    EXPECT_TRUE(mesh->Colors().empty());
    EXPECT_TRUE(mesh->Uv2().empty());
}

TEST(EngineObj, PositionsOnlyGiveNoNormalsAndNoUvs) {
    const auto mesh = engine::ObjMeshFile::Parse("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "tri");
    EXPECT_EQ(mesh->VertexCount(), 3);
    EXPECT_TRUE(mesh->Normals().empty());
    EXPECT_TRUE(mesh->Uv().empty());
}

TEST(EngineObj, RefusesABadFileNamingIt) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The numbers in the reasons count from 1, as in the OBJ text. The third text has only valid
    // indices and fails at the totals, with normals on 2 of 3 corners.
    const Case cases[] = {
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", "position 9"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//4\n", "normal 4"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3\n", "normals on some face corners"},
        {"v 0 0 0\nv 1 0 0\n", "holds no faces"},
        {"", "holds no faces"},
    };
    for (const Case& c : cases) {
        try {
            engine::ObjMeshFile::Parse(c.text, "Sculptures/bad.obj");
            // Reached only when Parse returns. An exception of another type passes the catch below
            // and fails the test as well.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const engine::MeshFileError& error) {
            EXPECT_EQ(error.File(), "Sculptures/bad.obj");
            EXPECT_THAT(error.what(), AllOf(HasSubstr("Sculptures/bad.obj"), HasSubstr(c.reason))) << c.text;
        }
    }
    try {
        // Here the size query fails first, and its error has to arrive as a MeshFileError.
        engine::ObjMeshFile::Read("/nonexistent/statue.obj");
        ADD_FAILURE() << "read a missing file";
    } catch (const engine::MeshFileError& error) {
        EXPECT_THAT(error.what(), HasSubstr("/nonexistent/statue.obj"));
    }
}

TEST(EngineObj, ManyVerticesTake32BitIndices) {
    std::string text;
    // No corner is shared, so the count exceeds the 65536 values that a 16-bit index can tell
    // apart.
    const int triangles = 22000;  // 66000 vertices
    for (int t = 0; t < triangles; ++t)
        text += "v " + std::to_string(t) + " 0 0\nv " + std::to_string(t) + " 1 0\nv " + std::to_string(t) + " 0 1\n";
    // OBJ counts positions from 1, so triangle 0 names 1, 2, 3 and triangle 1 names 4, 5, 6.
    for (int t = 0; t < triangles; ++t)
        text +=
            "f " + std::to_string(3 * t + 1) + " " + std::to_string(3 * t + 2) + " " + std::to_string(3 * t + 3) + "\n";
    const auto mesh = engine::ObjMeshFile::Parse(text, "big");
    EXPECT_EQ(mesh->VertexCount(), 66000);
    EXPECT_EQ(mesh->GetIndexFormat(), engine::IndexFormat::UInt32);
}

}  // namespace
