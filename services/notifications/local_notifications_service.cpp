/*
 * Turns notification requests into calls on the Android plug-in's manager, or into log lines in
 * the editor, and runs the two controllers that react to start-up and focus. On Android the
 * overloads for a single send meet in SendNotification2 and those for a repeating one in the
 * millisecond overload; both build their data with ToPlugin. The controllers merge a start-up
 * event with FocusRegained and call whichever service was injected. Their subscriptions live in
 * Disposable, since the handlers point back at the controller.
 */
#include "services/notifications/local_notifications_service.h"

#include <chrono>

#include "platform/engine/application.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/log.h"
#include "platform/rx/rx.h"

namespace services {

namespace {

// Both parts are needed: the splash menu is also current while its transition is still running,
// and a finished transition may belong to some other menu.
bool IsSplashDone(const screens::MenuState& state) {
    return state.Current == screens::MenuType::SplashMenu && state.TransitionState == screens::TransitionState::Done;
}

// Every regain of focus, or nothing without a frame loop.
rx::Observable<rx::Unit> FocusRegained() {
    // The loop is looked up once, when the caller builds its stream; one created later is not
    // picked up.
    engine::FrameLoop* loop = engine::FrameLoop::TryCurrent();
    // Never neither emits nor completes, so a stream merged with it simply runs on its other
    // source.
    if (loop == nullptr)
        return rx::Never<rx::Unit>();
    // The focus event carries true for gained and false for lost. Losses are dropped here, and the
    // flag becomes a Unit so that the result can be merged with other Unit streams.
    return loop->OnApplicationFocus().Where([](bool focused) { return focused; }).Select([](bool) {
        return rx::Unit{};
    });
}

}  // namespace

// --- Android -----------------------------------------------------------------------------------------------

std::int32_t LocalNotificationsAndroidService::ToPluginColor(engine::Color32 color) {
    // With channels from 0 to 255 each one fills its own byte, red highest. Red 255, green 128,
    // blue 0 gives 16711680 + 32768 + 0 = 16744448, which is 0xFF8000.
    return color.r * 65536 + color.g * 256 + color.b;
}

// The cast truncates toward zero and does not round: where the span is finer than a millisecond,
// 1999.9 ms gives 1999 and -1.5 ms gives -1.
std::int64_t LocalNotificationsAndroidService::ToMilliseconds(LocalNotification::Duration span) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(span).count();
}

// An injected plug-in wins; otherwise the default instance is fetched on first use and kept in
// plugin_ for later calls. The other methods reach the plug-in through here because plugin_ may
// still be null before that.
sdk::NotificationPlugin& LocalNotificationsAndroidService::Plugin() {
    if (!plugin_)
        plugin_ = sdk::NotificationPlugin::DefaultInstance();
    return *plugin_;
}

// Builds the data for single and repeating sends alike and sends nothing itself. A repeat interval
// has no place in it and goes to the manager as a separate argument.
sdk::PluginNotification LocalNotificationsAndroidService::ToPlugin(
    std::int32_t id, std::int64_t delayMs, const std::string& title, const std::string& message,
    engine::Color32 bgColor, bool sound, bool vibrate, bool lights, const std::optional<std::string>& bigIcon,
    const std::string& soundName, const std::string& channel,
    const std::vector<NotificationAction>& notificationActions) const {
    sdk::PluginNotification notification;
    notification.Id = id;
    notification.DelayMs = delayMs;
    notification.Title = title;
    notification.Message = message;
    // The ticker has no argument of its own and repeats the message text.
    notification.Ticker = message;
    // The plug-in takes its switches as numbers, 1 for on and 0 for off; the same holds for
    // Vibrate and Lights below.
    notification.Sound = sound ? 1 : 0;
    notification.SoundName = soundName;
    notification.Vibrate = vibrate ? 1 : 0;
    notification.Lights = lights ? 1 : 0;
    notification.BigIcon = bigIcon;
    // Unlike the big icon, the small one is not the caller's choice. The key is a string_view,
    // which does not turn into a std::string implicitly, hence the explicit construction.
    notification.SmallIcon = config_->GetString(std::string(SmallIconKey));
    notification.Color = ToPluginColor(bgColor);
    notification.BundleIdentifier = engine::Application::Identifier();
    notification.Channel = channel;
    // No list at all for no actions: the plug-in reads an empty list as buttons to lay out.
    if (!notificationActions.empty()) {
        std::vector<sdk::PluginNotificationAction> actions;
        // The plug-in has an action type of its own, so each action is copied field by field, in
        // the caller's order. A field added to NotificationAction has to be added here too, or it
        // will not reach the plug-in.
        for (const NotificationAction& action : notificationActions) {
            sdk::PluginNotificationAction converted;
            converted.Identifier = action.Identifier;
            converted.Title = action.Title;
            converted.Icon = action.Icon;
            converted.Foreground = action.Foreground;
            converted.GameObject = action.GameObject;
            converted.HandlerMethod = action.HandlerMethod;
            actions.push_back(std::move(converted));
        }
        notification.Actions = std::move(actions);
    }
    return notification;
}

