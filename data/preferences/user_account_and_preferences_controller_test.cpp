/*
 * Covers the preferences controller on a scoped store: defaults on a first start, loading of
 * stored values, values of the wrong type, toggles, saving of changes, subscriptions and failing
 * saves. Most tests seed the store, call Start() to build the controller, act on its properties or
 * on the hand-fed toggle streams, and then compare property and store. Seeding has to come before
 * Start(), since loading happens in the controller's constructor; a later direct write to the
 * store does not change a property.
 */
#include "data/preferences/user_account_and_preferences_controller.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/preferences/testing/preference_fakes.h"
#include "framework/di_container_extensions.h"
#include "platform/engine/log.h"
#include "platform/engine/paths.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/testing/database_lock.h"
#include "platform/prefs/testing/scoped_preference_store.h"

namespace data {
namespace {

using Self = UserAccountAndPreferencesController;
using ::testing::MatchesRegex;

// The fixed 4 and the [89ab] match the version and variant bits that NewUserId sets.
constexpr const char* kUuid = "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}";

// The store and the toggle streams belong to the fixture and not to the container, so a test can
// start twice on the same stored data.
class DataUserAccountAndPreferences : public ::testing::Test {
protected:
    // A fresh container, as at each start of the game.
    UserAccountAndPreferencesController& Start() {
        // Replaces the container of an earlier call, so a controller reference from that call must
        // not be used afterwards.
        container = std::make_unique<di::Container>();
        toggles.Bind(*container);
        framework::DiContainerExtensions::BindController<UserAccountAndPreferencesController>(*container);
        container->Start();
        return *container->Resolve<UserAccountAndPreferencesController>();
    }

