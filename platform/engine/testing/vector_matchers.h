#pragma once

#include <cmath>
#include <ostream>

#include <gmock/gmock.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Readable failure messages for glm values in tests.
namespace glm {
inline void PrintTo(const vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const vec3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const quat& q, std::ostream* os) {
    *os << "quat(w " << q.w << ", " << q.x << ", " << q.y << ", " << q.z << ")";
}
}  // namespace glm

#include "platform/engine/rect.h"

namespace engine {
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "Rect(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
}  // namespace engine

namespace engine::testing {

// Every component within `tolerance` of the expected vector's.
MATCHER_P2(VecNear, expected, tolerance, "") {
    for (int i = 0; i < static_cast<int>(expected.length()); ++i) {
        if (!(std::abs(arg[i] - expected[i]) <= tolerance))
            return false;
    }
    return true;
}

// The same rotation (q and -q are one rotation).
MATCHER_P2(SameRotation, expected, tolerance, "") {
    return std::abs(std::abs(glm::dot(arg, expected)) - 1.0f) <= tolerance;
}

}  // namespace engine::testing
