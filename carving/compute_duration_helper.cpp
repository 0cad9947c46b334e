/*
 * Turns remote durations into the expected time of one carving phase. DurationValuesGuard::Check
 * comes first: it swaps values the formula can't take for built-in ones and returns a
 * DurationCurve, whose ExpectedDuration evaluates the curve and scales it by the phase's share.
 * GetExpectedDuration divides without checking its arguments, so it relies on min < target < max
 * holding in 32-bit floats. The guard remembers only the bad values it last warned about, so keep
 * one guard across frames; a fresh one would warn again.
 */
#include "carving/compute_duration_helper.h"

#include <bit>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "platform/engine/log.h"

namespace carving {

float ComputeDurationHelper::GetExpectedDuration(float toolLevel, std::int32_t levelId, float minDuration,
                                                 float maxDuration, float targetDuration,
                                                 float toolLevelRatioImportance) {
    // Zero when the tool level equals the level's index, positive for better tools. Level 10 with
    // tool level 1 and importance 0.1 gives -0.9, so e is about 0.407 and the result about 849.3
    // for 30, 600 and 1200.
    const float x = -((static_cast<float>(levelId) - toolLevel + 0.0f) * toolLevelRatioImportance);
    // The exponential in double, rounded once to float: the same bits whichever maths library runs it.
    const float e = static_cast<float>(std::exp(static_cast<double>(x)));
    // Chosen so that e = 1 gives the target: with 30, 600 and 1200, r is 600 / 570 and 30 + 1170 /
    // (1 + r) is 600.
    const float r = (maxDuration - targetDuration) / (targetDuration - minDuration);
    return minDuration + (maxDuration - minDuration) * 1.0f / (1.0f + r * e);
}

float ComputeToolLevel(float speed, float number) {
    const float level = speed - 1.0f + number;
    // Written so that a NaN level gives 1, as the larger-of comparison does.
    return level > 1.0f ? level : 1.0f;
}

namespace duration_keys {

std::string_view PhaseRatio(CarvingPhase phase) {
    switch (phase) {
        case CarvingPhase::First:
            return Phase1Ratio;
        case CarvingPhase::Second:
            return Phase2Ratio;
        case CarvingPhase::Third:
            return Phase3Ratio;
    }
    return Phase1Ratio;
}

}  // namespace duration_keys

RemoteDurationValues RemoteDurationValues::Defaults(CarvingPhase phase) {
    RemoteDurationValues values;
    // The shares 0.5, 0.25 and 0.25 add up to 1, so by default the three phases together take the
    // whole curve.
    values.phaseRatio = phase == CarvingPhase::First ? 0.5 : 0.25;
    return values;
}

// The share scales the bounds too: 30 to 1200 at a share of 0.25 becomes 7.5 to 300.
float DurationCurve::ExpectedDuration(float toolLevel, std::int32_t levelId) const {
    return ComputeDurationHelper::GetExpectedDuration(toolLevel, levelId, minDuration, maxDuration, targetDuration,
                                                      toolLevelRatioImportance) *
           phaseRatio;
}

DurationCurve DurationValuesGuard::Check(const RemoteDurationValues& values, CarvingPhase phase) {
    const RemoteDurationValues defaults = RemoteDurationValues::Defaults(phase);
    DurationCurve curve;

    const float m = static_cast<float>(values.minDuration);
    const float g = static_cast<float>(values.targetDuration);
    const float M = static_cast<float>(values.maxDuration);
    // Checked after the conversion: two longs that round to the same float would still divide by zero. A minimum
    // of 0 or below gives durations of 0 or below, and a level that never ends.
    std::string problem;
    // The first rule that fails names the problem, so a minimum of 2000 with target 600 is
    // reported against the target. Passing all three makes both differences in the curve's ratio
    // positive.
    if (!(std::isfinite(m) && m > 0.0f)) {
        problem = fmt::format("{} is not above 0", duration_keys::MinDuration);
    } else if (!(std::isfinite(g) && m < g)) {
        problem = fmt::format("{} is not below {}", duration_keys::MinDuration, duration_keys::TargetDuration);
    } else if (!(std::isfinite(M) && g < M)) {
        problem = fmt::format("{} is not below {}", duration_keys::TargetDuration, duration_keys::MaxDuration);
    }
    if (problem.empty()) {
        curve.minDuration = m;
        curve.targetDuration = g;
        curve.maxDuration = M;
    } else {
        const Bounds bad{values.minDuration, values.targetDuration, values.maxDuration};
        // Only the latest bad triple is kept, and good values don't clear it: the same triple
        // coming back is silent, while two bad ones in turn warn each time.
        if (warnedBounds_ != bad) {
            warnedBounds_ = bad;
            // Keys only: what the server sent stays out of the log.
            engine::Log::WarningFormat(
                "Carving duration: the remote {}, so 0 < min < target < max does not hold; the built-in durations "
                "are used",
                problem);
        }
        // Replaced as a group, since a remote minimum of 700 beside the built-in target of 600
        // would break the order again.
        curve.minDuration = static_cast<float>(defaults.minDuration);
        curve.targetDuration = static_cast<float>(defaults.targetDuration);
        curve.maxDuration = static_cast<float>(defaults.maxDuration);
    }

    const float k = static_cast<float>(values.toolLevelRatioImportance);
    if (std::isfinite(k)) {
        curve.toolLevelRatioImportance = k;
    } else {
        // Compared as bits because NaN differs from itself; comparing doubles would warn at every
        // frame.
        const auto bits = std::bit_cast<std::uint64_t>(values.toolLevelRatioImportance);
        if (warnedImportance_ != bits) {
            warnedImportance_ = bits;
            engine::Log::WarningFormat(
                "Carving duration: the remote {} is not a finite number; its built-in value is used",
                duration_keys::ToolLevelRatioImportance);
        }
        curve.toolLevelRatioImportance = static_cast<float>(defaults.toolLevelRatioImportance);
    }

    // Tested as a float, so a positive double too small for one rounds to 0 and falls back.
    const float ratio = static_cast<float>(values.phaseRatio);
    if (std::isfinite(ratio) && ratio > 0.0f) {
        curve.phaseRatio = ratio;
    } else {
        const auto bits = std::bit_cast<std::uint64_t>(values.phaseRatio);
        // One memory per phase, indexed by the enumerator's 0 to 2, so bad ratios in different
        // phases don't overwrite each other.
        auto& warned = warnedRatios_[static_cast<std::size_t>(phase)];
        if (warned != bits) {
            warned = bits;
            engine::Log::WarningFormat(
                "Carving duration: the remote {} is not a number above 0; its built-in value is used",
                duration_keys::PhaseRatio(phase));
        }
        curve.phaseRatio = static_cast<float>(defaults.phaseRatio);
    }
    return curve;
}

}  // namespace carving
