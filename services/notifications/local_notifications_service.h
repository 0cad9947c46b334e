/*
 * Declares two interchangeable implementations of ILocalNotificationsService and the controllers
 * that work through that interface, whichever one is bound. Collaborators arrive through the
 * DI_INJECT fields, and the controllers set up their subscriptions in InitializeController.
 * Sending returns the caller's own id in both services, so that id is the handle for a later
 * CancelNotification. NotificationsInstaller binds the Android service and the clearing
 * controller, but neither the editor service nor the controller that asks for permission.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/gameplay/startup_signals.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/services/local_notifications.h"
#include "framework/abstract_controller.h"
#include "framework/config_assets.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/di/injection.h"
#include "platform/sdk/notification_plugin.h"

// The device's local notifications over the Android plug-in, an editor variant that only logs, and the two
// controllers that clear shown notifications and ask for permission.

namespace services {

// Forwards each operation to the plug-in's notification manager, one call on a fresh handle to its class, which
// is released afterwards whatever the call did; a failure reaches the caller. Holds no state.
class LocalNotificationsAndroidService final : public ILocalNotificationsService {
public:
    using Contracts = di::Contracts<ILocalNotificationsService>;

    // The small icon's drawable name in the configuration asset, read at every send.
    static constexpr std::string_view SmallIconKey = "FirebaseAndroidFlatIcon";

    // The colour as the plug-in takes it: r * 65536 + g * 256 + b, alpha dropped.
    static std::int32_t ToPluginColor(engine::Color32 color);
    // Whole milliseconds, the fraction dropped.
    static std::int64_t ToMilliseconds(LocalNotification::Duration span);

    // The struct form: its Delay is a time span and is converted to milliseconds before sending.
    std::int32_t SendNotification(const LocalNotification& notification) override;
    // The same request as separate arguments. An empty action list is allowed and means a
    // notification without buttons.
    std::int32_t SendNotification(std::int32_t id, LocalNotification::Duration delay, const std::string& title,
                                  const std::string& message, engine::Color32 bgColor, bool sound, bool vibrate,
                                  bool lights, const std::optional<std::string>& bigIcon, const std::string& soundName,
                                  const std::string& channel,
                                  const std::vector<NotificationAction>& notificationActions) override;
    // Takes the delay already in milliseconds, so 5000 means five seconds. The other two single
    // sends end up here.
    std::int32_t SendNotification2(std::int32_t id, std::int64_t delayMs, const std::string& title,
                                   const std::string& message, engine::Color32 bgColor, bool sound, bool vibrate,
                                   bool lights, const std::optional<std::string>& bigIcon, const std::string& soundName,
                                   const std::string& channel,
                                   const std::vector<NotificationAction>& notificationActions) override;
    // Chosen when both times are chrono spans. A plain integer does not convert to a span
    // implicitly, so it cannot land in this overload by mistake.
    std::int32_t SendRepeatingNotification(std::int32_t id, LocalNotification::Duration delay,
                                           LocalNotification::Duration timeout, const std::string& title,
                                           const std::string& message, engine::Color32 bgColor, bool sound,
                                           bool vibrate, bool lights, const std::optional<std::string>& bigIcon,
                                           const std::string& soundName, const std::string& channel,
                                           const std::vector<NotificationAction>& notificationActions) override;
    // Chosen for integer times, both in milliseconds. The span overload converts and then calls
    // this one.
    std::int32_t SendRepeatingNotification(std::int32_t id, std::int64_t delayMs, std::int64_t timeoutMs,
                                           const std::string& title, const std::string& message,
                                           engine::Color32 bgColor, bool sound, bool vibrate, bool lights,
                                           const std::optional<std::string>& bigIcon, const std::string& soundName,
                                           const std::string& channel,
                                           const std::vector<NotificationAction>& notificationActions) override;
    // Does nothing but log on this platform.
    void AskForNotification() override;
    // Expects the id that was given when sending, and acts on a pending notification.
    void CancelNotification(std::int32_t id) override;
    // Acts on the notifications being shown, without regard to their ids;
    // ClearLocalNotificationController calls it.
    void ClearNotifications() override;
    void CleariOSBadge() override;
    // A constant false, which keeps AskForNotificationsIfNeededController from ever calling
    // AskForNotification on this service.
    bool MustAskNotification() const override { return false; }
    // The importance is passed on as the enumerator's number, the colour in the ToPluginColor
    // form, and the vibration pattern as given.
    void CreateChannel(const std::string& identifier, const std::string& name, const std::string& description,
                       engine::Color32 lightColor, bool enableLights, const std::string& soundName,
                       NotificationImportance notificationImportance, bool vibrate,
                       const std::vector<std::int64_t>& vibrationPattern) override;

private:
    // Not const, because the first call may fill plugin_. The reference stays valid as long as
    // plugin_ holds the object.
    sdk::NotificationPlugin& Plugin();
    // Const, as it only reads config_ and its arguments. Times must already be in milliseconds
    // here.
    sdk::PluginNotification ToPlugin(std::int32_t id, std::int64_t delayMs, const std::string& title,
                                     const std::string& message, engine::Color32 bgColor, bool sound, bool vibrate,
                                     bool lights, const std::optional<std::string>& bigIcon,
                                     const std::string& soundName, const std::string& channel,
                                     const std::vector<NotificationAction>& notificationActions) const;

    // config_ is required, since each send reads the small icon from it. plugin_ is optional and
    // may be null until Plugin() has run, so use that method and not the field.
    DI_INJECT(config_, di::Optional(plugin_))
    std::shared_ptr<framework::AbstractConfigScriptableObject> config_;
    // The plug-in when one is bound; else the program's instance.
    std::shared_ptr<sdk::NotificationPlugin> plugin_;
};

// The service inside the editor: every operation only logs, in debug builds.
class LocalNotificationsEditorService final : public ILocalNotificationsService {
public:
    using Contracts = di::Contracts<ILocalNotificationsService>;

    // Returns the id from the struct; the remaining fields are not looked at.
    std::int32_t SendNotification(const LocalNotification& notification) override;
    std::int32_t SendNotification(std::int32_t id, LocalNotification::Duration delay, const std::string& title,
                                  const std::string& message, engine::Color32 bgColor, bool sound, bool vibrate,
                                  bool lights, const std::optional<std::string>& bigIcon, const std::string& soundName,
                                  const std::string& channel,
                                  const std::vector<NotificationAction>& notificationActions) override;
    // The delay is ignored, so its unit makes no difference here.
    std::int32_t SendNotification2(std::int32_t id, std::int64_t delayMs, const std::string& title,
                                   const std::string& message, engine::Color32 bgColor, bool sound, bool vibrate,
                                   bool lights, const std::optional<std::string>& bigIcon, const std::string& soundName,
                                   const std::string& channel,
                                   const std::vector<NotificationAction>& notificationActions) override;
    // Logs once per call and returns the id; neither of the two spans is used.
    std::int32_t SendRepeatingNotification(std::int32_t id, LocalNotification::Duration delay,
                                           LocalNotification::Duration timeout, const std::string& title,
                                           const std::string& message, engine::Color32 bgColor, bool sound,
                                           bool vibrate, bool lights, const std::optional<std::string>& bigIcon,
                                           const std::string& soundName, const std::string& channel,
                                           const std::vector<NotificationAction>& notificationActions) override;
    std::int32_t SendRepeatingNotification(std::int32_t id, std::int64_t delayMs, std::int64_t timeoutMs,
                                           const std::string& title, const std::string& message,
                                           engine::Color32 bgColor, bool sound, bool vibrate, bool lights,
                                           const std::optional<std::string>& bigIcon, const std::string& soundName,
                                           const std::string& channel,
                                           const std::vector<NotificationAction>& notificationActions) override;
    // Logs a line and shows no dialog.
    void AskForNotification() override;
    // Logs the id without checking whether it was ever sent, as this service keeps no list of
    // notifications.
    void CancelNotification(std::int32_t id) override;
    void ClearNotifications() override;
    void CleariOSBadge() override;
    // Also false here, so in the editor the permission controller stays silent and the log line of
    // AskForNotification appears only on a direct call.
    bool MustAskNotification() const override { return false; }
    // Only identifier and name reach the log; the other settings have no effect.
    void CreateChannel(const std::string& identifier, const std::string& name, const std::string& description,
                       engine::Color32 lightColor, bool enableLights, const std::string& soundName,
                       NotificationImportance notificationImportance, bool vibrate,
                       const std::vector<std::int64_t>& vibrationPattern) override;
};

// Clears the notifications already shown when the start-up chain has finished and at every regain of focus,
// so a player who comes back does not find them still there.
class ClearLocalNotificationController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

protected:
    // Sets up one subscription for both triggers. Without a frame loop at that time, only the end
    // of loading still clears.
    void InitializeController() override;

private:
    DI_INJECT(loadingCompleted_, localNotificationsService_)
    std::shared_ptr<gameplay::ILoadingCompletedStream> loadingCompleted_;
    // Held by interface, so the clearing works the same with the editor service, where it ends in
    // a log line.
    std::shared_ptr<ILocalNotificationsService> localNotificationsService_;
};

// Asks for permission, where the platform needs it, once the splash screen has first been fully shown and at
// every regain of focus outside the loading screen.
class AskForNotificationsIfNeededController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

protected:
    // The splash can trigger at most one ask, however often that menu returns; regains of focus
    // are not limited.
    void InitializeController() override;

private:
    // Shared by both triggers. It asks only when the current menu is not the loading one and the
    // service says that asking is needed.
    void AskIfNeeded();

    DI_INJECT(currentMenuStateController_, localNotificationsService_)
    std::shared_ptr<screens::ICurrentMenuStateController> currentMenuStateController_;
    // Decides through MustAskNotification whether there is anything to ask; with either service in
    // this header the answer is no.
    std::shared_ptr<ILocalNotificationsService> localNotificationsService_;
};

// The Android service and the clearing controller.
class NotificationsInstaller final : public di::Installer {
public:
    // Puts both bindings into the installer's own container. The configuration asset and the
    // loading-completed stream they depend on are not bound here, so the container has to get them
    // from elsewhere.
    void InstallBindings() override {
        auto& container = GetContainer();
        framework::DiContainerExtensions::BindService<LocalNotificationsAndroidService>(container);
        framework::DiContainerExtensions::BindController<ClearLocalNotificationController>(container);
    }
};

}  // namespace services
