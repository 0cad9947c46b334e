#include "carving/super_mesh_shaper_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "carving/level_preparation.h"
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

namespace carving {
namespace {

using testing::CarvingFixture;
using testing::MakeLevel;
using MenuType = screens::MenuType;
using TransitionState = screens::TransitionState;

class CarvingGate : public CarvingFixture {};

TEST_F(CarvingGate, NothingIsCarvedUntilTheInGameScreenIsSettledAndNothingWhileARewardedVideoRuns) {
    Start();
    world.Load(level);
    // The start delay is not gated: phase 1 starts, but its frames do nothing while the screen opens.
    Step(20);
    EXPECT_EQ(CurrentFlags(), (Flags{1, 0, 0}));
    EXPECT_EQ(controller->FirstPhaseHeightToCarve(), 0.0f);

    world.OpenInGame();
    Step();
    const float oneFrame = controller->FirstPhaseHeightToCarve();
    EXPECT_GT(oneFrame, 0.0f);

    // Any rewarded request freezes the carving; any result, whatever its source, lets it go on where it was.
    world.wantToShow->Emit(ads::RewardedAdSourceType::InGameSpeed);
    EXPECT_TRUE(controller->PausedCausedByRewarded());
    Step(30);
    EXPECT_EQ(controller->FirstPhaseHeightToCarve(), oneFrame);
    world.results->Emit({ads::RewardedAdSourceType::LevelUnlock, ads::AdRewardedResultType::Skipped});
    Step();
    EXPECT_FLOAT_EQ(controller->FirstPhaseHeightToCarve(), 2 * oneFrame);

    // A pause screen closes the gate too, without stopping the level.
    world.menu->Set(MenuType::PauseMenu, TransitionState::Done);
    Step(10);
    EXPECT_FLOAT_EQ(controller->FirstPhaseHeightToCarve(), 2 * oneFrame);
    EXPECT_TRUE(controller->IsChainRunning());
    world.OpenInGame();
    EXPECT_GT(StepToEnd(), 0);
    EXPECT_EQ(endTriggers, 1);
}

TEST_F(CarvingGate, TheRunningSaveIsPublishedEveryFiveSecondsAlsoWhilePaused) {
    Start();
    LoadAndOpen(level);
    config->values["in_game_time_per_level_phase_1_ratio"] = 2.0;
    economy->moneyGainLastLevel = 37;
    Step(49);
    EXPECT_EQ(published.size(), 1u);
    // The publication comes before the frame's carving.
    const float before = controller->FirstPhaseHeightToCarve();
    Step();
    ASSERT_EQ(published.size(), 2u);
    EXPECT_EQ(publishedValues[1].progressPhase0, before);
    EXPECT_EQ(publishedValues[1].moneyGain, 37);

    world.wantToShow->Emit(ads::RewardedAdSourceType::InGameMultiplier);
    const float paused = controller->FirstPhaseHeightToCarve();
    Step(50);
    ASSERT_EQ(published.size(), 3u);
    EXPECT_EQ(publishedValues[2].progressPhase0, paused);
}

class CarvingStops : public CarvingFixture {};

TEST_F(CarvingStops, LeavingTheGameDuringPassTwoStopsTheLevelAndKeepsItsFlags) {
    Start();
    LoadAndOpen(level);
    StepUntil({0, 1, 0});
    Step(3);
    world.menu->Set(MenuType::SplashMenu, TransitionState::Opening);
    const auto count = published.size();
    Step(200);
    EXPECT_EQ(CurrentFlags(), (Flags{0, 1, 0}));
    EXPECT_EQ(endTriggers, 0);
    EXPECT_EQ(published.size(), count);
    EXPECT_FALSE(controller->IsChainRunning());

    world.Load(MakeLevel("ball", 2, "marble"));
    EXPECT_EQ(CurrentFlags(), (Flags{0, 0, 0}));
}

TEST_F(CarvingStops, ALoadWhileAChainRunsStopsItAtOnceSoTwoChainsNeverShareTheMeshes) {
    Start();
    LoadAndOpen(level);
    StepUntil({0, 1, 0});
    const gameplay::SaveRunningLevelPtr first = controller->CurrentSave();

    // The in-game screen opening over itself: the old chain stops inside the load, before the new level's buffers.
    world.Load(MakeLevel("ball", 2, "marble"));
    world.OpenInGame();
    EXPECT_NE(controller->CurrentSave(), first);
    EXPECT_EQ(CurrentFlags(), (Flags{0, 0, 0}));
    EXPECT_EQ(controller->MeshState().insideMeshVerticesBufferArray.size(),
              scene.targetFilter->GetMesh()->Vertices().size());

    StepToEnd();
    EXPECT_EQ(endTriggers, 1);
    // The first level was never published again after the second one started.
    const auto firstAfter = std::find(published.begin(), published.end(), controller->CurrentSave());
    EXPECT_TRUE(std::none_of(firstAfter, published.end(), [&](const auto& save) { return save == first; }));
    Step(100);
    EXPECT_EQ(endTriggers, 1);
    EXPECT_TRUE(log.Sink().Messages(engine::LogLevel::Error).empty());
}

TEST_F(CarvingStops, ALevelThatCannotStartIsLoggedAndTheGameGoesOn) {
    Start();
    world.Load(MakeLevel("missing", 3, "marble"));
    const auto errors = log.Sink().Messages(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], ::testing::HasSubstr("The level missing could not start and is not carved"));
    EXPECT_FALSE(controller->IsChainRunning());
    Step(100);
    EXPECT_EQ(endTriggers, 0);

