#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rx/disposable.h"
#include "platform/rx/time.h"
#include "platform/sdk/sdk_call.h"
#include "platform/sdk/sdk_event.h"

// The advertising mediation SDK: banner, interstitial and rewarded-video formats behind ad-unit identifiers, the
// player's consent, and impression data. No advertising network is reachable from this build, so the SDK is a
// stand-in: it records every call in order with its arguments, answers its queries from a state that tests
// script, and lets tests fire each of its callbacks. In its automatic mode it plays the part of the networks on
// engine time: a start reports itself initialised, a request loads after a while, a show plays to its end.
// Main thread only. See docs/ads.md.

namespace sdk {

// What the SDK knows of the player's consent to personalised advertising.
enum class ConsentStatus : std::int32_t {
    Unknown = 0,
    Denied = 1,
    DoNotTrack = 2,
    PotentialWhitelist = 3,
    Consented = 4,
};
std::string ToString(ConsentStatus status);

enum class LogLevel : std::int32_t {
    Debug = 20,
    Info = 30,
    None = 70,
};
std::string ToString(LogLevel level);

// Where a banner sits on the screen.
enum class AdPosition : std::int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    Centered = 3,
    BottomLeft = 4,
    BottomCenter = 5,
    BottomRight = 6,
};
std::string ToString(AdPosition position);

// The largest banner the layout has room for, in density-independent pixels.
struct MaxAdSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool operator==(const MaxAdSize&) const = default;
};

// The adapter names of the networks the SDK mediates. GoogleAdMob is the one that reads the "npa" setting.
namespace networks {
inline constexpr std::string_view GoogleAdMob = "GoogleAdMob";
inline constexpr std::string_view AppLovin = "AppLovin";
inline constexpr std::string_view Facebook = "Facebook";
inline constexpr std::string_view IronSource = "IronSource";
inline constexpr std::string_view UnityAds = "UnityAds";
inline constexpr std::string_view Vungle = "Vungle";
inline constexpr std::string_view AdColony = "AdColony";
inline constexpr std::string_view Chartboost = "Chartboost";
inline constexpr std::string_view Tapjoy = "Tapjoy";
inline constexpr std::string_view Pangle = "Pangle";
}  // namespace networks

// One mediated network of the configuration, with the settings handed to its adapter.
struct MediatedNetwork {
    std::string AdapterName;
    std::map<std::string, std::string> MediationSettings;
    bool operator==(const MediatedNetwork&) const = default;
};

// What the SDK starts with.
struct SdkConfiguration {
    std::string AdUnitId;
    bool AllowLegitimateInterest = false;
    sdk::LogLevel LogLevel = sdk::LogLevel::None;
    std::vector<MediatedNetwork> MediatedNetworks;
    bool operator==(const SdkConfiguration&) const = default;
};

// Network-specific settings of one rewarded request; the layer passes none.
struct RewardedMediationSetting {
    std::string AdapterName;
    std::map<std::string, std::string> Settings;
    bool operator==(const RewardedMediationSetting&) const = default;
};

// The SDK's own no-location value for the latitude and longitude of a rewarded request.
inline constexpr double LatLongSentinel = 99999.0;

// The revenue data of one impression, as the SDK's JSON text.
struct ImpressionData {
    std::string JsonRepresentation;
    bool operator==(const ImpressionData&) const = default;
};

// How the automatic mode plays the networks' part. Every delay counts unscaled engine time from the call that
// starts it; a zero delay means the next frame, never inside the call.
struct AutomaticSettings {
    rx::TimeSpan InitializationDelay{0};
    rx::TimeSpan ConsentChangeDelay{0};
    rx::TimeSpan LoadDelay = std::chrono::seconds(1);
    // From shown to dismissed.
    rx::TimeSpan InterstitialDuration = std::chrono::seconds(3);
    // From shown to the reward, which is followed at once by the close.
    rx::TimeSpan RewardedDuration = std::chrono::seconds(5);
};

class MediationSdk {
public:
    MediationSdk();
    // Pending automatic callbacks are cancelled.
    ~MediationSdk();
    MediationSdk(const MediationSdk&) = delete;
    MediationSdk& operator=(const MediationSdk&) = delete;

    // The program's instance, in automatic mode with the default settings. Tests make their own.
    static std::shared_ptr<MediationSdk> DefaultInstance();

