#include "framework/date_time_helper.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "platform/engine/application.h"
#include "platform/engine/time_source.h"

namespace framework {

// ---------------------------------------------------------------------------------------------------------------
// DateTime

std::chrono::year_month_day DateTime::Date() const {
    const std::int64_t daysSinceUnixEpoch = ticks_ / TicksPerDay - UnixEpochTicks / TicksPerDay;
    return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{daysSinceUnixEpoch}}};
}

int DateTime::Year() const {
    return static_cast<int>(Date().year());
}
int DateTime::Month() const {
    return static_cast<int>(static_cast<unsigned>(Date().month()));
}
int DateTime::Day() const {
    return static_cast<int>(static_cast<unsigned>(Date().day()));
}

DateTime DateTime::FromTimePoint(std::chrono::system_clock::time_point timePoint) {
    const auto sinceUnixEpoch = std::chrono::floor<Ticks>(timePoint.time_since_epoch());
    return FromTicks(UnixEpochTicks + sinceUnixEpoch.count());
}

DateTime DateTime::operator+(Ticks duration) const {
    // Checked before adding, so that no signed overflow can happen.
    if (duration.count() > MaxTicks - ticks_ || duration.count() < -ticks_) {
        throw ArgumentOutOfRangeException("value",
                                          "The added or subtracted value results in an un-representable "
                                          "DateTime.");
    }
    return FromTicks(ticks_ + duration.count());
}

DateTime DateTime::operator-(Ticks duration) const {
    if (duration.count() == INT64_MIN) {
        throw ArgumentOutOfRangeException("value",
                                          "The added or subtracted value results in an un-representable "
                                          "DateTime.");
    }
    return *this + Ticks{-duration.count()};
}

std::string DateTime::ToIsoString() const {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:07}", Year(), Month(), Day(), Hour(), Minute(), Second(),
                       TimeOfDayTicks() % TicksPerSecond);
}

// ---------------------------------------------------------------------------------------------------------------
// DateTimeHelper

namespace {

[[noreturn]] void ThrowBadDateTime(std::string_view text) {
    throw FormatException(fmt::format("String '{}' was not recognized as a valid DateTime.", text));
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads between minDigits and maxDigits ASCII digits at `pos` (as many as there are, up to maxDigits).
bool ReadDigits(std::string_view text, std::size_t& pos, int minDigits, int maxDigits, int& value) {
    int count = 0;
    value = 0;
    while (count < maxDigits && pos < text.size() && IsAsciiDigit(text[pos])) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++count;
    }
    return count >= minDigits;
}

bool ReadLiteral(std::string_view text, std::size_t& pos, char expected) {
    if (pos < text.size() && text[pos] == expected) {
        ++pos;
        return true;
    }
    return false;
}

// The date and time separators of a culture and whether its dates are counted in the proleptic Gregorian calendar.
struct CultureDateData {
    bool invariant = true;
    std::string dateSeparator = "/";
    std::string timeSeparator = ":";
};

std::string ToUtf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

// Position of the first pattern letter from `parts` at or after `start`, outside quoted text; npos when none.
std::size_t IndexOfPart(std::string_view pattern, std::size_t start, std::string_view parts) {
    bool inQuote = false;
    for (std::size_t i = start; i < pattern.size(); ++i) {
        if (pattern[i] == '\'') {
            inQuote = !inQuote;
        } else if (!inQuote && parts.find(pattern[i]) != std::string_view::npos) {
            return i;
        }
    }
    return std::string_view::npos;
}

// Quoted text as the pattern means it, without directional marks, which steer the layout but are no separator.
std::string UnescapeSeparator(std::string_view raw) {
    std::string result;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\'') {
            if (i + 1 < raw.size() && raw[i + 1] == '\'') {
                result += '\'';
                ++i;
            }
            continue;
        }
        result += raw[i];
    }
    for (std::string_view mark : {"\u200E", "\u200F", "\u061C"}) {
        for (std::size_t at = result.find(mark); at != std::string::npos; at = result.find(mark)) {
            result.erase(at, mark.size());
        }
    }
    return result;
}

