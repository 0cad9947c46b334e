#include "carving/super_mesh_shaper_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "carving/testing/carving_fixture.h"
#include "platform/engine/log.h"

namespace carving {
namespace {

using testing::CarvingFixture;
using ::testing::HasSubstr;

class CarvingController : public CarvingFixture {};

TEST_F(CarvingController, PlaysALevelFromItsLoadToItsEndTrigger) {
    Start();
    LoadAndOpen(level);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0]->LevelId(), "box");
    EXPECT_EQ(publishedValues[0].texture, "no-such-texture");
    EXPECT_TRUE(scene.moldRenderer->Enabled());

    StepToEnd();
    ASSERT_EQ(endTriggers, 1);
    EXPECT_EQ(flags, (std::vector<Flags>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}));
    EXPECT_FALSE(controller->IsChainRunning());
    EXPECT_FALSE(scene.moldRenderer->Enabled());

    // Every vertex painted by pass 3, every block vertex on its target.
    const SculptMeshState& state = controller->MeshState();
    for (const glm::vec2& uv : scene.targetFilter->GetMesh()->Uv2())
        ASSERT_EQ(uv, glm::vec2(1.0f, 1.0f));
    const auto targets = state.targetPositions->ToVector();
    for (std::size_t v = 0; v < targets.size(); ++v) {
        const glm::vec3 d = targets[v] - state.superMeshVerticesBufferArray[v];
        ASSERT_LT(d.x * d.x + d.y * d.y + d.z * d.z, 0.0001f + 1e-6f) << v;
    }

    // The same object all along; the last publication has no progress, no money and no texture.
    ASSERT_GE(published.size(), 2u);
    EXPECT_TRUE(std::all_of(published.begin(), published.end(), [&](const auto& s) { return s == published[0]; }));
    const gameplay::SaveRunningLevel& last = publishedValues.back();
    EXPECT_EQ(last.progressPhase0, 0.0f);
    EXPECT_EQ(last.progressPhase1, 0.0f);
    EXPECT_EQ(last.progressPhase2, 0.0f);
    EXPECT_EQ(last.moneyGain, 0);
    EXPECT_EQ(last.texture, "");

    // Nothing more once the level has ended.
    const auto count = published.size();
    Step(100);
    EXPECT_EQ(endTriggers, 1);
    EXPECT_EQ(published.size(), count);

    for (const char* label : {"Compute MergedNormals took ", "Create Mesh took ", "Project Mesh took ",
                              "Preprocess Second Pass took ", "Preprocess Split Pass took "})
        EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Info, label)) << label;
    EXPECT_TRUE(log.Sink().Messages(engine::LogLevel::Error).empty());
}

}  // namespace
}  // namespace carving