// Unpacks the struct straight into the millisecond form. The arguments include runs of
// neighbouring bools and strings, so a swapped pair would still compile; keep the order of
// SendNotification2.
std::int32_t LocalNotificationsAndroidService::SendNotification(const LocalNotification& n) {
    return SendNotification2(n.Id, ToMilliseconds(n.Delay), n.Title, n.Message, n.BgColor, n.Sound, n.Vibrate, n.Lights,
                             n.BigIcon, n.SoundName, n.Channel, n.NotificationActions);
}

// Differs from SendNotification2 only in the unit of the delay: a span of 90 seconds is passed on
// as 90000.
std::int32_t LocalNotificationsAndroidService::SendNotification(
    std::int32_t id, LocalNotification::Duration delay, const std::string& title, const std::string& message,
    engine::Color32 bgColor, bool sound, bool vibrate, bool lights, const std::optional<std::string>& bigIcon,
    const std::string& soundName, const std::string& channel,
    const std::vector<NotificationAction>& notificationActions) {
    return SendNotification2(id, ToMilliseconds(delay), title, message, bgColor, sound, vibrate, lights, bigIcon,
                             soundName, channel, notificationActions);
}

// The end point of each single send. The result is the id passed in, not an answer from the
// plug-in, so it tells the caller nothing new; a failing call leaves by its error before the
// return.
std::int32_t LocalNotificationsAndroidService::SendNotification2(
    std::int32_t id, std::int64_t delayMs, const std::string& title, const std::string& message,
    engine::Color32 bgColor, bool sound, bool vibrate, bool lights, const std::optional<std::string>& bigIcon,
    const std::string& soundName, const std::string& channel,
    const std::vector<NotificationAction>& notificationActions) {
    const auto manager = Plugin().OpenManagerClass();
    manager->SetNotification(ToPlugin(id, delayMs, title, message, bgColor, sound, vibrate, lights, bigIcon, soundName,
                                      channel, notificationActions));
    return id;
}

// Converts both spans before handing over: a delay of 10 seconds and a timeout of one hour become
// 10000 and 3600000.
std::int32_t LocalNotificationsAndroidService::SendRepeatingNotification(
    std::int32_t id, LocalNotification::Duration delay, LocalNotification::Duration timeout, const std::string& title,
    const std::string& message, engine::Color32 bgColor, bool sound, bool vibrate, bool lights,
    const std::optional<std::string>& bigIcon, const std::string& soundName, const std::string& channel,
    const std::vector<NotificationAction>& notificationActions) {
    return SendRepeatingNotification(id, ToMilliseconds(delay), ToMilliseconds(timeout), title, message, bgColor, sound,
                                     vibrate, lights, bigIcon, soundName, channel, notificationActions);
}

