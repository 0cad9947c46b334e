/*
 * Checks the shipped content: that sculptures load and fit the block, that preparing a level from
 * them gives exactly the reference result, and that the game configuration names only sculptures
 * and textures that exist. The preparation test runs once per sculpture and order; it builds an
 * expected level first, then compares the production result with it under the default scheduler
 * and again under a pool. The other two tests only read files.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "carving/level_preparation.h"
#include "carving/reference/level_preparation_reference.h"
#include "carving/reference/repaint_reference.h"
#include "platform/engine/jobs.h"
#include "platform/engine/mesh.h"
#include "platform/engine/obj_mesh_file.h"
#include "platform/engine/png_file.h"

namespace {

constexpr std::int32_t kShippedResolution = 8;
constexpr std::uint32_t kSeed = 77u;

// TESS_CONTENT_DIR is a macro the build must define. The slash is added here, so relative paths
// start without one.
std::string Content(const std::string& relative) {
    return std::string(TESS_CONTENT_DIR) + "/" + relative;
}

// The shipped sculptures must read back and stay inside the block, with room for the offset along the normal.
TEST(CarvingSampleSculptures, ReadBackInsideTheBlock) {
    for (const char* name : {"vase.obj", "torus.obj", "figure.obj", "stack.obj", "bust.obj", "knot.obj"}) {
        SCOPED_TRACE(name);
        const auto mesh = engine::ObjMeshFile::Read(Content("sculptures/") + name);
        // An empty mesh would pass the loop below without checking anything.
        ASSERT_FALSE(mesh->Vertices().empty());
        EXPECT_EQ(mesh->Normals().size(), mesh->Vertices().size());
        for (const auto& v : mesh->Vertices()) {
            // The block spans −2.2 to 2.2 in x and z and −0.2 to 4.2 in y. With a margin of 0.2 on
            // each side, vertices must lie within about ±2 and from 0 to about 4; the limits
            // themselves are allowed. An ASSERT ends the whole test at the first vertex outside,
            // so later sculptures are then not looked at.
            ASSERT_LE(v.x, 2.2f - 0.2f);
            ASSERT_GE(v.x, -2.2f + 0.2f);
            ASSERT_LE(v.z, 2.2f - 0.2f);
            ASSERT_GE(v.z, -2.2f + 0.2f);
            ASSERT_GE(v.y, -0.2f + 0.2f);
            ASSERT_LE(v.y, 4.2f - 0.2f);
        }
    }
}

// On every shipped sculpture, at the shipped resolution, the production path gives the literal loops' bits, with
// one worker and with several: the whole preparation with the top-down order, and the polished order (the rest
// does not depend on it). One case per sculpture and order, as the literal loops take seconds on the largest.
struct SampleCase {
    // A file name in the sculptures folder. The part before its first dot also becomes part of the
    // test's name.
    const char* sculpture;
    bool randomPolishing;
};

// GoogleTest finds this function through the argument's type and uses it to print the parameter in
// place of its raw bytes.
void PrintTo(const SampleCase& c, std::ostream* out) {
    *out << c.sculpture << (c.randomPolishing ? " polished" : " top-down");
}

class CarvingSamplePreparation : public ::testing::TestWithParam<SampleCase> {};

TEST_P(CarvingSamplePreparation, MatchesTheLiteralLoops) {
    const auto [name, randomPolishing] = GetParam();
    const auto mesh = engine::ObjMeshFile::Read(Content("sculptures/") + name);
    carving::LevelPrecomputedInfos literal;
    if (randomPolishing) {
        // The production result supplies everything except the order, which the next statement
        // replaces with the reference's. The first comparison therefore tests only the polished
        // order; the one under the pool also shows that the other data does not depend on the
        // scheduler.
        literal = carving::PrepareLevel(mesh, kShippedResolution, kSeed, true);
        literal.sortedTrianglesTotal =
            carving::reference::RepaintOrder(mesh->Vertices(), mesh->Triangles(), kSeed, true);
    } else {
        literal = carving::reference::PrepareLevel(*mesh, kShippedResolution, kSeed, false);
    }
    // FirstDifference gives no value when the two levels agree; otherwise the failure message
    // shows what it returned.
    EXPECT_EQ(
        carving::FirstDifference(literal, carving::PrepareLevel(mesh, kShippedResolution, kSeed, randomPolishing)),
        std::nullopt);
    // The pool must be declared before the scope that installs it. Destruction runs in reverse, so
    // the pool is uninstalled before it goes away.
    engine::PoolJobScheduler pool(4);
    engine::ScopedJobScheduler scope(pool);
    EXPECT_EQ(
        carving::FirstDifference(literal, carving::PrepareLevel(mesh, kShippedResolution, kSeed, randomPolishing)),
        std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Shipped, CarvingSamplePreparation,
                         ::testing::ValuesIn(std::vector<SampleCase>{{"vase.obj", false},
                                                                     {"torus.obj", false},
                                                                     {"figure.obj", false},
                                                                     {"stack.obj", false},
                                                                     {"bust.obj", false},
                                                                     {"knot.obj", false},
                                                                     {"vase.obj", true},
                                                                     {"torus.obj", true},
                                                                     {"figure.obj", true},
                                                                     {"stack.obj", true},
                                                                     {"bust.obj", true},
                                                                     {"knot.obj", true}}),
                         [](const ::testing::TestParamInfo<SampleCase>& row) {
                             // GoogleTest allows only letters, digits and underscores here and
                             // needs unique names, so the extension is cut off and the order
                             // appended: "vase.obj" with polishing becomes "vasePolished". Two
                             // files differing only in extension would clash.
                             const std::string name = row.param.sculpture;
                             return name.substr(0, name.find('.')) +
                                    (row.param.randomPolishing ? "Polished" : "TopDown");
                         });

// Every level's sculpture is shipped; a level that brings its own texture has a sculpture with uvs inside the
// picture on every vertex, and its picture "tex-<sculpture>.png" beside it.
TEST(CarvingSampleSculptures, EveryLevelFindsItsSculptureAndItsOwnTexture) {
    std::ifstream file(Content("Configuration/gameConfiguration.json"));
    // A missing or malformed configuration makes parse throw, which fails the test.
    const nlohmann::json catalogue = nlohmann::json::parse(file);
    // Sets, so that a sculpture used by several levels is checked once. One used both with and
    // without its own texture lands in both and gets both checks.
    std::set<std::string> plain;
    std::set<std::string> textured;
    for (const auto& level : catalogue.at("levels")) {
        // Levels without "namesculpture" are skipped; for the others "uvtex" is required, as `at`
        // throws on a missing key.
        const auto& data = level.at("data");
        if (data.contains("namesculpture"))
            (data.at("uvtex").get<bool>() ? textured : plain).insert(data.at("namesculpture").get<std::string>());
    }
    for (const std::string& sculpture : plain)
        EXPECT_TRUE(std::filesystem::is_regular_file(Content("sculptures/") + sculpture)) << sculpture;
    // Without a textured sculpture the loop below would pass without testing anything.
    EXPECT_FALSE(textured.empty());
    for (const std::string& sculpture : textured) {
        SCOPED_TRACE(sculpture);
        const auto mesh = engine::ObjMeshFile::Read(Content("sculptures/") + sculpture);
        // One uv per vertex, so a mesh with no uvs or only some fails before the range check.
        ASSERT_EQ(mesh->Uv().size(), mesh->Vertices().size());
        for (const auto& uv : mesh->Uv()) {
            ASSERT_GE(uv.x, 0.0f);
            ASSERT_LE(uv.x, 1.0f);
            ASSERT_GE(uv.y, 0.0f);
            ASSERT_LE(uv.y, 1.0f);
        }
        // "vase.obj" would give the stem "vase" and the picture "tex-vase.png"; the loaded
        // texture's name is expected without the extension.
        const std::string stem = std::filesystem::path(sculpture).stem().string();
        const auto texture = engine::PngFile::Read(Content("sculptures/tex-" + stem + ".png"));
        EXPECT_EQ(texture->Name(), "tex-" + stem);
    }
}

}  // namespace
