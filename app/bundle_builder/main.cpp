// Packs the category bundles from their loose sources (sculptures, baked data, textures, previews) and the
// catalogue, and renders the previews. See docs/bundles.md.
//
//   bundle_builder shipped  --content content           the bundles shipped in content/AssetBundles/<platform>/
//   bundle_builder server   --content content -o DIR    the downloaded ones, laid out as the server serves them
//   bundle_builder pack     --content content --category Legends -o legends.bundle
//   bundle_builder check    --content content           the shipped bundles hold what the sources make
//   bundle_builder previews --content content           renders content/previews/<preview name>
//
// Exit codes: 0 done (or up to date), 1 a shipped bundle differs from its sources, 2 bad input or I/O failure.

#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "app/bundle_builder/preview_renderer.h"
#include "carving/super_mesh_shaper_settings.h"
#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/level_config_data.h"
#include "data/catalogue/game_configuration_json.h"
#include "framework/io_service.h"
#include "levels/bundles/asset_bundle.h"
#include "levels/bundles/asset_names.h"
#include "levels/bundles/bundle_address.h"
#include "levels/bundles/category_bundle_builder.h"
#include "platform/engine/obj_mesh_file.h"
#include "platform/engine/paths.h"
#include "platform/engine/png_file.h"

namespace {

namespace fs = std::filesystem;

using Catalogue = data::IGameConfiguration<levels::LevelConfigData, levels::CategoryConfigurationData>;
using Category = data::ICategoryConfiguration<levels::LevelConfigData, levels::CategoryConfigurationData>;

// Only the check subcommand ends with this code, and only after the loop over the categories has
// run to its end, so one run reports the stale bundles together.
constexpr int kExitDiffers = 1;
// Covers the exceptions caught in main. A command line that does not parse ends earlier, with
// CLI11's own code.
constexpr int kExitBadInput = 2;

// What every subcommand works from. The Category references passed around below come out of this
// catalogue, so the Content has to outlive them.
struct Content {
    std::string folder;
    std::shared_ptr<Catalogue> catalogue;
    levels::BundleSources sources;
};

// Reads and parses only the catalogue. The two source folders are just noted as paths, so a
// missing sculpture or preview shows up later, when a bundle is built or a picture is rendered.
Content ReadContent(const std::string& folder) {
    Content content;
    content.folder = folder;
    const std::string path = engine::Paths::Join(folder, "Configuration/gameConfiguration.json");
    content.catalogue = data::ParseGameConfiguration<levels::LevelConfigData, levels::CategoryConfigurationData>(
        levels::ReadSourceFile(path), path);
    content.sources.SculpturesFolder = engine::Paths::Join(folder, "sculptures");
    content.sources.PreviewsFolder = engine::Paths::Join(folder, "previews");
    return content;
}

// Whether any level of the category is shipped (read from the read-only assets) or downloaded.
bool HasLevels(const Category& category, bool downloaded) {
    // A category with both kinds of level answers true for either value of the flag, so the
    // shipped and the server run both write a bundle for it. A category without levels answers
    // false twice and gets none.
    for (const auto& level : category.Levels()) {
        if (level->LevelConfigData().RequireDownload == downloaded)
            return true;
    }
    return false;
}

// The bundle is built in full before the disk is touched, so a source that fails to load throws
// while an earlier bundle at this path is still intact. The whole category is packed, whichever
// flag selected it.
void WriteBundle(const Content& content, const Category& category, const std::string& path) {
    const std::string bytes = levels::BuildCategoryBundle(*content.catalogue, category, content.sources).Finish();
    fs::create_directories(fs::path(path).parent_path());
    framework::IoService().WriteDataToFile(bytes, path);
    std::cout << category.Id() << " -> " << path << " (" << bytes.size() << " bytes)\n";
}

// The shipped and check subcommands both take the path from here, so what one writes is what the
// other compares.
std::string ShippedPath(const Content& content, const Category& category) {
    return engine::Paths::Join(content.folder, "AssetBundles/" + levels::AssetNames::PlatformFolder() + "/" +
                                                   levels::AssetNames::BundleKeyOfCategory(category.Id()));
}

// The first difference between a shipped bundle and what its sources make, or nothing.
std::optional<std::string> Difference(const Content& content, const Category& category) {
    const std::string path = ShippedPath(content, category);
    // Built outside the try block on purpose of the exit code: a fault in the sources goes up to
    // main and gives 2, while a fault in the shipped file counts as a difference and gives 1.
    const auto expected = levels::BuildCategoryBundle(*content.catalogue, category, content.sources);
    std::unique_ptr<levels::AssetBundle> shipped;
    try {
        // A bundle that cannot be loaded is reported like one with stale contents. Other exception
        // types are not caught here and end the whole check.
        shipped = levels::AssetBundle::LoadFromFile(path);
    } catch (const levels::AssetBundleError& error) {
        return std::string(error.what());
    }
    const std::string key = levels::AssetNames::BundleKeyOfCategory(category.Id());
    if (shipped->Name() != key)
        return path + ": the bundle is named \"" + shipped->Name() + "\", not \"" + key + "\"";
    const auto& names = shipped->GetAllAssetNames();
    // The loop below uses one index for both lists, so their lengths must be equal before it
    // starts.
    if (names.size() != expected.Entries().size())
        return path + ": " + std::to_string(names.size()) + " entries, the sources make " +
               std::to_string(expected.Entries().size());
    // Entries are compared by position, so the same entries in another order count as a difference
    // too.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto& [name, bytes] = expected.Entries()[i];
        if (names[i] != name)
            return path + ": entry " + std::to_string(i) + " is \"" + names[i] + "\", the sources make \"" + name +
                   "\"";
        // The names at this position are already known to match, so the name from the sources can
        // be used to look up the shipped bytes.
        if (shipped->LoadBytes(name) != bytes)
            return path + ": \"" + name + "\" differs from its source";
    }
    return std::nullopt;
}

