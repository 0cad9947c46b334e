/*
 * Turns menu, focus and quit events into calls on the notification service. The sending controller
 * waits for the first finished splash state and only then listens for departures, each of which
 * shuffles the text order and schedules all reminders. The cancelling controller listens for
 * returns from its initialisation on. The two share no state except the ids 1 to ReminderCount,
 * which must match for a cancel to find what was scheduled.
 */
#include "services/notifications/reminder_notifications.h"

#include <chrono>
#include <string>
#include <utility>

#include "data/remote_config/remote_config_keys.h"
#include "platform/engine/clock.h"
#include "platform/engine/frame_loop.h"
#include "platform/rx/rx.h"

namespace services {

namespace {

// The loop is looked up when this is called, not at subscription. Without one the stream never
// fires and never completes, so a merge with it still delivers its other source.
rx::Observable<rx::Unit> FocusLost() {
    engine::FrameLoop* loop = engine::FrameLoop::TryCurrent();
    if (loop == nullptr)
        return rx::Never<rx::Unit>();
    return loop->OnApplicationFocus().Where([](bool focused) { return !focused; }).Select([](bool) {
        return rx::Unit{};
    });
}

rx::Observable<rx::Unit> FocusRegained() {
    engine::FrameLoop* loop = engine::FrameLoop::TryCurrent();
    if (loop == nullptr)
        return rx::Never<rx::Unit>();
    return loop->OnApplicationFocus().Where([](bool focused) { return focused; }).Select([](bool) {
        return rx::Unit{};
    });
}

}  // namespace

// --- Send --------------------------------------------------------------------------------------------------

const std::array<std::string_view, ReminderNotificationsToSendController::ReminderCount>&
ReminderNotificationsToSendController::DelayKeys() {
    // Entry k - 1 belongs to reminder k, so the order here decides which delay each id gets.
    static const std::array<std::string_view, ReminderCount> keys{
        data::RemoteConfigKeys::NotificationReminder1Minutes, data::RemoteConfigKeys::NotificationReminder2Minutes,
        data::RemoteConfigKeys::NotificationReminder3Minutes, data::RemoteConfigKeys::NotificationReminder4Minutes,
        data::RemoteConfigKeys::NotificationReminder5Minutes, data::RemoteConfigKeys::NotificationReminder6Minutes};
    return keys;
}

// The cast keeps the low 32 bits of the tick count. The generator reads seed_, so seed_ must stay
// declared before it in the class.
ReminderNotificationsToSendController::ReminderNotificationsToSendController()
    : seed_(static_cast<std::uint32_t>(engine::WallClock::TickCountMilliseconds())), notificationRandom_(seed_) {}

void ReminderNotificationsToSendController::InitializeController() {
    Disposable->Add(
        rx::From(currentMenuStateStream_)
            .Where([](const screens::MenuState& state) {
                // An exact match, so a state that combines Closing and Opening does not pass.
                return state.Current == screens::MenuType::SplashMenu &&
                       state.TransitionState == screens::TransitionState::Done;
            })
            .First()
            .Subscribe([this](const screens::MenuState&) {
                // Subscribed from inside the first callback, so departures before that moment are
                // not seen. A quit followed by a loss of focus sends twice, under the same ids.
                Disposable->Add(
                    FocusLost()
                        .Merge(rx::From(quitSignal_).Select([](const screens::WantToQuitApplicationSignal&) {
                            return rx::Unit{};
                        }))
                        .Subscribe([this](rx::Unit) { SendReminders(); }));
            }));
}

void ReminderNotificationsToSendController::Shuffle() {
    for (int i = 0; i < ReminderCount; ++i) {
        // Drawing from i keeps earlier positions final. If i = 0 draws 3, {0, 1, 2, 3, 4, 5}
        // becomes {3, 1, 2, 0, 4, 5}.
        const int j = std::uniform_int_distribution<int>(i, ReminderCount - 1)(notificationRandom_);
        std::swap(notificationIds_[i], notificationIds_[j]);
    }
}

void ReminderNotificationsToSendController::SendReminders() {
    Shuffle();
    for (int k = 1; k <= ReminderCount; ++k) {
        const std::int32_t minutes = configValuesService_->GetIntValue(DelayKeys()[k - 1]);
        // The delay follows the id k while title and text share the index n, so a pair stays
        // together wherever the shuffle puts it.
        const int n = notificationIds_[k - 1];
        std::string title = localizationManager_->Get(std::string(keyNotificationRemindersTitles[n]));
        std::string text = localizationManager_->Get(std::string(keyNotificationReminders[n]));
        localNotificationsService_->SendNotification(
            LocalNotification(k, std::chrono::minutes(minutes), std::move(title), std::move(text)));
    }
}

// --- Cancel ------------------------------------------------------------------------------------------------

void ReminderNotificationsToCancelController::InitializeController() {
    // First limits only the menu part, so each regain of focus still cancels. No transition is
    // checked, so a splash screen that is still opening counts.
    Disposable->Add(
        rx::From(currentMenuStateStream_)
            .Where([](const screens::MenuState& state) { return state.Current == screens::MenuType::SplashMenu; })
            .First()
            .Select([](const screens::MenuState&) { return rx::Unit{}; })
            .Merge(FocusRegained())
            .Subscribe([this](rx::Unit) { CancelReminders(); }));
}

void ReminderNotificationsToCancelController::CancelReminders() {
    for (std::int32_t id = 1; id <= ReminderNotificationsToSendController::ReminderCount; ++id)
        localNotificationsService_->CancelNotification(id);
}

}  // namespace services
