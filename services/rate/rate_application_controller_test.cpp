/*
 * Checks how closing a rate popup or pressing the rate button turns into an accepted or refused
 * signal, an opened store page and a stored answer. A run builds and starts its own container
 * around fakes, then counts the two signals as the test drives the popups or the button. The last
 * test needs no container: it checks which popup kinds count as rate popups.
 */
#include "services/rate/rate_application_controller.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/localization/localization_manager.h"
#include "data/preferences/rate_application_saved_info_controller.h"
#include "platform/engine/scene_object.h"
#include "services/testing/fake_config_values_service.h"
#include "services/testing/popup_fakes.h"
#include "services/testing/services_world.h"
#include "ui/feedback_button_script.h"

namespace services {
namespace {

using screens::PopupClosingReason;
using screens::PopupTransitionState;
using testing::FakePopupController;
using testing::ServicesWorld;
using testing::TemplatePopupType;
using testing::TestPopupType;

// The member initializers run before the constructor body, so the body can bind the button,
// streams and popups declared below it.
struct RateControllerRun {
    // The table holds translation rows that go under the header row, each a key, a comma and the
    // en_US text.
    explicit RateControllerRun(const std::string& table = "") {
        localization->LoadFromString("Keys,en_US\n" + table);
        localization->SetLanguage("en_US");
        world.BindPreferences();
        auto& container = world.container;
        container.Bind<ui::IClickStream>().FromInstance(button).WithId("OptionsMenu/RateApplicationButton");
        container.Bind<rx::IObservable<gameplay::LocalizationInitializedInfo>>().FromInstance(localizationAnswer);
        // This stream is not kept in a member and the tests never emit on it, so the remote
        // configuration stays unanswered in these runs.
        container.Bind<rx::IObservable<gameplay::RemoteConfigInitializedInfo>>().FromInstance(
            testing::MakeStream<rx::IObservable<gameplay::RemoteConfigInitializedInfo>>());
        container.Bind<data::IConfigValuesService>().FromInstance(std::make_shared<testing::FakeConfigValuesService>());
        container.Bind<data::ILocalizationManager>().FromInstance(localization);
        container.Bind<screens::IPopupController<TestPopupType>>().FromInstance(popups);
        container.BindInstance(opener);
        container.Install<RateApplicationInstaller<TestPopupType>>();
        // Writes the accepted and refused signals to the preferences, which the first test reads
        // back.
        framework::DiContainerExtensions::BindController<data::RateApplicationSavedInfoController>(container);
        container.Start();
        acceptedCount = rx::From(container.Resolve<rx::IObservable<RateApplicationAccepted>>())
                            .Subscribe([this](const RateApplicationAccepted&) { ++accepted; });
        refusedCount = rx::From(container.Resolve<rx::IObservable<RateApplicationRefused>>())
                           .Subscribe([this](const RateApplicationRefused&) { ++refused; });
    }