// Same path as SendNotification2, but through the manager's repeating call, which takes timeoutMs
// beside the notification. The delay travels inside the notification, so the two must not be
// exchanged.
std::int32_t LocalNotificationsAndroidService::SendRepeatingNotification(
    std::int32_t id, std::int64_t delayMs, std::int64_t timeoutMs, const std::string& title, const std::string& message,
    engine::Color32 bgColor, bool sound, bool vibrate, bool lights, const std::optional<std::string>& bigIcon,
    const std::string& soundName, const std::string& channel,
    const std::vector<NotificationAction>& notificationActions) {
    const auto manager = Plugin().OpenManagerClass();
    manager->SetRepeatingNotification(ToPlugin(id, delayMs, title, message, bgColor, sound, vibrate, lights, bigIcon,
                                               soundName, channel, notificationActions),
                                      timeoutMs);
    return id;
}

// Only logs. MustAskNotification is false for this service, so AskIfNeeded does not get this far
// and only a direct caller sees the line.
void LocalNotificationsAndroidService::AskForNotification() {
    engine::Log::DebugInfo("No permission ask for Android");
}

// Aimed at a notification that is still pending under this id; those already on display are the
// business of ClearNotifications.
void LocalNotificationsAndroidService::CancelNotification(std::int32_t id) {
    Plugin().OpenManagerClass()->CancelPendingNotification(id);
}

// Takes no id and concerns what is showing now. Pending notifications are cancelled one at a time
// through CancelNotification.
void LocalNotificationsAndroidService::ClearNotifications() {
    Plugin().OpenManagerClass()->ClearShowingNotifications();
}

void LocalNotificationsAndroidService::CleariOSBadge() {
    engine::Log::DebugInfo("No badge to clear for Android");
}

// Fills the plug-in's channel record and sends it in one call. Flags and colour are encoded just
// as for a notification.
void LocalNotificationsAndroidService::CreateChannel(const std::string& identifier, const std::string& name,
                                                     const std::string& description, engine::Color32 lightColor,
                                                     bool enableLights, const std::string& soundName,
                                                     NotificationImportance notificationImportance, bool vibrate,
                                                     const std::vector<std::int64_t>& vibrationPattern) {
    sdk::PluginChannel channel;
    channel.Identifier = identifier;
    channel.Name = name;
    channel.Description = description;
    // The enumerator's own number is what the plug-in receives, so renumbering
    // NotificationImportance would change the channels created here.
    channel.Importance = static_cast<std::int32_t>(notificationImportance);
    channel.SoundName = soundName;
    channel.Lights = enableLights ? 1 : 0;
    channel.LightColor = ToPluginColor(lightColor);
    channel.Vibrate = vibrate ? 1 : 0;
    channel.VibrationPattern = vibrationPattern;
    // The same application identifier that ToPlugin puts into each notification.
    channel.BundleIdentifier = engine::Application::Identifier();
    Plugin().OpenManagerClass()->CreateChannel(channel);
}

// --- Editor ------------------------------------------------------------------------------------------------

std::int32_t LocalNotificationsEditorService::SendNotification(const LocalNotification& notification) {
    // Returning the id, as the Android service does, lets calling code run unchanged in the
    // editor.
    engine::Log::DebugInfo("Send notification " + std::to_string(notification.Id));
    return notification.Id;
}

// The parameters after the id are left unnamed because nothing but the id is used; no delay is
// waited for.
std::int32_t LocalNotificationsEditorService::SendNotification(std::int32_t id, LocalNotification::Duration,
                                                               const std::string&, const std::string&, engine::Color32,
                                                               bool, bool, bool, const std::optional<std::string>&,
                                                               const std::string&, const std::string&,
                                                               const std::vector<NotificationAction>&) {
    engine::Log::DebugInfo("Send notification " + std::to_string(id));
    return id;
}