// Draws one picture for every level in the catalogue, shipped or downloaded. Each is written as
// soon as it is rendered, so when a level throws, the pictures before it are already on disk and
// those after it are not made.
void RenderPreviews(const Content& content, int size) {
    // Load() is given no path, so the assets folder has to be set before the call.
    engine::Paths::SetReadOnlyAssetsFolder(content.folder);
    const auto settings = carving::SuperMeshShaperFromIndependentMeshSettings::Load();
    // Looks up a carving colour by texture name. If the settings list a name twice, the later
    // entry wins.
    std::map<std::string, engine::Color> colors;
    for (const auto& color : settings->colors)
        colors[color.TextureName] = color.phase2;
    fs::create_directories(content.sources.PreviewsFolder);
    for (const auto& [id, level] : content.catalogue->LevelConfigurations()) {
        const levels::LevelConfigData& record = level->LevelConfigData();
        const auto mesh =
            engine::ObjMeshFile::Read(engine::Paths::Join(content.sources.SculpturesFolder, record.NameSculpture));
        std::shared_ptr<engine::Texture2D> texture;
        if (record.WithUvAndTexture) {
            // The extension is added without a dot, so the marker has to end with one.
            texture = engine::PngFile::Read(engine::Paths::Join(
                content.sources.SculpturesFolder, levels::AssetNames::TextureMarker(record.NameSculpture) + "png"));
        }
        // A level needs a colour or a texture of its own. With neither there is nothing to paint
        // it with, and the run stops with the level's id in the message.
        const auto found = colors.find(record.TextureName);
        if (found == colors.end() && !texture)
            throw std::runtime_error("The carving settings have no colour for the texture \"" + record.TextureName +
                                     "\" of level " + id);
        // White is reached only when a texture was read. The renderer then takes its colour from
        // the texture, and white shows only if that texture cannot be sampled, for example when
        // the mesh lacks matching texture coordinates.
        const engine::Color color = found != colors.end() ? found->second : engine::Color::White();
        const auto preview = bundle_builder::RenderPreview(*mesh, texture, color, size);
        const std::string path = engine::Paths::Join(content.sources.PreviewsFolder, record.NamePreview);
        engine::PngFile::Write(*preview, path);
        std::cout << id << " -> " << path << "\n";
    }
}

}  // namespace

