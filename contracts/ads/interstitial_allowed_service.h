#pragma once

#include <string_view>

namespace ads {

// Whether an interstitial may come before a screen change: the change's remote flag, the pacing since the last
// completed interstitial and the player's progress.
class IInterstitialAllowedService {
public:
    virtual ~IInterstitialAllowedService() = default;
    // False without counting an attempt when the remote flag under `key` is off; otherwise CanShowInterstitial.
    virtual bool CanShowInterstitialWithConfigKey(std::string_view key) = 0;
    // Counts one attempt, then answers by the delay, the attempts and the progress.
    virtual bool CanShowInterstitial() = 0;
};

}  // namespace ads