    prefs::ScopedPreferenceStore scope;
    prefs::PreferenceStore& store = scope.Store();
    testing::ToggleStreams toggles;
    std::unique_ptr<di::Container> container;
};

TEST_F(DataUserAccountAndPreferences, FirstStartWritesAndSavesEveryDefault) {
    auto& controller = Start();

    // The defaults are not just set in memory: each one is saved as it is written.
    EXPECT_FALSE(store.HasUnsavedChanges());
    // The id is random, so only its form can be checked.
    EXPECT_THAT(store.GetString(Self::UserIdKey), MatchesRegex(kUuid));
    const std::vector<std::pair<std::string_view, std::int32_t>> integers = {
        {"music_enabled", 1},
        {"sfx_enabled", 1},
        {"vibrations_enabled", 1},
        {"retention_consecutive_endgame_days", 0},
        {"gdpr_consent_type", 0},
        {"total_sessions_completed", 0},
        {"rate_application_clicked", 0},
        {"rate_application_last_submitted_session", 0},
        {"social_auto_login_enabled", 0},
    };
    // Read with -1, which no row expects, so a missing key fails here instead of passing as a
    // stored 0.
    for (const auto& [key, value] : integers)
        EXPECT_EQ(store.GetInt(key, -1), value) << key;

    EXPECT_EQ(controller.UserAccount().Value().UserId, store.GetString(Self::UserIdKey));
    EXPECT_TRUE(controller.MusicToggled().Value().Toggled);
    EXPECT_TRUE(controller.SoundEffectsToggled().Value().Toggled);
    EXPECT_TRUE(controller.VibrationsToggled().Value().Toggled);
    EXPECT_EQ(controller.ConsecutiveEndGameDays().Value().Days, 0);
    EXPECT_EQ(controller.GdprConsentType().Value().ConsentType, services::ConsentType::None);
    EXPECT_EQ(controller.TotalSessionsCompleted().Value().GamesCount, 0);
    EXPECT_FALSE(controller.RateApplicationClicked().Value().Toggled);
    EXPECT_EQ(controller.RateApplicationLastSubmittedSession().Value().GamesCountIndex, 0);
    EXPECT_FALSE(controller.SocialAutoLoginEnabled().Value().Toggled);

    // The user id is made once and kept.
    const std::string userId = controller.UserAccount().Value().UserId;
    // The id was copied into a string first, because this second Start() replaces the container
    // that the first controller came from.
    EXPECT_EQ(Start().UserAccount().Value().UserId, userId);
}

TEST_F(DataUserAccountAndPreferences, StoredValuesAreReadAsTheyAreAndOnlyExactlyOneIsOn) {
    store.SetString("uid", "player-1");
    store.SetInt("music_enabled", 0);
    // 2 and -1 are valid integers, so they are no reason to write a default, but neither is
    // exactly 1 and both switches load as off.
    store.SetInt("sfx_enabled", 2);
    store.SetInt("vibrations_enabled", -1);
    store.SetInt("retention_consecutive_endgame_days", 4);
    store.SetInt("gdpr_consent_type", 7);
    store.SetInt("total_sessions_completed", 12);
    store.SetInt("rate_application_clicked", 1);
    store.SetInt("rate_application_last_submitted_session", 9);
    store.SetInt("social_auto_login_enabled", 1);

    auto& controller = Start();

    EXPECT_EQ(controller.UserAccount().Value(), data::UserAccount{"player-1"});
    EXPECT_FALSE(controller.MusicToggled().Value().Toggled);
    EXPECT_FALSE(controller.SoundEffectsToggled().Value().Toggled);
    EXPECT_FALSE(controller.VibrationsToggled().Value().Toggled);
    EXPECT_EQ(controller.ConsecutiveEndGameDays().Value().Days, 4);
    // An unknown consent is kept for the consent step to refuse.
    EXPECT_EQ(static_cast<int>(controller.GdprConsentType().Value().ConsentType), 7);
    EXPECT_EQ(controller.TotalSessionsCompleted().Value().GamesCount, 12);
    EXPECT_TRUE(controller.RateApplicationClicked().Value().Toggled);
    EXPECT_EQ(controller.RateApplicationLastSubmittedSession().Value().GamesCountIndex, 9);
    EXPECT_TRUE(controller.SocialAutoLoginEnabled().Value().Toggled);
    // Reading rewrites nothing.
    EXPECT_EQ(store.GetInt("sfx_enabled"), 2);
    EXPECT_EQ(store.GetInt("vibrations_enabled"), -1);
}

TEST_F(DataUserAccountAndPreferences, AValueOfAnotherTypeCountsAsMissing) {
    // The values seeded here look plausible but have the wrong type for their keys. The text "0"
    // would mean music off, yet the default of on is loaded; 3.0 is not taken as a count of 3, nor
    // 1.0 as a flag that is on.
    store.SetString("music_enabled", "0");
    store.SetFloat("total_sessions_completed", 3.0f);
    store.SetString("gdpr_consent_type", "2");
    store.SetFloat("rate_application_clicked", 1.0f);
    store.SetInt("uid", 42);
    // Has to begin before Start(), because the warnings are logged while the controller is being
    // constructed.
    engine::ScopedLogCapture log;

    auto& controller = Start();

    EXPECT_TRUE(controller.MusicToggled().Value().Toggled);
    EXPECT_EQ(store.GetInt("music_enabled", -1), 1);
    EXPECT_EQ(controller.TotalSessionsCompleted().Value().GamesCount, 0);
    EXPECT_EQ(store.GetInt("total_sessions_completed", -1), 0);
    EXPECT_EQ(controller.GdprConsentType().Value().ConsentType, services::ConsentType::None);
    EXPECT_EQ(store.GetInt("gdpr_consent_type", -1), 0);
    EXPECT_FALSE(controller.RateApplicationClicked().Value().Toggled);
    EXPECT_EQ(store.GetInt("rate_application_clicked", -1), 0);
    // The integer 42 is not a text, so a fresh id replaces it.
    EXPECT_THAT(controller.UserAccount().Value().UserId, MatchesRegex(kUuid));
    EXPECT_EQ(store.GetString("uid"), controller.UserAccount().Value().UserId);
    EXPECT_FALSE(store.HasUnsavedChanges());

    const auto warnings = log.Sink().Messages(engine::LogLevel::Warning);
    // One for each of the five keys seeded above; the other five are missing and get their
    // defaults silently.
    EXPECT_EQ(warnings.size(), 5u);
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Warning,
                                    "UserAccountAndPreferencesController - The value stored under \"music_enabled\" "
                                    "is not an integer: its default is written"));
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Warning, "\"uid\" is not a text"));
}