    LoadAndOpen(level);
    StepToEnd();
    EXPECT_EQ(endTriggers, 1);
}

class CarvingResume : public CarvingFixture {};

TEST_F(CarvingResume, AStartedLevelResumesFromItsRunningSaveObject) {
    config->values["in_game_time_per_level_phase_2_ratio"] = 1.0;
    config->values["in_game_time_per_level_phase_3_ratio"] = 1.0;
    auto saved = std::make_shared<gameplay::SaveRunningLevel>("box", 10.0f, 3.0f, 0.0f, 120);
    running->saves = {std::make_shared<gameplay::SaveRunningLevel>("other", 1.0f, 0.0f, 0.0f, 5), saved};
    Start();
    world.Load(level);
    // The list's own object, its height already the controller's at the start.
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0], saved);
    EXPECT_EQ(saved->texture, "no-such-texture");
    EXPECT_EQ(controller->FirstPhaseHeightToCarve(), 10.0f);
    EXPECT_EQ(controller->SecondPhase().PhaseVertexCountContinuous, 3.0f);

    // A saved height below the whole block carves everything in the first working frame, the frame after the
    // start delay; pass 2 starts in that frame from its saved counter: three triangles from every queue at once.
    world.OpenInGame();
    EXPECT_EQ(StepUntil({0, 1, 0}), 5);
    EXPECT_EQ(flags, (std::vector<Flags>{{0, 0, 0}, {0, 1, 0}}));
    const std::size_t total = controller->SortedTrianglesTotal().size();
    EXPECT_EQ(controller->SecondPhase().SortedTrianglesOnToApply.size(), total - 3);
    economy->moneyGainLastLevel = 150;
    Step(50);
    EXPECT_EQ(saved->moneyGain, 150);
}

TEST_F(CarvingResume, ANewLevelStartsFromZeroAndIsPublishedForTheStoreToKeep) {
    Start();
    world.Load(level);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_TRUE(running->saves.empty());
    EXPECT_EQ(publishedValues[0].levelId, "box");
    EXPECT_EQ(publishedValues[0].progressPhase0, 0.0f);
    EXPECT_EQ(publishedValues[0].progressPhase1, 0.0f);
}

