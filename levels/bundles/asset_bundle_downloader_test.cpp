/*
 * Drives the downloader against a loopback server, with a temporary data folder, a scoped
 * preference store and a captured log, while the assets service, file service and localization are
 * the real ones. The fixture's Use wires a fresh downloader and bar for a catalogue and records
 * each announced state in seen. A test typically serves bundles, calls Download, steps the frame
 * loop until an ending state is recorded, and then checks the folder, the index, the log and the
 * bar. Downloads advance only while the loop is stepped, so what is checked right after Download
 * is what the sequence did before its first wait.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/localization/localization_manager.h"
#include "framework/io_service.h"
#include "levels/bundles/asset_bundle.h"
#include "levels/bundles/asset_bundle_downloader_script.h"
#include "levels/bundles/assets_service.h"
#include "levels/bundles/bundle_address.h"
#include "levels/bundles/category_bundle_builder.h"
#include "levels/testing/bundle_server.h"
#include "levels/testing/level_fixtures.h"
#include "platform/di/container.h"
#include "platform/engine/graphics.h"
#include "platform/engine/log.h"
#include "platform/engine/paths.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/testing/scoped_preference_store.h"
#include "platform/rx/rx.h"
#include "platform/web/testing/loopback_server.h"
#include "ui/progress_bars.h"

namespace levels {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A file that cannot be opened gives an empty string, so comparing with a bundle's bytes fails
// instead of throwing. Binary mode keeps the bytes unchanged.
std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string ContentFolder() {
    return TESS_CONTENT_DIR;
}

// Version "3" is what a bundle must carry to match this catalogue. The category is "Legends" while
// its bundle is served and named as "legends", so the lookups also depend on the match ignoring
// case.
constexpr const char* kCatalogue = R"({"version": "3", "categories": [{"id": "Legends"}, {"id": "Sea"}],
    "levels": [{"id": "Legends_01", "cid": "Legends", "data": {"namesculpture": "s.obj", "rqdl": true}},
               {"id": "sea_01", "cid": "Sea", "data": {"namesculpture": "s.obj", "rqdl": true}}]})";

// A bundle of a key at a version, holding the marker of its first level.
std::string Bundle(const std::string& key, const std::string& version, const std::string& name = {}) {
    // Without a name the archive is named after its key. Giving another name makes a bundle that
    // opens but that Install and InitializeCachedBundles refuse.
    return testing::BundleBytes(name.empty() ? key : name, {{"bundleconfig.json", testing::BundleConfigText(version)},
                                                            {"levels/" + key + "_01.json", "{}"},
                                                            {"padding.bin", std::string(20'000, 'p')}});
}

class LevelsDownloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected progress texts, such as "Downloading: legends", come from this shipped
        // table, so changing its English messages affects the tests.
        localization->LoadFromString(ReadSourceFile(ContentFolder() + "/localization/localization.csv"));
        localization->SetLanguage("en_US");
        Use(testing::ParseCatalogue(kCatalogue));
    }

    // A downloader, with its bar, injected for that catalogue.
    void Use(testing::CataloguePtr used) {
        // A test may call this again after SetUp. The old subscription goes first, so that the
        // former downloader adds nothing more to seen.
        if (states)
            states->Dispose();
        seen.clear();
        catalogue = std::move(used);
        // A new service starts with an empty index, so nothing indexed under the previous
        // catalogue counts.
        assetsService = std::make_shared<AssetsService>(testing::CurrentOf(catalogue));
        container = std::make_unique<di::Container>();
        container->Bind<IAssetsService<LevelConfigData>>().FromInstance(assetsService);
        container->Bind<framework::IIoService>().FromInstance(std::make_shared<framework::IoService>());
        container->Bind<data::ILocalizationManager>().FromInstance(localization);
        container->Bind<testing::CurrentCatalogue>().FromInstance(testing::CurrentOf(catalogue));

        auto root = engine::SceneObject::Create("DownloadPopup");
        downloader = root->AddComponent<AssetBundleDownloaderScript>();
        container->Inject(downloader);
        auto barObject = root->CreateChild("ProgressBar");
        bar = barObject->AddComponent<ui::ProgressBarScript>();
        container->Inject(bar);
        bar->progressTransform = barObject->CreateChild("Fill")->AddComponent<engine::RectTransform>();
        bar->messageText = barObject->CreateChild("Message")->AddComponent<engine::RichText>();
        bar->percentText = barObject->CreateChild("Percent")->AddComponent<engine::RichText>();
        // The bar is set by hand because it is a scene reference, not one of the injected
        // services.
        downloader->progressBarScript = bar;
        // Subscribing delivers the current value at once, so seen starts with one
        // NothingToDownload; the exact state lists below count it.
        states = rx::From(downloader->CurrentDownloadState()).Subscribe([this](DownloadState state) {
            seen.push_back(state);
        });
        // Version "1" here is part of the address, and PathOnServer repeats it. It is unrelated to
        // the catalogue's version "3".
        downloader->Initialize(server.Root(), "1");
    }

    void TearDown() override { states->Dispose(); }

    // The key goes into DownloadPath, the only field of a download that the downloader reads.
    static AssetBundleToDownload Request(const std::vector<std::string>& keys) {
        AssetBundleToDownload request;
        for (const auto& key : keys)
            request.Downloads.push_back({"", key});
        return request;
    }
    // Has to equal the path that BundleUrl builds from the address given to Initialize; for
    // "legends" it is "/assetbundles-1/Android/legends".
    static std::string PathOnServer(const std::string& key) { return "/assetbundles-1/Android/" + key; }
    std::string Installed(const std::string& key) const { return persistent.Path() + "/" + key + ".bundle"; }
    const testing::Level& LevelOf(const std::string& id) const { return *catalogue->LevelConfigurations().at(id); }

    // Waits for an ending state recorded after the first `before` entries. By default these are
    // the entries present at the call, so after NothingToDownload and Started a third one is
    // needed. A caller that passes a count taken before Download also accepts an ending that came
    // during Download. A count of 0 means the default.
    bool StepUntilEnded(std::size_t atLeast = 0) {
        const std::size_t before = atLeast == 0 ? seen.size() : atLeast;
        return web::testing::StepUntil(engine.loop, [&] {
            return seen.size() > before &&
                   (seen.back() == DownloadState::Completed || seen.back() == DownloadState::Failed);
        });
    }
    // Reads the progress as the bar shows it, from the horizontal scale of its fill.
    float BarPercent() const { return bar->progressTransform->LocalScale().x; }

    // Lists everything in the folder, so a leftover ".part" file makes a comparison fail. Sorted,
    // because directory iteration has no defined order.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(persistent.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Members are destroyed in reverse order, so the downloader and its services go before the
    // server, the log capture, the preferences and the engine scope declared above them. Keep the
    // scopes first.
    engine::testing::EngineScope engine;
    engine::ScopedTempDataFolder persistent;
    prefs::ScopedPreferenceStore preferences;
    engine::ScopedLogCapture log;
    testing::ScopedLoopbackHttpAllowed loopback;
    testing::BundleServer server;
    testing::CataloguePtr catalogue;
    std::shared_ptr<AssetsService> assetsService;
    std::shared_ptr<data::LocalizationManager> localization = std::make_shared<data::LocalizationManager>();
    std::unique_ptr<di::Container> container;
    std::shared_ptr<AssetBundleDownloaderScript> downloader;
    std::shared_ptr<ui::ProgressBarScript> bar;
    std::vector<DownloadState> seen;
    rx::Subscription states;
};

TEST_F(LevelsDownloaderTest, ABundleBuiltByTheBuilderIsDownloadedSavedAndIndexed) {
    // Uses the shipped catalogue and asset sources with the real builder, so the test covers the
    // whole way from building a bundle to loading a texture from it.
    const auto shipped =
        testing::ParseCatalogue(ReadSourceFile(ContentFolder() + "/Configuration/gameConfiguration.json"));
    const BundleSources sources{ContentFolder() + "/sculptures", ContentFolder() + "/previews"};
    const std::string bytes =
        BuildCategoryBundle(*shipped, *shipped->CategoryConfigurations().at("Legends"), sources).Finish();
    server.Serve(PathOnServer("legends"), bytes);
    Use(shipped);
    // Taken after Use, which replaces assetsService.
    const auto shippedService = assetsService;
    const auto& legend = *shipped->LevelConfigurations().at("legends_02");
    // The starting point: without these two checks, the same questions after the download would
    // prove nothing.
    EXPECT_FALSE(shippedService->IsLevelAlreadyDownloaded(legend, true));
    EXPECT_FALSE(prefs::Preferences::HasKey(AssetBundleDownloaderScript::CachedContentKey));

    downloader->Download(Request({"legends"}));
    ASSERT_TRUE(StepUntilEnded());
    EXPECT_THAT(seen, ElementsAre(DownloadState::NothingToDownload, DownloadState::Started, DownloadState::Completed));
    EXPECT_EQ(Read(Installed("legends")), bytes);
    // A single entry also shows that the ".part" file was renamed and not copied.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"legends.bundle"});
    EXPECT_TRUE(shippedService->IsLevelAlreadyDownloaded(legend, true));
    EXPECT_NE(shippedService->GetLevelTexture(legend), nullptr);
    EXPECT_NE(shippedService->GetLevelPreview(legend), nullptr);
    // The marker exists from now on, with the text it had (none).
    EXPECT_TRUE(prefs::Preferences::HasKey(AssetBundleDownloaderScript::CachedContentKey));
    EXPECT_EQ(prefs::Preferences::GetString(AssetBundleDownloaderScript::CachedContentKey, "x"), "");
    // The only bundle ends at 0/1 + 1/1, a full bar.
    EXPECT_FLOAT_EQ(BarPercent(), 1.0f);
    EXPECT_EQ(bar->messageText->GetText(), "Downloading: legends");
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Info, "DownloadAssetBundle : Downloading " + server.Root() +
                                                                "assetbundles-1/Android/legends, version 5"));
    EXPECT_TRUE(log.Sink().Messages(engine::LogLevel::Error).empty());
}

TEST_F(LevelsDownloaderTest, ProgressRisesWithTheChunksOverTheBundlesOfTheRequest) {
    bar->Owner().SetActive(true);
    const std::string legends = Bundle("legends", "3");
    // Each chunk is held back until Release, which lets the test stop the download at known byte
    // counts.
    server.ServeInChunks(PathOnServer("legends"), legends, 4);
    server.Serve(PathOnServer("sea"), Bundle("sea", "3"));
    // Selects the loading message, hence "Loading: " in the texts below.
    downloader->isDownload = false;
    downloader->Download(Request({"legends", "sea"}));
    // Download runs the sequence up to its first wait, so Started and the empty bar are there
    // before any frame is stepped.
    EXPECT_EQ(seen.back(), DownloadState::Started);
    EXPECT_FLOAT_EQ(BarPercent(), 0.0f);
    // The first update comes before any bundle is chosen and passes an empty name.
    EXPECT_EQ(bar->messageText->GetText(), "Loading: ");
    // The first bundle fills the bar's first half, by the bytes that arrived.
    const std::size_t chunkSize = (legends.size() + 3) / 4;
    // The chunk size is rounded up, so 10 bytes would go as 3, 3, 3 and 1. Three chunks always end
    // on a multiple of that size; the fourth may be shorter, so it is released after the loop.
    // With two bundles, the bar stands near 0.125, 0.25 and 0.375.
    for (std::size_t chunk = 1; chunk <= 3; ++chunk) {
        server.Release();
        const float expected =
            static_cast<float>(static_cast<double>(chunk * chunkSize) / static_cast<double>(legends.size())) / 2.0f;
        // Waits until the bar reaches the expected value; the next check then shows that it did
        // not pass it.
        EXPECT_TRUE(web::testing::StepUntil(engine.loop, [&] { return BarPercent() >= expected - 1e-6f; }));
        EXPECT_NEAR(BarPercent(), expected, 1e-6f);
        EXPECT_EQ(bar->messageText->GetText(), "Loading: legends");
        EXPECT_EQ(seen.back(), DownloadState::Started);
    }
    server.Release();
    ASSERT_TRUE(StepUntilEnded());
    EXPECT_EQ(seen.back(), DownloadState::Completed);
    EXPECT_FLOAT_EQ(BarPercent(), 1.0f);
    EXPECT_EQ(bar->messageText->GetText(), "Loading: sea");
    EXPECT_TRUE(assetsService->IsLevelAlreadyDownloaded(LevelOf("sea_01"), true));
    EXPECT_TRUE(assetsService->IsLevelAlreadyDownloaded(LevelOf("Legends_01"), true));
}

TEST_F(LevelsDownloaderTest, QuittingDuringADownloadStopsItAndWritesNothing) {
    server.ServeInChunks(PathOnServer("legends"), Bundle("legends", "3"), 4);
    downloader->Download(Request({"legends"}));
    server.Release();
    // Waits for the first bytes to show, so that quitting falls in the middle of the transfer.
    ASSERT_TRUE(web::testing::StepUntil(engine.loop, [&] { return BarPercent() > 0.0f; }));
    engine.loop.Quit();
    EXPECT_FALSE(downloader->IsDownloading());
    // More releases than there are chunks left, so the server holds nothing back; the steps that
    // follow give a download that had not stopped the time to write its file.
    for (int i = 0; i < 4; ++i)
        server.Release();
    engine.Step(20);
    EXPECT_TRUE(FolderEntries().empty());
    // Stop announces nothing, so the list ends with Started and has neither Completed nor Failed.
    EXPECT_THAT(seen, ElementsAre(DownloadState::NothingToDownload, DownloadState::Started));
    EXPECT_FALSE(prefs::Preferences::HasKey(AssetBundleDownloaderScript::CachedContentKey));
}

TEST_F(LevelsDownloaderTest, AFailedCutOrInvalidDownloadLeavesTheOldBundleAndFails) {
    const std::string old = Bundle("legends", "3");
    const std::string good = Bundle("legends", "3");
    struct Case {
        const char* what;
        // Called just before its own download, so each case replaces what the server answers at
        // the same path.
        std::function<void()> serve;
        const char* error;
    };
    const std::string path = PathOnServer("legends");
    // The cases fail at different stages. The two status codes end the sequence before Install;
    // the cut connection is a failed transfer; the page and the truncated body arrive as complete
    // answers and fail when the file is opened; the last two open as valid archives and fail on
    // their name or version file.
    const std::vector<Case> cases = {
        {"404", [&] { server.Serve(path, "no such bundle", 404); }, "HTTP error 404 for "},
        {"500", [&] { server.Serve(path, "broken", 500); }, "HTTP error 500 for "},
        {"not a bundle", [&] { server.Serve(path, "<html>hello</html>"); }, "Error while SAVING asset: The bundle"},
        {"truncated body", [&] { server.Serve(path, good.substr(0, good.size() / 2)); },
         "Error while SAVING asset: The bundle"},
        {"connection cut before the end", [&] { server.ServeCut(path, good); }, ""},
        {"another bundle's name", [&] { server.Serve(path, Bundle("legends", "3", "sea")); },
         "its name is \"sea\", not \"legends\""},
        {"no version file",
         [&] {
             // The name is right and the archive is valid, so only the search for the version file
             // can refuse it.
             server.Serve(path, testing::BundleBytes("legends", {{"levels/x.json", "{}"}}));
         },
         "it has no \"bundleconfig.json\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written again for each case, so that no case depends on what the one before left behind.
        persistent.WriteFile("legends.bundle", old);
        c.serve();
        log.Sink().Clear();
        // Counted before Download, so a failure during that call would be accepted too.
        const std::size_t before = seen.size();
        downloader->Download(Request({"legends"}));
        ASSERT_TRUE(StepUntilEnded(before));
        EXPECT_EQ(seen.back(), DownloadState::Failed);
        EXPECT_EQ(Read(Installed("legends")), old);
        // Also shows that Install removed its partial file.
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"legends.bundle"});
        const auto errors = log.Sink().Messages(engine::LogLevel::Error);
        // Each failure is logged by one branch of the sequence only, so a second message would
        // mean that an error was reported twice.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr(c.error));
    }
    // Every failure was heard, one after the other.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), DownloadState::Failed), static_cast<long>(cases.size()));
    EXPECT_FALSE(prefs::Preferences::HasKey(AssetBundleDownloaderScript::CachedContentKey));
}

TEST_F(LevelsDownloaderTest, AValidBundleOfAnotherVersionIsKeptWithAWarningAndStillAsksForADownload) {
    server.Serve(PathOnServer("legends"), Bundle("legends", "2"));
    downloader->Download(Request({"legends"}));
    ASSERT_TRUE(StepUntilEnded());
    EXPECT_EQ(seen.back(), DownloadState::Completed);
    EXPECT_THAT(log.Sink().Messages(engine::LogLevel::Warning).back(),
                HasSubstr("\"legends\" was built for version \"2\", not the catalogue's \"3\""));
    // The level is found in the index, but with the last argument true the bundle's "2" against
    // the catalogue's "3" makes it count as not downloaded.
    EXPECT_TRUE(assetsService->IsLevelAlreadyDownloaded(LevelOf("Legends_01"), false));
    EXPECT_FALSE(assetsService->IsLevelAlreadyDownloaded(LevelOf("Legends_01"), true));
}

TEST_F(LevelsDownloaderTest, ARefusedConnectionOrAddressFailsWithoutWritingAnything) {
    downloader->Initialize(web::testing::RefusingUrl("/"), "1");
    downloader->Download(Request({"legends"}));
    ASSERT_TRUE(StepUntilEnded());
    EXPECT_EQ(seen.back(), DownloadState::Failed);
    // Counted before the second failure below adds its own message.
    EXPECT_EQ(log.Sink().Messages(engine::LogLevel::Error).size(), 1u);

    // A key that cannot be part of an address: nothing is asked of any server.
    downloader->Initialize(server.Root(), "1");
    // BundleUrl throws for this key before the client is asked for anything. As there is a bar,
    // the sequence first waits a frame, so the failure comes while StepUntilEnded steps the loop.
    downloader->Download(Request({"../legends"}));
    ASSERT_TRUE(StepUntilEnded());
    EXPECT_EQ(seen.back(), DownloadState::Failed);
    EXPECT_THAT(log.Sink().Messages(engine::LogLevel::Error).back(),
                HasSubstr("Error while DOWNLOADING asset: The bundle key \"../legends\" may hold only"));

    // An address that is refused keeps the one set before.
    EXPECT_THROW(downloader->Initialize("http://cdn.test/", "1"), BundleAddressError);
    // The address is the accepted one this time; it is the version "1.0" that is refused.
    EXPECT_THROW(downloader->Initialize(server.Root(), "1.0"), BundleAddressError);
    EXPECT_EQ(downloader->BasePath(), server.Root() + "assetbundles-1/");
    EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(LevelsDownloaderTest, WithoutAnAddressTheDownloadFailsAtOnce) {
    // This downloader gets neither a bar nor Initialize. Without a bar the sequence never waits
    // for a frame, so all its states arrive inside Download and no stepping is needed.
    auto other = engine::SceneObject::Create("Other")->AddComponent<AssetBundleDownloaderScript>();
    container->Inject(other);
    std::vector<DownloadState> otherStates;
    auto subscription =
        rx::From(other->CurrentDownloadState()).Subscribe([&](DownloadState s) { otherStates.push_back(s); });
    other->Download(Request({"legends"}));
    EXPECT_THAT(otherStates,
                ElementsAre(DownloadState::NothingToDownload, DownloadState::Started, DownloadState::Failed));
    EXPECT_THAT(log.Sink().Messages(engine::LogLevel::Error).back(),
                HasSubstr("Error while DOWNLOADING asset: no download address was set"));
    subscription->Dispose();
}

TEST_F(LevelsDownloaderTest, ADownloaderOnAHiddenPopupFailsAndCanDownloadOnceShown) {
    server.Serve(PathOnServer("legends"), Bundle("legends", "3"));
    // A routine cannot start on an inactive object; StartNext catches the error and ends the
    // request, so Failed is there without stepping.
    downloader->Owner().SetActive(false);
    downloader->Download(Request({"legends"}));
    EXPECT_EQ(seen.back(), DownloadState::Failed);
    EXPECT_THAT(log.Sink().Messages(engine::LogLevel::Error).back(), HasSubstr("Error while DOWNLOADING asset: "));
    downloader->Owner().SetActive(true);
    // Works only because End released the key; had it stayed in activeKeys_, this request would be
    // dropped as already running.
    downloader->Download(Request({"legends"}));
    ASSERT_TRUE(StepUntilEnded());
    EXPECT_EQ(seen.back(), DownloadState::Completed);
}

TEST_F(LevelsDownloaderTest, AnEmptyRequestAnnouncesNothingToDownloadEachTime) {
    downloader->Download(Request({}));
    downloader->Download(Request({}));
    // The first entry is the value delivered on subscribing, the other two are the announcements.
    EXPECT_THAT(seen, ElementsAre(DownloadState::NothingToDownload, DownloadState::NothingToDownload,
                                  DownloadState::NothingToDownload));
    // A few frames, so that a request sent late would still show in the server's count.
    engine.Step(3);
    EXPECT_EQ(server.Hits(PathOnServer("legends")), 0);
}

TEST_F(LevelsDownloaderTest, OverlappingRequestsForOneBundleDownloadItOnce) {
    server.ServeInChunks(PathOnServer("legends"), Bundle("legends", "3"), 2);
    server.Serve(PathOnServer("sea"), Bundle("sea", "3"));
    downloader->Download(Request({"legends"}));
    // All its keys are active, so it is dropped without announcing a state; the list below has no
    // entry for it.
    downloader->Download(Request({"legends"}));
    // Waits for the running one; its legends part is dropped.
    downloader->Download(Request({"legends", "sea"}));
    server.Release();
    server.Release();
    ASSERT_TRUE(StepUntilEnded());
    // The second call counts from the first Completed, so it waits for the end of the queued
    // request, which starts in a later frame.
    ASSERT_TRUE(StepUntilEnded());
    EXPECT_THAT(seen, ElementsAre(DownloadState::NothingToDownload, DownloadState::Started, DownloadState::Completed,
                                  DownloadState::Started, DownloadState::Completed));
    EXPECT_EQ(server.Hits(PathOnServer("legends")), 1);
    EXPECT_EQ(server.Hits(PathOnServer("sea")), 1);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"legends.bundle", "sea.bundle"}));

    // Once it has ended, the same bundle can be asked for again.
    downloader->Download(Request({"legends"}));
    ASSERT_TRUE(StepUntilEnded());
    // A second hit shows that End took the key out of activeKeys_, and that a bundle already
    // installed is fetched again when asked for.
    EXPECT_EQ(server.Hits(PathOnServer("legends")), 2);
}

TEST_F(LevelsDownloaderTest, TheCacheIsIndexedOnlyOnceBundlesWereEverDownloaded) {
    int loaded = 0;
    auto subscription = downloader->CacheLoaded().Subscribe([&](rx::Unit) { ++loaded; });
    persistent.WriteFile("legends.bundle", Bundle("legends", "3"));
    downloader->InitializeCachedBundles();
    // CacheLoaded is raised during the call even though no file was looked at, so whoever waits
    // for it is not held up on a first run.
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(assetsService->IsLevelAlreadyDownloaded(LevelOf("Legends_01"), false));

    prefs::Preferences::SetString(AssetBundleDownloaderScript::CachedContentKey, "");
    persistent.WriteFile("sea.bundle", Bundle("sea", "3"));
    // One file for each way to be passed over: not an archive, a valid bundle under another file
    // name, another extension, and a directory with the right extension.
    persistent.WriteFile("broken.bundle", "not a zip");
    persistent.WriteFile("renamed.bundle", Bundle("legends", "3"));
    persistent.WriteFile("notes.txt", "not a bundle and not looked at");
    fs::create_directory(persistent.Path() + "/folder.bundle");
    downloader->InitializeCachedBundles();
    EXPECT_EQ(loaded, 2);
    EXPECT_TRUE(assetsService->IsLevelAlreadyDownloaded(LevelOf("Legends_01"), true));
    EXPECT_TRUE(assetsService->IsLevelAlreadyDownloaded(LevelOf("sea_01"), true));
    const auto warnings = log.Sink().Messages(engine::LogLevel::Warning);
    // Only the two unusable files warn; the text file and the directory are left out silently. The
    // files are sorted, so "broken" comes before "renamed".
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_THAT(warnings[0], HasSubstr("broken.bundle\" cannot be read"));
    EXPECT_THAT(warnings[1], HasSubstr("renamed.bundle\" cannot be read: its name is \"legends\", not \"renamed\""));
    subscription->Dispose();
}

}  // namespace
}  // namespace levels
