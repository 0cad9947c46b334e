/*
 * Models sound without producing any: a source tracks whether and how far its clip has played, and
 * a mixer tracks parameter values. Explicit requests are recorded first and then change the
 * playing state, which Update advances each frame. The mixer logs just the changes it accepts.
 */
#include "platform/engine/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/frame_loop.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace engine {

// Members are listed by hand so that playback state and the record keep their defaults; a new
// setting must be added here to be copied.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip_(other.clip_),
      volume_(other.volume_),
      loop_(other.loop_),
      playOnAwake_(other.playOnAwake_),
      mute_(other.mute_) {}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::Record(RequestKind kind, const std::string& clip, float volume) {
    requests_.push_back(Request{kind, clip, volume});
}

void AudioSource::Play() {
    // Recorded before the check, so a refused Play still appears among the requests.
    Record(RequestKind::Play, clip_.name, volume_);
    if (!IsActiveAndEnabled()) {
        Log::Warning("The audio source on '" + Owner().Name() + "' is not active and enabled: it cannot play");
        return;
    }
    playing_ = true;
    paused_ = false;
    time_ = 0.0f;
}

void AudioSource::Stop() {
    Record(RequestKind::Stop, clip_.name, volume_);
    playing_ = false;
    paused_ = false;
    time_ = 0.0f;
}

void AudioSource::Pause() {
    Record(RequestKind::Pause, clip_.name, volume_);
    if (playing_)
        paused_ = true;
}

void AudioSource::UnPause() {
    Record(RequestKind::UnPause, clip_.name, volume_);
    paused_ = false;
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    // Volumes multiply: 0.5 with a scale of 0.5 is recorded as 0.25.
    Record(RequestKind::PlayOneShot, clip.name, volume_ * volumeScale);
}

void AudioSource::OnEnable() {
    // This start is automatic, so it leaves no request in the record.
    if (playOnAwake_ && !clip_.name.empty()) {
        playing_ = true;
        paused_ = false;
        time_ = 0.0f;
    }
}

void AudioSource::OnDisable() {
    playing_ = false;
    paused_ = false;
    time_ = 0.0f;
}

void AudioSource::Update() {
    if (!IsPlaying())
        return;
    time_ += FrameLoop::Current().UnscaledDeltaTime();
    // A length of zero means unknown, so such a clip never ends here.
    if (clip_.length <= 0.0f || time_ < clip_.length)
        return;
    if (loop_) {
        // Keeps the overshoot: 2.3 s into a 2 s clip continues at 0.3 s.
        time_ = std::fmod(time_, clip_.length);
    } else {
        playing_ = false;
        time_ = 0.0f;
    }
}

void AudioMixer::ExposeParameter(std::string name, float value) {
    // Both the authored and current values are set, and exposing a name again replaces both.
    parameters_[std::move(name)] = Parameter{value, value};
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    auto found = parameters_.find(name);
    if (found == parameters_.end())
        return false;
    found->second.value = value;
    changes_.push_back(Change{found->first, value});
    return true;
}

std::optional<float> AudioMixer::GetFloat(std::string_view name) const {
    auto found = parameters_.find(name);
    if (found == parameters_.end())
        return std::nullopt;
    return found->second.value;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    auto found = parameters_.find(name);
    if (found == parameters_.end())
        return false;
    found->second.value = found->second.authored;
    changes_.push_back(Change{found->first, found->second.authored});
    return true;
}

}  // namespace engine
