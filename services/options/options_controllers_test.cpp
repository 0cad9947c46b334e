/*
 * Exercises the three options-screen controllers together in a real container, with a recording
 * share sheet and URL opener in place of the default instances. Each test builds an OptionsRun
 * from a small translation table, which installs and starts everything. It then presses buttons or
 * emits the localization signal by hand, and reads what the sheet, the opener or the label
 * received. Because the signal is sent explicitly, behaviour before and after the translations
 * load can be told apart.
 */
#include "services/options/options_controllers.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/localization/localization_manager.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/scoped_application.h"
#include "services/testing/services_world.h"
#include "ui/feedback_button_script.h"

namespace services {
namespace {

using gameplay::LocalizationInitializedInfo;
using testing::ServicesWorld;

struct OptionsRun {
    // `table`: the translation table's English texts by key.
    explicit OptionsRun(const std::string& table) {
        // The header row names the key column and one language, so each line of `table` is
        // "key,text". An empty table leaves the header alone, and every lookup then misses.
        localization->LoadFromString("Keys,en_US\n" + table);
        localization->SetLanguage("en_US");
        world.BindPreferences();
        auto& container = world.container;
        container.Bind<rx::IObservable<LocalizationInitializedInfo>>().FromInstance(localizationAnswer);
        container.Bind<data::ILocalizationManager>().FromInstance(localization);
        // Binding the sheet and the opener fills the controllers' optional injections, so their
        // calls land in objects the test can read.
        container.BindInstance(sheet);
        container.BindInstance(opener);
        // The ids must equal those in the controllers' DI_INJECT lists, as the two buttons share
        // one contract type and differ only by id.
        container.Bind<ui::IClickStream>().FromInstance(shareButton).WithId("OptionsMenu/ShareAppButton");
        container.Bind<ui::IClickStream>().FromInstance(contactButton).WithId("OptionsMenu/ContactUsButton");
        container.Bind<engine::RichText>().FromInstance(versionText).WithId("OptionsMenu/ApplicationVersionText");
        container.Install<NativeSharingInstaller>();
        container.Install<ContactUsInstaller>();
        container.Install<ApplicationVersionInstaller>();
        // Starting comes last, once all that the controllers inject is bound.
        container.Start();
    }

    std::string UserId() { return world.Preferences().UserAccount().Value().UserId; }

