#include "levels/bundles/assets_service.h"

#include <exception>
#include <span>

#include <fmt/format.h>

#include "carving/level_precomputed_infos.h"
#include "contracts/levels/asset_bundle_config.h"
#include "levels/bundles/asset_bundle.h"
#include "levels/bundles/asset_names.h"
#include "levels/bundles/sprite_atlas_asset.h"
#include "platform/engine/graphics.h"
#include "platform/engine/log.h"
#include "platform/engine/mesh.h"
#include "platform/engine/obj_mesh_file.h"
#include "platform/engine/paths.h"
#include "platform/engine/png_file.h"
#include "platform/engine/scene_object.h"
#include "platform/json/json_fields.h"
#include "platform/json/json_text.h"

namespace levels {

namespace {

std::string TextOf(const IAssetsService<LevelConfigData>::Level& level) {
    return fmt::format("{} {}", level.Id(), level.LevelConfigData().ToString());
}

std::string StemOf(const std::string& name) {
    return AssetNames::BaseName(name);
}

}  // namespace

AssetsService::AssetsService(std::shared_ptr<CurrentCatalogue> gameConfiguration)
    : gameConfiguration_(std::move(gameConfiguration)) {}

std::string AssetsService::ShippedBundlePath(const std::string& key) {
    return engine::Paths::Join(engine::Paths::ReadOnlyAssetsFolder(),
                               "AssetBundles/" + AssetNames::PlatformFolder() + "/" + AssetNames::CheckBundleKey(key));
}

std::string AssetsService::DownloadedBundlePath(const std::string& key) {
    return engine::Paths::Join(engine::Paths::PersistentDataFolder(),
                               AssetNames::BundleFileName(AssetNames::CheckBundleKey(key)));
}

std::string AssetsService::BundlePathOf(const Level& level) {
    const std::string key = AssetNames::BundleKeyOfCategory(level.CategoryId());
    return level.LevelConfigData().RequireDownload ? DownloadedBundlePath(key) : ShippedBundlePath(key);
}

std::unique_ptr<AssetBundle> AssetsService::OpenLevelBundle(const Level& level) const {
    try {
        return AssetBundle::LoadFromFile(BundlePathOf(level));
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
        return nullptr;
    }
}

std::shared_ptr<engine::Sprite> AssetsService::GetLevelPreview(const Level& level) {
    std::string key;
    try {
        key = AssetNames::BundleKeyOfCategory(level.CategoryId());
    } catch (const BundleKeyError& error) {
        engine::Log::Error(error.what());
        return nullptr;
    }
    std::shared_ptr<engine::SpriteAtlas> atlas;
    if (const auto found = loadedAtlas_.find(key); found != loadedAtlas_.end()) {
        atlas = found->second;
    } else {
        auto bundle = OpenLevelBundle(level);
        if (!bundle)
            return nullptr;
        try {
            atlas = SpriteAtlasAsset::Load(*bundle);
        } catch (const AssetBundleError& error) {
            engine::Log::Error(error.what());
        }
        bundle->Unload();
        if (!atlas) {
            // Not kept: the next preview of the category tries again.
            engine::Log::Warning("Error loading atlas " + TextOf(level));
            return nullptr;
        }
        loadedAtlas_[key] = atlas;
    }
    const std::string spriteName = AssetNames::PreviewSpriteName(level.LevelConfigData().NamePreview);
    auto sprite = atlas->GetSprite(spriteName);
    if (!sprite) {
        engine::Log::Warning(fmt::format("The atlas of the bundle \"{}\" holds no preview \"{}\" for level {}", key,
                                         engine::Printable(spriteName), level.Id()));
    }
    return sprite;
}

std::shared_ptr<engine::SceneObject> AssetsService::GetLevelObject(const Level& level) {
    auto bundle = OpenLevelBundle(level);
    if (!bundle)
        return nullptr;
    const std::string& name = level.LevelConfigData().NameSculpture;
    if (!bundle->Contains(name)) {
        engine::Log::Warning(fmt::format("The bundle \"{}\" holds no sculpture \"{}\" for level {}", bundle->Source(),
                                         engine::Printable(name), level.Id()));
        return nullptr;
    }
    try {
        const std::string text = bundle->LoadBytes(name);
        bundle->Unload();
        auto mesh = engine::ObjMeshFile::Parse(text, StemOf(name));
        auto sculpture = engine::SceneObject::CreateStored(StemOf(name));
        sculpture->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
        sculpture->AddComponent<engine::MeshRenderer>();
        return sculpture;
    } catch (const std::exception& error) {
        engine::Log::Error(fmt::format("The sculpture \"{}\" of level {} cannot be loaded from \"{}\": {}",
                                       engine::Printable(name), level.Id(), bundle->Source(), error.what()));
        return nullptr;
    }
}

std::shared_ptr<const carving::LevelPrecomputedInfos> AssetsService::GetLevelBakedData(const Level& level) {
    auto bundle = OpenLevelBundle(level);
    if (!bundle)
        return nullptr;
    const std::string name = AssetNames::BakedDataName(level.LevelConfigData().NameSculpture);
    if (!bundle->Contains(name)) {
        engine::Log::Warning(fmt::format("The bundle \"{}\" holds no baked data \"{}\" for level {}", bundle->Source(),
                                         engine::Printable(name), level.Id()));
        return nullptr;
    }
    try {
        const std::string bytes = bundle->LoadBytes(name);
        bundle->Unload();
        return std::make_shared<const carving::LevelPrecomputedInfos>(carving::LevelPrecomputedInfos::Deserialize(
            std::as_bytes(std::span(bytes.data(), bytes.size())), bundle->Source() + ":" + name));
    } catch (const std::exception& error) {
        engine::Log::Error(fmt::format("The baked data of level {} cannot be loaded: {}", level.Id(), error.what()));
        return nullptr;
    }
}

std::shared_ptr<engine::Texture2D> AssetsService::GetLevelTexture(const Level& level) {
    auto bundle = OpenLevelBundle(level);
    if (!bundle)
        return nullptr;
    const std::string marker = AssetNames::TextureMarker(level.LevelConfigData().NameSculpture);
    for (const std::string& path : bundle->GetAllAssetNames()) {
        if (path.find(marker) == std::string::npos)
            continue;
        try {
            const std::string bytes = bundle->LoadBytes(path);
            bundle->Unload();
            return engine::PngFile::Decode(bytes, StemOf(path));
        } catch (const std::exception& error) {
            engine::Log::Error(fmt::format("The texture of level {} cannot be loaded: {}", level.Id(), error.what()));
            return nullptr;
        }
    }
    return nullptr;
}

bool AssetsService::IsLevelAlreadyDownloaded(const Level& level, bool checkBundleVersion) {
    const bool present = !level.LevelConfigData().RequireDownload ||
                         downloadedBundleByAssetName_.contains(AssetNames::ToLower(level.Id()));
    if (!checkBundleVersion)
        return present;
    return present && IsLastBundleVersion(level);
}

void AssetsService::AddBundle(const std::string& /*path*/, const AssetBundle& bundle) {
    for (const std::string& assetName : bundle.GetAllAssetNames()) {
        const std::string baseName = AssetNames::BaseName(assetName);
        if (AssetNames::ToLower(baseName) == AssetNames::AtlasName)
            loadedAtlas_.erase(bundle.Name());
        downloadedBundleByAssetName_[baseName] = bundle.Name();
    }
}

std::string AssetsService::IndexedBundleOf(const std::string& baseName) const {
    const auto found = downloadedBundleByAssetName_.find(baseName);
    return found == downloadedBundleByAssetName_.end() ? std::string() : found->second;
}

bool AssetsService::IsLastBundleVersion(const Level& level) {
    auto bundle = OpenLevelBundle(level);
    if (!bundle)
        return false;
    if (!bundle->Contains(AssetNames::BundleConfigName))
        return false;
    AssetBundleConfig config;
    try {
        json::ReadValue(json::ParseText(bundle->LoadBytes(AssetNames::BundleConfigName)), config);
    } catch (const std::exception& error) {
        engine::Log::Warning(
            fmt::format("The version file of the bundle \"{}\" cannot be read: {}", bundle->Source(), error.what()));
        return false;
    }
    bundle->Unload();
    const auto catalogue = gameConfiguration_ ? gameConfiguration_->Value().Configuration : nullptr;
    return catalogue != nullptr && config.Version == catalogue->Version();
}

}  // namespace levels
