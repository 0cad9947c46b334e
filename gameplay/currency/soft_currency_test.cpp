/*
 * Checks the wallet and its analytics by the signals published, the balance left in the preference
 * store and the events logged. A test seeds the preferences or the configuration, calls Start, and
 * emits the end of loading so that the wallet takes up its balance. It then feeds credits, taps
 * and unlocks by hand. Signals are recorded in order from Start onward, so a test can compare the
 * whole history and notice an extra signal as well as a missing one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "contracts/gameplay/soft_currency.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/levels/category_to_unlock_clicked.h"
#include "contracts/levels/mission_signals.h"
#include "data/catalogue/game_configuration.h"
#include "data/save/testing/save_fakes.h"
#include "framework/di_container_extensions.h"
#include "gameplay/currency/user_soft_currency_analytic_controller.h"
#include "gameplay/currency/user_soft_currency_controller.h"
#include "gameplay/currency/user_soft_currency_stream.h"
#include "gameplay/debug/debug_options.h"
#include "gameplay/testing/map_config.h"
#include "levels/unlockable/unlockable_content_service.h"
#include "platform/di/container.h"
#include "platform/engine/testing/scoped_application.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/prefs/testing/scoped_preference_store.h"
#include "platform/rx/rx.h"
#include "platform/sdk/analytics.h"
#include "screens/testing/screen_fakes.h"

namespace gameplay {
namespace {

using Extensions = framework::DiContainerExtensions;
using Reason = UserSoftCurrencyUpdateReason;
using Type = UserSoftCurrencyUpdateType;
using screens::testing::MakeStream;
using screens::testing::SubjectStream;
using Category = data::CategoryConfiguration<levels::LevelConfigData, levels::CategoryConfigurationData>;

// The wallet over its real category store and preference store, fed by hand.
class GameplaySoftCurrency : public ::testing::Test {
protected:
    engine::ScopedTempDataFolder folder;
    engine::ScopedLogCapture log;
    prefs::ScopedPreferenceStore store;
    std::shared_ptr<data::testing::FakeIoService> io = std::make_shared<data::testing::FakeIoService>();
    // The pack is worth 0 unless a test changes it, so a first start adds nothing to the balance.
    // The map stays reachable through this pointer, which lets a test set another value before
    // loading completes.
    std::shared_ptr<testing::MapConfig> config = std::make_shared<testing::MapConfig>(
        std::map<std::string, std::string, std::less<>>{{"soft_currency_welcome_pack", "0"}});
    std::shared_ptr<SubjectStream<ILoadingCompletedStream>> loadingCompleted = MakeStream<ILoadingCompletedStream>();
    std::shared_ptr<SubjectStream<levels::IIncrementSoftCurrencyFromMissionStream>> missions =
        MakeStream<levels::IIncrementSoftCurrencyFromMissionStream>();
    std::shared_ptr<SubjectStream<IIncrementSoftCurrencyFromPlayerLevelStream>> playerLevel =
        MakeStream<IIncrementSoftCurrencyFromPlayerLevelStream>();
    std::shared_ptr<SubjectStream<IIncrementSoftCurrencyFromInGameDiamondBonusStream>> diamondBonus =
        MakeStream<IIncrementSoftCurrencyFromInGameDiamondBonusStream>();
    std::shared_ptr<SubjectStream<UserSoftCurrencyStream::CategoryClicks>> categoryClicks =
        MakeStream<UserSoftCurrencyStream::CategoryClicks>();
    std::shared_ptr<levels::UnlockableCategoryService> categories =
        std::make_shared<levels::UnlockableCategoryService>(io);
    std::shared_ptr<sdk::Analytics> analytics = std::make_shared<sdk::Analytics>();
    di::Container container;
    std::vector<SoftCurrencySignal> signals;
    rx::Subscription subscription;

    // Called by each test instead of SetUp, so that stores and configuration can be seeded first.
    // The bindings are complete before the container starts, and the recorder is attached last.
    void Start() {
        categories->Initialize("Categories");
        container.Bind<framework::IIoService>().FromInstance(io);
        container.Bind<data::IConfigValuesService>().FromInstance(config);
        container.Bind<ILoadingCompletedStream>().FromInstance(loadingCompleted);
        container.Bind<levels::IIncrementSoftCurrencyFromMissionStream>().FromInstance(missions);
        container.Bind<IIncrementSoftCurrencyFromPlayerLevelStream>().FromInstance(playerLevel);
        container.Bind<IIncrementSoftCurrencyFromInGameDiamondBonusStream>().FromInstance(diamondBonus);
        container.Bind<UserSoftCurrencyStream::CategoryClicks>().FromInstance(categoryClicks);
        container.Bind<UserSoftCurrencyStream::CategoryStore>().FromInstance(categories);
        Extensions::BindStream<UserSoftCurrencyStream>(container);
        Extensions::BindController<UserSoftCurrencyController>(container);
        // Binding this instance lets the tests read what was logged; the controller turns to the
        // default instance when it holds none.
        container.Bind<sdk::Analytics>().FromInstance(analytics);
        Extensions::BindController<UserSoftCurrencyAnalyticController>(container);
        container.Start();
        subscription =
            rx::From(container.Resolve<IUserSoftCurrencyStream>()).Subscribe([this](const SoftCurrencySignal& signal) {
                signals.push_back(signal);
            });
    }

    // The recording lambda captures the fixture, so it is detached before the members are
    // destroyed. The check covers a test that ended before Start had subscribed.
    void TearDown() override {
        if (subscription)
            subscription->Dispose();
    }

    // The fallback of -1 tells a balance that was never stored from a stored balance of 0.
    std::int32_t Stored() { return store.Store().GetInt(UserSoftCurrencyStream::PrefKey, -1); }

    // A tap on a locked category, unlocked by the level menu before (or after) the wallet sees the tap.
    void Buy(const std::string& id, std::int32_t cost, bool unlockFirst) {
        auto category = std::make_shared<Category>(1, id, cost, levels::CategoryConfigurationData{});
        if (unlockFirst)
            categories->UnlockContent(id, levels::UnlockSource::SoftCurrency);
        categoryClicks->Emit({category, true});
        if (!unlockFirst)
            categories->UnlockContent(id, levels::UnlockSource::SoftCurrency);
    }
};

TEST_F(GameplaySoftCurrency, FirstStartGivesTheWelcomePackAndALaterStartReadsItBack) {
    config->values["soft_currency_welcome_pack"] = "7";
    Start();
    // A credit before loading completes is published, not stored, and the loaded balance replaces it.
    missions->Emit({3});
    EXPECT_EQ(Stored(), -1);
    loadingCompleted->Emit();
    // The early credit takes the empty balance from 0 to 3. The pack then sets it to 7 and not 10,
    // which shows that the load replaces the balance instead of adding to it.
    ASSERT_EQ(signals.size(), 2u);
    EXPECT_EQ(signals[0], (SoftCurrencySignal{3, 3, Reason::EarnFromMission, Type::Credit}));
    EXPECT_EQ(signals[1], (SoftCurrencySignal{7, 7, Reason::WelcomePack, Type::Credit}));
    EXPECT_EQ(Stored(), 7);

    // Writing to the store directly stands for a balance left by an earlier run. The second load
    // publishes it with an amount of 0, because nothing was earned.
    store.Store().SetInt(UserSoftCurrencyStream::PrefKey, 40);
    loadingCompleted->Emit();
    EXPECT_EQ(signals.back(), (SoftCurrencySignal{40, 0, Reason::RetrieveFromUserPrefs, Type::Credit}));
    // The text prints both enumerations as numbers: RetrieveFromUserPrefs is 1 and Credit is 0.
    EXPECT_EQ(signals.back().ToString(), "FinalAmount=40, EarnedOrSpentAmount=0, Reason=1, Type=0");
}

TEST_F(GameplaySoftCurrency, EverySourceFoldsIntoTheBalance) {
    store.Store().SetInt(UserSoftCurrencyStream::PrefKey, 100);
    Start();
    loadingCompleted->Emit();
    missions->Emit({10});
    diamondBonus->Emit({5});
    playerLevel->Emit({3});
    UserSoftCurrencyStream::AddCurrencyDebug(2);
    // A spend needs both the tap and the unlock of the same category, and the two purchases cover
    // both orders. They take the balance from 120 to 90 and then to exactly 0, so a price equal to
    // the balance can be paid.
    Buy("c1", 30, true);
    Buy("c2", 90, false);
    // Amounts are magnitudes: the spend of 30 is listed as 30, and only the type tells that it was
    // a debit.
    const std::vector<SoftCurrencySignal> expected{
        {100, 0, Reason::RetrieveFromUserPrefs, Type::Credit},
        {110, 10, Reason::EarnFromMission, Type::Credit},
        {115, 5, Reason::EarnFromInGameDiamondBonus, Type::Credit},
        {118, 3, Reason::EarnFromPlayerLevel, Type::Credit},
        {120, 2, Reason::EarnFromDebug, Type::Credit},
        {90, 30, Reason::SpendToUnlockCategory, Type::Debit},
        {0, 90, Reason::SpendToUnlockCategory, Type::Debit},
    };
    EXPECT_EQ(signals, expected);
    EXPECT_EQ(Stored(), 0);
    // The enumeration's numbers are fixed.
    EXPECT_EQ(static_cast<int>(Reason::EarnFromMission), 4);
    EXPECT_EQ(static_cast<int>(Reason::SpendToUnlockCategory), 5);
    EXPECT_EQ(static_cast<int>(Reason::EarnFromDebug), 8);
}

TEST_F(GameplaySoftCurrency, TheDebugOptionsCreditTheirAmount) {
    store.Store().SetInt(UserSoftCurrencyStream::PrefKey, 100);
    Start();
    loadingCompleted->Emit();
    // The options object is reached through its own singleton and not the container, yet its
    // credit of 10 arrives in this wallet and takes 100 to 110.
    DebugOptions::Instance().AddDiamonds();
    EXPECT_EQ(signals.back(), (SoftCurrencySignal{110, 10, Reason::EarnFromDebug, Type::Credit}));
    EXPECT_EQ(Stored(), 110);
}

TEST_F(GameplaySoftCurrency, ATapNotAffordableOrAnUnlockNotSavedCostsNothing) {
    store.Store().SetInt(UserSoftCurrencyStream::PrefKey, 50);
    Start();
    loadingCompleted->Emit();
    auto category = std::make_shared<Category>(1, "c1", 20, levels::CategoryConfigurationData{});
    categoryClicks->Emit({category, false});
    // The unlock store cannot write its file: it raises, nothing is unlocked and nothing is spent.
    io->unwritable.insert(levels::UnlockableContentStore::PathOf("Categories"));
    // This tap leaves a spend of 20 waiting for the unlock of c1, and the failed unlock on the
    // next line must not settle it.
    categoryClicks->Emit({category, true});
    EXPECT_ANY_THROW(categories->UnlockContent("c1", levels::UnlockSource::SoftCurrency));
    // Another category's unlock, or one by another source, does not settle the pending spend.
    io->unwritable.clear();
    // The file can be written again, so these two unlocks go through; only the wrong id and the
    // wrong source keep them from matching the waiting spend.
    categories->UnlockContent("c9", levels::UnlockSource::SoftCurrency);
    categories->UnlockContent("c1", levels::UnlockSource::RewardedAd);
    // The one signal is the load itself, so neither the taps nor the unlocks published a change.
    ASSERT_EQ(signals.size(), 1u);
    EXPECT_EQ(Stored(), 50);
}

TEST_F(GameplaySoftCurrency, TheBalanceSaturatesAtTheIntRange) {
    // One below the maximum, so a credit of 5 would overflow a plain int addition. The balance
    // stops at INT_MAX, while the signal still reports the full 5.
    store.Store().SetInt(UserSoftCurrencyStream::PrefKey, INT_MAX - 1);
    Start();
    loadingCompleted->Emit();
    missions->Emit({5});
    EXPECT_EQ(signals.back().FinalAmount, INT_MAX);
    EXPECT_EQ(signals.back().EarnedOrSpentAmount, 5);
    // The lower end is clamped in the same way, and the sum on the next line shows that values
    // inside the range are added as usual.
    EXPECT_EQ(UserSoftCurrencyStream::SaturatedSum(INT_MIN + 1, -5), INT_MIN);
    EXPECT_EQ(UserSoftCurrencyStream::SaturatedSum(10, -3), 7);
}

TEST_F(GameplaySoftCurrency, AnalyticsReportTheStockAndEveryChangeButALoad) {
    Start();
    loadingCompleted->Emit();  // first start, welcome pack 0
    EXPECT_EQ(analytics->UserProperty("stock_coins"), "0");
    auto events = analytics->EventsNamed("virtual_currency");
    ASSERT_EQ(events.size(), 1u);
    // The vectors are compared element by element, so the order of the parameters counts too. A
    // pack worth 0 is still reported as an event.
    EXPECT_EQ(events[0].Parameters, (std::vector<sdk::AnalyticsParameter>{{"reason", std::string("WelcomePack")},
                                                                          {"currency", std::string("coins")},
                                                                          {"amount", std::int64_t{0}},
                                                                          {"total_amount", std::int64_t{0}}}));
    UserSoftCurrencyStream::AddCurrencyDebug(5);
    store.Store().SetInt(UserSoftCurrencyStream::PrefKey, 40);
    loadingCompleted->Emit();  // a load: the property, no event
    EXPECT_EQ(analytics->UserProperty("stock_coins"), "40");
    Buy("c1", 30, true);
    events = analytics->EventsNamed("virtual_currency");
    // The three events are the welcome pack, the debug credit and the unlock; the load between the
    // last two added none.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].Parameters[0], (sdk::AnalyticsParameter{"reason", std::string("Debug")}));
    EXPECT_EQ(events[1].Parameters[2], (sdk::AnalyticsParameter{"amount", std::int64_t{5}}));
    EXPECT_EQ(events[2].Parameters[0], (sdk::AnalyticsParameter{"reason", std::string("UnlockCategory")}));
    // The signal carries 30 and the type Debit, from which the controller makes -30. The total is
    // the loaded 40 less 30, which is 10.
    EXPECT_EQ(events[2].Parameters[2], (sdk::AnalyticsParameter{"amount", std::int64_t{-30}}));
    EXPECT_EQ(events[2].Parameters[3], (sdk::AnalyticsParameter{"total_amount", std::int64_t{10}}));

    // Inside the editor nothing is sent.
    engine::ScopedEditor editor(true);
    missions->Emit({1});
    EXPECT_EQ(analytics->EventsNamed("virtual_currency").size(), 3u);
    // The credit of 1 raises the wallet to 11, so a property still at 10 shows that this signal
    // was not reported.
    EXPECT_EQ(analytics->UserProperty("stock_coins"), "10");
}

}  // namespace
}  // namespace gameplay
