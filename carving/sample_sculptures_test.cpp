#include <gtest/gtest.h>

#include <string>

#include "platform/engine/mesh.h"
#include "platform/engine/obj_mesh_file.h"

namespace {

// The shipped sculptures must read back and stay inside the block, with room for the offset along the normal.
TEST(CarvingSampleSculptures, ReadBackInsideTheBlock) {
    for (const char* name : {"vase.obj", "torus.obj", "figure.obj", "stack.obj", "bust.obj", "knot.obj"}) {
        SCOPED_TRACE(name);
        const auto mesh = engine::ObjMeshFile::Read(std::string(TESS_CONTENT_DIR) + "/sculptures/" + name);
        ASSERT_FALSE(mesh->Vertices().empty());
        EXPECT_EQ(mesh->Normals().size(), mesh->Vertices().size());
        for (const auto& v : mesh->Vertices()) {
            ASSERT_LE(v.x, 2.2f - 0.2f);
            ASSERT_GE(v.x, -2.2f + 0.2f);
            ASSERT_LE(v.z, 2.2f - 0.2f);
            ASSERT_GE(v.z, -2.2f + 0.2f);
            ASSERT_GE(v.y, -0.2f + 0.2f);
            ASSERT_LE(v.y, 4.2f - 0.2f);
        }
    }
}

}  // namespace
