/*
 * Turns each end-of-level event into a step of the day count. The midnight stored by the last
 * counted end is read back and compared with the local clock, and the span in between decides
 * whether the count stays, grows or restarts. Only an end that changes day writes the midnight
 * again, so that text is the state that carries a run across restarts.
 */
#include "data/preferences/consecutive_end_game_days_controller.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "data/preferences/preferences_helper.h"
#include "data/preferences/stored_preference.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/prefs/preference_store.h"

namespace data {

namespace {

using framework::DateTime;

constexpr std::int64_t TicksPerMinute = DateTime::TicksPerSecond * 60;
constexpr std::int64_t TicksPerHour = TicksPerMinute * 60;

void WarnUnreadable() {
    engine::Log::Warning(fmt::format(
        "ConsecutiveEndGameDaysController - The value stored under \"{}\" is not a tick count: it counts as missing",
        ConsecutiveEndGameDaysController::LastEndGameKey));
}

}  // namespace

void ConsecutiveEndGameDaysController::InitializeController() {
    Disposable->Add(rx::From(endGameTriggerStream_).Subscribe([this](rx::Unit) { OnEndGame(); }));
}

DateTime ConsecutiveEndGameDaysController::ReadLastEndGame() {
    if (!prefs::Preferences::HasKey(LastEndGameKey))
        return DateTime{};
    if (!StoredPreference::HoldsText(LastEndGameKey)) {
        WarnUnreadable();
        return DateTime{};
    }
    const std::string text = prefs::Preferences::GetString(LastEndGameKey);
    std::int64_t ticks = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, ticks);
    // The whole text must be digits of a representable date: from_chars stops at the first foreign
    // character, so stop short of end rejects a number with a tail, and error catches a value
    // beyond 64 bits.
    if (error != std::errc() || stop != end || ticks < 0 || ticks > DateTime::MaxTicks) {
        WarnUnreadable();
        return DateTime{};
    }
    return DateTime::FromTicks(ticks);
}

void ConsecutiveEndGameDaysController::OnEndGame() {
    const DateTime last = ReadLastEndGame();
    const DateTime now = DateTime::FromTimePoint(engine::WallClock::LocalNow());
    // Whole ticks compared with whole days: the same answer as the span in fractional days against 1 and 2.
    const std::int64_t span = (now - last).count();
    // A clock set back gives a negative span and also returns here, leaving count and midnight
    // untouched.
    if (span < DateTime::TicksPerDay)
        return;

    auto& property = userAccountAndPreferencesController_->ConsecutiveEndGameDays();
    const std::int32_t days = property.Value().Days;
    // With 10 March stored, 11 March 00:05 is 24 h 5 min away and adds 1; 12 March 00:00 is
    // exactly two days away and restarts. A missing midnight reads as the earliest date, so it
    // restarts too.
    if (span < 2 * DateTime::TicksPerDay) {
        if (days == std::numeric_limits<std::int32_t>::max()) {
            // The stored integer cannot count further; the run stays at the largest count rather than wrap.
            engine::Log::Warning(
                "ConsecutiveEndGameDaysController - The consecutive days count is at its largest value");
        } else {
            property.SetValue(data::ConsecutiveEndGameDays{days + 1});
        }
    } else {
        property.SetValue(data::ConsecutiveEndGameDays{0});
    }

    // What is finer than a millisecond stays in the stored point.
    const DateTime midnight = now - DateTime::Ticks{now.Hour() * TicksPerHour} -
                              DateTime::Ticks{now.Minute() * TicksPerMinute} -
                              DateTime::Ticks{now.Millisecond() * DateTime::TicksPerMillisecond} -
                              DateTime::Ticks{now.Second() * DateTime::TicksPerSecond};
    // Reached even when the count is at its limit, so a second end that day returns early.
    PreferencesHelper::SetAndSaveLong(LastEndGameKey, midnight.TicksSinceYearOne());
}

}  // namespace data
