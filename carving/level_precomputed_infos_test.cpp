/*
 * Pins down the baked file format and the checks around it. OneCube supplies one small valid
 * level; the tests write it and read it back, spoil copies of it, or hold it against settings and
 * a sculpture it does not fit. Damage is done at two stages: to the serialized bytes, which
 * Deserialize must refuse, and to the arrays in memory, which CheckConsistent, Serialize or
 * CheckFitsLevel must refuse. The byte tests rely on fixed offsets, so a change of the layout or
 * of OneCube's array sizes has to be carried into them.
 */
#include "carving/level_precomputed_infos.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/testing/temp_folder.h"

namespace {

using carving::BakedDataError;
using carving::LevelPrecomputedInfos;
using ::testing::HasSubstr;

// A consistent level of resolution 1: one cube of 8 vertices and 36 indices, a sculpture of 4 vertices.
LevelPrecomputedInfos OneCube() {
    LevelPrecomputedInfos infos;
    infos.resolution = 1;
    infos.randomPolishing = true;
    infos.randomSeed = 0xC0FFEEu;
    for (int v = 0; v < 8; ++v) {
        // Bits 0, 1 and 2 of v give x, y and z, so the eight entries are the different corners of
        // a unit cube; v = 6 (binary 110) becomes (0, 1, 1).
        infos.vertices.push_back(
            glm::vec3(static_cast<float>(v & 1), static_cast<float>((v >> 1) & 1), static_cast<float>((v >> 2) & 1)));
        infos.targetPositions.push_back(glm::vec3(0.25f * v, -0.2f, 0.5f));
        infos.normals.push_back(glm::vec3(0.0f, 1.0f, 0.0f));
    }
    for (int t = 0; t < 36; ++t)
        infos.triangles.push_back(t % 8);
    infos.insideMeshColors = {{0.0f, 1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}};
    // The highest index here is 3, so this order fits a sculpture of four vertices but not one of
    // three.
    infos.sortedTrianglesTotal = {{0, 1, 2}, {1, 2, 3}};
    return infos;
}

// Overwrites four bytes in place, low byte first as the file stores them: 21 becomes 15 00 00 00
// in hexadecimal. The caller must keep offset + 4 within the buffer.
void PutU32At(std::vector<std::byte>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::byte>((value >> (8 * i)) & 0xFFu);
}

// Passes only when Deserialize throws a BakedDataError that carries the source in Source() and in
// its text, together with the reason. Another exception type is not caught here and fails the
// calling test.
void ExpectRefused(const std::vector<std::byte>& bytes, const std::string& reason) {
    try {
        LevelPrecomputedInfos::Deserialize(bytes, "Bundles/statue.asset");
        ADD_FAILURE() << "accepted, expected: " << reason;
    } catch (const BakedDataError& error) {
        EXPECT_EQ(error.Source(), "Bundles/statue.asset");
        EXPECT_THAT(error.what(), HasSubstr("Bundles/statue.asset"));
        EXPECT_THAT(error.what(), HasSubstr(reason));
    }
}

TEST(CarvingBaked, ReadsBackWhatItWritesFromAFile) {
    const LevelPrecomputedInfos infos = OneCube();
    const std::vector<std::byte> bytes = infos.Serialize();
    // Header, six counts and the entries.
    EXPECT_EQ(bytes.size(), 20u + 6 * 4 + 8 * 12 * 3 + 36 * 4 + 2 * 16 + 2 * 12);
    engine::TempFolder folder;
    // The explicit size matters: the bytes contain zeros, and a string built from the pointer
    // alone would end at the first one.
    const std::string path =
        folder.WriteFile("statue.asset", std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    EXPECT_EQ(LevelPrecomputedInfos::ReadFile(path), infos);
    EXPECT_THROW(LevelPrecomputedInfos::ReadFile(folder.Path() + "/missing.asset"), BakedDataError);
}

TEST(CarvingBaked, RefusesEveryTruncationAndTrailingBytes) {
    const std::vector<std::byte> bytes = OneCube().Serialize();
    // Tries each length from 0 to 531 of the 532 bytes, so cuts inside the header, a count and an
    // entry all occur. The streamed length tells which cut was accepted.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const std::vector<std::byte> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(LevelPrecomputedInfos::Deserialize(cut, "cut"), BakedDataError) << length;
    }
    std::vector<std::byte> longer = bytes;
    longer.push_back(std::byte{0});
    ExpectRefused(longer, "1 bytes after its last array");
}

TEST(CarvingBaked, RefusesHostileHeadersAndCountsBeforeAllocating) {
    const std::vector<std::byte> good = OneCube().Serialize();
    struct Case {
        std::function<void(std::vector<std::byte>&)> corrupt;
        const char* reason;
    };
    // Five 4-byte fields come first: magic at 0, version at 4, resolution at 8, polishing flag at
    // 12 and seed at 16.
    const std::size_t verticesCount = 20;
    // Skips the vertices and the targets, each a 4-byte count and eight 12-byte vectors: 20 + 2 *
    // 100 = 220. Triangle entry k then starts at 224 + 4 * k, which is 244 for entry 5.
    const std::size_t trianglesCount = verticesCount + 2 * (4 + 8 * 12);
    // The signed fields show how raw bits are read: 0xFFFFFFFF is -1 and 0xFFFFFFFE is -2 as
    // int32. 0x7FC00000 is a NaN when read as float32.
    const Case cases[] = {
        {[](auto& b) { b[0] = std::byte{'X'}; }, "does not start with \"TBKD\""},
        {[](auto& b) { PutU32At(b, 4, 1); }, "has version 1; this game reads version 2"},
        {[](auto& b) { PutU32At(b, 12, 2); }, "random polishing flag of 2"},
        {[](auto& b) { PutU32At(b, 8, 21); }, "resolution 21"},
        {[](auto& b) { PutU32At(b, 8, 0xFFFFFFFFu); }, "resolution -1"},
        // A count near 2^32 must be refused by its byte size, not by a failed allocation.
        {[&](auto& b) { PutU32At(b, verticesCount, 0xFFFFFFFFu); }, "claims 4294967295 entries"},
        {[&](auto& b) { PutU32At(b, trianglesCount + 4 + 5 * 4, 8); }, "entry 5 is 8, outside the 8 block vertices"},
        {[&](auto& b) { PutU32At(b, trianglesCount + 4, 0xFFFFFFFEu); }, "entry 0 is -2"},
        {[&](auto& b) { PutU32At(b, verticesCount + 4, 0x7FC00000u); }, "\"vertices\" entry 0 is not a finite"},
    };
    for (const Case& c : cases) {
        std::vector<std::byte> bytes = good;
        c.corrupt(bytes);
        ExpectRefused(bytes, c.reason);
    }
}

TEST(CarvingBaked, ArraysMustFitTheResolution) {
    struct Case {
        std::function<void(LevelPrecomputedInfos&)> change;
        const char* reason;
    };
    const Case cases[] = {
        {[](auto& i) { i.vertices.pop_back(); }, "\"vertices\" has 7 entries; resolution 1 needs 8"},
        {[](auto& i) { i.targetPositions.push_back(glm::vec3(0.0f)); }, "\"targetPositions\" has 9 entries"},
        {[](auto& i) { i.normals.clear(); }, "\"normals\" has 0 entries"},
        {[](auto& i) { i.triangles.resize(35); }, "\"triangles\" has 35 entries; resolution 1 needs 36"},
        {[](auto& i) { i.resolution = 2; }, "resolution 2 needs 64"},
        {[](auto& i) { i.sortedTrianglesTotal[1].v3 = -1; }, "negative index"},
    };
    for (const Case& c : cases) {
        LevelPrecomputedInfos infos = OneCube();
        c.change(infos);
        try {
            infos.CheckConsistent("statue.asset");
            ADD_FAILURE() << "accepted, expected: " << c.reason;
        } catch (const BakedDataError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.reason));
        }
        // Serialize must refuse the same data, so that arrays which could not be read back are not
        // turned into bytes.
        EXPECT_THROW(infos.Serialize(), BakedDataError);
    }
}