    ServicesWorld world;
    std::shared_ptr<ui::FeedbackButtonScript> button =
        engine::SceneObject::Create("RateApplicationButton")->AddComponent<ui::FeedbackButtonScript>();
    // Held so that a test can choose the moment at which the translations count as loaded.
    std::shared_ptr<testing::SubjectStream<rx::IObservable<gameplay::LocalizationInitializedInfo>>> localizationAnswer =
        testing::MakeStream<rx::IObservable<gameplay::LocalizationInitializedInfo>>();
    std::shared_ptr<data::LocalizationManager> localization = std::make_shared<data::LocalizationManager>();
    std::shared_ptr<FakePopupController<TestPopupType>> popups = std::make_shared<FakePopupController<TestPopupType>>();
    std::shared_ptr<sdk::UrlOpener> opener = std::make_shared<sdk::UrlOpener>();
    rx::Subscription acceptedCount, refusedCount;
    int accepted = 0;
    int refused = 0;
};

// Accept on a rate popup gives the counts 1 and 0; Decline, Close, Back and NotClosedByUser give 0
// and 1. The GDPR and SocialLoginError rows expect 0 and 0: a popup of another kind is ignored
// even when it is closed with Accept.
TEST(ServicesRateController, ARatePopupClosedWithAcceptAcceptsAndEveryOtherReasonRefuses) {
    struct Case {
        TestPopupType kind;
        PopupClosingReason reason;
        int accepted, refused;
    };
    for (const Case& c : std::vector<Case>{
             {TestPopupType::RateApplicationAfterEndGameRetry, PopupClosingReason::Accept, 1, 0},
             {TestPopupType::RateApplicationAfterEndGameSplash, PopupClosingReason::Accept, 1, 0},
             {TestPopupType::RateApplicationAfterEndGameNext, PopupClosingReason::Accept, 1, 0},
             {TestPopupType::RateApplicationAfterEndGameRetry, PopupClosingReason::Decline, 0, 1},
             {TestPopupType::RateApplicationAfterEndGameSplash, PopupClosingReason::Close, 0, 1},
             {TestPopupType::RateApplicationAfterEndGameNext, PopupClosingReason::Back, 0, 1},
             {TestPopupType::RateApplicationAfterEndGameNext, PopupClosingReason::NotClosedByUser, 0, 1},
             {TestPopupType::GDPR, PopupClosingReason::Accept, 0, 0},
             {TestPopupType::SocialLoginError, PopupClosingReason::Decline, 0, 0},
         }) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.kind) << " " << c.reason);
        // A new run per row starts the counters and the opened URLs from nothing, so no row
        // affects the next.
        RateControllerRun run;
        run.localizationAnswer->Emit();
        run.popups->ShowAndClose(c.kind, c.reason);
        EXPECT_EQ(run.accepted, c.accepted);
        EXPECT_EQ(run.refused, c.refused);
        // The accepted count doubles as the expected number of opened URLs, 1 or 0.
        EXPECT_EQ(run.opener->OpenedUrls().size(), static_cast<std::size_t>(c.accepted))
            << "only Accept opens the store";
        // Rows that expect no signal have no answer to look up.
        if (c.accepted + c.refused > 0) {
            EXPECT_EQ(run.world.Preferences().RateApplicationClicked().Value().Toggled, c.accepted == 1)
                << "the answer is stored";
        }
    }
}

// A press made before the translations are loaded is dropped, not held back: after two presses
// with the load in between, the count is 1 and one URL has been opened.
TEST(ServicesRateController, TheRateButtonAcceptsAndOpensTheTranslatedStorePage) {
    RateControllerRun run("RateApplication_Android_URL,https://store.example/tessaroon\n");
    run.button->PressedOverEntered();
    EXPECT_EQ(run.accepted, 0) << "nothing before the translations are loaded";
    run.localizationAnswer->Emit();
    run.button->PressedOverEntered();
    EXPECT_EQ(run.accepted, 1);
    EXPECT_EQ(run.opener->OpenedUrls(), std::vector<std::string>{"https://store.example/tessaroon"});

    // This run gets no translation row, and the button is expected to open a built-in store page
    // instead.
    RateControllerRun fallback;
    fallback.localizationAnswer->Emit();
    fallback.button->PressedOverEntered();
    EXPECT_EQ(fallback.opener->OpenedUrls(),
              std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.tessaroon.game"});
}

TEST(ServicesRateController, TheRatePopupsOfBothGames) {
    for (TestPopupType kind :
         {TestPopupType::RateApplicationAfterEndGameRetry, TestPopupType::RateApplicationAfterEndGameSplash,
          TestPopupType::RateApplicationAfterEndGameNext})
        EXPECT_TRUE(RateApplicationPopupHelper::IsRateApplicationPopup(kind));
    for (TestPopupType kind : {TestPopupType::None, TestPopupType::GDPR, TestPopupType::SocialLoginError})
        EXPECT_FALSE(RateApplicationPopupHelper::IsRateApplicationPopup(kind));
    for (int bit : {64, 128, 256})
        EXPECT_TRUE(RateApplicationPopupHelper::IsRateApplicationPopup(static_cast<TemplatePopupType>(bit)));
    // 8 and 512 are single bits too, so being a power of two is not enough to match; 6 and 7
    // combine lower bits and contain none of the three above.
    for (int value : {6, 7, 8, 512})
        EXPECT_FALSE(RateApplicationPopupHelper::IsRateApplicationPopup(static_cast<TemplatePopupType>(value)));
}

}  // namespace
}  // namespace services
