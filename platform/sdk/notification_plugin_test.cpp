/*
 * Checks that the notification plug-in records calls in order as text, computes local showing
 * times, refuses calls on script and releases its handles. The first two tests each make their own
 * plug-in, so their records start empty; the last takes the shared instance, which has to stay
 * empty. Handles are closed by scope or as temporaries, since the release is itself a recorded
 * call.
 */
#include "platform/sdk/notification_plugin.h"

#include <chrono>

#include <gtest/gtest.h>

#include "platform/engine/testing/scoped_time.h"

namespace sdk {
namespace {

// Fields not set here show in the records as their defaults: no sound is 0 and an empty name, no
// big icon and no actions are null.
PluginNotification Reminder(std::int32_t id, std::int64_t delayMs) {
    PluginNotification notification;
    notification.Id = id;
    notification.DelayMs = delayMs;
    notification.Title = "Back?";
    notification.Message = "Come back";
    notification.Ticker = "Come back";
    notification.Vibrate = 1;
    notification.SmallIcon = "ic_stat";
    // Red 255, green 0, blue 255: 255 * 65536 + 0 * 256 + 255 = 16711935.
    notification.Color = 16711935;
    notification.BundleIdentifier = "com.tessaroon.game";
    notification.Channel = "default";
    return notification;
}

TEST(SdkNotificationPlugin, RecordsEachCallOnItsHandleAndKeepsWhatIsPendingWithItsLocalTime) {
    using namespace std::chrono;
    // Pins the wall clock to 365 days after the epoch with local time two hours ahead, so the
    // showing time can be computed exactly.
    engine::ScopedVirtualTime time(system_clock::time_point(hours(24 * 365)), hours(2));
    NotificationPlugin plugin;
    {
        // The inner scope ends the handle before the records are compared; a handle still open
        // would leave the expected ReleaseClass out.
        auto manager = plugin.OpenManagerClass();
        PluginNotification withActions = Reminder(2, 60'000);
        withActions.BigIcon = "big";
        withActions.Actions = std::vector<PluginNotificationAction>{{"ok", "Play", "ic_play", true, "Root", "OnPlay"}};
        manager->SetNotification(Reminder(1, 90'000));
        manager->SetRepeatingNotification(withActions, 3'600'000);
        manager->CancelPendingNotification(1);
        manager->ClearShowingNotifications();
        manager->CreateChannel({"news", "News", "What is new", 4, "", 1, 255, 0, std::vector<std::int64_t>{100, 200},
                                "com.tessaroon.game"});
        EXPECT_EQ(plugin.OpenHandles(), 1);
    }
    EXPECT_EQ(plugin.OpenHandles(), 0);
    const std::string manager(NotificationPlugin::ManagerClassName);
    EXPECT_EQ(plugin.Calls(),
              (std::vector<SdkCall>{
                  {"OpenClass", {manager}},
                  {"SetNotification",
                   {"1", "90000", "Back?", "Come back", "Come back", "0", "", "1", "0", "null", "ic_stat", "16711935",
                    "com.tessaroon.game", "default", "null"}},
                  {"SetRepeatingNotification",
                   {"2", "60000", "Back?", "Come back", "Come back", "3600000", "0", "", "1", "0", "big", "ic_stat",
                    "16711935", "com.tessaroon.game", "default", "[Action(ok, Play, ic_play, True, Root, OnPlay)]"}},
                  {"CancelPendingNotification", {"1"}},
                  {"ClearShowingNotifications", {}},
                  {"CreateChannel",
                   {"news", "News", "What is new", "4", "", "1", "255", "0", "[100, 200]", "com.tessaroon.game"}},
                  {"ReleaseClass", {manager}}}));
    ASSERT_EQ(plugin.Pending().size(), 1u) << "the cancelled one is gone";
    const PendingNotification& pending = plugin.Pending().at(2);
    // 365 days plus the 2 h offset plus the 60,000 ms delay, which is one minute; the hourly
    // interval is not added to the first showing.
    EXPECT_EQ(pending.ShowsAt, system_clock::time_point(hours(24 * 365) + hours(2) + minutes(1)));
    EXPECT_EQ(pending.RepeatEveryMs, 3'600'000);
    EXPECT_EQ(plugin.Channels().at("news").Importance, 4);
}

TEST(SdkNotificationPlugin, AScriptedFailureComesAfterTheRecordAndTheHandleIsStillReleased) {
    NotificationPlugin plugin;
    plugin.SetFailure("SetNotification", "wrong arguments");
    // The handle is a temporary, destroyed as the exception leaves the expression, so its release
    // is the last record.
    EXPECT_THROW(plugin.OpenManagerClass()->SetNotification(Reminder(1, 10)), NotificationPluginError);
    EXPECT_TRUE(plugin.Pending().empty());
    EXPECT_EQ(plugin.OpenHandles(), 0);
    EXPECT_EQ(plugin.Calls().back().Method, "ReleaseClass");

    plugin.ClearCalls();
    plugin.SetClassMissing(true);
    EXPECT_THROW(static_cast<void>(plugin.OpenManagerClass()), NotificationPluginError);
    // No ReleaseClass follows, because a refused opening makes no handle.
    EXPECT_EQ(plugin.Calls(),
              (std::vector<SdkCall>{{"OpenClass", {std::string(NotificationPlugin::ManagerClassName)}}}));
}

TEST(SdkNotificationPlugin, TheProgramsInstanceRecordsAndKeepsNothing) {
    auto plugin = NotificationPlugin::DefaultInstance();
    plugin->OpenManagerClass()->SetNotification(Reminder(1, 10));
    EXPECT_TRUE(plugin->Calls().empty());
    EXPECT_TRUE(plugin->Pending().empty());
}

}  // namespace
}  // namespace sdk