TEST_F(DataUserAccountAndPreferences, EachToggleRequestFlipsItsSwitchAndStoresIt) {
    auto& controller = Start();
    struct Case {
        std::string_view key;
        std::function<void()> request;
        std::function<bool()> toggled;
    };
    // Pairs each key with its own stream and its own switch, so a request wired to the wrong
    // switch fails in its row.
    const std::vector<Case> cases = {
        {"music_enabled", [&] { toggles.music->Emit(); }, [&] { return controller.MusicToggled().Value().Toggled; }},
        {"sfx_enabled", [&] { toggles.soundEffects->Emit(); },
         [&] { return controller.SoundEffectsToggled().Value().Toggled; }},
        {"vibrations_enabled", [&] { toggles.vibrations->Emit(); },
         [&] { return controller.VibrationsToggled().Value().Toggled; }},
    };
    // All three switches start as on by default, so the first request has to store 0 and the
    // second has to bring back 1.
    for (const auto& c : cases) {
        c.request();
        EXPECT_FALSE(c.toggled()) << c.key;
        EXPECT_EQ(store.GetInt(c.key, -1), 0) << c.key;
        c.request();
        EXPECT_TRUE(c.toggled()) << c.key;
        EXPECT_EQ(store.GetInt(c.key, -1), 1) << c.key;
    }
    // Checked once after six changes: each of them was saved by its own writer, with nothing left
    // pending.
    EXPECT_FALSE(store.HasUnsavedChanges());
}

TEST_F(DataUserAccountAndPreferences, EveryChangeIsStoredAndSavedAtOnce) {
    auto& controller = Start();

    // Each value set here differs from the default loaded at the start; an equal one would count
    // as no change and never reach its writer.
    controller.UserAccount().SetValue(data::UserAccount{"another"});
    controller.ConsecutiveEndGameDays().SetValue(data::ConsecutiveEndGameDays{3});
    controller.GdprConsentType().SetValue(services::GdprConsentType(services::ConsentType::Yes));
    controller.TotalSessionsCompleted().SetValue(data::TotalSessionsCompleted{8});
    controller.RateApplicationClicked().SetValue(data::RateApplicationClicked{true});
    controller.RateApplicationLastSubmittedSession().SetValue(data::RateApplicationLastSubmittedSession{6});
    controller.SocialAutoLoginEnabled().SetValue(data::SocialAutoLoginEnabled{true});
    controller.VibrationsToggled().SetValue(data::VibrationsToggled{false});

    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(store.GetString("uid"), "another");
    EXPECT_EQ(store.GetInt("retention_consecutive_endgame_days"), 3);
    // The number stored for ConsentType::Yes.
    EXPECT_EQ(store.GetInt("gdpr_consent_type"), 2);
    EXPECT_EQ(store.GetInt("total_sessions_completed"), 8);
    EXPECT_EQ(store.GetInt("rate_application_clicked"), 1);
    EXPECT_EQ(store.GetInt("rate_application_last_submitted_session"), 6);
    EXPECT_EQ(store.GetInt("social_auto_login_enabled"), 1);
    // With -1 as the default, a 0 here can only be a stored one.
    EXPECT_EQ(store.GetInt("vibrations_enabled", -1), 0);
}

TEST_F(DataUserAccountAndPreferences, AnEqualValueIsNoChangeAndStoresNothing) {
    auto& controller = Start();
    // Changed behind the controller's back, so a write would show.
    store.SetInt("music_enabled", 5);

    // The property still holds the default of true, so this is no change and the 5 stays in the
    // store.
    controller.MusicToggled().SetValue(data::MusicToggled{true});
    EXPECT_EQ(store.GetInt("music_enabled"), 5);

    // A real change does reach the writer, which shows that the 5 survived above because of the
    // equal value and not because writing had stopped.
    controller.MusicToggled().SetValue(data::MusicToggled{false});
    EXPECT_EQ(store.GetInt("music_enabled"), 0);
}

