#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/remote_config/remote_config_default_values.h"
#include "platform/di/container.h"
#include "platform/di/injection.h"
#include "platform/di/lifecycle.h"

namespace framework {
class AbstractConfigScriptableObject;
}

namespace data {

// The game's built-in remote-configuration values: 94 entries, built once and never changed.
//
// Two entries are addresses of the storage the category bundles download from. Its root ("https://host/") is a
// setting of the build, not of the code: the container's instance reads it from the configuration asset under
// BundleStorageHostKey. The table is built at container start (or at its first use, if earlier), so a build
// without that setting fails at start with a message naming the key.
class RemoteConfigDefaultValuesService final : public IRemoteConfigDefaultValuesService, public di::IInitializable {
public:
    using Contracts = di::Contracts<IRemoteConfigDefaultValuesService>;

    // The configuration asset's key of the bundle storage root, an https:// address.
    static constexpr std::string_view BundleStorageHostKey = "download_asset_storage_host";

    // The missions configuration: compact JSON, members in this order, every number an integer.
    static constexpr std::string_view MissionsConfigurationJson =
        R"json({"Missions":[{"Id":1,"Levels":[{"LevelId":1,"RewardAmount":5,"TotalSteps":0,"Data":{"Variants":[{"mincl":0,"maxcl":10,"ts":1},{"mincl":11,"maxcl":30,"ts":2},{"mincl":31,"maxcl":9999,"ts":3}]}},{"LevelId":2,"RewardAmount":20,"TotalSteps":0,"Data":{"Variants":[{"mincl":0,"maxcl":10,"ts":2},{"mincl":11,"maxcl":30,"ts":3},{"mincl":31,"maxcl":9999,"ts":4}]}},{"LevelId":3,"RewardAmount":50,"TotalSteps":0,"Data":{"Variants":[{"mincl":0,"maxcl":10,"ts":10}]}}]},{"Id":2,"Levels":[{"LevelId":1,"RewardAmount":5,"TotalSteps":0,"Data":{"Variants":[{"mincl":0,"maxcl":10,"ts":5},{"mincl":11,"maxcl":30,"ts":5},{"mincl":31,"maxcl":9999,"ts":5}]}},{"LevelId":2,"RewardAmount":20,"TotalSteps":0,"Data":{"Variants":[{"mincl":0,"maxcl":10,"ts":10},{"mincl":11,"maxcl":30,"ts":10},{"mincl":31,"maxcl":9999,"ts":5}]}},{"LevelId":3,"RewardAmount":50,"TotalSteps":0,"Data":{"Variants":[{"mincl":0,"maxcl":10,"ts":30},{"mincl":11,"maxcl":30,"ts":15},{"mincl":31,"maxcl":9999,"ts":10}]}}]},{"Id":3,"Levels":[{"LevelId":2,"RewardAmount":20,"TotalSteps":0,"Data":{"Variants":[{"mincl":0,"maxcl":10,"ts":3},{"mincl":11,"maxcl":30,"ts":3},{"mincl":31,"maxcl":9999,"ts":3}]}},{"LevelId":3,"RewardAmount":50,"TotalSteps":0,"Data":{"Variants":[{"mincl":0,"maxcl":10,"ts":5},{"mincl":11,"maxcl":30,"ts":5},{"mincl":31,"maxcl":9999,"ts":5}]}}]},{"Id":4,"Levels":[{"LevelId":1,"RewardAmount":5,"TotalSteps":0,"Data":{"Variants":[{"mincl":0,"maxcl":10,"ts":5000},{"mincl":11,"maxcl":30,"ts":20000},{"mincl":31,"maxcl":9999,"ts":50000}]}},{"LevelId":2,"RewardAmount":20,"TotalSteps":0,"Data":{"Variants":[{"mincl":0,"maxcl":10,"ts":15000},{"mincl":11,"maxcl":30,"ts":60000},{"mincl":31,"maxcl":9999,"ts":150000}]}}]}]})json";

    // The tap-money table, exactly as the tap-money reader expects it.
    static constexpr std::string_view InGameClickSculptureConfigurationJson =
        R"json({"moneyvariants": [{"mincl": 0,"maxcl": 10,"money": 0.5},{"mincl": 11,"maxcl": 20,"money": 5},{"mincl": 21,"maxcl": 30,"money": 10},{"mincl": 31,"maxcl": -1,"money": 100}]})json";

    // For the container: the storage root comes from the injected configuration asset.
    RemoteConfigDefaultValuesService() = default;
    // With the storage root given; no configuration asset is needed.
    explicit RemoteConfigDefaultValuesService(std::string bundleStorageHost);

    // Builds the table now.
    void Initialize() override;
    const RemoteConfigDefaultValues& DefaultsValues() const override;

    // The root as the table writes it, ending in "/". framework::ArgumentException unless `host` is an
    // https:// address with a host name and without white space, control characters, query or fragment.
    static std::string BundleStorageRoot(std::string_view host);

private:
    std::string StorageHost() const;

    std::optional<std::string> bundleStorageHost_;
    mutable std::optional<RemoteConfigDefaultValues> defaultsValues_;

    DI_INJECT(di::Optional(config_))
    std::shared_ptr<framework::AbstractConfigScriptableObject> config_;
};

// Binds the game's built-in table, as IRemoteConfigDefaultValuesService.
class RemoteConfigInstaller : public di::Installer {
public:
    void InstallBindings() override;
};

}  // namespace data
