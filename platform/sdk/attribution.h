#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/sdk_call.h"
#include "platform/sdk/secret.h"

// The attribution SDK: started once with the build's configuration, it then takes events identified by a
// token, advertising revenue, pause and resume, and parameters it sends along with everything for the whole
// session; it assigns the device an advertising id. No attribution service is reachable from this build, so the
// SDK is a stand-in that records every call in order and answers its queries from a state tests script. The app
// token and secret never appear in what it records as text. Main thread only. See docs/services.md.

namespace sdk {

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose = 1, Debug = 2, Info = 3, Warn = 4, Error = 5, Assert = 6, Suppress = 7 };

std::string ToString(AttributionEnvironment environment);  // "sandbox", "production"
std::string ToString(AttributionLogLevel level);           // "Verbose" ... "Suppress"

// What the SDK starts with. The token and the secret are secrets: the record has no text form that shows them.
struct AttributionConfig {
    AttributionConfig() = default;
    AttributionConfig(std::string appToken, AttributionEnvironment environment, bool allowSuppressLogLevel)
        : AppToken(std::move(appToken)), Environment(environment), AllowSuppressLogLevel(allowSuppressLogLevel) {}

    void SetAppSecret(std::int64_t secretId, std::int64_t info1, std::int64_t info2, std::int64_t info3,
                      std::int64_t info4);

    Secret<std::string> AppToken;
    AttributionEnvironment Environment = AttributionEnvironment::Sandbox;
    bool AllowSuppressLogLevel = false;
    AttributionLogLevel LogLevel = AttributionLogLevel::Info;
    bool SendInBackground = false;
    bool EventBufferingEnabled = false;
    bool LaunchDeferredDeeplink = true;
    // Present once SetAppSecret was called: the id and the four parts.
    std::optional<Secret<std::vector<std::int64_t>>> AppSecret;

    bool operator==(const AttributionConfig&) const = default;
    // The settings that are no secret, and whether a token and a secret are set.
    friend void PrintTo(const AttributionConfig& config, std::ostream* out);
};

// An event: its token only, as this program sends them.
struct AttributionEvent {
    std::string EventToken;
    bool operator==(const AttributionEvent&) const = default;
};

// Raised by TrackAdRevenue when a test makes it fail.
class AttributionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Attribution {
public:
    // Records every call.
    Attribution() = default;
    Attribution(const Attribution&) = delete;
    Attribution& operator=(const Attribution&) = delete;

    // The program's instance: it records nothing, and once started it gives a random advertising id.
    static std::shared_ptr<Attribution> DefaultInstance();

    void Start(const AttributionConfig& config);
    void TrackEvent(const AttributionEvent& event);
    // Advertising revenue of one impression: the source name and the impression's data as the mediation SDK
    // wrote it.
    void TrackAdRevenue(const std::string& source, const std::string& payload);
    // The advertising id the SDK assigned, empty while it has none.
    std::string GetAdid();
    // The platform's advertising identifier.
    std::string GetIdfa();
    void OnPause();
    void OnResume();
    void AddSessionCallbackParameter(const std::string& key, const std::string& value);
    void RemoveSessionCallbackParameter(const std::string& key);

    // --- Script ------------------------------------------------------------------------------------------
    // GetAdid answers empty for the next `emptyReads` reads, then `adid`.
    void ScriptAdid(int emptyReads, std::string adid);
    void SetIdfa(std::string idfa) { idfa_ = std::move(idfa); }
    // With a message, every later TrackAdRevenue raises AttributionError with it (after being recorded).
    void SetTrackAdRevenueFailure(std::optional<std::string> message) { adRevenueFailure_ = std::move(message); }

    // --- Record ------------------------------------------------------------------------------------------
    // Calls: "Start" (environment, log level, then "app token set"/"no app token" and "app secret set"/"no app
    // secret"), "TrackEvent" (token), "TrackAdRevenue" (source, payload), "GetAdid", "GetIdfa", "OnPause",
    // "OnResume", "AddSessionCallbackParameter" (key, value), "RemoveSessionCallbackParameter" (key).
    const std::vector<SdkCall>& Calls() const { return calls_.Calls(); }
    std::vector<SdkCall> CallsOf(std::string_view method) const { return calls_.CallsOf(method); }
    void ClearCalls() { calls_.Clear(); }
    // The configuration of every start, in order.
    const std::vector<AttributionConfig>& Configurations() const { return configurations_; }
    bool IsStarted() const { return started_; }
    const std::map<std::string, std::string, std::less<>>& SessionCallbackParameters() const {
        return sessionParameters_;
    }

private:
    explicit Attribution(bool recording) : calls_(recording), automatic_(true) {}

    CallRecorder calls_;
    bool automatic_ = false;
    bool started_ = false;
    std::vector<AttributionConfig> configurations_;
    int emptyAdidReads_ = 0;
    std::string adid_;
    std::string idfa_;
    std::optional<std::string> adRevenueFailure_;
    std::map<std::string, std::string, std::less<>> sessionParameters_;
};

}  // namespace sdk
