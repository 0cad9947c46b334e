#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "carving/triangle.h"

// The repaint order written plainly: every step scans all vertices for the next one and all triangles for its
// first triangle. Quadratic, serial; the yardstick the order job must match bit for bit.
namespace carving::reference {

// std::invalid_argument for triangles that are not whole or name a missing vertex.
std::vector<Triangle> RepaintOrder(std::span<const glm::vec3> vertices, std::span<const std::int32_t> triangles,
                                   std::uint32_t randomSeed, bool randomPolishing);

}  // namespace carving::reference
