// The economy's per-frame accrual, and a purchase with the economy file it writes (real files in a temporary
// folder). Each benchmark checks the economy's result before it times.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "carving/super_mesh_shaper_settings.h"
#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/gameplay/running_levels.h"
#include "framework/di_container_extensions.h"
#include "framework/io_service.h"
#include "gameplay/economy/economy_saves.h"
#include "gameplay/economy/user_attributes_controller.h"
#include "gameplay/rewards/end_game_reward_streams.h"
#include "gameplay/rewards/in_game_click_sculpture.h"
#include "gameplay/testing/map_config.h"
#include "platform/di/container.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/engine/testing/scoped_time.h"
#include "screens/testing/screen_fakes.h"

namespace {

using namespace gameplay;
using ads::RewardedAdSourceType;
using screens::testing::MakeStream;

class AllRunningLevels final : public IAllSavesRunningLevels {
public:
    std::vector<SaveRunningLevelPtr> saves;
    std::vector<SaveRunningLevelPtr>& AllSaves() override { return saves; }
};

// The economy with its saves over the real file service, every remote value at its built-in default.
struct EconomyWorld {
    // Members are built in this order and destroyed in reverse, so the folder, log, time and loop
    // exist before the container starts and outlast it.
    engine::ScopedTempDataFolder folder;
    engine::ScopedLogCapture log;
    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    // Values are held as text, as the map's type shows. The start amount of 0 matters to the
    // accrual check, which compares the whole balance with what was earned.
    std::shared_ptr<testing::MapConfig> config =
        std::make_shared<testing::MapConfig>(std::map<std::string, std::string, std::less<>>{
            {"user_attributes_start_money_amount", "0"},
            {"in_game_tool_quantity_price_ratio", "1"},
            {"in_game_tool_speed_price_ratio", "4"},
            {"in_game_tool_strength_price_ratio", "6"},
            {"in_game_tool_money_per_piece_price_ratio", "8"},
            {"in_game_tool_offline_price_ratio", "10"},
            {"in_game_time_per_level_target_at_equilibrium", "600"},
            {"user_attributes_offline_seconds_per_level", "1800"},
            {"user_attributes_offline_max_time_seconds", "86400"},
            {"user_attributes_offline_min_seconds", "60"},
            {"user_attributes_offline_division", "10"},
            {"in_game_booster_multiplier", "2"},
            {"in_game_booster_money_time", "60"},
        });
    // Kept as a member so that the constructor can send the request itself once the container has
    // started.
    std::shared_ptr<rx::Subject<WantToInitializeUserAttributes>> requests =
        std::make_shared<rx::Subject<WantToInitializeUserAttributes>>();
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menu =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    std::shared_ptr<carving::SuperMeshShaperFromIndependentMeshSettings> settings =
        std::make_shared<carving::SuperMeshShaperFromIndependentMeshSettings>();
    di::Container container;
    // Declared after the container, so this reference is released before the container is
    // destroyed.
    std::shared_ptr<UserAttributesController> economy;

