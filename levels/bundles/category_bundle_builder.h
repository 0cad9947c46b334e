#pragma once

#include <string>

#include "contracts/data/game_configuration.h"
#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/level_config_data.h"
#include "levels/bundles/asset_bundle_writer.h"

namespace levels {

// Where the loose files a category bundle is made from are kept: the sculptures with their baked data and
// textures ("vase.obj", "vase.asset", "tex-vase.png"), and the previews ("classics_01.png").
struct BundleSources {
    std::string SculpturesFolder;
    std::string PreviewsFolder;
};

// Packs a category's bundle from its sources, named by the category's bundle key and stamped with the
// catalogue's version. Entries, in this order:
//   "bundleconfig.json"           {"version": <catalogue version>}
//   "atlas.json", "atlas.png"     the previews packed in a grid, each sprite named by its preview name up to
//                                 its first "."
//   for each level, in catalogue order:
//   "levels/<lower id>.json"      {"id": <id>}: how a downloaded level is recognised as present
//   "sculptures/<sculpture>"      the OBJ file, lower case, once per sculpture
//   "sculptures/<stem>.asset"     its baked carving data
//   "textures/tex-<stem>.png"     its texture, for a level that brings its own ("uvtex")
// std::runtime_error naming the file for a source that is missing or cannot be read; std::invalid_argument
// for names that a bundle cannot hold, and for previews of different sizes.
AssetBundleWriter BuildCategoryBundle(
    const data::IGameConfiguration<LevelConfigData, CategoryConfigurationData>& catalogue,
    const data::ICategoryConfiguration<LevelConfigData, CategoryConfigurationData>& category,
    const BundleSources& sources);

// The bytes of a file, for the builder; std::runtime_error naming the file.
std::string ReadSourceFile(const std::string& path);

}  // namespace levels
