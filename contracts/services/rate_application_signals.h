#pragma once

namespace services {

// The player accepted to rate the application (sent before the store page opens).
struct RateApplicationAccepted {
    bool operator==(const RateApplicationAccepted&) const = default;
};

// A rate popup closed without the player accepting.
struct RateApplicationRefused {
    bool operator==(const RateApplicationRefused&) const = default;
};

}  // namespace services
