/*
 * Decodes a volume file held in memory into header fields and a 3D texture. Get3DTexture checks
 * the block size, has Deserialize read the fields, then validates the edge and the total length
 * before it allocates or reads voxels. The two byte readers do no bounds checks of their own and
 * rely on those made by their callers. Failed checks surface as VolumeFileError.
 */
#include "carving/volume_header.h"

#include <vector>

#include <fmt/format.h>

namespace carving {

namespace {

// Assembles the value by shifts, so the host's byte order does not matter: bytes 00 08 00 00 give
// 8 << 8 = 2048. Working unsigned keeps a set top bit from overflowing a signed shift.
std::int32_t I32At(std::span<const std::byte> bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(std::to_integer<std::uint8_t>(bytes[offset + i])) << (8 * i);
    return static_cast<std::int32_t>(value);
}

std::string AsciiAt(std::span<const std::byte> bytes, std::size_t offset, std::size_t length) {
    std::string text;
    text.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = std::to_integer<std::uint8_t>(bytes[offset + i]);
        text.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return text;
}

}  // namespace

VolumeHeader VolumeHeader::Deserialize(std::span<const std::byte> bytes) {
    // The last field starts at 276 and takes 4 bytes, so this one check covers every read below.
    if (bytes.size() < FieldBytes)
        throw VolumeFileError(fmt::format("A volume file of {} bytes is too short for its {}-byte header fields",
                                          bytes.size(), FieldBytes));
    VolumeHeader header;
    header.magic = AsciiAt(bytes, 0, 4);
    header.version = I32At(bytes, 4);
    header.texName = AsciiAt(bytes, 8, 256);
    // Only NULs at the end go; one followed by other characters stays in the name.
    while (!header.texName.empty() && header.texName.back() == '\0')
        header.texName.pop_back();
    header.wrap = I32At(bytes, 264) == 1;
    header.volSize = I32At(bytes, 268);
    header.numChannels = I32At(bytes, 272);
    header.bytesPerChannel = I32At(bytes, 276);
    return header;
}

std::shared_ptr<engine::Texture3D> VolumeHeader::Get3DTexture(std::span<const std::byte> bytes) {
    if (bytes.size() < HeaderBytes)
        throw VolumeFileError(
            fmt::format("A volume file of {} bytes is shorter than its {}-byte header", bytes.size(), HeaderBytes));
    const VolumeHeader header = Deserialize(bytes.first(HeaderBytes));
    const std::int32_t s = header.volSize;
    // Must come before the cube: a negative edge would turn into a huge unsigned number.
    if (s < 1 || s > engine::Texture3D::MaxSize)
        throw VolumeFileError(
            fmt::format("A volume file gives an edge of {} voxels, outside 1 to {}", s, engine::Texture3D::MaxSize));
    // Below 2048 the cube and its bytes fit 64 bits with room to spare.
    const std::uint64_t edge = static_cast<std::uint64_t>(s);
    const std::uint64_t voxels = edge * edge * edge;
    // For an edge of 2 this is 4096 + 3 · 8 = 4120. Checking it before the allocation means a
    // short file with a large edge is refused without reserving its colours. Extra bytes at the
    // end are accepted and ignored.
    const std::uint64_t needed = HeaderBytes + 3 * voxels;
    if (static_cast<std::uint64_t>(bytes.size()) < needed)
        throw VolumeFileError(fmt::format("A volume file of {} bytes is too short for {}³ voxels ({} bytes needed)",
                                          bytes.size(), s, needed));

    auto texture = std::make_shared<engine::Texture3D>(s, s, s, engine::TextureFormat::RGB24, true);
    std::vector<engine::Color> colors(static_cast<std::size_t>(voxels));
    std::size_t offset = HeaderBytes;
    for (std::uint64_t i = 0; i < edge; ++i) {
        for (std::uint64_t j = 0; j < edge; ++j) {
            for (std::uint64_t k = 0; k < edge; ++k) {
                const float r = static_cast<float>(std::to_integer<std::uint8_t>(bytes[offset])) / 255.0f;
                const float g = static_cast<float>(std::to_integer<std::uint8_t>(bytes[offset + 1])) / 255.0f;
                const float b = static_cast<float>(std::to_integer<std::uint8_t>(bytes[offset + 2])) / 255.0f;
                // The index rises by one per voxel read, k fastest. With an edge of 2, voxel (1,
                // 0, 1) has index 5 and its red byte at 4096 + 15 = 4111.
                colors[static_cast<std::size_t>(i * edge * edge + j * edge + k)] = engine::Color{r, g, b, 1.0f};
                offset += 3;
            }
        }
    }
    texture->SetPixels(std::move(colors));
    texture->Apply();
    return texture;
}

}  // namespace carving
