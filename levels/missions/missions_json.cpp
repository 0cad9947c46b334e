/*
 * Turns dates and configuration records into and out of text. WriteLocalDateTime and
 * ReadLocalDateTime are a pair used for a stored set's EndTime; the reader walks fixed character
 * positions with Digits and Expect, and its failures all end in BadDate. The from_json overloads
 * supply the concrete records that the header's templates reach while ParseMissionsConfiguration
 * fills a configuration. No state is kept between calls.
 */
#include "levels/missions/missions_json.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>

#include <fmt/format.h>

namespace levels {

std::string WriteLocalDateTime(const framework::DateTime& local, std::chrono::seconds utcOffset) {
    const std::int64_t fraction = local.TicksSinceYearOne() % framework::DateTime::TicksPerSecond;
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", local.Year(), local.Month(), local.Day(),
                                   local.Hour(), local.Minute(), local.Second());
    // A whole second must skip this block: with seven zeros everything would be erased and a bare
    // dot left.
    if (fraction != 0) {
        // Leading zeros carry the scale: 50000 ticks become "0050000", trimmed to ".005"; unpadded
        // they would read as half a second.
        std::string digits = fmt::format("{:07}", fraction);
        digits.erase(digits.find_last_not_of('0') + 1);
        text += "." + digits;
    }
    // Sign and size are split so that hours and minutes print as positive numbers: -19800 seconds
    // give -330 minutes, written "-05:30". Seconds beyond a full minute are dropped.
    const std::int64_t minutes = utcOffset.count() / 60;
    const std::int64_t magnitude = std::llabs(minutes);
    text += fmt::format("{}{:02}:{:02}", minutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return text;
}

namespace {

[[noreturn]] void BadDate() {
    throw RunningMissionsFormatException("EndTime is not an ISO 8601 date and time");
}

// Reads exactly `count` digits; a short text, a sign or a space raises the format exception.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size())
        BadDate();
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            BadDate();
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

void Expect(std::string_view text, std::size_t at, char c) {
    if (at >= text.size() || text[at] != c)
        BadDate();
}

}  // namespace

framework::DateTime ReadLocalDateTime(std::string_view text, std::chrono::seconds localOffset) {
    const int year = Digits(text, 0, 4);
    Expect(text, 4, '-');
    const int month = Digits(text, 5, 2);
    Expect(text, 7, '-');
    const int day = Digits(text, 8, 2);
    Expect(text, 10, 'T');
    const int hour = Digits(text, 11, 2);
    Expect(text, 13, ':');
    const int minute = Digits(text, 14, 2);
    Expect(text, 16, ':');
    const int second = Digits(text, 17, 2);
    std::size_t at = 19;
    std::int64_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        int digits = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // An eighth digit is finer than a tick and is refused, not rounded.
            if (digits == 7)
                BadDate();
            fraction = fraction * 10 + (text[at] - '0');
            ++digits;
            ++at;
        }
        if (digits == 0)
            BadDate();
        // Scales a short fraction up to ticks: ".25" is read as 25 and multiplied by ten five
        // times, giving 2500000.
        for (; digits < 7; ++digits)
            fraction *= 10;
    }
    // Stays empty when no offset is written; the time then counts as local already.
    std::optional<std::chrono::seconds> written;
    if (at < text.size() && text[at] == 'Z') {
        written = std::chrono::seconds{0};
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at] == '-' ? -1 : 1;
        const int hours = Digits(text, at + 1, 2);
        Expect(text, at + 3, ':');
        const int minutes = Digits(text, at + 4, 2);
        // The limits are checked separately, so "+14:59" still passes.
        if (hours > 14 || minutes > 59)
            BadDate();
        written = std::chrono::seconds{sign * (hours * 3600 + minutes * 60)};
        at += 6;
    }
    if (at != text.size())
        BadDate();
    // Digits checks only the form. Range errors raised by DateTime, in construction or in the
    // shift, become the same format exception.
    try {
        framework::DateTime value =
            framework::DateTime(year, month, day, hour, minute, second) + framework::DateTime::Ticks{fraction};
        // With "09:30+01:00" and a local offset of two hours, 3600 seconds are added and the
        // result is 10:30.
        if (written && *written != localOffset)
            value = value + std::chrono::duration_cast<framework::DateTime::Ticks>(localOffset - *written);
        return value;
    } catch (const framework::ArgumentOutOfRangeException&) {
        BadDate();
    }
}

void from_json(const nlohmann::ordered_json& json, PlayerCompletedLevelsAndMissionTotalSteps& record) {
    json::ReadMember(json, "mincl", record.MinCompletedLevel, json::Optional);
    json::ReadMember(json, "maxcl", record.MaxCompletedLevel, json::Optional);
    json::ReadMember(json, "ts", record.TotalSteps, json::Optional);
}

void from_json(const nlohmann::ordered_json& json, MissionLevelConfigurationData& record) {
    json::ReadMember(json, "Variants", record.Variants, json::Optional);
}

MissionsConfiguration<MissionLevelConfigurationData> ParseMissionsConfiguration(std::string_view text) {
    MissionsConfiguration<MissionLevelConfigurationData> configuration;
    // Errors pass through untranslated here, unlike in ReadRunningMissions, so callers must catch
    // the JSON exceptions themselves.
    json::ReadValue(json::ParseText<nlohmann::ordered_json>(text), configuration);
    return configuration;
}

}  // namespace levels
