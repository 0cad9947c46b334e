#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class SpriteAtlas;
class Texture2D;
}  // namespace engine

namespace levels {

class AssetBundle;

// The preview atlas of a category bundle: the description "atlas.json" and the picture it names.
//
//   {"texture": "atlas.png", "sprites": [{"name": "classics_01", "x": 0, "y": 0, "width": 128, "height": 128}]}
//
// Rectangles are in pixels of the picture, from its lower-left corner (the engine keeps rows from the bottom),
// and must lie inside it; sprite names are unique and not empty.
struct AtlasSpriteRecord {
    std::string name;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const AtlasSpriteRecord&) const = default;
};

struct AtlasDescription {
    std::string texture;
    std::vector<AtlasSpriteRecord> sprites;

    bool operator==(const AtlasDescription&) const = default;
};

void from_json(const nlohmann::json& json, AtlasSpriteRecord& record);
void to_json(nlohmann::ordered_json& json, const AtlasSpriteRecord& record);
void from_json(const nlohmann::json& json, AtlasDescription& description);
void to_json(nlohmann::ordered_json& json, const AtlasDescription& description);

struct SpriteAtlasAsset {
    SpriteAtlasAsset() = delete;

    static constexpr const char* DescriptionPath = "atlas.json";
    static constexpr const char* PicturePath = "atlas.png";
    // The atlas's name, as the engine knows it.
    static constexpr const char* AtlasName = "Atlas";

    // The bundle's atlas with every sprite bound to its picture; empty when the bundle has no "atlas.json".
    // AssetBundleError when the description or the picture is damaged or does not fit.
    static std::shared_ptr<engine::SpriteAtlas> Load(const AssetBundle& bundle);
};

}  // namespace levels
