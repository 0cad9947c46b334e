#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "framework/exceptions.h"

namespace framework {

// A date and time of day without any time-zone marking: the value means whatever clock it was read from, and
// nothing converts it. Counted in ticks of 100 nanoseconds since 0001-01-01 00:00:00 in the proleptic Gregorian
// calendar, up to 9999-12-31 23:59:59.9999999.
class DateTime {
public:
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = TicksPerSecond * 86'400;
    static constexpr std::int64_t MaxTicks = 3'652'059 * TicksPerDay - 1;  // 9999-12-31 23:59:59.9999999
    static constexpr std::int64_t UnixEpochTicks = 719'162 * TicksPerDay;  // 1970-01-01 00:00:00

    // 0001-01-01 00:00:00.
    constexpr DateTime() = default;

    // Raises ArgumentOutOfRangeException for a component outside its range or an impossible date (31 February).
    constexpr DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                       int millisecond = 0) {
        const std::chrono::year_month_day date{std::chrono::year{year},
                                               std::chrono::month{static_cast<unsigned>(month)},
                                               std::chrono::day{static_cast<unsigned>(day)}};
        if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || !date.ok()) {
            throw ArgumentOutOfRangeException("year, month or day",
                                              "Year, Month, and Day parameters describe an un-representable DateTime.");
        }
        if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
            throw ArgumentOutOfRangeException(
                "hour, minute or second", "Hour, Minute, and Second parameters describe an un-representable DateTime.");
        }
        if (millisecond < 0 || millisecond > 999) {
            throw ArgumentOutOfRangeException("millisecond");
        }
        const std::int64_t daysSinceUnixEpoch = std::chrono::sys_days{date}.time_since_epoch().count();
        ticks_ = UnixEpochTicks + daysSinceUnixEpoch * TicksPerDay +
                 ((hour * 60 + minute) * 60 + second) * TicksPerSecond + millisecond * TicksPerMillisecond;
    }

    // Raises ArgumentOutOfRangeException("ticks") outside [0, MaxTicks].
    static constexpr DateTime FromTicks(std::int64_t ticks) {
        if (ticks < 0 || ticks > MaxTicks) {
            throw ArgumentOutOfRangeException("ticks");
        }
        DateTime result;
        result.ticks_ = ticks;
        return result;
    }

    // The clock reading's own date and time (a universal-time reading stays universal time), to the tick.
    static DateTime FromTimePoint(std::chrono::system_clock::time_point timePoint);

    constexpr std::int64_t TicksSinceYearOne() const noexcept { return ticks_; }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(TimeOfDayTicks() / (TicksPerSecond * 3600)); }
    int Minute() const { return static_cast<int>(TimeOfDayTicks() / (TicksPerSecond * 60) % 60); }
    int Second() const { return static_cast<int>(TimeOfDayTicks() / TicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(TimeOfDayTicks() / TicksPerMillisecond % 1000); }

    // Raise ArgumentOutOfRangeException when the result leaves the representable range.
    DateTime operator+(Ticks duration) const;
    DateTime operator-(Ticks duration) const;
    constexpr Ticks operator-(const DateTime& other) const { return Ticks{ticks_ - other.ticks_}; }

    constexpr auto operator<=>(const DateTime&) const = default;

    // "yyyy-MM-dd HH:mm:ss.fffffff", for logs and test messages.
    std::string ToIsoString() const;
    friend std::ostream& operator<<(std::ostream& out, const DateTime& value) { return out << value.ToIsoString(); }

private:
    constexpr std::int64_t TimeOfDayTicks() const noexcept { return ticks_ % TicksPerDay; }
    std::chrono::year_month_day Date() const;

    std::int64_t ticks_ = 0;
};

// Unix timestamps (signed whole seconds since 1970-01-01 00:00:00), the game's one fixed date text format, a short
// duration text and a delay test.
class DateTimeHelper {
public:
    DateTimeHelper() = delete;

    static constexpr DateTime UnixBaseDateTime{1970, 1, 1};
    // Two-digit day, two-digit month, four-digit year, hour 0-23 unpadded, two-digit minutes.
    static constexpr std::string_view DateFormat = "dd/MM/yyyy H:mm";
    // The invariant culture's name: its date separator is "/" and its time separator ":".
    static constexpr std::string_view Provider = "";

    // Now in universal time (engine::TimeSources) minus UnixBaseDateTime, in seconds, the fraction dropped.
    static std::int64_t GetUnixTimestamp();

    // dateTime minus UnixBaseDateTime in seconds, the fraction dropped toward zero; no time-zone conversion.
    static std::int64_t ToUnixTimestamp(const DateTime& dateTime);
    // ToUnixTimestamp(ToDateTime(text)).
    static std::int64_t ToUnixTimestamp(std::string_view text);

    // Parses `text` exactly in DateFormat with the invariant culture: "/" and ":" literally, exactly one blank
    // between date and time, nothing before or after. Raises FormatException otherwise or for an impossible date.
    static DateTime ToDateTime(std::string_view text);

    // dateTime in DateFormat with the device's current culture (engine::Application::CurrentCulture()): that
    // culture's date and time separators stand for "/" and ":", and its calendar counts the day, month and year.
    static std::string ToString(const DateTime& dateTime);

    // "45s" up to 59 seconds (negative values included), "m:s" unpadded up to 3599, then "hh:mm:ss" with a leading
    // "d." from one day on.
    static std::string GetHumanReadableDuration(std::int64_t durationInSeconds);

    // Whether lastTimestamp + delayInSeconds is strictly less than GetUnixTimestamp().
    static bool IsDelayPassed(std::int64_t lastTimestamp, std::int64_t delayInSeconds);
};

}  // namespace framework
