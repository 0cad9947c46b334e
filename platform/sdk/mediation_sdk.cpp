/*
 * Plays the advertising SDK without a network: each SDK call is logged first, then changes or
 * reads a small state of consent, ready ads and shown banners. Answers that a network would give
 * later go through one scheduling helper, which drops them in manual mode and otherwise keeps them
 * cancellable. Requests fill the ready sets when their delay ends, and shows take from them. Since
 * the log hook runs before the rest of a call, it can change the state or the mode that the call
 * then uses.
 */
#include "platform/sdk/mediation_sdk.h"

#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/rx/time.h"

namespace sdk {

namespace {

// Joins the rewarded settings for the call log. Each text passed in ends in braces and so is never
// empty, which lets the emptiness test stand for "not the first".
std::string Joined(const std::vector<std::string>& texts) {
    std::string joined;
    for (const auto& text : texts) {
        if (!joined.empty())
            joined += ",";
        joined += text;
    }
    return joined;
}

// The map iterates in key order, so the text does not depend on insertion order: b=2 added before
// a=1 still gives "a=1,b=2".
std::string SettingsText(const std::map<std::string, std::string>& settings) {
    std::string text;
    for (const auto& [key, value] : settings) {
        if (!text.empty())
            text += ",";
        text += key + "=" + value;
    }
    return text;
}

// Keeps the order of the configuration. A network without settings is its bare name, as in
// "Vungle,GoogleAdMob{npa=1}", whereas a rewarded setting keeps its braces even when they are
// empty.
std::string NetworksText(const std::vector<MediatedNetwork>& networks) {
    std::string text;
    for (const auto& network : networks) {
        if (!text.empty())
            text += ",";
        text += network.AdapterName;
        if (!network.MediationSettings.empty())
            text += "{" + SettingsText(network.MediationSettings) + "}";
    }
    return text;
}

std::string Number(double value) {
    // Without a locale specifier fmt writes a point whatever the global locale: 0.25 gives "0.25".
    return fmt::format("{}", value);
}

}  // namespace

std::string ToString(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "Unknown";
        case ConsentStatus::Denied:
            return "Denied";
        case ConsentStatus::DoNotTrack:
            return "DoNotTrack";
        case ConsentStatus::PotentialWhitelist:
            return "PotentialWhitelist";
        case ConsentStatus::Consented:
            return "Consented";
    }
    return std::to_string(static_cast<std::int32_t>(status));
}

std::string ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "Debug";
        case LogLevel::Info:
            return "Info";
        case LogLevel::None:
            return "None";
    }
    // The levels are not consecutive, so a value between them also ends here: 40 gives "40".
    return std::to_string(static_cast<std::int32_t>(level));
}

std::string ToString(AdPosition position) {
    switch (position) {
        case AdPosition::TopLeft:
            return "TopLeft";
        case AdPosition::TopCenter:
            return "TopCenter";
        case AdPosition::TopRight:
            return "TopRight";
        case AdPosition::Centered:
            return "Centered";
        case AdPosition::BottomLeft:
            return "BottomLeft";
        case AdPosition::BottomCenter:
            return "BottomCenter";
        case AdPosition::BottomRight:
            return "BottomRight";
    }
    return std::to_string(static_cast<std::int32_t>(position));
}

MediationSdk::MediationSdk() = default;

MediationSdk::~MediationSdk() {
    // The scheduled callbacks hold a bare `this`. They are cancelled while all members still
    // exist, so none can run on a destroyed object.
    pending_.Dispose();
}

std::shared_ptr<MediationSdk> MediationSdk::DefaultInstance() {
    // The initialiser runs once, at first use, so automatic mode is on before any caller sees the
    // instance. Directly constructed objects start in manual mode.
    static const std::shared_ptr<MediationSdk> instance = [] {
        auto sdk = std::make_shared<MediationSdk>();
        sdk->SetAutomatic(AutomaticSettings{});
        return sdk;
    }();
    return instance;
}

// Called at the top of each SDK call, ahead of any state change or scheduling. A hook that marks
// an ad ready therefore affects the answer of the very query that triggered it.
void MediationSdk::Record(std::string method, std::vector<std::string> arguments) {
    calls_.push_back(SdkCall{std::move(method), std::move(arguments)});
    if (OnCall) {
        const SdkCall call = calls_.back();  // the hook may call again, which moves the record
        OnCall(call);
    }
}

std::vector<SdkCall> MediationSdk::CallsOf(std::string_view method) const {
    std::vector<SdkCall> found;
    for (const auto& call : calls_) {
        if (call.Method == method)
            found.push_back(call);
    }
    return found;
}

// Replacing one set of settings by another leaves pending callbacks on the delays they were
// scheduled with; only the switch to manual mode drops them.
void MediationSdk::SetAutomatic(std::optional<AutomaticSettings> settings) {
    automatic_ = std::move(settings);
    if (!automatic_)
        pending_.Clear();
}

