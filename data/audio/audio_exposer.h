#pragma once

#include <memory>
#include <string_view>

#include "platform/di/injection.h"
#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/tween/tween.h"

namespace data {

// The scene's audio mixer as the switches drive it. Sound effects go silent or loud at once; music fades over
// MusicFadeDuration, and a music source faded out is stopped at the end of the fade.
class AudioExposer : public engine::Behaviour {
public:
    // The mixer's exposed group volumes, in decibels.
    static constexpr std::string_view SoundEffectVolume = "SoundEffectGroup_Volume";
    static constexpr std::string_view MusicVolume = "MusicGroup_Volume";
    // Seconds.
    static constexpr float MusicFadeDuration = 2.0f;

    // Set in the scene.
    std::shared_ptr<engine::AudioMixer> AudioMixer;

    AudioExposer() = default;
    // A copy drives its own fades.
    AudioExposer(const AudioExposer& other);

    // The last value set.
    bool SoundEffectEnabled() const { return soundEffectEnabled_; }
    void SetSoundEffectEnabled(bool enabled);
    // The last value set. Each new value kills the running fade where it stands (without its completion).
    bool MusicEnabled() const { return musicEnabled_; }
    void SetMusicEnabled(bool enabled);

private:
    static constexpr float EnabledVolume = 0.0f;
    static constexpr float DisabledVolume = -80.0f;

    // NullReferenceException when the scene set none.
    std::shared_ptr<engine::AudioMixer> RequireMixer() const;

    DI_INJECT(di::WithId(musicSource_, "Game/MainMusicAudioSource"))
    std::shared_ptr<engine::AudioSource> musicSource_;
    bool soundEffectEnabled_ = false;
    bool musicEnabled_ = false;
    // The running music fade; an empty handle or an ended tween when there is none.
    tween::Tweener<float> musicTween_;
};

}  // namespace data
