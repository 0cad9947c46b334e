#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "contracts/gameplay/startup_signals.h"
#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_result_data.h"
#include "contracts/levels/level_save_data.h"
#include "contracts/services/rate_application_signals.h"
#include "data/catalogue/game_configuration.h"
#include "data/preferences/testing/preference_fakes.h"
#include "data/save/baselode_user_installer.h"
#include "data/save/config_paths.h"
#include "data/save/game_save_services.h"
#include "data/save/testing/save_fakes.h"
#include "data/save/user_installer.h"
#include "data/save/user_save_data_json.h"
#include "framework/io_service.h"
#include "platform/di/container.h"
#include "platform/engine/files.h"
#include "platform/engine/log.h"
#include "platform/engine/paths.h"
#include "platform/engine/testing/faulty_files.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/engine/testing/scoped_time.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/testing/faulty_sqlite.h"
#include "platform/rx/rx.h"

// Several runs of the game's writers (the save after each game, the preferences after each switch and each end
// of a level) with one file operation of a run struck in turn: failed, torn, cut, or the disk full from there on.
// No failure may escape a writer, and what one run leaves must start the next without losing what was stored.

namespace data {
namespace {

namespace fs = std::filesystem;
using engine::testing::FaultPlan;
using engine::testing::FileFault;
using levels::CategoryConfigurationData;
using levels::LevelConfigData;
using levels::LevelResultData;
using levels::LevelSaveData;
using Json = UserSaveDataJson<LevelSaveData>;
using Kind = FileFault::Kind;

// One way of going wrong, struck at every operation in turn.
struct Shape {
    const char* name;
    FileFault fault;
};

void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.name;
}

class DataWritesUnderFaults : public ::testing::TestWithParam<Shape> {
protected:
    DataWritesUnderFaults() { prefs::Preferences::CloseDefault(); }
    ~DataWritesUnderFaults() override { prefs::Preferences::CloseDefault(); }

    // One start of the game: the user module over the real files and the process-wide preference store.
    void Start() {
        container = std::make_unique<di::Container>();
        auto& c = *container;
        c.Bind<framework::IIoService>().To<framework::IoService>();
        c.Bind<screens::IGameCompletedStream<LevelConfigData, LevelResultData>>().FromInstance(games);
        c.Bind<IGameConfigurationStream<LevelConfigData, CategoryConfigurationData>>().FromInstance(catalogues);
        c.Bind<rx::IObservable<gameplay::WantToInitializeUserSaveDataInfo>>().FromInstance(requests);
        c.Bind<ISaveConversionSettings>().FromInstance(settings);
        c.Bind<screens::IEndGameTriggerStream>().FromInstance(endGame);
        toggles.Bind(c);
        c.Bind<rx::IObservable<services::RateApplicationAccepted>>().FromInstance(
            std::make_shared<rx::Subject<services::RateApplicationAccepted>>());
        c.Bind<rx::IObservable<services::RateApplicationRefused>>().FromInstance(
            std::make_shared<rx::Subject<services::RateApplicationRefused>>());
        c.BindContracts<SaveService>();
        c.BindContracts<SaveConverterService>();
        c.Install<UserInstaller<LevelConfigData, CategoryConfigurationData, LevelResultData, LevelSaveData>>();
        c.Install<BaselodeUserInstaller<LevelConfigData, LevelSaveData>>();
        c.Start();
    }

    // A finished level: its save, the end-of-level counters, and a switch of the music on the way.
    void Play(const std::string& levelId) {
        games->results.OnNext(testing::WinOf(testing::MakeLevel(levelId), 1.0f, "t"));
        endGame->Emit();
        toggles.music->Emit();
    }

    void Quit() {
        container.reset();
        prefs::Preferences::CloseDefault();
    }

    std::shared_ptr<UserSaveData<LevelSaveData>> CurrentSave() {
        return container->Resolve<rx::IReadOnlyReactiveProperty<CurrentUserSaveData<LevelSaveData>>>()->Value();
    }
    IUserAccountAndPreferencesController& Account() {
        return *container->Resolve<IUserAccountAndPreferencesController>();
    }

    static std::set<std::string> Levels(const UserSaveData<LevelSaveData>& save) {
        std::set<std::string> ids;
        for (const auto& [id, entry] : save.LevelSaveData)
            ids.insert(id);
        return ids;
    }

    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // The levels of the save and of every copy kept beside it.
    std::set<std::string> LevelsOnStorage() const {
        std::set<std::string> ids;
        framework::IoService io;
        for (const auto& name : Entries()) {
            if (name.rfind("userSaveData2.json", 0) != 0)
                continue;
            try {
                if (const auto save = Json::Parse(io.ReadFile(engine::Paths::Join(folder.Path(), name)), name)) {
                    for (const auto& [id, entry] : save->LevelSaveData)
                        ids.insert(id);
                }
            } catch (const std::exception&) {
                // A copy of a file that was no save.
            }
        }
        return ids;
    }