    // --- Start and consent -------------------------------------------------------------------------------
    void InitializeSdk(const SdkConfiguration& configuration);
    void LoadBannerPluginsForAdUnits(const std::vector<std::string>& adUnitIds);
    void LoadInterstitialPluginsForAdUnits(const std::vector<std::string>& adUnitIds);
    void LoadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& adUnitIds);
    ConsentStatus CurrentConsentStatus();
    // The partner consent calls: the status becomes Consented or Denied; the automatic mode reports a real
    // change through the consent callback.
    void GrantConsent();
    void RevokeConsent();

    // --- Banner ------------------------------------------------------------------------------------------
    void RequestBanner(const std::string& adUnitId, AdPosition position, MaxAdSize maxAdSize);
    void ShowBanner(const std::string& adUnitId);
    void HideBanner(const std::string& adUnitId);
    void DestroyBanner(const std::string& adUnitId);

    // --- Interstitial ------------------------------------------------------------------------------------
    void RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords,
                               const std::string& userDataKeywords);
    bool IsInterstitialReady(const std::string& adUnitId);
    // Shows the loaded interstitial, which is then used up; nothing happens when none is loaded.
    void ShowInterstitialAd(const std::string& adUnitId);

    // --- Rewarded video ----------------------------------------------------------------------------------
    bool HasRewardedVideo(const std::string& adUnitId);
    void RequestRewardedVideo(const std::string& adUnitId,
                              const std::vector<RewardedMediationSetting>& mediationSettings,
                              const std::string& keywords, const std::string& userDataKeywords, double latitude,
                              double longitude, const std::string& customerId);
    // Shows the loaded video, which is then used up. Without one, the automatic mode reports a failure to play.
    void ShowRewardedVideo(const std::string& adUnitId, const std::string& customData);

    // --- Callbacks ---------------------------------------------------------------------------------------
    SdkEvent<std::string> OnSdkInitializedEvent;  // the ad unit of the configuration
    // Old status, new status, whether personal information may be collected.
    SdkEvent<ConsentStatus, ConsentStatus, bool> OnConsentStatusChangedEvent;
    SdkEvent<std::string, float> OnAdLoadedEvent;        // banner: ad unit, height
    SdkEvent<std::string, std::string> OnAdFailedEvent;  // banner: ad unit, error
    SdkEvent<std::string> OnAdClickedEvent;
    SdkEvent<std::string> OnInterstitialLoadedEvent;
    SdkEvent<std::string, std::string> OnInterstitialFailedEvent;
    SdkEvent<std::string> OnInterstitialDismissedEvent;
    SdkEvent<std::string> OnInterstitialShownEvent;
    SdkEvent<std::string> OnInterstitialClickedEvent;
    SdkEvent<std::string> OnRewardedVideoLoadedEvent;
    SdkEvent<std::string, std::string> OnRewardedVideoFailedEvent;  // load failure
    SdkEvent<std::string, std::string> OnRewardedVideoFailedToPlayEvent;
    SdkEvent<std::string, std::string, float> OnRewardedVideoReceivedRewardEvent;  // ad unit, label, amount
    SdkEvent<std::string> OnRewardedVideoClosedEvent;
    SdkEvent<std::string> OnRewardedVideoShownEvent;
    SdkEvent<std::string> OnRewardedVideoClickedEvent;
    SdkEvent<std::string, ImpressionData> OnImpressionTrackedEvent;

    // --- Script and record -------------------------------------------------------------------------------
    // Every call so far, queries included, in order.
    const std::vector<SdkCall>& Calls() const { return calls_; }
    // The calls of one method, in order.
    std::vector<SdkCall> CallsOf(std::string_view method) const;
    void ClearCalls() { calls_.clear(); }
    // The configuration of every start, in order.
    const std::vector<SdkConfiguration>& Configurations() const { return configurations_; }

    // Runs inside every call, once it is recorded: a test answers from here as a network that reports at once
    // would, before the call returns.
    std::function<void(const SdkCall&)> OnCall;

    // What the queries answer. Neither setter fires a callback.
    void SetConsentStatus(ConsentStatus status) { consentStatus_ = status; }
    void SetInterstitialReady(const std::string& adUnitId, bool ready);
    void SetRewardedVideoLoaded(const std::string& adUnitId, bool loaded);
    // Whether the banner of the ad unit is on screen (shown and neither hidden nor destroyed since).
    bool IsBannerShown(const std::string& adUnitId) const { return shownBanners_.contains(adUnitId); }

    // Automatic mode with these settings, or manual mode (nullopt): nothing then happens by itself.
    void SetAutomatic(std::optional<AutomaticSettings> settings);
    bool IsAutomatic() const { return automatic_.has_value(); }

private:
    void Record(std::string method, std::vector<std::string> arguments = {});
    // Runs `action` after `delay` of engine time, while the automatic mode lasts.
    void After(rx::TimeSpan delay, std::function<void()> action);
    void FireImpression(const std::string& adUnitId, std::string_view format);

    std::vector<SdkCall> calls_;
    std::vector<SdkConfiguration> configurations_;
    ConsentStatus consentStatus_ = ConsentStatus::Unknown;
    std::set<std::string> readyInterstitials_;
    std::set<std::string> loadedRewardedVideos_;
    std::set<std::string> shownBanners_;
    std::optional<AutomaticSettings> automatic_;
    // Pending automatic callbacks; a destroyed SDK or a switch to manual mode cancels them.
    rx::CompositeDisposable pending_;
};

}  // namespace sdk
