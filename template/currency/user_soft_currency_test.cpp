/*
 * Runs the currency installer in a small scene and checks one input's effect on the signals, the
 * stored balance, the menu text and the analytics together. The fixture builds the scene, fills
 * the installer's references, binds the services, starts the container and then records the
 * signals. A test emits loading completed first, which restores or creates the balance, and then
 * emits rewards. Storage, analytics and the first text are checked straight after an emit, while
 * the count needs engine steps to advance.
 */
#include "template/currency/user_soft_currency.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/localization/localization_manager.h"
#include "data/remote_config/config_values_service.h"
#include "framework/di_container_extensions.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/particles.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_application.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/engine/transform.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/testing/scoped_preference_store.h"
#include "platform/rx/rx.h"
#include "screens/testing/screen_fakes.h"
#include "template/remote_config/remote_config_default_values_service.h"
#include "ui/testing/soft_currency_icon_fixture.h"

namespace baselode {
namespace {

using screens::testing::MakeStream;
using screens::testing::SubjectStream;
using Reason = UserSoftCurrencyUpdateReason;
using Type = gameplay::UserSoftCurrencyUpdateType;
using Parameters = std::vector<sdk::AnalyticsParameter>;

// The currency over the template's real remote defaults, a real preference store and localisation, fed by hand.
struct CurrencyWorld {
    // Declared first, so the scene objects and the store are created inside the engine scope and
    // destroyed before it ends.
    engine::testing::EngineScope scope;
    engine::ScopedTempDataFolder folder;
    engine::ScopedLogCapture log;
    prefs::ScopedPreferenceStore store;
    std::shared_ptr<engine::SceneObject> canvas = engine::SceneObject::Create("Canvas");
    std::shared_ptr<data::LocalizationManager> localization = std::make_shared<data::LocalizationManager>();
    std::shared_ptr<SubjectStream<gameplay::ILoadingCompletedStream>> loadingCompleted =
        MakeStream<gameplay::ILoadingCompletedStream>();
    std::shared_ptr<SubjectStream<levels::IIncrementSoftCurrencyFromMissionStream>> missions =
        MakeStream<levels::IIncrementSoftCurrencyFromMissionStream>();
    std::shared_ptr<sdk::Analytics> analytics = std::make_shared<sdk::Analytics>();
    std::shared_ptr<engine::Text> menuText;
    std::shared_ptr<ui::SoftCurrencyIcon> menuIcon;
    di::Container container;
    std::vector<SoftCurrencySignal> signals;
    rx::Subscription recording;

