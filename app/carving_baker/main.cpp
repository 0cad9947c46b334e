// Bakes the carving data a level start would compute for one sculpture (averaged normals, block and targets,
// repaint order) with the library's own code on the TBB scheduler, and writes it as a LevelPrecomputedInfos file.
// --verify compares an existing file with a fresh computation instead.
//
// Exit codes: 0 done (or identical), 1 the file differs from a fresh computation, 2 bad input or I/O failure.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <glm/glm.hpp>

#include "carving/block_mesh.h"
#include "carving/level_precomputed_infos.h"
#include "carving/level_preparation.h"
#include "carving/super_mesh_shaper_settings.h"
#include "platform/engine/data_asset.h"
#include "platform/engine/jobs.h"
#include "platform/engine/mesh.h"
#include "platform/engine/obj_mesh_file.h"
#include "platform/engine/paths.h"

namespace {

// The shuffle seed used when none is given (only read with randomPolishing): mt19937's own default seed, so that
// a bake is reproducible without knowing the tool's history.
constexpr std::uint32_t kDefaultSeed = 5489u;

constexpr int kExitDiffers = 1;
constexpr int kExitBadInput = 2;

// A sculpture that the level start cannot prepare correctly.
class SculptureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string Describe(const glm::vec3& v) {
    std::ostringstream out;
    out.precision(9);
    out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
    return out.str();
}
// The preconditions the carving relies on: normals on every vertex, every vertex finite, inside the block and
// used by a triangle (the repaint walk skips loose vertices, so they would never be painted).
void CheckSculpture(const engine::Mesh& mesh, const std::string& path) {
    const auto& vertices = mesh.Vertices();
    if (vertices.empty())
        throw SculptureError(path + ": the sculpture has no vertices");
    if (mesh.Normals().size() != vertices.size())
        throw SculptureError(path + ": the sculpture has no normals (every vertex needs one, for the targets)");
    if (mesh.Triangles().empty())
        throw SculptureError(path + ": the sculpture has no triangles");
    const float half = carving::MeshBoundingMaxSize * 0.5f;
    const glm::vec3 lo(-half, carving::BlockBoundsCenterY - half, -half);
    const glm::vec3 hi(half, carving::BlockBoundsCenterY + half, half);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const glm::vec3& v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            throw SculptureError(path + ": vertex " + std::to_string(i) + " is not a finite position " + Describe(v));
        if (v.x < lo.x || v.y < lo.y || v.z < lo.z || v.x > hi.x || v.y > hi.y || v.z > hi.z)
            throw SculptureError(path + ": vertex " + std::to_string(i) + " at " + Describe(v) +
                                 " lies outside the block " + Describe(lo) + " to " + Describe(hi));
        const glm::vec3& n = mesh.Normals()[i];
        if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z))
            throw SculptureError(path + ": vertex " + std::to_string(i) + " has a non-finite normal " + Describe(n));
    }
    std::vector<char> used(vertices.size(), 0);
    for (const std::int32_t index : mesh.Triangles()) {
        if (index < 0 || static_cast<std::size_t>(index) >= vertices.size())
            throw SculptureError(path + ": a triangle names vertex " + std::to_string(index) + ", beyond the " +
                                 std::to_string(vertices.size()) + " vertices");
        used[static_cast<std::size_t>(index)] = 1;
    }
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (used[i] == 0)
            throw SculptureError(path + ": vertex " + std::to_string(i) + " at " + Describe(vertices[i]) +
                                 " is in no triangle");
    }
}

void WriteFile(const std::string& path, const std::vector<std::byte>& bytes) {
    // Written beside the target and renamed, so that a failed run leaves no half file under the real name.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            throw std::runtime_error(temporary + ": cannot be opened for writing");
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
            throw std::runtime_error(temporary + ": writing failed");
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary);
        throw std::runtime_error(path + ": cannot be replaced (" + error.message() + ")");
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Bakes a sculpture's carving data, or checks a baked file against a fresh bake"};
    std::string sculpturePath;
    std::string outputPath;
    std::string verifyPath;
    std::string contentFolder;
    std::uint32_t seed = kDefaultSeed;
    int threads = 0;
    app.add_option("sculpture", sculpturePath, "The sculpture (Wavefront OBJ)")->required();
    app.add_option("-o,--output", outputPath, "The baked file (default: the sculpture with the extension .asset)");
    auto* verifyOption = app.add_option(
        "--verify", verifyPath,
        "Compare this baked file with a fresh bake (with the seed the file records) instead of writing one");
    app.add_option("--content", contentFolder,
                   "The read-only assets folder holding carving/superMeshShaperSettings.json (default: the engine's)");
    auto* seedOption =
        app.add_option("--seed", seed, "Seed of the repaint shuffle, read with randomPolishing (default 5489)");
    app.add_option("--threads", threads, "Worker threads (default: one per core)")->check(CLI::Range(1, 1024));
    verifyOption->excludes(seedOption);
    CLI11_PARSE(app, argc, argv);

    try {
        if (!contentFolder.empty())
            engine::Paths::SetReadOnlyAssetsFolder(contentFolder);
        const auto settings = carving::SuperMeshShaperFromIndependentMeshSettings::Load();

        const auto sculpture = engine::ObjMeshFile::Read(sculpturePath);
        CheckSculpture(*sculpture, sculpturePath);

        const auto scheduler = threads > 0 ? std::make_unique<engine::PoolJobScheduler>(threads)
                                           : std::make_unique<engine::PoolJobScheduler>();
        engine::ScopedJobScheduler scope(*scheduler);
        // A check makes the order again with the seed the file was baked with.
        std::optional<carving::LevelPrecomputedInfos> baked;
        if (!verifyPath.empty()) {
            baked = carving::LevelPrecomputedInfos::ReadFile(verifyPath);
            seed = baked->randomSeed;
        }
        const carving::LevelPrecomputedInfos computed =
            carving::PrepareLevel(sculpture, settings->resolution, seed, settings->randomPolishing);
        computed.CheckConsistent(sculpturePath);
        computed.CheckFitsLevel(settings->resolution, static_cast<std::int64_t>(sculpture->Vertices().size()),
                                sculpturePath);

        if (baked) {
            if (baked->randomPolishing != computed.randomPolishing) {
                std::cerr << verifyPath << " was baked with randomPolishing " << (baked->randomPolishing ? "on" : "off")
                          << "; the settings have it " << (computed.randomPolishing ? "on" : "off") << '\n';
                return kExitDiffers;
            }
            if (const auto difference = carving::FirstDifference(computed, *baked)) {
                std::cerr << verifyPath << " differs from a fresh bake of " << sculpturePath << ": " << *difference
                          << '\n';
                return kExitDiffers;
            }
            std::cout << verifyPath << ": identical to a fresh bake (resolution " << computed.resolution
                      << ", randomPolishing " << (computed.randomPolishing ? "on, seed " + std::to_string(seed) : "off")
                      << ")\n";
            return 0;
        }

        if (outputPath.empty())
            outputPath = std::filesystem::path(sculpturePath).replace_extension(".asset").string();
        const std::vector<std::byte> bytes = computed.Serialize();
        WriteFile(outputPath, bytes);
        std::cout << outputPath << ": " << bytes.size() << " bytes, resolution " << computed.resolution << ", "
                  << computed.insideMeshColors.size() << " sculpture colours, " << computed.sortedTrianglesTotal.size()
                  << " repaint triangles, randomPolishing "
                  << (computed.randomPolishing ? "on, seed " + std::to_string(seed) : "off") << '\n';
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "carving_baker: " << error.what() << '\n';
        return kExitBadInput;
    }
}
