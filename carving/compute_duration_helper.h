#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace carving {

// The expected-duration curve: a level carved with tools of the level's own index takes the target time; better
// tools bring it down towards the minimum, weaker ones up towards the maximum.
class ComputeDurationHelper {
public:
    // Seconds, in 32-bit floats in the curve's own order, so that every build gives the same bits.
    static float GetExpectedDuration(float toolLevel, std::int32_t levelId, float minDuration, float maxDuration,
                                     float targetDuration, float toolLevelRatioImportance);
};

// The tool level the curve takes: max(speed − 1 + number, 1), from the boosted speed and number-of-tools values.
float ComputeToolLevel(float speed, float number);

// The carving's three timed phases, each with its own share of the curve.
enum class CarvingPhase { First = 0, Second = 1, Third = 2 };

// The remote-configuration keys of the curve and their built-in values.
namespace duration_keys {
inline constexpr std::string_view MinDuration = "in_game_time_per_level_min";
inline constexpr std::string_view MaxDuration = "in_game_time_per_level_max";
inline constexpr std::string_view TargetDuration = "in_game_time_per_level_target_at_equilibrium";
inline constexpr std::string_view ToolLevelRatioImportance = "in_game_time_per_level_tool_level_ratio_importance";
inline constexpr std::string_view Phase1Ratio = "in_game_time_per_level_phase_1_ratio";
inline constexpr std::string_view Phase2Ratio = "in_game_time_per_level_phase_2_ratio";
inline constexpr std::string_view Phase3Ratio = "in_game_time_per_level_phase_3_ratio";

std::string_view PhaseRatio(CarvingPhase phase);
}  // namespace duration_keys

// The values as the remote configuration gives them: the three durations as longs, the rest as doubles.
struct RemoteDurationValues {
    std::int64_t minDuration = 30;
    std::int64_t maxDuration = 1200;
    std::int64_t targetDuration = 600;
    double toolLevelRatioImportance = 0.1;
    double phaseRatio = 0.5;

    bool operator==(const RemoteDurationValues&) const = default;

    // The built-in values, with the phase's own ratio.
    static RemoteDurationValues Defaults(CarvingPhase phase);
};

// Reads the five values of one phase from anything with the remote configuration's GetLongValue and
// GetDoubleValue (the configuration caches them, so reading every frame is cheap).
template <class TConfig>
RemoteDurationValues ReadRemoteDurationValues(TConfig& config, CarvingPhase phase) {
    RemoteDurationValues values;
    values.minDuration = config.GetLongValue(duration_keys::MinDuration);
    values.maxDuration = config.GetLongValue(duration_keys::MaxDuration);
    values.targetDuration = config.GetLongValue(duration_keys::TargetDuration);
    values.toolLevelRatioImportance = config.GetDoubleValue(duration_keys::ToolLevelRatioImportance);
    values.phaseRatio = config.GetDoubleValue(duration_keys::PhaseRatio(phase));
    return values;
}

// The curve's arguments in 32-bit floats, ready for GetExpectedDuration.
struct DurationCurve {
    float minDuration = 30.0f;
    float maxDuration = 1200.0f;
    float targetDuration = 600.0f;
    float toolLevelRatioImportance = 0.1f;
    float phaseRatio = 0.5f;

    bool operator==(const DurationCurve&) const = default;

    // The phase's expected duration: the curve times the phase's share.
    float ExpectedDuration(float toolLevel, std::int32_t levelId) const;
};

// Turns remote values into curve arguments that the curve can take. Durations that break finite
// 0 < min < target < max (target = min would divide by zero, a minimum of 0 or below gives durations of 0 or below),
// a non-finite importance, or a ratio that is not a finite number above 0 fall back to the built-in values, each
// group on its own, with a warning naming the key (never the value). The warning is written once for each new bad
// value, not at every frame that reads it.
class DurationValuesGuard {
public:
    DurationCurve Check(const RemoteDurationValues& values, CarvingPhase phase);

private:
    struct Bounds {
        std::int64_t min;
        std::int64_t target;
        std::int64_t max;
        bool operator==(const Bounds&) const = default;
    };
    std::optional<Bounds> warnedBounds_;
    std::optional<std::uint64_t> warnedImportance_;
    std::array<std::optional<std::uint64_t>, 3> warnedRatios_;
};

}  // namespace carving
