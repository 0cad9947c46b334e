/*
 * Prepares a box at resolution 2 and checks that the result fits its sculpture, that the input
 * mesh is untouched, and that FirstDifference names the changed field.
 */
#include "carving/level_preparation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "carving/testing/sculpture_shapes.h"

namespace carving {
namespace {

using ::testing::HasSubstr;

TEST(CarvingLevelPreparation, GathersTheLevelStartAndNamesTheFirstDifference) {
    const auto mesh = testing::FlatBox(glm::vec3(-1.0f, 0.5f, -1.0f), glm::vec3(1.0f, 2.5f, 1.0f));
    const std::vector<glm::vec3> before = mesh->Vertices();
    const LevelPrecomputedInfos prepared = PrepareLevel(mesh, 2, 9u, false);
    EXPECT_EQ(mesh->Vertices(), before);
    // The averages are stored as mesh colours, so colours appearing here would mean the caller's
    // mesh was written to.
    EXPECT_TRUE(mesh->Colors().empty());
    EXPECT_NO_THROW(prepared.CheckFitsLevel(2, static_cast<std::int64_t>(before.size()), "box"));
    EXPECT_EQ(prepared.randomSeed, 0u);
    EXPECT_EQ(PrepareLevel(mesh, 2, 9u, true).randomSeed, 9u);
    EXPECT_EQ(FirstDifference(prepared, prepared), std::nullopt);

    LevelPrecomputedInfos changed = prepared;
    changed.targetPositions[3].y += 0.5f;
    EXPECT_THAT(FirstDifference(prepared, changed).value_or(""), HasSubstr("targetPositions[3]: "));
    changed = prepared;
    // A shorter array is reported by its length, hence no index in the expected text.
    changed.sortedTrianglesTotal.pop_back();
    EXPECT_THAT(FirstDifference(prepared, changed).value_or(""), HasSubstr("sortedTrianglesTotal: "));
}

}  // namespace
}  // namespace carving
