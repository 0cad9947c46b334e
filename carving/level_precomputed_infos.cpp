/*
 * Converts baked block data to and from a little-endian binary format, and refuses data that does
 * not hold together. Reading goes from ReadFile, which loads the bytes, to Deserialize, which
 * parses them through a bounds-checked reader and ends with CheckConsistent. Serialize runs the
 * same check first and then writes the fields in the order Deserialize reads them, so a change to
 * one needs the matching change to the other. CheckFitsLevel adds the limits that depend on a
 * particular level. Failures are thrown as BakedDataError, which carries the name of the source.
 */
#include "carving/level_precomputed_infos.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "carving/super_mesh_shaper_settings.h"

namespace carving {

namespace {

// These are sizes in the file, not in memory: three 4-byte floats, one index, four floats and
// three indices. They must match what Serialize writes per entry, since Count uses them to judge
// whether an array can fit.
constexpr std::uint64_t kVec3Bytes = 12;
constexpr std::uint64_t kIndexBytes = 4;
constexpr std::uint64_t kColorBytes = 16;
constexpr std::uint64_t kTriangleBytes = 12;
// Far above any real level (20³ cubes and a sculpture of a few hundred thousand triangles), far below memory.
constexpr std::uint64_t kMaxFileBytes = 512ull * 1024 * 1024;

// Reads little-endian values, refusing to read past the end.
class ByteReader {
public:
    // Only a reference to `source` is kept, so the string must outlive the reader.
    ByteReader(std::span<const std::byte> bytes, const std::string& source) : bytes_(bytes), source_(source) {}

    // The offset moves only after U32 has found 4 bytes left, so it never passes the end and this
    // subtraction cannot wrap.
    std::uint64_t Remaining() const { return bytes_.size() - offset_; }

    std::uint32_t U32(const char* what) {
        if (Remaining() < 4)
            throw BakedDataError(source_, fmt::format("ends at byte {} inside {}", bytes_.size(), what));
        std::uint32_t value = 0;
        // The lowest byte comes first: 01 02 00 00 gives 1 + 2 * 256 = 513. Building the value by
        // shifts makes the result independent of the machine's byte order.
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(std::to_integer<std::uint8_t>(bytes_[offset_ + i])) << (8 * i);
        offset_ += 4;
        return value;
    }
    // Keeps the bits, so FF FF FF FF becomes -1; negative values are left for CheckConsistent to
    // refuse.
    std::int32_t I32(const char* what) { return static_cast<std::int32_t>(U32(what)); }
    // Any bit pattern is accepted here, including NaN and infinity; CheckConsistent refuses those
    // once everything has been read.
    float F32(const char* what) { return std::bit_cast<float>(U32(what)); }

    // An entry count, checked against the bytes left before anything is allocated for it.
    std::size_t Count(const char* what, std::uint64_t entryBytes) {
        // Held in 64 bits so that the product below cannot overflow: a 32-bit count times at most
        // 16 bytes stays under 2^36. For example, a count of 3 vectors needs 36 bytes to follow.
        const std::uint64_t count = U32(what);
        if (count * entryBytes > Remaining())
            throw BakedDataError(source_, fmt::format("\"{}\" claims {} entries of {} bytes, but only {} bytes follow",
                                                      what, count, entryBytes, Remaining()));
        return static_cast<std::size_t>(count);
    }

private:
    std::span<const std::byte> bytes_;
    const std::string& source_;
    std::size_t offset_ = 0;
};

void ReadVec3s(ByteReader& reader, const char* what, std::vector<glm::vec3>& out) {
    // Count has already made sure the whole list is present, so the reads in the loop cannot run
    // out midway.
    const std::size_t count = reader.Count(what, kVec3Bytes);
    out.assign(count, glm::vec3(0.0f));
    for (glm::vec3& v : out) {
        v.x = reader.F32(what);
        v.y = reader.F32(what);
        v.z = reader.F32(what);
    }
}

// The inverse of ByteReader::U32: 513 is written as 01 02 00 00.
void PutU32(std::vector<std::byte>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFFu));
}
void PutF32(std::vector<std::byte>& out, float value) {
    // Writing the bits rather than a converted number brings back exactly the same float on
    // reading, including the sign of zero.
    PutU32(out, std::bit_cast<std::uint32_t>(value));
}
void PutCount(std::vector<std::byte>& out, std::size_t count) {
    PutU32(out, static_cast<std::uint32_t>(count));
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void CheckFinite(const std::vector<glm::vec3>& list, const char* what, const std::string& source) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Stops at the first bad entry, so the message names the lowest index.
        if (!Finite(list[i]))
            throw BakedDataError(source, fmt::format("\"{}\" entry {} is not a finite vector", what, i));
    }
}

}  // namespace