TEST_F(CarvingResume, TheHeightOfTheNewLevelIsSetBeforeAnythingCanPublishIt) {
    Start();
    LoadAndOpen(level);
    Step(20);
    ASSERT_GT(controller->FirstPhaseHeightToCarve(), 0.5f);
    running->saves = {std::make_shared<gameplay::SaveRunningLevel>("ball", 0.25f, 0.0f, 0.0f, 0)};
    world.Load(MakeLevel("ball", 2, "marble"));
    EXPECT_EQ(controller->FirstPhaseHeightToCarve(), 0.25f);
    // A publication before phase 1 starts carries the new level's height.
    Step(49);
    EXPECT_EQ(published.back()->LevelId(), "ball");
    EXPECT_EQ(publishedValues.back().progressPhase0, controller->FirstPhaseHeightToCarve());
}

class CarvingLooks : public CarvingFixture {};

TEST_F(CarvingLooks, SculptureColoursByTextureNameOrByTheLevelIndex) {
    Start();
    const int color = Controller::ColorName();
    const int color1 = Controller::Color1Name();
    struct Case {
        std::string texture;
        std::int32_t index;
        std::size_t entry;
    };
    // With 4 entries, level 6 takes entry 1; a matching name wins over the index.
    for (const Case& c : {Case{"jade", 1, 2}, Case{"nothing", 6, 1}, Case{"nothing", 1, 0}, Case{"onyx", 9, 3}}) {
        SCOPED_TRACE(c.texture + " " + std::to_string(c.index));
        world.Load(MakeLevel("box", c.index, c.texture));
        EXPECT_EQ(scene.moldRenderer->GetMaterial()->GetColor(color), settings->colors[c.entry].phase1);
        EXPECT_EQ(scene.targetRenderer->GetMaterial()->GetColor(color1), settings->colors[c.entry].phase2);
        EXPECT_EQ(scene.targetRenderer->GetMaterial()->GetFloat("_UseLegacyUV"), 0.0f);
    }

    auto texture = std::make_shared<engine::Texture2D>("tex-box", 2, 2);
    world.assets->textures["box"] = texture;
    world.Load(MakeLevel("box", 6, "nothing", true));
    EXPECT_EQ(scene.moldRenderer->GetMaterial()->GetColor(color), settings->uvMeshColors.phase1);
    EXPECT_EQ(scene.targetRenderer->GetMaterial()->GetColor(color1), settings->uvMeshColors.phase2);
    EXPECT_EQ(scene.targetRenderer->GetMaterial()->GetFloat("_UseLegacyUV"), 1.0f);
    EXPECT_EQ(scene.targetRenderer->GetMaterial()->GetTexture(Controller::TexturePhase3Name()), texture);
}

TEST_F(CarvingLooks, BakedDataIsUsedWhenItFitsAndComputedWhenItIsMissingOrRefused) {
    settings->useBakedData = true;
    const auto sculpture = world.assets->objects["box"]->GetComponentInChildren<engine::MeshFilter>(true)->SharedMesh();
    const LevelPrecomputedInfos computed = PrepareLevel(sculpture, 3, 0, false);
    Start();

    // Missing: computed, with a warning; the same block comes out.
    world.Load(level);
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Warning, "The level box has no baked carving data"));
    EXPECT_EQ(controller->MeshState().superMesh->Vertices(), computed.vertices);

    // Fitting: taken as it is (the baked order, here reversed, is the one used).
    auto baked = std::make_shared<LevelPrecomputedInfos>(computed);
    std::reverse(baked->sortedTrianglesTotal.begin(), baked->sortedTrianglesTotal.end());
    world.assets->baked["box"] = baked;
    world.Load(level);
    EXPECT_EQ(controller->BakedData(), baked);
    EXPECT_EQ(controller->SortedTrianglesTotal().front(), baked->sortedTrianglesTotal.front());

    // Made at another resolution: refused with a warning naming the file, and computed.
    world.assets->baked["box"] = std::make_shared<LevelPrecomputedInfos>(PrepareLevel(sculpture, 2, 0, false));
    log.Sink().Clear();
    world.Load(level);
    EXPECT_EQ(controller->BakedData(), nullptr);
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Warning, "box.obj"));
    EXPECT_EQ(controller->MeshState().superMesh->Vertices(), computed.vertices);
    world.OpenInGame();
    StepToEnd();
    EXPECT_EQ(endTriggers, 1);
}

}  // namespace
}  // namespace carving