    // Fixes the version that the mail body and the label show. As the first member it is set
    // before the others are built and is destroyed after them.
    engine::ScopedApplicationVersion version{"1.2.3"};
    ServicesWorld world;
    std::shared_ptr<data::LocalizationManager> localization = std::make_shared<data::LocalizationManager>();
    std::shared_ptr<testing::SubjectStream<rx::IObservable<LocalizationInitializedInfo>>> localizationAnswer =
        testing::MakeStream<rx::IObservable<LocalizationInitializedInfo>>();
    std::shared_ptr<sdk::ShareSheet> sheet = std::make_shared<sdk::ShareSheet>();
    std::shared_ptr<sdk::UrlOpener> opener = std::make_shared<sdk::UrlOpener>();
    // Must stay above the buttons and the label, whose initializers create children of it; members
    // are initialized in declaration order.
    std::shared_ptr<engine::SceneObject> menu = engine::SceneObject::Create("OptionsMenu");
    std::shared_ptr<ui::FeedbackButtonScript> shareButton =
        menu->CreateChild("ShareAppButton")->AddComponent<ui::FeedbackButtonScript>();
    std::shared_ptr<ui::FeedbackButtonScript> contactButton =
        menu->CreateChild("ContactUsButton")->AddComponent<ui::FeedbackButtonScript>();
    std::shared_ptr<engine::RichText> versionText =
        menu->CreateChild("ApplicationVersionText")->AddComponent<engine::RichText>();
};

TEST(ServicesShare, SharesTheTranslatedInvitationOnceTheTextsAreLoaded) {
    // The table holds the subject but not the content, so one shared item checks both the
    // translated text and the fallback.
    OptionsRun run("ShareApplication_Subject,Let's carve!\n");
    run.shareButton->PressedOverEntered();
    EXPECT_TRUE(run.sheet->Calls().empty()) << "nothing before the translations are loaded";

    // Only now does the controller subscribe to the button; the earlier press is not replayed, so
    // exactly one item is expected below.
    run.localizationAnswer->Emit();
    run.shareButton->PressedOverEntered();
    EXPECT_EQ(run.sheet->Shown(),
              (std::vector<sdk::SharedContent>{
                  {"Let's carve!",
                   "Join me on Tessaroon, my new favorite game!\nAvailable on iPhone/iPad and Android: "
                   "https://play.google.com/store/apps/details?id=com.tessaroon.game"}}));
}

TEST(ServicesContact, TheMailLinkEscapesTheSubjectAndTheBodyWithEverySpaceAsPercent20) {
    OptionsRun run("Options_ContactSupport,Help & support?\n");
    run.contactButton->PressedOverEntered();  // works before the translations are loaded
    // Each new line is "%0A", and " : " becomes "%20%3A%20". The user id is inserted unescaped, so
    // this holds only for an id made of characters that escaping leaves alone.
    const std::string body = "%0A%0A%0A%0A-----------------------%0Auid%20%3A%20" + run.UserId() +
                             "%0Aplatform%20%3A%20Android%0Aversion%20%3A%201.2.3%0A-----------------------%0A";
    EXPECT_EQ(run.opener->OpenedUrls(), std::vector<std::string>{"mailto:support@tessaroon.com?subject=Help%20%26%20"
                                                                 "support%3F&body=" +
                                                                 body});
    // Mail applications may show a "+" literally, so none may remain from the intermediate
    // escaping.
    EXPECT_EQ(run.opener->OpenedUrls()[0].find('+'), std::string::npos);
}

TEST(ServicesContact, WithoutATranslationTheSubjectIsTheKey) {
    OptionsRun run("");
    run.contactButton->PressedOverEntered();
    ASSERT_EQ(run.opener->OpenedUrls().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means
    // "starts with".
    EXPECT_EQ(run.opener->OpenedUrls()[0].rfind("mailto:support@tessaroon.com?subject=Options_ContactSupport&body=", 0),
              0u);
}

TEST(ServicesContact, EscapesForAUrlWithSpacesAsPercent20) {
    struct Case {
        std::string text, escaped;
    };
    // The "a+b" row shows that a literal plus survives as "%2B" and is not taken for a space. "é"
    // takes two escapes, one for each UTF-8 byte, and the last row lists marks that pass through
    // unchanged.
    for (const Case& c : std::vector<Case>{{"a b", "a%20b"},
                                           {"a+b", "a%2Bb"},
                                           {"é\n", "%C3%A9%0A"},
                                           {"?&=#%/:@", "%3F%26%3D%23%25%2F%3A%40"},
                                           {"Az09-_.~*()", "Az09-_.~*()"}}) {
        EXPECT_EQ(ContactUsController::MyEscapeURL(c.text), c.escaped) << c.text;
    }
}

TEST(ServicesVersionLabel, ShowsTheVersionInTheTranslatedOrTheFallbackText) {
    OptionsRun plain("");
    // A marker text, to show that starting the container alone does not write the label.
    plain.versionText->SetText("unset");
    EXPECT_EQ(plain.versionText->GetText(), "unset");
    plain.localizationAnswer->Emit();
    EXPECT_EQ(plain.versionText->GetText(), "Version : 1.2.3");

    // The placeholder may stand anywhere in a translation: "v{0} beta" gives "v1.2.3 beta".
    OptionsRun translated("Options_GameVersion,v{0} beta\n");
    translated.localizationAnswer->Emit();
    EXPECT_EQ(translated.versionText->GetText(), "v1.2.3 beta");
}

}  // namespace
}  // namespace services
