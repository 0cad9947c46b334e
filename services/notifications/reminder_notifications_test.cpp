/*
 * Plays departures and returns against both reminder controllers and reads the outcome from a
 * plug-in that records calls and keeps the pending notifications. RemindersRun sets a fixed clock,
 * translations and delays, binds them, and starts the container with the real notification
 * service. The tests then use ShowSplash, Leave and Return to move through the game. ShowSplash
 * has to come before a departure that should schedule something, since the sending controller
 * listens for departures only after it.
 */
#include "services/notifications/reminder_notifications.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/localization/localization_manager.h"
#include "platform/engine/testing/scoped_application.h"
#include "screens/testing/screen_fakes.h"
#include "services/notifications/local_notifications_service.h"
#include "services/testing/fake_config_values_service.h"
#include "services/testing/services_world.h"

namespace services {
namespace {

using namespace std::chrono;
using screens::MenuType;
using screens::TransitionState;
using screens::WantToQuitApplicationSignal;
using testing::ServicesWorld;
using QuitSignal = rx::IObservable<WantToQuitApplicationSignal>;
using Send = ReminderNotificationsToSendController;

// 2027-03-01 20:00 local time, one hour ahead of universal time.
const system_clock::time_point kLocalEvening = system_clock::time_point(hours(24 * 20878) + hours(20));

struct RemindersRun {
    RemindersRun() {
        // The clock is set in universal time, 19:00, and the offset of one hour makes it 20:00
        // local, the time from which the expected show times are counted.
        world.engine.time.Clock().SetLocalOffset(hours(1));
        world.engine.time.Clock().SetUtcNow(kLocalEvening - hours(1));
        // Every title and text, but the sixth text, which has no translation.
        std::string table = "Keys,en_US\n";
        for (int i = 1; i <= 6; ++i)
            table += "Notifications_Reminder_Title_" + std::to_string(i) + ",Title " + std::to_string(i) + "\n";
        for (int i = 1; i <= 5; ++i)
            table += "Notifications_Reminder_" + std::to_string(i) + ",Text " + std::to_string(i) + "\n";
        localization->LoadFromString(table);
        localization->SetLanguage("en_US");
        // In minutes: 12 hours, then 1, 2, 3, 7 and 10 days. The first test expects the same spans
        // as hours.
        const int minutes[] = {720, 1440, 2880, 4320, 10080, 14400};
        for (int id = 1; id <= 6; ++id)
            config->values["notification_reminder_delay_minutes_" + std::to_string(id)] =
                std::to_string(minutes[id - 1]);
        // The Android service needs an icon name for each send, and without it every reminder
        // would throw.
        icons->SetString("FirebaseAndroidFlatIcon", "ic_stat_tessaroon");
        auto& container = world.container;
        container.BindInstance<framework::AbstractConfigScriptableObject>(icons);
        container.BindInstance(plugin);
        container.Bind<gameplay::ILoadingCompletedStream>().FromInstance(loadingCompleted);
        container.Bind<screens::ICurrentMenuStateStream>().FromInstance(menuState);
        container.Bind<QuitSignal>().FromInstance(quit);
        container.Bind<data::ILocalizationManager>().FromInstance(localization);
        container.Bind<data::IConfigValuesService>().FromInstance(config);
        // This installer brings the notification service. The reminder installer after it binds
        // only the two controllers that use that service.
        container.Install<NotificationsInstaller>();
        container.Install<ReminderNotificationInstaller>();
        container.Start();
        // Drops any call recorded during the start, so that tests count only what they cause.
        plugin->ClearCalls();
    }

    void ShowSplash() {
        // Two states, as in a real change of screen: the first one already triggers the cancel,
        // and the second one, fully done, makes the sending controller listen for departures.
        menuState->Set(MenuType::LoadingMenu, MenuType::SplashMenu,
                       TransitionState::Closing | TransitionState::Opening);
        menuState->Set(MenuType::LoadingMenu, MenuType::SplashMenu, TransitionState::Done);
    }
    void Leave() { world.loop.SetFocus(false); }
    void Return() { world.loop.SetFocus(true); }

