/*
 * Checks the decoding of volume files against small files built in memory. VolumeFile writes a
 * valid header through PutI32 and appends a byte pattern, with the claimed edge and the actual
 * voxel data set separately so that a test can make them disagree. The tests cover the header
 * fields, the voxel order and the refusal of unusable sizes.
 */
#include "carving/volume_header.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using carving::VolumeFileError;
using carving::VolumeHeader;

// Takes an unsigned value so that a test can pass a bit pattern such as 0xFFFFFFFF, which reads
// back as -1.
void PutI32(std::vector<std::byte>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::byte>((value >> (8 * i)) & 0xFFu);
}

std::vector<std::byte> VolumeFile(std::uint32_t volSize, std::size_t voxelBytes) {
    std::vector<std::byte> bytes(VolumeHeader::HeaderBytes + voxelBytes);
    std::memcpy(bytes.data(), "VOLU", 4);
    PutI32(bytes, 4, 4);
    std::memcpy(bytes.data() + 8, "clouds", 6);
    PutI32(bytes, 264, 1);
    PutI32(bytes, 268, volSize);
    PutI32(bytes, 272, 3);
    PutI32(bytes, 276, 1);
    // Voxel byte i holds 10 · i, so a wrong offset shows in the colour. Values repeat modulo 256
    // from i = 26 on, beyond the 24 bytes of a 2³ cube.
    for (std::size_t i = 0; i < voxelBytes; ++i)
        bytes[VolumeHeader::HeaderBytes + i] = static_cast<std::byte>(i * 10);
    return bytes;
}

TEST(CarvingBakedVolume, DeserializeReadsTheHeaderFields) {
    std::vector<std::byte> bytes = VolumeFile(2, 0);
    // Outside ASCII inside the name.
    bytes[20] = std::byte{0xE9};
    const VolumeHeader header = VolumeHeader::Deserialize(bytes);
    EXPECT_EQ(header.magic, "VOLU");
    EXPECT_EQ(header.version, 4);
    // Byte 20 is character 12 of the name, after "clouds" and six NULs, which stay because the '?'
    // follows them. The explicit length 13 keeps the literal from ending at its first NUL.
    EXPECT_EQ(header.texName, std::string("clouds\0\0\0\0\0\0?", 13));
    EXPECT_TRUE(header.wrap);
    EXPECT_EQ(header.volSize, 2);
    EXPECT_EQ(header.numChannels, 3);
    EXPECT_EQ(header.bytesPerChannel, 1);
    // Only the value 1 reads as true, not any nonzero number.
    PutI32(bytes, 264, 2);
    EXPECT_FALSE(VolumeHeader::Deserialize(bytes).wrap);
    EXPECT_THROW(VolumeHeader::Deserialize(std::span(bytes).first(279)), VolumeFileError);
    EXPECT_NO_THROW(VolumeHeader::Deserialize(std::span(bytes).first(280)));
}

TEST(CarvingBakedVolume, Get3DTextureReadsVoxelsInnermostLast) {
    const auto texture = VolumeHeader::Get3DTexture(VolumeFile(2, 3 * 8));
    EXPECT_EQ(texture->Width(), 2);
    EXPECT_EQ(texture->Depth(), 2);
    EXPECT_EQ(texture->Format(), engine::TextureFormat::RGB24);
    // The levels have edges 2 and 1.
    EXPECT_EQ(texture->MipmapCount(), 2);
    // Asserted rather than expected, since the lines below index into the array.
    ASSERT_EQ(texture->AppliedPixels().size(), 8u);
    // Voxel (i, j, k) = (0, 1, 1) is the fourth in the file: bytes 9, 10, 11.
    EXPECT_EQ(texture->AppliedPixels()[3], (engine::Color{90 / 255.0f, 100 / 255.0f, 110 / 255.0f, 1.0f}));
    EXPECT_EQ(texture->AppliedPixels()[7].a, 1.0f);
}

TEST(CarvingBakedVolume, Get3DTextureRefusesShortOrHostileFiles) {
    struct Case {
        std::uint32_t volSize;
        std::size_t voxelBytes;
    };
    // The edges 0, -1 and 0x7FFFFFFF fail the range check; 2 and 1626 pass it and are refused for
    // their length. The first file has 4119 of the 4120 bytes it needs.
    const Case cases[] = {
        {2, 3 * 8 - 1},    // one byte short
        {0, 0},            // no voxels
        {0xFFFFFFFFu, 0},  // negative edge
        // 1626³ wraps round in 32 bits to a few megabytes; the check must not.
        {1626, 0},
        {0x7FFFFFFFu, 0},
    };
    for (const Case& c : cases)
        EXPECT_THROW(VolumeHeader::Get3DTexture(VolumeFile(c.volSize, c.voxelBytes)), VolumeFileError) << c.volSize;
    // The smallest acceptable file: 4096 header bytes and one voxel, 4099 in all.
    const std::vector<std::byte> one = VolumeFile(1, 3);
    EXPECT_THROW(VolumeHeader::Get3DTexture(std::span(one).first(4095)), VolumeFileError);
    EXPECT_NO_THROW(VolumeHeader::Get3DTexture(one));
}

}  // namespace
