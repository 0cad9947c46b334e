/*
 * Checks how an audio source and an audio mixer answer requests and what they record of them. The
 * source tests share a fixture that holds the engine and one source with a half-second clip, and
 * playback advances only as frames are stepped. The mixer is tested by itself, without an engine.
 */
#include "platform/engine/audio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using testing::EngineScope;
using Kind = AudioSource::RequestKind;

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        source->SetPlayOnAwake(false);
        source->SetClip(AudioClip{"Click", 0.5f});
    }

    EngineScope engine;
    // Declared after the engine, so it is created while the engine exists and released before it.
    std::shared_ptr<AudioSource> source = SceneObject::Create("Sound")->AddComponent<AudioSource>();
};

TEST_F(AudioSourceTest, PlaysItsClipToTheEndAndRecordsWhatItWasAsked) {
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // The one-shot is recorded with its own name and volume but does not change when the main clip
    // ends.
    source->PlayOneShot(AudioClip{"Coin"}, 0.5f);
    engine.Step(21);  // 20 ms frames after the loop's first, which takes no time: 0.4 s
    EXPECT_TRUE(source->IsPlaying());
    // In all 26 timed frames of 20 ms make 0.52 s, past the clip's 0.5 s.
    engine.Step(6);
    EXPECT_FALSE(source->IsPlaying()) << "a clip that does not loop ends";

    source->SetLoop(true);
    source->Play();
    engine.Step(50);
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    // The clip running out by itself adds no Stop entry; the list holds only what was called.
    EXPECT_THAT(source->Requests(), ElementsAre(AudioSource::Request{Kind::Play, "Click", 1.0f},
                                                AudioSource::Request{Kind::PlayOneShot, "Coin", 0.5f},
                                                AudioSource::Request{Kind::Play, "Click", 1.0f},
                                                AudioSource::Request{Kind::Stop, "Click", 1.0f}));
}

TEST_F(AudioSourceTest, ADisabledSourceIsSilentAndPlaysOnAwakeWhenEnabledAgain) {
    ScopedLogCapture log;
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying()) << "disabling stops it";
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(log.Sink().Contains(LogLevel::Warning, "cannot play"));

    // Has to come before enabling, because enabling is what starts the clip.
    source->SetPlayOnAwake(true);
    source->SetEnabled(true);
    EXPECT_TRUE(source->IsPlaying());
    source->Owner().SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioMixer, ExposedParametersAreSetReadAndCleared) {
    AudioMixer mixer("Main");
    mixer.ExposeParameter("MusicGroup_Volume", -10.0f);
    EXPECT_TRUE(mixer.SetFloat("MusicGroup_Volume", -80.0f));
    EXPECT_EQ(mixer.GetFloat("MusicGroup_Volume"), -80.0f);
    EXPECT_TRUE(mixer.ClearFloat("MusicGroup_Volume"));
    EXPECT_EQ(mixer.GetFloat("MusicGroup_Volume"), -10.0f);
    // A name that was not exposed is refused and leaves no entry in the changes.
    EXPECT_FALSE(mixer.SetFloat("SoundEffectGroup_Volume", 0.0f));
    EXPECT_EQ(mixer.GetFloat("SoundEffectGroup_Volume"), std::nullopt);
    // Clearing is recorded as a change back to the value given at exposure.
    EXPECT_THAT(mixer.Changes(), ElementsAre(AudioMixer::Change{"MusicGroup_Volume", -80.0f},
                                             AudioMixer::Change{"MusicGroup_Volume", -10.0f}));
}

}  // namespace
}  // namespace engine
