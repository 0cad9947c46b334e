#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// The economy's conversions of money and prices.

namespace gameplay {

// The nearest 64-bit integer, halves to the even neighbour; beyond the range it saturates, so a huge amount of
// money never wraps to a negative one. NaN gives 0.
inline std::int64_t RoundToInt64(double value) {
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; every double below it rounds into range.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit)
        return std::numeric_limits<std::int64_t>::max();
    if (value < -kLimit)
        return std::numeric_limits<std::int64_t>::min();
    // The default rounding mode rounds halves to even.
    return static_cast<std::int64_t>(std::nearbyint(value));
}

// a × b, saturated at the 64-bit range.
inline std::int64_t SaturatedMultiply(std::int64_t a, std::int64_t b) {
    std::int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return product;
}

}  // namespace gameplay