    // An empty argument stands for a first start, with no key in the store; a number stands for a
    // later start with that balance.
    explicit CurrencyWorld(std::optional<std::int32_t> stored = std::nullopt) {
        canvas->AddComponent<engine::Canvas>();
        localization->LoadFromString("Keys,en_US\nPLAY,Play\n");
        localization->SetLanguage("en_US");
        // Must be in the store before a test emits loading completed, because the stream looks for
        // the key at that moment.
        if (stored)
            store.Store().SetInt(UserSoftCurrencyStream::PrefKey, *stored);
        auto textObject = canvas->CreateChild("MenuText");
        textObject->AddComponent<engine::RectTransform>();
        menuText = textObject->AddComponent<engine::Text>();
        menuIcon = MakeIcon("MenuIcon");
        auto installer = canvas->AddComponent<CurrencyGameInstaller>();
        // The fields are set before the installer runs, since it locks them into its models during
        // installation. The splash menu text is left unset, which the installer accepts.
        installer->gameMenuSoftCurrencyText = menuText;
        installer->gameMenuSoftCurrencyIcon = menuIcon;
        installer->softCurrencyIcon = MakeIcon("FlyingIcon");
        installer->softCurrencyIconsContainer = canvas->GetComponent<engine::RectTransform>();

        // These defaults supply the welcome pack of 10 coins that the first test expects.
        container.Install<RemoteConfigInstaller>();
        framework::DiContainerExtensions::BindService<data::ConfigValuesService>(container);
        container.Bind<data::ILocalizationManager>().FromInstance(localization);
        container.Bind<gameplay::ILoadingCompletedStream>().FromInstance(loadingCompleted);
        container.Bind<levels::IIncrementSoftCurrencyFromMissionStream>().FromInstance(missions);
        // Fills the optional injection, so the controller reports to this instance, whose
        // properties and events the tests can read, and not to the default one.
        container.Bind<sdk::Analytics>().FromInstance(analytics);
        // The scene's foreground camera, which the flying icons are drawn by.
        container.Bind<engine::Camera>()
            .WithId("Foreground/Camera")
            .FromInstance(canvas->CreateChild("Foreground")->AddComponent<engine::Camera>());
        container.Install(*installer);
        container.Start();
        // Subscribed after the container has started; nothing is missed, because the stream moves
        // only when a test emits.
        recording =
            rx::From(container.Resolve<IUserSoftCurrencyStream>()).Subscribe([this](const SoftCurrencySignal& s) {
                signals.push_back(s);
            });
        scope.Step();
    }
    // The callback writes to the signals of this object, which are destroyed before the container,
    // so it is cut off before any member goes.
    ~CurrencyWorld() { recording->Dispose(); }

    std::shared_ptr<ui::SoftCurrencyIcon> MakeIcon(const std::string& name) {
        return ui::testing::MakeSoftCurrencyIcon(name, canvas.get());
    }
    // Turns seconds into steps of 0.02 s, with a fraction of a step dropped: 1 second is 50 steps.
    void Run(float seconds) { scope.Step(static_cast<int>(seconds / 0.02f)); }
    // Keeps a missing key apart from a stored 0, which a plain read could not do.
    std::optional<std::int32_t> Stored() const {
        if (!prefs::Preferences::HasKey(UserSoftCurrencyStream::PrefKey))
            return std::nullopt;
        return prefs::Preferences::GetInt(UserSoftCurrencyStream::PrefKey);
    }
};

TEST(TemplateCurrency, TheFirstStartGivesTheWelcomePackOnceAndReportsIt) {
    CurrencyWorld world;
    // The pool is filled during installation, so its icons are there, inactive, before loading
    // completes.
    EXPECT_EQ(world.container.Resolve<ui::SoftCurrencyIcon::Pool>()->NumInactive(),
              CurrencyGameInstaller::PoolInitialSize);
    EXPECT_FALSE(world.Stored().has_value());  // nothing before loading completes
    EXPECT_EQ(world.analytics->UserProperty("stock_coins"), std::nullopt);
    world.loadingCompleted->Emit();
    // The welcome pack is both the balance and the change, so the same 10 appears twice here and
    // again in the event below.
    EXPECT_EQ(world.signals, (std::vector<SoftCurrencySignal>{{10, 10, Reason::WelcomePack, Type::Credit}}));
    EXPECT_EQ(world.Stored(), 10);
    // No step has run since the emit: a welcome pack is shown at once and is not counted up.
    EXPECT_EQ(world.menuText->GetText(), "10");
    EXPECT_EQ(world.analytics->UserProperty("stock_coins"), "10");
    const auto events = world.analytics->EventsNamed("virtual_currency");
    // An ASSERT, so the test stops here before it indexes an empty list.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Parameters, (Parameters{{"reason", std::string("WelcomePack")},
                                                {"currency", std::string("Coins")},
                                                {"amount", std::int64_t{10}},
                                                {"total_amount", std::int64_t{10}}}));
}

