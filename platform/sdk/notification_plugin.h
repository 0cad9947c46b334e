#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/sdk_call.h"

// The Android local-notification plug-in, reached through the engine's bridge to its notification manager
// class. No Android device is reachable from this build, so it is a stand-in: it records every call in order,
// keeps what is pending with the local time it would show at (the engine's wall clock), and fails a call where
// a test says so. Main thread only. See docs/services.md.

namespace sdk {

// A call the plug-in refused (its class missing, arguments it does not take).
class NotificationPluginError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One plug-in action object: a button on the notification and who handles it.
struct PluginNotificationAction {
    std::string Identifier;
    std::string Title;
    std::string Icon;
    bool Foreground = false;
    std::string GameObject;
    std::string HandlerMethod;
    bool operator==(const PluginNotificationAction&) const = default;
};

// What the plug-in takes to schedule one notification, in the order of its arguments. Flags are ints (0 or 1)
// and the colour is r * 65536 + g * 256 + b, as the plug-in's own signature has them.
struct PluginNotification {
    std::int32_t Id = 0;
    std::int64_t DelayMs = 0;
    std::string Title;
    std::string Message;
    std::string Ticker;
    std::int32_t Sound = 0;
    std::string SoundName;
    std::int32_t Vibrate = 0;
    std::int32_t Lights = 0;
    std::optional<std::string> BigIcon;
    std::string SmallIcon;
    std::int32_t Color = 0;
    std::string BundleIdentifier;
    std::string Channel;
    // None, or a platform list of action objects.
    std::optional<std::vector<PluginNotificationAction>> Actions;
    bool operator==(const PluginNotification&) const = default;
};

struct PluginChannel {
    std::string Identifier;
    std::string Name;
    std::string Description;
    std::int32_t Importance = 0;
    std::string SoundName;
    std::int32_t Lights = 0;
    std::int32_t LightColor = 0;
    std::int32_t Vibrate = 0;
    std::optional<std::vector<std::int64_t>> VibrationPattern;
    std::string BundleIdentifier;
    bool operator==(const PluginChannel&) const = default;
};

// A notification the plug-in holds until it shows, is cancelled or is replaced under its id.
struct PendingNotification {
    PluginNotification Notification;
    // The device's local time of the first showing: the wall clock's local time at the call plus the delay, in
    // milliseconds as the platform counts them (a delay of any 64-bit count of milliseconds fits).
    std::chrono::time_point<std::chrono::system_clock, std::chrono::milliseconds> ShowsAt;
    // For a repeating notification, the interval between showings.
    std::optional<std::int64_t> RepeatEveryMs;
    bool operator==(const PendingNotification&) const = default;
};

class NotificationPlugin {
public:
    // The plug-in's notification manager class as the bridge reaches it.
    static constexpr std::string_view ManagerClassName = "com.tessaroon.notifications.NotificationManager";

    // A handle to the manager class; released when destroyed, whatever the calls made on it did.
    class ManagerClass {
    public:
        ~ManagerClass();
        ManagerClass(const ManagerClass&) = delete;
        ManagerClass& operator=(const ManagerClass&) = delete;

        void SetNotification(const PluginNotification& notification);
        void SetRepeatingNotification(const PluginNotification& notification, std::int64_t timeoutMs);
        void CancelPendingNotification(std::int32_t id);
        void ClearShowingNotifications();
        void CreateChannel(const PluginChannel& channel);

    private:
        friend class NotificationPlugin;
        explicit ManagerClass(NotificationPlugin& plugin) : plugin_(plugin) {}
        NotificationPlugin& plugin_;
    };

    // Records every call and keeps what is pending.
    NotificationPlugin() = default;
    NotificationPlugin(const NotificationPlugin&) = delete;
    NotificationPlugin& operator=(const NotificationPlugin&) = delete;

    // The program's instance: it records nothing and keeps nothing.
    static std::shared_ptr<NotificationPlugin> DefaultInstance();

    // A fresh handle to the manager class. NotificationPluginError while the class is missing.
    std::unique_ptr<ManagerClass> OpenManagerClass();

    // --- Script ------------------------------------------------------------------------------------------
    // While missing, opening the class fails (after it is recorded).
    void SetClassMissing(bool missing) { classMissing_ = missing; }
    // Every later call of `method` fails with `message` after it is recorded and before it takes effect.
    void SetFailure(std::string method, std::string message) { failures_[std::move(method)] = std::move(message); }
    void ClearFailures() { failures_.clear(); }

    // --- Record ------------------------------------------------------------------------------------------
    // Calls: "OpenClass", "SetNotification" (the fifteen arguments), "SetRepeatingNotification" (sixteen, the
    // interval after the ticker), "CancelPendingNotification" (id), "ClearShowingNotifications",
    // "CreateChannel" (ten), "ReleaseClass". An absent value is "null", a list "[a, b]", an action
    // "Action(identifier, title, icon, True/False, object, handler)".
    const std::vector<SdkCall>& Calls() const { return calls_.Calls(); }
    std::vector<SdkCall> CallsOf(std::string_view method) const { return calls_.CallsOf(method); }
    void ClearCalls() { calls_.Clear(); }
    // Pending notifications by id.
    const std::map<std::int32_t, PendingNotification>& Pending() const { return pending_; }
    // Channels created, by identifier.
    const std::map<std::string, PluginChannel>& Channels() const { return channels_; }
    // Handles opened and not yet released.
    int OpenHandles() const { return openHandles_; }

private:
    explicit NotificationPlugin(bool recording) : calls_(recording) {}

    void Record(const std::string& method, std::vector<std::string> arguments);
    void Schedule(const PluginNotification& notification, std::optional<std::int64_t> repeatEveryMs);

    CallRecorder calls_;
    bool classMissing_ = false;
    std::map<std::string, std::string> failures_;
    std::map<std::int32_t, PendingNotification> pending_;
    std::map<std::string, PluginChannel> channels_;
    int openHandles_ = 0;
};

}  // namespace sdk
