#pragma once

#include <cstdint>

namespace carving {

// The indices of one triangle's three vertices in the sculpture mesh.
struct Triangle {
    std::int32_t v1 = 0;
    std::int32_t v2 = 0;
    std::int32_t v3 = 0;

    bool operator==(const Triangle&) const = default;
};

}  // namespace carving
