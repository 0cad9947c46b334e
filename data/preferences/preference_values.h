#pragma once

#include <cstdint>
#include <string>

#include "platform/rx/observer.h"

namespace data {

// The per-player values kept in the preference store, one record per value so that each travels on its own
// stream. Two records are equal when their fields are equal.

// The persisted user id.
struct UserAccount {
    std::string UserId;
    bool operator==(const UserAccount&) const = default;
};

struct MusicToggled {
    bool Toggled = false;
    bool operator==(const MusicToggled&) const = default;
};

struct SoundEffectsToggled {
    bool Toggled = false;
    bool operator==(const SoundEffectsToggled&) const = default;
};

struct VibrationsToggled {
    bool Toggled = false;
    bool operator==(const VibrationsToggled&) const = default;
};

// Consecutive calendar days with a finished level, after the first day of the run.
struct ConsecutiveEndGameDays {
    std::int32_t Days = 0;
    bool operator==(const ConsecutiveEndGameDays&) const = default;
};

// The number of finished levels.
struct TotalSessionsCompleted {
    std::int32_t GamesCount = 0;
    bool operator==(const TotalSessionsCompleted&) const = default;
};

// True when the player accepted to rate the application.
struct RateApplicationClicked {
    bool Toggled = false;
    bool operator==(const RateApplicationClicked&) const = default;
};

// The games count when the player last answered the rate question.
struct RateApplicationLastSubmittedSession {
    std::int32_t GamesCountIndex = 0;
    bool operator==(const RateApplicationLastSubmittedSession&) const = default;
};

// Whether the games service signs in by itself at start.
struct SocialAutoLoginEnabled {
    bool Toggled = false;
    bool operator==(const SocialAutoLoginEnabled&) const = default;
};

// A click on a menu's switch button: flip the matching switch.
struct WantToToggleMusic {
    bool operator==(const WantToToggleMusic&) const = default;
};
struct WantToToggleSoundEffects {
    bool operator==(const WantToToggleSoundEffects&) const = default;
};
struct WantToToggleVibrations {
    bool operator==(const WantToToggleVibrations&) const = default;
};

// One request per click on the options-menu or pause-menu button of that switch.
class IWantToToggleMusicStream : public virtual rx::IObservable<WantToToggleMusic> {};
class IWantToToggleSoundEffectsStream : public virtual rx::IObservable<WantToToggleSoundEffects> {};
class IWantToToggleVibrationsStream : public virtual rx::IObservable<WantToToggleVibrations> {};

}  // namespace data
