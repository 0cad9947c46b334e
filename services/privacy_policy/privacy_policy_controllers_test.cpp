/*
 * Checks the privacy-policy popup's three controllers against real scene components, a fake popup
 * controller and a clock that moves only when told to. PrivacyPolicyRun stores a consent value,
 * binds everything and starts the container. Tests then advance time to follow the tweens, set
 * popup states to drive scrolling, or press the partner button. Results are read back from the
 * components and from the recording opener.
 */
#include "services/privacy_policy/privacy_policy_controllers.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/localization/localization_manager.h"
#include "platform/engine/scene_object.h"
#include "services/testing/popup_fakes.h"
#include "services/testing/services_world.h"

namespace services {
namespace {

using namespace std::chrono_literals;
using screens::PopupTransitionState;
using testing::FakePopupController;
using testing::ServicesWorld;
using testing::TestPopupType;

struct PrivacyPolicyRun {
    // `stored` is the raw consent number in the preferences, or nothing for a player who has not
    // answered; `table` holds "key,text" lines for the translations.
    explicit PrivacyPolicyRun(std::optional<int> stored, const std::string& table = "") {
        // Written before the preferences are bound, so the value is already in the store by the
        // time the controllers start.
        if (stored)
            world.preferences.Store().SetInt("gdpr_consent_type", *stored);
        localization->LoadFromString("Keys,en_US\n" + table);
        localization->SetLanguage("en_US");
        scroll->SetContent(content);
        // Both coordinates are non-zero, so a test can see that closing resets y from 640 to 0
        // while x stays at 12.
        content->SetAnchoredPosition({12.0f, 640.0f});
        // The centred knob and the white background match neither the on nor the off display,
        // which makes an untouched switch recognizable.
        knob->SetAnchoredPosition({0.0f, 0.0f});
        image->SetColor(engine::Color::White());

        world.BindPreferences();
        auto& container = world.container;
        container.Bind<screens::IPopupController<TestPopupType>>().FromInstance(popups);
        container.Bind<engine::Button>().FromInstance(partnerButton).WithId("Popup/PrivacyPolicy/PartnerButton");
        container.Bind<engine::ScrollRect>().FromInstance(scroll).WithId("Popup/PrivacyPolicy/ScrollRect");
        container.Bind<engine::Image>().FromInstance(image).WithId("Popup/PrivacyPolicy/ToggleGdprButton");
        container.Bind<engine::RichText>().FromInstance(offText).WithId("Popup/PrivacyPolicy/ToggleOffText");
        container.Bind<engine::RichText>().FromInstance(onText).WithId("Popup/PrivacyPolicy/ToggleOnText");
        container.Bind<engine::RectTransform>().FromInstance(knob).WithId("Popup/PrivacyPolicy/ToggleKnobRoot");
        container.Bind<data::ILocalizationManager>().FromInstance(localization);
        // Fills the optional injection, so opened addresses are recorded here and the default
        // instance is not used.
        container.BindInstance(opener);
        container.Install<PrivacyPolicyInstaller<TestPopupType>>();
        container.Start();
    }

    struct Display {
        float offAlpha, onAlpha;
        glm::vec2 knob;
        engine::Color color;
        // Compares floats exactly, so a finished tween has to land on its target value itself and
        // not merely near it.
        bool operator==(const Display&) const = default;
    };
    // A snapshot of the four properties that the toggle controller animates.
    Display Shown() const { return {offText->Alpha(), onText->Alpha(), knob->AnchoredPosition(), image->Color()}; }

