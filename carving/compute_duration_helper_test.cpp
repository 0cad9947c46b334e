/*
 * Checks the duration curve against worked numbers, then the path from remote values to curve
 * arguments. Configuration values come from an in-memory fake, and a scoped log capture lets the
 * tests count and read the guard's warnings. Because the guard remembers what it has warned about,
 * the tests create guards exactly where that memory should start empty, and reuse one where the
 * repeat behaviour is under test.
 */
#include "carving/compute_duration_helper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/testing/scoped_log.h"

namespace {

using carving::CarvingPhase;
using carving::ComputeDurationHelper;
using carving::DurationCurve;
using carving::RemoteDurationValues;

// Row {5, 20} by hand: the exponent is -(20 - 5) * 0.1 = -1.5, e is about 0.223, and 30 + 1170 /
// (1 + 600 / 570 * e) is about 977.5. Phase 1 takes half of that and the later passes a quarter.
TEST(CarvingDuration, ReferenceTableWithTheBuiltInValues) {
    struct Row {
        float toolLevel;
        std::int32_t levelIndex;
        float curve;
        float phase1;
        float pass;
    };
    // Rounded to a tenth of a second.
    const Row rows[] = {
        {1, 1, 600.0f, 300.0f, 150.0f},  {1, 10, 849.3f, 424.7f, 212.3f}, {10, 1, 356.0f, 178.0f, 89.0f},
        {5, 20, 977.5f, 488.7f, 244.4f}, {50, 10, 50.0f, 25.0f, 12.5f},   {1, 50, 1190.9f, 595.5f, 297.7f},
    };
    // The built-in values go through the guard as well, which shows that they satisfy its own
    // rules.
    carving::DurationValuesGuard guard;
    const DurationCurve first = guard.Check(RemoteDurationValues::Defaults(CarvingPhase::First), CarvingPhase::First);
    const DurationCurve second =
        guard.Check(RemoteDurationValues::Defaults(CarvingPhase::Second), CarvingPhase::Second);
    const DurationCurve third = guard.Check(RemoteDurationValues::Defaults(CarvingPhase::Third), CarvingPhase::Third);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "T " << row.toolLevel << ", L " << row.levelIndex);
        // The tolerance is the 0.05 that rounding to a tenth can cost, plus a little for float
        // error.
        EXPECT_NEAR(
            ComputeDurationHelper::GetExpectedDuration(row.toolLevel, row.levelIndex, 30.0f, 1200.0f, 600.0f, 0.1f),
            row.curve, 0.051f);
        EXPECT_NEAR(first.ExpectedDuration(row.toolLevel, row.levelIndex), row.phase1, 0.051f);
        EXPECT_NEAR(second.ExpectedDuration(row.toolLevel, row.levelIndex), row.pass, 0.051f);
        // Exact equality is fair here: both phases have a share of 0.25 and go through the same
        // arithmetic.
        EXPECT_EQ(third.ExpectedDuration(row.toolLevel, row.levelIndex),
                  second.ExpectedDuration(row.toolLevel, row.levelIndex));
    }
}

TEST(CarvingDuration, ToolLevelOfTheLevelIndexOrFlatCurveGivesTheTargetExactly) {
    // With tool level and index both 7 the exponent is zero whatever k is, so e is exactly 1 and
    // the curve lands on the target.
    for (const float k : {0.0f, 0.1f, 0.7f, 3.0f})
        EXPECT_EQ(ComputeDurationHelper::GetExpectedDuration(7.0f, 7, 30.0f, 1200.0f, 600.0f, k), 600.0f) << k;
    // An importance of 0 cancels even a gap of 39 levels.
    EXPECT_EQ(ComputeDurationHelper::GetExpectedDuration(1.0f, 40, 30.0f, 1200.0f, 600.0f, 0.0f), 600.0f);
    // Better tools shorten the level, weaker ones lengthen it, within the bounds.
    EXPECT_LT(ComputeDurationHelper::GetExpectedDuration(300.0f, 1, 30.0f, 1200.0f, 600.0f, 0.1f), 30.1f);
    // A gap of 299 levels at 0.1 puts the exponent near -29.9, so e is almost 0 and the curve sits
    // at its maximum; the line before is the mirror case at the minimum.
    EXPECT_GT(ComputeDurationHelper::GetExpectedDuration(1.0f, 300, 30.0f, 1200.0f, 600.0f, 0.1f), 1199.9f);
}

