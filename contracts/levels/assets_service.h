#pragma once

#include <memory>
#include <string>

#include "contracts/data/game_configuration.h"

namespace carving {
struct LevelPrecomputedInfos;
}
namespace engine {
class SceneObject;
class Sprite;
class Texture2D;
}  // namespace engine

namespace levels {

class AssetBundle;

// A level's content from its category's bundle, and whether that bundle is on the device and built for the
// catalogue's version. Every lookup opens the bundle and closes it again; a bundle that cannot be opened, or an
// asset it does not hold, gives an empty result (with a log line), never an exception.
template <class TLevelConfigData>
class IAssetsService {
public:
    using Level = data::ILevelConfiguration<TLevelConfigData>;

    virtual ~IAssetsService() = default;

    // The level's preview from its category's atlas; empty without atlas or sprite.
    virtual std::shared_ptr<engine::Sprite> GetLevelPreview(const Level& level) = 0;
    // The sculpture as a stored scene object (a template to copy into a scene).
    virtual std::shared_ptr<engine::SceneObject> GetLevelObject(const Level& level) = 0;
    virtual std::shared_ptr<const carving::LevelPrecomputedInfos> GetLevelBakedData(const Level& level) = 0;
    // Empty when the bundle holds no texture for the sculpture.
    virtual std::shared_ptr<engine::Texture2D> GetLevelTexture(const Level& level) = 0;
    // Shipped levels are always present; a downloaded one is present once an indexed bundle holds an asset named
    // after its lower-case id. With the version check, present and built for the catalogue's version.
    virtual bool IsLevelAlreadyDownloaded(const Level& level, bool checkBundleVersion) = 0;
    // Indexes a downloaded or cached bundle by the base names of its assets; the path is not used.
    virtual void AddBundle(const std::string& path, const AssetBundle& bundle) = 0;
    // The level's bundle holds "bundleconfig.json" with exactly the catalogue's version text.
    virtual bool IsLastBundleVersion(const Level& level) = 0;
};

}  // namespace levels
