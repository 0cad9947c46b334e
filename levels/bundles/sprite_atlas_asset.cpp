/*
 * Builds the engine's sprite atlas from a bundle's JSON description and the picture that
 * description names. Load parses the text into an AtlasDescription, decodes the picture, and only
 * then checks the sprites, because their rectangles are measured against the decoded size. Each
 * sprite that passes is added to the atlas and shares its one texture. The first problem found
 * ends the load with an AssetBundleError, so a partly filled atlas is not handed out. The to_json
 * functions write the members that the from_json functions require.
 */
#include "levels/bundles/sprite_atlas_asset.h"

#include <set>

#include <fmt/format.h>

#include "levels/bundles/asset_bundle.h"
#include "platform/engine/graphics.h"
#include "platform/engine/log.h"
#include "platform/engine/png_file.h"
#include "platform/json/json_fields.h"
#include "platform/json/json_text.h"

namespace levels {

void from_json(const nlohmann::json& json, AtlasSpriteRecord& record) {
    json::ReadMember(json, "name", record.name, json::Required);
    json::ReadMember(json, "x", record.x, json::Required);
    json::ReadMember(json, "y", record.y, json::Required);
    json::ReadMember(json, "width", record.width, json::Required);
    json::ReadMember(json, "height", record.height, json::Required);
}

void to_json(nlohmann::ordered_json& json, const AtlasSpriteRecord& record) {
    json = nlohmann::ordered_json::object();
    json["name"] = record.name;
    json["x"] = record.x;
    json["y"] = record.y;
    json["width"] = record.width;
    json["height"] = record.height;
}

void from_json(const nlohmann::json& json, AtlasDescription& description) {
    json::ReadMember(json, "texture", description.texture, json::Required);
    json::ReadMember(json, "sprites", description.sprites, json::Required);
}

void to_json(nlohmann::ordered_json& json, const AtlasDescription& description) {
    json = nlohmann::ordered_json::object();
    json["texture"] = description.texture;
    // Set before the loop so that a description without sprites still writes an empty "sprites"
    // array; from_json requires the member.
    json["sprites"] = nlohmann::ordered_json::array();
    for (const auto& sprite : description.sprites) {
        nlohmann::ordered_json entry;
        to_json(entry, sprite);
        json["sprites"].push_back(std::move(entry));
    }
}

std::shared_ptr<engine::SpriteAtlas> SpriteAtlasAsset::Load(const AssetBundle& bundle) {
    if (!bundle.Contains(DescriptionPath))
        return nullptr;
    // Builds the error and leaves the throw to the caller, so each failed check visibly ends its
    // path. The problem "sprite 2 has no name" is reported as "its atlas sprite 2 has no name".
    const auto fail = [&](const std::string& problem) {
        return AssetBundleError(bundle.Source(), fmt::format("its atlas {}", problem));
    };
    AtlasDescription description;
    try {
        json::ReadValue(json::ParseText(bundle.LoadBytes(DescriptionPath)), description);
    } catch (const json::SyntaxError& error) {
        throw fail(fmt::format("description is not valid: {}", error.what()));
    } catch (const json::FieldError& error) {
        throw fail(fmt::format("description is not valid: {}", error.what()));
    }
    // The picture is looked up under the name the description gives, not under PicturePath.
    if (!bundle.Contains(description.texture))
        throw fail(fmt::format("picture \"{}\" is not in the bundle", engine::Printable(description.texture)));
    std::shared_ptr<engine::Texture2D> picture;
    try {
        picture = engine::PngFile::Decode(bundle.LoadBytes(description.texture), AtlasName);
    } catch (const engine::ImageFileError& error) {
        throw fail(fmt::format("picture cannot be read: {}", error.what()));
    }
    auto atlas = std::make_shared<engine::SpriteAtlas>(AtlasName, picture);
    std::set<std::string> names;
    for (std::size_t i = 0; i < description.sprites.size(); ++i) {
        const AtlasSpriteRecord& sprite = description.sprites[i];
        if (sprite.name.empty())
            throw fail(fmt::format("sprite {} has no name", i));
        // The index reported is that of the later sprite: with the same name at 0 and 3, the
        // message says 3.
        if (!names.insert(sprite.name).second)
            throw fail(fmt::format("sprite {} repeats the name of an earlier sprite", i));
        // 64-bit sums: the fields are 32-bit numbers from outside.
        const std::int64_t right = std::int64_t{sprite.x} + sprite.width;
        const std::int64_t top = std::int64_t{sprite.y} + sprite.height;
        // Touching the far edge is allowed: in a picture 256 wide, x 128 with width 128 ends at
        // 256 and passes, while x 129 fails. An x of 2147483647 with width 1 gives 2147483648 and
        // is refused instead of wrapping to a negative number.
        if (sprite.x < 0 || sprite.y < 0 || sprite.width <= 0 || sprite.height <= 0 || right > picture->Width() ||
            top > picture->Height()) {
            throw fail(fmt::format("sprite {} does not lie inside its {} x {} picture", i, picture->Width(),
                                   picture->Height()));
        }
        // Converted to float only after the integer check, so rounding cannot affect which
        // rectangles are accepted.
        const engine::Rect rect{static_cast<float>(sprite.x), static_cast<float>(sprite.y),
                                static_cast<float>(sprite.width), static_cast<float>(sprite.height)};
        // Pivot in pixels, at the centre, as sprites are imported by default.
        atlas->Add(std::make_shared<engine::Sprite>(sprite.name, picture, rect, rect.Size() / 2.0f));
    }
    return atlas;
}

}  // namespace levels
