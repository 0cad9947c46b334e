#pragma once

// Fixtures of the level tests: catalogues and saves from short texts, tiny bundles made with the bundle writer,
// and the loopback-http setting.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "carving/level_precomputed_infos.h"
#include "carving/level_preparation.h"
#include "contracts/data/game_configuration.h"
#include "contracts/data/user_save_data.h"
#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_save_data.h"
#include "data/catalogue/game_configuration_json.h"
#include "levels/bundles/asset_bundle_writer.h"
#include "levels/bundles/bundle_address.h"
#include "levels/bundles/sprite_atlas_asset.h"
#include "platform/engine/graphics.h"
#include "platform/engine/obj_mesh_file.h"
#include "platform/engine/png_file.h"
#include "platform/rx/subject.h"

namespace levels::testing {

using Catalogue = data::IGameConfiguration<LevelConfigData, CategoryConfigurationData>;
using CataloguePtr = std::shared_ptr<Catalogue>;
using Level = data::ILevelConfiguration<LevelConfigData>;
using Save = data::UserSaveData<LevelSaveData>;
using CurrentCatalogue =
    rx::IReadOnlyReactiveProperty<data::CurrentGameConfiguration<LevelConfigData, CategoryConfigurationData>>;
using CurrentSave = rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<LevelSaveData>>;

// A catalogue from its file text.
inline CataloguePtr ParseCatalogue(const std::string& text) {
    return data::ParseGameConfiguration<LevelConfigData, CategoryConfigurationData>(text, "test catalogue");
}

// A read-only current catalogue (or save) that holds `value`; the returned property keeps itself alive.
inline std::shared_ptr<CurrentCatalogue> CurrentOf(const CataloguePtr& catalogue) {
    rx::ReactiveProperty<data::CurrentGameConfiguration<LevelConfigData, CategoryConfigurationData>> property(
        {catalogue});
    return property.AsReadOnly();
}

// A save holding one entry per (level id, status), in that order.
inline std::shared_ptr<Save> MakeSave(const std::vector<std::pair<std::string, screens::UserLevelStatus>>& entries) {
    auto save = Save::CreateDefault();
    for (const auto& [id, status] : entries)
        save->LevelSaveData.Set(id, std::make_shared<const Save::Entry>(status, LevelSaveData{}));
    return save;
}

// A tetrahedron with normals and uvs inside the carving block, as OBJ text.
inline std::string TetrahedronObj() {
    return "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"
           "vt 0 0\nvt 1 0\nvt 0 1\nvt 1 1\n"
           "vn -0.577 -0.577 -0.577\nvn 1 0 0\nvn 0 1 0\nvn 0 0 1\n"
           "f 1/1/1 3/3/3 2/2/2\nf 1/1/1 2/2/2 4/4/4\nf 1/1/1 4/4/4 3/3/3\nf 2/2/2 3/3/3 4/4/4\n";
}

// Baked carving data of the tetrahedron at resolution 1, as the baker writes it.
inline std::string TetrahedronBakedData() {
    const auto mesh = engine::ObjMeshFile::Parse(TetrahedronObj(), "tetrahedron");
    const auto bytes = carving::PrepareLevel(mesh, 1, 0, false).Serialize();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A PNG of `width` x `height` pixels, all of one colour.
inline std::string SolidPng(int width, int height, engine::Color32 color) {
    const engine::Texture2D texture(
        "solid", width, height,
        std::vector<engine::Color32>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), color));
    return engine::PngFile::Encode(texture);
}

// An atlas of 4 x 4 sprites side by side in one row, named as given.
inline std::vector<std::pair<std::string, std::string>> AtlasEntries(const std::vector<std::string>& sprites,
                                                                     engine::Color32 color = {200, 10, 10, 255}) {
    AtlasDescription description{SpriteAtlasAsset::PicturePath, {}};
    for (std::size_t i = 0; i < sprites.size(); ++i)
        description.sprites.push_back({sprites[i], static_cast<std::int32_t>(4 * i), 0, 4, 4});
    nlohmann::ordered_json json;
    to_json(json, description);
    return {{SpriteAtlasAsset::DescriptionPath, json.dump()},
            {SpriteAtlasAsset::PicturePath,
             SolidPng(static_cast<int>(4 * std::max<std::size_t>(sprites.size(), 1)), 4, color)}};
}

inline std::string BundleConfigText(const std::string& version) {
    return nlohmann::json{{"version", version}}.dump();
}

// The bytes of a bundle named `name` holding the entries, in order.
inline std::string BundleBytes(const std::string& name,
                               const std::vector<std::pair<std::string, std::string>>& entries) {
    AssetBundleWriter writer(name);
    for (const auto& [path, bytes] : entries)
        writer.Add(path, bytes);
    return writer.Finish();
}

// Plain http to loopback is allowed for the scope: the tests' servers speak no TLS.
class ScopedLoopbackHttpAllowed {
public:
    ScopedLoopbackHttpAllowed() : previous_(BundleAddress::SetLoopbackHttpAllowed(true)) {}
    ~ScopedLoopbackHttpAllowed() { BundleAddress::SetLoopbackHttpAllowed(previous_); }
    ScopedLoopbackHttpAllowed(const ScopedLoopbackHttpAllowed&) = delete;
    ScopedLoopbackHttpAllowed& operator=(const ScopedLoopbackHttpAllowed&) = delete;

private:
    bool previous_;
};

}  // namespace levels::testing