TEST(CarvingBaked, MustFitTheSettingsAndTheSculptureBeforeAnyCopy) {
    const LevelPrecomputedInfos infos = OneCube();
    // Fewer colours than vertices is fine: the rest keep their own colours.
    EXPECT_NO_THROW(infos.CheckFitsLevel(1, 4, "statue.asset"));
    try {
        infos.CheckFitsLevel(8, 4, "statue.asset");
        ADD_FAILURE() << "took a block of another resolution";
    } catch (const BakedDataError& error) {
        EXPECT_THAT(error.what(), HasSubstr("made with resolution 1, but the settings use 8"));
    }
    try {
        infos.CheckFitsLevel(1, 1, "statue.asset");
        ADD_FAILURE() << "took more colours than vertices";
    } catch (const BakedDataError& error) {
        EXPECT_THAT(error.what(), HasSubstr("\"insideMeshColors\" has 2 entries for a sculpture of 1 vertices"));
    }
    LevelPrecomputedInfos outside = infos;
    // Without colours, the repaint order is the only part left that can be refused. Its triangle
    // (1, 2, 3) needs index 3, while a sculpture of three vertices ends at index 2.
    outside.insideMeshColors.clear();
    try {
        outside.CheckFitsLevel(1, 3, "statue.asset");
        ADD_FAILURE() << "took a repaint order past the sculpture";
    } catch (const BakedDataError& error) {
        EXPECT_THAT(error.what(), HasSubstr("entry 1 (1, 2, 3) names a vertex outside the sculpture's 3"));
    }
}

}  // namespace
