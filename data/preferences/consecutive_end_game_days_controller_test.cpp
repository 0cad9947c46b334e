/*
 * Drives the day counter through a real container, a scoped preference store and a virtual clock.
 * Each test seeds the store if it needs to, calls Start, then sends ends with EndAt and checks the
 * value in memory, the stored count and the stored midnight. The counter of all finished games
 * listens to the same trigger, which lets a test show that an end ignored by the day count was
 * still delivered.
 */
#include "data/preferences/consecutive_end_game_days_controller.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/preferences/testing/preference_fakes.h"
#include "data/preferences/total_games_completed_controller.h"
#include "framework/date_time_helper.h"
#include "framework/di_container_extensions.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_time.h"
#include "platform/prefs/testing/scoped_preference_store.h"

namespace data {
namespace {

using framework::DateTime;
using Key = ConsecutiveEndGameDaysController;

constexpr std::string_view kDaysKey = "retention_consecutive_endgame_days";

// The system clock's reading for a local date-time, given the device's offset from universal time.
std::chrono::system_clock::time_point Utc(const DateTime& local, std::chrono::seconds offset) {
    // A tick is 100 ns, hence the factor. The product fits 64 bits for the dates used here;
    // nanoseconds since 1970 run out in 2262. Taking the offset away turns local into universal
    // time: noon at an offset of +2 h becomes 10:00.
    const std::chrono::nanoseconds sinceEpoch((local.TicksSinceYearOne() - DateTime::UnixEpochTicks) * 100);
    return std::chrono::system_clock::time_point(
               std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceEpoch)) -
           offset;
}

std::string TicksText(const DateTime& value) {
    return std::to_string(value.TicksSinceYearOne());
}

// Both counters on one end-of-level trigger, as the user installer binds them.
class DataConsecutiveEndGameDays : public ::testing::Test {
protected:
    // Only binds. The container starts in Start, so a test can still put values in the store
    // before the controllers run.
    void SetUp() override {
        toggles.Bind(container);
        container.Bind<screens::IEndGameTriggerStream>().FromInstance(endGame);
        framework::DiContainerExtensions::BindController<UserAccountAndPreferencesController>(container);
        framework::DiContainerExtensions::BindController<ConsecutiveEndGameDaysController>(container);
        framework::DiContainerExtensions::BindController<TotalGamesCompletedController>(container);
    }

    IUserAccountAndPreferencesController& Start() {
        container.Start();
        return *container.Resolve<IUserAccountAndPreferencesController>();
    }

    // A level ends at this local time.
    void EndAt(const DateTime& local) {
        // The clock must be set before the trigger fires, because the controller reads the local
        // time while it handles the event. The offset is read on each call, so a test that changes
        // it does so before its first end.
        time.Clock().SetUtcNow(Utc(local, time.Clock().LocalOffset()));
        endGame->Emit();
    }

    // The default of -1 tells a missing key from a stored 0.
    std::int32_t Days() const { return store.GetInt(kDaysKey, -1); }

