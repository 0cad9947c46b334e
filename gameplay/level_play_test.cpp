/*
 * Plays levels through the real economy, save and carving controllers, wired together in a
 * container, while taps, collects, configuration values and start-up signals come from the test
 * doubles below. Run builds the container, starts it and fires the start-up signals; Play then
 * loads the level, and StepUntil advances the engine loop until a condition holds. Stop disposes
 * the container. The data folder, configuration and settings belong to the fixture and outlive a
 * run, so Stop followed by Run acts as an application restart that reads the earlier save files.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>

#include "carving/super_mesh_shaper_controller.h"
#include "carving/super_mesh_shaper_installer.h"
#include "carving/super_mesh_shaper_settings.h"
#include "carving/testing/carving_world.h"
#include "contracts/gameplay/running_levels.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/gameplay/user_attributes.h"
#include "framework/di_container_extensions.h"
#include "framework/io_service.h"
#include "gameplay/economy/economy_saves.h"
#include "gameplay/economy/economy_saves_json.h"
#include "gameplay/economy/user_attributes_controller.h"
#include "gameplay/rewards/end_game_reward_streams.h"
#include "gameplay/rewards/in_game_click_sculpture.h"
#include "platform/di/container.h"
#include "platform/engine/obj_mesh_file.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/rx/rx.h"

namespace gameplay {
namespace {

using Controller = carving::SuperMeshShaperFromIndependentMeshController;
using Extensions = framework::DiContainerExtensions;
using Flags = std::tuple<double, double, double>;

// Subscribers get a real subscription to a subject on which these tests emit nothing, so the
// economy can be wired up without a tap ever arriving.
class NoTaps final : public IClickInGameSculptureStream {
public:
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<glm::vec3> observer) override {
        return subject.Subscribe(std::move(observer));
    }
    rx::Subject<glm::vec3> subject;
};

// One template stands in for both collect streams. TInterface must declare a virtual Subscribe for
// rx::Unit observers, otherwise the override below does not compile.
template <class TInterface>
class NoCollect final : public TInterface {
public:
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<rx::Unit> observer) override {
        return subject.Subscribe(std::move(observer));
    }
    rx::Subject<rx::Unit> subject;
};

// The remote values of the economy at their built-in defaults, and a carving curve short enough for a level of
// a few seconds.
class LevelPlayConfig final : public data::IConfigValuesService {
public:
    // The map is public so that a test can change a value before Run. The transparent comparator
    // std::less<> lets Get search with a string_view without first building a string.
    std::map<std::string, double, std::less<>> values{
        {"user_attributes_start_money_amount", 0},
        {"in_game_tool_quantity_price_ratio", 1},
        {"in_game_tool_speed_price_ratio", 4},
        {"in_game_tool_strength_price_ratio", 6},
        {"in_game_tool_money_per_piece_price_ratio", 8},
        {"in_game_tool_offline_price_ratio", 10},
        {"user_attributes_offline_seconds_per_level", 1800},
        {"user_attributes_offline_max_time_seconds", 86400},
        {"user_attributes_offline_min_seconds", 60},
        {"user_attributes_offline_division", 10},
        {"end_game_bonus_divider", 2},
        {"end_game_rewarded_multiplier", 2},
        {"in_game_booster_multiplier", 2},
        {"in_game_booster_money_time", 60},
        {"in_game_booster_strength", 40},
        {"in_game_booster_strength_time", 20},
        {"in_game_booster_speed", 20},
        {"in_game_booster_speed_time", 20},
        {"in_game_booster_money_per_pieces", 40},
        {"in_game_booster_money_per_pieces_time", 20},
        {"in_game_time_per_level_min", 2},
        {"in_game_time_per_level_max", 16},
        {"in_game_time_per_level_target_at_equilibrium", 8},
        {"in_game_time_per_level_tool_level_ratio_importance", 0.1},
        {"in_game_time_per_level_phase_1_ratio", 0.5},
        {"in_game_time_per_level_phase_2_ratio", 0.25},
        {"in_game_time_per_level_phase_3_ratio", 0.25},
    };
    // Throws on an unknown key, so a value that the game asks for and the map lacks shows up as an
    // exception rather than as a silent zero.
    double Get(std::string_view key) {
        const auto found = values.find(key);
        if (found == values.end())
            throw std::logic_error("no remote value for " + std::string(key));
        return found->second;
    }
    // std::to_string prints a double with six decimals, so 2 is returned as "2.000000" and 0.1 as
    // "0.100000".
    std::string GetStringValue(std::string_view key) override { return std::to_string(Get(key)); }
    // The cast drops the fraction, here and in GetIntValue: 0.5 becomes 0. Ratios keep their value
    // only through GetDoubleValue.
    std::int64_t GetLongValue(std::string_view key) override { return static_cast<std::int64_t>(Get(key)); }
    std::int32_t GetIntValue(std::string_view key) override { return static_cast<std::int32_t>(Get(key)); }
    double GetDoubleValue(std::string_view key) override { return Get(key); }
    // Only an exact 1 counts as true; 2 or 0.5 gives false.
    bool GetBoolValue(std::string_view key) override { return Get(key) == 1; }
    void InitializeDefaultValue() override {}
};

// The subject is public because Run emits the end of loading by hand, after the container has
// started.
class LoadingCompleted final : public ILoadingCompletedStream {
public:
    rx::Subject<rx::Unit> subject;
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<rx::Unit> observer) override {
        return subject.Subscribe(std::move(observer));
    }
};

// One run of the game as far as a level goes: the real economy with its two saves over real files, the carving
// with the shipped settings on a shipped sculpture, the screens and the advertising by hand. A restart is a new
// run over the same data folder.
class GameplayLevelPlay : public ::testing::Test {
protected:
    // Declared first and therefore destroyed last, after the other members of the fixture.
    engine::testing::EngineScope engine;
    // Created once per test and not per run, which is what lets a second Run find the files of the
    // first.
    engine::ScopedTempDataFolder folder;
    engine::ScopedAssetsFolder content{std::string(TESS_CONTENT_DIR)};
    engine::ScopedLogCapture log;
    carving::testing::CarvingSceneObjects scene;
    // Each run binds this same object, so a value changed before Run applies to the container
    // built next.
    std::shared_ptr<LevelPlayConfig> config = std::make_shared<LevelPlayConfig>();
    // Constructed from the object that Load returns, so SetUp applies the avatar models to the
    // fixture's own settings.
    std::shared_ptr<carving::SuperMeshShaperFromIndependentMeshSettings> settings =
        std::make_shared<carving::SuperMeshShaperFromIndependentMeshSettings>(
            *carving::SuperMeshShaperFromIndependentMeshSettings::Load());
    // The id must equal the key under which Run registers the sculpture object.
    carving::testing::LevelPtr level = carving::testing::MakeLevel("classics_04", 4, "sandstone");

    // Made anew at every run.
    std::unique_ptr<carving::testing::CarvingNeighbours> world;
    std::shared_ptr<rx::Subject<WantToInitializeUserAttributes>> requests;
    std::shared_ptr<LoadingCompleted> loadingCompleted;
    std::unique_ptr<di::Container> container;
    std::shared_ptr<Controller> carving;
    std::shared_ptr<UserAttributesController> economy;
    // Run does not reset this counter, so it adds up over all the runs of one test.
    int endTriggers = 0;
    rx::Subscription endWatch;

    void SetUp() override { carving::testing::SetAvatarModels(*settings); }
    // A test may already have called Stop itself; the second call finds both members empty and
    // does nothing.
    void TearDown() override { Stop(); }

    // Builds one run from nothing: neighbours and signals first, then all bindings, then Start,
    // and only then the start-up signals. If a run is already active, call Stop first, because the
    // assignments here replace the old container without disposing it.
    void Run() {
        world = std::make_unique<carving::testing::CarvingNeighbours>();
        world->assets->objects["classics_04"] = carving::testing::MakeSculptureObject(
            engine::ObjMeshFile::Read(std::string(TESS_CONTENT_DIR) + "/sculptures/stack.obj"));
        requests = std::make_shared<rx::Subject<WantToInitializeUserAttributes>>();
        loadingCompleted = std::make_shared<LoadingCompleted>();
        container = std::make_unique<di::Container>();
        auto& c = *container;
        scene.Bind(c);
        world->Bind(c);
        c.Bind<framework::IIoService>().To<framework::IoService>();
        c.Bind<data::IConfigValuesService>().FromInstance(config);
        c.Bind<rx::IObservable<WantToInitializeUserAttributes>>().FromInstance(requests);
        c.Bind<ILoadingCompletedStream>().FromInstance(loadingCompleted);
        // The economy's tap and end-of-level inputs: nothing taps or collects in these levels.
        c.Bind<IClickInGameSculptureStream>().FromInstance(std::make_shared<NoTaps>());
        c.Bind<UserAttributesController::CurrentSave>().FromInstance(
            std::make_shared<rx::ReactiveProperty<data::CurrentUserSaveData<levels::LevelSaveData>>>());
        c.Bind<UserAttributesController::ClickConfiguration>().FromInstance(
            std::make_shared<rx::ReactiveProperty<InGameClickSculptureConfiguration>>());
        c.Bind<IEndGameCollectRewardedStream>().FromInstance(
            std::make_shared<NoCollect<IEndGameCollectRewardedStream>>());
        c.Bind<IEndGameCollectNoRewardedStream>().FromInstance(
            std::make_shared<NoCollect<IEndGameCollectNoRewardedStream>>());
        Extensions::BindStream<LoadedUserAttributesStream>(c);
        Extensions::BindController<UserAttributesController>(c);
        Extensions::BindStream<UserAttributesUpdateStream>(c);
        Extensions::BindController<SaveUserAttributesController>(c);
        Extensions::BindStream<UserBoughtUpgradeStream>(c);
        Extensions::BindController<RunningLevelsAllSavesRunningController>(c);
        c.Install<carving::SuperMeshShaperFromIndependentMeshInstaller>(settings);
        c.Start();
        carving = c.Resolve<Controller>();
        economy = c.Resolve<UserAttributesController>();
        // The cast selects the end-trigger interface of the carving controller as the stream to
        // watch. The lambda captures the fixture, so the subscription must end before the fixture
        // does; Stop sees to that.
        endWatch =
            rx::From(std::static_pointer_cast<screens::IEndGameTriggerStream>(carving)).Subscribe([this](rx::Unit) {
                ++endTriggers;
            });
        // The start-up chain as far as the carving needs it: the economy's answer, then the end of loading.
        requests->OnNext({});
        loadingCompleted->subject.OnNext(rx::Unit{});
        // A frame of zero length runs the loop once without adding any play time.
        engine.loop.Step(std::chrono::nanoseconds(0));
    }

    // The watch goes first, so nothing emitted while the container is being disposed can raise
    // endTriggers. The carving and economy pointers still refer to the old controllers until the
    // next Run replaces them.
    void Stop() {
        if (endWatch)
            endWatch->Dispose();
        endWatch.reset();
        if (container)
            container->Dispose();
        container.reset();
    }

    void Play() {
        world->Load(level);
        world->OpenInGame();
    }

    // The tuple follows phase order, so std::get<1> is the second phase. A value of 1 means that
    // the phase is running.
    Flags CurrentFlags() const {
        return {economy->FirstPhaseValue().Value(), economy->SecondPhaseValue().Value(),
                economy->ThirdPhaseValue().Value()};
    }

    // Frames of 0.1 s until `done`, counting the frames that began with a phase running (the economy's accrual
    // frames).
    template <class TDone>
    int StepUntil(TDone done, int limit = 3000) {
        int working = 0;
        // The condition is tested before each frame, so one that already holds costs no frame and
        // returns 0. Reaching the limit (3000 frames, or 300 s) returns normally as well, so
        // callers have to check afterwards that the condition was met.
        for (int frame = 0; frame < limit && !done(); ++frame) {
            // Read before the step, so the frame in which a phase ends still counts as a working
            // one.
            const auto [a, b, c] = CurrentFlags();
            if (a + b + c == 1.0)
                ++working;
            engine.loop.Step(std::chrono::milliseconds(100));
        }
        return working;
    }

    // Reads the file again at each call through its own IoService, so the tests see what is on
    // disk and not what a controller holds in memory.
    SaveAllRunningLevels RunningFile() const {
        return ReadAllRunningLevelsJson(framework::IoService().ReadFile(SaveAllRunningLevels::ConfigPath()));
    }
    UserAttributes EconomyFile() const {
        return ReadUserAttributesJson(framework::IoService().ReadFile(UserAttributes::ConfigPath()));
    }
};

TEST_F(GameplayLevelPlay, ALevelPlaysFromItsLoadToItsEndTriggerWithTheEconomyAndItsSaves) {
    Run();
    Play();
    // The new level's save is in the list and in the file from its start.
    ASSERT_EQ(RunningFile().AllSave().size(), 1u);
    EXPECT_EQ(RunningFile().AllSave()[0]->texture, "sandstone");

    const int working = StepUntil([&] { return endTriggers > 0; });
    // Stops the test if the wait ran into its frame limit, and also fails if the trigger fired
    // twice within the last frame.
    ASSERT_EQ(endTriggers, 1);
    EXPECT_EQ(CurrentFlags(), (Flags{0, 0, 0}));
    // With every level at 1 the money grows by 4 units a second of carving.
    EXPECT_NEAR(static_cast<double>(economy->MoneyCurrentValue()), 4.0 * 0.1 * working, 1.0);
    // Guards the money check above, which would also pass with 0 money after 0 working frames.
    // More than 30 frames means over 3 s of carving, or over 12 units of money expected.
    EXPECT_GT(working, 30);

    // The level's running save is cleared, and the economy file holds the money handed over so far.
    const SaveAllRunningLevels file = RunningFile();
    // The entry stays in the list with its level id; its progress, texture and gain go back to
    // empty values.
    ASSERT_EQ(file.AllSave().size(), 1u);
    EXPECT_EQ(file.AllSave()[0]->levelId, "classics_04");
    EXPECT_EQ(file.AllSave()[0]->progressPhase0, 0.0f);
    EXPECT_EQ(file.AllSave()[0]->progressPhase1, 0.0f);
    EXPECT_EQ(file.AllSave()[0]->texture, "");
    EXPECT_EQ(file.AllSave()[0]->moneyGain, 0);
    EXPECT_TRUE(log.Sink().Messages(engine::LogLevel::Error).empty());
}

TEST_F(GameplayLevelPlay, AHalfCarvedLevelResumesFromItsSaveAfterARestart) {
    // A long pass 2, so that a publication falls inside it.
    config->values["in_game_time_per_level_phase_2_ratio"] = 2.0;
    Run();
    Play();
    // Into pass 2, past a 5-second publication.
    StepUntil(
        [&] { return std::get<1>(CurrentFlags()) == 1.0 && carving->SecondPhase().PhaseVertexCountContinuous > 2.0f; });
    // The wait above looks at the controller in memory; this one waits until the file itself shows
    // progress in the second pass.
    StepUntil([&] { return RunningFile().AllSave()[0]->progressPhase1 > 0.0f; });
    // The level must still be open here, since reaching its end clears the save that the rest of
    // the test relies on.
    ASSERT_EQ(endTriggers, 0);
    const SaveAllRunningLevels saved = RunningFile();
    ASSERT_EQ(saved.AllSave().size(), 1u);
    // Copied by value, to be compared with the state of the second run.
    const SaveRunningLevel before = *saved.AllSave()[0];
    EXPECT_GT(before.progressPhase0, 4.4f);
    EXPECT_GT(before.moneyGain, 0);
    // The player leaves the application: the economy hands its money over to its file.
    engine.loop.SetFocus(false);
    const std::int64_t money = economy->MoneyCurrentValue();
    EXPECT_EQ(EconomyFile().MoneyLastMoneyValue(), money);
    Stop();

    Run();
    // The store read the file back; the level start takes the list's own object and resumes from it.
    IAllSavesRunningLevels& running = *container->Resolve<IAllSavesRunningLevels>();
    ASSERT_EQ(running.AllSaves().size(), 1u);
    const SaveRunningLevelPtr entry = running.AllSaves()[0];
    Play();
    // Compares pointers, so a copy with equal contents would fail.
    EXPECT_EQ(carving->CurrentSave(), entry);
    // Exact float equality works because both sides come from the saved file and no carving frame
    // has been stepped since Play.
    EXPECT_EQ(carving->FirstPhaseHeightToCarve(), before.progressPhase0);
    EXPECT_EQ(carving->SecondPhase().PhaseVertexCountContinuous, before.progressPhase1);
    EXPECT_EQ(economy->MoneyCurrentValue(), money);
    EXPECT_GE(economy->MoneyGainLastLevel(), before.moneyGain);

    // Phase 1 ends in its first working frame, pass 2 starts from its saved counter, and the level ends.
    int frames = 0;
    StepUntil([&] {
        ++frames;
        return std::get<1>(CurrentFlags()) == 1.0;
    });
    // The counter counts checks, not frames. The first check comes before any step, so six checks
    // mean five frames, or 0.5 s.
    EXPECT_EQ(frames, 6);
    const std::size_t total = carving->SortedTrianglesTotal().size();
    // Whole vertices already passed must not be queued again. With a total of 1000 and a saved
    // counter of 2.7, at most 998 may remain. It is an upper bound, not an equality, because the
    // pass may already have moved on.
    EXPECT_LE(carving->SecondPhase().SortedTrianglesOnToApply.size(),
              total - static_cast<std::size_t>(std::floor(before.progressPhase1)));
    StepUntil([&] { return endTriggers > 0; });
    // The count was 0 before the restart, so this trigger belongs to the second run.
    EXPECT_EQ(endTriggers, 1);
    EXPECT_GT(economy->MoneyCurrentValue(), money);
    EXPECT_EQ(RunningFile().AllSave()[0]->texture, "");
    // Compared with the last handed-over amount and not with MoneyCurrentValue, since no loss of
    // focus in this run has handed over the latest money.
    EXPECT_EQ(EconomyFile().MoneyLastMoneyValue(), economy->MoneyLastValue()->Value());
    EXPECT_TRUE(log.Sink().Messages(engine::LogLevel::Error).empty());
}

}  // namespace
}  // namespace gameplay
