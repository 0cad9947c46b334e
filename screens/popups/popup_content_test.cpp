/*
 * Runs the popup content controller inside a real dependency container, with scene objects it can
 * switch and fakes for its neighbours. Most tests build a Content, let localisation answer with
 * Ready, record a level tap where the text needs one, then move the fake popup controller through
 * its phases and read back the texts, active objects, camera and canvas. The tap has to come
 * before the opening, because the content is computed at that point. The last test stands apart:
 * it wires an end-of-game popup script by hand and shares just the text table.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/catalogue/game_configuration.h"
#include "data/localization/localization_manager.h"
#include "framework/di_container_extensions.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_network.h"
#include "screens/popups/baselode_popup_controller.h"
#include "screens/popups/popup_end_game_script.h"
#include "screens/testing/neighbour_fakes.h"
#include "screens/testing/popup_world.h"
#include "screens/testing/transition_world.h"

namespace screens {
namespace {

using enum PopupType;
using Phase = PopupTransitionState;
using levels::CategoryConfigurationData;
using levels::LevelConfigData;
using levels::LevelSaveData;

// The header row names the key column and the one language, en_US. The key for the category price
// notice is absent, so that case sees the fallback sentence passed in the code. A {0} is the place
// an argument is filled in.
const std::string Table =
    "Keys,en_US\n"
    "InGameDoubleEarning_Popup_Text,Double your earnings\n"
    "InGameDoubleEarning_Popup_Title,Double\n"
    "UnlockLevelByWatchingAdPopup_title,Unlock\n"
    "UnlockLevelByWatchingAdPopup_text,Watch a video to unlock\n"
    "PopupQuit_Game,Quit?\n"
    "WarningPopup_BonusVideo_NoVideoLeft,No video left\n"
    "WarningPopup_BonusVideo_NoInternet,No internet\n"
    "WarningPopup_BonusVideo_Error,Video error\n"
    "LevelMenu_Popup_MustCompleteMoreLevels_Text,Complete {0} more\n"
    "Popup_AssetDownload_Message,Download {0}?\n"
    "Notification_Popup_Asset_Download_Error_While_Downloading,Download failed\n"
    "EndGameWatchingAdPopup_title,x{0} reward\n"
    "EndGameMenu_RewardedGainButton,Get x{0}\n";

// The popup layer's objects, the content controller and its neighbours; localisation answers with Ready().
struct Content {
    // Declared first so that it is built before the scene objects created by the initialisers
    // below, and destroyed after them.
    engine::testing::EngineScope engine;
    // An ordered map, which gives Shown() a stable order.
    std::map<std::string, std::shared_ptr<engine::SceneObject>> roots;
    std::shared_ptr<engine::Camera> camera =
        engine::SceneObject::Create(std::string(PopupCamera))->AddComponent<engine::Camera>();
    std::shared_ptr<engine::Canvas> canvas =
        engine::SceneObject::Create(std::string(PopupCanvas))->AddComponent<engine::Canvas>();
    // Two texts on purpose: both get bound under the same identifier, to check that the controller
    // writes to the whole collection.
    std::vector<std::shared_ptr<engine::RichText>> choiceTexts{Text("Popup/Choice/MainText1"),
                                                               Text("Popup/Choice/MainText2")};
    std::shared_ptr<engine::RichText> rewardedTitle = Text(std::string(PopupRewardedTitleText));
    std::shared_ptr<engine::RichText> rewardedMain = Text(std::string(PopupRewardedMainText));
    std::shared_ptr<engine::RichText> notificationMain = Text(std::string(PopupNotificationMainText));
    std::shared_ptr<engine::RichText> downloadMain = Text(std::string(PopupDownloadAssetMainText));
    std::shared_ptr<engine::RectTransform> iconEndGame =
        engine::SceneObject::Create(std::string(PopupRewardedIconEndGame))->AddComponent<engine::RectTransform>();
    std::shared_ptr<engine::RectTransform> iconLevelUnlock =
        engine::SceneObject::Create(std::string(PopupRewardedIconLevelUnlock))->AddComponent<engine::RectTransform>();
    // The object's name is not the identifier it is bound under; the constructor binds it with
    // PopupDownloadAssetRoot.
    std::shared_ptr<ui::ProgressBarScript> progressBar =
        engine::SceneObject::Create("Popup/DownloadAsset/ProgressBar")->AddComponent<ui::ProgressBarScript>();
    std::shared_ptr<ui::FeedbackButtonScript> downloadButton =
        testing::MakeFeedbackButton(std::string(PopupDownloadAssetMainButton));
    std::shared_ptr<testing::FakePopupController<PopupType>> popups =
        std::make_shared<testing::FakePopupController<PopupType>>();
    // A plain subject does not replay, so an answer sent before the controller listens would be
    // lost.
    std::shared_ptr<rx::Subject<gameplay::LocalizationInitializedInfo>> localizationReady =
        std::make_shared<rx::Subject<gameplay::LocalizationInitializedInfo>>();
    std::shared_ptr<data::LocalizationManager> localization = std::make_shared<data::LocalizationManager>();
    std::shared_ptr<testing::FakeLevelClickedController<LevelConfigData>> clicks =
        std::make_shared<testing::FakeLevelClickedController<LevelConfigData>>();
    // Held by value and exposed read-only through the container, so a test can change the save
    // while the controller sees the same property.
    rx::ReactiveProperty<data::CurrentUserSaveData<LevelSaveData>> save{
        data::CurrentUserSaveData<LevelSaveData>{testing::GameSave::CreateDefault()}};
    // Starts without a configuration; the constructor puts in the one with category c1.
    rx::ReactiveProperty<data::CurrentGameConfiguration<LevelConfigData, CategoryConfigurationData>> catalogue{{}};
    std::shared_ptr<testing::FakeUserAttributes> economy = std::make_shared<testing::FakeUserAttributes>();
    // Declared last, so it is destroyed first, while the properties and objects bound into it
    // still exist.
    di::Container container;

    // Gives each text its own scene object. It uses no member, so the initialisers above may call
    // it while the struct is still being built.
    static std::shared_ptr<engine::RichText> Text(const std::string& name) {
        return engine::SceneObject::Create(name)->AddComponent<engine::RichText>();
    }

    // Fills the table and the catalogue, binds what the controller injects, and starts the
    // container last. When it returns, localisation has not answered yet, so a test can still
    // observe the state before Ready().
    Content() {
        localization->LoadFromString(Table);
        localization->SetLanguage("en_US");
        // The seven roots the controller switches. One left out here would be missing from both
        // the bindings and the map that Shown() reads.
        for (auto id : {PopupChoiceRoot, PopupNotificationRoot, PopupGdprRoot, PopupPrivacyPolicyRoot,
                        PopupRewardedRoot, PopupRateRoot, PopupDownloadAssetRoot}) {
            roots[std::string(id)] = engine::SceneObject::Create(std::string(id));
            container.Bind<engine::Transform>()
                .FromInstance(roots[std::string(id)]->GetComponent<engine::Transform>())
                .WithId(std::string(id));
        }
        // The size the download tests expect in "Download 12 MB?". They depend on the tapped level
        // belonging to category c1.
        levels::CategoryConfigurationData category;
        category.AssetBundleSize = "12 MB";
        data::IGameConfiguration<LevelConfigData, CategoryConfigurationData>::CategoryDictionary categories;
        categories.Set("c1", std::make_shared<data::CategoryConfiguration<LevelConfigData, CategoryConfigurationData>>(
                                 1, "c1", 0, category));
        // The level dictionary stays empty because the size lookup uses only the categories; the
        // level itself comes from the tap.
        catalogue.SetValue({std::make_shared<data::GameConfiguration<LevelConfigData, CategoryConfigurationData>>(
            "1", data::IGameConfiguration<LevelConfigData, CategoryConfigurationData>::LevelDictionary{}, categories)});
        container.Bind<engine::Camera>().FromInstance(camera).WithId(std::string(PopupCamera));
        container.Bind<engine::Canvas>().FromInstance(canvas).WithId(std::string(PopupCanvas));
        // Repeating type and identifier adds a second binding, and the controller's vector
        // receives both.
        for (const auto& text : choiceTexts)
            container.Bind<engine::RichText>().FromInstance(text).WithId(std::string(PopupChoiceMainText));
        container.Bind<engine::RichText>().FromInstance(rewardedTitle).WithId(std::string(PopupRewardedTitleText));
        container.Bind<engine::RichText>().FromInstance(rewardedMain).WithId(std::string(PopupRewardedMainText));
        container.Bind<engine::RichText>()
            .FromInstance(notificationMain)
            .WithId(std::string(PopupNotificationMainText));
        container.Bind<engine::RichText>().FromInstance(downloadMain).WithId(std::string(PopupDownloadAssetMainText));
        container.Bind<engine::RectTransform>().FromInstance(iconEndGame).WithId(std::string(PopupRewardedIconEndGame));
        container.Bind<engine::RectTransform>()
            .FromInstance(iconLevelUnlock)
            .WithId(std::string(PopupRewardedIconLevelUnlock));
        // Shares its identifier with the download root's transform; the component type tells the
        // two bindings apart.
        container.Bind<ui::ProgressBarScript>().FromInstance(progressBar).WithId(std::string(PopupDownloadAssetRoot));
        container.Bind<ui::FeedbackButtonScript>()
            .FromInstance(downloadButton)
            .WithId(std::string(PopupDownloadAssetMainButton));
        // One fake serves as both the controller and the state stream, so the value the code reads
        // and the notification that triggers the reading cannot disagree.
        container.Bind<IPopupController<PopupType>, rx::IObservable<PopupState<PopupType>>>().FromInstance(popups);
        container.Bind<rx::IObservable<gameplay::LocalizationInitializedInfo>>().FromInstance(localizationReady);
        container.Bind<data::ILocalizationManager>().FromInstance(localization);
        container.Bind<levels::ILevelClickedController<LevelConfigData>>().FromInstance(clicks);
        container.Bind<rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<LevelSaveData>>>().FromInstance(
            save.AsReadOnly());
        container
            .Bind<rx::IReadOnlyReactiveProperty<
                data::CurrentGameConfiguration<LevelConfigData, CategoryConfigurationData>>>()
            .FromInstance(catalogue.AsReadOnly());
        container.Bind<gameplay::IUserAttributesController>().FromInstance(economy);
        framework::DiContainerExtensions::BindController<BaselodePopupController<LevelSaveData, LevelConfigData>>(
            container);
        // Has to follow the bindings, and the controller must be listening for localisation once
        // it returns, since the subject will not repeat an answer.
        container.Start();
    }

    void Ready() { localizationReady->OnNext({}); }
    // Stops at the opening phase, which is enough: texts and roots change in that phase alone.
    void Open(PopupType kind) { popups->Set(kind, Phase::Opening); }
    // The roots shown, by identifier.
    std::vector<std::string> Shown() const {
        // Filled in key order, so the result can be compared directly with a fixed list.
        std::vector<std::string> shown;
        for (const auto& [id, root] : roots)
            if (root->ActiveSelf())
                shown.push_back(id);
        return shown;
    }
};

TEST(PopupContent, EachKindShowsOnlyItsRootWithItsText) {
    struct Case {
        PopupType kind;
        std::string root;  // empty: no root
        // A pointer to member, because the table is built before any Content exists and each case
        // makes its own. Null means that no text is checked.
        std::shared_ptr<engine::RichText> Content::*text;
        std::string written;
    };
    // The diamond bonus offer is absent because its text depends on the popup before it; a
    // separate test covers it. The last two kinds belong to no root, so an opening must leave the
    // whole set hidden.
    const std::vector<Case> cases = {
        {InGameRewarded, "Popup/Rewarded/Root", &Content::rewardedMain, "Double your earnings"},
        {InGameSpeedRewarded, "Popup/Rewarded/Root", &Content::rewardedTitle, "Double"},
        {UnlockLevelRewardedAd, "Popup/Rewarded/Root", &Content::rewardedTitle, "Unlock"},
        {ApplicationQuit, "Popup/Choice/Root", nullptr, ""},
        {InGameRewardedUnavailable, "Popup/Notification/Root", &Content::notificationMain, "No video left"},
        {InGameDiamondBonusRewardedUnavailable, "Popup/Notification/Root", &Content::notificationMain, "No video left"},
        {SocialLoginError, "Popup/Notification/Root", &Content::notificationMain,
         "An Error Occurred while trying to log in on Google Play Games, please check your internet connectivity "
         "and your Google Play Games Account."},
        {RewardedAdError, "Popup/Notification/Root", &Content::notificationMain, "Video error"},
        {NotEnoughSoftCurrencyToUnlockCategory, "Popup/Notification/Root", &Content::notificationMain,
         "*Vous n'avez pas assez de Diamants pour acheter cette catégorie !*"},
        {DownloadAssetBundleDownloadError, "Popup/Notification/Root", &Content::notificationMain, "Download failed"},
        {GDPR, "Popup/Gdpr/Root", nullptr, ""},
        {PrivacyPolicy, "Popup/PrivacyPolicy/Root", nullptr, ""},
        {RateApplicationAfterEndGameRetry, "Popup/Rate/Root", nullptr, ""},
        {RateApplicationAfterEndGameSplash, "Popup/Rate/Root", nullptr, ""},
        {RateApplicationAfterEndGameNext, "Popup/Rate/Root", nullptr, ""},
        {DownloadAssetBundle, "Popup/DownloadAsset/Root", &Content::downloadMain, "Download 12 MB?"},
        {WriteExternalStoragePermissionDenied, "", nullptr, ""},
        {SaveLevelImageSuccess, "", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.kind));
        // A new world for each case, so a text or root left by an earlier kind cannot make a later
        // one pass.
        Content content;
        content.Ready();
        // Needed by the download case, whose message includes the size of the tapped level's
        // category. The tap is made for the other kinds too, which keeps the loop uniform.
        content.clicks->Tap(testing::MakeLevel(1, "L1"), levels::ClickedLevelIntent::MustBeDownloaded);
        content.Open(c.kind);
        EXPECT_EQ(content.Shown(), c.root.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.root});
        if (c.text) {
            // Applies the member pointer to this case's own world to reach the text object.
            EXPECT_EQ(((content).*(c.text))->GetText(), c.written);
        }
    }
}

TEST(PopupContent, TheCameraAndCanvasAreOnWhileAPopupIsUp) {
    Content content;
    content.Ready();
    // No popup has been set yet; localisation answering is enough for the controller to switch
    // both off.
    EXPECT_FALSE(content.camera->Enabled());
    EXPECT_FALSE(content.canvas->Enabled());
    // The three phases in which a popup counts as up, in the order it passes through them.
    for (auto phase : {Phase::Opening, Phase::Opened, Phase::Closing}) {
        content.popups->Set(RewardedAdError, phase);
        EXPECT_TRUE(content.camera->Enabled()) << ToString(phase);
        EXPECT_TRUE(content.canvas->Enabled()) << ToString(phase);
    }
    content.popups->Set(RewardedAdError, Phase::Closed);
    EXPECT_FALSE(content.camera->Enabled());
    EXPECT_FALSE(content.canvas->Enabled());
    EXPECT_EQ(content.Shown(), std::vector<std::string>{"Popup/Notification/Root"}) << "Closed leaves the roots";
}

TEST(PopupContent, TheRewardedOffersSwitchTextsAndIconsAndTheDiamondOfferKeepsThem) {
    Content content;
    content.Ready();
    // The checks share one Content on purpose, since what one offer leaves behind for the next is
    // the thing under test. Reading after the close works because closing changes neither texts
    // nor icons.
    const auto check = [&](PopupType kind, const char* title, bool endGameIcon) {
        SCOPED_TRACE(ToString(kind));
        content.popups->OpenAndClose(kind, PopupClosingReason::Close);
        EXPECT_EQ(content.rewardedTitle->GetText(), title);
        EXPECT_EQ(content.iconEndGame->Owner().ActiveSelf(), endGameIcon);
        // Exactly one of the two icons may be on, hence the negated expectation.
        EXPECT_EQ(content.iconLevelUnlock->Owner().ActiveSelf(), !endGameIcon);
    };
    check(InGameRewarded, "Double", true);
    check(UnlockLevelRewardedAd, "Unlock", false);
    // The diamond offer writes no title and touches no icon, so it repeats the unlock offer just
    // before it. After the double-earnings offer below, the same kind is expected to read
    // "Double".
    check(InGameDiamondBonusRewarded, "Unlock", false);
    check(InGameRewarded, "Double", true);
    check(InGameDiamondBonusRewarded, "Double", true);
}

TEST(PopupContent, ANoVideoNoticeSaysWhetherTheDeviceIsOffline) {
    Content content;
    content.Ready();
    // Reachability is looked up when the notice is written, so it has to be set before the popup
    // opens.
    engine::ScopedInternetReachability network(engine::NetworkReachability::NotReachable);
    content.popups->OpenAndClose(OfflineRewardedUnavailable, PopupClosingReason::Close);
    EXPECT_EQ(content.notificationMain->GetText(), "No internet");
    // The same world goes online. The next popup is a different kind but goes through the same
    // notice, so the changed wording comes from the network alone.
    network.Set(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    content.popups->OpenAndClose(MissionsResetRewardedAdUnavailable, PopupClosingReason::Close);
    EXPECT_EQ(content.notificationMain->GetText(), "No video left");
}

TEST(PopupContent, MustCompleteMoreLevelsCountsTheLevelsTheSaveKnows) {
    Content content;
    content.Ready();
    auto level =
        std::make_shared<data::LevelConfiguration<LevelConfigData>>(6, "L6", "c1", LevelConfigData{}, false, 5, false);
    // The entries are edited in place without publishing a new save value. That is enough, because
    // the count is taken when the popup opens.
    auto& entries = content.save.Value().UserSaveData->LevelSaveData;
    // A won, a lost and a merely started level. The level asks for 5 and the expected text says 2,
    // so all three entries count whatever their status.
    entries.Set("L1", testing::SaveEntry(UserLevelStatus::WinPerfect));
    entries.Set("L2", testing::SaveEntry(UserLevelStatus::Lose));
    entries.Set("L3", testing::SaveEntry(UserLevelStatus::Started));
    content.clicks->Tap(level, levels::ClickedLevelIntent::MustCompleteMoreLevels);
    content.Open(MustCompleteMoreLevels);
    EXPECT_EQ(content.notificationMain->GetText(), "Complete 2 more");
}

TEST(PopupContent, EachDownloadPopupShowsItsButtonAgainAndHidesTheProgressBar) {
    Content content;
    content.Ready();
    content.clicks->Tap(testing::MakeLevel(1, "L1"), levels::ClickedLevelIntent::MustBeDownloaded);
    content.Open(DownloadAssetBundle);
    // The download starts: the downloader hides the button and shows the bar; then it fails.
    content.downloadButton->Owner().SetActive(false);
    content.progressBar->Owner().SetActive(true);
    content.popups->Set(DownloadAssetBundle, Phase::Closed, PopupClosingReason::Decline);
    // The error notice uses another root and touches neither the button nor the bar, so they still
    // look as the failed download left them.
    content.popups->Set(DownloadAssetBundleDownloadError, Phase::Opening);
    content.popups->Set(DownloadAssetBundleDownloadError, Phase::Closed);
    // The second opening alone must bring the button back and hide the bar.
    content.Open(DownloadAssetBundle);
    EXPECT_TRUE(content.downloadButton->Owner().ActiveSelf());
    EXPECT_FALSE(content.progressBar->Owner().ActiveSelf());
    EXPECT_EQ(content.downloadMain->GetText(), "Download 12 MB?");
}

TEST(PopupContent, ADownloadPopupForALevelWhoseCategoryIsMissingWarnsAndShowsNoSize) {
    Content content;
    content.Ready();
    // Capturing starts after the set-up and before the opening, so the list below holds what the
    // lookup logged.
    engine::ScopedLogCapture log;
    // The catalogue holds only c1, so the category "gone" cannot be found although both the level
    // and the catalogue are present.
    content.clicks->Tap(std::make_shared<data::LevelConfiguration<LevelConfigData>>(9, "L9", "gone", LevelConfigData{},
                                                                                    false, 0, false),
                        levels::ClickedLevelIntent::MustBeDownloaded);
    content.Open(DownloadAssetBundle);
    EXPECT_EQ(content.downloadMain->GetText(), "Download ?");
    // Comparing the full list also checks that the lookup warns once per opening.
    EXPECT_EQ(
        log.Sink().Messages(engine::LogLevel::Warning),
        std::vector<std::string>{"BaselodePopupController - the tapped level's category is not in the catalogue"});
}

TEST(PopupContent, NothingHappensBeforeLocalisationThenThePresentStateIsHandledOnce) {
    Content content;
    // Opposite starting values, so a premature write of either on or off to both would show up in
    // one of them.
    content.camera->SetEnabled(true);
    content.canvas->SetEnabled(false);
    content.Open(ApplicationQuit);
    // The popup moves past its opening before localisation answers, so the first state the
    // controller handles is Opened.
    content.popups->Set(ApplicationQuit, Phase::Opened);
    EXPECT_TRUE(content.camera->Enabled()) << "the scene's own state stays";
    EXPECT_FALSE(content.canvas->Enabled());
    EXPECT_TRUE(content.choiceTexts[0]->GetText().empty());
    content.Ready();
    // Opened counts as up, so the canvas comes on at once, without waiting for another state
    // change.
    EXPECT_TRUE(content.canvas->Enabled());
    EXPECT_TRUE(content.choiceTexts[0]->GetText().empty()) << "an opened popup is not written";
    content.Ready();  // only the first answer counts
    content.popups->Set(ApplicationQuit, Phase::Closed);
    // A fresh opening after the close is what finally gets the texts written.
    content.Open(ApplicationQuit);
    for (const auto& text : content.choiceTexts)
        EXPECT_EQ(text->GetText(), "Quit?");
}

TEST(PopupEndGame, InitPopupWritesTheMultiplierAndTheEarnings) {
    engine::testing::EngineScope engine;
    auto localization = std::make_shared<data::LocalizationManager>();
    localization->LoadFromString(Table);
    localization->SetLanguage("en_US");
    auto object = engine::SceneObject::Create("EndGamePopup");
    // Kept inactive while the script's fields are filled and the localisation is injected; it is
    // switched on just before InitPopup, once everything is in place.
    object->SetActive(false);
    auto popup = object->AddComponent<PopupEndGameScript>();
    // Creates the texts as children of the popup object.
    auto text = [&](const char* name) {
        return engine::SceneObject::Create(name, object)->AddComponent<engine::RichText>();
    };
    popup->textTitle = text("Title");
    // Two button labels and one earnings text, given as lists, so the loop below can check that
    // the multiplier reaches both labels.
    popup->textButtonRewarded = {text("Rewarded1"), text("Rewarded2")};
    popup->textEarnings = {text("Earnings")};
    popup->buttonRewarded = engine::SceneObject::Create("RewardedButton", object)->AddComponent<engine::Button>();
    popup->buttonCollect = engine::SceneObject::Create("CollectButton", object)->AddComponent<engine::Button>();
    popup->buttonRewardedReceiver =
        engine::SceneObject::Create("RewardedShadow", object)->AddComponent<PopupEndGameScript::ShadowReceiver>();
    popup->buttonCollectReceiver =
        engine::SceneObject::Create("CollectShadow", object)->AddComponent<PopupEndGameScript::ShadowReceiver>();
    di::Container container;
    container.Bind<data::ILocalizationManager>().FromInstance(localization);
    // The script is created directly on the object, so its localisation has to be injected
    // explicitly.
    container.Inject(popup);
    object->SetActive(true);
    // The multiplier 3 replaces {0} in both templates: "x{0} reward" becomes "x3 reward" and "Get
    // x{0}" becomes "Get x3".
    popup->InitPopup(3, 1234567.0);
    EXPECT_EQ(popup->textTitle->GetText(), "x3 reward");
    for (const auto& t : popup->textButtonRewarded)
        EXPECT_EQ(t->GetText(), "Get x3");
    // The expected value comes from the same localisation object, so this fixes which format and
    // second argument the script uses, not the exact characters.
    EXPECT_EQ(popup->textEarnings[0]->GetText(), localization->GetNumberStringBigUnitsFormat(1234567.0, 1));
}

}  // namespace
}  // namespace screens
