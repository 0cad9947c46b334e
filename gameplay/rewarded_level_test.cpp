// A level played headless through the economy and the rewarded offers: accrual, taps, a booster offer taken by
// video and the end-of-level bonus doubled by video, each paying what its formula says.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "carving/super_mesh_shaper_settings.h"
#include "contracts/ads/ad_show_streams.h"
#include "data/remote_config/remote_config_default_values_service.h"
#include "data/save/testing/save_fakes.h"
#include "framework/di_container_extensions.h"
#include "gameplay/debug/debug_options.h"
#include "gameplay/economy/economy_saves.h"
#include "gameplay/economy/user_attributes_controller.h"
#include "gameplay/rewards/end_game_reward_streams.h"
#include "gameplay/rewards/in_game_click_sculpture.h"
#include "gameplay/rewards/rewarded_offers.h"
#include "gameplay/testing/map_config.h"
#include "gameplay/testing/reward_fakes.h"
#include "platform/di/container.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/engine/testing/scoped_time.h"
#include "screens/testing/screen_fakes.h"

namespace gameplay {
namespace {

using ads::AdRewardedResultType;
using ads::RewardedAdSourceType;
using Extensions = framework::DiContainerExtensions;
using screens::MenuType;
using screens::TransitionState;
using screens::testing::MakeStream;
using screens::testing::SubjectStream;
using Results = ads::IAdRewardedResultStream<RewardedAdSourceType>;
using WantToShow = ads::IWantToShowRewardedStream<RewardedAdSourceType>;
using BoosterDispatcher =
    InGameBoosterRewardedStream<IWantToRequestInGameSpeedRewardedStream, InGameSpeedOffer>::Dispatcher;

// An empty list of running-level saves: no level is in progress when the economy starts.
class AllRunningLevels final : public IAllSavesRunningLevels {
public:
    std::vector<SaveRunningLevelPtr> saves;
    std::vector<SaveRunningLevelPtr>& AllSaves() override { return saves; }
};

// Puts the real economy and offer streams between faked edges: configuration, menus, buttons and
// the advertising layer. A test acts on the edges and reads the balance, which follows from the
// amounts configured here and the virtual clock.
class GameplayRewardedLevel : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the container and the economy are released while the
    // folder, log and virtual clock still exist.
    engine::ScopedTempDataFolder folder;
    engine::ScopedLogCapture log;
    // With the test stepping the clock, money earned per second is an exact number and does not
    // depend on how fast the test runs.
    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    std::shared_ptr<data::testing::FakeIoService> io = std::make_shared<data::testing::FakeIoService>();
    // The expected balances rest on these: a speed booster of 20 lasting 20 s, a bonus that is
    // half the level's gain, and a video that doubles it. Changing one of them changes the sums in
    // the tests.
    std::shared_ptr<testing::MapConfig> config = std::make_shared<testing::MapConfig>(
        std::map<std::string, std::string, std::less<>>{{"user_attributes_start_money_amount", "0"},
                                                        {"user_attributes_offline_seconds_per_level", "1800"},
                                                        {"user_attributes_offline_min_seconds", "60"},
                                                        {"user_attributes_offline_division", "10"},
                                                        {"in_game_booster_speed", "20"},
                                                        {"in_game_booster_speed_time", "20"},
                                                        {"in_game_booster_strength", "40"},
                                                        {"in_game_booster_strength_time", "20"},
                                                        {"in_game_booster_money_per_pieces", "40"},
                                                        {"in_game_booster_money_per_pieces_time", "20"},
                                                        {"in_game_booster_multiplier", "2"},
                                                        {"in_game_booster_money_time", "60"},
                                                        {"end_game_bonus_divider", "2"},
                                                        {"end_game_rewarded_multiplier", "2"},
                                                        {"ads_frictionless", "true"}});
    std::shared_ptr<rx::Subject<WantToInitializeUserAttributes>> requests =
        std::make_shared<rx::Subject<WantToInitializeUserAttributes>>();
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menu =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    std::shared_ptr<SubjectStream<WantToShow>> wantToShow = MakeStream<WantToShow>();
    std::shared_ptr<SubjectStream<Results>> results = MakeStream<Results>();
    std::shared_ptr<SubjectStream<UserAttributesController::LoadGameLevelStream>> loads =
        MakeStream<UserAttributesController::LoadGameLevelStream>();
    std::shared_ptr<SubjectStream<IClickInGameSculptureStream>> taps = MakeStream<IClickInGameSculptureStream>();
    std::shared_ptr<testing::FakeRewardedReadiness> readiness = std::make_shared<testing::FakeRewardedReadiness>();
    std::shared_ptr<testing::FakePopupStates> popups = std::make_shared<testing::FakePopupStates>();
    std::shared_ptr<testing::FakeButton> speedButton = std::make_shared<testing::FakeButton>();
    std::shared_ptr<testing::FakeButton> endGameButton = std::make_shared<testing::FakeButton>();
    // The speed offer's root. The test fires its enter subject itself to announce the offer as
    // shown.
    std::shared_ptr<BoosterDispatcher> speedRoot = std::make_shared<BoosterDispatcher>();
    di::Container container;
    std::shared_ptr<UserAttributesController> economy;

