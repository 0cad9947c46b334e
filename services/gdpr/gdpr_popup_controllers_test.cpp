/*
 * Installs all three consent controllers over a fake popup controller and scene objects built by
 * hand, then drives them the way a player would: popup phases, button presses and taps. Results
 * are read from the stored consent, the error log and the list of opened addresses. The tests
 * follow the switch inside the popup, the whole path from request to answer, the privacy-policy
 * switch and the links in the text.
 */
#include "services/gdpr/gdpr_popup_controllers.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/localization/localization_manager.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "services/testing/popup_fakes.h"
#include "services/testing/services_world.h"

namespace services {
namespace {

using gameplay::GdprInitializedInfo;
using gameplay::WantToInitializeGdprInfo;
using screens::PopupClosingReason;
using screens::PopupTransitionState;
using testing::FakePopupController;
using testing::ServicesWorld;
using testing::TemplatePopupType;
using testing::TestPopupType;

template <class TPopupType>
struct ConsentPopupRun {
    // Everything the controllers inject is bound before the installer runs and the container
    // starts. The stored integer, if given, goes in before the preferences are bound.
    explicit ConsentPopupRun(std::optional<int> stored = std::nullopt) {
        if (stored)
            world.preferences.Store().SetInt("gdpr_consent_type", *stored);
        // The popup's view is hidden: its switch only remembers what it is told.
        view->SetActive(false);
        // The value controller requires this reference when it initializes, so it is set before
        // the container starts.
        toggle->MainButton = toggleButton;
        // Only "terms" has a translation; "partners", the other link id used below, has none.
        localization->LoadFromString("Keys,en_US\nterms,https://www.tessaroon.com/terms\n");
        localization->SetLanguage("en_US");

        world.BindPreferences();
        auto& container = world.container;
        container.Bind<rx::IObservable<WantToInitializeGdprInfo>>().FromInstance(requests);
        container.Bind<screens::IPopupController<TPopupType>>().FromInstance(popups);
        container.Bind<ui::ToggleButtonScript>().FromInstance(toggle).WithId("Popup/Gdpr/ToggleConsent");
        container.Bind<engine::Button>().FromInstance(privacyButton).WithId("Popup/PrivacyPolicy/ToggleGdprButton");
        container.Bind<engine::RichText>().FromInstance(topText).WithId("Popup/Gdpr/Content/TopText");
        // Text and button share one id and are told apart by their type; both sit on the same
        // scene object.
        container.Bind<engine::Button>().FromInstance(topTextButton).WithId("Popup/Gdpr/Content/TopText");
        container.Bind<engine::Camera>().FromInstance(camera).WithId("Popup/Camera");
        container.Bind<data::ILocalizationManager>().FromInstance(localization);
        // With an opener bound, the link controller does not fall back to the default instance,
        // and the tests can read what was opened.
        container.BindInstance(opener);
        container.Install<GdprInstaller<TPopupType>>();
        container.Start();
    }

    ConsentType Stored() { return world.Preferences().GdprConsentType().Value().ConsentType; }
    void ClickSwitch(int times) {
        for (int i = 0; i < times; ++i)
            toggleButton->Press();
    }