    // Declaration order matters: store refers into scope and must follow it, and container comes
    // last so that it is destroyed first, while the clock, the store and the trigger still exist.
    engine::ScopedVirtualTime time;
    prefs::ScopedPreferenceStore scope;
    prefs::PreferenceStore& store = scope.Store();
    testing::ToggleStreams toggles;
    std::shared_ptr<testing::SubjectStream<screens::IEndGameTriggerStream>> endGame =
        testing::MakeStream<screens::IEndGameTriggerStream>();
    di::Container container;
};

TEST_F(DataConsecutiveEndGameDays, TheFirstEndEverGivesZeroAndStoresTodaysMidnight) {
    // A count without a stored midnight. Starting from 3 shows that the 0 below is written by the
    // end and is not just the default.
    store.SetInt(kDaysKey, 3);
    auto& preferences = Start();

    // 0.4567 ms past the millisecond: what is finer than a millisecond stays in the stored point.
    EndAt(DateTime(2024, 3, 10, 15, 42, 7, 123) + DateTime::Ticks{4567});

    EXPECT_EQ(preferences.ConsecutiveEndGameDays().Value().Days, 0);
    EXPECT_EQ(Days(), 0);
    EXPECT_EQ(store.GetString(Key::LastEndGameKey), TicksText(DateTime(2024, 3, 10) + DateTime::Ticks{4567}));
    EXPECT_EQ(preferences.TotalSessionsCompleted().Value().GamesCount, 1);
    // The count, the midnight and the games total have all been saved by the time the trigger
    // returns.
    EXPECT_FALSE(store.HasUnsavedChanges());
}

TEST_F(DataConsecutiveEndGameDays, CountsCalendarDaysNotHours) {
    auto& preferences = Start();
    struct Step {
        DateTime local;
        std::int32_t days;
    };
    // The rows run in order on one controller, each measured from the midnight the rows before it
    // left. 12 March 23:59 is 47 h 59 min after 11 March 00:00, still under two days, so it adds
    // 1; 14 March 08:00 is 56 h after 12 March 00:00, so it restarts.
    const std::vector<Step> steps = {
        {DateTime(2024, 3, 10, 23, 50), 0},  // first end
        {DateTime(2024, 3, 10, 23, 59), 0},  // same day
        {DateTime(2024, 3, 11, 0, 5), 1},    // next day, six minutes later
        {DateTime(2024, 3, 11, 22, 0), 1},  {DateTime(2024, 3, 12, 23, 59), 2},
        {DateTime(2024, 3, 14, 8, 0), 0},  // a full calendar day without an end
        {DateTime(2024, 3, 15), 1},        // exactly one day after the stored midnight
    };
    for (const auto& step : steps) {
        EndAt(step.local);
        EXPECT_EQ(preferences.ConsecutiveEndGameDays().Value().Days, step.days) << step.local;
        EXPECT_EQ(Days(), step.days) << step.local;
    }
    // All seven ends reach the games counter, including the two that leave the day count alone.
    EXPECT_EQ(preferences.TotalSessionsCompleted().Value().GamesCount, static_cast<std::int32_t>(steps.size()));
    EXPECT_EQ(store.GetInt("total_sessions_completed"), static_cast<std::int32_t>(steps.size()));
}

TEST_F(DataConsecutiveEndGameDays, TheDayIsTheDevicesLocalDay) {
    time.Clock().SetLocalOffset(std::chrono::hours(10));
    auto& preferences = Start();

    EndAt(DateTime(2024, 3, 10, 23, 30));  // 13:30 universal time
    EndAt(DateTime(2024, 3, 11, 0, 30));   // 14:30 universal time, the same universal day

    // Counted in universal days, both ends would fall on 10 March and the result would be 0.
    EXPECT_EQ(preferences.ConsecutiveEndGameDays().Value().Days, 1);
    EXPECT_EQ(store.GetString(Key::LastEndGameKey), TicksText(DateTime(2024, 3, 11)));
}

TEST_F(DataConsecutiveEndGameDays, AClockMovedBackChangesNothingUntilADayAfterTheStoredMidnight) {
    auto& preferences = Start();
    EndAt(DateTime(2024, 3, 9, 12, 0));
    EndAt(DateTime(2024, 3, 10, 12, 0));
    ASSERT_EQ(preferences.ConsecutiveEndGameDays().Value().Days, 1);

    // Eight and a half days before the stored midnight: the span is negative, so neither the count
    // nor the midnight moves. Had the midnight moved back to 1 March, the next end would have
    // restarted the run.
    EndAt(DateTime(2024, 3, 1, 12, 0));
    // One millisecond short of a full day after the stored midnight, so still the same day.
    EndAt(DateTime(2024, 3, 10, 23, 59, 59, 999));
    EXPECT_EQ(preferences.ConsecutiveEndGameDays().Value().Days, 1);
    EXPECT_EQ(store.GetString(Key::LastEndGameKey), TicksText(DateTime(2024, 3, 10)));

    EndAt(DateTime(2024, 3, 11));
    EXPECT_EQ(preferences.ConsecutiveEndGameDays().Value().Days, 2);
    EXPECT_EQ(preferences.TotalSessionsCompleted().Value().GamesCount, 5);
}

TEST_F(DataConsecutiveEndGameDays, AStoredMidnightThatIsNoTickCountCountsAsMissingAndIsRewritten) {
    // One case for each way a value can fail: no digits, a tail after the digits, a negative
    // number, a number past the last date, one too large for 64 bits, and values that are not
    // stored as text.
    const std::vector<std::function<void(prefs::PreferenceStore&)>> unreadable = {
        [](prefs::PreferenceStore& s) { s.SetString(Key::LastEndGameKey, "yesterday"); },
        [](prefs::PreferenceStore& s) { s.SetString(Key::LastEndGameKey, ""); },
        [](prefs::PreferenceStore& s) { s.SetString(Key::LastEndGameKey, "638456256000000000x"); },
        [](prefs::PreferenceStore& s) { s.SetString(Key::LastEndGameKey, "-1"); },
        [](prefs::PreferenceStore& s) { s.SetString(Key::LastEndGameKey, "3155378976000000000"); },  // after 9999
        [](prefs::PreferenceStore& s) { s.SetString(Key::LastEndGameKey, "99999999999999999999999"); },
        [](prefs::PreferenceStore& s) { s.SetInt(Key::LastEndGameKey, 5); },
        [](prefs::PreferenceStore& s) { s.SetFloat(Key::LastEndGameKey, 1.5f); },
    };
    auto& preferences = Start();
    for (std::size_t i = 0; i < unreadable.size(); ++i) {
        // Puts the count back to 4 before each case, so the 0 checked below can only come from
        // this pass.
        preferences.ConsecutiveEndGameDays().SetValue(data::ConsecutiveEndGameDays{4});
        unreadable[i](store);
        // A new capture for each pass, so the warning of an earlier case cannot satisfy this one.
        engine::ScopedLogCapture log;

        // Within a day of the midnight the previous case stored: a readable key would change nothing.
        EndAt(DateTime(2024, 3, 10, 9, 0));

        EXPECT_EQ(preferences.ConsecutiveEndGameDays().Value().Days, 0) << "case " << i;
        EXPECT_EQ(store.GetString(Key::LastEndGameKey), TicksText(DateTime(2024, 3, 10))) << "case " << i;
        EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Warning,
                                        "ConsecutiveEndGameDaysController - The value stored under "
                                        "\"consecutive_end_game_last_end_game_key\" is not a tick count: it counts "
                                        "as missing"))
            << "case " << i;
    }
}

TEST_F(DataConsecutiveEndGameDays, ARunAtTheLargestCountStaysThere) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    store.SetInt(kDaysKey, kMax);
    // The midnight of the day before makes the end below a next-day end, 33 h later, which is the
    // branch that would add 1.
    store.SetString(Key::LastEndGameKey, TicksText(DateTime(2024, 3, 9)));
    auto& preferences = Start();
    engine::ScopedLogCapture log;

    EndAt(DateTime(2024, 3, 10, 9, 0));

    EXPECT_EQ(preferences.ConsecutiveEndGameDays().Value().Days, kMax);
    // The midnight moves on although the count cannot.
    EXPECT_EQ(store.GetString(Key::LastEndGameKey), TicksText(DateTime(2024, 3, 10)));
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Warning, "ConsecutiveEndGameDaysController - "));
}

}  // namespace
}  // namespace data
