// The start-up steps of the platform services and the measurement, run in the chain's order with the SDK
// stand-ins: consent (step 2), attribution (3), analytics (4) and games-services sign-in (7). Each request is
// sent, on a replaying subject, when the previous step's answer first arrives, as the start-up chain does; the
// steps between analytics and sign-in belong to other features and are left out here.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/analytics/analytics_tag_controllers.h"
#include "ads/attribution/adjust_controllers.h"
#include "ads/mediation/ad_helper.h"
#include "ads/testing/measurement_fakes.h"
#include "data/localization/localization_manager.h"
#include "platform/engine/scene_object.h"
#include "screens/testing/screen_fakes.h"
#include "services/gdpr/gdpr_popup_controllers.h"
#include "services/social/social_installer.h"
#include "services/testing/popup_fakes.h"
#include "services/testing/services_world.h"

namespace ads {
namespace {

using namespace std::chrono_literals;
using services::ConsentType;
using services::testing::ServicesWorld;
using services::testing::TestPopupType;
using testing::TestLevel;

// Fills the save type that the level stream and the analytics installer ask for; no level is
// loaded here, so it needs no data.
struct TestSave {
    bool operator==(const TestSave&) const = default;
};

template <class T>
using Replay = std::shared_ptr<rx::ReplaySubject<T>>;
// Makes a subject that keeps what it was sent, so a step that subscribes after its request still
// receives it.
template <class T>
Replay<T> MakeReplay() {
    return std::make_shared<rx::ReplaySubject<T>>();
}

// The settings the attribution step reads. They must parse: with one of them bad or missing the
// SDK does not start and gives no answer, and the chain would stop at step 3.
std::shared_ptr<framework::CommonConfigScriptableObject> BuildConfigAsset() {
    std::vector<framework::KeyValueValueUnion> parameters;
    for (const auto& [key, value] :
         std::vector<std::pair<std::string, std::string>>{{"Adjust_App_Token", "t0ken"},
                                                          {"Adjust_App_Secret_Id", "1"},
                                                          {"Adjust_App_Secret_Long1", "2"},
                                                          {"Adjust_App_Secret_Long2", "3"},
                                                          {"Adjust_App_Secret_Long3", "4"},
                                                          {"Adjust_App_Secret_Long4", "5"}}) {
        framework::KeyValueValueUnion parameter;
        parameter.key = key;
        parameter.value->stringValue = value;
        parameters.push_back(parameter);
    }
    return std::make_shared<framework::CommonConfigScriptableObject>(parameters);
}

// One start-up over a whole container. The constructor prepares the scene objects and bindings,
// installs and starts the features, then links each answer to the next request; sending
// gdprRequest sets it going. The callbacks hold `this`, so a run must stay where it was built.
struct StartUpRun {
    explicit StartUpRun(bool autoLogin) {
        // Written to the store before the preferences are bound and the controllers start, so the
        // sign-in step finds it in place.
        world.preferences.Store().SetInt("social_auto_login_enabled", autoLogin ? 1 : 0);
        consentView->SetActive(false);
        // Wired in the constructor's body, because consentButton is declared after consentSwitch
        // and does not exist while that one is created.
        consentSwitch->MainButton = consentButton;
        localization->LoadFromString("Keys,en_US\n");
        localization->SetLanguage("en_US");

        world.BindPreferences();
        auto& c = world.container;
        c.Bind<rx::IObservable<gameplay::WantToInitializeGdprInfo>>().FromInstance(gdprRequest);
        c.Bind<rx::IObservable<gameplay::WantToInitializeAttributionInfo>>().FromInstance(attributionRequest);
        c.Bind<rx::IObservable<gameplay::WantToInitializeAnalyticsInfo>>().FromInstance(analyticsRequest);
        c.Bind<rx::IObservable<gameplay::WantToInitializeSocialInfo>>().FromInstance(socialRequest);
        c.Bind<screens::IPopupController<TestPopupType>>().FromInstance(popups);
        c.Bind<screens::ICurrentMenuStateStream>().FromInstance(menuState);
        // Several of the streams bound from here on stay silent: the installed features are given
        // them, but nothing is emitted on them in these tests.
        c.Bind<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>>().FromInstance(
            services::testing::MakeStream<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>>());
        c.Bind<screens::IGameCompletedStream<TestLevel, int>>().FromInstance(
            services::testing::MakeStream<screens::IGameCompletedStream<TestLevel, int>>());
        c.Bind<screens::ILoadGameLevelStream<TestLevel, TestSave>>().FromInstance(
            services::testing::MakeStream<screens::ILoadGameLevelStream<TestLevel, TestSave>>());
        c.Bind<IAdBannerShownStream>().FromInstance(services::testing::MakeStream<IAdBannerShownStream>());
        c.Bind<IAdInterstitialShownStream>().FromInstance(services::testing::MakeStream<IAdInterstitialShownStream>());
        c.Bind<IAdBannerErrorStream>().FromInstance(services::testing::MakeStream<IAdBannerErrorStream>());
        c.Bind<IAdInterstitialErrorStream>().FromInstance(services::testing::MakeStream<IAdInterstitialErrorStream>());
        framework::DiContainerExtensions::BindService<AdHelper>(c);
        framework::DiContainerExtensions::BindService<GetFirebaseRewardedTagInfoForAdService>(c);
        c.BindInstance(mediation);
        c.Bind<ui::ToggleButtonScript>().FromInstance(consentSwitch).WithId("Popup/Gdpr/ToggleConsent");
        c.Bind<engine::Button>().FromInstance(privacyButton).WithId("Popup/PrivacyPolicy/ToggleGdprButton");
        c.Bind<engine::RichText>().FromInstance(consentText).WithId("Popup/Gdpr/Content/TopText");
        // Text and button of the consent text share one id and are told apart by type, while this
        // button and the privacy button share a type and are told apart by id.
        c.Bind<engine::Button>().FromInstance(consentTextButton).WithId("Popup/Gdpr/Content/TopText");
        c.Bind<engine::Camera>().FromInstance(camera).WithId("Popup/Camera");
        c.Bind<data::ILocalizationManager>().FromInstance(localization);
        c.Bind<framework::AbstractConfigScriptableObject>().FromInstance(BuildConfigAsset());
        // With an SDK bound, the attribution controllers use it and not the program's instance, so
        // the calls the tests read belong to this run alone.
        c.BindInstance(attribution);
        c.BindInstance(analytics);
        c.BindInstance(gamesService);
        c.BindInstance(opener);

        // In the composition root's order: consent first, attribution, analytics, then sign-in.
        c.Install<services::GdprInstaller<TestPopupType>>();
        c.Install<AdjustInstaller>();
        c.Install<FirebaseTagInstaller<TestLevel, int, TestSave, RewardedAdSourceType>>();
        c.Install<services::SocialInstaller<TestLevel, int>>();
        c.Start();

        // The chain: each request when the previous answer first arrives.
        Chain<gameplay::GdprInitializedInfo>([this] {
            // Logged before the request goes out: a step can answer inside OnNext, and the nested
            // callback would then write its line first and turn the order of `steps` round.
            Log("consent answered");
            attributionRequest->OnNext({});
        });
        Chain<gameplay::AttributionInitializedInfo>([this] {
            Log("attribution answered");
            analyticsRequest->OnNext({});
        });
        Chain<gameplay::AnalyticsInitializedInfo>([this] {
            Log("analytics answered");
            socialRequest->OnNext({});
        });
        Chain<gameplay::SocialInitializedInfo>([this] { Log("sign-in answered"); });
    }

