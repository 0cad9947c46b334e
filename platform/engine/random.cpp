#include "platform/engine/random.h"

namespace engine {

std::mt19937& Random::Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

float Random::Range(float min, float max) {
    if (!(min < max))
        return min;
    // 24 random bits over [0, 1] with both ends reachable, as a float holds them exactly.
    const auto bits = static_cast<float>(Generator()() >> 8);
    return min + (max - min) * (bits / 16777215.0f);
}

std::int32_t Random::Range(std::int32_t min, std::int32_t max) {
    if (max <= min)
        return min;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps the pick unbiased whatever the standard library.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    std::uint32_t draw = Generator()();
    while (draw >= limit)
        draw = Generator()();
    return static_cast<std::int32_t>(static_cast<std::int64_t>(min) + draw % span);
}

void Random::InitState(std::uint32_t seed) {
    Generator().seed(seed);
}

}  // namespace engine
