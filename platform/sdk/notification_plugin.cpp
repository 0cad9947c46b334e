/*
 * Turns calls made on a manager-class handle into text records, and scheduling calls also into
 * entries of the pending map. A call is first recorded, then a failure scripted for it may throw,
 * and the change of state comes last, so a failed call is on record but has no effect. Handles
 * work on their plug-in by reference, so a NotificationPlugin has to outlive the handles it
 * opened. With recording off, the pending and channel maps stay empty too.
 */
#include "platform/sdk/notification_plugin.h"

#include <utility>

#include "platform/engine/clock.h"

namespace sdk {

namespace {

std::string Text(const std::optional<std::string>& value) {
    return value ? *value : "null";
}

std::string Text(const PluginNotificationAction& action) {
    return "Action(" + action.Identifier + ", " + action.Title + ", " + action.Icon + ", " +
           (action.Foreground ? "True" : "False") + ", " + action.GameObject + ", " + action.HandlerMethod + ")";
}

// An absent list and an empty one stay apart: the first gives null, the second []. With 100 and
// 200 the separator is skipped at index 0, giving [100, 200].
template <class T, class F>
std::string ListText(const std::optional<std::vector<T>>& list, F item) {
    if (!list)
        return "null";
    std::string text = "[";
    for (std::size_t i = 0; i < list->size(); ++i)
        text += (i == 0 ? "" : ", ") + item((*list)[i]);
    return text + "]";
}

std::string ActionsText(const std::optional<std::vector<PluginNotificationAction>>& actions) {
    return ListText(actions, [](const PluginNotificationAction& action) { return Text(action); });
}

// The arguments of a scheduling call, in the plug-in's order; the repeat interval goes after the ticker.
std::vector<std::string> Arguments(const PluginNotification& n, std::optional<std::int64_t> timeoutMs) {
    std::vector<std::string> arguments{std::to_string(n.Id), std::to_string(n.DelayMs), n.Title, n.Message, n.Ticker};
    if (timeoutMs)
        arguments.push_back(std::to_string(*timeoutMs));
    // Elements of the braced list are const, so the loop takes a copy of each and moves that copy.
    for (std::string argument :
         {std::to_string(n.Sound), n.SoundName, std::to_string(n.Vibrate), std::to_string(n.Lights), Text(n.BigIcon),
          n.SmallIcon, std::to_string(n.Color), n.BundleIdentifier, n.Channel, ActionsText(n.Actions)})
        arguments.push_back(std::move(argument));
    return arguments;
}

}  // namespace

std::shared_ptr<NotificationPlugin> NotificationPlugin::DefaultInstance() {
    // Built with new because the constructor is private, out of reach of std::make_shared; false
    // turns recording off.
    static const std::shared_ptr<NotificationPlugin> instance(new NotificationPlugin(false));
    return instance;
}

std::unique_ptr<NotificationPlugin::ManagerClass> NotificationPlugin::OpenManagerClass() {
    // Goes straight to calls_ and not through Record, so a failure scripted for OpenClass is not
    // consulted; just the missing class refuses. The handle is counted after that check, so a
    // refused opening leaves no count behind.
    calls_.Record("OpenClass", {std::string(ManagerClassName)});
    if (classMissing_)
        throw NotificationPluginError("Class not found: " + std::string(ManagerClassName));
    ++openHandles_;
    return std::unique_ptr<ManagerClass>(new ManagerClass(*this));
}

void NotificationPlugin::Record(const std::string& method, std::vector<std::string> arguments) {
    calls_.Record(method, std::move(arguments));
    if (const auto failure = failures_.find(method); failure != failures_.end())
        throw NotificationPluginError(failure->second);
}

void NotificationPlugin::Schedule(const PluginNotification& notification, std::optional<std::int64_t> repeatEveryMs) {
    if (!calls_.IsRecording())
        return;
    // In milliseconds, as the platform counts: nanoseconds would overflow for the longest delays.
    const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(engine::WallClock::LocalNow());
    // Scheduling an id again replaces its entry. A repeat interval does not enter into the showing
    // time, which is that of the first showing: now plus DelayMs.
    pending_[notification.Id] = {notification, now + std::chrono::milliseconds(notification.DelayMs), repeatEveryMs};
}

// Records through calls_ directly: Record can throw a scripted failure, and an exception leaving a
// destructor ends the program.
NotificationPlugin::ManagerClass::~ManagerClass() {
    --plugin_.openHandles_;
    plugin_.calls_.Record("ReleaseClass", {std::string(ManagerClassName)});
}

void NotificationPlugin::ManagerClass::SetNotification(const PluginNotification& notification) {
    plugin_.Record("SetNotification", Arguments(notification, std::nullopt));
    plugin_.Schedule(notification, std::nullopt);
}

void NotificationPlugin::ManagerClass::SetRepeatingNotification(const PluginNotification& notification,
                                                                std::int64_t timeoutMs) {
    plugin_.Record("SetRepeatingNotification", Arguments(notification, timeoutMs));
    plugin_.Schedule(notification, timeoutMs);
}

void NotificationPlugin::ManagerClass::CancelPendingNotification(std::int32_t id) {
    plugin_.Record("CancelPendingNotification", {std::to_string(id)});
    plugin_.pending_.erase(id);
}

void NotificationPlugin::ManagerClass::ClearShowingNotifications() {
    plugin_.Record("ClearShowingNotifications", {});
}

void NotificationPlugin::ManagerClass::CreateChannel(const PluginChannel& channel) {
    plugin_.Record(
        "CreateChannel",
        {channel.Identifier, channel.Name, channel.Description, std::to_string(channel.Importance), channel.SoundName,
         std::to_string(channel.Lights), std::to_string(channel.LightColor), std::to_string(channel.Vibrate),
         ListText(channel.VibrationPattern, [](std::int64_t step) { return std::to_string(step); }),
         channel.BundleIdentifier});
    // A channel created again under its identifier replaces the earlier one.
    if (plugin_.calls_.IsRecording())
        plugin_.channels_[channel.Identifier] = channel;
}

}  // namespace sdk
