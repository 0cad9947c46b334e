#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string_view>

#include "contracts/data/localization_manager.h"
#include "contracts/screens/back_key_and_quit.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/services/local_notifications.h"
#include "data/remote_config/config_values_service.h"
#include "framework/abstract_controller.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/di/injection.h"

// Reminders that bring the player back: six notifications scheduled whenever the player leaves, cancelled
// whenever they return.

namespace services {

// On every loss of focus and every quit, once the splash screen has been fully shown: schedules reminders 1 to 6
// after the remote delays, each with a title and text drawn from a fresh shuffle of the six texts.
class ReminderNotificationsToSendController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;
    static constexpr int ReminderCount = 6;

    ReminderNotificationsToSendController();

    static constexpr std::array<std::string_view, ReminderCount> keyNotificationReminders{
        "Notifications_Reminder_1", "Notifications_Reminder_2", "Notifications_Reminder_3",
        "Notifications_Reminder_4", "Notifications_Reminder_5", "Notifications_Reminder_6"};
    static constexpr std::array<std::string_view, ReminderCount> keyNotificationRemindersTitles{
        "Notifications_Reminder_Title_1", "Notifications_Reminder_Title_2", "Notifications_Reminder_Title_3",
        "Notifications_Reminder_Title_4", "Notifications_Reminder_Title_5", "Notifications_Reminder_Title_6"};
    // The delay key of reminders 1 to 6, in minutes.
    static const std::array<std::string_view, ReminderCount>& DelayKeys();

    // Shuffles the text order in place: for each position i, a position drawn from i to the last, swapped in.
    void Shuffle();
    // The text index of reminders 1 to 6, as the last shuffle left it.
    const std::array<int, ReminderCount>& NotificationIds() const { return notificationIds_; }
    // The seed the generator was made with (ticks of the engine's clock at creation).
    std::uint32_t Seed() const { return seed_; }

    void SendReminders();

protected:
    void InitializeController() override;

private:
    DI_INJECT(currentMenuStateStream_, quitSignal_, localizationManager_, configValuesService_,
              localNotificationsService_)
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuStateStream_;
    std::shared_ptr<rx::IObservable<screens::WantToQuitApplicationSignal>> quitSignal_;
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
    std::shared_ptr<data::IConfigValuesService> configValuesService_;
    std::shared_ptr<ILocalNotificationsService> localNotificationsService_;

    std::array<int, ReminderCount> notificationIds_{0, 1, 2, 3, 4, 5};
    std::uint32_t seed_;
    std::mt19937 notificationRandom_;
};

// On the first splash screen state and at every regain of focus: cancels reminders 1 to 6.
class ReminderNotificationsToCancelController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

    void CancelReminders();

protected:
    void InitializeController() override;

private:
    DI_INJECT(currentMenuStateStream_, localNotificationsService_)
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuStateStream_;
    std::shared_ptr<ILocalNotificationsService> localNotificationsService_;
};

// Both reminder controllers, over the local-notification service a root binds (NotificationsInstaller).
class ReminderNotificationInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        auto& container = GetContainer();
        framework::DiContainerExtensions::BindController<ReminderNotificationsToSendController>(container);
        framework::DiContainerExtensions::BindController<ReminderNotificationsToCancelController>(container);
    }
};

}  // namespace services
