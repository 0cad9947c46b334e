/*
 * Runs the notification services against a plug-in object that records each call, then compares
 * the recorded calls, return values and log lines with exact expectations. AndroidRun supplies the
 * common setup: it binds a config, the plug-in and a loading stream, starts the container and
 * resolves the service, and the bindings have to come before the start. The tests then send,
 * cancel or move the focus of the world's loop, and read the result from the plug-in or the log.
 * The permission controller is tested apart, over a small service that counts how often it was
 * asked. The last test needs no container, as it checks only the text form of a notification.
 */
#include "services/notifications/local_notifications_service.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/testing/scoped_application.h"
#include "screens/testing/screen_fakes.h"
#include "services/testing/services_world.h"

namespace services {
namespace {

using namespace std::chrono_literals;
using screens::MenuType;
using screens::TransitionState;
using sdk::SdkCall;
using testing::ServicesWorld;

// The argument expected in both OpenClass and ReleaseClass, held as a std::string because recorded
// arguments are strings.
const std::string kManager(sdk::NotificationPlugin::ManagerClassName);

// A started container with the service resolved from it. The members are initialised in
// declaration order before the constructor body runs, so the config, the plug-in and the stream
// exist when they are bound, and the application identifier is set before the world is built and
// outlives it.
struct AndroidRun {
    AndroidRun() {
        // Sending reads this key for the small icon, the eleventh argument of SetNotification.
        // Without it a send ends in KeyNotFoundException.
        config->SetString("FirebaseAndroidFlatIcon", "ic_stat_tessaroon");
        world.container.BindInstance<framework::AbstractConfigScriptableObject>(config);
        world.container.BindInstance(plugin);
        world.container.Bind<gameplay::ILoadingCompletedStream>().FromInstance(loadingCompleted);
        world.container.Install<NotificationsInstaller>();
        world.container.Start();
        service = world.container.Resolve<ILocalNotificationsService>();
    }

    // The arguments of the scheduling calls made so far.
    std::vector<std::vector<std::string>> Scheduled(const char* method = "SetNotification") const {
        // One row per recorded call, in call order. Repeating notifications go through another
        // plug-in method, so they appear only when that name is passed in.
        std::vector<std::vector<std::string>> arguments;
        for (const SdkCall& call : plugin->CallsOf(method))
            arguments.push_back(call.Arguments);
        return arguments;
    }

