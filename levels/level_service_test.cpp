/*
 * Checks whether a level can be played, whether it is completed and what a tap on it means, for
 * combinations of save, unlock store and bundle. A table lists the situations with their expected
 * answers. For each row the first test builds a catalogue, the bundle files and a store, asks
 * LevelService directly, then sends the same level through the click controller in a container.
 * The two can differ, since the controller also minds the bundle's version and a debug option. The
 * remaining tests cover a missing save, empty optionals and the category service.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "framework/di_container_extensions.h"
#include "framework/exceptions.h"
#include "framework/io_service.h"
#include "levels/bundles/asset_bundle.h"
#include "levels/bundles/assets_service.h"
#include "levels/level_service.h"
#include "levels/menu/level_clicked_controller.h"
#include "levels/testing/level_fixtures.h"
#include "levels/unlockable/unlockable_content_service.h"
#include "platform/engine/log.h"
#include "platform/engine/paths.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "screens/testing/screen_fakes.h"

namespace levels {
namespace {

using screens::UserLevelStatus;
using Service = LevelService<LevelConfigData, LevelSaveData, UnlockableLevel, UnlockableCategory>;
using Intent = ClickedLevelIntent;
using Clicks = LevelClickedController<LevelConfigData, CategoryConfigurationData, LevelSaveData>;

// Sets the debug option CanPlayLockLevel for a scope.
class ScopedCanPlayLockLevel {
public:
    // The option is a static member shared by all tests in the process, so the earlier value is
    // kept and put back when the scope ends, even if an assertion leaves the test early. Copying
    // is disabled because a second destructor would restore it again at another time.
    explicit ScopedCanPlayLockLevel(bool on) : previous_(Clicks::allowPlayLockeLevel) {
        Clicks::allowPlayLockeLevel = on;
    }
    ~ScopedCanPlayLockLevel() { Clicks::allowPlayLockeLevel = previous_; }
    ScopedCanPlayLockLevel(const ScopedCanPlayLockLevel&) = delete;
    ScopedCanPlayLockLevel& operator=(const ScopedCanPlayLockLevel&) = delete;

private:
    bool previous_;
};

// The prefix decides whether the level's "rqdl" flag is set, the ending decides the file: Current
// holds version "3" like the catalogue, Stale holds "2", and Missing or Absent writes no bundle at
// all.
enum class Bundle { ShippedCurrent, ShippedStale, ShippedMissing, DownloadAbsent, DownloadCurrent, DownloadStale };

// One situation and its expected answers. The rows fill the members by position, so a member added
// or moved here shifts the values in the table; neighbouring bools would be swapped without a
// compile error.
struct Row {
    const char* what;
    // Level ids with their saved status. The number of entries is what is compared with
    // requiredCompletedLevels, whatever the status or the id.
    std::vector<std::pair<std::string, UserLevelStatus>> save;
    int requiredCompletedLevels;
    bool requireAdDisplay;
    bool unlocked;
    Bundle bundle;
    // The answers: playable now, present with the catalogue's version (what a tap asks), completed.
    bool playable;
    // Can be false while playable is true: a stale bundle still lets the level be played, but a
    // tap then asks for a download.
    bool current;
    bool completed;
    // What a tap on the level means, with the debug option CanPlayLockLevel as given.
    ClickedLevelIntent intent;
    // Affects the tap only. With one saved level and a threshold of 2, the intent changes from
    // MustCompleteMoreLevels to LevelIsPlayable, while playable stays false because LevelService
    // does not read the option.
    bool debug = false;
};

constexpr auto Lose = UserLevelStatus::Lose;
constexpr auto Perfect = UserLevelStatus::WinPerfect;
// Meets a threshold of 2 with one loss and one single-star win; the list after it has one entry
// and falls short. Neither names "l1", so rows using them expect the level not to be completed.
const std::vector<std::pair<std::string, UserLevelStatus>> kTwoSaved{{"a", Lose}, {"b", UserLevelStatus::Win1Star}};
const std::vector<std::pair<std::string, UserLevelStatus>> kOneSaved{{"a", Lose}};

// Level "l1" of category "C", catalogue version 3.
const std::vector<Row> kRows = {
    {"threshold reached, shipped", kTwoSaved, 2, false, false, Bundle::ShippedCurrent, true, true, false,
     Intent::LevelIsPlayable},
    {"threshold not reached", kOneSaved, 2, false, false, Bundle::ShippedCurrent, false, true, false,
     Intent::MustCompleteMoreLevels},
    {"no threshold, empty save",
     {},
     0,
     false,
     false,
     Bundle::ShippedCurrent,
     true,
     true,
     false,
     Intent::LevelIsPlayable},
    {"video level, not unlocked", kTwoSaved, 2, true, false, Bundle::ShippedCurrent, false, true, false,
     Intent::DisplayRewardedAd},
    {"video level unlocked, threshold not reached", kOneSaved, 2, true, true, Bundle::ShippedCurrent, false, true,
     false, Intent::MustCompleteMoreLevels},
    {"video level unlocked", kTwoSaved, 2, true, true, Bundle::ShippedCurrent, true, true, false,
     Intent::LevelIsPlayable},
    {"shipped bundle of another version", kTwoSaved, 2, false, false, Bundle::ShippedStale, true, false, false,
     Intent::MustBeDownloaded},
    {"shipped bundle missing", kTwoSaved, 2, false, false, Bundle::ShippedMissing, true, false, false,
     Intent::MustBeDownloaded},
    {"download not done", kTwoSaved, 2, false, false, Bundle::DownloadAbsent, false, false, false,
     Intent::MustBeDownloaded},
    {"download not done, video level unlocked", kTwoSaved, 2, true, true, Bundle::DownloadAbsent, false, false, false,
     Intent::MustBeDownloaded},
    {"downloaded", kTwoSaved, 2, false, false, Bundle::DownloadCurrent, true, true, false, Intent::LevelIsPlayable},
    {"downloaded, another version", kTwoSaved, 2, false, false, Bundle::DownloadStale, true, false, false,
     Intent::MustBeDownloaded},
    {"completed",
     {{"l1", Perfect}, {"a", Lose}},
     2,
     false,
     false,
     Bundle::ShippedCurrent,
     true,
     true,
     true,
     Intent::LevelIsCompleted},
    {"completed, bundle of another version",
     {{"l1", Perfect}, {"a", Lose}},
     2,
     false,
     false,
     Bundle::ShippedStale,
     true,
     false,
     true,
     Intent::MustBeDownloaded},
    {"only a lost game of the level: counted, not completed",
     {{"l1", Lose}, {"a", Lose}},
     2,
     false,
     false,
     Bundle::ShippedCurrent,
     true,
     true,
     false,
     Intent::LevelIsPlayable},
    {"a won grade below perfect is not completed",
     {{"l1", UserLevelStatus::Win3Stars}},
     1,
     false,
     false,
     Bundle::ShippedCurrent,
     true,
     true,
     false,
     Intent::LevelIsPlayable},
    {"entries of levels the catalogue lacks count",
     {{"gone1", Lose}, {"gone2", Lose}},
     2,
     false,
     false,
     Bundle::ShippedCurrent,
     true,
     true,
     false,
     Intent::LevelIsPlayable},
    // The debug option lets a tap pass the threshold; the remaining rules still apply.
    {"debug: below the threshold", kOneSaved, 2, false, false, Bundle::ShippedCurrent, false, true, false,
     Intent::LevelIsPlayable, true},
    {"debug: below the threshold, video level not unlocked", kOneSaved, 2, true, false, Bundle::ShippedCurrent, false,
     true, false, Intent::DisplayRewardedAd, true},
    {"debug: below the threshold, download not done", kOneSaved, 2, false, false, Bundle::DownloadAbsent, false, false,
     false, Intent::MustBeDownloaded, true},
};

TEST(LevelsLevelService, PlayabilityAndWhatATapAsksFollowSaveStoreAndBundle) {
    for (const Row& row : kRows) {
        // Adds the row's description to failure messages, which would otherwise not tell which row
        // failed.
        SCOPED_TRACE(row.what);
        // Fresh folders for each row, so a bundle or unlock written for one cannot satisfy the
        // next.
        engine::ScopedTempAssetsFolder assets;
        engine::ScopedTempDataFolder persistent;
        engine::ScopedLogCapture log;
        const bool download = row.bundle == Bundle::DownloadAbsent || row.bundle == Bundle::DownloadCurrent ||
                              row.bundle == Bundle::DownloadStale;
        // Doubled braces are fmt's escape for single ones; the plain {} take the video flag, the
        // threshold and the download flag. Bools are formatted as true and false, which is valid
        // JSON.
        const auto catalogue = testing::ParseCatalogue(fmt::format(
            R"({{"version": "3", "categories": [{{"id": "C"}}], "levels": [{{"id": "l1", "cid": "C", "rad": {},
                "rcl": {}, "data": {{"namesculpture": "s.obj", "rqdl": {}}}}}]}})",
            row.requireAdDisplay, row.requiredCompletedLevels, download));
        const auto& level = *catalogue->LevelConfigurations().at("l1");
        auto assetsService = std::make_shared<AssetsService>(testing::CurrentOf(catalogue));

        const std::string version =
            row.bundle == Bundle::ShippedStale || row.bundle == Bundle::DownloadStale ? "2" : "3";
        // The bundle is named "c" for category "C" and holds an asset named after the level, next
        // to the file with its version.
        const std::string bytes = testing::BundleBytes(
            "c", {{"bundleconfig.json", testing::BundleConfigText(version)}, {"levels/l1.json", "{}"}});
        // A shipped bundle is only put in the assets folder for the service to find.
        // ShippedMissing writes nothing, yet its row still expects the level to be playable.
        if (row.bundle == Bundle::ShippedCurrent || row.bundle == Bundle::ShippedStale)
            assets.WriteFile("AssetBundles/Android/c", bytes);
        // A downloaded bundle goes to the data folder and is also handed to the assets service;
        // DownloadAbsent skips both, which makes the level unplayable.
        if (row.bundle == Bundle::DownloadCurrent || row.bundle == Bundle::DownloadStale) {
            persistent.WriteFile("c.bundle", bytes);
            assetsService->AddBundle("", *AssetBundle::LoadFromFile(persistent.Path() + "/c.bundle"));
        }

        auto store = std::make_shared<UnlockableLevelService>(std::make_shared<framework::IoService>());
        store->Initialize("Levels");
        if (row.unlocked)
            store->UnlockContent("l1", UnlockSource::RewardedAd);

        // The services get read-only views of this property, so it has to live as long as they are
        // used.
        rx::ReactiveProperty<data::CurrentUserSaveData<LevelSaveData>> save(testing::MakeSave(row.save));
        Service service(save.AsReadOnly(), store, assetsService);
        EXPECT_EQ(service.IsLevelPlayable(level), row.playable);
        // Passing true makes the version count, whereas IsLevelPlayable passes false. For
        // ShippedStale the first answer is therefore true and this one false.
        EXPECT_EQ(assetsService->IsLevelAlreadyDownloaded(level, true), row.current);
        EXPECT_EQ(service.IsLevelCompleted(level), row.completed);

        // The overloads taking an optional unwrap it and forward to the ones above, so a filled
        // optional must give the same answers.
        const auto optional = framework::Optionals::Of(catalogue->LevelConfigurations().at("l1"));
        EXPECT_EQ(service.IsLevelPlayable(optional), row.playable);
        EXPECT_EQ(service.IsLevelCompleted(optional), row.completed);

        // The same level tapped in the level list, with the screen change done.
        const ScopedCanPlayLockLevel debug(row.debug);
        rx::ReactiveProperty<data::CurrentGameConfiguration<LevelConfigData, CategoryConfigurationData>> current(
            {catalogue});
        auto menuState = std::make_shared<screens::testing::FakeCurrentMenuState>();
        // The menu change is set to Done before the container starts; the expected intents are
        // those of a tap made after the transition has ended.
        menuState->Set(screens::MenuType::LoadingMenu, screens::MenuType::SplashMenu, screens::TransitionState::Done);
        auto categoryStore = std::make_shared<UnlockableCategoryService>(std::make_shared<framework::IoService>());
        // The container gets the same save, store and assets service that were questioned
        // directly, so a difference between the answers comes from the controller's rules and not
        // from its data.
        di::Container container;
        container.Bind<rx::IReadOnlyReactiveProperty<decltype(current)::ObservedType>>().FromInstance(
            current.AsReadOnly());
        container.Bind<rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<LevelSaveData>>>().FromInstance(
            save.AsReadOnly());
        container.Bind<framework::IIoService>().FromInstance(std::make_shared<framework::IoService>());
        container.Bind<IUnlockableContentService<UnlockableLevel>>().FromInstance(store);
        container.Bind<IUnlockableContentService<UnlockableCategory>>().FromInstance(categoryStore);
        container.Bind<screens::ICurrentMenuStateController>().FromInstance(menuState);
        container.Bind<ILevelService<LevelConfigData>>().FromInstance(
            std::make_shared<Service>(save.AsReadOnly(), store, assetsService));
        container.Bind<IAssetsService<LevelConfigData>>().FromInstance(assetsService);
        framework::DiContainerExtensions::BindController<Clicks>(container);
        container.Start();
        auto clicks = container.Resolve<Clicks>();
        // Forces a notification even if the property already holds this level, as a repeated tap
        // would. The result is read right after, without stepping a frame, so the controller has
        // to answer within this call.
        clicks->LastRawClickedLevel().SetValueAndForceNotify(catalogue->LevelConfigurations().at("l1"));
        EXPECT_EQ(clicks->LastClickedLevel()->Value().ClickedLevelIntent, row.intent);
        // Compares pointers: the click must carry the catalogue's own level object, not a copy.
        EXPECT_EQ(clicks->LastClickedLevel()->Value().LevelConfiguration, catalogue->LevelConfigurations().at("l1"));
    }
}

TEST(LevelsLevelService, AnEmptyOptionalOrNoSaveYetGivesTheAnswersOfNothing) {
    engine::ScopedTempAssetsFolder assets;
    // "free" leaves out its threshold and so gets 0, which zero saved levels reach; "later" asks
    // for 1, which they do not. Neither asks for a video or a download.
    const auto catalogue = testing::ParseCatalogue(R"({"version": "3", "categories": [{"id": "C"}],
        "levels": [{"id": "free", "cid": "C"}, {"id": "later", "cid": "C", "rcl": 1}]})");
    auto assetsService = std::make_shared<AssetsService>(testing::CurrentOf(catalogue));
    auto store = std::make_shared<UnlockableLevelService>(std::make_shared<framework::IoService>());
    // Default-constructed, so the property exists but its value holds no save, as before loading
    // has finished.
    rx::ReactiveProperty<data::CurrentUserSaveData<LevelSaveData>> noSave;
    Service service(noSave.AsReadOnly(), store, assetsService);

    // Without a value there is no level to look at, and both overloads answer false before
    // touching the pointer.
    const framework::Optional<Service::LevelPtr> empty;
    EXPECT_FALSE(service.IsLevelPlayable(empty));
    EXPECT_FALSE(service.IsLevelCompleted(empty));
    // Before the save is loaded: as an empty save.
    EXPECT_TRUE(service.IsLevelPlayable(*catalogue->LevelConfigurations().at("free")));
    EXPECT_FALSE(service.IsLevelPlayable(*catalogue->LevelConfigurations().at("later")));
    EXPECT_FALSE(service.IsLevelCompleted(*catalogue->LevelConfigurations().at("free")));
}

TEST(LevelsCategoryService, EveryCategoryOfTheCatalogueIsPlayableAndAnUnknownIdIsAnArgumentError) {
    const auto catalogue = testing::ParseCatalogue(R"({"version": "1", "categories": [{"id": "Animals"}],
        "levels": [{"id": "a", "cid": "Animals"}]})");
    CategoryService<LevelConfigData, CategoryConfigurationData> service(testing::CurrentOf(catalogue));
    EXPECT_TRUE(service.IsCategoryPlayable("Animals"));
    try {
        // Ids are compared with case: "animals" is unknown although "Animals" exists.
        service.IsCategoryPlayable("animals");
        // Reached only when nothing was thrown, so a silent acceptance fails the test.
        FAIL();
    } catch (const framework::ArgumentException& error) {
        EXPECT_STREQ(error.what(), "Impossible to find a category with such id : animals !");
    }
}

}  // namespace
}  // namespace levels
