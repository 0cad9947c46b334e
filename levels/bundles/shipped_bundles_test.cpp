/*
 * Runs the real shipped content through the assets service and compares the results with the loose
 * files that the bundles are made from. Categories marked for download are packed and registered
 * first, because the second loop expects each level to be present already. After that each level
 * is asked for its sculpture, baked data, texture and preview, so content, builder and loader are
 * checked against one another.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "carving/level_precomputed_infos.h"
#include "framework/io_service.h"
#include "levels/bundles/asset_bundle.h"
#include "levels/bundles/asset_names.h"
#include "levels/bundles/assets_service.h"
#include "levels/bundles/category_bundle_builder.h"
#include "levels/testing/level_fixtures.h"
#include "platform/engine/graphics.h"
#include "platform/engine/log.h"
#include "platform/engine/mesh.h"
#include "platform/engine/obj_mesh_file.h"
#include "platform/engine/paths.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"

namespace levels {
namespace {

std::string ContentFolder() {
    // The build has to define this macro as a string with the path of the content folder.
    return TESS_CONTENT_DIR;
}

// Every level of the shipped catalogue loads its sculpture, baked data, texture (where it brings one) and preview
// from its category's bundle: the shipped bundles from the assets folder, the downloaded category from a bundle
// the builder packs into the persistent folder, as a download leaves it.
TEST(LevelsShippedBundles, EveryLevelOfTheCatalogueLoadsItsAssetsFromItsBundle) {
    // These scopes come before the service, so the engine, both folders and the log capture are in
    // place for all its calls and outlast it.
    engine::testing::EngineScope engine;
    engine::ScopedTempDataFolder persistent;
    engine::ScopedLogCapture log;
    engine::ScopedAssetsFolder assets(ContentFolder());
    const auto catalogue = testing::ParseCatalogue(
        ReadSourceFile(engine::Paths::Join(ContentFolder(), "Configuration/gameConfiguration.json")));
    AssetsService service(testing::CurrentOf(catalogue));
    const BundleSources sources{engine::Paths::Join(ContentFolder(), "sculptures"),
                                engine::Paths::Join(ContentFolder(), "previews")};

    int downloaded = 0;
    for (const auto& [id, category] : catalogue->CategoryConfigurations()) {
        if (!category->CategoryConfigData().RequireDownload)
            continue;
        ++downloaded;
        const std::string key = AssetNames::BundleKeyOfCategory(id);
        // The bundle goes through a real file at the path used for downloads and is read back from
        // there, so writing and loading are tested along with packing.
        framework::IoService().WriteDataToFile(BuildCategoryBundle(*catalogue, *category, sources).Finish(),
                                               AssetsService::DownloadedBundlePath(key));
        service.AddBundle("", *AssetBundle::LoadFromFile(AssetsService::DownloadedBundlePath(key)));
    }
    // Guards the loop above: with no category marked for download, that path would go untested
    // without a failure. The number has to follow the catalogue when another such category is
    // added.
    EXPECT_EQ(downloaded, 1);

    for (const auto& [id, level] : catalogue->LevelConfigurations()) {
        SCOPED_TRACE(id);
        const LevelConfigData& record = level->LevelConfigData();
        EXPECT_TRUE(service.IsLevelAlreadyDownloaded(*level, true));

        const auto sculpture = service.GetLevelObject(*level);
        // Stops the test here on null, since the next lines use the object.
        ASSERT_NE(sculpture, nullptr);
        const auto& mesh = sculpture->GetComponent<engine::MeshFilter>()->SharedMesh();
        const auto loose =
            engine::ObjMeshFile::Read(engine::Paths::Join(sources.SculpturesFolder, record.NameSculpture));
        // Compared exactly, with no tolerance: the bundle keeps the OBJ bytes unchanged, so both
        // sides are parsed from the same text.
        EXPECT_EQ(mesh->Vertices(), loose->Vertices());
        EXPECT_EQ(mesh->Triangles(), loose->Triangles());

        const auto baked = service.GetLevelBakedData(*level);
        ASSERT_NE(baked, nullptr);
        EXPECT_EQ(*baked, carving::LevelPrecomputedInfos::ReadFile(engine::Paths::Join(
                              sources.SculpturesFolder, AssetNames::BakedDataName(record.NameSculpture))));
        baked->CheckFitsLevel(baked->resolution, static_cast<std::int64_t>(mesh->Vertices().size()), id);

        const auto texture = service.GetLevelTexture(*level);
        // Checks both directions: a level with its own texture must get one, and a level without
        // must get null.
        EXPECT_EQ(texture != nullptr, record.WithUvAndTexture);
        if (texture) {
            EXPECT_EQ(texture->Width(), 256);
            // One texture coordinate per vertex, or the texture could not be laid over the whole
            // mesh.
            EXPECT_EQ(mesh->Uv().size(), mesh->Vertices().size());
        }

        const auto preview = service.GetLevelPreview(*level);
        ASSERT_NE(preview, nullptr);
        // A sprite is named by its preview file up to the first ".", so this also requires shipped
        // previews to be named after their level ids, case included.
        EXPECT_EQ(preview->Name(), id);
        // The width of one cell, which shows that the sprite covers its own part of the atlas and
        // not the whole picture.
        EXPECT_EQ(preview->GetRect().width, 128.0f);
    }
    // Loading must also be silent: a logged warning fails the test even when each asset was found.
    EXPECT_TRUE(log.Sink().Lines().empty());
}

}  // namespace
}  // namespace levels