BakedDataError::BakedDataError(std::string source, const std::string& reason)
    : std::runtime_error(fmt::format("Baked carving data \"{}\": {}", source, reason)), source_(std::move(source)) {}

std::int64_t LevelPrecomputedInfos::BlockVertexCount(std::int32_t resolution) {
    // Widened before multiplying, because in 32 bits 8n³ overflows from n = 646. Resolution 20
    // gives 64,000 vertices, 8 for each of its 8,000 cubes.
    const std::int64_t n = resolution;
    return 8 * n * n * n;
}

std::int64_t LevelPrecomputedInfos::BlockIndexCount(std::int32_t resolution) {
    const std::int64_t n = resolution;
    // A cube has 6 faces of 2 triangles with 3 indices each, which makes 36; resolution 20 gives
    // 288,000.
    return 36 * n * n * n;
}

LevelPrecomputedInfos LevelPrecomputedInfos::Deserialize(std::span<const std::byte> bytes, const std::string& source) {
    // Repeats the limit of ReadFile because callers may pass bytes that did not come through it.
    if (bytes.size() > kMaxFileBytes)
        throw BakedDataError(
            source, fmt::format("is {} bytes long, more than the {} bytes allowed", bytes.size(), kMaxFileBytes));
    // The length is tested first, so the comparison never reads beyond a buffer shorter than the
    // mark.
    if (bytes.size() < sizeof Magic || std::memcmp(bytes.data(), Magic, sizeof Magic) != 0)
        throw BakedDataError(source, "is not a baked carving file (it does not start with \"TBKD\")");
    ByteReader reader(bytes.subspan(sizeof Magic), source);
    const std::uint32_t version = reader.U32("the version");
    // Checked before anything else is read, since the layout below holds for this version alone.
    if (version != Version)
        throw BakedDataError(source, fmt::format("has version {}; this game reads version {}", version, Version));

    LevelPrecomputedInfos infos;
    // Not range-checked yet. That does no harm to the reads below, because the array sizes come
    // from their own counts and not from the resolution.
    infos.resolution = reader.I32("the resolution");
    const std::uint32_t polishing = reader.U32("the random polishing flag");
    // Values above 1 are refused rather than taken as true, so an accepted flag is written back by
    // Serialize as the same number.
    if (polishing > 1)
        throw BakedDataError(source, fmt::format("has a random polishing flag of {}; it must be 0 or 1", polishing));
    infos.randomPolishing = polishing == 1;
    infos.randomSeed = reader.U32("the shuffle seed");
    ReadVec3s(reader, "vertices", infos.vertices);
    ReadVec3s(reader, "targetPositions", infos.targetPositions);
    // Count runs before resize, so a false count throws instead of causing a huge allocation.
    infos.triangles.resize(reader.Count("triangles", kIndexBytes));
    for (std::int32_t& index : infos.triangles)
        index = reader.I32("triangles");
    ReadVec3s(reader, "normals", infos.normals);
    infos.insideMeshColors.resize(reader.Count("insideMeshColors", kColorBytes));
    for (engine::Color& c : infos.insideMeshColors) {
        c.r = reader.F32("insideMeshColors");
        c.g = reader.F32("insideMeshColors");
        c.b = reader.F32("insideMeshColors");
        c.a = reader.F32("insideMeshColors");
    }
    infos.sortedTrianglesTotal.resize(reader.Count("sortedTrianglesTotal", kTriangleBytes));
    for (Triangle& t : infos.sortedTrianglesTotal) {
        t.v1 = reader.I32("sortedTrianglesTotal");
        t.v2 = reader.I32("sortedTrianglesTotal");
        t.v3 = reader.I32("sortedTrianglesTotal");
    }
    // Leftover bytes mean that the counts and the real content disagree, even though every read
    // succeeded.
    if (reader.Remaining() != 0)
        throw BakedDataError(source, fmt::format("has {} bytes after its last array", reader.Remaining()));
    // Last, because it compares the arrays with the resolution and with one another and so needs
    // all of them filled.
    infos.CheckConsistent(source);
    return infos;
}

