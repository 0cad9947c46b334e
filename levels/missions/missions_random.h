#pragma once

#include <cstdint>
#include <random>

namespace levels {

// The random picks of mission creation: an index drawn uniformly in 0..count-1. A port of its own so that tests
// script the picks.
class IMissionsRandom {
public:
    virtual ~IMissionsRandom() = default;
    virtual std::int32_t Range(std::int32_t count) = 0;
};

// Seeded once per run from the clock.
class ClockSeededMissionsRandom final : public IMissionsRandom {
public:
    ClockSeededMissionsRandom();
    std::int32_t Range(std::int32_t count) override;

private:
    std::mt19937 generator_;
};

}  // namespace levels