// The text between the first run of pattern letters from `parts` and the next one ("/" in "M/d/yy").
std::string SeparatorOf(std::string_view pattern, std::string_view parts) {
    std::size_t index = IndexOfPart(pattern, 0, parts);
    if (index == std::string_view::npos) {
        return {};
    }
    const char letter = pattern[index];
    while (index < pattern.size() && pattern[index] == letter) {
        ++index;
    }
    const std::size_t end = IndexOfPart(pattern, index, parts);
    if (end == std::string_view::npos) {
        return {};
    }
    return UnescapeSeparator(pattern.substr(index, end - index));
}

bool IsInvariantName(const std::string& culture) {
    return culture.empty() || culture == "iv" || culture == "und" || culture == "invariant";
}

// Locale from a BCP 47 name; bogus when the name is not one.
icu::Locale LocaleOf(const std::string& culture) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(culture, status);
    if (U_FAILURE(status)) {
        locale.setToBogus();
    }
    return locale;
}

std::string PatternOf(icu::DateFormat* format) {
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format);
    if (simple == nullptr) {
        return {};
    }
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    return ToUtf8(pattern);
}

CultureDateData LoadCultureDateData(const std::string& culture) {
    CultureDateData data;
    if (IsInvariantName(culture)) {
        return data;
    }
    const icu::Locale locale = LocaleOf(culture);
    if (locale.isBogus()) {
        return data;
    }
    std::unique_ptr<icu::DateFormat> dateFormat(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
    std::unique_ptr<icu::DateFormat> timeFormat(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, locale));
    if (dateFormat == nullptr || timeFormat == nullptr) {
        return data;
    }
    std::string dateSeparator = SeparatorOf(PatternOf(dateFormat.get()), "dyM");
    std::string timeSeparator = SeparatorOf(PatternOf(timeFormat.get()), "HhKkms");
    data.invariant = false;
    // A pattern with no separator to read (a single field) keeps the invariant culture's one.
    if (!dateSeparator.empty()) {
        data.dateSeparator = std::move(dateSeparator);
    }
    if (!timeSeparator.empty()) {
        data.timeSeparator = std::move(timeSeparator);
    }
    return data;
}

// The separators depend only on the culture, and reading them from ICU is slow: kept per culture name.
CultureDateData CultureDateDataOf(const std::string& culture) {
    static std::mutex mutex;
    static std::map<std::string, CultureDateData> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = cache.find(culture);
    if (found == cache.end()) {
        found = cache.emplace(culture, LoadCultureDateData(culture)).first;
    }
    return found->second;
}

struct CalendarDate {
    int year;
    int month;
    int day;
};

// The day, month and year of `dateTime` in the culture's own calendar. The Gregorian calendar is counted
// proleptically, as DateTime is; other calendars come from ICU.
CalendarDate CalendarDateOf(const DateTime& dateTime, const std::string& culture, bool invariant) {
    const CalendarDate gregorian{dateTime.Year(), dateTime.Month(), dateTime.Day()};
    if (invariant) {
        return gregorian;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), LocaleOf(culture), status));
    if (U_FAILURE(status) || calendar == nullptr || std::string_view(calendar->getType()) == "gregorian") {
        return gregorian;
    }
    if (auto* gregorianBased = dynamic_cast<icu::GregorianCalendar*>(calendar.get())) {
        // Buddhist, Japanese and Minguo calendars count Gregorian years differently; make them proleptic too.
        gregorianBased->setGregorianChange(-8.64e15, status);
    }
    // Whole days only: the time of day does not change the date in any calendar ICU counts from midnight.
    const std::int64_t days =
        dateTime.TicksSinceYearOne() / DateTime::TicksPerDay - DateTime::UnixEpochTicks / DateTime::TicksPerDay;
    calendar->setTime(static_cast<UDate>(days) * 86'400'000.0, status);
    const CalendarDate result{calendar->get(UCAL_YEAR, status), calendar->get(UCAL_MONTH, status) + 1,
                              calendar->get(UCAL_DATE, status)};
    return U_FAILURE(status) ? gregorian : result;
}

}  // namespace