    // A history of four runs: two games, then three with the fault armed, then one more, then a last start
    // that reads what is stored.
    void Live(const FileFault& fault) {
        Start();
        Play("L1");
        Play("L2");
        Quit();

        plan.Arm(fault);
        EXPECT_NO_THROW({
            Start();
            Play("L3");
            Play("L4");
            Play("L5");
            Quit();
        });
        struckOperations = plan.Operations();
        plan.Disarm();

        Start();
        for (const auto& name : Entries())
            EXPECT_FALSE(engine::Files::IsTemporaryName(name)) << name;
        Play("L6");
        const auto levels = Levels(*CurrentSave());
        const std::int32_t gamesPlayed = Account().TotalSessionsCompleted().Value().GamesCount;
        const bool music = Account().MusicToggled().Value().Toggled;
        Quit();

        // What a run held, the next one reads.
        Start();
        EXPECT_EQ(Levels(*CurrentSave()), levels);
        EXPECT_EQ(Account().TotalSessionsCompleted().Value().GamesCount, gamesPlayed);
        EXPECT_EQ(Account().MusicToggled().Value().Toggled, music);
        Quit();

        // No progress is lost: the save or a copy beside it holds every level stored before the struck run,
        // and every level of it as well unless the process died or the disk stayed full.
        const std::set<std::string> onStorage = LevelsOnStorage();
        std::vector<std::string> expected = {"L1", "L2", "L6"};
        if (fault.kind != Kind::Cut && !fault.lasting)
            expected.insert(expected.end(), {"L3", "L4", "L5"});
        for (const auto& id : expected)
            EXPECT_TRUE(onStorage.contains(id)) << id;
        if (fault.kind != Kind::Cut && !fault.lasting) {
            EXPECT_EQ(gamesPlayed, 6);
        }
        EXPECT_GE(gamesPlayed, 3);
        // The preference store is never taken for a foreign file.
        EXPECT_FALSE(fs::exists(engine::Paths::Join(folder.Path(), "preferences.db.corrupt")));
    }

    void Clear() {
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            fs::remove_all(entry.path());
    }

    engine::ScopedVirtualTime time;
    engine::ScopedTempDataFolder folder;
    engine::ScopedLogCapture log;
    FaultPlan plan;
    engine::testing::FaultySystemFiles files{plan};
    engine::ScopedSystemFiles filesScope{files};
    prefs::testing::ScopedFaultySqlite sqliteScope{plan};
    std::int64_t struckOperations = 0;

    std::shared_ptr<testing::FakeGameCompletedStream> games = std::make_shared<testing::FakeGameCompletedStream>();
    std::shared_ptr<testing::FakeGameConfigurationStream> catalogues =
        std::make_shared<testing::FakeGameConfigurationStream>();
    std::shared_ptr<rx::Subject<gameplay::WantToInitializeUserSaveDataInfo>> requests =
        std::make_shared<rx::Subject<gameplay::WantToInitializeUserSaveDataInfo>>();
    std::shared_ptr<testing::FakeConversionSettings> settings = std::make_shared<testing::FakeConversionSettings>();
    std::shared_ptr<testing::SubjectStream<screens::IEndGameTriggerStream>> endGame =
        testing::MakeStream<screens::IEndGameTriggerStream>();
    testing::ToggleStreams toggles;
    std::unique_ptr<di::Container> container;
};

TEST_P(DataWritesUnderFaults, NoFailureEscapesAWriterAndNothingStoredIsLost) {
    Live({});
    const std::int64_t operations = struckOperations;
    ASSERT_GT(operations, 100);

    for (std::int64_t at = 0; at < operations; ++at) {
        SCOPED_TRACE(fmt::format("operation {} of {}", at, operations));
        Clear();
        FileFault fault = GetParam().fault;
        fault.at = at;
        Live(fault);
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, DataWritesUnderFaults,
                         ::testing::Values(Shape{"InputOutputError", {Kind::Fail, EIO}},
                                           Shape{"FullDisk", {Kind::Fail, ENOSPC, 0, true}},
                                           Shape{"TornWrite", {Kind::Tear, EIO}}, Shape{"Crash", {Kind::Cut}}),
                         [](const ::testing::TestParamInfo<Shape>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace data
