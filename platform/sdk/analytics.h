#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/sdk/sdk_call.h"

// The analytics SDK: events with ordered parameters, user properties and the user id, all sent without an
// answer. No analytics service is reachable from this build, so the SDK is a stand-in that records what it is
// given; tests read it back. Main thread only. See docs/services.md.

namespace sdk {

// A parameter value: a 64-bit integer, a text or a double.
using AnalyticsValue = std::variant<std::int64_t, std::string, double>;

struct AnalyticsParameter {
    std::string Name;
    AnalyticsValue Value;
    bool operator==(const AnalyticsParameter&) const = default;
};

struct AnalyticsEvent {
    std::string Name;
    std::vector<AnalyticsParameter> Parameters;
    bool operator==(const AnalyticsEvent&) const = default;
};

// "name=int:5", "name=text:abc", "name=double:0.25" (the double in its shortest invariant form).
std::string ToString(const AnalyticsParameter& parameter);

class Analytics {
public:
    // Records every call.
    Analytics() = default;
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // The program's instance; it keeps only the latest user id and properties, no call and no event.
    static std::shared_ptr<Analytics> DefaultInstance();

    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters);
    void SetUserProperty(const std::string& name, const std::string& value);
    void SetUserId(const std::string& userId);

    // --- What the program sent ---------------------------------------------------------------------------
    // Calls: "LogEvent" (name, then each parameter as ToString gives it), "SetUserProperty" (name, value),
    // "SetUserId" (id).
    const std::vector<SdkCall>& Calls() const { return calls_.Calls(); }
    std::vector<SdkCall> CallsOf(std::string_view method) const { return calls_.CallsOf(method); }
    const std::vector<AnalyticsEvent>& Events() const { return events_; }
    std::vector<AnalyticsEvent> EventsNamed(std::string_view name) const;
    // The last value set, if any.
    std::optional<std::string> UserProperty(const std::string& name) const;
    std::optional<std::string> UserId() const { return userId_; }
    void ClearCalls();

private:
    explicit Analytics(bool recording) : calls_(recording), recordEvents_(recording) {}

    CallRecorder calls_;
    bool recordEvents_ = true;
    std::vector<AnalyticsEvent> events_;
    std::map<std::string, std::string, std::less<>> userProperties_;
    std::optional<std::string> userId_;
};

}  // namespace sdk
