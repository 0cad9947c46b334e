#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"

namespace engine {

// A sound asset: headless, only its name and length.
struct AudioClip {
    std::string name;
    // Seconds; 0 for a clip of unknown length, which plays until stopped.
    float length = 0.0f;

    bool operator==(const AudioClip&) const = default;
};

// Plays a clip. Headless: it keeps its playing state and a record of what it was asked to do. Playback advances
// with unscaled time; a clip that does not loop stops at its end. Disabling the source stops it; a source that
// plays on awake starts its clip each time it is enabled.
class AudioSource final : public Behaviour {
public:
    enum class RequestKind { Play, Stop, Pause, UnPause, PlayOneShot };
    struct Request {
        RequestKind kind;
        std::string clip;
        float volume;

        bool operator==(const Request&) const = default;
    };

    AudioSource() = default;
    // A copy starts stopped, with an empty record.
    AudioSource(const AudioSource& other);

    const AudioClip& Clip() const { return clip_; }
    void SetClip(AudioClip clip) { clip_ = std::move(clip); }
    float Volume() const { return volume_; }
    // Kept within 0 to 1.
    void SetVolume(float volume);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    bool Mute() const { return mute_; }
    void SetMute(bool mute) { mute_ = mute; }

    // Plays the clip from its start. A source that is not active and enabled plays nothing (a warning is logged).
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip once over whatever plays; it does not change the source's own playback.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);

    bool IsPlaying() const { return playing_ && !paused_; }
    // Seconds into the clip.
    float Time() const { return time_; }
    const std::vector<Request>& Requests() const { return requests_; }
    void ClearRequests() { requests_.clear(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Record(RequestKind kind, const std::string& clip, float volume);

    AudioClip clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = true;
    bool mute_ = false;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0.0f;
    std::vector<Request> requests_;
};

// A mixer asset with exposed float parameters, such as group volumes in decibels.
class AudioMixer {
public:
    explicit AudioMixer(std::string name = "AudioMixer") : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }

    // Exposes a parameter with the value the asset was authored with.
    void ExposeParameter(std::string name, float value);
    // False, and nothing changes, for a parameter that is not exposed.
    bool SetFloat(std::string_view name, float value);
    // The current value; empty for a parameter that is not exposed.
    std::optional<float> GetFloat(std::string_view name) const;
    // Back to the authored value; false for a parameter that is not exposed.
    bool ClearFloat(std::string_view name);

    struct Change {
        std::string name;
        float value;

        bool operator==(const Change&) const = default;
    };
    // Every accepted SetFloat and ClearFloat, in order (ClearFloat records the authored value).
    const std::vector<Change>& Changes() const { return changes_; }

private:
    struct Parameter {
        float authored;
        float value;
    };

    std::string name_;
    std::map<std::string, Parameter, std::less<>> parameters_;
    std::vector<Change> changes_;
};

}  // namespace engine
