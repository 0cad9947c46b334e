/*
 * Exercises the tick-based date value and the helper that turns it into timestamps, fixed-format
 * text, duration text and a delay verdict. Cases that depend on the present moment install a
 * virtual clock, and cases that format dates install a culture. Both are scoped objects, so a test
 * must keep them alive until its last assertion. Expected values are written as literals rather
 * than recomputed, so an error in the conversion arithmetic cannot hide in the expectation.
 */
#include "framework/date_time_helper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

#include "framework/exceptions.h"
#include "platform/engine/testing/scoped_application.h"
#include "platform/engine/testing/scoped_time.h"

namespace framework {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::system_clock;

// The milliseconds are added after the seconds, so for a negative start they move the time toward
// zero: UnixTime(-1, 100) is 0.9 s before 1970, not 1.1 s. The C++20 system_clock counts from
// 1970-01-01 in universal time, which makes the first argument a Unix timestamp.
system_clock::time_point UnixTime(std::int64_t secondsSinceEpoch, std::int64_t extraMilliseconds = 0) {
    return system_clock::time_point{seconds{secondsSinceEpoch}} + milliseconds{extraMilliseconds};
}

// ----- DateTime -----------------------------------------------------------------------------------------------

TEST(DateTimeTest, ComponentsRoundTrip) {
    // Each component has a different value, so two swapped getters would show up, and 29 February
    // also exercises the leap year.
    const DateTime value(2024, 2, 29, 23, 59, 58, 123);
    EXPECT_EQ(value.Year(), 2024);
    EXPECT_EQ(value.Month(), 2);
    EXPECT_EQ(value.Day(), 29);
    EXPECT_EQ(value.Hour(), 23);
    EXPECT_EQ(value.Minute(), 59);
    EXPECT_EQ(value.Second(), 58);
    EXPECT_EQ(value.Millisecond(), 123);
    // Seven fraction digits match the 100 ns tick: 123 ms is 1,230,000 ticks.
    EXPECT_EQ(value.ToIsoString(), "2024-02-29 23:59:58.1230000");
}

TEST(DateTimeTest, CountsTicksFromYearOne) {
    EXPECT_EQ(DateTime().TicksSinceYearOne(), 0);
    EXPECT_EQ(DateTime(1, 1, 1).TicksSinceYearOne(), 0);
    // 719,162 days times 864,000,000,000 ticks per day, the same product as UnixEpochTicks.
    EXPECT_EQ(DateTime(1970, 1, 1).TicksSinceYearOne(), 621'355'968'000'000'000LL);
    // The constructor goes no finer than a millisecond, which is 10,000 ticks. The last instant it
    // can build therefore lies 9,999 ticks below MaxTicks, and only FromTicks or arithmetic
    // reaches the rest.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).TicksSinceYearOne() + 9'999, DateTime::MaxTicks);
    EXPECT_EQ(DateTime::FromTicks(DateTime::MaxTicks).Year(), 9999);
}

TEST(DateTimeTest, RejectsImpossibleComponents) {
    // Day 29 passes the plain 1 to 31 range test, so this case depends on the calendar check
    // date.ok(). The cases after it are caught by simple bounds.
    EXPECT_THROW(DateTime(2023, 2, 29), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(0, 1, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(10000, 1, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2023, 13, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2023, 1, 1, 24), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2023, 1, 1, 0, 60), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::FromTicks(-1), ArgumentOutOfRangeException);
    // MaxTicks is about 3.2e18, well under the 64-bit limit of about 9.2e18, so the argument
    // itself does not overflow and the range check sees the true value.
    EXPECT_THROW(DateTime::FromTicks(DateTime::MaxTicks + 1), ArgumentOutOfRangeException);
}

TEST(DateTimeTest, ComparesAndSubtracts) {
    const DateTime a(2020, 1, 1);
    const DateTime b(2020, 1, 2);
    EXPECT_LT(a, b);
    EXPECT_EQ(a, DateTime(2020, 1, 1, 0, 0, 0));
    // Subtracting two dates gives a Ticks duration. Chrono compares it with hours by converting
    // both to a common unit, and whole hours also convert to Ticks implicitly in the two lines
    // below.
    EXPECT_EQ(b - a, std::chrono::hours{24});
    EXPECT_EQ(a + std::chrono::hours{24}, b);
    EXPECT_EQ(b - std::chrono::hours{24}, a);
    // One tick past either end must raise rather than wrap or clamp.
    EXPECT_THROW(DateTime() - DateTime::Ticks{1}, ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::FromTicks(DateTime::MaxTicks) + DateTime::Ticks{1}, ArgumentOutOfRangeException);
}

TEST(DateTimeTest, FromTimePointKeepsTheReading) {
    EXPECT_EQ(DateTime::FromTimePoint(UnixTime(0)), DateTime(1970, 1, 1));
    // 86,400 s is one full day and 61 s is one minute and one second, hence 2 January 00:01:01
    // plus 5 ms.
    EXPECT_EQ(DateTime::FromTimePoint(UnixTime(86'400 + 61, 5)), DateTime(1970, 1, 2, 0, 1, 1, 5));
    // A time before 1970 has a negative Unix count but still a positive count from year one, so it
    // must land on the previous day at 23:59:59.
    EXPECT_EQ(DateTime::FromTimePoint(UnixTime(-1)), DateTime(1969, 12, 31, 23, 59, 59));
}

// ----- Constants ----------------------------------------------------------------------------------------------

TEST(DateTimeHelperTest, Constants) {
    EXPECT_EQ(DateTimeHelper::UnixBaseDateTime, DateTime(1970, 1, 1, 0, 0, 0));
    EXPECT_EQ(DateTimeHelper::DateFormat, "dd/MM/yyyy H:mm");
    EXPECT_EQ(DateTimeHelper::Provider, "");
}

// ----- Timestamps ---------------------------------------------------------------------------------------------

TEST(DateTimeHelperTest, GetUnixTimestampDropsTheFraction) {
    // GetUnixTimestamp takes its time from the clock installed here, so the result does not depend
    // on the machine. At 59.9 s rounding would give 60, while dropping the fraction gives 59.
    engine::ScopedVirtualTime time(UnixTime(59, 900));
    EXPECT_EQ(DateTimeHelper::GetUnixTimestamp(), 59);
    time.Clock().Advance(milliseconds{100});
    EXPECT_EQ(DateTimeHelper::GetUnixTimestamp(), 60);
    time.Clock().SetUtcNow(UnixTime(1'700'000'000, 999));
    EXPECT_EQ(DateTimeHelper::GetUnixTimestamp(), 1'700'000'000);
}

// Truncation and flooring differ only for negative fractions: -0.9 s gives 0 and -1.5 s gives -1,
// where flooring would give -1 and -2. As a result, the whole second before 1970 shares timestamp
// 0 with the second after it.
TEST(DateTimeHelperTest, GetUnixTimestampBefore1970TruncatesTowardZero) {
    engine::ScopedVirtualTime time(UnixTime(-1, 100));  // -0.9 s
    EXPECT_EQ(DateTimeHelper::GetUnixTimestamp(), 0);
    time.Clock().SetUtcNow(UnixTime(-2, 500));  // -1.5 s
    EXPECT_EQ(DateTimeHelper::GetUnixTimestamp(), -1);
}

TEST(DateTimeHelperTest, ToUnixTimestampOfADateTime) {
    EXPECT_EQ(DateTimeHelper::ToUnixTimestamp(DateTime(1970, 1, 1)), 0);
    EXPECT_EQ(DateTimeHelper::ToUnixTimestamp(DateTime(1970, 1, 1, 0, 0, 59, 999)), 59);
    // 5 March 2024 is 19,787 days after the epoch: 19,787 * 86,400 = 1,709,596,800, and 7:05 adds
    // 25,500 s.
    EXPECT_EQ(DateTimeHelper::ToUnixTimestamp(DateTime(2024, 3, 5, 7, 5)), 1'709'622'300);
    // Toward zero before 1970.
    EXPECT_EQ(DateTimeHelper::ToUnixTimestamp(DateTime(1969, 12, 31, 23, 59, 59, 500)), 0);
    EXPECT_EQ(DateTimeHelper::ToUnixTimestamp(DateTime(1969, 12, 31, 23, 59, 58, 500)), -1);
    // Minus 719,162 days of 86,400 s. The result does not fit in 32 bits, so timestamps have to
    // stay 64-bit.
    EXPECT_EQ(DateTimeHelper::ToUnixTimestamp(DateTime(1, 1, 1)), -62'135'596'800LL);
}

TEST(DateTimeHelperTest, ToUnixTimestampOfAText) {
    // The text is day first, so it names 5 March and gives the same number as the DateTime
    // overload above.
    EXPECT_EQ(DateTimeHelper::ToUnixTimestamp("05/03/2024 7:05"), 1'709'622'300);
    EXPECT_EQ(DateTimeHelper::ToUnixTimestamp(std::string("01/01/1970 0:00")), 0);
    // The parser's FormatException reaches the caller of the timestamp overload.
    EXPECT_THROW(DateTimeHelper::ToUnixTimestamp("5/03/2024 7:05"), FormatException);
}

// ----- ToDateTime ---------------------------------------------------------------------------------------------

TEST(DateTimeHelperTest, ToDateTimeParsesTheExactFormat) {
    EXPECT_EQ(DateTimeHelper::ToDateTime("05/03/2024 7:05"), DateTime(2024, 3, 5, 7, 5));
    EXPECT_EQ(DateTimeHelper::ToDateTime("31/12/1999 23:59"), DateTime(1999, 12, 31, 23, 59));
    EXPECT_EQ(DateTimeHelper::ToDateTime("29/02/2024 0:00"), DateTime(2024, 2, 29));
    // The one-digit hour also takes two digits.
    EXPECT_EQ(DateTimeHelper::ToDateTime("05/03/2024 07:05"), DateTime(2024, 3, 5, 7, 5));
    // Year one is the lowest year DateTime can hold, so this text parses to tick 0.
    EXPECT_EQ(DateTimeHelper::ToDateTime("01/01/0001 0:00"), DateTime(1, 1, 1));
}

TEST(DateTimeHelperTest, ToDateTimeRejectsAnyOtherShape) {
    for (const char* text : {
             "5/03/2024 7:05",      // one-digit day
             "05/3/2024 7:05",      // one-digit month
             "05/03/24 7:05",       // two-digit year
             "05/03/2024 7",        // missing minute
             "05/03/2024 7:5",      // one-digit minute
             "05/03/2024 7:05 ",    // trailing blank
             " 05/03/2024 7:05",    // leading blank
             "05/03/2024  7:05",    // two blanks
             "05-03-2024 7:05",     // other date separator
             "05.03.2024 7:05",     // other date separator
             "05/03/2024 7.05",     // other time separator
             "05/03/2024 123:05",   // three-digit hour
             "05/03/2024 7:05:00",  // seconds
             "05/03/2024T7:05",     // no blank
             "",                    // nothing
             "０5/03/2024 7:05",    // a non-ASCII digit
         }) {
        // The text is printed between quotes because some cases differ only by a leading or
        // trailing blank.
        EXPECT_THROW(DateTimeHelper::ToDateTime(text), FormatException) << "'" << text << "'";
    }
}

TEST(DateTimeHelperTest, ToDateTimeRejectsImpossibleDates) {
    // These texts have the right shape but impossible values. The DateTime constructor reports
    // such values as ArgumentOutOfRangeException, whereas the parser has to report
    // FormatException, so callers handle bad shape and bad value alike.
    for (const char* text : {"31/02/2024 1:00", "29/02/2023 1:00", "00/01/2024 1:00", "01/13/2024 1:00",
                             "01/00/2024 1:00", "01/01/0000 1:00", "01/01/2024 24:00", "01/01/2024 1:60"}) {
        EXPECT_THROW(DateTimeHelper::ToDateTime(text), FormatException) << text;
    }
    // The loop above already establishes that this text throws. This block pins the message, which
    // quotes the input as it was given.
    try {
        DateTimeHelper::ToDateTime("31/02/2024 1:00");
    } catch (const FormatException& error) {
        EXPECT_STREQ(error.what(), "String '31/02/2024 1:00' was not recognized as a valid DateTime.");
    }
}

// ----- ToString -----------------------------------------------------------------------------------------------

TEST(DateTimeHelperTest, ToStringInTheDefaultCulture) {
    engine::ScopedCulture culture("en-US");
    EXPECT_EQ(DateTimeHelper::ToString(DateTime(2024, 3, 5, 7, 5)), "05/03/2024 7:05");
    // The 59 seconds are dropped, not rounded up into the next minute, which here would also have
    // changed the year.
    EXPECT_EQ(DateTimeHelper::ToString(DateTime(2024, 12, 31, 23, 59, 59)), "31/12/2024 23:59");
    EXPECT_EQ(DateTimeHelper::ToString(DateTime(2024, 1, 1, 0, 0)), "01/01/2024 0:00");
    // The year is padded to four digits, the width the parser demands.
    EXPECT_EQ(DateTimeHelper::ToString(DateTime(987, 1, 1, 0, 0)), "01/01/0987 0:00");
}

TEST(DateTimeHelperTest, ToStringRoundTripsWhereTheSeparatorsAreTheInvariantOnes) {
    for (const char* name : {"en-US", "fr-FR", "en-GB", ""}) {
        engine::ScopedCulture culture(name);
        // The value has no seconds because the format cannot carry them; a nonzero second would be
        // lost and the comparison would fail.
        const DateTime value(2021, 11, 9, 18, 42);
        EXPECT_EQ(DateTimeHelper::ToDateTime(DateTimeHelper::ToString(value)), value) << name;
    }
}

TEST(DateTimeHelperTest, ToStringUsesTheCulturesSeparators) {
    const DateTime value(2024, 3, 5, 7, 5);
    {
        engine::ScopedCulture culture("de-DE");
        EXPECT_EQ(DateTimeHelper::ToString(value), "05.03.2024 7:05");
        // Formatting follows the current culture while parsing accepts only "/" and ":". Text
        // meant to be read back must therefore not be produced under a culture like this one.
        EXPECT_THROW(DateTimeHelper::ToDateTime(DateTimeHelper::ToString(value)), FormatException);
    }
    {
        engine::ScopedCulture culture("nl-NL");
        EXPECT_EQ(DateTimeHelper::ToString(value), "05-03-2024 7:05");
    }
    {
        // Finnish, like Danish below, replaces the time separator as well as the date separator,
        // so both must come from the culture.
        engine::ScopedCulture culture("fi-FI");
        EXPECT_EQ(DateTimeHelper::ToString(value), "05.03.2024 7.05");
    }
    {
        engine::ScopedCulture culture("da-DK");
        EXPECT_EQ(DateTimeHelper::ToString(value), "05.03.2024 7.05");
    }
    {
        // Directional marks around the separator are not part of it.
        engine::ScopedCulture culture("ar-SA");
        // U+200F is the right-to-left mark. If it were copied along with the separator, the text
        // would look the same but hold extra characters.
        EXPECT_EQ(DateTimeHelper::ToString(value).find("\u200F"), std::string::npos);
    }
}

TEST(DateTimeHelperTest, ToStringCountsTheYearInTheCulturesCalendar) {
    const DateTime value(2024, 3, 5, 7, 5);
    {
        engine::ScopedCulture culture("th-TH");  // Buddhist era
        // The Buddhist year is the Gregorian year plus 543: 2024 becomes 2567, while day and month
        // stay the same.
        EXPECT_EQ(DateTimeHelper::ToString(value), "05/03/2567 7:05");
    }
    {
        engine::ScopedCulture culture("fa-IR");  // Persian calendar: 15 Esfand 1402
        // Here the calendar changes day, month and year together, so replacing the year alone
        // would not be enough. Esfand is the twelfth month.
        EXPECT_EQ(DateTimeHelper::ToString(value), "15/12/1402 7:05");
    }
    {
        engine::ScopedCulture culture("ar-SA");  // Umm al-Qura calendar: 24 Sha'ban 1445
        EXPECT_EQ(DateTimeHelper::ToString(value), "24/08/1445 7:05");
    }
    {
        // Gregorian dates stay proleptic before the 1582 reform.
        engine::ScopedCulture culture("en-US");
        // A calendar that switches to Julian dates before the reform would print a different day
        // here.
        EXPECT_EQ(DateTimeHelper::ToString(DateTime(1000, 6, 15, 12, 0)), "15/06/1000 12:00");
        // This scope opens while the en-US one is still alive. The inner culture is the one in
        // effect, and the two are destroyed in reverse order.
        engine::ScopedCulture buddhist("th-TH");
        EXPECT_EQ(DateTimeHelper::ToString(DateTime(1000, 6, 15, 12, 0)), "15/06/1543 12:00");
    }
}

TEST(DateTimeHelperTest, ToStringFallsBackToTheInvariantCultureForUnknownNames) {
    const DateTime value(2024, 3, 5, 7, 5);
    // A malformed name must not make formatting fail; it yields the invariant separators and the
    // Gregorian calendar.
    for (const char* name : {"", "not a culture!!"}) {
        engine::ScopedCulture culture(name);
        EXPECT_EQ(DateTimeHelper::ToString(value), "05/03/2024 7:05") << name;
    }
}

// ----- Durations ----------------------------------------------------------------------------------------------

TEST(DateTimeHelperTest, GetHumanReadableDurationBoundaries) {
    // Each pair sits on either side of a form change: 59 to 60 leaves the seconds form, and 3599
    // to 3600 moves from unpadded to two-digit fields.
    EXPECT_EQ(DateTimeHelper::GetHumanReadableDuration(59), "59s");
    EXPECT_EQ(DateTimeHelper::GetHumanReadableDuration(60), "1:0");
    EXPECT_EQ(DateTimeHelper::GetHumanReadableDuration(3599), "59:59");
    EXPECT_EQ(DateTimeHelper::GetHumanReadableDuration(3600), "01:00:00");
}

TEST(DateTimeHelperTest, GetHumanReadableDurationForms) {
    EXPECT_EQ(DateTimeHelper::GetHumanReadableDuration(45), "45s");
    EXPECT_EQ(DateTimeHelper::GetHumanReadableDuration(0), "0s");
    EXPECT_EQ(DateTimeHelper::GetHumanReadableDuration(-5), "-5s");
    // Negative input stays in the seconds form whatever its size, so 4,000 s is not split into
    // hours and minutes.
    EXPECT_EQ(DateTimeHelper::GetHumanReadableDuration(-4000), "-4000s");
    // Fields are unpadded below one hour, so "1:5" means one minute and five seconds, not 1:50.
    EXPECT_EQ(DateTimeHelper::GetHumanReadableDuration(65), "1:5");
    EXPECT_EQ(DateTimeHelper::GetHumanReadableDuration(600), "10:0");
    EXPECT_EQ(DateTimeHelper::GetHumanReadableDuration(3661), "01:01:01");
    EXPECT_EQ(DateTimeHelper::GetHumanReadableDuration(86'399), "23:59:59");
    EXPECT_EQ(DateTimeHelper::GetHumanReadableDuration(86'400), "1.00:00:00");
    EXPECT_EQ(DateTimeHelper::GetHumanReadableDuration(86'400 + 3600 + 60 + 1), "1.01:01:01");
    // The day count is neither padded nor capped at one digit, and five seconds past twelve days
    // still shows the zero hours and minutes.
    EXPECT_EQ(DateTimeHelper::GetHumanReadableDuration(12 * 86'400 + 5), "12.00:00:05");
}

// ----- Delays -------------------------------------------------------------------------------------------------

TEST(DateTimeHelperTest, IsDelayPassedIsStrict) {
    engine::ScopedVirtualTime time(UnixTime(1'000));
    // 900 + 100 equals the current 1,000, and equality does not count as passed. One second later
    // 1,000 < 1,001 holds.
    EXPECT_FALSE(DateTimeHelper::IsDelayPassed(900, 100));
    time.Clock().Advance(seconds{1});
    EXPECT_TRUE(DateTimeHelper::IsDelayPassed(900, 100));
    EXPECT_FALSE(DateTimeHelper::IsDelayPassed(2'000, 0));
    EXPECT_TRUE(DateTimeHelper::IsDelayPassed(0, 0));
}

// The maximum plus 1 becomes the minimum 64-bit value, which is less than 1,000, so the delay
// counts as passed. A huge timestamp combined with a positive delay therefore does not mean "not
// yet".
TEST(DateTimeHelperTest, IsDelayPassedWrapsOnOverflow) {
    engine::ScopedVirtualTime time(UnixTime(1'000));
    // The sum wraps to a very negative number, which lies in the past.
    EXPECT_TRUE(DateTimeHelper::IsDelayPassed(std::numeric_limits<std::int64_t>::max(), 1));
}

}  // namespace
}  // namespace framework