TEST(TemplateCurrency, ALaterStartRestoresTheStoredBalanceWithoutAnEvent) {
    CurrencyWorld world(25);
    world.loadingCompleted->Emit();
    // The change is 0 because a restored balance earns nothing, and this is why the user property
    // is set but no event is logged.
    EXPECT_EQ(world.signals, (std::vector<SoftCurrencySignal>{{25, 0, Reason::RetrieveFromUserPrefs, Type::Credit}}));
    EXPECT_EQ(world.menuText->GetText(), "25");
    EXPECT_EQ(world.analytics->UserProperty("stock_coins"), "25");
    EXPECT_TRUE(world.analytics->EventsNamed("virtual_currency").empty());

    // Inside the editor nothing is reported, though the balance is still stored.
    engine::ScopedEditor editor(true);
    // The reward takes 25 to 30 in the store, while the property stays at 25: the editor check
    // runs at each signal, even though the subscription was made outside the editor.
    world.missions->Emit({5});
    EXPECT_EQ(world.analytics->UserProperty("stock_coins"), "25");
    EXPECT_EQ(world.Stored(), 30);
}

TEST(TemplateCurrency, AMissionRewardCountsUpOverTwoSecondsAndANewOneRestartsTheCount) {
    CurrencyWorld world(10);
    world.loadingCompleted->Emit();
    world.missions->Emit({40});
    EXPECT_EQ(world.signals.back(), (SoftCurrencySignal{50, 40, Reason::EarnFromMission, Type::Credit}));
    EXPECT_EQ(world.Stored(), 50);
    // The count starts from 50 minus 40, and this text is set before any step runs.
    EXPECT_EQ(world.menuText->GetText(), "10");
    // Half of the two-second count. The checks below only bound the number, so they do not depend
    // on the easing curve.
    world.Run(1.0f);
    const int midway = std::stoi(world.menuText->GetText());
    EXPECT_GT(midway, 10);
    EXPECT_LT(midway, 50);
    const auto events = world.analytics->EventsNamed("virtual_currency");
    // Only the reward is logged; the restore before it gave no event.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Parameters, (Parameters{{"reason", std::string("Mission")},
                                                {"currency", std::string("Coins")},
                                                {"amount", std::int64_t{40}},
                                                {"total_amount", std::int64_t{50}}}));

    // A second reward cuts the count short and counts from its own start.
    world.missions->Emit({100});
    // The text jumps to 150 minus 100, although the first count had not reached 50 yet.
    EXPECT_EQ(world.menuText->GetText(), "50");
    world.Run(1.0f);
    // One second into the second count the number is still below its end, which shows that the
    // reward got a full two seconds of its own.
    EXPECT_LT(std::stoi(world.menuText->GetText()), 150);
    // Together with the second above this makes 2.1 seconds, a little past the end, so that
    // rounding in the steps cannot leave the count unfinished.
    world.Run(1.1f);
    EXPECT_EQ(world.menuText->GetText(), "150");
    // The first punch and the second both end with the text back at its normal size.
    EXPECT_EQ(world.menuText->Owner().GetTransform().LocalScale(), glm::vec3(1.0f));
}

TEST(TemplateCurrency, AReasonTheTemplateDoesNotHaveIsAnError) {
    CurrencyWorld world;
    auto animation = world.container.Resolve<CurrencyAnimationController>();
    // The enumeration has a fixed underlying type, so casting a number without an enumerator is
    // well defined and reaches the throw after the switch.
    EXPECT_THROW(animation->Show(SoftCurrencySignal{1, 1, static_cast<Reason>(5), Type::Debit}),
                 framework::ArgumentOutOfRangeException);
    // Built by hand and not by the container, so nothing is injected and Send falls back to the
    // default analytics instance.
    UserSoftCurrencyAnalyticController analytic;
    // The value 3 lies in the gap between WelcomePack at 2 and EarnFromMission at 4. It lands in
    // the default branch of the reason switch, before the type is looked at.
    EXPECT_THROW(analytic.Send(SoftCurrencySignal{1, 1, static_cast<Reason>(3), Type::Credit}),
                 framework::ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace baselode