// In manual mode the action is discarded, not kept for later. Actions outlive the call that
// schedules them, so they must capture arguments by value.
void MediationSdk::After(rx::TimeSpan delay, std::function<void()> action) {
    if (!automatic_)
        return;
    // The handle is known only once Schedule returns; the action finds it through the slot, weakly, since the
    // handle holds the action.
    auto slot = std::make_shared<std::weak_ptr<rx::IDisposable>>();
    rx::Subscription handle = rx::MainThread().Schedule(delay, [this, slot, action = std::move(action)] {
        // Taken out first: the action may switch the mode, which clears what is pending.
        if (auto done = slot->lock())
            pending_.Remove(done);
        action();
    });
    *slot = handle;
    // Held here so that the destructor or a switch to manual mode can cancel it. The action
    // removes its own entry when it runs, which stops the collection from growing with finished
    // timers.
    pending_.Add(std::move(handle));
}

void MediationSdk::FireImpression(const std::string& adUnitId, std::string_view format) {
    // The ordered JSON type keeps the keys as listed, so the text is the same on each run. The
    // format doubles as the unit's name, and the revenue is zero.
    nlohmann::ordered_json impression = {
        {"adunit_id", adUnitId},    {"adunit_name", std::string(format)},    {"adunit_format", format},
        {"currency", "USD"},        {"network_name", networks::GoogleAdMob}, {"precision", "estimated"},
        {"publisher_revenue", 0.0},
    };
    OnImpressionTrackedEvent.Fire(adUnitId, ImpressionData{impression.dump()});
}

// --- Start and consent -------------------------------------------------------------------------------------

void MediationSdk::InitializeSdk(const SdkConfiguration& configuration) {
    Record("InitializeSdk", {configuration.AdUnitId, configuration.AllowLegitimateInterest ? "True" : "False",
                             ToString(configuration.LogLevel), NetworksText(configuration.MediatedNetworks)});
    configurations_.push_back(configuration);
    // The delay is worked out before After can check the mode, so an empty `automatic_` must not
    // be dereferenced here; the zero is then unused. The same guard recurs in the calls below.
    After(automatic_ ? automatic_->InitializationDelay : rx::TimeSpan{0},
          [this, adUnitId = configuration.AdUnitId] { OnSdkInitializedEvent.Fire(adUnitId); });
}

void MediationSdk::LoadBannerPluginsForAdUnits(const std::vector<std::string>& adUnitIds) {
    Record("LoadBannerPluginsForAdUnits", adUnitIds);
}

void MediationSdk::LoadInterstitialPluginsForAdUnits(const std::vector<std::string>& adUnitIds) {
    Record("LoadInterstitialPluginsForAdUnits", adUnitIds);
}

void MediationSdk::LoadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& adUnitIds) {
    Record("LoadRewardedVideoPluginsForAdUnits", adUnitIds);
}

ConsentStatus MediationSdk::CurrentConsentStatus() {
    Record("CurrentConsentStatus");
    return consentStatus_;
}

void MediationSdk::GrantConsent() {
    Record("GrantConsent");
    // The status changes at once and only the report is delayed, so a query made in between
    // already answers Consented. Granting twice reports once, as the second call finds no change.
    const ConsentStatus old = std::exchange(consentStatus_, ConsentStatus::Consented);
    if (old != ConsentStatus::Consented) {
        After(automatic_ ? automatic_->ConsentChangeDelay : rx::TimeSpan{0},
              [this, old] { OnConsentStatusChangedEvent.Fire(old, ConsentStatus::Consented, true); });
    }
}

void MediationSdk::RevokeConsent() {
    Record("RevokeConsent");
    // Mirrors GrantConsent. Starting from Unknown also counts as a change, so the first revocation
    // is reported.
    const ConsentStatus old = std::exchange(consentStatus_, ConsentStatus::Denied);
    if (old != ConsentStatus::Denied) {
        After(automatic_ ? automatic_->ConsentChangeDelay : rx::TimeSpan{0},
              [this, old] { OnConsentStatusChangedEvent.Fire(old, ConsentStatus::Denied, false); });
    }
}

// --- Banner ------------------------------------------------------------------------------------------------

void MediationSdk::RequestBanner(const std::string& adUnitId, AdPosition position, MaxAdSize maxAdSize) {
    Record("RequestBanner", {adUnitId, ToString(position), fmt::format("{}x{}", maxAdSize.Width, maxAdSize.Height)});
    // The reported height is the full height offered: a limit of 320x50 logs "320x50" and reports
    // 50. The impression follows the load and does not depend on whether the banner has been
    // shown.
    After(automatic_ ? automatic_->LoadDelay : rx::TimeSpan{0}, [this, adUnitId, maxAdSize] {
        OnAdLoadedEvent.Fire(adUnitId, static_cast<float>(maxAdSize.Height));
        FireImpression(adUnitId, "Banner");
    });
}

void MediationSdk::ShowBanner(const std::string& adUnitId) {
    Record("ShowBanner", {adUnitId});
    shownBanners_.insert(adUnitId);
}

