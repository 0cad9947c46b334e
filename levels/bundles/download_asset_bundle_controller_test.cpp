/*
 * Tests the download popup's controller and the cached-bundles step with the real downloader,
 * assets service and progress bar. The fixture builds the popup by hand, binds remote values, the
 * last click and the start-up signals as objects that a test can change, and then starts the
 * container. Tests act through those objects and through button presses, and read the result from
 * the downloader, the scene, the log and the published requests. Bundles come from a loopback
 * server and are kept in a temporary folder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "contracts/gameplay/startup_signals.h"
#include "contracts/levels/level_clicked_info.h"
#include "data/localization/localization_manager.h"
#include "data/remote_config/config_values_service.h"
#include "framework/io_service.h"
#include "levels/bundles/asset_bundle_downloader_script.h"
#include "levels/bundles/assets_service.h"
#include "levels/bundles/cached_asset_bundle_controller.h"
#include "levels/bundles/download_asset_bundle_controller.h"
#include "levels/testing/bundle_server.h"
#include "levels/testing/level_fixtures.h"
#include "platform/di/container.h"
#include "platform/engine/graphics.h"
#include "platform/engine/log.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/testing/scoped_preference_store.h"
#include "platform/rx/rx.h"
#include "platform/web/testing/loopback_server.h"
#include "ui/feedback_button_script.h"
#include "ui/progress_bars.h"

namespace levels {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Remote values by key, texts only: what the download address is made of.
class RemoteTexts final : public data::IConfigValuesService {
public:
    std::map<std::string, std::string, std::less<>> values;

    // A key that was not set throws std::out_of_range, which SetAddress would catch and log as an
    // error.
    std::string GetStringValue(std::string_view key) override { return values.at(std::string(key)); }
    std::int64_t GetLongValue(std::string_view) override { return 0; }
    std::int32_t GetIntValue(std::string_view) override { return 0; }
    double GetDoubleValue(std::string_view) override { return 0.0; }
    bool GetBoolValue(std::string_view) override { return false; }
    void InitializeDefaultValue() override {}
};

// Tests write the last click straight into the property, with no level buttons or click handling
// involved.
class LastClick final : public ILevelClickedController<LevelConfigData> {
public:
    rx::ReactiveProperty<LevelClickedInfo<LevelConfigData>> last;
    rx::ReactiveProperty<Level> raw;

    std::shared_ptr<rx::IReadOnlyReactiveProperty<LevelClickedInfo<LevelConfigData>>> LastClickedLevel()
        const override {
        return last.AsReadOnly();
    }
    rx::ReactiveProperty<Level>& LastRawClickedLevel() override { return raw; }
};

// One category with one level. The mixed case is useful, since bundle keys and entry names are
// lower case: the tests serve "legends" with "levels/legends_01.json". The version "3" is also the
// one written into the served bundle's config.
constexpr const char* kCatalogue = R"({"version": "3", "categories": [{"id": "Legends"}],
    "levels": [{"id": "Legends_01", "cid": "Legends", "data": {"namesculpture": "s.obj", "rqdl": true}}]})";

class LevelsDownloadControllersTest : public ::testing::Test {
protected:
    void SetUp() override {
        catalogue = testing::ParseCatalogue(kCatalogue);
        assetsService = std::make_shared<AssetsService>(testing::CurrentOf(catalogue));
        // The keys are spelled out instead of taken from the constants, so a renamed constant
        // makes the address test fail.
        remote->values["download_asset_base_path_versioned"] = server.Root();
        remote->values["download_asset_version"] = "7";

        auto popup = engine::SceneObject::Create("DownloadPopup");
        downloader = popup->AddComponent<AssetBundleDownloaderScript>();
        auto barObject = popup->CreateChild("ProgressBar");
        bar = barObject->AddComponent<ui::ProgressBarScript>();
        bar->progressTransform = barObject->CreateChild("Fill")->AddComponent<engine::RectTransform>();
        bar->messageText = barObject->CreateChild("Message")->AddComponent<engine::RichText>();
        bar->percentText = barObject->CreateChild("Percent")->AddComponent<engine::RichText>();
        // Hidden at first, so that a test can see a press turn it on.
        barObject->SetActive(false);
        downloader->progressBarScript = bar;
        auto buttonObject = popup->CreateChild("DownloadButton");
        button = buttonObject->AddComponent<ui::FeedbackButtonScript>();
        button->Button = buttonObject->AddComponent<engine::Button>();

        container.Bind<IAssetsService<LevelConfigData>>().FromInstance(assetsService);
        container.Bind<framework::IIoService>().FromInstance(std::make_shared<framework::IoService>());
        container.Bind<testing::CurrentCatalogue>().FromInstance(testing::CurrentOf(catalogue));
        container.Bind<data::IConfigValuesService>().FromInstance(remote);
        auto localization = std::make_shared<data::LocalizationManager>();
        // A table with one language and one text; the column name in the header is what
        // SetLanguage selects.
        localization->LoadFromString("key,en_US\nDownload_Asset_Downloading_Message,Downloading: {0}\n");
        localization->SetLanguage("en_US");
        container.Bind<data::ILocalizationManager>().FromInstance(localization);
        container.Bind<ILevelClickedController<LevelConfigData>>().FromInstance(click);
        container.Bind<rx::IObservable<gameplay::WantToInitializeCachedAssetBundleInfo>>().FromInstance(cacheRequests);
        container.Bind<rx::IObservable<gameplay::AnalyticsInitializedInfo>>().FromInstance(analytics);
        container.Bind<AssetBundleDownloaderScript>()
            .FromInstance(downloader)
            .WithId(DownloadAssetBundleIds::Downloader);
        container.Bind<ui::FeedbackButtonScript>().FromInstance(button).WithId(DownloadAssetBundleIds::DownloadButton);
        container.Install<DownloadAssetBundleInstaller<LevelConfigData>>();
        // The downloader and the bar were made by the scene and not by the container, so their own
        // dependencies are injected by hand. Start comes last, when all that the controllers
        // subscribe to is bound.
        container.Inject(downloader);
        container.Inject(bar);
        container.Start();
    }

    // The order of these members matters, since they are destroyed from the bottom up: the
    // container goes first and the engine scope last, after the scene objects that live in it.
    // Loopback http is likewise allowed before the server exists and until after it is gone.
    engine::testing::EngineScope engine;
    engine::ScopedTempDataFolder persistent;
    prefs::ScopedPreferenceStore preferences;
    engine::ScopedLogCapture log;
    testing::ScopedLoopbackHttpAllowed loopback;
    testing::BundleServer server;
    testing::CataloguePtr catalogue;
    std::shared_ptr<AssetsService> assetsService;
    std::shared_ptr<RemoteTexts> remote = std::make_shared<RemoteTexts>();
    std::shared_ptr<LastClick> click = std::make_shared<LastClick>();
    std::shared_ptr<rx::ReplaySubject<gameplay::WantToInitializeCachedAssetBundleInfo>> cacheRequests =
        std::make_shared<rx::ReplaySubject<gameplay::WantToInitializeCachedAssetBundleInfo>>();
    std::shared_ptr<rx::Subject<gameplay::AnalyticsInitializedInfo>> analytics =
        std::make_shared<rx::Subject<gameplay::AnalyticsInitializedInfo>>();
    std::shared_ptr<AssetBundleDownloaderScript> downloader;
    std::shared_ptr<ui::ProgressBarScript> bar;
    std::shared_ptr<ui::FeedbackButtonScript> button;
    di::Container container;
};

// The step is watched by one subscriber from before the first request and by another that joins
// after the last, to tell live answers from replayed ones.
TEST_F(LevelsDownloadControllersTest, TheCachedBundlesStepAnswersEveryRequestAndReplaysItsAnswers) {
    const auto step = container.Resolve<rx::IObservable<gameplay::CachedAssetBundleInitializedInfo>>();
    int early = 0;
    auto first = rx::From(step).Subscribe([&](const gameplay::CachedAssetBundleInitializedInfo&) { ++early; });
    // First start ever: answered at once, without a look at the folder.
    persistent.WriteFile("legends.bundle", "not a bundle");
    cacheRequests->OnNext({});
    // Exactly one answer: when the downloader's signal has set the flag, the controller does not
    // send its own as well.
    EXPECT_EQ(early, 1);
    // The broken file would have left a message if it had been opened, so an empty log shows that
    // it was not.
    EXPECT_TRUE(log.Sink().Lines().empty());

    // Later starts index the folder and answer whatever they met.
    prefs::Preferences::SetString(AssetBundleDownloaderScript::CachedContentKey, "");
    cacheRequests->OnNext({});
    EXPECT_EQ(early, 2);
    // The text is found among the warnings, while the controller's own catch logs an error. So the
    // downloader itself met the bad file and reported it.
    EXPECT_THAT(log.Sink().Messages(engine::LogLevel::Warning).back(),
                HasSubstr("Error while loading cached assets: The bundle"));
    int late = 0;
    auto second = rx::From(step).Subscribe([&](const gameplay::CachedAssetBundleInitializedInfo&) { ++late; });
    // Both answers arrive during the subscription, although no request is sent after it.
    EXPECT_EQ(late, 2);
    // The observers write to local counters, so they are detached before those go out of scope.
    first->Dispose();
    second->Dispose();
}

TEST_F(LevelsDownloadControllersTest, TheAddressComesFromTheRemoteValuesAtEachAnalyticsAnswer) {
    EXPECT_EQ(downloader->BasePath(), "");
    analytics->OnNext({});
    // The root already ends in "/", so the parts join directly: root, "assetbundles-", "7" and
    // "/".
    EXPECT_EQ(downloader->BasePath(), server.Root() + "assetbundles-7/");
    // Plain http is accepted only for a loopback host, even with the loopback setting on, and
    // cdn.test is not one.
    remote->values["download_asset_base_path_versioned"] = "http://cdn.test/bundles";
    analytics->OnNext({});
    EXPECT_THAT(log.Sink().Messages(engine::LogLevel::Error).back(),
                HasSubstr("DownloadAssetBundleController - The bundle download address is refused"));
    // A refused address changes nothing, and the last accepted one stays in use.
    EXPECT_EQ(downloader->BasePath(), server.Root() + "assetbundles-7/");
}

// Follows one press from the click to the level being present on the device, then presses again to
// check that an equal request is still announced.
TEST_F(LevelsDownloadControllersTest, AClickOfTheButtonDownloadsTheLastClickedLevelsCategory) {
    const auto controller = container.Resolve<IDownloadAssetBundleController>();
    std::vector<AssetBundleToDownload> requests;
    // Subscribing delivers the current empty request at once, so requests[0] comes from no click
    // and the first press adds requests[1].
    auto watched = rx::From(controller->AssetBundleToDownload()).Subscribe([&](const AssetBundleToDownload& r) {
        requests.push_back(r);
    });
    // Compares pointers: both calls must return the same property object, not merely equal values.
    EXPECT_EQ(controller->DownloadState(), downloader->CurrentDownloadState());
    analytics->OnNext({});
    // The path is the versioned base, the platform folder and the key without an extension, just
    // as the downloader asks for it.
    server.Serve("/assetbundles-7/Android/legends",
                 testing::BundleBytes("legends", {{"bundleconfig.json", testing::BundleConfigText("3")},
                                                  {"levels/legends_01.json", "{}"}}));
    // Set before the press, because the controller reads the last click at that moment.
    click->last.SetValue({catalogue->LevelConfigurations().at("Legends_01"), ClickedLevelIntent::MustBeDownloaded});

    ASSERT_TRUE(button->Button->Press());
    // The engine loop has not been stepped since the press, so these checks see what the press
    // itself did, before any download progress.
    EXPECT_FALSE(button->Owner().ActiveSelf());
    EXPECT_TRUE(bar->Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(bar->progressTransform->LocalScale().x, 0.0f);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Downloads, (std::vector<AssetBundleDownloadInfo>{{"", "legends"}}));
    EXPECT_FALSE(requests[1].RewardedRequired);
    // The download moves on only while the engine loop runs, so the loop is stepped until the
    // state says it is complete.
    ASSERT_TRUE(web::testing::StepUntil(
        engine.loop, [&] { return controller->DownloadState()->Value() == DownloadState::Completed; }));
    EXPECT_TRUE(assetsService->IsLevelAlreadyDownloaded(*catalogue->LevelConfigurations().at("Legends_01"), true));

    // The same request again is announced again.
    button->Owner().SetActive(true);
    ASSERT_TRUE(button->Button->Press());
    // The last click has not changed, so this request equals the one before it, yet the count goes
    // from 2 to 3.
    EXPECT_EQ(requests.size(), 3u);
    watched->Dispose();
}

}  // namespace
}  // namespace levels