    // The scheduling calls: {id, title, text} in order.
    std::vector<std::vector<std::string>> Sent() const {
        std::vector<std::vector<std::string>> sent;
        // Arguments 0, 2 and 3 are the id, title and message. The delay at 1 is left out, as tests
        // that need it read it from the plug-in.
        for (const sdk::SdkCall& call : plugin->CallsOf("SetNotification"))
            sent.push_back({call.Arguments[0], call.Arguments[2], call.Arguments[3]});
        return sent;
    }
    std::vector<std::string> Cancelled() const {
        std::vector<std::string> ids;
        for (const sdk::SdkCall& call : plugin->CallsOf("CancelPendingNotification"))
            ids.push_back(call.Arguments[0]);
        return ids;
    }

    ServicesWorld world;
    // Made before the container starts, as it runs before the test's own bindings.
    std::shared_ptr<sdk::NotificationPlugin> plugin = std::make_shared<sdk::NotificationPlugin>();
    std::shared_ptr<framework::CommonConfigScriptableObject> icons =
        std::make_shared<framework::CommonConfigScriptableObject>();
    std::shared_ptr<testing::FakeConfigValuesService> config = std::make_shared<testing::FakeConfigValuesService>();
    std::shared_ptr<data::LocalizationManager> localization = std::make_shared<data::LocalizationManager>();
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menuState =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    std::shared_ptr<testing::SubjectStream<QuitSignal>> quit = testing::MakeStream<QuitSignal>();
    std::shared_ptr<testing::SubjectStream<gameplay::ILoadingCompletedStream>> loadingCompleted =
        testing::MakeStream<gameplay::ILoadingCompletedStream>();
};

const std::vector<std::string> kSixIds{"1", "2", "3", "4", "5", "6"};

// The text index a scheduled title names ("Title 4" is index 3).
int TextIndex(const std::string& title) {
    // Looks at the last character only, which is enough for the single digits 1 to 6: '6' - '1' is
    // 5.
    return title.back() - '1';
}

TEST(ServicesReminders, LeavingAtEightInTheEveningSchedulesTheSixFromTwelveHoursToTenDaysWithEachTextOnce) {
    RemindersRun run;
    run.ShowSplash();
    run.plugin->ClearCalls();  // the splash screen's first state cancelled the six
    run.Leave();

    const auto sent = run.Sent();
    ASSERT_EQ(sent.size(), 6u);
    std::vector<int> texts;
    for (std::size_t k = 0; k < sent.size(); ++k) {
        EXPECT_EQ(sent[k][0], kSixIds[k]) << "reminders go out in id order";
        // The shuffle is random, so the test does not expect a fixed order. It reads the index
        // from the title and checks that the text belongs to the same one.
        const int n = TextIndex(sent[k][1]);
        texts.push_back(n);
        EXPECT_EQ(sent[k][2], n == 5 ? "Notifications_Reminder_6" : "Text " + std::to_string(n + 1))
            << "a title and its text go together; a missing translation gives the key";
    }
    // Once sorted, the six indices must be exactly 0 to 5, which shows that no text was repeated
    // or left out.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<int>{0, 1, 2, 3, 4, 5}));

    const std::vector<system_clock::duration> after{hours(12),     hours(24),     hours(24 * 2),
                                                    hours(24 * 3), hours(24 * 7), hours(24 * 10)};
    for (int id = 1; id <= 6; ++id) {
        const sdk::PendingNotification& pending = run.plugin->Pending().at(id);
        // The delays follow the id and not the text, so these times hold for any shuffle.
        EXPECT_EQ(pending.ShowsAt, kLocalEvening + after[id - 1]) << "reminder " << id;
        EXPECT_EQ(pending.Notification.Sound, 0);
        EXPECT_EQ(pending.Notification.Vibrate, 1);
        EXPECT_EQ(pending.Notification.Lights, 0);
        EXPECT_EQ(pending.Notification.Channel, "default");
        EXPECT_EQ(pending.Notification.Color, 255 * 65536 + 255);
    }
    // Twenty hours before the evening is local midnight. Twelve hours after 20:00 is 32 hours
    // after that midnight, which is 24 + 8.
    EXPECT_EQ(run.plugin->Pending().at(1).ShowsAt - (kLocalEvening - hours(20)), hours(24 + 8)) << "08:00 next day";

    run.Return();
    EXPECT_EQ(run.Cancelled(), kSixIds);
    EXPECT_TRUE(run.plugin->Pending().empty());
}

TEST(ServicesReminders, NothingIsScheduledBeforeTheSplashIsFullyShownButEveryReturnCancels) {
    RemindersRun run;
    // The loss of focus and the quit both come before the splash screen, so neither may schedule.
    // The return still cancels all six ids.
    run.Leave();
    run.quit->Emit();
    run.Return();
    EXPECT_TRUE(run.Sent().empty()) << "on the loading screen";
    EXPECT_EQ(run.Cancelled(), kSixIds) << "a return cancels whether or not anything was scheduled";

    run.menuState->Set(MenuType::LoadingMenu, MenuType::SplashMenu,
                       TransitionState::Closing | TransitionState::Opening);
    // Six from the return and six from the splash screen, which cancels although it is still
    // opening.
    EXPECT_EQ(run.Cancelled().size(), 12u) << "the splash screen's first state cancels once more";
    // This state starts the listening for departures. The trip to the level menu and back then
    // neither schedules nor cancels, as no focus or quit event occurs.
    run.menuState->Set(MenuType::LoadingMenu, MenuType::SplashMenu, TransitionState::Done);
    run.menuState->Set(MenuType::SplashMenu, MenuType::LevelMenu, TransitionState::Done);
    run.menuState->Set(MenuType::LevelMenu, MenuType::SplashMenu, TransitionState::Done);
    EXPECT_EQ(run.Cancelled().size(), 12u) << "only the first splash state cancels";
    EXPECT_TRUE(run.Sent().empty());

    run.quit->Emit();
    EXPECT_EQ(run.Sent().size(), 6u) << "accepting the quit popup schedules";
    run.Leave();
    EXPECT_EQ(run.Sent().size(), 12u) << "and the loss of focus that follows schedules again under the same ids";
    // Twelve calls leave six entries, because a second send under an id replaces the first.
    EXPECT_EQ(run.plugin->Pending().size(), 6u);
}

TEST(ServicesReminders, EachDepartureShufflesTheOrderTheLastOneLeftAndReadsTheRemoteDelays) {
    RemindersRun run;
    // Changed after the container has started, so the delays checked below can come only from a
    // read at the departure itself.
    run.config->values["notification_reminder_delay_minutes_1"] = "5";
    run.config->values["notification_reminder_delay_minutes_2"] = "2147483647";
    // This must be the instance that handles the events, or its seed and order would not match
    // what was scheduled.
    auto controller = run.world.container.Resolve<Send>();
    // The same generator, seeded alike, replays the shuffles.
    std::mt19937 replay(controller->Seed());
    std::vector<int> order{0, 1, 2, 3, 4, 5};
    // Repeats the controller's draws with the same bounds and in the same order. One draw more or
    // less would put the two generators out of step.
    const auto shuffle = [&] {
        for (int i = 0; i < 6; ++i)
            std::swap(order[i], order[std::uniform_int_distribution<int>(i, 5)(replay)]);
    };

    run.ShowSplash();
    // Two rounds, because the second shuffle starts from the order the first one left. A
    // controller that went back to 0 to 5 each time would be expected to fail in the second round.
    for (int departure = 0; departure < 2; ++departure) {
        run.plugin->ClearCalls();
        run.Leave();
        run.Return();
        // Once per departure, to match the single shuffle of a send. The return only cancels and
        // draws nothing.
        shuffle();
        std::vector<int> scheduled;
        for (const auto& sent : run.Sent())
            scheduled.push_back(TextIndex(sent[1]));
        EXPECT_EQ(scheduled, order) << "departure " << departure;
        EXPECT_EQ(std::vector<int>(controller->NotificationIds().begin(), controller->NotificationIds().end()), order);
        // Reminder 1 keeps its delay whichever text it got: 5 minutes are 300,000 ms.
        EXPECT_EQ(run.plugin->CallsOf("SetNotification")[0].Arguments[1], "300000");
        // The product is 128,849,018,820,000 ms, far beyond 32 bits, so the LL suffix is needed
        // here for the expected value as well.
        EXPECT_EQ(run.plugin->CallsOf("SetNotification")[1].Arguments[1], std::to_string(2147483647LL * 60'000))
            << "the largest setting does not overflow";
    }
}

}  // namespace
}  // namespace services
