/*
 * Turns what the program sends into a text record of calls and, separately, into state that can be
 * read back. Events keep their typed values, while a user property or user id overwrites the one
 * before. On an instance built without recording, calls and events are dropped, but properties and
 * the id are still updated.
 */
#include "platform/sdk/analytics.h"

#include <utility>

#include "platform/sdk/invariant_number.h"

namespace sdk {

// The type prefix keeps the integer 3 ("int:3") apart from the text "3" ("text:3") in a recorded
// call.
std::string ToString(const AnalyticsParameter& parameter) {
    struct Text {
        std::string operator()(std::int64_t value) const { return "int:" + std::to_string(value); }
        std::string operator()(const std::string& value) const { return "text:" + value; }
        std::string operator()(double value) const { return "double:" + FormatInvariantDouble(value); }
    };
    return parameter.Name + "=" + std::visit(Text{}, parameter.Value);
}

std::shared_ptr<Analytics> Analytics::DefaultInstance() {
    static const std::shared_ptr<Analytics> instance(new Analytics(false));
    return instance;
}

void Analytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    // Asking first spares the formatting of the parameters when the record would be dropped
    // anyway.
    if (calls_.IsRecording()) {
        std::vector<std::string> arguments{name};
        for (const AnalyticsParameter& parameter : parameters)
            arguments.push_back(ToString(parameter));
        calls_.Record("LogEvent", std::move(arguments));
    }
    if (recordEvents_)
        events_.push_back({name, parameters});
}

void Analytics::SetUserProperty(const std::string& name, const std::string& value) {
    calls_.Record("SetUserProperty", {name, value});
    userProperties_[name] = value;
}

void Analytics::SetUserId(const std::string& userId) {
    calls_.Record("SetUserId", {userId});
    userId_ = userId;
}

std::vector<AnalyticsEvent> Analytics::EventsNamed(std::string_view name) const {
    std::vector<AnalyticsEvent> found;
    for (const AnalyticsEvent& event : events_) {
        if (event.Name == name)
            found.push_back(event);
    }
    return found;
}

std::optional<std::string> Analytics::UserProperty(const std::string& name) const {
    const auto found = userProperties_.find(name);
    if (found == userProperties_.end())
        return std::nullopt;
    return found->second;
}

// Empties calls and events together; properties and the user id stay, so UserProperty still
// answers afterwards.
void Analytics::ClearCalls() {
    calls_.Clear();
    events_.clear();
}

}  // namespace sdk
