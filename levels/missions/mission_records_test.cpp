/*
 * Checks the mission records without a scene: step counting and its signals, variant ranges, the
 * parsing of the configuration text, and the stored text of a running set. The stored-text tests
 * share one sample set and one expected text, which have to change together. Offsets from UTC are
 * passed in as seconds, so the expected times do not depend on the zone of the machine. Tables of
 * rows are used where many inputs share one check, with the input added to the failure message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "data/remote_config/remote_config_default_values_service.h"
#include "levels/missions/mission.h"
#include "levels/missions/mission_entities.h"
#include "levels/missions/missions_json.h"
#include "platform/json/json_fields.h"
#include "platform/json/json_text.h"

namespace levels {
namespace {

using Data = MissionLevelConfigurationData;
using ::testing::HasSubstr;

// A mission of kind 1, tier 2 and reward 20 with a count of the signals it emits. The subscription
// captures this object's address, so it has to stay where it was built: a copy's count would not
// follow the signals.
struct Counted {
    std::shared_ptr<Mission<Data>> mission;
    int signals = 0;
    rx::Subscription subscription;

    explicit Counted(std::int32_t totalSteps) : mission(std::make_shared<Mission<Data>>(1, 2, 20, totalSteps)) {
        subscription = rx::From(std::static_pointer_cast<IMissionUpdatedStream<Data>>(mission))
                           .Subscribe([this](const MissionUpdatedSignal<Data>& signal) {
                               // Compares pointers, so a signal carrying an equal copy of the
                               // mission would fail.
                               EXPECT_EQ(signal.Mission, mission);
                               ++signals;
                           });
    }
};

TEST(MissionsMission, SetCompletedStepsCapsAtTheTotalAndComparesBeforeTheCap) {
    Counted counted(5);
    auto& mission = *counted.mission;
    // A new mission already has 0 completed steps, so this request changes nothing and emits
    // nothing.
    mission.SetCompletedSteps(std::int32_t{0});
    EXPECT_EQ(counted.signals, 0);
    mission.SetCompletedSteps(std::int32_t{3});
    EXPECT_EQ(mission.CompletedSteps(), 3);
    EXPECT_FLOAT_EQ(mission.GetProgression(), 0.6f);
    EXPECT_FALSE(mission.Completed());
    EXPECT_EQ(counted.signals, 1);
    // The 64-bit overload follows the same rule: 3 is already stored, so the count stays at 1.
    mission.SetCompletedSteps(std::int64_t{3});
    EXPECT_EQ(counted.signals, 1);
    // Above the total: stored as the total, and every further such request emits again.
    mission.SetCompletedSteps(std::int64_t{9});
    mission.SetCompletedSteps(std::int64_t{9});
    EXPECT_EQ(mission.CompletedSteps(), 5);
    // One signal came from the step to 3 and one from each request for 9: the raw 9 is compared
    // with the stored value, first 3 and then 5, and differs both times.
    EXPECT_EQ(counted.signals, 3);
    EXPECT_TRUE(mission.Completed());
    EXPECT_EQ(mission.GetProgression(), 1.0f);
    // A negative count gives a progression of 0.
    mission.SetCompletedSteps(std::int32_t{-2});
    // Unclamped, -2 of 5 would be -0.4.
    EXPECT_EQ(mission.GetProgression(), 0.0f);
}

TEST(MissionsMission, DisplayedStepsAndCollectionEmitOncePerChange) {
    Counted counted(4);
    auto& mission = *counted.mission;
    // Displayed and completed steps both start at 0, so there is nothing to catch up with.
    mission.UpdateDisplayedCompletedSteps();
    EXPECT_EQ(counted.signals, 0);
    mission.SetCompletedSteps(std::int32_t{4});
    mission.UpdateDisplayedCompletedSteps();
    mission.UpdateDisplayedCompletedSteps();
    EXPECT_EQ(mission.DisplayedCompletedSteps(), 4);
    // One signal for the completed steps and one for the first display update; the second update
    // finds 4 already displayed.
    EXPECT_EQ(counted.signals, 2);
    mission.SetAsCollected();
    mission.SetAsCollected();
    EXPECT_TRUE(mission.Collected());
    EXPECT_EQ(counted.signals, 3);
}

TEST(MissionsMission, AMissionOfNoStepsNeverCompletes) {
    Counted counted(0);
    auto& mission = *counted.mission;
    // 0 / 0 in floating point is NaN, which compares false with every number, so completion cannot
    // be reached through it. MissionPopupRow::Refresh negates its comparison, so this NaN still
    // leads it to set the bar, to 0.
    EXPECT_TRUE(std::isnan(mission.GetProgression()));
    EXPECT_FALSE(mission.Completed());
    mission.SetCompletedSteps(std::int32_t{7});
    // The cap applies here too: 7 is cut to the total of 0, and reaching that total does not count
    // as completion.
    EXPECT_EQ(mission.CompletedSteps(), 0);
    EXPECT_FALSE(mission.Completed());
}

TEST(MissionsVariants, MatchOnTheRangeWithMinusOneAsNoUpperBound) {
    struct Row {
        PlayerCompletedLevelsAndMissionTotalSteps variant;
        std::int32_t count;
        bool matches;
    };
    // Both ends belong to the range: 10 matches 0..10 and 11 does not. Only -1 opens the upper
    // end; 9999 is an ordinary bound, so 10000 falls outside it. A negative minimum is compared
    // like any other number.
    const std::vector<Row> rows{
        {{0, 10, 1}, 0, true},    {{0, 10, 1}, 10, true},    {{0, 10, 1}, 11, false},
        {{11, 30, 1}, 10, false}, {{0, -1, 1}, 0, true},     {{0, -1, 1}, 99999, true},
        {{-5, 2, 1}, -3, true},   {{31, 9999, 1}, 31, true}, {{31, 9999, 1}, 10000, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.variant.Matches(row.count), row.matches)
            << row.variant.MinCompletedLevel << ".." << row.variant.MaxCompletedLevel << " with " << row.count;
}

TEST(MissionsConfigurationText, TheBuiltInTextReadsAsTheTable) {
    const auto configuration =
        ParseMissionsConfiguration(data::RemoteConfigDefaultValuesService::MissionsConfigurationJson);
    // Stops the test on a wrong count, since Missions[0] is indexed further down.
    ASSERT_EQ(configuration.Missions.size(), 4u);
    std::vector<std::vector<std::int32_t>> rows;
    for (const auto& kind : configuration.Missions)
        for (const auto& level : kind.Levels) {
            // Flattens a tier entry to kind, tier, reward and total steps, followed by the steps
            // of its variants in order, so rows may differ in length.
            std::vector<std::int32_t> row{kind.Id, level.LevelId, level.RewardAmount, level.TotalSteps};
            for (const auto& variant : level.Data.Variants)
                row.push_back(variant.TotalSteps);
            rows.push_back(row);
        }
    // The fourth column is 0 throughout because the entry's own steps are filled in later, by
    // ConfigurationsForPlayer, from the matching variant. In the first row a player with 31
    // completed levels gets 3 steps, from the third variant.
    const std::vector<std::vector<std::int32_t>> expected{
        {1, 1, 5, 0, 1, 2, 3},
        {1, 2, 20, 0, 2, 3, 4},
        {1, 3, 50, 0, 10},
        {2, 1, 5, 0, 5, 5, 5},
        {2, 2, 20, 0, 10, 10, 5},
        {2, 3, 50, 0, 30, 15, 10},
        {3, 2, 20, 0, 3, 3, 3},
        {3, 3, 50, 0, 5, 5, 5},
        {4, 1, 5, 0, 5000, 20000, 50000},
        {4, 2, 20, 0, 15000, 60000, 150000},
    };
    EXPECT_EQ(rows, expected);
    // The table above leaves out the variants' ranges, so one variant is compared whole.
    EXPECT_EQ(configuration.Missions[0].Levels[0].Data.Variants[2],
              (PlayerCompletedLevelsAndMissionTotalSteps{31, 9999, 3}));
}

TEST(MissionsConfigurationText, AbsentMembersKeepTheirDefaultsAndWrongKindsAreRefused) {
    const auto configuration = ParseMissionsConfiguration(
        R"({"Missions":[{"Id":2,"Levels":[{"Data":{}},{"LevelId":3,"Data":{"Variants":[{"ts":4}]}}]},{}],"Other":1})");
    ASSERT_EQ(configuration.Missions.size(), 2u);
    EXPECT_EQ(configuration.Missions[0].Levels[0], MissionLevelConfiguration<Data>{});
    // With only its steps given, the variant keeps the range 0..0 and would match just a count of
    // 0.
    EXPECT_EQ(configuration.Missions[0].Levels[1].Data.Variants[0],
              (PlayerCompletedLevelsAndMissionTotalSteps{0, 0, 4}));
    EXPECT_EQ(configuration.Missions[1].Id, 0);
    EXPECT_TRUE(ParseMissionsConfiguration("{}").Missions.empty());

    // Caught by hand rather than with EXPECT_THROW, because the path to the faulty member is
    // checked as well.
    try {
        (void)ParseMissionsConfiguration(R"({"Missions":[{"Id":1,"Levels":[{"LevelId":"one"}]}]})");
        FAIL() << "a text tier was read";
    } catch (const json::FieldError& error) {
        EXPECT_EQ(error.Path(), "Missions[0].Levels[0].LevelId");
    }
    // Text cut short is a syntax error, a different type from the field error for a value of the
    // wrong kind.
    EXPECT_THROW((void)ParseMissionsConfiguration("{\"Missions\": ["), json::SyntaxError);
}

TEST(MissionsLocalDateTime, WritesTheLocalTimeWithItsFractionAndOffset) {
    const framework::DateTime whole(2026, 12, 28, 9, 30, 5);
    // A whole second is written without a fraction.
    EXPECT_EQ(WriteLocalDateTime(whole, std::chrono::seconds{3600}), "2026-12-28T09:30:05+01:00");
    // A tick is 100 nanoseconds, so 2,500,000 ticks are 0.25 seconds, written without trailing
    // zeros. The negative offset of 19,800 seconds becomes -05:30.
    EXPECT_EQ(
        WriteLocalDateTime(whole + framework::DateTime::Ticks{2'500'000}, std::chrono::seconds{-(5 * 3600 + 1800)}),
        "2026-12-28T09:30:05.25-05:30");
    // The last tick needs all seven decimals, and a zero offset is written as +00:00, not as Z.
    EXPECT_EQ(WriteLocalDateTime(whole + framework::DateTime::Ticks{1234567}, std::chrono::seconds{0}),
              "2026-12-28T09:30:05.1234567+00:00");
    EXPECT_EQ(WriteLocalDateTime(framework::DateTime{}, std::chrono::seconds{0}), "0001-01-01T00:00:00+00:00");

    const auto back = whole + framework::DateTime::Ticks{1234567};
    // The text's offset equals the device's, so the clock time comes back unchanged.
    EXPECT_EQ(ReadLocalDateTime("2026-12-28T09:30:05.1234567+01:00", std::chrono::seconds{3600}), back);
    // Written elsewhere: moved to this device's offset.
    EXPECT_EQ(ReadLocalDateTime("2026-12-28T09:30:05.1234567Z", std::chrono::seconds{3600}),
              back + std::chrono::duration_cast<framework::DateTime::Ticks>(std::chrono::hours{1}));
    // Among the refused forms are a date alone, a point without digits, month 13, an offset cut
    // short, eight decimals where seven are the limit, and a trailing space.
    for (const char* bad : {"", "2026-12-28", "2026-12-28T09:30:05.", "2026-13-28T09:30:05", "2026-12-28T09:30:05+1",
                            "2026-12-28T09:30:05.12345678", "2026-12-28T09:30:05 "})
        EXPECT_THROW((void)ReadLocalDateTime(bad, std::chrono::seconds{0}), RunningMissionsFormatException) << bad;
}

// Two missions in opposite states: one under way with its displayed steps still at 0, the other
// complete, displayed and collected. Mixing up displayed and completed steps would therefore show
// in the first one's text.
std::shared_ptr<RunningMissions<Data>> SampleSet() {
    auto set = std::make_shared<RunningMissions<Data>>();
    // 5,000,000 ticks are half a second, the ".5" of the expected text.
    set->EndTime = framework::DateTime(2026, 12, 29, 8, 15, 0) + framework::DateTime::Ticks{5'000'000};
    auto first = std::make_shared<Mission<Data>>(4, 1, 5, 5000);
    first->SetCompletedSteps(std::int32_t{1125});
    auto second = std::make_shared<Mission<Data>>(2, 3, 50, 30);
    second->SetCompletedSteps(std::int32_t{30});
    // Has to follow the completed steps, since it copies their current value; called earlier, it
    // would leave 0 displayed.
    second->UpdateDisplayedCompletedSteps();
    second->SetAsCollected();
    set->Missions = {first, second};
    return set;
}

// The literals join into one line without spaces between members. Member order matters, as the
// comparison is exact and the reader wants the type tag first. The +01:00 comes from the offset of
// 3600 seconds that the test passes when writing.
constexpr const char* kGolden =
    R"({"EndTime":"2026-12-29T08:15:00.5+01:00","Missions":[)"
    R"({"$type":"Missions.Entities.Mission`1[[Tessaroon.Scripts.Missions.Entities.MissionLevelConfigurationData, Assembly-CSharp]], Missions",)"
    R"("MissionConfigurationId":4,"LevelId":1,"RewardAmount":5,"TotalSteps":5000,"DisplayedCompletedSteps":0,"CompletedSteps":1125,"Collected":false},)"
    R"({"$type":"Missions.Entities.Mission`1[[Tessaroon.Scripts.Missions.Entities.MissionLevelConfigurationData, Assembly-CSharp]], Missions",)"
    R"("MissionConfigurationId":2,"LevelId":3,"RewardAmount":50,"TotalSteps":30,"DisplayedCompletedSteps":30,"CompletedSteps":30,"Collected":true}]})";

TEST(MissionsStoredText, TheSetIsWrittenExactlyAndReadBack) {
    const auto set = SampleSet();
    const std::string text = WriteRunningMissions(*set, std::chrono::seconds{3600});
    EXPECT_EQ(text, kGolden);

    // Read with the offset used for writing; another one would shift the end time and fail the
    // next check.
    const auto read = ReadRunningMissions<Data>(text, std::chrono::seconds{3600});
    EXPECT_EQ(read->EndTime, set->EndTime);
    ASSERT_EQ(read->Missions.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& a = *set->Missions[i];
        const auto& b = *read->Missions[i];
        // Gathers the fields of each mission in a list of one integer type, with Collected as 0 or
        // 1, so a failure prints them all together.
        EXPECT_EQ(std::vector<std::int64_t>({a.MissionConfigurationId(), a.LevelId(), a.RewardAmount(), a.TotalSteps(),
                                             a.DisplayedCompletedSteps(), a.CompletedSteps(), a.Collected()}),
                  std::vector<std::int64_t>({b.MissionConfigurationId(), b.LevelId(), b.RewardAmount(), b.TotalSteps(),
                                             b.DisplayedCompletedSteps(), b.CompletedSteps(), b.Collected()}));
    }
    // A second writing has to give the same text, which also covers how the values are formatted.
    EXPECT_EQ(WriteRunningMissions(*read, std::chrono::seconds{3600}), text);
    EXPECT_EQ(WriteRunningMissions(RunningMissions<Data>{}, std::chrono::seconds{0}),
              R"({"EndTime":"0001-01-01T00:00:00+00:00","Missions":[]})");
}

TEST(MissionsStoredText, OnlyTheOneTypeTagIsAcceptedAndOtherFaultsNameTheirPlace) {
    // The same tag as in kGolden; the two have to stay equal.
    const std::string tag =
        R"("$type":"Missions.Entities.Mission`1[[Tessaroon.Scripts.Missions.Entities.MissionLevelConfigurationData, Assembly-CSharp]], Missions")";
    struct Row {
        std::string text;
        std::string fragment;
    };
    // Each fragment names the place or the kind of fault. The third row has the right tag but
    // after another member, so position alone refuses it. 4294967296 is 2 to the power 32, which a
    // reader that cut it to 32 bits would take for 0.
    const std::vector<Row> rows{
        {R"({"Missions":[{"$type":"Some.Other.Class, Missions","LevelId":1}]})", "Missions[0][\"$type\"]"},
        {R"({"Missions":[{"LevelId":1}]})", "must be the first member"},
        {R"({"Missions":[{"LevelId":1,)" + tag + "}]}", "must be the first member"},
        {R"({"Missions":[{"$type":7}]})", "names no mission class"},
        {R"({"Missions":[{)" + tag + R"(,"TotalSteps":4294967296}]})", "Missions[0].TotalSteps"},
        {R"({"Missions":[{)" + tag + R"(,"Collected":1}]})", "Missions[0].Collected"},
        {R"({"Missions":{}})", "Missions must be a list"},
        {R"({"EndTime":"tomorrow","Missions":[]})", "EndTime"},
        {R"({"Missions":[)", "parse error"},
        {"[]", "an object"},
    };
    for (const auto& row : rows) {
        try {
            (void)ReadRunningMissions<Data>(row.text, std::chrono::seconds{0});
            // Records the failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << "read: " << row.text;
        } catch (const RunningMissionsFormatException& error) {
            // Faults of the JSON text itself also have to arrive as this exception type; another
            // type would escape the loop and fail the test.
            EXPECT_THAT(error.what(), HasSubstr(row.fragment)) << row.text;
        }
    }
    // Absent members take the constructor's defaults; unknown ones are ignored.
    const auto read = ReadRunningMissions<Data>(R"({"Missions":[{)" + tag + R"(,"LevelId":2,"Extra":true}]})",
                                                std::chrono::seconds{0});
    ASSERT_EQ(read->Missions.size(), 1u);
    EXPECT_EQ(read->Missions[0]->LevelId(), 2);
    EXPECT_EQ(read->Missions[0]->TotalSteps(), 0);
    EXPECT_EQ(read->EndTime, framework::DateTime{});
}

TEST(MissionsConfigurationRecords, GetLevelGivesTheFirstEntryOfTheTier) {
    MissionConfiguration<Data> configuration;
    // Tier 2 is listed twice, with rewards 20 and 99; the lookup has to stop at the first.
    configuration.Levels = {{2, 20, 3, {}}, {3, 50, 5, {}}, {2, 99, 9, {}}};
    EXPECT_EQ(configuration.GetLevel(2).Value.RewardAmount, 20);
    // A missing tier gives an empty result rather than an exception; CreateMission is the one that
    // turns it into an ArgumentException.
    EXPECT_FALSE(configuration.GetLevel(1).HasValue);
}

}  // namespace
}  // namespace levels
