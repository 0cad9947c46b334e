#pragma once

#include <map>
#include <memory>
#include <string>

#include "contracts/data/game_configuration.h"
#include "contracts/levels/assets_service.h"
#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/level_config_data.h"
#include "platform/di/injection.h"
#include "platform/rx/subject.h"

namespace engine {
class SpriteAtlas;
}

namespace levels {

// The one place that knows where a level's bundle is, what its assets are called and whether the bundle on the
// device matches the catalogue's version.
//
// A level's bundle is its category's: the bundle key is the category id in lower case (refused unless letters,
// digits, '-' and '_'). A shipped level's bundle is the file "AssetBundles/<platform>/<key>" of the read-only
// assets folder; a downloaded level's is "<key>.bundle" in the persistent data folder. Each lookup opens the
// bundle, loads one asset and closes it; only the preview atlas of each category is kept.
//
// Where something is missing the answer is empty, never an exception: a bundle that cannot be opened logs the
// error; a missing asset, atlas or sprite logs a warning. A category whose atlas could not be loaded is tried
// again at its next preview.
class AssetsService final : public IAssetsService<LevelConfigData> {
public:
    using Contracts = di::Contracts<IAssetsService<LevelConfigData>>;
    using CurrentCatalogue =
        rx::IReadOnlyReactiveProperty<data::CurrentGameConfiguration<LevelConfigData, CategoryConfigurationData>>;

    AssetsService() = default;
    explicit AssetsService(std::shared_ptr<CurrentCatalogue> gameConfiguration);

    std::shared_ptr<engine::Sprite> GetLevelPreview(const Level& level) override;
    std::shared_ptr<engine::SceneObject> GetLevelObject(const Level& level) override;
    std::shared_ptr<const carving::LevelPrecomputedInfos> GetLevelBakedData(const Level& level) override;
    std::shared_ptr<engine::Texture2D> GetLevelTexture(const Level& level) override;
    bool IsLevelAlreadyDownloaded(const Level& level, bool checkBundleVersion) override;
    void AddBundle(const std::string& path, const AssetBundle& bundle) override;
    bool IsLastBundleVersion(const Level& level) override;

    // The bundle file of the level; BundleKeyError when its category id cannot be a bundle key.
    static std::string BundlePathOf(const Level& level);
    // The bundle file of a key shipped in the read-only assets folder, and of a key kept in the persistent data
    // folder.
    static std::string ShippedBundlePath(const std::string& key);
    static std::string DownloadedBundlePath(const std::string& key);

    // The name of the indexed bundle holding an asset of that base name, or "".
    std::string IndexedBundleOf(const std::string& baseName) const;

private:
    std::unique_ptr<AssetBundle> OpenLevelBundle(const Level& level) const;

    // Preview atlases by bundle key.
    std::map<std::string, std::shared_ptr<engine::SpriteAtlas>> loadedAtlas_;
    // The downloaded bundle holding each asset base name.
    std::map<std::string, std::string> downloadedBundleByAssetName_;

    DI_INJECT(gameConfiguration_)
    std::shared_ptr<CurrentCatalogue> gameConfiguration_;
};

}  // namespace levels