LevelPrecomputedInfos LevelPrecomputedInfos::ReadFile(const std::string& path) {
    std::error_code error;
    // This overload reports failure through `error` instead of throwing, so a missing file
    // surfaces as BakedDataError like the other failures.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        throw BakedDataError(path, "cannot be opened: " + error.message());
    // Checked before the buffer below is allocated.
    if (size > kMaxFileBytes)
        throw BakedDataError(path,
                             fmt::format("is {} bytes long, more than the {} bytes allowed", size, kMaxFileBytes));
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        throw BakedDataError(path, "cannot be opened");
    std::vector<std::byte> bytes(static_cast<std::size_t>(size));
    stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // A short read can happen if the file shrinks after its size was taken. An empty file passes
    // here with 0 of 0 bytes and is refused by Deserialize, which needs the opening mark.
    if (stream.gcount() != static_cast<std::streamsize>(size))
        throw BakedDataError(path, "cannot be read to its end");
    return Deserialize(bytes, path);
}

std::vector<std::byte> LevelPrecomputedInfos::Serialize() const {
    // Throws before any output is built if the data is inconsistent. There is no path at this
    // point, so the text in brackets takes its place in the message.
    CheckConsistent("(being written)");
    std::vector<std::byte> out;
    for (const char c : Magic)
        out.push_back(static_cast<std::byte>(c));
    PutU32(out, Version);
    PutU32(out, static_cast<std::uint32_t>(resolution));
    PutU32(out, randomPolishing ? 1u : 0u);
    PutU32(out, randomSeed);
    // Both lists share one layout and go out one after the other, vertices first. The loop runs
    // over pointers, so neither vector is copied.
    for (const auto* list : {&vertices, &targetPositions}) {
        PutCount(out, list->size());
        for (const glm::vec3& v : *list) {
            PutF32(out, v.x);
            PutF32(out, v.y);
            PutF32(out, v.z);
        }
    }
    PutCount(out, triangles.size());
    // Indices are written by their bits; the check above has already ruled out negative ones.
    for (const std::int32_t index : triangles)
        PutU32(out, static_cast<std::uint32_t>(index));
    PutCount(out, normals.size());
    for (const glm::vec3& v : normals) {
        PutF32(out, v.x);
        PutF32(out, v.y);
        PutF32(out, v.z);
    }
    PutCount(out, insideMeshColors.size());
    for (const engine::Color& c : insideMeshColors) {
        PutF32(out, c.r);
        PutF32(out, c.g);
        PutF32(out, c.b);
        PutF32(out, c.a);
    }
    // Must stay the last array, because Deserialize treats whatever follows it as an error.
    PutCount(out, sortedTrianglesTotal.size());
    for (const Triangle& t : sortedTrianglesTotal) {
        PutU32(out, static_cast<std::uint32_t>(t.v1));
        PutU32(out, static_cast<std::uint32_t>(t.v2));
        PutU32(out, static_cast<std::uint32_t>(t.v3));
    }
    return out;
}

