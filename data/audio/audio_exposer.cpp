/*
 * Turns switch values into mixer volumes: sound effects jump between 0 and -80 dB, while music
 * slides there through a tween. Both setters fetch the mixer first, so a missing one throws before
 * the stored value changes. The music source is started ahead of a fade in and stopped only once a
 * fade out completes.
 */
#include "data/audio/audio_exposer.h"

#include "framework/exceptions.h"

namespace data {

AudioExposer::AudioExposer(const AudioExposer& other)
    : engine::Behaviour(other),
      AudioMixer(other.AudioMixer),
      musicSource_(other.musicSource_),
      soundEffectEnabled_(other.soundEffectEnabled_),
      musicEnabled_(other.musicEnabled_) {}

std::shared_ptr<engine::AudioMixer> AudioExposer::RequireMixer() const {
    if (AudioMixer == nullptr)
        throw framework::NullReferenceException("AudioExposer - The audio mixer is not set");
    return AudioMixer;
}

void AudioExposer::SetSoundEffectEnabled(bool enabled) {
    const auto mixer = RequireMixer();
    soundEffectEnabled_ = enabled;
    mixer->SetFloat(SoundEffectVolume, enabled ? EnabledVolume : DisabledVolume);
}

void AudioExposer::SetMusicEnabled(bool enabled) {
    // The fade holds the mixer, not this component: it may outlive the component.
    const auto mixer = RequireMixer();
    musicEnabled_ = enabled;
    // Killing skips the completion, so a fade out cut short cannot stop music that was just
    // switched back on.
    if (musicTween_.IsActive())
        musicTween_.Kill();

    auto fadeTo = [mixer](float volume) {
        return tween::To([mixer] { return mixer->GetFloat(MusicVolume).value_or(0.0f); },
                         [mixer](float value) { mixer->SetFloat(MusicVolume, value); }, volume, MusicFadeDuration);
    };

    if (enabled) {
        if (!musicSource_->Enabled())
            musicSource_->SetEnabled(true);
        if (!musicSource_->IsPlaying())
            musicSource_->Play();
        musicTween_ = fadeTo(EnabledVolume);
    } else {
        // Held weakly, so a source destroyed during the fade is not kept alive and the completion
        // finds nothing to stop.
        std::weak_ptr<engine::AudioSource> source = musicSource_;
        musicTween_ = fadeTo(DisabledVolume).OnComplete([source] {
            if (auto alive = source.lock())
                alive->Stop();
        });
    }
}

}  // namespace data