    ServicesWorld world;
    std::shared_ptr<rx::ReplaySubject<WantToInitializeGdprInfo>> requests =
        std::make_shared<rx::ReplaySubject<WantToInitializeGdprInfo>>();
    std::shared_ptr<FakePopupController<TPopupType>> popups = std::make_shared<FakePopupController<TPopupType>>();
    std::shared_ptr<engine::SceneObject> view = engine::SceneObject::Create("Popup/Gdpr");
    // Built from the view in its initializer, so the view has to stay declared above it; members
    // are initialized in declaration order. The text and its button depend on textObject in the
    // same way.
    std::shared_ptr<ui::ToggleButtonScript> toggle = view->AddComponent<ui::ToggleButtonScript>();
    std::shared_ptr<engine::Button> toggleButton =
        engine::SceneObject::Create("ToggleConsent")->AddComponent<engine::Button>();
    std::shared_ptr<engine::Button> privacyButton =
        engine::SceneObject::Create("ToggleGdprButton")->AddComponent<engine::Button>();
    std::shared_ptr<engine::SceneObject> textObject = engine::SceneObject::Create("TopText");
    std::shared_ptr<engine::RichText> topText = textObject->AddComponent<engine::RichText>();
    std::shared_ptr<engine::Button> topTextButton = textObject->AddComponent<engine::Button>();
    std::shared_ptr<engine::Camera> camera = engine::SceneObject::Create("Camera")->AddComponent<engine::Camera>();
    std::shared_ptr<data::LocalizationManager> localization = std::make_shared<data::LocalizationManager>();
    std::shared_ptr<sdk::UrlOpener> opener = std::make_shared<sdk::UrlOpener>();
};

TEST(ServicesConsentPopup, TheSwitchStartsOnFlipsAtEachClickAndIsStoredAsThePopupStartsClosing) {
    struct Case {
        int clicks;
        ConsentType stored;
    };
    // The switch starts at true and each click negates it: 0 clicks leave true and store Yes, 1
    // gives false and No, 2 give true again and Yes.
    for (const Case& c : std::vector<Case>{{0, ConsentType::Yes}, {1, ConsentType::No}, {2, ConsentType::Yes}}) {
        SCOPED_TRACE(c.clicks);
        ConsentPopupRun<TestPopupType> run;
        EXPECT_TRUE(run.toggle->CurrentState()) << "on at start";
        run.popups->Set(TestPopupType::GDPR, PopupTransitionState::Opening);
        run.popups->Set(TestPopupType::GDPR, PopupTransitionState::Opened);
        run.ClickSwitch(c.clicks);
        // The visible state follows each click at once, while the stored consent waits for the
        // closing phase.
        EXPECT_EQ(run.toggle->CurrentState(), c.stored == ConsentType::Yes);
        EXPECT_EQ(run.Stored(), ConsentType::None) << "nothing stored before the popup closes";
        run.popups->Set(TestPopupType::GDPR, PopupTransitionState::Closing, PopupClosingReason::Close);
        EXPECT_EQ(run.Stored(), c.stored);
        // Reads the raw store as well, which shows that the answer was written through and not
        // just held by the property.
        EXPECT_EQ(run.world.preferences.Store().GetInt("gdpr_consent_type"), static_cast<int>(c.stored));
    }
}

// The switch is on throughout, so a commit in a wrong phase or for another popup would show up as
// Yes instead of None.
TEST(ServicesConsentPopup, OnlyTheConsentPopupsClosingPhaseCommits) {
    ConsentPopupRun<TestPopupType> run;
    for (PopupTransitionState phase :
         {PopupTransitionState::Opening, PopupTransitionState::Opened, PopupTransitionState::Closed})
        run.popups->Set(TestPopupType::GDPR, phase);
    run.popups->Set(TestPopupType::PrivacyPolicy, PopupTransitionState::Closing);
    run.popups->Set(TestPopupType::NotEnoughSoftCurrencyToUnlockCategory, PopupTransitionState::Closing);
    EXPECT_EQ(run.Stored(), ConsentType::None);

    // The same controller built on the other enumeration: the popup is recognised by that
    // enumeration's GDPR value. No click was made, so the closing phase stores Yes.
    ConsentPopupRun<TemplatePopupType> templateRun;
    templateRun.popups->Set(TemplatePopupType::GDPR, PopupTransitionState::Closing);
    EXPECT_EQ(templateRun.Stored(), ConsentType::Yes) << "the template's consent popup is its kind 8";
}

// One Set call carries the whole chain: the closing state makes the value controller store the
// consent, the change ends the wait of the initialisation controller, and its answer reaches this
// subscriber before Set returns.
TEST(ServicesConsentPopup, AFreshInstallationAnswersInThePublicationOfTheClosingState) {
    ConsentPopupRun<TestPopupType> run;
    int answered = 0;
    ConsentType storedAtAnswer = ConsentType::None;
    auto answers = rx::From(run.world.container.Resolve<rx::IObservable<GdprInitializedInfo>>())
                       .Subscribe([&](const GdprInitializedInfo&) {
                           ++answered;
                           // Read inside the handler to prove the order: whoever receives the
                           // answer already finds the new consent stored.
                           storedAtAnswer = run.Stored();
                       });
    int popupRequests = 0;
    auto popups = rx::From(run.world.container.Resolve<rx::IObservable<WantToShowGdprPopup>>())
                      .Subscribe([&](const WantToShowGdprPopup&) { ++popupRequests; });
    run.requests->OnNext({});
    EXPECT_EQ(popupRequests, 1);
    run.popups->Set(TestPopupType::GDPR, PopupTransitionState::Opened);
    // One click turns the switch off, so the expected consent is No, which differs both from None
    // and from the Yes of an untouched switch.
    run.ClickSwitch(1);
    EXPECT_EQ(answered, 0);
    run.popups->Set(TestPopupType::GDPR, PopupTransitionState::Closing, PopupClosingReason::Close);
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(storedAtAnswer, ConsentType::No);
}

TEST(ServicesPrivacyPolicySwitch, FlipsTheStoredAnswerAndRefusesWhenNoneIsStored) {
    struct Case {
        int stored;
        ConsentType after;
    };
    // 1 is No and becomes Yes; 2 and 3 are Yes and Close, and both become No.
    for (const Case& c : std::vector<Case>{{1, ConsentType::Yes}, {2, ConsentType::No}, {3, ConsentType::No}}) {
        ConsentPopupRun<TestPopupType> run(c.stored);
        run.privacyButton->Press();
        EXPECT_EQ(run.Stored(), c.after) << c.stored;
    }
    // With None stored the toggle throws before it changes anything, and the click handler turns
    // the exception into one logged error.
    ConsentPopupRun<TestPopupType> none;
    none.privacyButton->Press();
    EXPECT_EQ(none.Stored(), ConsentType::None);
    EXPECT_EQ(none.world.log.Sink().Messages(engine::LogLevel::Error),
              std::vector<std::string>{"GDPR Consent Type was not set correctly : None"});
    // An answer is stored so that the next click has something to flip; reaching Yes shows that
    // the click subscription survived the exception.
    none.world.Preferences().GdprConsentType().SetValue(GdprConsentType(ConsentType::No));
    none.privacyButton->Press();
    EXPECT_EQ(none.Stored(), ConsentType::Yes) << "the switch still works after the refused click";
}

TEST(ServicesConsentLinks, ATapOnALinkOpensTheTranslationOfItsId) {
    ConsentPopupRun<TestPopupType> run;
    // An orthographic size is half the height of the view, so with the camera centred on y = 1170
    // the view runs from 0 to 2340 and world heights match the tap coordinates.
    run.camera->SetOrthographic(true);
    run.camera->SetOrthographicSize(1170.0f);
    run.camera->Owner().GetTransform().SetPosition(glm::vec3(540.0f, 1170.0f, -10.0f));
    run.textObject->GetTransform().SetPosition(glm::vec3(540.0f, 1170.0f, 0.0f));
    // Centred on (540, 1170), the box covers x from 340 to 740 and y from 1120 to 1220, so taps at
    // y = 1210 fall 10 below its top edge, on the first line.
    run.topText->GetRectTransform().SetSizeDelta({400.0f, 100.0f});
    run.topText->SetFontSize(20.0f);
    // x from 340: "See " is 4 characters (3 x 10 + 5), then the links "terms" and "partners".
    run.topText->SetText("See <link=\"terms\">terms</link><link=partners>xy</link>");
    // The controller reads the pointer position when the button is clicked, so the tap has to pass
    // through the engine before Press.
    const auto tapAt = [&](float x) {
        engine::InputFeeder::Tap({x, 1210.0f});
        run.world.engine.Step(2);  // the finger comes down, then lifts
        run.topTextButton->Press();
    };
    // "See " covers x from 340 to 375, "terms" the next 50 up to 425, and "xy" 20 more up to 445.
    // So 350 hits plain text, 380 the first link and 428 the second.
    tapAt(350.0f);
    EXPECT_TRUE(run.opener->OpenedUrls().empty()) << "a tap outside every link opens nothing";
    tapAt(380.0f);
    EXPECT_EQ(run.opener->OpenedUrls(), std::vector<std::string>{"https://www.tessaroon.com/terms"});
    tapAt(428.0f);
    EXPECT_EQ(run.opener->OpenedUrls().back(), "partners") << "a link without a translation opens its id";
}

}  // namespace
}  // namespace services