    // This value comes back as the thirteenth argument of a scheduling call and as the last one of
    // CreateChannel.
    engine::ScopedApplicationIdentifier identifier{"com.tessaroon.game"};
    ServicesWorld world;
    std::shared_ptr<framework::CommonConfigScriptableObject> config =
        std::make_shared<framework::CommonConfigScriptableObject>();
    std::shared_ptr<sdk::NotificationPlugin> plugin = std::make_shared<sdk::NotificationPlugin>();
    std::shared_ptr<testing::SubjectStream<gameplay::ILoadingCompletedStream>> loadingCompleted =
        testing::MakeStream<gameplay::ILoadingCompletedStream>();
    std::shared_ptr<ILocalNotificationsService> service;
};

TEST(ServicesLocalNotifications, TheShortFormSchedulesWithTheDefaultsOnAHandleReleasedAfterTheCall) {
    AndroidRun run;
    // The service returns the id it was given, so callers can use it later to cancel.
    EXPECT_EQ(run.service->SendNotification(LocalNotification(3, 90s, "Back?", "Your chisel waits")), 3);
    // Comparing the whole list fixes the order as well as the values: the class handle is opened,
    // used once and released. 90 s becomes "90000", the message is passed twice, an absent big
    // icon becomes "null", and the default colour packs to 255 * 65536 + 0 * 256 + 255 = 16711935.
    EXPECT_EQ(run.plugin->Calls(),
              (std::vector<SdkCall>{{"OpenClass", {kManager}},
                                    {"SetNotification",
                                     {"3", "90000", "Back?", "Your chisel waits", "Your chisel waits", "0", "", "1",
                                      "0", "null", "ic_stat_tessaroon", std::to_string(255 * 65536 + 0 * 256 + 255),
                                      "com.tessaroon.game", "default", "null"}},
                                    {"ReleaseClass", {kManager}}}));
}

TEST(ServicesLocalNotifications, DelaysAndIntervalsAreWholeMillisecondsAndTheFullFormPassesEveryField) {
    AndroidRun run;
    // The second action has an empty icon and a false flag, so the expected list text shows that
    // an empty field keeps its place between the commas and that flags are written True and False.
    const std::vector<NotificationAction> actions{{"play", "Play", "ic_play", true, "Root", "OnPlay"},
                                                  {"later", "Later", "", false, "Root", "OnLater"}};
    // One millisecond is 10,000 units of Duration, so 19,999 units are 1.9999 ms. The expected "1"
    // shows that the fraction is cut off, where rounding would give 2.
    run.service->SendNotification(LocalNotification(1, LocalNotification::Duration(19'999), "t", "m"));
    // Each flag differs from its default, so a swapped or dropped argument would show. The
    // colour's alpha of 0 is left out of the packed number, which is 1 * 65536 + 2 * 256 + 3 =
    // 66051.
    run.service->SendNotification(2, 90s, "t", "m", engine::Color32{1, 2, 3, 0}, true, false, true, "big", "ding",
                                  "news", actions);
    // A zero delay is accepted and still scheduled, which is why three calls are expected below.
    run.service->SendNotification(LocalNotification(4, LocalNotification::Duration(0), "t", "m",
                                                    LocalNotification::DefaultBgColor, false, true, false, std::nullopt,
                                                    "", "default", {}));
    const auto scheduled = run.Scheduled();
    // Stops the test here if a call is absent, since the lines below index the rows directly.
    ASSERT_EQ(scheduled.size(), 3u);
    EXPECT_EQ(scheduled[0][1], "1") << "1.9999 ms";
    EXPECT_EQ(scheduled[1],
              (std::vector<std::string>{"2", "90000", "t", "m", "m", "1", "ding", "0", "1", "big", "ic_stat_tessaroon",
                                        std::to_string(1 * 65536 + 2 * 256 + 3), "com.tessaroon.game", "news",
                                        "[Action(play, Play, ic_play, True, Root, OnPlay), "
                                        "Action(later, Later, , False, Root, OnLater)]"}));
    EXPECT_EQ(scheduled[2].back(), "null") << "an empty actions list passes no list at all";

    // Both times carry a part of a millisecond: 1500 us is 1.5 ms and is sent as 1, while 2 h +
    // 999 us is 7,200,000.999 ms and is sent as 7200000.
    EXPECT_EQ(run.service->SendRepeatingNotification(5, 1500us, 2h + 999us, "t", "m", LocalNotification::DefaultBgColor,
                                                     false, true, false, std::nullopt, "", "default", {}),
              5);
    const auto repeating = run.Scheduled("SetRepeatingNotification");
    ASSERT_EQ(repeating.size(), 1u);
    EXPECT_EQ(repeating[0][1], "1");
    EXPECT_EQ(repeating[0][5], "7200000");
    // The plug-in files pending notifications by id, so this checks that the interval also arrived
    // as a number in the entry for id 5.
    EXPECT_EQ(run.plugin->Pending().at(5).RepeatEveryMs, 7'200'000);
}

TEST(ServicesLocalNotifications, CancelClearAndChannelsForwardTheirArguments) {
    AndroidRun run;
    run.service->CancelNotification(6);
    run.service->ClearNotifications();
    // High importance is sent as "4" and the blue colour as 255. The flag before the sound name
    // becomes "1", the one before the vibration pattern becomes "0", and the pattern itself is
    // written as one bracketed list.
    run.service->CreateChannel("news", "News", "What is new", engine::Color32{0, 0, 255, 255}, true, "ding",
                               NotificationImportance::High, false, {0, 250, 250});
    // Three service calls give three open, call, release groups. No handle is kept from one call
    // to the next, so every call has to release its own.
    EXPECT_EQ(run.plugin->Calls(), (std::vector<SdkCall>{{"OpenClass", {kManager}},
                                                         {"CancelPendingNotification", {"6"}},
                                                         {"ReleaseClass", {kManager}},
                                                         {"OpenClass", {kManager}},
                                                         {"ClearShowingNotifications", {}},
                                                         {"ReleaseClass", {kManager}},
                                                         {"OpenClass", {kManager}},
                                                         {"CreateChannel",
                                                          {"news", "News", "What is new", "4", "ding", "1", "255", "0",
                                                           "[0, 250, 250]", "com.tessaroon.game"}},
                                                         {"ReleaseClass", {kManager}}}));
}

TEST(ServicesLocalNotifications, AFailedCallOrAMissingIconReachesTheCallerWithTheHandleReleased) {
    AndroidRun run;
    // From here SetNotification fails in the plug-in, after the handle has been opened. The
    // release therefore has to happen while the exception is on its way to the caller.
    run.plugin->SetFailure("SetNotification", "wrong arguments");
    EXPECT_THROW(run.service->SendNotification(LocalNotification(1, 1s, "t", "m")), sdk::NotificationPluginError);
    EXPECT_EQ(run.plugin->OpenHandles(), 0);
    // A count of zero alone would also hold if no handle had been opened. The last recorded call
    // shows that one was opened and then released.
    EXPECT_EQ(run.plugin->Calls().back(), (SdkCall{"ReleaseClass", {kManager}}));

    // A second container, because AndroidRun always sets the icon. This config is left empty and
    // the Android service is bound by itself, without the installer and without a loading stream.
    di::Container container;
    container.BindInstance<framework::AbstractConfigScriptableObject>(
        std::make_shared<framework::CommonConfigScriptableObject>());
    // The plug-in is shared with the first run, so its scripted failure and its recorded calls
    // carry over until they are cleared below.
    container.BindInstance(run.plugin);
    framework::DiContainerExtensions::BindService<LocalNotificationsAndroidService>(container);
    container.Start();
    auto withoutIcon = container.Resolve<ILocalNotificationsService>();
    // With the failure still set, a send that got as far as the plug-in would throw for the wrong
    // reason. With the old calls still recorded, the check for no SetNotification call would fail.
    run.plugin->ClearFailures();
    run.plugin->ClearCalls();
    // The missing key surfaces as the config's own exception, and the checks below show that it
    // leaves no open handle, no scheduling call and no pending entry.
    EXPECT_THROW(withoutIcon->SendNotification(LocalNotification(1, 1s, "t", "m")), framework::KeyNotFoundException);
    EXPECT_EQ(run.plugin->OpenHandles(), 0);
    EXPECT_TRUE(run.plugin->CallsOf("SetNotification").empty());
    EXPECT_TRUE(run.plugin->Pending().empty());
}

TEST(ServicesLocalNotifications, ClearsTheShownNotificationsAtLoadingCompletedAndAtEveryRegainOfFocus) {
    AndroidRun run;
    // Starting the container clears nothing by itself, so the count at the end comes from the
    // events below.
    EXPECT_TRUE(run.plugin->CallsOf("ClearShowingNotifications").empty());
    run.loadingCompleted->Emit();
    run.world.loop.SetFocus(false);
    run.world.loop.SetFocus(true);
    run.world.loop.SetFocus(false);
    run.world.loop.SetFocus(true);
    // One clear for the end of loading and one for each of the two regains of focus. The two
    // losses of focus add none.
    EXPECT_EQ(run.plugin->CallsOf("ClearShowingNotifications").size(), 3u);
}

TEST(ServicesLocalNotifications, AskingAndTheBadgeOnlyLogInDebugBuildsAndTheEditorServiceOnlyLogs) {
    // Both builds run the same calls and differ only in the log expected from them.
    for (const bool debug : {true, false}) {
        SCOPED_TRACE(debug ? "debug" : "release");
        // Set before the run is created, so the services are built and called under the same
        // setting.
        engine::ScopedDebugBuild build(debug);
        AndroidRun run;
        // Drops the lines written while the container started, so that the comparison below sees
        // only those of the calls that follow.
        run.world.log.Sink().Clear();
        EXPECT_FALSE(run.service->MustAskNotification());
        run.service->AskForNotification();
        run.service->CleariOSBadge();
        // Made directly, without a container. Its lines still reach the log of this run's world,
        // so they follow those of the Android service.
        LocalNotificationsEditorService editor;
        EXPECT_FALSE(editor.MustAskNotification());
        EXPECT_EQ(editor.SendNotification(LocalNotification(7, 1s, "t", "m")), 7);
        // This form takes the delay as a plain integer where the others take a Duration. It too
        // returns the id it was given.
        EXPECT_EQ(editor.SendNotification2(8, 1, "t", "m", {}, false, true, false, std::nullopt, "", "default", {}), 8);
        EXPECT_EQ(editor.SendRepeatingNotification(9, 1s, 1s, "t", "m", {}, false, true, false, std::nullopt, "",
                                                   "default", {}),
                  9);
        editor.AskForNotification();
        editor.CancelNotification(7);
        editor.ClearNotifications();
        editor.CleariOSBadge();
        editor.CreateChannel("news", "News", "", {}, false, "", NotificationImportance::Default, true, {});
        EXPECT_TRUE(run.plugin->Calls().empty()) << "neither reaches the plug-in";
        // The first two lines come from the Android service and the other eight from the editor
        // service, in call order. MustAskNotification writes nothing in either. A release build
        // expects an empty list, although the calls still return the same values.
        const std::vector<std::string> expected = debug ? std::vector<std::string>{"No permission ask for Android",
                                                                                   "No badge to clear for Android",
                                                                                   "Send notification 7",
                                                                                   "Send notification 8",
                                                                                   "Send repeating notifications 9",
                                                                                   "Ask for notifications",
                                                                                   "Cancel notification 7",
                                                                                   "ClearLocalNotifications",
                                                                                   "Clear iOS badge",
                                                                                   "Create channel news - News"}
                                                        : std::vector<std::string>{};
        std::vector<std::string> written;
        // Only the message text is compared, so other properties of a log line are not covered
        // here.
        for (const auto& line : run.world.log.Sink().Lines())
            written.push_back(line.Message);
        EXPECT_EQ(written, expected);
    }
}

TEST(ServicesLocalNotifications, AsksForPermissionAtTheFirstFullSplashAndAtEveryRegainOfFocusOutsideLoading) {
    ServicesWorld world;
    // A service on a platform that needs the permission asked for.
    struct Service final : ILocalNotificationsService {
        // The sending methods only satisfy the interface and return the id. The controller under
        // test is observed through asked and steered through mustAsk.
        std::int32_t SendNotification(const LocalNotification& n) override { return n.Id; }
        std::int32_t SendNotification(std::int32_t id, LocalNotification::Duration, const std::string&,
                                      const std::string&, engine::Color32, bool, bool, bool,
                                      const std::optional<std::string>&, const std::string&, const std::string&,
                                      const std::vector<NotificationAction>&) override {
            return id;
        }
        std::int32_t SendNotification2(std::int32_t id, std::int64_t, const std::string&, const std::string&,
                                       engine::Color32, bool, bool, bool, const std::optional<std::string>&,
                                       const std::string&, const std::string&,
                                       const std::vector<NotificationAction>&) override {
            return id;
        }
        std::int32_t SendRepeatingNotification(std::int32_t id, LocalNotification::Duration,
                                               LocalNotification::Duration, const std::string&, const std::string&,
                                               engine::Color32, bool, bool, bool, const std::optional<std::string>&,
                                               const std::string&, const std::string&,
                                               const std::vector<NotificationAction>&) override {
            return id;
        }
        std::int32_t SendRepeatingNotification(std::int32_t id, std::int64_t, std::int64_t, const std::string&,
                                               const std::string&, engine::Color32, bool, bool, bool,
                                               const std::optional<std::string>&, const std::string&,
                                               const std::string&, const std::vector<NotificationAction>&) override {
            return id;
        }
        // Counts instead of setting a flag, so that a second request for the same event would be
        // noticed.
        void AskForNotification() override { ++asked; }
        void CancelNotification(std::int32_t) override {}
        void ClearNotifications() override {}
        void CleariOSBadge() override {}
        bool MustAskNotification() const override { return mustAsk; }
        void CreateChannel(const std::string&, const std::string&, const std::string&, engine::Color32, bool,
                           const std::string&, NotificationImportance, bool,
                           const std::vector<std::int64_t>&) override {}
        int asked = 0;
        bool mustAsk = true;
    };
    // Kept as the concrete type, so the test can read asked and change mustAsk after the container
    // holds it as the interface.
    auto service = std::make_shared<Service>();
    auto menuState = std::make_shared<screens::testing::FakeCurrentMenuState>();
    world.container.Bind<ILocalNotificationsService>().FromInstance(service);
    world.container.Bind<screens::ICurrentMenuStateController>().FromInstance(menuState);
    framework::DiContainerExtensions::BindController<AskForNotificationsIfNeededController>(world.container);
    world.container.Start();

    world.loop.SetFocus(true);  // on the loading screen
    // The splash screen is already the current menu here, but its transition is still closing one
    // screen and opening the other, so nothing is asked yet.
    menuState->Set(MenuType::LoadingMenu, MenuType::SplashMenu, TransitionState::Closing | TransitionState::Opening);
    EXPECT_EQ(service->asked, 0);
    menuState->Set(MenuType::LoadingMenu, MenuType::SplashMenu, TransitionState::Done);
    EXPECT_EQ(service->asked, 1);
    // Leaving the splash screen and coming back fully shown does not count as a first time, so the
    // total stays at 1.
    menuState->Set(MenuType::SplashMenu, MenuType::LevelMenu, TransitionState::Done);
    menuState->Set(MenuType::LevelMenu, MenuType::SplashMenu, TransitionState::Done);
    EXPECT_EQ(service->asked, 1) << "only the first full splash asks";
    world.loop.SetFocus(false);
    world.loop.SetFocus(true);
    EXPECT_EQ(service->asked, 2);
    // Changed after the start, so the unchanged count below shows that the controller consults the
    // service at the event and does not keep the earlier answer.
    service->mustAsk = false;
    world.loop.SetFocus(true);
    EXPECT_EQ(service->asked, 2);
}

TEST(ServicesLocalNotifications, TheTextFormListsTheTwelveFieldsInOrder) {
    // 90 s is written as 00:01:30 with no day part and no fraction, because both are zero. An
    // absent big icon and an empty sound name both leave their places blank.
    EXPECT_EQ(LocalNotification(1, 90s, "Back?", "Come back").ToString(),
              "Id: 1, Delay: 00:01:30, Title: Back?, Message: Come back, BgColor: RGBA(255, 0, 255, 255), Sound: "
              "False, Vibrate: True, Lights: False, BigIcon: , SoundName: , Channel: default, NotificationActions: []");
    // Ten days and 1.5 s give the day part "10." and a fraction of seven digits, "5000000". Alpha
    // is listed here although the packed colour sent to the plug-in drops it, and an action is
    // shown by its id alone.
    EXPECT_EQ(LocalNotification(2, 24h * 10 + 1500ms, "t", "m", {1, 2, 3, 4}, true, false, true, "big", "ding", "news",
                                {{"play", "Play", "", true, "Root", "OnPlay"}})
                  .ToString(),
              "Id: 2, Delay: 10.00:00:01.5000000, Title: t, Message: m, BgColor: RGBA(1, 2, 3, 4), Sound: True, "
              "Vibrate: False, Lights: True, BigIcon: big, SoundName: ding, Channel: news, NotificationActions: "
              "[play]");
}

}  // namespace
}  // namespace services
