#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ratio>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/color.h"

// The device's local notifications: schedule, cancel and clear them. Read by the reminders and by any root or
// game that schedules its own.

namespace services {

// A button on a notification and the scene object whose method handles it.
struct NotificationAction {
    std::string Identifier;
    std::string Title;
    std::string Icon;
    bool Foreground = false;
    std::string GameObject;
    std::string HandlerMethod;
    bool operator==(const NotificationAction&) const = default;
};

enum class NotificationImportance : std::int32_t { None = 0, Min = 1, Low = 2, Default = 3, High = 4, Max = 5 };

// One notification to schedule.
struct LocalNotification {
    // Ticks of 100 ns: the platform's time-span unit, which holds every whole number of minutes a 32-bit
    // setting can give, where nanoseconds would overflow past 292 years.
    using Duration = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

    static constexpr engine::Color32 DefaultBgColor{255, 0, 255, 255};
    static constexpr const char* DefaultChannel = "default";

    // The short form: sound and lights off, vibration on, magenta, no big icon, the "default" channel.
    LocalNotification(std::int32_t id, Duration delay, std::string title, std::string message)
        : Id(id), Delay(delay), Title(std::move(title)), Message(std::move(message)) {}
    LocalNotification(std::int32_t id, Duration delay, std::string title, std::string message, engine::Color32 bgColor,
                      bool sound, bool vibrate, bool lights, std::optional<std::string> bigIcon, std::string soundName,
                      std::string channel, std::vector<NotificationAction> notificationActions)
        : Id(id),
          Delay(delay),
          Title(std::move(title)),
          Message(std::move(message)),
          BgColor(bgColor),
          Sound(sound),
          Vibrate(vibrate),
          Lights(lights),
          BigIcon(std::move(bigIcon)),
          SoundName(std::move(soundName)),
          Channel(std::move(channel)),
          NotificationActions(std::move(notificationActions)) {}

    std::int32_t Id;
    // Time until it shows.
    Duration Delay;
    std::string Title;
    std::string Message;
    engine::Color32 BgColor = DefaultBgColor;
    bool Sound = false;
    bool Vibrate = true;
    bool Lights = false;
    // A large icon's name; none by default.
    std::optional<std::string> BigIcon;
    std::string SoundName;
    std::string Channel = DefaultChannel;
    std::vector<NotificationAction> NotificationActions;

    bool operator==(const LocalNotification&) const = default;

    // "Id: 1, Delay: 00:01:30, Title: …, Message: …, BgColor: RGBA(255, 0, 255, 255), Sound: False, Vibrate: True,
    // Lights: False, BigIcon: , SoundName: , Channel: default, NotificationActions: [ok, later]": the delay as
    // [d.]hh:mm:ss[.fffffff], no big icon as nothing, the actions by identifier.
    std::string ToString() const;
};

inline std::string LocalNotification::ToString() const {
    using namespace std::chrono;
    const auto two = [](long long value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    const bool negative = Delay < Duration::zero();
    long long ticks = Delay.count();
    if (negative)
        ticks = -ticks;
    const long long totalSeconds = ticks / 10'000'000;
    const long long fraction = ticks % 10'000'000;
    const long long days = totalSeconds / 86'400;
    std::string delay = negative ? "-" : "";
    if (days != 0)
        delay += std::to_string(days) + ".";
    delay += two(totalSeconds / 3600 % 24) + ":" + two(totalSeconds / 60 % 60) + ":" + two(totalSeconds % 60);
    if (fraction != 0) {
        const std::string digits = std::to_string(fraction);
        delay += "." + std::string(7 - digits.size(), '0') + digits;
    }
    const auto flag = [](bool value) { return value ? "True" : "False"; };
    std::string actions = "[";
    for (std::size_t i = 0; i < NotificationActions.size(); ++i)
        actions += (i == 0 ? "" : ", ") + NotificationActions[i].Identifier;
    actions += "]";
    return "Id: " + std::to_string(Id) + ", Delay: " + delay + ", Title: " + Title + ", Message: " + Message +
           ", BgColor: RGBA(" + std::to_string(BgColor.r) + ", " + std::to_string(BgColor.g) + ", " +
           std::to_string(BgColor.b) + ", " + std::to_string(BgColor.a) + "), Sound: " + flag(Sound) +
           ", Vibrate: " + flag(Vibrate) + ", Lights: " + flag(Lights) + ", BigIcon: " + BigIcon.value_or("") +
           ", SoundName: " + SoundName + ", Channel: " + Channel + ", NotificationActions: " + actions;
}

class ILocalNotificationsService {
public:
    virtual ~ILocalNotificationsService() = default;

    // Schedules the notification with its own fields; returns its id.
    virtual std::int32_t SendNotification(const LocalNotification& notification) = 0;
    virtual std::int32_t SendNotification(std::int32_t id, LocalNotification::Duration delay, const std::string& title,
                                          const std::string& message, engine::Color32 bgColor, bool sound, bool vibrate,
                                          bool lights, const std::optional<std::string>& bigIcon,
                                          const std::string& soundName, const std::string& channel,
                                          const std::vector<NotificationAction>& notificationActions) = 0;
    // The scheduling call itself, the delay in whole milliseconds.
    virtual std::int32_t SendNotification2(std::int32_t id, std::int64_t delayMs, const std::string& title,
                                           const std::string& message, engine::Color32 bgColor, bool sound,
                                           bool vibrate, bool lights, const std::optional<std::string>& bigIcon,
                                           const std::string& soundName, const std::string& channel,
                                           const std::vector<NotificationAction>& notificationActions) = 0;
    // Shows first after `delay`, then every `timeout`; both are taken in whole milliseconds.
    virtual std::int32_t SendRepeatingNotification(std::int32_t id, LocalNotification::Duration delay,
                                                   LocalNotification::Duration timeout, const std::string& title,
                                                   const std::string& message, engine::Color32 bgColor, bool sound,
                                                   bool vibrate, bool lights, const std::optional<std::string>& bigIcon,
                                                   const std::string& soundName, const std::string& channel,
                                                   const std::vector<NotificationAction>& notificationActions) = 0;
    virtual std::int32_t SendRepeatingNotification(std::int32_t id, std::int64_t delayMs, std::int64_t timeoutMs,
                                                   const std::string& title, const std::string& message,
                                                   engine::Color32 bgColor, bool sound, bool vibrate, bool lights,
                                                   const std::optional<std::string>& bigIcon,
                                                   const std::string& soundName, const std::string& channel,
                                                   const std::vector<NotificationAction>& notificationActions) = 0;
    // Asks the player for permission to notify, where the platform needs it.
    virtual void AskForNotification() = 0;
    // Cancels the pending notification with that id.
    virtual void CancelNotification(std::int32_t id) = 0;
    // Removes the application's notifications shown now.
    virtual void ClearNotifications() = 0;
    // Clears the badge counter (iOS only).
    virtual void CleariOSBadge() = 0;
    // Whether AskForNotification is needed on this platform.
    virtual bool MustAskNotification() const = 0;
    virtual void CreateChannel(const std::string& identifier, const std::string& name, const std::string& description,
                               engine::Color32 lightColor, bool enableLights, const std::string& soundName,
                               NotificationImportance notificationImportance, bool vibrate,
                               const std::vector<std::int64_t>& vibrationPattern) = 0;
};

}  // namespace services
