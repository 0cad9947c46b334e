/*
 * Implements the clock-seeded source of random indices with a generator that lives as long as the
 * object.
 */
#include "levels/missions/missions_random.h"

#include <chrono>

#include "platform/engine/clock.h"

namespace levels {

ClockSeededMissionsRandom::ClockSeededMissionsRandom()
    : generator_(static_cast<std::mt19937::result_type>(engine::WallClock::UtcNow().time_since_epoch().count())) {}

// `count` must be at least 1: both bounds are inclusive, so 3 gives 0, 1 or 2.
std::int32_t ClockSeededMissionsRandom::Range(std::int32_t count) {
    return std::uniform_int_distribution<std::int32_t>(0, count - 1)(generator_);
}

}  // namespace levels