// Logs the same text as the span overload, so the log does not show which of the two was called.
std::int32_t LocalNotificationsEditorService::SendNotification2(std::int32_t id, std::int64_t, const std::string&,
                                                                const std::string&, engine::Color32, bool, bool, bool,
                                                                const std::optional<std::string>&, const std::string&,
                                                                const std::string&,
                                                                const std::vector<NotificationAction>&) {
    engine::Log::DebugInfo("Send notification " + std::to_string(id));
    return id;
}

std::int32_t LocalNotificationsEditorService::SendRepeatingNotification(std::int32_t id, LocalNotification::Duration,
                                                                        LocalNotification::Duration, const std::string&,
                                                                        const std::string&, engine::Color32, bool, bool,
                                                                        bool, const std::optional<std::string>&,
                                                                        const std::string&, const std::string&,
                                                                        const std::vector<NotificationAction>&) {
    engine::Log::DebugInfo("Send repeating notifications " + std::to_string(id));
    return id;
}

// Delay and timeout are both ignored: one call gives one log request, with no repetition.
std::int32_t LocalNotificationsEditorService::SendRepeatingNotification(std::int32_t id, std::int64_t, std::int64_t,
                                                                        const std::string&, const std::string&,
                                                                        engine::Color32, bool, bool, bool,
                                                                        const std::optional<std::string>&,
                                                                        const std::string&, const std::string&,
                                                                        const std::vector<NotificationAction>&) {
    engine::Log::DebugInfo("Send repeating notifications " + std::to_string(id));
    return id;
}

void LocalNotificationsEditorService::AskForNotification() {
    engine::Log::DebugInfo("Ask for notifications");
}

void LocalNotificationsEditorService::CancelNotification(std::int32_t id) {
    engine::Log::DebugInfo("Cancel notification " + std::to_string(id));
}

void LocalNotificationsEditorService::ClearNotifications() {
    engine::Log::DebugInfo("ClearLocalNotifications");
}

void LocalNotificationsEditorService::CleariOSBadge() {
    engine::Log::DebugInfo("Clear iOS badge");
}

void LocalNotificationsEditorService::CreateChannel(const std::string& identifier, const std::string& name,
                                                    const std::string&, engine::Color32, bool, const std::string&,
                                                    NotificationImportance, bool, const std::vector<std::int64_t>&) {
    // Of the nine arguments only these two are logged: identifier "news" and name "News" give
    // "Create channel news - News".
    engine::Log::DebugInfo("Create channel " + identifier + " - " + name);
}

// --- Controllers -------------------------------------------------------------------------------------------

void ClearLocalNotificationController::InitializeController() {
    // Either source triggers the same clearing, so it can run many times. The handler holds a raw
    // this, so the subscription must not outlive the controller; adding it to Disposable ties it
    // to the controller's own clean-up.
    Disposable->Add(rx::From(loadingCompleted_).Merge(FocusRegained()).Subscribe([this](rx::Unit) {
        localNotificationsService_->ClearNotifications();
    }));
}

void AskForNotificationsIfNeededController::InitializeController() {
    // The order of steps matters. Where comes before First, so that First takes the first finished
    // splash and not just the first state. First comes before Merge, so it limits only the splash
    // part: placed after Merge it would end the focus events too, after a single ask. Select drops
    // the menu state because both merged streams must carry Unit.
    Disposable->Add(rx::From(currentMenuStateController_->CurrentMenuState())
                        .Where(IsSplashDone)
                        .First()
                        .Select([](const screens::MenuState&) { return rx::Unit{}; })
                        .Merge(FocusRegained())
                        .Subscribe([this](rx::Unit) { AskIfNeeded(); }));
}

// Looks at the menu as it is at this moment, and at the menu only, not its transition. During
// loading the && stops before the service is consulted. No answer is remembered, so while
// MustAskNotification stays true each further regain of focus asks again.
void AskForNotificationsIfNeededController::AskIfNeeded() {
    if (currentMenuStateController_->CurrentMenuState()->Value().Current != screens::MenuType::LoadingMenu &&
        localNotificationsService_->MustAskNotification())
        localNotificationsService_->AskForNotification();
}

}  // namespace services
