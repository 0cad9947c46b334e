#pragma once

#include <string_view>

#include "data/remote_config/remote_config_default_values.h"
#include "platform/di/container.h"
#include "platform/di/injection.h"

namespace baselode {

// The template game's built-in remote-configuration values: 35 entries, built by the constructor and never
// changed.
class RemoteConfigDefaultValuesService final : public data::IRemoteConfigDefaultValuesService {
public:
    using Contracts = di::Contracts<data::IRemoteConfigDefaultValuesService>;

    // The template's missions (completed levels, connect to the game, in-game ads); -1 is an open upper bound.
    static constexpr std::string_view MissionsConfigurationJson =
        R"json({"Missions":[{"Id":1,"Levels":[{"LevelId":1,"RewardAmount":10,"TotalSteps":0,"Data":{"Variants":[{"mincl":0,"maxcl":10,"ts":5},{"mincl":11,"maxcl":30,"ts":5},{"mincl":31,"maxcl":-1,"ts":5}]}},{"LevelId":2,"RewardAmount":40,"TotalSteps":0,"Data":{"Variants":[{"mincl":0,"maxcl":10,"ts":10},{"mincl":11,"maxcl":30,"ts":10},{"mincl":31,"maxcl":-1,"ts":10}]}},{"LevelId":3,"RewardAmount":100,"TotalSteps":0,"Data":{"Variants":[{"mincl":0,"maxcl":10,"ts":30}]}}]},{"Id":2,"Levels":[{"LevelId":1,"RewardAmount":10,"TotalSteps":0,"Data":{"Variants":[{"mincl":0,"maxcl":-1,"ts":1}]}}]},{"Id":3,"Levels":[{"LevelId":2,"RewardAmount":40,"TotalSteps":0,"Data":{"Variants":[{"mincl":0,"maxcl":10,"ts":3},{"mincl":11,"maxcl":30,"ts":3},{"mincl":31,"maxcl":-1,"ts":3}]}},{"LevelId":3,"RewardAmount":100,"TotalSteps":0,"Data":{"Variants":[{"mincl":0,"maxcl":10,"ts":5},{"mincl":11,"maxcl":30,"ts":5},{"mincl":31,"maxcl":-1,"ts":5}]}}]}]})json";

    RemoteConfigDefaultValuesService();

    const data::RemoteConfigDefaultValues& DefaultsValues() const override { return defaultsValues_; }

private:
    data::RemoteConfigDefaultValues defaultsValues_;
};

// Binds the template's built-in table, as data::IRemoteConfigDefaultValuesService.
class RemoteConfigInstaller : public di::Installer {
public:
    void InstallBindings() override;
};

}  // namespace baselode
