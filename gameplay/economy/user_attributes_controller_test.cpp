/*
 * Runs the real economy, its loading and saving and the upgrade stream in a container whose inputs
 * are fakes, and checks money, levels and the written JSON. A case usually seeds the save file,
 * calls Start(), opens the in-game menu, sets a phase value and steps frames of a tenth of a
 * second on a virtual clock. Expected amounts follow from the default remote values in
 * DefaultConfig, so changing one of those shifts many results. Two plain tests cover the rounding
 * helper and the tap table without the fixture.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "carving/super_mesh_shaper_settings.h"
#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/gameplay/running_levels.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/gameplay/user_attributes.h"
#include "contracts/gameplay/user_attributes_controller.h"
#include "contracts/screens/level_flow_streams.h"
#include "data/remote_config/config_values_service.h"
#include "data/remote_config/remote_config_default_values_service.h"
#include "data/save/testing/save_fakes.h"
#include "framework/date_time_helper.h"
#include "framework/di_container_extensions.h"
#include "gameplay/economy/economy_math.h"
#include "gameplay/economy/economy_saves.h"
#include "gameplay/economy/user_attributes_controller.h"
#include "gameplay/rewards/end_game_reward_streams.h"
#include "gameplay/rewards/in_game_click_sculpture.h"
#include "platform/di/container.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/engine/testing/scoped_time.h"
#include "platform/rx/rx.h"
#include "screens/testing/screen_fakes.h"

namespace gameplay {
namespace {

using ads::AdRewardedResultType;
using ads::RewardedAdSourceType;
using Extensions = framework::DiContainerExtensions;
using screens::MenuType;
using screens::TransitionState;
using screens::testing::MakeStream;

// The remote values the economy reads, at their built-in defaults.
class DefaultConfig final : public data::IConfigValuesService {
public:
    // The transparent comparator lets Get() look up a string_view without building a string. The
    // map is public so that a test can change a value after Start(), and the economy sees it at
    // its next read.
    std::map<std::string, double, std::less<>> values{
        {"user_attributes_start_money_amount", 0},
        {"in_game_tool_quantity_price_ratio", 1},
        {"in_game_tool_speed_price_ratio", 4},
        {"in_game_tool_strength_price_ratio", 6},
        {"in_game_tool_money_per_piece_price_ratio", 8},
        {"in_game_tool_offline_price_ratio", 10},
        {"in_game_time_per_level_target_at_equilibrium", 600},
        {"user_attributes_offline_seconds_per_level", 1800},
        {"user_attributes_offline_max_time_seconds", 86400},
        {"in_game_booster_multiplier", 2},
        {"in_game_booster_money_time", 60},
        {"in_game_booster_strength", 40},
        {"in_game_booster_strength_time", 20},
        {"in_game_booster_speed", 20},
        {"in_game_booster_speed_time", 20},
        {"in_game_booster_money_per_pieces", 40},
        {"in_game_booster_money_per_pieces_time", 20},
        {"user_attributes_offline_min_seconds", 60},
        {"user_attributes_offline_division", 10},
        {"end_game_bonus_divider", 2},
        {"end_game_rewarded_multiplier", 2},
    };
    double Get(std::string_view key) {
        const auto found = values.find(key);
        // A missing key throws instead of reading as 0, so an economy that asks for a new remote
        // value fails loudly here until a default is added.
        if (found == values.end())
            throw std::logic_error("no value for " + std::string(key));
        return found->second;
    }
    std::string GetStringValue(std::string_view key) override { return std::to_string(Get(key)); }
    // The cast cuts off the fraction, so a ratio such as 2.5 / 600 would become 0 here; fractional
    // values only come through GetDoubleValue().
    std::int64_t GetLongValue(std::string_view key) override { return static_cast<std::int64_t>(Get(key)); }
    std::int32_t GetIntValue(std::string_view key) override { return static_cast<std::int32_t>(Get(key)); }
    double GetDoubleValue(std::string_view key) override { return Get(key); }
    bool GetBoolValue(std::string_view key) override { return Get(key) == 1; }
    void InitializeDefaultValue() override {}
};

using WantToShowRewarded = ads::IWantToShowRewardedStream<RewardedAdSourceType>;
using RewardedResults = ads::IAdRewardedResultStream<RewardedAdSourceType>;
using LoadGameLevel = UserAttributesController::LoadGameLevelStream;

class AllRunningLevels final : public IAllSavesRunningLevels {
public:
    std::vector<SaveRunningLevelPtr> saves;
    // Returns the vector itself, so a running save pushed by a test is visible to the controller
    // without a new binding.
    std::vector<SaveRunningLevelPtr>& AllSaves() override { return saves; }
};

// The local tick count of a moment `seconds` before now.
std::int64_t TicksAgo(double seconds) {
    // One tick is 100 ns, hence ten million a second. The moment comes from the wall clock the
    // fixture makes virtual, and a negative argument gives a timestamp in the future.
    return framework::DateTime::FromTimePoint(engine::WallClock::LocalNow()).TicksSinceYearOne() -
           static_cast<std::int64_t>(seconds * 10'000'000.0);
}

// The economy with its saves over a fake file store, driven by a virtual clock at 10 frames a second.
class GameplayEconomy : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the folder, log capture, virtual time and frame
    // loop declared first outlive the container and the controller that depend on them.
    engine::ScopedTempDataFolder folder;
    engine::ScopedLogCapture log;
    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    // Shared by successive Start() calls of one test, so a file seeded or written before is what
    // the next start reads.
    std::shared_ptr<data::testing::FakeIoService> io = std::make_shared<data::testing::FakeIoService>();
    std::shared_ptr<DefaultConfig> config = std::make_shared<DefaultConfig>();
    std::shared_ptr<rx::Subject<WantToInitializeUserAttributes>> requests =
        std::make_shared<rx::Subject<WantToInitializeUserAttributes>>();
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menu =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    std::shared_ptr<screens::testing::SubjectStream<WantToShowRewarded>> wantToShow = MakeStream<WantToShowRewarded>();
    std::shared_ptr<screens::testing::SubjectStream<RewardedResults>> results = MakeStream<RewardedResults>();
    std::shared_ptr<screens::testing::SubjectStream<LoadGameLevel>> loads = MakeStream<LoadGameLevel>();
    std::shared_ptr<AllRunningLevels> running = std::make_shared<AllRunningLevels>();
    std::shared_ptr<carving::SuperMeshShaperFromIndependentMeshSettings> settings =
        std::make_shared<carving::SuperMeshShaperFromIndependentMeshSettings>();
    std::shared_ptr<screens::testing::SubjectStream<IClickInGameSculptureStream>> taps =
        MakeStream<IClickInGameSculptureStream>();
    std::shared_ptr<rx::ReactiveProperty<data::CurrentUserSaveData<levels::LevelSaveData>>> currentSave =
        std::make_shared<rx::ReactiveProperty<data::CurrentUserSaveData<levels::LevelSaveData>>>(
            data::UserSaveData<levels::LevelSaveData>::CreateDefault());
    std::shared_ptr<rx::ReactiveProperty<InGameClickSculptureConfiguration>> clickTable =
        std::make_shared<rx::ReactiveProperty<InGameClickSculptureConfiguration>>(
            InGameClickSculptureConfiguration::FromRemoteText(""));
    std::shared_ptr<screens::testing::SubjectStream<IEndGameCollectRewardedStream>> collectRewarded =
        MakeStream<IEndGameCollectRewardedStream>();
    std::shared_ptr<screens::testing::SubjectStream<IEndGameCollectNoRewardedStream>> collectNoRewarded =
        MakeStream<IEndGameCollectNoRewardedStream>();
    std::unique_ptr<di::Container> container;
    // Keeps the controller alive beside the container. On a second Start() the former one
    // therefore lives until the newly resolved one takes its place.
    std::shared_ptr<UserAttributesController> economy;

    const std::string path = UserAttributes::ConfigPath();

    // Seed the save file before this call. With `answer` false the economy is built but stays
    // unanswered, so a test can subscribe first and send the request itself.
    void Start(bool answer = true) {
        container = std::make_unique<di::Container>();
        auto& c = *container;
        c.Bind<framework::IIoService>().FromInstance(io);
        c.Bind<data::IConfigValuesService>().FromInstance(config);
        c.Bind<rx::IObservable<WantToInitializeUserAttributes>>().FromInstance(requests);
        c.Bind<screens::ICurrentMenuStateController>().FromInstance(menu);
        c.Bind<WantToShowRewarded>().FromInstance(wantToShow);
        c.Bind<RewardedResults>().FromInstance(results);
        c.Bind<LoadGameLevel>().FromInstance(loads);
        c.Bind<IAllSavesRunningLevels>().FromInstance(running);
        c.Bind<carving::SuperMeshShaperFromIndependentMeshSettings>().FromInstance(settings);
        c.Bind<IClickInGameSculptureStream>().FromInstance(taps);
        c.Bind<UserAttributesController::CurrentSave>().FromInstance(currentSave);
        c.Bind<UserAttributesController::ClickConfiguration>().FromInstance(clickTable);
        c.Bind<IEndGameCollectRewardedStream>().FromInstance(collectRewarded);
        c.Bind<IEndGameCollectNoRewardedStream>().FromInstance(collectNoRewarded);
        // From here on the bindings are the classes under test. Loading, economy, update stream
        // and saving run together, so a test can compare the money in memory with the money in the
        // file.
        Extensions::BindStream<LoadedUserAttributesStream>(c);
        Extensions::BindController<UserAttributesController>(c);
        Extensions::BindStream<UserAttributesUpdateStream>(c);
        Extensions::BindController<SaveUserAttributesController>(c);
        Extensions::BindStream<UserBoughtUpgradeStream>(c);
        c.Start();
        economy = c.Resolve<UserAttributesController>();
        if (answer)
            requests->OnNext({});
        // The loop's first frame has no duration.
        Frames(1);
    }

    // Money accrues only when the in-game menu is the current one, so a test has to call this
    // before it steps frames for money.
    void OpenInGame() { menu->Set(MenuType::LevelMenu, MenuType::InGameMenu, TransitionState::Done); }
    void LeaveInGame() { menu->Set(MenuType::InGameMenu, MenuType::EndGameMenu, TransitionState::Done); }
    // Ten frames make one second: with the tools at level 1 and one phase running, Frames(10)
    // earns 4.
    void Frames(int count) { loop.StepFrames(count, std::chrono::milliseconds(100)); }

    // The level save is left empty. A gain from an earlier visit comes from `running`, matched by
    // the id.
    void LoadLevel(const std::string& id) {
        auto level = data::testing::MakeLevel(id);
        loads->Emit({level, {}});
    }

    // Reads the file as last written and throws if there is none. The values go in by position, so
    // the order of the keys here must match the order of the UserAttributes fields, in which the
    // money stands before the offline level.
    UserAttributes Saved() {
        const auto root = nlohmann::json::parse(io->files.at(path));
        return {root["pickStrengthLevel"],      root["pickNumberLevel"], root["pickSpeedLevel"],
                root["pickMoneyPerPieceLevel"], root["moneyLastValue"],  root["moneyOfflineLevel"],
                root["offlineTimeStamp"]};
    }
};

TEST(GameplayEconomyMath, RoundsHalvesToEvenAndSaturates) {
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. 0.49999999999999994 is the
    // double just below a half; adding 0.5 and cutting off would wrongly make it 1.
    // 9223372036854775808.0 is 2^63, one past INT64_MAX, where a bare cast is undefined, so the
    // result has to saturate. NaN has no nearest number and gives 0.
    const struct {
        double value;
        std::int64_t rounded;
    } cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {0.49999999999999994, 0},
        {1e300, INT64_MAX},
        {-1e300, INT64_MIN},
        {9223372036854775808.0, INT64_MAX},
        {std::nan(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundToInt64(c.value), c.rounded) << c.value;
}

TEST_F(GameplayEconomy, ASavedEconomySurvivesTheStart) {
    // Each field has a different value, so two swapped fields would show. A timestamp of 9 ticks
    // lies at the very beginning of year one, which makes the absence longer than the offline
    // capacity.
    io->files[path] = R"({"pickStrengthLevel":3,"pickNumberLevel":4,"pickSpeedLevel":5,"pickMoneyPerPieceLevel":6,)"
                      R"("moneyLastValue":7000,"moneyOfflineLevel":8,"offlineTimeStamp":9})";
    Start(false);
    // Before the answer the economy is all 0 and nothing is written.
    EXPECT_TRUE(io->writtenPaths.empty());
    std::optional<UserAttributesInitializedInfo> answer;
    auto subscription = rx::From(container->Resolve<rx::IObservable<UserAttributesInitializedInfo>>())
                            .Subscribe([&](const UserAttributesInitializedInfo& info) { answer = info; });
    requests->OnNext({});
    ASSERT_TRUE(answer.has_value());
    // The answer still says 7000 although the earnings are already being paid; only the save and
    // the current money include them. 14400 s × 11.5 / 10 = 16560.
    EXPECT_EQ(answer->UserAttributes, UserAttributes(3, 4, 5, 6, 7000, 8, 9));
    // Away for ages: the full capacity of 8 × 1800 s at rate 11.5, a tenth of it, joins the saved money.
    EXPECT_EQ(Saved(), UserAttributes(3, 4, 5, 6, 7000 + 16560, 8, 9));
    EXPECT_EQ(economy->MoneyCurrentValue(), 7000 + 16560);
    subscription->Dispose();
}

TEST_F(GameplayEconomy, FirstStartWritesTheNewPlayerWithTheAnswer) {
    Start();
    ASSERT_TRUE(io->files.contains(path));
    const UserAttributes saved = Saved();
    // The timestamp depends on the clock, so it is compared with itself; the other six fields are
    // fixed: levels of 1 and no money.
    EXPECT_EQ(saved, UserAttributes(1, 1, 1, 1, 0, 1, saved.offlineTimeStamp));
}

TEST_F(GameplayEconomy, MoneyGrowsByFourUnitsASecondWhileOnePhaseRuns) {
    Start();
    OpenInGame();
    Frames(10);
    EXPECT_EQ(economy->MoneyCurrentValue(), 0);  // no phase runs
    // A phase value above 0 is what lets frames earn. 100 frames are 10 s, and 10 × 4 = 40.
    economy->FirstPhaseValue().SetValue(1.0);
    Frames(100);
    EXPECT_EQ(economy->MoneyCurrentValue(), 40);
    // Paused from a rewarded request to its result, whatever the result.
    wantToShow->Emit(RewardedAdSourceType::EndGame);
    // Five seconds that would have earned 20 if the request did not pause the economy.
    Frames(50);
    EXPECT_EQ(economy->MoneyCurrentValue(), 40);
    // Even a skipped video has to end the pause, or the player would earn nothing for the rest of
    // the session. The next second brings 4, which makes 44.
    results->Emit({RewardedAdSourceType::EndGame, AdRewardedResultType::Skipped});
    Frames(10);
    EXPECT_EQ(economy->MoneyCurrentValue(), 44);
    // Other screens earn nothing.
    LeaveInGame();
    Frames(10);
    EXPECT_EQ(economy->MoneyCurrentValue(), 44);
}

TEST_F(GameplayEconomy, ToolValuesWeighAsTheTableSays) {
    // Strength or money per piece 2 or 3 weighs 1 as 1 does, 4 weighs 1.5; speed 2 weighs 1, 3 weighs 2.
    const struct {
        // The four weights are added and give the money per second: strength 4 makes 1.5 + 1 + 1 +
        // 1 = 4.5, so 45 in ten seconds; number 5 makes 5 + 3 = 8, so 80.
        std::int64_t strength, number, speed, moneyPerPieces;
        std::int64_t perTenSeconds;
    } cases[] = {
        {1, 1, 1, 1, 40}, {2, 1, 1, 1, 40}, {3, 1, 1, 1, 40}, {4, 1, 1, 1, 45},
        {1, 5, 1, 1, 80}, {1, 1, 2, 1, 40}, {1, 1, 3, 1, 50}, {1, 1, 1, 4, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.strength << " " << c.number << " " << c.speed << " " << c.moneyPerPieces);
        // Money and offline keys are left out on purpose. The case then starts from 0 money with
        // no offline earnings, and the total is the accrual alone.
        io->files[path] = nlohmann::json{{"pickStrengthLevel", c.strength},
                                         {"pickNumberLevel", c.number},
                                         {"pickSpeedLevel", c.speed},
                                         {"pickMoneyPerPieceLevel", c.moneyPerPieces}}
                              .dump();
        Start();
        OpenInGame();
        // The second phase is used here, the first in the other tests; either earns at the same
        // rate.
        economy->SecondPhaseValue().SetValue(1.0);
        Frames(100);
        EXPECT_EQ(economy->MoneyCurrentValue(), c.perTenSeconds);
        // The fake menu is shared by the cases. Moving it off the in-game menu makes the next
        // Start() begin outside the game, and OpenInGame() is a real change again.
        menu->Set(MenuType::LoadingMenu, MenuType::LoadingMenu, TransitionState::Opening);
    }
}

TEST_F(GameplayEconomy, PricesAndMaximaFollowTheLevels) {
    io->files[path] = R"({"pickStrengthLevel":10,"pickNumberLevel":1,"pickSpeedLevel":2,"pickMoneyPerPieceLevel":3,)"
                      R"("moneyLastValue":0,"moneyOfflineLevel":47})";
    Start();
    // Each price is level × ratio × 600: number 1 × 1, speed 2 × 4, strength 10 × 6, money per
    // piece 3 × 8 and offline 47 × 10.
    EXPECT_EQ(economy->PricePicksNumberNextLevel(), 600);
    EXPECT_EQ(economy->PricePicksSpeedNextLevel(), 4800);
    EXPECT_EQ(economy->PricePicksStrengthNextLevel(), 36000);
    EXPECT_EQ(economy->PricePicksMoneyPerPiecesNextLevel(), 14400);
    EXPECT_EQ(economy->PriceMoneyOfflineNextLevel(), 282000);
    EXPECT_FALSE(economy->MaxMoneyOfflineReached());

    // A fractional price rounds halves to even.
    config->values["in_game_tool_quantity_price_ratio"] = 2.5 / 600;
    // No restart is needed, since the price is worked out from the remote values at each call: 1 ×
    // 2.5 / 600 × 600 = 2.5, which goes to the even 2, while 3.5 goes to 4.
    EXPECT_EQ(economy->PricePicksNumberNextLevel(), 2);
    config->values["in_game_tool_quantity_price_ratio"] = 3.5 / 600;
    EXPECT_EQ(economy->PricePicksNumberNextLevel(), 4);
}

TEST_F(GameplayEconomy, BuyingTakesThePriceAndRaisesTheLevel) {
    // Stamped now: no offline earnings.
    io->files[path] = R"({"pickStrengthLevel":999,"pickNumberLevel":1,"pickSpeedLevel":1,"pickMoneyPerPieceLevel":1,)"
                      R"("moneyLastValue":282000,"moneyOfflineLevel":47,"offlineTimeStamp":)" +
                      std::to_string(TicksAgo(0)) + "}";
    // The saved 282000 is exactly the price of offline level 48, and the tool at 999 is already at
    // its maximum.
    Start();
    int bought = 0;
    auto subscription = rx::From(container->Resolve<IUserBoughtUpgradeStream>()).Subscribe([&](rx::Unit) { ++bought; });
    EXPECT_EQ(bought, 1);  // once after start-up, with nothing bought
    // Sets the base of the gain to 282000, which the check of the gain after the purchase relies
    // on.
    LoadLevel("L1");

    // The offline level stops at 48: the 47th can still be bought, with exactly the money it costs.
    economy->IncreaseMoneyOffline(1);
    EXPECT_EQ(economy->MoneyOfflineLevel()->Value(), 48);
    EXPECT_EQ(economy->MoneyCurrentValue(), 0);
    EXPECT_TRUE(economy->MaxMoneyOfflineReached());
    EXPECT_EQ(bought, 1);  // the offline level is not watched
    // Money spent on upgrades is no loss of the level's gain.
    EXPECT_EQ(economy->MoneyGainLastLevel(), 0);

    // More than enough money, so the refusals that follow can come only from the maximum.
    economy->SetMoneyValue(1000000);
    economy->IncreaseMoneyOffline(1);
    EXPECT_EQ(economy->MoneyOfflineLevel()->Value(), 48);
    // A tool at 999 takes nothing.
    EXPECT_TRUE(economy->MaxPicksStrengthReached());
    economy->IncreasePicksStrength(1);
    EXPECT_EQ(economy->PicksStrengthLevel()->Value(), 999);
    EXPECT_EQ(economy->MoneyCurrentValue(), 1000000);

    // Not enough money: nothing happens.
    economy->SetMoneyValue(599);
    economy->IncreasePicksNumber(1);
    EXPECT_EQ(economy->PicksNumberLevel()->Value(), 1);
    economy->SetMoneyValue(600);
    economy->IncreasePicksNumber(1);
    EXPECT_EQ(economy->PicksNumberLevel()->Value(), 2);
    EXPECT_EQ(economy->MoneyCurrentValue(), 0);
    // One signal from start-up and one for the number tool. The refused purchases and the offline
    // level added none.
    EXPECT_EQ(bought, 2);
    // The save carries the money last handed over, not the money left after the upgrade.
    EXPECT_EQ(Saved().picksNumberLevel, 2);
    EXPECT_EQ(Saved().moneyLastMoneyValue, 282000);
    subscription->Dispose();
}

TEST_F(GameplayEconomy, FocusLossWritesMoneyThenTheTimestamp) {
    Start();
    OpenInGame();
    economy->FirstPhaseValue().SetValue(1.0);
    Frames(25);
    // Start-up has already written the file, so only the writes added by the focus loss are
    // counted.
    const std::size_t before = io->writtenPaths.size();
    // Leads to two writes, the money first and the timestamp second, so the last file holds both.
    // 25 frames are 2.5 s at 4 a second, hence 10.
    loop.SetFocus(false);
    ASSERT_EQ(io->writtenPaths.size(), before + 2);
    EXPECT_EQ(Saved().moneyLastMoneyValue, 10);
    // Can be compared exactly because the virtual clock moves only with the frames, and none is
    // stepped after the focus loss.
    EXPECT_EQ(Saved().offlineTimeStamp,
              framework::DateTime::FromTimePoint(engine::WallClock::LocalNow()).TicksSinceYearOne());
}

TEST_F(GameplayEconomy, LevelStartTakesTheSavedGainOfItsRunningSave) {
    // The last argument is the gain of the earlier visit, which the level start picks up.
    running->saves.push_back(std::make_shared<SaveRunningLevel>("L2", 1.0f, 0.0f, 0.0f, 500));
    Start();
    // Set before the level loads, so the 1000 becomes the base and does not count as gain. The
    // result is 500 saved plus 4 from one second.
    economy->SetMoneyValue(1000);
    LoadLevel("L2");
    OpenInGame();
    economy->FirstPhaseValue().SetValue(1.0);
    Frames(10);
    EXPECT_EQ(economy->MoneyGainLastLevel(), 504);
    LoadLevel("L3");
    // No running save carries this id, so neither the 500 nor the money earned in the former level
    // remains.
    EXPECT_EQ(economy->MoneyGainLastLevel(), 0);
}

TEST_F(GameplayEconomy, BoostersMultiplyAndRunOutOnlyInOpenUnpausedFrames) {
    Start();
    std::vector<BoosterState> states;
    std::vector<std::pair<BoosterType, double>> gains;
    auto stateSubscription =
        rx::From(container->Resolve<IBoosterStateStream>()).Subscribe([&](const BoosterState& state) {
            states.push_back(state);
        });
    auto gainSubscription = rx::From(container->Resolve<IBoosterMoneyGainStream>())
                                .Subscribe([&](const std::pair<BoosterType, double>& gain) { gains.push_back(gain); });
    // Lies between the ninth frame at 0.9 s and the tenth at 1.0 s, so the first report falls on
    // the tenth frame even when the summed tenths are slightly off.
    settings->boostMoneyGainInterval = 0.95f;
    OpenInGame();
    results->Emit({RewardedAdSourceType::InGameMultiplier, AdRewardedResultType::Completed});
    // Only a completed video starts a booster, so this one leaves the speed booster off and adds
    // no state.
    results->Emit({RewardedAdSourceType::InGameSpeed, AdRewardedResultType::Skipped});  // not completed
    EXPECT_EQ(states, (std::vector<BoosterState>{{BoosterType::MoneyMultiplier, true}}));
    EXPECT_TRUE(economy->InGameMoneyBooster());
    EXPECT_FALSE(economy->InGameSpeedBooster());

    economy->FirstPhaseValue().SetValue(1.0);
    Frames(10);
    // One second at 4, doubled by the booster, while the report below keeps the plain 4.
    EXPECT_EQ(economy->MoneyCurrentValue(), 8);
    ASSERT_FALSE(gains.empty());
    EXPECT_EQ(gains[0].first, BoosterType::MoneyMultiplier);
    // The money multiplier reports the unmultiplied gain.
    EXPECT_NEAR(gains[0].second, 4.0, 1e-4);

    // The booster time passes with no phase running too, but not on other screens.
    economy->FirstPhaseValue().SetValue(0.0);
    LeaveInGame();
    // 100 s, longer than the booster's 60 s. It survives because its time stands still outside the
    // in-game menu.
    Frames(1000);
    EXPECT_TRUE(economy->InGameMoneyBooster());
    OpenInGame();
    // 59 seconds were left; a tenth is no exact float, so allow a frame either side.
    Frames(588);
    // 588 of the remaining 590 frames have passed; three more take it beyond the end.
    EXPECT_TRUE(economy->InGameMoneyBooster());
    Frames(3);
    EXPECT_FALSE(economy->InGameMoneyBooster());
    EXPECT_EQ(states.back(), BoosterState(BoosterType::MoneyMultiplier, false));

    // Started again while running: the full duration again.
    economy->StartBoosterStrength();
    Frames(100);
    economy->StartBoosterStrength();
    // Strength level 1 times the configured booster value of 40.
    EXPECT_EQ(economy->PicksStrengthValue(true), 40);
    // The restart sets the time back to 20 s, or 200 frames. Without it the booster would have
    // ended after the first 100 of these; had the times been added up, it would outlast the three
    // frames below.
    Frames(198);
    EXPECT_TRUE(economy->InGameStrengthBooster());
    Frames(3);
    EXPECT_FALSE(economy->InGameStrengthBooster());
    stateSubscription->Dispose();
    gainSubscription->Dispose();
}

TEST_F(GameplayEconomy, OfflineEarningsFollowTheAbsenceTheCapacityAndTheRate) {
    // Earnings are the absence, cut to the capacity, times the rate, divided by 10. Two hours at
    // offline level 1 are cut to 1800 s, so 1800 × 1 / 10 = 180. At level 48 the capacity is 48 ×
    // 1800 = 86400 s, which gives 8640. The cases with 59 s and 60 s sit on both sides of the
    // minimum absence, and 60 s already pays 6.
    const struct {
        const char* name;
        double awaySeconds;
        std::int64_t strength, offlineLevel;
        std::int64_t earnings;
    } cases[] = {
        {"two hours at level 1", 7200, 1, 1, 180},
        {"59 s", 59, 1, 1, 0},
        {"60 s", 60, 1, 1, 6},
        {"a timestamp in the future", -7200, 1, 1, 0},
        {"30 h at offline level 48: the 24 h capacity", 30 * 3600, 1, 48, 8640},
        {"strength 3: rate 2", 7200, 3, 1, 360},
        {"offline level 0: no capacity", 7200, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        io->files[path] = nlohmann::json{{"pickStrengthLevel", c.strength},
                                         {"pickNumberLevel", 1},
                                         {"pickSpeedLevel", 1},
                                         {"pickMoneyPerPieceLevel", 1},
                                         {"moneyLastValue", 1000},
                                         {"moneyOfflineLevel", c.offlineLevel},
                                         {"offlineTimeStamp", TicksAgo(c.awaySeconds)}}
                              .dump();
        std::optional<UserAttributesInitializedInfo> answer;
        // Left unanswered so that the subscription is in place before the request goes out.
        Start(false);
        auto subscription = rx::From(container->Resolve<rx::IObservable<UserAttributesInitializedInfo>>())
                                .Subscribe([&](const UserAttributesInitializedInfo& info) { answer = info; });
        requests->OnNext({});
        EXPECT_EQ(economy->OfflineEarnings(), c.earnings);
        // The money holds the earnings at once, the save too; the answer carries the saved money alone.
        EXPECT_EQ(economy->MoneyCurrentValue(), 1000 + c.earnings);
        EXPECT_EQ(Saved().moneyLastMoneyValue, 1000 + c.earnings);
        ASSERT_TRUE(answer.has_value());
        // Without the earnings, unlike the money and the save checked above.
        EXPECT_EQ(answer->UserAttributes.moneyLastMoneyValue, 1000);
        subscription->Dispose();
    }
    // Belongs to the last case, whose offline level 0 has no capacity, so none of its two hours
    // counts.
    EXPECT_EQ(economy->OfflineTimeSpan(), std::chrono::seconds(0));
}

TEST_F(GameplayEconomy, ACompletedOfflineDoublePaysTheEarningsOnceMore) {
    io->files[path] = nlohmann::json{
        {"pickStrengthLevel", 1},
        {"pickNumberLevel", 1},
        {"pickSpeedLevel", 1},
        {"pickMoneyPerPieceLevel", 1},
        {"moneyLastValue", 0},
        {"moneyOfflineLevel", 1},
        {"offlineTimeStamp",
         TicksAgo(7200)}}.dump();
    Start();
    // Two hours away, but only the capacity of level 1 is reported as offline time.
    EXPECT_EQ(economy->OfflineTimeSpan(), std::chrono::seconds(1800));
    results->Emit({RewardedAdSourceType::OfflineDouble, AdRewardedResultType::Skipped});
    // Unchanged by the skipped video: the 180 were paid at start-up and stay.
    EXPECT_EQ(economy->MoneyCurrentValue(), 180);
    results->Emit({RewardedAdSourceType::OfflineDouble, AdRewardedResultType::Completed});
    // The same 180 once more. The save follows at once, so the reward is kept if the game is
    // closed right after the video.
    EXPECT_EQ(economy->MoneyCurrentValue(), 360);
    EXPECT_EQ(Saved().moneyLastMoneyValue, 360);
}

TEST_F(GameplayEconomy, OfflineDivisionNotAboveZeroFallsBackToTen) {
    // Has to be changed before Start(), because the earnings are worked out during start-up. With
    // the fallback, 1800 / 10 gives the usual 180.
    config->values["user_attributes_offline_division"] = 0;
    io->files[path] = nlohmann::json{
        {"pickStrengthLevel", 1},
        {"pickNumberLevel", 1},
        {"pickSpeedLevel", 1},
        {"pickMoneyPerPieceLevel", 1},
        {"moneyLastValue", 0},
        {"moneyOfflineLevel", 1},
        {"offlineTimeStamp",
         TicksAgo(7200)}}.dump();
    Start();
    EXPECT_EQ(economy->OfflineEarnings(), 180);
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Warning, "user_attributes_offline_division is not above 0"));
}

TEST_F(GameplayEconomy, TheEndGameBonusIsHalfTheGainRoundedHalfToEven) {
    // An odd gain leaves a half: 1001 / 2 = 500.5 goes down to the even 500, while 1003 / 2 =
    // 501.5 goes up to the even 502.
    const struct { std::int64_t gain, bonus; } cases[] = {{1000, 500}, {1001, 500}, {1003, 502}, {0, 0}};
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gain);
        economy->SetMoneyValue(0);
        // Loading again moves the base of the gain to the current money, so the gain of the former
        // case does not carry over.
        LoadLevel("L1");
        economy->AddMoney(static_cast<double>(c.gain));
        EXPECT_EQ(economy->MoneyBonusEndGameValue(), c.bonus);
        // The missions read it through the bonus contract.
        EXPECT_EQ(container->Resolve<IEndGameMoneyBonus>()->MoneyBonusEndGameValue(), c.bonus);
    }
}

TEST_F(GameplayEconomy, EndGameCollectionsPayThePlainOrTheMultipliedBonus) {
    running->saves.push_back(std::make_shared<SaveRunningLevel>("L2", 1.0f, 0.0f, 0.0f, 400));
    Start();
    economy->SetMoneyValue(600);
    LoadLevel("L2");
    // Money is now 1600 with a base of 600. The purchase below takes 600, leaving 1000, and the
    // gain adds that spending back.
    economy->AddMoney(1000);
    economy->IncreasePicksNumber(1);  // 600 spent: no loss of the gain
    // Gain 1000 + 400 of the earlier visit: bonus 700.
    EXPECT_EQ(economy->MoneyBonusEndGameValue(), 700);
    // Pays the bonus times the configured multiplier of 2, so 700 becomes 1400, and writes the new
    // money to the save.
    collectRewarded->Emit();
    EXPECT_EQ(economy->MoneyCurrentValue(), 1000 + 1400);
    EXPECT_EQ(Saved().moneyLastMoneyValue, 2400);

    LoadLevel("L3");
    economy->AddMoney(1000);
    // The plain collection pays the bonus once: L3 has no running save, so its gain is 1000 and
    // the bonus 500.
    collectNoRewarded->Emit();
    EXPECT_EQ(economy->MoneyCurrentValue(), 2400 + 1000 + 500);
    EXPECT_EQ(Saved().moneyLastMoneyValue, 3900);
}

TEST_F(GameplayEconomy, AnEndGameDividerNotAboveZeroFallsBackToTwo) {
    Start();
    LoadLevel("L1");
    economy->AddMoney(1000);
    // Zero and a negative divider are both replaced by 2, so 1000 still gives 500. The value is
    // read at each call, which is why one start serves both.
    for (const double divider : {0.0, -3.0}) {
        config->values["end_game_bonus_divider"] = divider;
        EXPECT_EQ(economy->MoneyBonusEndGameValue(), 500);
    }
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Warning, "end_game_bonus_divider is not above 0"));
}

TEST_F(GameplayEconomy, TapsPayByCompletedLevelsAndTheMoneyBooster) {
    Start();
    // A reference into the save the controller reads, so levels added here count from the next tap
    // without a new value in the property.
    auto& save = *currentSave->Value().UserSaveData;
    // Only the number of entries matters for the tap, so the level saves are null. It can only add
    // entries, which is why the rows below are in rising order.
    const auto complete = [&](int count) {
        while (static_cast<int>(save.LevelSaveData.size()) < count)
            save.LevelSaveData.Set("L" + std::to_string(save.LevelSaveData.size()), nullptr);
    };
    // The counts sit on both sides of each step: 10 and 11, 20 and 21, 30 and 31.
    const struct {
        int completed;
        double perTap;
    } rows[] = {{0, 0.5}, {10, 0.5}, {11, 5}, {20, 5}, {21, 10}, {30, 10}, {31, 100}, {500, 100}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.completed);
        complete(row.completed);
        economy->SetMoneyValue(0);
        // Ten taps, because one tap at 0.5 would not show in a whole number; together they make 5.
        for (int i = 0; i < 10; ++i)
            taps->Emit(glm::vec3(0.0f));
        EXPECT_EQ(economy->MoneyCurrentValue(), static_cast<std::int64_t>(row.perTap * 10));
    }
    // The money booster doubles a tap; taps pay while a rewarded video pauses the economy.
    save.LevelSaveData = {};
    // The rows left 500 entries behind, so the list is emptied first. At 21 levels a tap pays 10,
    // and the booster makes it 20.
    complete(21);
    economy->SetMoneyValue(0);
    results->Emit({RewardedAdSourceType::InGameMultiplier, AdRewardedResultType::Completed});
    wantToShow->Emit(RewardedAdSourceType::EndGame);
    taps->Emit(glm::vec3(0.0f));
    EXPECT_EQ(economy->MoneyCurrentValue(), 20);
}

TEST(GameplayTapTable, RowsAndFallbacks) {
    engine::ScopedLogCapture log;
    // Both bounds of a row belong to it, so 5 and 8 pay 2, and a row may hold a single count, as
    // the 9 does.
    const auto table = InGameClickSculptureConfiguration::Parse(
        R"({"moneyvariants": [{"mincl": 5, "maxcl": 8, "money": 2}, {"mincl": 9, "maxcl": 9, "money": 3}]})");
    // No row holds 2: the last row pays.
    EXPECT_EQ(table.GetClickMoneyFromNbCompletedLevel(2), 3);
    EXPECT_EQ(table.GetClickMoneyFromNbCompletedLevel(5), 2);
    EXPECT_EQ(table.GetClickMoneyFromNbCompletedLevel(8), 2);
    // A table without rows has no last row to fall back on and pays 0.
    EXPECT_EQ(InGameClickSculptureConfiguration{}.GetClickMoneyFromNbCompletedLevel(3), 0);

    const auto builtIn = InGameClickSculptureConfiguration::FromRemoteText(
        data::RemoteConfigDefaultValuesService::InGameClickSculptureConfigurationJson);
    ASSERT_EQ(builtIn.variants.size(), 4u);
    EXPECT_EQ(builtIn.variants[3], (Variant{31, -1, 100}));
    // The built-in text parses without a message, so the warnings counted below come from the bad
    // texts.
    EXPECT_TRUE(log.Sink().Lines().empty());
    // Broken JSON, an empty list, a missing list and a value of the wrong type each give the
    // complete built-in table, never a partly read one.
    for (const char* bad : {"not json", R"({"moneyvariants": []})", "{}", R"({"moneyvariants": [{"money": "x"}]})"}) {
        SCOPED_TRACE(bad);
        // Cleared for each text, so the count of one warning holds for that text alone.
        log.Sink().Clear();
        EXPECT_EQ(InGameClickSculptureConfiguration::FromRemoteText(bad), builtIn);
        EXPECT_EQ(log.Sink().Messages(engine::LogLevel::Warning).size(), 1u);
    }
}

}  // namespace
}  // namespace gameplay
