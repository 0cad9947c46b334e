/*
 * Runs the installer's real bindings over a small scene and checks what the counter displays as
 * simulated time passes. The fixture fills the installer's scene references, binds the contracts
 * it depends on as fakes and hand-fed streams, starts the container and steps the engine once. The
 * tests then raise a change, step through part or all of its count and read the texts, so their
 * waiting times depend on the durations that the controller picks for each reason.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "contracts/gameplay/soft_currency.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/levels/mission_signals.h"
#include "data/localization/localization_manager.h"
#include "data/save/testing/save_fakes.h"
#include "gameplay/currency/currency_animation_controller.h"
#include "gameplay/currency/currency_installer.h"
#include "gameplay/currency/user_soft_currency_stream.h"
#include "gameplay/testing/currency_scene.h"
#include "gameplay/testing/map_config.h"
#include "levels/unlockable/unlockable_content_service.h"
#include "platform/di/container.h"
#include "platform/engine/camera.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/prefs/testing/scoped_preference_store.h"
#include "screens/testing/screen_fakes.h"

namespace gameplay {
namespace {

using Reason = UserSoftCurrencyUpdateReason;
using screens::testing::MakeStream;
using screens::testing::Recorder;
using screens::testing::SubjectStream;

// The soft currency as its installer binds it, over a scene with the counter texts, the icons and the pool.
class GameplayCurrencyInstaller : public ::testing::Test {
protected:
    // Declared first, so it is built before the scene members below and destroyed after them.
    engine::testing::EngineScope scope;
    engine::ScopedTempDataFolder folder;
    engine::ScopedLogCapture log;
    prefs::ScopedPreferenceStore store;
    testing::CurrencyScene scene;
    std::shared_ptr<data::LocalizationManager> localization = std::make_shared<data::LocalizationManager>();
    std::shared_ptr<SubjectStream<ILoadingCompletedStream>> loadingCompleted = MakeStream<ILoadingCompletedStream>();
    std::shared_ptr<SubjectStream<levels::IIncrementSoftCurrencyFromMissionStream>> missions =
        MakeStream<levels::IIncrementSoftCurrencyFromMissionStream>();
    std::vector<std::shared_ptr<engine::Text>> counter = scene.MakeTexts("Counter", 2);
    std::shared_ptr<ui::SoftCurrencyIcon> counterIcon = scene.MakeIcon("CounterIcon");
    std::shared_ptr<CurrencyInstaller> installer;
    di::Container container;

    void SetUp() override {
        localization->LoadFromString("Keys,en_US\nPLAY,Play\n");
        localization->SetLanguage("en_US");
        // With a balance already stored, the load reads it back instead of granting the welcome
        // pack, and the texts jump to 100 without a count.
        store.Store().SetInt(UserSoftCurrencyStream::PrefKey, 100);
        installer = scene.canvasObject->AddComponent<CurrencyInstaller>();
        for (const auto& text : counter)
            installer->gameMenuSoftCurrencyText.emplace_back(text);
        installer->gameMenuSoftCurrencyIcon = counterIcon;
        installer->softCurrencyIcon = scene.source;
        installer->softCurrencyIconContainer = scene.canvasObject->GetComponent<engine::RectTransform>();
        auto& c = container;
        auto io = std::make_shared<data::testing::FakeIoService>();
        auto categories = std::make_shared<levels::UnlockableCategoryService>(io);
        categories->Initialize("Categories");
        c.Bind<data::IConfigValuesService>().FromInstance(std::make_shared<testing::MapConfig>(
            std::map<std::string, std::string, std::less<>>{{"soft_currency_welcome_pack", "0"}}));
        c.Bind<framework::IIoService>().FromInstance(io);
        c.Bind<data::ILocalizationManager>().FromInstance(localization);
        c.Bind<ILoadingCompletedStream>().FromInstance(loadingCompleted);
        c.Bind<levels::IIncrementSoftCurrencyFromMissionStream>().FromInstance(missions);
        // No handle is kept on this stream, nor on the next one or the category clicks, so these
        // sources stay silent in the tests.
        c.Bind<IIncrementSoftCurrencyFromPlayerLevelStream>().FromInstance(
            MakeStream<IIncrementSoftCurrencyFromPlayerLevelStream>());
        c.Bind<IIncrementSoftCurrencyFromInGameDiamondBonusStream>().FromInstance(
            MakeStream<IIncrementSoftCurrencyFromInGameDiamondBonusStream>());
        c.Bind<UserSoftCurrencyStream::CategoryClicks>().FromInstance(
            MakeStream<UserSoftCurrencyStream::CategoryClicks>());
        c.Bind<UserSoftCurrencyStream::CategoryStore>().FromInstance(categories);
        auto camera =
            engine::SceneObject::Create("Foreground", scene.canvasObject.get())->AddComponent<engine::Camera>();
        c.Bind<engine::Camera>().WithId("Foreground/Camera").FromInstance(camera);
        // The installer adds its bindings to those above, and only then is the container started,
        // so the controllers find everything they need.
        c.Install(*installer);
        c.Start();
        scope.Step();
    }
    // Takes a step as 0.02 seconds and drops any fraction: one second becomes 50 steps.
    void Run(float seconds) { scope.Step(static_cast<int>(seconds / 0.02f)); }
};

TEST_F(GameplayCurrencyInstaller, TheCounterShowsTheLoadedBalanceAndCountsUpToEachCredit) {
    EXPECT_EQ(container.Resolve<ui::SoftCurrencyIcon::Pool>()->NumInactive(), CurrencyInstaller::PoolInitialSize);
    loadingCompleted->Emit();
    EXPECT_EQ(counter[0]->GetText(), "100");
    EXPECT_EQ(counter[1]->GetText(), "100");

    // A mission credit counts from 100 to 150 over two seconds, so after one second the text lies
    // strictly between. The loose bounds leave the easing open.
    missions->Emit({50});
    Run(1.0f);
    const int midway = std::stoi(counter[0]->GetText());
    EXPECT_GT(midway, 100);
    EXPECT_LT(midway, 150);
    // A new change cuts the count short and starts from its own start value.
    UserSoftCurrencyStream::AddCurrencyDebug(10);
    // The new balance of 160 less the 10 earned gives 150. Animate writes it at once, so no step
    // is needed before this check.
    EXPECT_EQ(counter[0]->GetText(), "150");
    // A debug credit counts for 0.5 seconds, so 0.6 also covers the completion callback that sets
    // the labels' scale back to one.
    Run(0.6f);
    EXPECT_EQ(counter[0]->GetText(), "160");
    EXPECT_EQ(counter[1]->Owner().GetTransform().LocalScale(), glm::vec3(1.0f));

    // A flying icon that lands bounces the counter's icon.
    EXPECT_FALSE(counterIcon->IsBouncing());
    auto flight = container.Resolve<ui::SoftCurrencyIncrementAnimatorScript>()->PlayAnimation(
        1, 0.2f, 0.1f, *scene.source, nullptr, *counterIcon, nullptr);
    // In the controller the bounce answers a signal on incrementAnimation_, which the landing is
    // expected to raise within this time.
    Run(0.24f);
    EXPECT_TRUE(counterIcon->IsBouncing());
    (void)flight;
}

TEST_F(GameplayCurrencyInstaller, ASpendCountsUpToTheNewBalanceFromBelowIt) {
    loadingCompleted->Emit();
    // Attached before Show, because a subject does not replay what it has already sent.
    Recorder<DecrementSoftCurrencySignal> decrements(container.Resolve<IDecrementSoftCurrencyAnimationStream>());
    auto animation = container.Resolve<CurrencyAnimationController>();
    // The signal goes straight to the controller, so no purchase has to be staged in the wallet.
    // Its start value is 70 less 30, which is 40.
    animation->Show(SoftCurrencySignal{70, 30, Reason::SpendToUnlockCategory, UserSoftCurrencyUpdateType::Debit});
    EXPECT_EQ(counter[0]->GetText(), "40");
    EXPECT_EQ(decrements.values.size(), 1u);
    // Just longer than the 0.75 seconds that a spend's count takes.
    Run(0.8f);
    EXPECT_EQ(counter[0]->GetText(), "70");
}

}  // namespace
}  // namespace gameplay