void MediationSdk::HideBanner(const std::string& adUnitId) {
    Record("HideBanner", {adUnitId});
    shownBanners_.erase(adUnitId);
}

void MediationSdk::DestroyBanner(const std::string& adUnitId) {
    Record("DestroyBanner", {adUnitId});
    // Has the same effect on the state as hiding. Erasing a banner that was not shown does
    // nothing.
    shownBanners_.erase(adUnitId);
}

// --- Interstitial ------------------------------------------------------------------------------------------

void MediationSdk::RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords,
                                         const std::string& userDataKeywords) {
    Record("RequestInterstitialAd", {adUnitId, keywords, userDataKeywords});
    After(automatic_ ? automatic_->LoadDelay : rx::TimeSpan{0}, [this, adUnitId] {
        // Marked ready before the event fires, so a handler may query or show the ad straight
        // away.
        readyInterstitials_.insert(adUnitId);
        OnInterstitialLoadedEvent.Fire(adUnitId);
    });
}

bool MediationSdk::IsInterstitialReady(const std::string& adUnitId) {
    Record("IsInterstitialReady", {adUnitId});
    return readyInterstitials_.contains(adUnitId);
}

void MediationSdk::ShowInterstitialAd(const std::string& adUnitId) {
    Record("ShowInterstitialAd", {adUnitId});
    // The erase comes first, so the ad is used up in manual mode too, where a test fires the
    // events itself. The mode check also protects the read of InterstitialDuration below.
    if (readyInterstitials_.erase(adUnitId) == 0 || !automatic_)
        return;
    After(rx::TimeSpan{0}, [this, adUnitId] {
        OnInterstitialShownEvent.Fire(adUnitId);
        FireImpression(adUnitId, "Fullscreen");
    });
    // Timed from the call, not from the shown event. It is a separate pending entry, so a switch
    // to manual mode after the ad is shown still cancels the dismissal.
    After(automatic_->InterstitialDuration, [this, adUnitId] { OnInterstitialDismissedEvent.Fire(adUnitId); });
}

// Sets the state directly, without a log entry, so scripting a test does not disturb the calls it
// counts.
void MediationSdk::SetInterstitialReady(const std::string& adUnitId, bool ready) {
    if (ready) {
        readyInterstitials_.insert(adUnitId);
    } else {
        readyInterstitials_.erase(adUnitId);
    }
}

// --- Rewarded video ----------------------------------------------------------------------------------------

bool MediationSdk::HasRewardedVideo(const std::string& adUnitId) {
    Record("HasRewardedVideo", {adUnitId});
    return loadedRewardedVideos_.contains(adUnitId);
}

void MediationSdk::RequestRewardedVideo(const std::string& adUnitId,
                                        const std::vector<RewardedMediationSetting>& mediationSettings,
                                        const std::string& keywords, const std::string& userDataKeywords,
                                        double latitude, double longitude, const std::string& customerId) {
    std::vector<std::string> settings;
    // The settings are flattened to text because the log holds only strings. They do not influence
    // the load.
    for (const auto& setting : mediationSettings)
        settings.push_back(setting.AdapterName + "{" + SettingsText(setting.Settings) + "}");
    Record("RequestRewardedVideo",
           {adUnitId, Joined(settings), keywords, userDataKeywords, Number(latitude), Number(longitude), customerId});
    After(automatic_ ? automatic_->LoadDelay : rx::TimeSpan{0}, [this, adUnitId] {
        loadedRewardedVideos_.insert(adUnitId);
        OnRewardedVideoLoadedEvent.Fire(adUnitId);
    });
}

void MediationSdk::ShowRewardedVideo(const std::string& adUnitId, const std::string& customData) {
    Record("ShowRewardedVideo", {adUnitId, customData});
    if (loadedRewardedVideos_.erase(adUnitId) == 0) {
        // Goes through After, so the failure arrives later and not inside the call, and in manual
        // mode it is not reported at all.
        After(rx::TimeSpan{0},
              [this, adUnitId] { OnRewardedVideoFailedToPlayEvent.Fire(adUnitId, "No rewarded video is loaded"); });
        return;
    }
    if (!automatic_)
        return;
    After(rx::TimeSpan{0}, [this, adUnitId] {
        OnRewardedVideoShownEvent.Fire(adUnitId);
        FireImpression(adUnitId, "Rewarded Video");
    });
    After(automatic_->RewardedDuration, [this, adUnitId] {
        // The reward must precede the close, so a handler of the close already knows whether the
        // player earned it. Both fire in one callback and cannot be separated by a cancellation
        // from outside.
        OnRewardedVideoReceivedRewardEvent.Fire(adUnitId, "Reward", 1.0f);
        OnRewardedVideoClosedEvent.Fire(adUnitId);
    });
}

void MediationSdk::SetRewardedVideoLoaded(const std::string& adUnitId, bool loaded) {
    if (loaded) {
        loadedRewardedVideos_.insert(adUnitId);
    } else {
        loadedRewardedVideos_.erase(adUnitId);
    }
}

}  // namespace sdk
