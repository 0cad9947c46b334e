#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "carving/triangle.h"
#include "platform/engine/color.h"

namespace carving {

// Baked carving data that cannot be used: a file that does not read, or arrays that do not fit the block or the
// sculpture. Source() names the file (or what the data came from).
class BakedDataError : public std::runtime_error {
public:
    BakedDataError(std::string source, const std::string& reason);
    const std::string& Source() const { return source_; }

private:
    std::string source_;
};

// One level's carving data made ahead of time: the block (n cubes along each edge, n = the resolution it was made
// with), the targets of its vertices, the sculpture's vertex colours and the repaint order.
//
// Stored in a small binary file of our own, little-endian:
//   "TBKD", version (uint32, 2), resolution (int32, 1 to 20), random polishing (uint32, 0 or 1), shuffle seed
//   (uint32), then six arrays in field order, each an entry count (uint32) followed by its entries: 3-vectors as
//   three float32, triangle indices as int32, colours as four float32, triangles as three int32. Nothing may
//   follow the last array.
// Reading checks every count against the bytes left (in 64-bit arithmetic) before it allocates, and the arrays
// against each other; FitsLevel then checks them against the settings and the sculpture before any copy.
struct LevelPrecomputedInfos {
    static constexpr char Magic[4] = {'T', 'B', 'K', 'D'};
    static constexpr std::uint32_t Version = 2;

    std::int32_t resolution = 0;
    // How the repaint order was made, so that a check can make it again; the level start reads neither. The seed
    // is 0 when polishing is off.
    bool randomPolishing = false;
    std::uint32_t randomSeed = 0;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> targetPositions;
    std::vector<std::int32_t> triangles;
    std::vector<glm::vec3> normals;
    std::vector<engine::Color> insideMeshColors;
    std::vector<Triangle> sortedTrianglesTotal;

    bool operator==(const LevelPrecomputedInfos&) const = default;

    // 8·n³ block vertices and 36·n³ triangle indices for n cubes along each edge.
    static std::int64_t BlockVertexCount(std::int32_t resolution);
    static std::int64_t BlockIndexCount(std::int32_t resolution);

    // Reads the bytes of a baked file; BakedDataError naming `source` when they do not hold valid data.
    static LevelPrecomputedInfos Deserialize(std::span<const std::byte> bytes, const std::string& source);
    static LevelPrecomputedInfos ReadFile(const std::string& path);
    // The file's bytes; BakedDataError when the data would not read back (see CheckConsistent).
    std::vector<std::byte> Serialize() const;

    // BakedDataError unless the arrays agree with each other: a resolution of 1 to 20, 8·n³ vertices, targets and
    // normals, 36·n³ triangle indices naming block vertices, finite numbers, and triangles with indices of 0 and
    // above.
    void CheckConsistent(const std::string& source) const;
    // BakedDataError unless the data also fits the level: made with `settingsResolution`, at most
    // `sculptureVertexCount` colours, and a repaint order naming only sculpture vertices.
    void CheckFitsLevel(std::int32_t settingsResolution, std::int64_t sculptureVertexCount,
                        const std::string& source) const;
};

}  // namespace carving
