/*
 * Reads a category's loose files and gathers them in a bundle writer, which the caller finishes
 * into bytes. Previews are decoded, copied into one grid and encoded again as a single PNG, while
 * a description records where each sprite lies; the other files go in as they were read. A source
 * that cannot be opened or a preview of the wrong size ends the build with an exception, so the
 * caller gets no half-filled writer.
 */
#include "levels/bundles/category_bundle_builder.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "contracts/levels/asset_bundle_config.h"
#include "levels/bundles/asset_names.h"
#include "levels/bundles/sprite_atlas_asset.h"
#include "platform/engine/graphics.h"
#include "platform/engine/paths.h"
#include "platform/engine/png_file.h"

namespace levels {

namespace {

struct Preview {
    std::string sprite;
    std::shared_ptr<engine::Texture2D> picture;
};

// The previews side by side, in rows from the top, as one picture and its description.
std::pair<AtlasDescription, std::string> PackAtlas(const std::vector<Preview>& previews) {
    AtlasDescription description;
    description.texture = SpriteAtlasAsset::PicturePath;
    // The first preview sets the cell size, and zero previews would also give zero columns to
    // divide by.
    if (previews.empty())
        throw std::invalid_argument("A category without levels has no previews to pack");
    const int cellWidth = previews.front().picture->Width();
    const int cellHeight = previews.front().picture->Height();
    // A grid as near to a square as the count allows, both sides rounded up. Five previews give
    // ceil(2.24) = 3 columns and (5 + 3 - 1) / 3 = 2 rows, so one cell stays empty.
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(previews.size()))));
    const int rows = (static_cast<int>(previews.size()) + columns - 1) / columns;
    const int width = columns * cellWidth;
    const int height = rows * cellHeight;
    // Starts fully transparent, which is what unused cells keep. The factors are widened before
    // they are multiplied, so the product is not computed as an int.
    std::vector<engine::Color32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                        engine::Color32{0, 0, 0, 0});
    for (std::size_t i = 0; i < previews.size(); ++i) {
        const auto& picture = *previews[i].picture;
        // Checked before the copy, since the loops below index the picture with the cell's width
        // and height.
        if (picture.Width() != cellWidth || picture.Height() != cellHeight)
            throw std::invalid_argument(fmt::format("The preview \"{}\" is {} x {}, the others {} x {}",
                                                    previews[i].sprite, picture.Width(), picture.Height(), cellWidth,
                                                    cellHeight));
        const int column = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        // Rows are kept from the bottom: the first row of previews is the top one.
        const int x0 = column * cellWidth;
        // With 2 rows of cells 128 high, a preview in row 0 starts at y = 128 and one in row 1 at
        // y = 0.
        const int y0 = (rows - 1 - row) * cellHeight;
        for (int y = 0; y < cellHeight; ++y) {
            for (int x = 0; x < cellWidth; ++x) {
                // Both pictures are stored row after row, so a pixel is found at y * width + x,
                // with the atlas width on the left and the cell width on the right.
                pixels[static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x0 + x)] =
                    picture.Pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(cellWidth) +
                                     static_cast<std::size_t>(x)];
            }
        }
        description.sprites.push_back(AtlasSpriteRecord{previews[i].sprite, x0, y0, cellWidth, cellHeight});
    }
    const engine::Texture2D atlas(SpriteAtlasAsset::AtlasName, width, height, std::move(pixels));
    return {std::move(description), engine::PngFile::Encode(atlas)};
}

}  // namespace

// Opened as binary, so that no platform changes line ends inside PNG or baked data. An empty file
// gives an empty string, not an error.
std::string ReadSourceFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error(fmt::format("The source \"{}\" cannot be opened", path));
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        throw std::runtime_error(fmt::format("The source \"{}\" cannot be read", path));
    return bytes;
}

AssetBundleWriter BuildCategoryBundle(
    const data::IGameConfiguration<LevelConfigData, CategoryConfigurationData>& catalogue,
    const data::ICategoryConfiguration<LevelConfigData, CategoryConfigurationData>& category,
    const BundleSources& sources) {
    AssetBundleWriter writer(AssetNames::BundleKeyOfCategory(category.Id()));

    nlohmann::ordered_json config;
    to_json(config, AssetBundleConfig{catalogue.Version()});
    writer.Add(std::string(AssetNames::BundleConfigName), config.dump());

    // Previews take a pass of their own, because the grid can be laid out only when their number
    // is known.
    std::vector<Preview> previews;
    for (const auto& level : category.Levels()) {
        const std::string& name = level->LevelConfigData().NamePreview;
        const std::string path = engine::Paths::Join(sources.PreviewsFolder, name);
        previews.push_back(Preview{AssetNames::PreviewSpriteName(name),
                                   engine::PngFile::Decode(ReadSourceFile(path), AssetNames::BaseName(name))});
    }
    auto [description, picture] = PackAtlas(previews);
    nlohmann::ordered_json atlas;
    to_json(atlas, description);
    writer.Add(SpriteAtlasAsset::DescriptionPath, atlas.dump());
    writer.Add(SpriteAtlasAsset::PicturePath, std::move(picture));

    // Levels may share a sculpture. The set remembers entry names already added, so a repeated one
    // is neither read nor written again.
    std::set<std::string> added;
    const auto addOnce = [&](const std::string& entry, const std::string& source) {
        if (added.insert(entry).second)
            writer.Add(entry, ReadSourceFile(source));
    };
    for (const auto& level : category.Levels()) {
        const LevelConfigData& record = level->LevelConfigData();
        // The entry name is lower case but the id inside keeps its case: "Legends_01" is stored as
        // "levels/legends_01.json" with {"id":"Legends_01"}.
        nlohmann::ordered_json marker = nlohmann::ordered_json::object();
        marker["id"] = level->Id();
        writer.Add("levels/" + AssetNames::ToLower(level->Id()) + ".json", marker.dump());

        const std::string sculpture = record.NameSculpture;
        addOnce("sculptures/" + AssetNames::ToLower(sculpture),
                engine::Paths::Join(sources.SculpturesFolder, sculpture));
        const std::string baked = AssetNames::BakedDataName(sculpture);
        addOnce("sculptures/" + AssetNames::ToLower(baked), engine::Paths::Join(sources.SculpturesFolder, baked));
        if (record.WithUvAndTexture) {
            // The marker already ends in the dot, so "vase.obj" gives "tex-vase.png".
            const std::string texture = AssetNames::TextureMarker(sculpture) + "png";
            addOnce("textures/" + texture, engine::Paths::Join(sources.SculpturesFolder, texture));
        }
    }
    return writer;
}

}  // namespace levels
