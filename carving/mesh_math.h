#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

#include <glm/glm.hpp>

namespace carving {

// The vector operations of the mesh work, each written once in a fixed order of 32-bit float operations, so that
// every path that uses them (serial or parallel, with or without acceleration) gives the same bits.

inline float Dot(const glm::vec3& a, const glm::vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline float SqrMagnitude(const glm::vec3& v) {
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

// Squared distance below which two positions count as the same point.
inline constexpr float kSamePositionSqrDistance = 1e-10f;

// Engine vector equality: the squared distance of the two points is below 1e-10.
inline bool SamePosition(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d(a.x - b.x, a.y - b.y, a.z - b.z);
    return SqrMagnitude(d) < kSamePositionSqrDistance;
}

// Length below which a vector has no direction.
inline constexpr float kNormalizeMinLength = 1e-5f;

// The unit vector of v, or zero when v is too short to have a direction (so a point never "points" at itself).
inline glm::vec3 Normalize(const glm::vec3& v) {
    const float length = std::sqrt(SqrMagnitude(v));
    if (length > kNormalizeMinLength)
        return glm::vec3(v.x / length, v.y / length, v.z / length);
    return glm::vec3(0.0f);
}

// Dictionary key semantics of a position: components compare with ==, except that NaN equals NaN; so -0 and +0
// are one key and every NaN is one key.
struct ExactPositionEqual {
    static bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
    bool operator()(const glm::vec3& a, const glm::vec3& b) const {
        return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
    }
};

struct ExactPositionHash {
    static std::uint32_t Bits(float f) {
        if (std::isnan(f))
            return 0x7fc00000u;
        if (f == 0.0f)
            return 0u;
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        return bits;
    }
    std::size_t operator()(const glm::vec3& v) const {
        std::uint64_t h = Bits(v.x);
        h = h * 0x9E3779B97F4A7C15ull ^ Bits(v.y);
        h = h * 0x9E3779B97F4A7C15ull ^ Bits(v.z);
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

}  // namespace carving