    // The order matters: all bindings come before Start, and the request and the menu change come
    // after it, when the controller exists to react to them.
    EconomyWorld() {
        using Extensions = framework::DiContainerExtensions;
        auto& c = container;
        c.Bind<framework::IIoService>().FromInstance(std::make_shared<framework::IoService>());
        c.Bind<data::IConfigValuesService>().FromInstance(config);
        c.Bind<rx::IObservable<WantToInitializeUserAttributes>>().FromInstance(requests);
        c.Bind<screens::ICurrentMenuStateController>().FromInstance(menu);
        // The world keeps no handle to the streams made in place here and below, so the benchmarks
        // send nothing through them: no advert result, level load, click or reward disturbs the
        // figures.
        c.Bind<ads::IWantToShowRewardedStream<RewardedAdSourceType>>().FromInstance(
            MakeStream<ads::IWantToShowRewardedStream<RewardedAdSourceType>>());
        c.Bind<ads::IAdRewardedResultStream<RewardedAdSourceType>>().FromInstance(
            MakeStream<ads::IAdRewardedResultStream<RewardedAdSourceType>>());
        c.Bind<UserAttributesController::LoadGameLevelStream>().FromInstance(
            MakeStream<UserAttributesController::LoadGameLevelStream>());
        c.Bind<IAllSavesRunningLevels>().FromInstance(std::make_shared<AllRunningLevels>());
        c.Bind<carving::SuperMeshShaperFromIndependentMeshSettings>().FromInstance(settings);
        c.Bind<IClickInGameSculptureStream>().FromInstance(MakeStream<IClickInGameSculptureStream>());
        // A property holding a default-constructed save: no level has been loaded.
        c.Bind<UserAttributesController::CurrentSave>().FromInstance(
            std::make_shared<rx::ReactiveProperty<data::CurrentUserSaveData<levels::LevelSaveData>>>());
        c.Bind<UserAttributesController::ClickConfiguration>().FromInstance(
            std::make_shared<rx::ReactiveProperty<InGameClickSculptureConfiguration>>());
        c.Bind<IEndGameCollectRewardedStream>().FromInstance(MakeStream<IEndGameCollectRewardedStream>());
        c.Bind<IEndGameCollectNoRewardedStream>().FromInstance(MakeStream<IEndGameCollectNoRewardedStream>());
        Extensions::BindStream<LoadedUserAttributesStream>(c);
        Extensions::BindController<UserAttributesController>(c);
        Extensions::BindStream<UserAttributesUpdateStream>(c);
        Extensions::BindController<SaveUserAttributesController>(c);
        c.Start();
        economy = c.Resolve<UserAttributesController>();
        // A subject does not replay values to later subscribers, so a request sent before Start
        // would be lost.
        requests->OnNext({});
        loop.StepFrames(1, std::chrono::milliseconds(16));
        menu->Set(screens::MenuType::LevelMenu, screens::MenuType::InGameMenu, screens::TransitionState::Done);
    }
};

// One frame of accrual with a phase running and the money multiplier on: the work of every in-game frame.
void BM_AccrualPerFrame(benchmark::State& state) {
    EconomyWorld world;
    world.economy->FirstPhaseValue().SetValue(1.0);
    world.economy->StartBoosterMoneyMultiplier();
    // 10 s at 60 frames a second: 4 units a second, doubled.
    for (int i = 0; i < 600; ++i)
        world.economy->AccrueFrame(1.0f / 60.0f);
    // The balance starts at 0, so 600 frames must leave exactly 10 x 4 x 2 = 80. Without the
    // multiplier it would be 40, and the run would stop here rather than time the wrong work.
    if (world.economy->MoneyCurrentValue() != 80) {
        state.SkipWithError("the accrual does not give 8 units a second");
        return;
    }
    // Only AccrueFrame is called, with the frame time passed in, so the cost of the frame loop is
    // not part of the figure.
    for (auto _ : state)
        world.economy->AccrueFrame(1.0f / 60.0f);
    benchmark::DoNotOptimize(world.economy->MoneyCurrentValue());
}
BENCHMARK(BM_AccrualPerFrame);

// One bought level of the number of picks, with "userAttributes.json" written whole (temporary file, sync,
// rename). 998 levels can be bought, so the run stops there.
void BM_PurchaseWithFileWrite(benchmark::State& state) {
    EconomyWorld world;
    // Fills the balance so that money does not limit the purchases; the check below counts down
    // from this same maximum.
    world.economy->SetMoneyValue(UserAttributesController::MAX_NUMBER_VALUE);
    world.economy->IncreasePicksNumber(1);
    const std::string path = UserAttributes::ConfigPath();
    // The file is read straight after the purchase with no frame stepped between, so the check can
    // pass only if the purchase has written it before returning.
    const auto saved = nlohmann::json::parse(framework::IoService().ReadFile(path));
    // Compares both sides of the purchase: the level on disk went from 1 to 2, and the balance in
    // memory fell by the price of 600.
    if (saved["pickNumberLevel"] != 2 ||
        world.economy->MoneyCurrentValue() != UserAttributesController::MAX_NUMBER_VALUE - 600) {
        state.SkipWithError("a purchase did not take 600 and write level 2");
        return;
    }
    for (auto _ : state)
        world.economy->IncreasePicksNumber(1);
    // The check bought level 2 and each iteration should add one more, so 500 iterations must end
    // at level 502. A refused purchase would leave the level short and the timing meaningless.
    if (world.economy->PicksNumberLevel()->Value() != 2 + static_cast<std::int64_t>(state.iterations()))
        state.SkipWithError("a purchase was not made");
}
// The count is fixed because the library would otherwise choose its own, which could run past the
// last level. With the checked purchase, a run buys 501 levels, within the 998 available.
BENCHMARK(BM_PurchaseWithFileWrite)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