TEST(CarvingDuration, ToolLevelIsSpeedMinusOnePlusNumberAndAtLeastOne) {
    EXPECT_EQ(carving::ComputeToolLevel(1.0f, 1.0f), 1.0f);
    EXPECT_EQ(carving::ComputeToolLevel(3.0f, 5.0f), 7.0f);
    // A speed booster multiplies the speed level.
    EXPECT_EQ(carving::ComputeToolLevel(3.0f * 2.0f, 5.0f), 10.0f);
    // The sum is -1 here, so the floor of 1 applies.
    EXPECT_EQ(carving::ComputeToolLevel(0.0f, 0.0f), 1.0f);
    EXPECT_EQ(carving::ComputeToolLevel(std::numeric_limits<float>::quiet_NaN(), 1.0f), 1.0f);
}

// Stands in for the remote configuration, which ReadRemoteDurationValues takes as a template
// argument, so no base class is needed. The maps are read with at(), which throws for an absent
// key: asking for a misspelt key, or for a long as a double, fails the test instead of yielding 0.
struct FakeConfig {
    std::map<std::string, std::int64_t> longs;
    std::map<std::string, double> doubles;
    std::int64_t GetLongValue(std::string_view key) { return longs.at(std::string(key)); }
    double GetDoubleValue(std::string_view key) { return doubles.at(std::string(key)); }
};

TEST(CarvingDuration, ReadsThePhasesOwnRatioKey) {
    // The keys are spelled out instead of taken from duration_keys, so a changed constant is
    // caught. The three ratios differ, so reading another phase's key would show.
    FakeConfig config{{{"in_game_time_per_level_min", 10},
                       {"in_game_time_per_level_max", 100},
                       {"in_game_time_per_level_target_at_equilibrium", 50}},
                      {{"in_game_time_per_level_tool_level_ratio_importance", 0.2},
                       {"in_game_time_per_level_phase_1_ratio", 0.6},
                       {"in_game_time_per_level_phase_2_ratio", 0.3},
                       {"in_game_time_per_level_phase_3_ratio", 0.1}}};
    const auto values = carving::ReadRemoteDurationValues(config, CarvingPhase::Third);
    // The fields are positional in the order min, max, target: 100 is the maximum and 50 the
    // target.
    EXPECT_EQ(values, (RemoteDurationValues{10, 100, 50, 0.2, 0.1}));
    EXPECT_EQ(carving::ReadRemoteDurationValues(config, CarvingPhase::Second).phaseRatio, 0.3);

    engine::ScopedLogCapture log;
    carving::DurationValuesGuard guard;
    EXPECT_EQ(guard.Check(values, CarvingPhase::Third), (DurationCurve{10.0f, 100.0f, 50.0f, 0.2f, 0.1f}));
    // Valid values must pass without a warning.
    EXPECT_TRUE(log.Sink().Lines().empty());
}