std::int64_t DateTimeHelper::GetUnixTimestamp() {
    const auto sinceEpoch = engine::TimeSources::Current().UtcNow().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
}

std::int64_t DateTimeHelper::ToUnixTimestamp(const DateTime& dateTime) {
    // Integer division truncates toward zero, as the fraction must be dropped.
    return (dateTime - UnixBaseDateTime).count() / DateTime::TicksPerSecond;
}

std::int64_t DateTimeHelper::ToUnixTimestamp(std::string_view text) {
    return ToUnixTimestamp(ToDateTime(text));
}

DateTime DateTimeHelper::ToDateTime(std::string_view text) {
    // "dd/MM/yyyy H:mm": dd, MM, yyyy and mm take exactly their number of digits, H one or two.
    std::size_t pos = 0;
    int day = 0;
    int month = 0;
    int year = 0;
    int hour = 0;
    int minute = 0;
    const bool shapeMatches = ReadDigits(text, pos, 2, 2, day) && ReadLiteral(text, pos, '/') &&
                              ReadDigits(text, pos, 2, 2, month) && ReadLiteral(text, pos, '/') &&
                              ReadDigits(text, pos, 4, 4, year) && ReadLiteral(text, pos, ' ') &&
                              ReadDigits(text, pos, 1, 2, hour) && ReadLiteral(text, pos, ':') &&
                              ReadDigits(text, pos, 2, 2, minute) && pos == text.size();
    if (!shapeMatches || hour > 23 || minute > 59) {
        ThrowBadDateTime(text);
    }
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    if (year < 1 || !date.ok()) {
        ThrowBadDateTime(text);
    }
    return DateTime(year, month, day, hour, minute);
}

std::string DateTimeHelper::ToString(const DateTime& dateTime) {
    const std::string& culture = engine::Application::CurrentCulture();
    const CultureDateData data = CultureDateDataOf(culture);
    const CalendarDate date = CalendarDateOf(dateTime, culture, data.invariant);
    return fmt::format("{:02}{}{:02}{}{:04} {}{}{:02}", date.day, data.dateSeparator, date.month, data.dateSeparator,
                       date.year, dateTime.Hour(), data.timeSeparator, dateTime.Minute());
}

std::string DateTimeHelper::GetHumanReadableDuration(std::int64_t durationInSeconds) {
    const std::int64_t s = durationInSeconds;
    if (s <= 59) {
        return fmt::format("{}s", s);
    }
    if (s <= 3599) {
        return fmt::format("{}:{}", s / 60, s % 60);
    }
    const std::int64_t days = s / 86'400;
    const std::int64_t hours = s / 3600 % 24;
    const std::int64_t minutes = s / 60 % 60;
    const std::int64_t seconds = s % 60;
    if (days > 0) {
        return fmt::format("{}.{:02}:{:02}:{:02}", days, hours, minutes, seconds);
    }
    return fmt::format("{:02}:{:02}:{:02}", hours, minutes, seconds);
}

bool DateTimeHelper::IsDelayPassed(std::int64_t lastTimestamp, std::int64_t delayInSeconds) {
    // The sum wraps around on overflow, as the game's 64-bit arithmetic does, instead of being undefined.
    const auto deadline = static_cast<std::int64_t>(static_cast<std::uint64_t>(lastTimestamp) +
                                                    static_cast<std::uint64_t>(delayInSeconds));
    return deadline < GetUnixTimestamp();
}

}  // namespace framework
