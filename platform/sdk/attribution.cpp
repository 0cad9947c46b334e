/*
 * Answers attribution calls from in-memory state and records each call as text. Start stores the
 * configuration and may create an advertising id, which GetAdid later hands out; a script can hold
 * that id back for some reads or make revenue reports fail. Session parameters are kept in a map
 * by key. Calls are recorded before their effect, so a report that throws still shows up in the
 * record.
 */
#include "platform/sdk/attribution.h"

#include <random>
#include <utility>

namespace sdk {

std::string ToString(AttributionEnvironment environment) {
    return environment == AttributionEnvironment::Sandbox ? "sandbox" : "production";
}

// A value outside the named levels falls out of the switch and comes back as its number, so a
// level cast from 9 gives "9".
std::string ToString(AttributionLogLevel level) {
    switch (level) {
        case AttributionLogLevel::Verbose:
            return "Verbose";
        case AttributionLogLevel::Debug:
            return "Debug";
        case AttributionLogLevel::Info:
            return "Info";
        case AttributionLogLevel::Warn:
            return "Warn";
        case AttributionLogLevel::Error:
            return "Error";
        case AttributionLogLevel::Assert:
            return "Assert";
        case AttributionLogLevel::Suppress:
            return "Suppress";
    }
    return std::to_string(static_cast<int>(level));
}

// The id comes first, then the four parts in order. Calling it again replaces the whole secret.
void AttributionConfig::SetAppSecret(std::int64_t secretId, std::int64_t info1, std::int64_t info2, std::int64_t info3,
                                     std::int64_t info4) {
    AppSecret = Secret<std::vector<std::int64_t>>({secretId, info1, info2, info3, info4});
}

// GoogleTest finds this overload through the namespace and uses it in failure messages, so it must
// write only whether the token and secret are set, not their values.
void PrintTo(const AttributionConfig& config, std::ostream* out) {
    *out << "{environment " << ToString(config.Environment) << ", log level " << ToString(config.LogLevel)
         << ", allow suppress " << config.AllowSuppressLogLevel << ", send in background " << config.SendInBackground
         << ", event buffering " << config.EventBufferingEnabled << ", deferred deep link "
         << config.LaunchDeferredDeeplink << ", app token " << (config.AppToken.Reveal().empty() ? "empty" : "set")
         << ", app secret " << (config.AppSecret ? "set" : "none") << "}";
}

std::shared_ptr<Attribution> Attribution::DefaultInstance() {
    static const std::shared_ptr<Attribution> instance(new Attribution(false));
    return instance;
}

void Attribution::Start(const AttributionConfig& config) {
    // Only the presence of the token and the secret goes into the record as text.
    calls_.Record("Start", {ToString(config.Environment), ToString(config.LogLevel),
                            config.AppToken.Reveal().empty() ? "no app token" : "app token set",
                            config.AppSecret ? "app secret set" : "no app secret"});
    // The stored copy holds the real token and secret, so it is kept on recording instances only.
    if (calls_.IsRecording())
        configurations_.push_back(config);
    started_ = true;
    // Only the program's instance makes its own id. The empty check keeps that id when Start is
    // called again.
    if (automatic_ && adid_.empty()) {
        // An id of 32 hex digits, as attribution services give them.
        std::random_device device;
        std::mt19937_64 generator(device());
        // Both bounds are included, which matches the 16 characters indexed below: 0 gives '0' and
        // 15 gives 'f'.
        std::uniform_int_distribution<int> digit(0, 15);
        for (int i = 0; i < 32; ++i)
            adid_ += "0123456789abcdef"[digit(generator)];
    }
}

void Attribution::TrackEvent(const AttributionEvent& event) {
    calls_.Record("TrackEvent", {event.EventToken});
}

void Attribution::TrackAdRevenue(const std::string& source, const std::string& payload) {
    calls_.Record("TrackAdRevenue", {source, payload});
    if (adRevenueFailure_)
        throw AttributionError(*adRevenueFailure_);
}

// Each read uses up one scripted empty answer: after ScriptAdid(2, "adid-1") the reads give "",
// "", then "adid-1" from there on. Without a script, the id is empty until one is assigned.
std::string Attribution::GetAdid() {
    calls_.Record("GetAdid");
    if (emptyAdidReads_ > 0) {
        --emptyAdidReads_;
        return "";
    }
    return adid_;
}

std::string Attribution::GetIdfa() {
    calls_.Record("GetIdfa");
    return idfa_;
}

void Attribution::OnPause() {
    calls_.Record("OnPause");
}

void Attribution::OnResume() {
    calls_.Record("OnResume");
}

void Attribution::AddSessionCallbackParameter(const std::string& key, const std::string& value) {
    calls_.Record("AddSessionCallbackParameter", {key, value});
    sessionParameters_[key] = value;
}

// Removing a key that is not there changes nothing, but the call is still recorded.
void Attribution::RemoveSessionCallbackParameter(const std::string& key) {
    calls_.Record("RemoveSessionCallbackParameter", {key});
    const auto found = sessionParameters_.find(key);
    if (found != sessionParameters_.end())
        sessionParameters_.erase(found);
}

// Replaces whatever is left of an earlier script. A count of zero or less gives the id on the
// first read.
void Attribution::ScriptAdid(int emptyReads, std::string adid) {
    emptyAdidReads_ = emptyReads;
    adid_ = std::move(adid);
}

}  // namespace sdk