TEST_F(DataUserAccountAndPreferences, AnObservableOfARecordIsThatProperty) {
    Start();
    // The controller's Contracts list names each observable type, so a single preference can be
    // resolved without naming the controller.
    auto music = container->Resolve<rx::IObservable<data::MusicToggled>>();
    auto consent = container->Resolve<rx::IObservable<services::GdprConsentType>>();
    std::vector<bool> seen;
    std::vector<services::ConsentType> consents;
    // Both subscriptions are declared after the vectors their lambdas fill, so they are destroyed
    // before them.
    auto a = rx::From(music).Subscribe([&](const data::MusicToggled& value) { seen.push_back(value.Toggled); });
    auto b = rx::From(consent).Subscribe(
        [&](const services::GdprConsentType& value) { consents.push_back(value.ConsentType); });

    // The changes come in from outside the subscriptions, one through a toggle request and one
    // through the controller's own interface, which shows that both lead to the same properties.
    toggles.music->Emit();
    container->Resolve<IUserAccountAndPreferencesController>()->GdprConsentType().SetValue(
        services::GdprConsentType(services::ConsentType::No));

    // The first entry is the value at the time of subscribing, the second is the change.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(consents, (std::vector<services::ConsentType>{services::ConsentType::None, services::ConsentType::No}));
}

// Saves fail from the first start on (another connection holds the file): the game starts all the same, the
// switches keep switching, and the first save that works writes everything.
TEST(DataUserAccountAndPreferencesFailingSaves, NeitherStartNorTheSwitchesStopAndTheNextSaveWritesAll) {
    // Declared before the store and the lock, so the folder is the last of them to be destroyed.
    engine::ScopedTempDataFolder folder;
    const std::string path = engine::Paths::Join(folder.Path(), "preferences.db");
    prefs::ScopedPreferenceStore scope{path, std::chrono::milliseconds(0)};
    testing::ToggleStreams toggles;
    di::Container container;
    engine::ScopedLogCapture log;
    // Taken before the start, so that even the saves of the defaults fail.
    prefs::testing::ScopedDatabaseLock lock(path, "BEGIN IMMEDIATE");

    toggles.Bind(container);
    framework::DiContainerExtensions::BindController<UserAccountAndPreferencesController>(container);
    ASSERT_NO_THROW(container.Start());
    auto& controller = *container.Resolve<UserAccountAndPreferencesController>();
    // The default is loaded although its save failed, because the store still holds it in memory.
    EXPECT_TRUE(controller.MusicToggled().Value().Toggled);
    EXPECT_EQ(log.Sink().Messages(engine::LogLevel::Error).size(), 10u);  // one per default

    // Two music requests cancel out, on to off to on, while the single vibrations request leaves
    // that switch off. The values expected in the file below follow from this.
    toggles.music->Emit();
    toggles.music->Emit();
    toggles.vibrations->Emit();
    EXPECT_TRUE(controller.MusicToggled().Value().Toggled);
    EXPECT_FALSE(controller.VibrationsToggled().Value().Toggled);

    // Released by hand rather than at the end of the scope, so that the next save can work within
    // the same test.
    lock.Release();
    // This one change causes a save that also writes the user id, the defaults and the earlier
    // toggles whose saves failed.
    toggles.soundEffects->Emit();
    EXPECT_FALSE(scope.Store().HasUnsavedChanges());
    // Opened on the same path after that save, so the checks below read the file and not the
    // memory of the first store.
    const prefs::PreferenceStore stored(path);
    EXPECT_EQ(stored.GetString(Self::UserIdKey), controller.UserAccount().Value().UserId);
    EXPECT_EQ(stored.GetInt("music_enabled", -1), 1);
    // The switch that caused the working save, flipped from on to off.
    EXPECT_EQ(stored.GetInt("sfx_enabled", -1), 0);
    EXPECT_EQ(stored.GetInt("vibrations_enabled", -1), 0);
    // Never changed after the start, so its own save failed and it can only have reached the file
    // with the save for the sound effects.
    EXPECT_EQ(stored.GetInt("social_auto_login_enabled", -1), 0);
}

}  // namespace
}  // namespace data
