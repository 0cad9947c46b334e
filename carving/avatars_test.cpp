/*
 * Checks the carving avatars and the idle camera turn, from level formulas and mesh shapes up to
 * whole carving runs. The run tests set economy values, start the controller, load a level and
 * step the frame loop, then read materials, scales, particle rates and tween counts off the
 * avatars. Order matters there: values set before the start shape the avatars as they are made,
 * while values set during a pass go through the live updates.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "carving/auto_rotation_when_idle_script.h"
#include "carving/avatar_exposer.h"
#include "carving/create_mesh_tools.h"
#include "carving/super_mesh_shaper_controller.h"
#include "carving/testing/carving_fixture.h"
#include "platform/engine/random.h"
#include "platform/tween/tween.h"

namespace carving {
namespace {

using Controller = SuperMeshShaperFromIndependentMeshController;
using testing::CarvingFixture;
using testing::MakeLevel;

// The expected values follow 0.5 + level / 30 for the scale and 5 + 45 * level / 30 for the
// particles, with the level held to 0 to 30. Level 10 gives 5 + 15 = 20 particles, level 45 counts
// as 30 and level -3 as 0.
TEST(CarvingAvatarLooks, SnakeScaleAndParticleAmountFollowTheLevelUpToThirty) {
    struct Case {
        std::int64_t level;
        float scale;
        float particles;
    };
    for (const Case& c : {Case{0, 0.5f, 5.0f}, Case{1, 0.5f + 1.0f / 30.0f, 6.5f}, Case{10, 0.5f + 1.0f / 3.0f, 20.0f},
                          Case{15, 1.0f, 27.5f}, Case{30, 1.5f, 50.0f}, Case{45, 1.5f, 50.0f}, Case{-3, 0.5f, 5.0f},
                          Case{999, 1.5f, 50.0f}}) {
        SCOPED_TRACE(c.level);
        EXPECT_FLOAT_EQ(Controller::GetSnakeScale(c.level), c.scale);
        EXPECT_FLOAT_EQ(Controller::GetParticleAmountByLevel(c.level), c.particles);
    }
}

// Ten segments give ten side triangles and ten base triangles with no shared vertices, hence 60
// vertices and 60 indices. The sides fill the first 30 entries and the base the last 30; the tip
// is at the origin and the rim at z = -0.5.
TEST(CarvingAvatarMeshes, TheConeVertexForVertex) {
    const auto cone = CreateMeshTools::CreateCone(10, 0.125f, 0.5f);
    ASSERT_EQ(cone->Vertices().size(), 60u);
    ASSERT_EQ(cone->Triangles().size(), 60u);
    const float step = 6.2831855f / 10.0f;
    // The angle is summed step by step because the vertices are compared exactly: s * step could
    // round to a different float.
    float theta = 0.0f;
    for (int s = 0; s < 10; ++s) {
        SCOPED_TRACE(s);
        const glm::vec3 first(std::cos(theta) * 0.125f, std::sin(theta) * 0.125f, -0.5f);
        // The last segment must close on the very first rim point. The summed angle would miss a
        // full turn by a rounding error and leave a hairline gap.
        const glm::vec3 second =
            s == 9 ? glm::vec3(0.125f, 0.0f, -0.5f)
                   : glm::vec3(std::cos(theta + step) * 0.125f, std::sin(theta + step) * 0.125f, -0.5f);
        EXPECT_EQ(cone->Vertices()[3 * s], first);
        EXPECT_EQ(cone->Vertices()[3 * s + 1], second);
        EXPECT_EQ(cone->Vertices()[3 * s + 2], glm::vec3(0.0f));
        // The base lists first, centre, second, while the side lists first, second, tip. The
        // centre sits at z = -0.45, slightly inside the rim plane.
        EXPECT_EQ(cone->Vertices()[30 + 3 * s], first);
        EXPECT_EQ(cone->Vertices()[30 + 3 * s + 1], glm::vec3(0.0f, 0.0f, -0.45f));
        EXPECT_EQ(cone->Vertices()[30 + 3 * s + 2], second);
        // The sides face outwards and a little towards the tip, the base backwards.
        const glm::vec3 side = cone->Normals()[3 * s];
        EXPECT_NEAR(glm::length(side), 1.0f, 1e-6f);
        // The direction through the middle of the segment is the one the flat side faces. The
        // slope towards the tip lowers the product to about 0.97.
        EXPECT_GT(glm::dot(side, glm::vec3(std::cos(theta + step / 2), std::sin(theta + step / 2), 0.0f)), 0.9f);
        EXPECT_EQ(cone->Normals()[3 * s + 1], side);
        // The raised centre tilts the base triangles, so z comes to about -0.92 and not -1.
        EXPECT_LT(cone->Normals()[30 + 3 * s].z, -0.9f);
        theta += step;
    }
    // As no vertex is shared, each index is simply its own position.
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(cone->Triangles()[i], i);
}

// The shape is a box that widens into a plate: ten quads with four vertices of their own, so 40
// vertices, and two triangles each, so 60 indices.
TEST(CarvingAvatarMeshes, TheSandingBlockQuadForQuad) {
    const auto block = CreateMeshTools::CreateSandDownTool(0.2f, 0.1f, 0.5f, 0.25f, 0.1f, 0.15f);
    ASSERT_EQ(block->Vertices().size(), 40u);
    ASSERT_EQ(block->Triangles().size(), 60u);
    // Small letters are half the sizes of the box, capitals half those of the plate. The box runs
    // from zb = -0.25 to zf = -0.15, and the widening part from there to the plate at z = 0.
    const float a = 0.1f, b = 0.05f, A = 0.25f, B = 0.125f, zb = -(0.1f + 0.15f), zf = -0.15f;
    // The quads come in this order: back, right side, right slope, plate, left slope, left side,
    // top, top slope, bottom, bottom slope.
    const std::vector<glm::vec3> expected = {
        {-a, -b, zb}, {-a, b, zb}, {a, b, zb},   {a, -b, zb},  {a, -b, zb},  {a, b, zb},  {a, b, zf},  {a, -b, zf},
        {a, -b, zf},  {a, b, zf},  {A, B, 0},    {A, -B, 0},   {A, -B, 0},   {A, B, 0},   {-A, B, 0},  {-A, -B, 0},
        {-A, -B, 0},  {-A, B, 0},  {-a, b, zf},  {-a, -b, zf}, {-a, -b, zf}, {-a, b, zf}, {-a, b, zb}, {-a, -b, zb},
        {-a, b, zb},  {-a, b, zf}, {a, b, zf},   {a, b, zb},   {-a, b, zf},  {-A, B, 0},  {A, B, 0},   {a, b, zf},
        {a, -b, zb},  {a, -b, zf}, {-a, -b, zf}, {-a, -b, zb}, {a, -b, zf},  {A, -B, 0},  {-A, -B, 0}, {-a, -b, zf},
    };
    EXPECT_EQ(block->Vertices(), expected);
    // Quad q uses vertices 4q to 4q + 3, split along the diagonal from its first to its third
    // corner; quad 1 reads 4, 5, 6, 4, 6, 7. Equal normals on the four corners keep the faces
    // flat-shaded.
    for (int q = 0; q < 10; ++q) {
        SCOPED_TRACE(q);
        const std::vector<std::int32_t> quad(block->Triangles().begin() + 6 * q,
                                             block->Triangles().begin() + 6 * q + 6);
        EXPECT_EQ(quad, (std::vector<std::int32_t>{4 * q, 4 * q + 1, 4 * q + 2, 4 * q, 4 * q + 2, 4 * q + 3}));
        for (int c = 1; c < 4; ++c)
            EXPECT_EQ(block->Normals()[4 * q + c], block->Normals()[4 * q]);
    }
    // The plate faces +z, the back -z.
    EXPECT_EQ(block->Normals()[12], glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(block->Normals()[0], glm::vec3(0.0f, 0.0f, -1.0f));
}

class CarvingAvatars : public CarvingFixture {
protected:
    // Reads the colour off the normal look, so it works whether or not that look is showing.
    static engine::Color ColourOf(const std::shared_ptr<AvatarExposer>& avatar) {
        return avatar->NormalAvatarRoot()->GetComponent<engine::MeshRenderer>()->GetMaterial()->GetColor(
            Controller::ColorName());
    }
};

// Colours go out in order of making, so seven avatars over three colours use the first colour
// three times and the other two twice.
TEST_F(CarvingAvatars, ThreeColoursOverSevenAvatarsAndTheCycleGoesOnInTheNextPass) {
    economy->number.SetValue(7);
    Start();
    LoadAndOpen(level);
    StepUntil({1, 0, 0});
    Step();
    const auto& avatars = controller->FirstPhaseAvatars();
    ASSERT_EQ(avatars.size(), 7u);
    const auto& cycle = settings->CyclePicPicColors;
    const std::vector<std::size_t> expected = {0, 1, 2, 0, 1, 2, 0};
    // The queue turns as hits are handed out, so look the avatars up by their order of making.
    std::vector<engine::Color> colours;
    for (const auto& avatar : avatars)
        colours.push_back(ColourOf(avatar));
    std::vector<engine::Color> wanted;
    for (std::size_t i : expected)
        wanted.push_back(cycle[i]);
    // Sorting both lists by red, green and blue compares how often each colour occurs and leaves
    // the order of the queue out of it.
    std::sort(colours.begin(), colours.end(),
              [](auto& x, auto& y) { return std::tie(x.r, x.g, x.b) < std::tie(y.r, y.g, y.b); });
    std::sort(wanted.begin(), wanted.end(),
              [](auto& x, auto& y) { return std::tie(x.r, x.g, x.b) < std::tie(y.r, y.g, y.b); });
    EXPECT_EQ(colours, wanted);
    // The position is reduced at the next making: seven made, the next takes 7 mod 3.
    EXPECT_EQ(Controller::CurrentAvatarToolColor, 1);
    // Each avatar is on the sculpture layer, with a cone, sized and rated from the levels.
    for (const auto& avatar : avatars) {
        EXPECT_EQ(avatar->layer(), 9);
        // Vertex counts tell the tools apart: 60 for a cone, 40 for a sanding block.
        EXPECT_EQ(avatar->NormalAvatarRoot()->GetComponent<engine::MeshFilter>()->GetMesh()->Vertices().size(), 60u);
        EXPECT_EQ(avatar->NormalAvatarRoot()->GetTransform().LocalScale(), glm::vec3(Controller::GetSnakeScale(1)));
    }

    // Pass 2 with one queue per tool: its first avatar takes the next colour of its own cycle, 7 mod 3 = 1.
    StepUntil({0, 1, 0});
    const auto& pass = controller->SplitPhaseAvatars(CarvingPhase::Second);
    ASSERT_FALSE(pass.empty());
    EXPECT_EQ(ColourOf(pass[0]), cycle[1]);
    EXPECT_EQ(pass[0]->NormalAvatarRoot()->GetComponent<engine::MeshFilter>()->GetMesh()->Vertices().size(), 60u);
    StepUntil({0, 0, 1});
    const auto& sanders = controller->SplitPhaseAvatars(CarvingPhase::Third);
    ASSERT_FALSE(sanders.empty());
    EXPECT_EQ(sanders[0]->NormalAvatarRoot()->GetComponent<engine::MeshFilter>()->GetMesh()->Vertices().size(), 40u);
}

// Boosters must reach the avatars of both passes, while level changes must reach only those of the
// pass that is running.
TEST_F(CarvingAvatars, BoostersSwitchTheLookOfEveryAvatarAndLevelChangesAnimateOnlyTheRunningPhase) {
    economy->number.SetValue(3);
    Start();
    LoadAndOpen(level);
    StepUntil({0, 1, 0});
    Step();
    // The copy has the same type as the second-pass list, which the loop over both groups below
    // needs, and it stays in a fixed order.
    const auto phase1 = std::vector<std::shared_ptr<AvatarExposer>>(controller->FirstPhaseAvatars().begin(),
                                                                    controller->FirstPhaseAvatars().end());
    const auto& pass2 = controller->SplitPhaseAvatars(CarvingPhase::Second);
    ASSERT_EQ(phase1.size(), 3u);
    ASSERT_EQ(pass2.size(), 3u);

    // A strength booster reaches the hidden phase-1 avatars as well.
    economy->boosters.OnNext({gameplay::BoosterType::Strength, true});
    economy->boosters.OnNext({gameplay::BoosterType::MoneyPerPieces, true});
    economy->boosters.OnNext({gameplay::BoosterType::Speed, true});
    // Strength swaps the two looks, money per pieces swaps the two particle systems and speed
    // shows the trail; the three do not affect one another.
    for (const auto* group : {&phase1, &pass2}) {
        for (const auto& avatar : *group) {
            EXPECT_TRUE(avatar->BoostedAvatarRoot()->ActiveSelf());
            EXPECT_FALSE(avatar->NormalAvatarRoot()->ActiveSelf());
            EXPECT_TRUE(avatar->boostPiecesParticle->Owner().ActiveSelf());
            EXPECT_FALSE(avatar->normalParticle->Owner().ActiveSelf());
            EXPECT_TRUE(avatar->speedTrail->ActiveSelf());
        }
    }
    economy->boosters.OnNext({gameplay::BoosterType::Strength, false});
    // This booster has no look of its own here, so it must not bring the boosted look back.
    economy->boosters.OnNext({gameplay::BoosterType::MoneyMultiplier, true});
    EXPECT_FALSE(phase1[0]->BoostedAvatarRoot()->ActiveSelf());
    EXPECT_TRUE(phase1[0]->NormalAvatarRoot()->ActiveSelf());

    // Strength 15 during pass 2: pass-2 avatars grow to 2 and settle on 1; phase-1 avatars keep their size.
    economy->strength.SetValue(15);
    // For a duration of 0.3 seconds the growth takes 0.1, so this step ends at or near the peak of
    // 1 + 1 = 2. Rounding of the clock decides the exact value, hence a range and not an equality.
    engine.loop.Step(std::chrono::milliseconds(100));
    const float grown = pass2[0]->NormalAvatarRoot()->GetTransform().LocalScale().x;
    EXPECT_GT(grown, Controller::GetSnakeScale(1));
    EXPECT_LE(grown, 2.0f);
    // In all 0.4 seconds have now passed, more than the whole animation, so the final size can be
    // compared exactly.
    engine.loop.Step(std::chrono::milliseconds(300));
    EXPECT_EQ(pass2[0]->NormalAvatarRoot()->GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(pass2[0]->BoostedAvatarRoot()->GetTransform().LocalScale(), glm::vec3(1.0f));
    // The new level would make this 1; the old size shows that the first pass was left alone.
    EXPECT_EQ(phase1[0]->NormalAvatarRoot()->GetTransform().LocalScale(), glm::vec3(Controller::GetSnakeScale(1)));

    // Money per pieces 10: 20 particles a second and an emitter count of 20, with a one-second trail flash.
    economy->moneyPerPieces.SetValue(10);
    // Level 10 gives 5 + 45 * 10 / 30 = 20.
    EXPECT_EQ(pass2[1]->normalParticle->emission.rateOverTime, 20.0f);
    EXPECT_EQ(pass2[1]->boostPiecesParticle->emission.rateOverTime, 20.0f);
    EXPECT_EQ(pass2[1]->particleSystemEmitExposer->Count(), 20);
    // The first-pass avatars still have the rate of level 1, which is 6.5.
    EXPECT_EQ(phase1[1]->normalParticle->emission.rateOverTime, 5.0f + 45.0f / 30.0f);
}

TEST_F(CarvingAvatars, EmitterCountsRoundHalvesToEven) {
    auto model = testing::MakeAvatarModel("Rates");
    auto avatar = model->GetComponent<AvatarExposer>();
    // 2.5 and 3.5 are exact in a float, so they are true halves and show the even rule; rounding
    // halves up would give 3 for the first.
    for (const auto& [rate, count] : std::vector<std::pair<float, int>>{{2.5f, 2}, {3.5f, 4}, {20.0f, 20}, {7.4f, 7}}) {
        avatar->SetParticleRates(rate);
        EXPECT_EQ(avatar->particleSystemEmitExposer->Count(), count) << rate;
    }
}

TEST_F(CarvingAvatars, AnAvatarTakenAwayLosesItsTweensAndEntriesBeforeItIsDestroyed) {
    economy->number.SetValue(3);
    Start();
    LoadAndOpen(level);
    StepUntil({1, 0, 0});
    Step(2);
    ASSERT_EQ(controller->FirstPhaseAvatars().size(), 3u);
    // Each avatar keeps a move and a turn.
    EXPECT_EQ(tween::Tweens::Instance().ActiveCount(), 6);
    // The extra owner keeps this component in memory across the cut, so its tweens cannot vanish
    // merely because the last pointer to it went.
    const std::shared_ptr<AvatarExposer> kept = controller->FirstPhaseAvatars().back();

    economy->number.SetValue(1);
    Step();
    ASSERT_EQ(controller->FirstPhaseAvatars().size(), 1u);
    // One avatar is left with its move and its turn; the four tweens of the other two must be
    // gone.
    EXPECT_EQ(tween::Tweens::Instance().ActiveCount(), 2);
    // A few more frames give a leftover tween or queue entry the chance to log an error.
    Step(3);
    EXPECT_TRUE(log.Sink().Messages(engine::LogLevel::Error).empty());
    // The single avatar that is left must still be able to finish the sculpture, and the end must
    // be triggered just once.
    StepToEnd();
    EXPECT_EQ(endTriggers, 1);
    (void)kept;
}

class CarvingAutoRotation : public CarvingFixture {};

TEST_F(CarvingAutoRotation, TurnsOnlyAfterTheIdleTimeOnTheSettledScreenAndStopsAtATouch) {
    Start();
    auto turned = [&] { return scene.cameraRoot->GetTransform().LocalEulerAngles().y; };
    world.Load(level);
    // Loading alone does not open the in-game screen, so even 50 frames, longer than the idle
    // time, must not turn the camera.
    Step(50);
    EXPECT_EQ(turned(), 0.0f);

    // Three idle seconds (a frame either side of the edge, the clock being a float) at 10 degrees a second.
    world.OpenInGame();
    Step(29);
    EXPECT_EQ(turned(), 0.0f);
    Step(11);
    const float idle = turned();
    // A frame is a tenth of a second and turns one degree. Of the 40 frames some 30 or 31 go on
    // the wait, which leaves nine or ten degrees.
    EXPECT_NEAR(idle, 9.5f, 0.6f);

    scene.zoneButton->Drag();
    Step(29);
    EXPECT_EQ(turned(), idle);
    // The release starts the wait again. Without that, the 29 frames before it and the 29 after it
    // would together exceed the 30 needed and the camera would turn.
    scene.zoneButton->PointerUp();
    Step(29);
    EXPECT_EQ(turned(), idle);
    Step(3);
    EXPECT_GT(turned(), idle);
    const float afterTouch = turned();

    // Touches off the settled screen are ignored, and leaving it restarts the wait.
    world.menu->Set(screens::MenuType::PauseMenu, screens::TransitionState::Done);
    scene.zoneButton->PointerDown();
    // Had the wait run on through the pause, these 40 frames and the next 29 would be more than
    // enough to turn the camera.
    Step(40);
    EXPECT_EQ(turned(), afterTouch);
    world.OpenInGame();
    Step(29);
    EXPECT_EQ(turned(), afterTouch);
}

// The float range may return its upper bound, the integer range may not, hence the different upper
// checks.
TEST(CarvingEngineRandom, RangesStayInsideTheirBoundsAndReplayFromASeed) {
    engine::Random::InitState(7);
    std::vector<float> first;
    for (int i = 0; i < 1000; ++i) {
        const float angle = engine::Random::Range(-180.0f, 180.0f);
        ASSERT_GE(angle, -180.0f);
        ASSERT_LE(angle, 180.0f);
        first.push_back(angle);
        const std::int32_t seed = engine::Random::Range(0, 2147483647);
        ASSERT_GE(seed, 0);
        ASSERT_LT(seed, 2147483647);
    }
    engine::Random::InitState(7);
    // The loop drew a float first, so after the same seed the first float drawn must match
    // exactly.
    EXPECT_EQ(engine::Random::Range(-180.0f, 180.0f), first[0]);
    // An empty integer range gives back its lower bound.
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
}

}  // namespace
}  // namespace carving
