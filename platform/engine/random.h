#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The engine's random source: one generator for the whole main thread, seeded from the device at start. Tests
// seed it (InitState) to replay a run.
class Random {
public:
    // Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform in [min, max): max itself is never drawn; min when max <= min.
    static std::int32_t Range(std::int32_t min, std::int32_t max);
    static void InitState(std::uint32_t seed);

private:
    static std::mt19937& Generator();
};

}  // namespace engine