    // Fakes are bound first, then the streams and controllers under test. The economy is asked to
    // initialize after the container has started, since a plain subject does not replay a request
    // to late subscribers.
    void SetUp() override {
        auto& c = container;
        c.Bind<framework::IIoService>().FromInstance(io);
        c.Bind<data::IConfigValuesService>().FromInstance(config);
        c.Bind<rx::IObservable<WantToInitializeUserAttributes>>().FromInstance(requests);
        c.Bind<screens::ICurrentMenuStateController, screens::ICurrentMenuStateStream>().FromInstance(menu);
        c.Bind<WantToShow>().FromInstance(wantToShow);
        c.Bind<Results>().FromInstance(results);
        c.Bind<UserAttributesController::LoadGameLevelStream>().FromInstance(loads);
        c.Bind<IAllSavesRunningLevels>().FromInstance(std::make_shared<AllRunningLevels>());
        c.Bind<carving::SuperMeshShaperFromIndependentMeshSettings>().FromInstance(
            std::make_shared<carving::SuperMeshShaperFromIndependentMeshSettings>());
        c.Bind<IClickInGameSculptureStream>().FromInstance(taps);
        // A default save has no completed level, which fixes the worth of a tap at 0.5.
        c.Bind<UserAttributesController::CurrentSave>().FromInstance(
            std::make_shared<rx::ReactiveProperty<data::CurrentUserSaveData<levels::LevelSaveData>>>(
                data::UserSaveData<levels::LevelSaveData>::CreateDefault()));
        // Uses the application's own default text, so a changed default for taps could change the
        // 0.5 that the test expects.
        c.Bind<UserAttributesController::ClickConfiguration>().FromInstance(
            std::make_shared<rx::ReactiveProperty<InGameClickSculptureConfiguration>>(
                InGameClickSculptureConfiguration::FromRemoteText(
                    data::RemoteConfigDefaultValuesService::InGameClickSculptureConfigurationJson)));
        c.Bind<ads::IAdIsRewardedVideoReadyController>().FromInstance(readiness);
        c.Bind<RewardedOfferStream::PopupStates>().FromInstance(popups);
        c.Bind<ui::IClickStream>().WithId(std::string(InGameSpeedOffer::ButtonId)).FromInstance(speedButton);
        c.Bind<BoosterDispatcher>().WithId(std::string(InGameSpeedOffer::RootId)).FromInstance(speedRoot);
        c.Bind<ui::IClickStream>()
            .WithId(std::string(WantToRequestEndGameRewardedStream::ButtonId))
            .FromInstance(endGameButton);
        Extensions::BindStream<EndGameCollectRewardedStream>(c);
        // The test keeps no handle on this stream, so it stays silent and the bonus is collected
        // through the video path.
        c.Bind<IEndGameCollectNoRewardedStream>().FromInstance(MakeStream<IEndGameCollectNoRewardedStream>());
        Extensions::BindStream<WantToRequestInGameSpeedRewardedStream>(c);
        Extensions::BindStream<WantToRequestEndGameRewardedStream>(c);
        Extensions::BindStream<LoadedUserAttributesStream>(c);
        Extensions::BindController<UserAttributesController>(c);
        Extensions::BindStream<UserAttributesUpdateStream>(c);
        Extensions::BindController<SaveUserAttributesController>(c);
        c.Start();
        economy = c.Resolve<UserAttributesController>();
        requests->OnNext({});
        Frames(1);
    }
    // A frame is 100 ms, so ten frames make a second.
    void Frames(int count) { loop.StepFrames(count, std::chrono::milliseconds(100)); }
    // What the advertising layer does with a true request: show the video, then report it completed.
    void WatchVideo(RewardedAdSourceType source) {
        // The show event comes before the frames because it is what pauses the economy; at 4 units
        // a second the 3 s of video would otherwise add 12.
        wantToShow->Emit(source);
        Frames(30);  // the economy stands still meanwhile
        results->Emit({source, AdRewardedResultType::Completed});
    }
};

// Follows one balance through the whole level, 0, 40, 42, 152 and 304, with a check after each
// source of money.
TEST_F(GameplayRewardedLevel, TapsABoosterByVideoAndTheDoubledBonusPayWhatTheFormulasSay) {
    std::vector<bool> speedRequests, endGameRequests;
    // Plays the advertising layer inside the click: the handler shows the video and reports the
    // result before Click() returns, so the booster can be checked right after it. A request
    // carrying false would be recorded without a video.
    auto speed = rx::From(container.Resolve<IWantToRequestInGameSpeedRewardedStream>()).Subscribe([&](bool ready) {
        speedRequests.push_back(ready);
        if (ready)
            WatchVideo(RewardedAdSourceType::InGameSpeed);
    });
    auto endGame = rx::From(container.Resolve<IWantToRequestEndGameRewardedStream>()).Subscribe([&](bool ready) {
        endGameRequests.push_back(ready);
        if (ready)
            WatchVideo(RewardedAdSourceType::EndGame);
    });
    // Set before either click, as the handlers play a video just for a true request.
    readiness->ready.SetValue(true);

    // The level is loaded before the in-game menu is reached; accrual is counted from the settled
    // menu with the first phase at 1.
    loads->Emit({data::testing::MakeLevel("L1"), {}});
    menu->Set(MenuType::SplashMenu, MenuType::InGameMenu, TransitionState::Done);
    economy->FirstPhaseValue().SetValue(1.0);
    Frames(100);  // 10 s at 4 units a second
    EXPECT_EQ(economy->MoneyCurrentValue(), 40);
    for (int i = 0; i < 4; ++i)
        taps->Emit(glm::vec3(0.0f));  // 0 completed levels: 0.5 a tap
    EXPECT_EQ(economy->MoneyCurrentValue(), 42);

    // The speed offer shows, the player taps it, the video completes: speed 20 for 20 s.
    speedRoot->BaseLayerShowEnterSubject.OnNext();
    speedButton->Click();
    // Exactly one request for one click; showing the offer by itself made none.
    EXPECT_EQ(speedRequests, std::vector<bool>{true});
    EXPECT_TRUE(economy->InGameSpeedBooster());
    EXPECT_EQ(economy->MoneyCurrentValue(), 42);  // nothing accrued during the video
    // The 5 s stay inside the booster's 20 s, so the raised rate holds for all fifty frames and
    // adds 22 × 5 = 110.
    Frames(50);                                   // 5 s at 1 + 1 + (20 − 1) + 1 = 22 units a second
    EXPECT_EQ(economy->MoneyCurrentValue(), 42 + 110);

    // The level ends; on the end-of-level screen the bonus (152 / 2) is doubled by a video.
    economy->FirstPhaseValue().SetValue(0.0);
    menu->Set(MenuType::InGameMenu, MenuType::EndGameMenu, TransitionState::Done);
    // The gain covers the whole level, taps and booster included: 40 + 2 + 110 = 152. The bonus is
    // known at this point but not yet in the balance.
    EXPECT_EQ(economy->MoneyGainLastLevel(), 152);
    EXPECT_EQ(economy->MoneyBonusEndGameValue(), 76);
    endGameButton->Click();
    EXPECT_EQ(endGameRequests, std::vector<bool>{true});
    // The doubled bonus, 76 × 2, is added once; the plain 76 is not paid on top, which would give
    // 380.
    EXPECT_EQ(economy->MoneyCurrentValue(), 152 + 152);
    // Both handlers refer to local variables, so they are released before those go out of scope.
    speed->Dispose();
    endGame->Dispose();
}

// The debug options reach the running economy: a grant of the default amount, and each booster at once, as after
// its video.
TEST_F(GameplayRewardedLevel, TheDebugOptionsGrantMoneyAndStartBoosters) {
    // Stops the test at once if the shared instance is another economy, since the later checks
    // would then say nothing about the debug options.
    ASSERT_EQ(UserAttributesController::Instance(), economy.get());
    // Read and not assumed, so the check holds for any start amount.
    const std::int64_t before = economy->MoneyCurrentValue();
    DebugOptions::Instance().AddMoney();
    EXPECT_EQ(economy->MoneyCurrentValue(), before + 1000000);
    std::vector<BoosterState> started;
    // Subscribed after the grant and before the first start, so the list holds what the options
    // below trigger.
    auto states = rx::From(container.Resolve<IBoosterStateStream>()).Subscribe([&](const BoosterState& state) {
        started.push_back(state);
    });
    DebugOptions& options = DebugOptions::Instance();
    options.StartBoosterSpeed();
    options.StartBoosterStrength();
    options.StartBoosterMoneyPerPieces();
    options.StartBoosterMoneyMultiplier();
    EXPECT_TRUE(economy->InGameSpeedBooster());
    EXPECT_TRUE(economy->InGameStrengthBooster());
    EXPECT_TRUE(economy->InGameMoneyPerPiecesBooster());
    EXPECT_TRUE(economy->InGameMoneyBooster());
    EXPECT_EQ(economy->InGameMoneyBoosterValue(), 2);
    // The whole list is compared, so an extra event, such as one booster ending another, would
    // fail the test as well as a wrong order.
    const std::vector<BoosterState> expected{{BoosterType::Speed, true},
                                             {BoosterType::Strength, true},
                                             {BoosterType::MoneyPerPieces, true},
                                             {BoosterType::MoneyMultiplier, true}};
    EXPECT_EQ(started, expected);
    states->Dispose();
}

}  // namespace
}  // namespace gameplay