// Takes one subcommand, reads the content once and branches. The previews and pack subcommands do
// their work and return early; shipped, server and check share the loop over the categories.
int main(int argc, char** argv) {
    CLI::App app{"Packs the category bundles and renders the level previews."};
    // Exactly one subcommand must be given. The last branch of the loop relies on this: what is
    // neither server nor shipped can only be check there.
    app.require_subcommand(1);
    std::string contentFolder = "content";
    // Bound to an option of two subcommands: a root folder for server, a single file for pack.
    std::string output;
    std::string categoryId;
    std::string version = "1";
    int size = 128;

    auto* shipped = app.add_subcommand("shipped", "write the shipped bundles into the content folder");
    auto* server = app.add_subcommand("server", "write the downloaded bundles as the server serves them");
    server->add_option("-o,--output", output, "the server's root folder")->required();
    server->add_option("--bundle-version", version, "the bundle set's version (download_asset_version)");
    auto* pack = app.add_subcommand("pack", "write one category's bundle");
    pack->add_option("--category", categoryId, "the category id")->required();
    pack->add_option("-o,--output", output, "the bundle file")->required();
    auto* check = app.add_subcommand("check", "check that the shipped bundles hold what the sources make");
    auto* previews = app.add_subcommand("previews", "render the level previews into content/previews");
    // The renderer works on a grid of twice this side, so memory grows with the square: 1024 gives
    // 2048 x 2048, about 4.2 million samples.
    previews->add_option("--size", size, "the side of a preview in pixels")->check(CLI::Range(16, 1024));
    // The option belongs to each subcommand and not to the program, so it is written after the
    // subcommand's name.
    for (auto* command : {shipped, server, pack, check, previews})
        command->add_option("--content", contentFolder, "the content folder")->capture_default_str();
    // The macro returns from main by itself for a help request or a parse error, so nothing below
    // runs in those cases.
    CLI11_PARSE(app, argc, argv);

    try {
        const Content content = ReadContent(contentFolder);
        if (app.got_subcommand(previews)) {
            RenderPreviews(content, size);
            return 0;
        }
        // Packs the named category without asking whether its levels are shipped or downloaded.
        if (app.got_subcommand(pack)) {
            const auto& categories = content.catalogue->CategoryConfigurations();
            const auto found = categories.find(categoryId);
            if (found == categories.end())
                throw std::runtime_error("The catalogue has no category \"" + categoryId + "\"");
            WriteBundle(content, *found->second, output);
            return 0;
        }
        // The result is not used, so a refused version has to arrive as an exception. Checking
        // before the loop means it does so before any bundle is written.
        if (app.got_subcommand(server))
            levels::BundleAddress::CheckVersion(version);
        int differs = 0;
        for (const auto& [id, category] : content.catalogue->CategoryConfigurations()) {
            // With version 1 a bundle lands in assetbundles-1/<platform>/<bundle key> under the
            // output folder. Categories without downloaded levels are passed over silently.
            if (app.got_subcommand(server)) {
                if (HasLevels(*category, true)) {
                    WriteBundle(content, *category,
                                engine::Paths::Join(output, "assetbundles-" + version + "/" +
                                                                levels::AssetNames::PlatformFolder() + "/" +
                                                                levels::AssetNames::BundleKeyOfCategory(id)));
                }
            } else if (HasLevels(*category, false)) {
                if (app.got_subcommand(shipped)) {
                    WriteBundle(content, *category, ShippedPath(content, *category));
                } else if (const auto difference = Difference(content, *category)) {
                    // Differences go to the error stream and the up-to-date lines to standard
                    // output. The loop carries on after a difference.
                    std::cerr << *difference << "\n";
                    ++differs;
                } else {
                    std::cout << id << ": up to date\n";
                }
            }
        }
        // The count rises only in the check branch, so the shipped and server runs always pass
        // this test and return 0.
        if (differs > 0) {
            std::cerr << "Rebuild them with: bundle_builder shipped --content " << contentFolder << "\n";
            return kExitDiffers;
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return kExitBadInput;
    }
}