    ServicesWorld world;
    std::shared_ptr<FakePopupController<TestPopupType>> popups = std::make_shared<FakePopupController<TestPopupType>>();
    // Declared above the components because their initializers add children to it; likewise
    // `scroll` has to precede `content`.
    std::shared_ptr<engine::SceneObject> popup = engine::SceneObject::Create("Popup/PrivacyPolicy");
    std::shared_ptr<engine::Button> partnerButton = popup->CreateChild("PartnerButton")->AddComponent<engine::Button>();
    std::shared_ptr<engine::ScrollRect> scroll = popup->CreateChild("ScrollRect")->AddComponent<engine::ScrollRect>();
    std::shared_ptr<engine::RectTransform> content =
        scroll->Owner().CreateChild("Content")->AddComponent<engine::RectTransform>();
    std::shared_ptr<engine::Image> image = popup->CreateChild("ToggleGdprButton")->AddComponent<engine::Image>();
    std::shared_ptr<engine::RichText> offText = popup->CreateChild("ToggleOffText")->AddComponent<engine::RichText>();
    std::shared_ptr<engine::RichText> onText = popup->CreateChild("ToggleOnText")->AddComponent<engine::RichText>();
    std::shared_ptr<engine::RectTransform> knob =
        popup->CreateChild("ToggleKnobRoot")->AddComponent<engine::RectTransform>();
    std::shared_ptr<data::LocalizationManager> localization = std::make_shared<data::LocalizationManager>();
    std::shared_ptr<sdk::UrlOpener> opener = std::make_shared<sdk::UrlOpener>();
};

const engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const engine::Color kWhite = engine::Color::White();

TEST(ServicesPrivacyPolicySwitchDisplay, ShowsTheStoredAnswerWithinAFifthOfASecond) {
    using Display = PrivacyPolicyRun::Display;
    struct Case {
        std::optional<int> stored;
        Display shown;
    };
    // Both labels stay fully visible here, a state that neither answer produces, since each answer
    // fades one of them out.
    const Display untouched{1.0f, 1.0f, {0.0f, 0.0f}, kWhite};
    // Stored 1 shows as off, with the knob at -30 on red; 2 and 3 both show as on, with the knob
    // at 30 on green. An absent value and the unknown 9 start no animation.
    for (const Case& c : std::vector<Case>{{1, {1.0f, 0.0f, {-30.0f, 0.0f}, kRed}},
                                           {2, {0.0f, 1.0f, {30.0f, 0.0f}, kGreen}},
                                           {3, {0.0f, 1.0f, {30.0f, 0.0f}, kGreen}},
                                           {std::nullopt, untouched},
                                           {9, untouched}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "nothing stored");
        PrivacyPolicyRun run(c.stored);
        // Half of the 0.2 s duration, when a tween must be under way but not finished.
        run.world.Advance(100ms);
        // An untouched switch already equals its expected display at the halfway point, so the
        // inequality applies only to rows that animate.
        if (c.shown != untouched) {
            EXPECT_NE(run.Shown(), c.shown) << "a tween, not a jump";
        }
        run.world.Advance(100ms);
        EXPECT_EQ(run.Shown(), c.shown) << "at container start, within 0.2 s";
    }
}

TEST(ServicesPrivacyPolicySwitchDisplay, FollowsEachChangeFromWhereItStands) {
    PrivacyPolicyRun run(1);
    // Lets the opening animation finish, so the next change starts with the knob at -30.
    run.world.Advance(200ms);
    auto& consent = run.world.Preferences().GdprConsentType();
    consent.SetValue(GdprConsentType(ConsentType::Yes));
    run.world.Advance(100ms);
    // Strictly between the two ends, which rules out both a jump to 30 and a knob that has not
    // moved.
    const float halfway = run.knob->AnchoredPosition().x;
    EXPECT_GT(halfway, -30.0f);
    EXPECT_LT(halfway, 30.0f);
    // The tweens toward "on" have 100 ms left and the new ones 200 ms, so the newer ones finish
    // last and decide the final display.
    consent.SetValue(GdprConsentType(ConsentType::No));  // the running tweens are not stopped
    run.world.Advance(200ms);
    EXPECT_EQ(run.Shown(), (PrivacyPolicyRun::Display{1.0f, 0.0f, {-30.0f, 0.0f}, kRed}));
}

TEST(ServicesPrivacyPolicyScroll, ScrollsOnlyWhileOpenAndStartsAtTheTopNextTime) {
    PrivacyPolicyRun run(2);
    struct Step {
        TestPopupType kind;
        PopupTransitionState phase;
        bool vertical;
        float contentY;
    };
    // The steps run in order on one popup, each starting from the state the previous one left. In
    // the third, another popup closes, and scrolling and position must stay as they were. Closing
    // then stops the scrolling but keeps y at 640; only Closed brings it back to 0.
    for (const Step& step :
         std::vector<Step>{{TestPopupType::PrivacyPolicy, PopupTransitionState::Opening, false, 640.0f},
                           {TestPopupType::PrivacyPolicy, PopupTransitionState::Opened, true, 640.0f},
                           {TestPopupType::GDPR, PopupTransitionState::Closed, true, 640.0f},
                           {TestPopupType::PrivacyPolicy, PopupTransitionState::Closing, false, 640.0f},
                           {TestPopupType::PrivacyPolicy, PopupTransitionState::Closed, false, 0.0f}}) {
        run.popups->Set(step.kind, step.phase);
        EXPECT_EQ(run.scroll->Vertical(), step.vertical) << static_cast<int>(step.phase);
        EXPECT_EQ(run.content->AnchoredPosition(), glm::vec2(12.0f, step.contentY)) << static_cast<int>(step.phase);
    }
}

TEST(ServicesPrivacyPolicyPartnerLink, OpensTheTranslatedAddressOrTheKey) {
    PrivacyPolicyRun translated(2, "PrivacyPolicy_BottomText_Hyperlink,https://www.tessaroon.com/privacy/partners\n");
    translated.partnerButton->Press();
    EXPECT_EQ(translated.opener->OpenedUrls(), std::vector<std::string>{"https://www.tessaroon.com/privacy/partners"});
    // With the default empty table the lookup returns the key, and the controller passes it to the
    // opener unchanged.
    PrivacyPolicyRun missing(2);
    missing.partnerButton->Press();
    EXPECT_EQ(missing.opener->OpenedUrls(), std::vector<std::string>{"PrivacyPolicy_BottomText_Hyperlink"});
}

}  // namespace
}  // namespace services