void LevelPrecomputedInfos::CheckConsistent(const std::string& source) const {
    using Settings = SuperMeshShaperFromIndependentMeshSettings;
    // Comes first because the expected lengths below are derived from the resolution. Both ends of
    // the range are accepted.
    if (resolution < Settings::MinResolution || resolution > Settings::MaxResolution)
        throw BakedDataError(source, fmt::format("was made with resolution {}, outside {} to {}", resolution,
                                                 Settings::MinResolution, Settings::MaxResolution));
    const std::int64_t blockVertices = BlockVertexCount(resolution);
    const std::int64_t blockIndices = BlockIndexCount(resolution);
    // Lengths must match exactly, neither shorter nor longer. Resolution 2, for example, needs 64
    // vertices, targets and normals, and 288 triangle indices.
    const auto checkLength = [&](const char* what, std::size_t length, std::int64_t expected) {
        if (static_cast<std::int64_t>(length) != expected)
            throw BakedDataError(source, fmt::format("\"{}\" has {} entries; resolution {} needs {}", what, length,
                                                     resolution, expected));
    };
    checkLength("vertices", vertices.size(), blockVertices);
    checkLength("targetPositions", targetPositions.size(), blockVertices);
    checkLength("normals", normals.size(), blockVertices);
    checkLength("triangles", triangles.size(), blockIndices);
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        // Valid indices run from 0 to blockVertices - 1, so with 64 vertices the value 64 is
        // already refused.
        if (triangles[i] < 0 || triangles[i] >= blockVertices)
            throw BakedDataError(source, fmt::format("\"triangles\" entry {} is {}, outside the {} block vertices", i,
                                                     triangles[i], blockVertices));
    }
    CheckFinite(vertices, "vertices", source);
    CheckFinite(targetPositions, "targetPositions", source);
    CheckFinite(normals, "normals", source);
    // Only the values are checked. The number of colours depends on the sculpture, which is not
    // known here, so CheckFitsLevel limits it; an empty list passes.
    for (std::size_t i = 0; i < insideMeshColors.size(); ++i) {
        const engine::Color& c = insideMeshColors[i];
        if (!(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a)))
            throw BakedDataError(source, fmt::format("\"insideMeshColors\" entry {} is not a finite colour", i));
    }
    for (std::size_t i = 0; i < sortedTrianglesTotal.size(); ++i) {
        const Triangle& t = sortedTrianglesTotal[i];
        // Only the lower bound can be tested here, since these indices refer to sculpture vertices
        // and not to the block.
        if (t.v1 < 0 || t.v2 < 0 || t.v3 < 0)
            throw BakedDataError(source, fmt::format("\"sortedTrianglesTotal\" entry {} ({}, {}, {}) has a negative "
                                                     "index",
                                                     i, t.v1, t.v2, t.v3));
    }
}

void LevelPrecomputedInfos::CheckFitsLevel(std::int32_t settingsResolution, std::int64_t sculptureVertexCount,
                                           const std::string& source) const {
    // Running this first means negative indices are already excluded, so the loop below needs only
    // the upper bound.
    CheckConsistent(source);
    if (resolution != settingsResolution)
        throw BakedDataError(source, fmt::format("was made with resolution {}, but the settings use {}", resolution,
                                                 settingsResolution));
    // Fewer colours than vertices are accepted and only a surplus is refused: with 250 vertices,
    // 200 entries pass and 300 do not.
    if (static_cast<std::int64_t>(insideMeshColors.size()) > sculptureVertexCount)
        throw BakedDataError(source, fmt::format("\"insideMeshColors\" has {} entries for a sculpture of {} vertices",
                                                 insideMeshColors.size(), sculptureVertexCount));
    for (std::size_t i = 0; i < sortedTrianglesTotal.size(); ++i) {
        const Triangle& t = sortedTrianglesTotal[i];
        // An index equal to the vertex count is already outside: a sculpture of 250 vertices ends
        // at index 249.
        if (t.v1 >= sculptureVertexCount || t.v2 >= sculptureVertexCount || t.v3 >= sculptureVertexCount)
            throw BakedDataError(source, fmt::format("\"sortedTrianglesTotal\" entry {} ({}, {}, {}) names a vertex "
                                                     "outside the sculpture's {}",
                                                     i, t.v1, t.v2, t.v3, sculptureVertexCount));
    }
}

}  // namespace carving
