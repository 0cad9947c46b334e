/*
 * Checks the playing state and the request record on a parent and child, then gradient evaluation
 * in both modes. The first test is one sequence, where each step builds on the state left by the
 * step before.
 */
#include "platform/engine/particles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using testing::EngineScope;
using Kind = ParticleSystem::RequestKind;

TEST(SceneParticleSystem, PlayAndStopReachChildrenAndEverythingAskedIsRecorded) {
    EngineScope engine;
    auto root = SceneObject::Create("Burst");
    auto burst = root->AddComponent<ParticleSystem>();
    burst->main.playOnAwake = false;
    auto sparks = root->CreateChild("Sparks")->AddComponent<ParticleSystem>();
    EXPECT_TRUE(sparks->IsPlaying()) << "it plays on awake";
    EXPECT_TRUE(sparks->Requests().empty()) << "playing on awake is no request";

    // Stopped alone, so that the check after the parent's Play proves that Play reached the child.
    sparks->Stop(false);
    burst->Play();
    EXPECT_TRUE(burst->IsPlaying());
    EXPECT_TRUE(sparks->IsPlaying()) << "children included";
    burst->Stop(false);
    EXPECT_FALSE(burst->IsPlaying());
    EXPECT_TRUE(sparks->IsPlaying());

    // The system is stopped at this point, and Emit counts all the same: 30 + 1 = 31, kept as two
    // requests.
    burst->Emit(30);
    burst->Emit(1);
    EXPECT_EQ(burst->EmittedCount(), 31);
    burst->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(burst->EmittedCount(), 0);
    EXPECT_FALSE(sparks->IsPlaying());
    // Only calls made on burst itself appear, in call order; the Stop called on sparks is not
    // among them.
    EXPECT_THAT(burst->Requests(),
                ElementsAre(ParticleSystem::Request{Kind::Play}, ParticleSystem::Request{Kind::Stop},
                            ParticleSystem::Request{Kind::Emit, 30}, ParticleSystem::Request{Kind::Emit, 1},
                            ParticleSystem::Request{Kind::Stop, 0, ParticleSystemStopBehavior::StopEmittingAndClear}));
}

TEST(SceneParticleSystem, StartColourFromAOneKeyFixedGradient) {
    const Color gold{1.0f, 0.8f, 0.1f, 1.0f};
    Gradient gradient;
    gradient.mode = GradientMode::Fixed;
    gradient.colorKeys = {{gold, 1.0f}};
    const MinMaxGradient start = MinMaxGradient::RandomFrom(gradient);
    EXPECT_EQ(start.mode, MinMaxGradient::Mode::RandomColor);
    // Times 0 and 0.5 lie before the only key and 1 lies on it, so each takes that key's colour.
    for (float t : {0.0f, 0.5f, 1.0f})
        EXPECT_EQ(start.gradient.Evaluate(t), gold);

    Gradient blend;
    blend.colorKeys = {{Color::Black(), 0.0f}, {Color::White(), 1.0f}};
    blend.alphaKeys = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    // The colour keys give 0.25 for red, green and blue, and the alpha keys give the last 0.25.
    EXPECT_EQ(blend.Evaluate(0.25f), (Color{0.25f, 0.25f, 0.25f, 0.25f}));
    blend.mode = GradientMode::Fixed;
    // The keys at 1.0 are the first at or after 0.25, so colour and alpha both come from them
    // without blending.
    EXPECT_EQ(blend.Evaluate(0.25f), Color::White());
}

}  // namespace
}  // namespace engine
