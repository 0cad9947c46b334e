#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/engine/material.h"

namespace carving {

// A volume file that is too short for what its header claims, or whose header is unusable.
class VolumeFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The header of a 3D-texture file (little-endian): magic (4 ASCII characters), version, texName (256 ASCII
// characters), wrap (1 is true), volSize (the edge s of the cube of voxels), numChannels, bytesPerChannel, in a
// 4096-byte block followed by s³ voxels of 3 bytes (red, green, blue).
struct VolumeHeader {
    static constexpr std::size_t HeaderBytes = 4096;
    // The fields end here; the rest of the header block is not read.
    static constexpr std::size_t FieldBytes = 280;

    std::string magic;
    std::int32_t version = 0;
    // Trailing NUL padding is dropped; bytes outside ASCII read as '?'.
    std::string texName;
    bool wrap = false;
    std::int32_t volSize = 0;
    std::int32_t numChannels = 0;
    std::int32_t bytesPerChannel = 0;

    bool operator==(const VolumeHeader&) const = default;

    // The header fields; VolumeFileError for fewer than 280 bytes.
    static VolumeHeader Deserialize(std::span<const std::byte> bytes);
    // An s × s × s RGB texture with mipmaps, voxel (i, j, k) at colour index i·s² + j·s + k, each channel
    // byte / 255 with alpha 1, applied. Only volSize is used. VolumeFileError for a volSize outside 1 to 2048 or a
    // file shorter than 4096 + 3·s³ bytes.
    static std::shared_ptr<engine::Texture3D> Get3DTexture(std::span<const std::byte> bytes);
};

}  // namespace carving
