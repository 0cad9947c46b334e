/*
 * Points the persistent and assets folders at temporary ones, then compares the three paths as
 * whole strings, so a renamed file or a swapped folder fails here.
 */
#include "data/save/config_paths.h"

#include <gtest/gtest.h>

#include "platform/engine/testing/scoped_paths.h"

namespace data {
namespace {

TEST(DataSaveConfigPaths, SavesLiveInThePersistentFolderAndTheCatalogueInTheAssets) {
    engine::ScopedTempDataFolder persistent;
    engine::ScopedTempAssetsFolder assets;
    EXPECT_EQ(ConfigPaths::UserSaveDataPath(), persistent.Path() + "/userSaveData.json");
    EXPECT_EQ(ConfigPaths::UserSaveDataPath2(), persistent.Path() + "/userSaveData2.json");
    EXPECT_EQ(ConfigPaths::GameStreamingAssetPath(), assets.Path() + "/Configuration/gameConfiguration.json");
}

}  // namespace
}  // namespace data