// Each bad group must fall back alone, and a repeated bad value must warn once. The last part
// checks the exact wording and that a different bad value warns again.
TEST(CarvingDuration, BadRemoteValuesFallBackToTheBuiltInOnesWithOneWarning) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // `key` is a text that the single warning must contain; `expected` is the curve after the
    // fallback.
    struct Case {
        RemoteDurationValues values;
        DurationCurve expected;
        const char* key;
    };
    // Values are in the order min, max, target. The third row keeps its importance of 0.3 although
    // its durations fall back. In the row near 16777216 the target 16777217 has no exact float and
    // rounds to 16777216, the minimum, so a check on the longs would have let it through.
    const Case cases[] = {
        // min = target would divide by zero; target above max; min above everything.
        {{600, 1200, 600, 0.1, 0.5}, {30, 1200, 600, 0.1f, 0.5f}, "in_game_time_per_level_min"},
        {{30, 500, 600, 0.1, 0.5}, {30, 1200, 600, 0.1f, 0.5f}, "in_game_time_per_level_max"},
        {{2000, 1200, 600, 0.3, 0.5}, {30, 1200, 600, 0.3f, 0.5f}, "in_game_time_per_level_min"},
        // A minimum of 0 or below would give durations of 0 or below.
        {{0, 1200, 600, 0.1, 0.5}, {30, 1200, 600, 0.1f, 0.5f}, "in_game_time_per_level_min"},
        {{-30, 1200, 600, 0.1, 0.5}, {30, 1200, 600, 0.1f, 0.5f}, "in_game_time_per_level_min"},
        {{-900, -300, -600, 0.1, 0.5}, {30, 1200, 600, 0.1f, 0.5f}, "in_game_time_per_level_min"},
        // Equal once converted to 32-bit floats.
        {{16777216, 16777218, 16777217, 0.1, 0.5}, {30, 1200, 600, 0.1f, 0.5f}, "in_game_time_per_level_min"},
        {{10, 100, 50, nan, 0.5}, {10, 100, 50, 0.1f, 0.5f}, "in_game_time_per_level_tool_level_ratio_importance"},
        {{10, 100, 50, inf, 0.5}, {10, 100, 50, 0.1f, 0.5f}, "in_game_time_per_level_tool_level_ratio_importance"},
        {{10, 100, 50, 0.2, 0.0}, {10, 100, 50, 0.2f, 0.5f}, "in_game_time_per_level_phase_1_ratio"},
        {{10, 100, 50, 0.2, -0.5}, {10, 100, 50, 0.2f, 0.5f}, "in_game_time_per_level_phase_1_ratio"},
        {{10, 100, 50, 0.2, nan}, {10, 100, 50, 0.2f, 0.5f}, "in_game_time_per_level_phase_1_ratio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A new capture and guard for every row, so that neither earlier warnings nor remembered
        // values leak into the count.
        engine::ScopedLogCapture log;
        carving::DurationValuesGuard guard;
        EXPECT_EQ(guard.Check(c.values, CarvingPhase::First), c.expected);
        // The same input again: same curve, no second warning.
        EXPECT_EQ(guard.Check(c.values, CarvingPhase::First), c.expected);
        const auto warnings = log.Sink().Messages(engine::LogLevel::Warning);
        // An ASSERT, because warnings[0] below must not be read from an empty list.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_THAT(warnings[0], testing::HasSubstr(c.key));
    }

    // Pass 2 and 3 fall back to their own built-in share.
    engine::ScopedLogCapture log;
    carving::DurationValuesGuard guard;
    // The warning names the keys, never what the server sent.
    (void)guard.Check({-7391, 4812, 2657, 0.1, 0.5}, CarvingPhase::First);
    (void)guard.Check({30, 2657, 4812, 0.1, 0.5}, CarvingPhase::First);
    // Comparing whole messages proves that none of the numbers sent appears in them. The two
    // triples differ, so both are reported.
    EXPECT_EQ(log.Sink().Messages(engine::LogLevel::Warning),
              (std::vector<std::string>{
                  "Carving duration: the remote in_game_time_per_level_min is not above 0, so 0 < min < target < max "
                  "does not hold; the built-in durations are used",
                  "Carving duration: the remote in_game_time_per_level_target_at_equilibrium is not below "
                  "in_game_time_per_level_max, so 0 < min < target < max does not hold; the built-in durations are "
                  "used"}));
    // Emptied so that the count below covers the ratio warnings alone.
    log.Sink().Clear();
    EXPECT_EQ(guard.Check({30, 1200, 600, 0.1, -1.0}, CarvingPhase::Third).phaseRatio, 0.25f);
    // A new bad value is reported again.
    EXPECT_EQ(guard.Check({30, 1200, 600, 0.1, -2.0}, CarvingPhase::Third).phaseRatio, 0.25f);
    EXPECT_EQ(log.Sink().Messages(engine::LogLevel::Warning).size(), 2u);
}

}  // namespace