    template <class TAnswer, class F>
    void Chain(F next) {
        // First lets one answer through, so a repeated answer cannot send the next request twice.
        // The subscription is stored, since it has to outlive this call.
        chain.push_back(
            rx::From(world.container.Resolve<rx::IObservable<TAnswer>>()).First().Subscribe([next](const TAnswer&) {
                next();
            }));
    }
    void Log(const std::string& step) { steps.push_back(step); }

    ServicesWorld world;
    Replay<gameplay::WantToInitializeGdprInfo> gdprRequest = MakeReplay<gameplay::WantToInitializeGdprInfo>();
    Replay<gameplay::WantToInitializeAttributionInfo> attributionRequest =
        MakeReplay<gameplay::WantToInitializeAttributionInfo>();
    Replay<gameplay::WantToInitializeAnalyticsInfo> analyticsRequest =
        MakeReplay<gameplay::WantToInitializeAnalyticsInfo>();
    Replay<gameplay::WantToInitializeSocialInfo> socialRequest = MakeReplay<gameplay::WantToInitializeSocialInfo>();
    std::shared_ptr<services::testing::FakePopupController<TestPopupType>> popups =
        std::make_shared<services::testing::FakePopupController<TestPopupType>>();
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menuState =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    // Order matters in the members from here on: they are initialized as declared, so consentView
    // must precede the switch added to it, and consentTextObject the text and the button it
    // carries.
    std::shared_ptr<engine::SceneObject> consentView = engine::SceneObject::Create("Popup/Gdpr");
    std::shared_ptr<ui::ToggleButtonScript> consentSwitch = consentView->AddComponent<ui::ToggleButtonScript>();
    std::shared_ptr<engine::Button> consentButton =
        engine::SceneObject::Create("ToggleConsent")->AddComponent<engine::Button>();
    std::shared_ptr<engine::Button> privacyButton =
        engine::SceneObject::Create("ToggleGdprButton")->AddComponent<engine::Button>();
    std::shared_ptr<engine::SceneObject> consentTextObject = engine::SceneObject::Create("TopText");
    std::shared_ptr<engine::RichText> consentText = consentTextObject->AddComponent<engine::RichText>();
    std::shared_ptr<engine::Button> consentTextButton = consentTextObject->AddComponent<engine::Button>();
    std::shared_ptr<engine::Camera> camera =
        engine::SceneObject::Create("Popup/Camera")->AddComponent<engine::Camera>();
    std::shared_ptr<data::LocalizationManager> localization = std::make_shared<data::LocalizationManager>();
    std::shared_ptr<sdk::MediationSdk> mediation = std::make_shared<sdk::MediationSdk>();
    std::shared_ptr<sdk::Attribution> attribution = std::make_shared<sdk::Attribution>();
    std::shared_ptr<sdk::Analytics> analytics = std::make_shared<sdk::Analytics>();
    std::shared_ptr<sdk::GamesService> gamesService = std::make_shared<sdk::GamesService>();
    std::shared_ptr<sdk::UrlOpener> opener = std::make_shared<sdk::UrlOpener>();
    // Declared after `world` and the subjects, hence destroyed before them: the links of the chain
    // go while the objects they reach still exist.
    std::vector<rx::Subscription> chain;
    std::vector<std::string> steps;
};

// No answer is stored, so consent is the gate: until the popup closes, the later steps are not
// even asked for.
TEST(MeasurementStartUp, AFreshInstallationWaitsForTheConsentPopupThenRunsStepsThreeFourAndSeven) {
    StartUpRun run(false);
    int consentPopups = 0;
    auto popupRequests = rx::From(run.world.container.Resolve<rx::IObservable<services::WantToShowGdprPopup>>())
                             .Subscribe([&](const services::WantToShowGdprPopup&) { ++consentPopups; });
    run.gdprRequest->OnNext({});
    EXPECT_EQ(consentPopups, 1);
    EXPECT_TRUE(run.steps.empty()) << "the whole chain waits for the consent popup";
    EXPECT_FALSE(run.attribution->IsStarted());

    // The popup shows, the player leaves the switch on and closes it.
    run.popups->ShowAndClose(TestPopupType::GDPR, screens::PopupClosingReason::Close);
    // Closing the popup carries the run from consent to sign-in in one call: each answer arrives
    // inside the request before it, so no frame or second has to pass.
    EXPECT_EQ(run.steps, (std::vector<std::string>{"consent answered", "attribution answered", "analytics answered",
                                                   "sign-in answered"}));
    EXPECT_TRUE(run.attribution->IsStarted());
    EXPECT_EQ(run.analytics->UserProperty("gdpr"), "Yes");
    EXPECT_EQ(run.analytics->UserProperty("environment"), "prod");
    EXPECT_EQ(run.analytics->UserProperty("stop_pub"), "None");
    EXPECT_EQ(run.analytics->UserId(), run.world.Preferences().UserAccount().Value().UserId);
    // The auto sign-in flag is 0, so the step answers without calling the SDK.
    EXPECT_TRUE(run.gamesService->CallsOf("Authenticate").empty()) << "never signed in: no attempt at start-up";

    // Scripted after the start yet in time, as no frame has passed and the first read comes on the
    // 10th. The 0 means that this read already brings the id.
    run.attribution->ScriptAdid(0, "adid-1");
    run.world.engine.Step(10);
    EXPECT_EQ(run.analytics->UserProperty("adjust_adid"), "adid-1") << "ten frames after the attribution answer";
    EXPECT_EQ(run.attribution->SessionCallbackParameters().at("uid"),
              run.world.Preferences().UserAccount().Value().UserId);
}

// Auto sign-in is on, and the SDK takes longer than the step is willing to wait: 5 s against 3 s.
TEST(MeasurementStartUp, AStoredAnswerAndAnAutoSignInThatTimesOut) {
    StartUpRun run(true);
    // The run is already built by now, so the live preference is set beside the raw store; the
    // consent step then answers without a popup.
    run.world.preferences.Store().SetInt("gdpr_consent_type", 1);
    run.world.Preferences().GdprConsentType().SetValue(services::GdprConsentType(ConsentType::No));
    // Must be scripted before the first request, since the chain reaches sign-in within that one
    // call.
    run.gamesService->ScriptAuthentication(sdk::AuthenticationAnswer::After(true, 5s));
    run.gdprRequest->OnNext({});
    EXPECT_EQ(run.steps, (std::vector<std::string>{"consent answered", "attribution answered", "analytics answered"}))
        << "sign-in runs and waits";
    // After 3 s the SDK still has 2 s to go, so the answer comes from the time-out and a slow
    // sign-in does not hold up the chain.
    run.world.Advance(3s);
    EXPECT_EQ(run.steps.back(), "sign-in answered") << "the time-out answers after 3 s";
    // Now 5 s in, the sign-in succeeds. First has already ended the chain's subscription, so
    // `steps` can gain no second entry, but the player id still reaches the analytics.
    run.world.Advance(2s);
    EXPECT_EQ(run.analytics->UserProperty("games_service_player_id"), "local-player") << "the late sign-in counts";
    // Comes from the stored answer, as no popup was closed in this test.
    EXPECT_EQ(run.analytics->UserProperty("gdpr"), "No");
}

}  // namespace
}  // namespace ads
