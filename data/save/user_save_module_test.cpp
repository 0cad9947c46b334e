/*
 * Drives the level-progress save through a real dependency container: files are put in place, the
 * container is started and loads the save, completed games are pushed into a subject, and the
 * tests check the live save object, the stored files and the log. The fixture owns the fakes and
 * the container borrows them, so resetting the container and starting again plays a second run
 * over the same files. Because loading happens during the start, file contents and simulated read
 * failures have to be set before it. Writes follow each completed game synchronously, which lets
 * the tests check files right after the push. A few tests replace the in-memory files with the
 * real file service over a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/gameplay/startup_signals.h"
#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_result_data.h"
#include "contracts/levels/level_save_data.h"
#include "contracts/services/rate_application_signals.h"
#include "data/catalogue/game_configuration.h"
#include "data/preferences/preference_values.h"
#include "data/save/baselode_user_installer.h"
#include "data/save/config_paths.h"
#include "data/save/game_save_services.h"
#include "data/save/testing/save_fakes.h"
#include "data/save/user_installer.h"
#include "data/save/user_save_data_json.h"
#include "framework/io_service.h"
#include "platform/di/container.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/prefs/testing/scoped_preference_store.h"
#include "platform/rx/rx.h"

namespace data {
namespace {

using levels::CategoryConfigurationData;
using levels::LevelConfigData;
using levels::LevelResultData;
using levels::LevelSaveData;
using screens::UserLevelStatus;
using testing::FakeIoService;
using testing::MakeCatalogue;
using testing::MakeLevel;
using testing::WinOf;

using Save = UserSaveData<LevelSaveData>;
using Json = UserSaveDataJson<LevelSaveData>;
using LevelOptional = framework::Optional<std::shared_ptr<ILevelConfiguration<LevelConfigData>>>;

// Expected at the very start of the load error; the path and the parser's detail are looked for
// anywhere in the rest of the message.
constexpr const char* kCorruptedPrefix = "User save is corrupted and got exception : ";

// The user module as the game installs it, over fake files, fake games and a fake catalogue.
class DataUserSave : public ::testing::Test {
protected:
    engine::ScopedTempDataFolder folder;
    prefs::ScopedPreferenceStore preferences;
    engine::ScopedLogCapture log;
    // Shared by every run of a test: files, simulated failures and writtenPaths survive a
    // container reset, so write counts add up across runs unless the test clears them.
    std::shared_ptr<FakeIoService> io = std::make_shared<FakeIoService>();
    std::shared_ptr<testing::FakeGameCompletedStream> games = std::make_shared<testing::FakeGameCompletedStream>();
    std::shared_ptr<testing::FakeGameConfigurationStream> catalogues =
        std::make_shared<testing::FakeGameConfigurationStream>();
    std::shared_ptr<rx::Subject<gameplay::WantToInitializeUserSaveDataInfo>> requests =
        std::make_shared<rx::Subject<gameplay::WantToInitializeUserSaveDataInfo>>();
    std::shared_ptr<testing::FakeConversionSettings> settings = std::make_shared<testing::FakeConversionSettings>();
    // Declared after the folder, the log and the fakes, so it is destroyed before them. Ending a
    // run can still write a pending save, and that write needs those objects alive.
    std::unique_ptr<di::Container> container;

    // Computed after the temporary folder is set up, so a file written through it as
    // userSaveData2.json is the one found at this path. The string is fixed from then on: changing
    // the persistent folder later in a test does not alter it.
    const std::string currentPath = ConfigPaths::UserSaveDataPath2();
    const std::string olderPath = ConfigPaths::UserSaveDataPath();

    // Begins one run. Without an argument the fake files are used; passing a real service leaves
    // the fake untouched, so the test must then check the disk rather than writtenPaths.
    void Start(std::shared_ptr<framework::IIoService> ioService = nullptr) {
        container = std::make_unique<di::Container>();
        auto& c = *container;
        c.Bind<framework::IIoService>().FromInstance(ioService ? ioService : io);
        // Binding the fixture's own instances lets a test push games, catalogues and requests
        // straight into the running module, and keeps the same streams for the next run.
        c.Bind<screens::IGameCompletedStream<LevelConfigData, LevelResultData>>().FromInstance(games);
        c.Bind<IGameConfigurationStream<LevelConfigData, CategoryConfigurationData>>().FromInstance(catalogues);
        c.Bind<rx::IObservable<gameplay::WantToInitializeUserSaveDataInfo>>().FromInstance(requests);
        c.Bind<ISaveConversionSettings>().FromInstance(settings);
        c.BindContracts<SaveService>();
        c.BindContracts<SaveConverterService>();
        BindAccountInputs(c);
        c.Install<UserInstaller<LevelConfigData, CategoryConfigurationData, LevelResultData, LevelSaveData>>();
        c.Install<BaselodeUserInstaller<LevelConfigData, LevelSaveData>>();
        // Comes last because starting the container performs the load, which needs every binding
        // above to be in place.
        c.Start();
    }

    // What the account controllers that UserInstaller also binds listen to; these tests send them nothing.
    static void BindAccountInputs(di::Container& c) {
        c.Bind<screens::IEndGameTriggerStream>().To<testing::SilentEndGameTriggerStream>();
        c.Bind<IWantToToggleMusicStream>().To<testing::SilentStream<IWantToToggleMusicStream, WantToToggleMusic>>();
        c.Bind<IWantToToggleSoundEffectsStream>()
            .To<testing::SilentStream<IWantToToggleSoundEffectsStream, WantToToggleSoundEffects>>();
        c.Bind<IWantToToggleVibrationsStream>()
            .To<testing::SilentStream<IWantToToggleVibrationsStream, WantToToggleVibrations>>();
        c.Bind<rx::IObservable<services::RateApplicationAccepted>>().FromInstance(
            std::make_shared<rx::Subject<services::RateApplicationAccepted>>());
        c.Bind<rx::IObservable<services::RateApplicationRefused>>().FromInstance(
            std::make_shared<rx::Subject<services::RateApplicationRefused>>());
    }

    // Resolves from the running container on each call, so it must not be used between a reset and
    // the next start. Comparing the returned pointers shows whether the module still holds the
    // same save object.
    std::shared_ptr<Save> CurrentSave() {
        return container->Resolve<rx::IReadOnlyReactiveProperty<CurrentUserSaveData<LevelSaveData>>>()->Value();
    }

    // Errors come first and warnings after them, not in the order they were logged; the tests only
    // ask whether the list is empty.
    std::vector<std::string> ErrorsAndWarnings() {
        auto lines = log.Sink().Messages(engine::LogLevel::Error);
        for (auto& warning : log.Sink().Messages(engine::LogLevel::Warning))
            lines.push_back(warning);
        return lines;
    }

    // Keeps the order in which the save iterates its levels instead of sorting it. The tests rely
    // on this being file order with new levels appended, for example b, a and then c.
    static std::vector<std::string> Keys(const Save& save) {
        std::vector<std::string> keys;
        for (const auto& [levelId, entry] : save.LevelSaveData)
            keys.push_back(levelId);
        return keys;
    }

    // Builds the expected record for a whole-record comparison. The amounts used in the tests,
    // such as 12.5 or 3, are exact as floats, so plain equality is reliable.
    static LevelSaveData Record(float moneyGain, std::optional<std::string> texture) {
        LevelSaveData record;
        record.MoneyGain = moneyGain;
        record.TextureUsed = std::move(texture);
        return record;
    }
};

TEST_F(DataUserSave, WithoutAFileStartsFromTheDefaultSaveAndAnswersAtOnceWritingNothing) {
    Start();
    std::vector<int> answers;
    auto subscription = rx::From(container->Resolve<rx::IObservable<gameplay::UserSaveDataInitializedInfo>>())
                            .Subscribe([&](const gameplay::UserSaveDataInitializedInfo&) { answers.push_back(1); });

    // Asserted rather than expected, because the next lines dereference the pointer.
    ASSERT_NE(CurrentSave(), nullptr);
    EXPECT_EQ(CurrentSave()->LastCompletedLevelId, "");
    EXPECT_TRUE(CurrentSave()->LevelSaveData.empty());
    // Subscribing alone brings no answer, even though the save is already loaded; the answer comes
    // inside the request call that follows.
    EXPECT_TRUE(answers.empty());
    requests->OnNext({});
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_TRUE(io->writtenPaths.empty());
    EXPECT_TRUE(ErrorsAndWarnings().empty());
}

TEST_F(DataUserSave, CurrentFileWinsOverTheOlderOne) {
    // The current format stores an object with money and texture per level, while the older one
    // stores a bare number. The two files also name different levels, so reading the wrong one or
    // merging both would show up in the keys.
    io->files[currentPath] =
        R"({"LastCompletedLevelId":"a","LevelSaveData":{"a":{"LevelStatus":4,"SaveData":{"MoneyGain":5.0,"TextureUsed":"t"}}}})";
    io->files[olderPath] = R"({"LastCompletedLevelId":"b","LevelSaveData":{"b":{"LevelStatus":4,"SaveData":9.0}}})";
    Start();
    EXPECT_EQ(CurrentSave()->LastCompletedLevelId, "a");
    EXPECT_EQ(Keys(*CurrentSave()), std::vector<std::string>{"a"});
    EXPECT_EQ(CurrentSave()->LevelSaveData.at("a")->SaveData(), Record(5.0f, "t"));
}

TEST_F(DataUserSave, OlderFileIsConvertedAtEveryStartUntilAGameWritesTheCurrentOne) {
    const std::string older =
        R"({"LastCompletedLevelId":"b","LevelSaveData":{"b":{"LevelStatus":7,"SaveData":12.5},"a":{"LevelStatus":4,"SaveData":3}}})";
    io->files[olderPath] = older;
    // The second pass repeats the conversion from the same older file, which works only if the
    // first run neither wrote a current file nor changed the older one.
    for (int run = 0; run < 2; ++run) {
        Start();
        const auto save = CurrentSave();
        EXPECT_EQ(save->LastCompletedLevelId, "b");
        EXPECT_EQ(Keys(*save), (std::vector<std::string>{"b", "a"}));
        EXPECT_EQ(save->LevelSaveData.at("b")->LevelStatus(), UserLevelStatus::Started);
        // The bare number 12.5 becomes the money gain, and the texture, which the older format
        // lacks, is filled in with tex-basic. The status is carried over: 7 in the file reads as
        // Started.
        EXPECT_EQ(save->LevelSaveData.at("b")->SaveData(), Record(12.5f, "tex-basic"));
        EXPECT_EQ(save->LevelSaveData.at("a")->SaveData(), Record(3.0f, "tex-basic"));
        container.reset();
    }
    // Checked after both containers are gone, so it also covers the end of a run: a converted save
    // is not treated as waiting to be written.
    EXPECT_TRUE(io->writtenPaths.empty());

    Start();
    // The first completed game writes the converted levels together with the new one, to the
    // current path alone. The older file stays as it was and is simply outranked at the next
    // start.
    games->results.OnNext(WinOf(MakeLevel("c"), 1.0f, "tex-c"));
    EXPECT_EQ(io->writtenPaths, std::vector<std::string>{currentPath});
    EXPECT_EQ(io->files[olderPath], older);
    EXPECT_EQ(io->files[currentPath],
              R"({"LastCompletedLevelId":"c","LevelSaveData":{)"
              R"("b":{"LevelStatus":7,"SaveData":{"MoneyGain":12.5,"TextureUsed":"tex-basic"}},)"
              R"("a":{"LevelStatus":4,"SaveData":{"MoneyGain":3.0,"TextureUsed":"tex-basic"}},)"
              R"("c":{"LevelStatus":4,"SaveData":{"MoneyGain":1.0,"TextureUsed":"tex-c"}}}})");
}

TEST_F(DataUserSave, FileThatCannotBeReadOrParsedGivesTheDefaultSaveWithAnError) {
    struct Case {
        bool current;
        const char* text;
        bool unreadable;
        const char* detail;
    };
    // The first text has 17 characters, so the parser reports column 18, just past its end. The
    // second and fourth cases put one format's level record into the other format's file: each is
    // refused, not quietly accepted.
    const Case cases[] = {
        {true, "{\"LevelSaveData\":", false, "parse error at line 1, column 18"},
        {true, R"({"LevelSaveData":{"a":{"LevelStatus":4,"SaveData":3}}})", false, "SaveData must be an object"},
        {true, "{}", true, "Permission denied"},
        {false, R"({"LevelSaveData":{"a":{"LevelStatus":4,"SaveData":{}}}})", false, "SaveData must be a number"},
        {false, "{}", true, "Permission denied"},
    };
    // The fakes and the log outlive each container, so leftovers have to be cleared; otherwise a
    // current file from an earlier case would hide the older one under test.
    for (const auto& c : cases) {
        log.Sink().Clear();
        io->files.clear();
        io->unreadable.clear();
        const std::string path = c.current ? currentPath : olderPath;
        io->files[path] = c.text;
        if (c.unreadable)
            io->unreadable.insert(path);

        Start();
        EXPECT_TRUE(CurrentSave()->LevelSaveData.empty()) << c.text;
        EXPECT_EQ(CurrentSave()->LastCompletedLevelId, "");
        const auto errors = log.Sink().Messages(engine::LogLevel::Error);
        // Stops the test before errors[0] is read from an empty list, and also demands that one
        // bad file is reported once.
        ASSERT_EQ(errors.size(), 1u) << c.text;
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the message begins with the prefix.
        EXPECT_EQ(errors[0].rfind(kCorruptedPrefix, 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.detail), std::string::npos) << errors[0];
        container.reset();
    }
}

// Valid JSON without a LevelSaveData object counts as no save at all, so the id a beside it is
// dropped too and the default empty id is expected.
TEST_F(DataUserSave, FileThatReadsAsNothingGivesTheDefaultSaveSilently) {
    for (const char* text :
         {"null", R"({"LastCompletedLevelId":"a"})", R"({"LastCompletedLevelId":"a","LevelSaveData":null})"}) {
        io->files[currentPath] = text;
        Start();
        EXPECT_TRUE(CurrentSave()->LevelSaveData.empty()) << text;
        EXPECT_EQ(CurrentSave()->LastCompletedLevelId, "") << text;
        container.reset();
    }
    EXPECT_TRUE(ErrorsAndWarnings().empty());
}

TEST_F(DataUserSave, CompletedGamesUpdateTheOneSaveObjectByTheReplaceRule) {
    io->files[currentPath] =
        R"({"LastCompletedLevelId":"","LevelSaveData":{"old":{"LevelStatus":7,"SaveData":{"MoneyGain":50.0,"TextureUsed":"t"}}}})";
    Start();
    // Held through the whole test without being fetched again, so each later check also shows that
    // games change this object in place.
    const auto save = CurrentSave();
    const auto level = MakeLevel("L1");
    auto written = [&] { return Json::Parse(io->files.at(currentPath), "f"); };

    // First win: a new entry, and the level becomes the last completed one.
    games->results.OnNext(WinOf(level, 10.0f, "t1"));
    EXPECT_EQ(save->LastCompletedLevelId, "L1");
    EXPECT_EQ(*save->LevelSaveData.at("L1"), Save::Entry(UserLevelStatus::WinPerfect, Record(10.0f, "t1")));
    // Keeps the entry pointer itself, so that a later comparison can tell an untouched entry from
    // an equal one built anew.
    const auto firstEntry = save->LevelSaveData.at("L1");

    // A win of a level whose entry is no win moves the last completed level, even though the entry stays.
    games->results.OnNext(WinOf(MakeLevel("old"), 40.0f, "t"));
    EXPECT_EQ(save->LastCompletedLevelId, "old");
    // The win brought 40 against the stored 50 with the same texture, so the stored entry wins and
    // keeps its Started status although the level has now been won.
    EXPECT_EQ(save->LevelSaveData.at("old")->LevelStatus(), UserLevelStatus::Started);

    // Replays of a won level never move it back; equal money and texture keep the very same entry.
    games->results.OnNext(WinOf(level, 10.0f, "t1"));
    EXPECT_EQ(save->LastCompletedLevelId, "old");
    EXPECT_EQ(save->LevelSaveData.at("L1"), firstEntry);
    EXPECT_EQ(io->writtenPaths.size(), 3u);  // rewritten all the same

    // Another texture replaces the entry even with less money; more money replaces it too.
    games->results.OnNext(WinOf(level, 2.0f, "t2"));
    // The stored entry was 10 with t1; 2 with t2 replaces it because the texture differs. Next, 3
    // beats 2 under the same texture, so the money alone decides.
    EXPECT_EQ(save->LevelSaveData.at("L1")->SaveData(), Record(2.0f, "t2"));
    games->results.OnNext(WinOf(level, 3.0f, "t2"));
    EXPECT_EQ(save->LevelSaveData.at("L1")->SaveData(), Record(3.0f, "t2"));

    // A game that is no win adds its entry without becoming the last completed level.
    games->results.OnNext(WinOf(MakeLevel("L2"), 1.0f, "t", UserLevelStatus::Lose));
    EXPECT_EQ(save->LastCompletedLevelId, "old");
    EXPECT_EQ(save->LevelSaveData.at("L2")->LevelStatus(), UserLevelStatus::Lose);

    // Everyone holds the same object, and the file holds what it holds.
    EXPECT_EQ(CurrentSave(), save);
    EXPECT_EQ(Keys(*save), (std::vector<std::string>{"old", "L1", "L2"}));
    EXPECT_EQ(io->files.at(currentPath), Json::Serialize(*save));
    // Six games were pushed, so six writes are expected, the replay that changed nothing included.
    // No copy path appears among them, since the file was loaded whole.
    EXPECT_EQ(io->writtenPaths, std::vector<std::string>(6, currentPath));
    ASSERT_NE(written(), nullptr);
    EXPECT_TRUE(ErrorsAndWarnings().empty());
}

TEST_F(DataUserSave, CorruptCurrentFileIsKeptBesideItBeforeItIsFirstReplaced) {
    struct Case {
        const char* text;
        bool kept;
    };
    // The second text is well-formed JSON whose single entry has an unknown status; it must be
    // kept like the truncated one. The last two lose nothing when replaced, so no copy is made.
    const Case cases[] = {
        {"{\"LevelSaveData\":{\"a\":{\"LevelStat", true},
        {R"({"LevelSaveData":{"a":{"LevelStatus":9,"SaveData":{}}}})", true},
        {"null", false},
        {R"({"LastCompletedLevelId":"a","LevelSaveData":{}})", false},
    };
    for (const auto& c : cases) {
        io->files.clear();
        io->writtenPaths.clear();
        log.Sink().Clear();
        io->files[currentPath] = c.text;
        Start();
        games->results.OnNext(WinOf(MakeLevel("L1"), 1.0f, "t"));
        // A second game shows that the copy is made once: the expected writes are the copy, then
        // the current file twice. The copy has to come first, because the first write destroys the
        // original bytes.
        games->results.OnNext(WinOf(MakeLevel("L2"), 1.0f, "t"));

        EXPECT_EQ(io->files.at(currentPath), Json::Serialize(*CurrentSave())) << c.text;
        if (c.kept) {
            EXPECT_EQ(io->files.at(currentPath + ".corrupt"), c.text);
            EXPECT_EQ(io->writtenPaths, (std::vector<std::string>{currentPath + ".corrupt", currentPath, currentPath}));
            EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Warning, "userSaveData2.json.corrupt"));
        } else {
            EXPECT_FALSE(io->files.contains(currentPath + ".corrupt")) << c.text;
        }
        container.reset();
    }
}

TEST_F(DataUserSave, CurrentFileThatCannotBeKeptIsNotReplacedUntilItCan) {
    io->files[currentPath] = "{corrupt";
    io->unreadable.insert(currentPath);
    Start();
    // Making the copy requires reading the file, which still fails, so the write is held back. The
    // game is not lost: it stays in the save object in memory.
    games->results.OnNext(WinOf(MakeLevel("L1"), 1.0f, "t"));
    EXPECT_EQ(io->files.at(currentPath), "{corrupt");
    EXPECT_TRUE(io->writtenPaths.empty());

    // Readable again, but the copy cannot be written.
    io->unreadable.clear();
    io->unwritable.insert(currentPath + ".corrupt");
    games->results.OnNext(WinOf(MakeLevel("L2"), 1.0f, "t"));
    EXPECT_EQ(io->files.at(currentPath), "{corrupt");
    EXPECT_EQ(log.Sink().Messages(engine::LogLevel::Error).size(), 3u);  // the load, then one per game

    io->unwritable.clear();
    games->results.OnNext(WinOf(MakeLevel("L3"), 1.0f, "t"));
    EXPECT_EQ(io->files.at(currentPath + ".corrupt"), "{corrupt");
    // All three levels arrive in one write, because the live save collected L1 and L2 while the
    // file could not be replaced.
    EXPECT_EQ(Keys(*Json::Parse(io->files.at(currentPath), "f")), (std::vector<std::string>{"L1", "L2", "L3"}));
}

// Whatever kept the load from reading the current file, it may hold progress: its bytes are kept before the
// first replacement, under the first free number.
TEST_F(DataUserSave, ACurrentFileTheLoadDidNotReadIsKeptUnderAFreshNameBeforeItIsReplaced) {
    const std::string progress =
        R"({"LastCompletedLevelId":"a","LevelSaveData":{"a":{"LevelStatus":4,"SaveData":{"MoneyGain":5.0}}}})";
    // Unreadable means the file exists but reading fails, Missing means it appears only after the
    // start, and NoSave means it reads but is cut off in the middle. In none of them has the load
    // seen the progress inside.
    enum class AtStart { Unreadable, Missing, NoSave };
    struct Case {
        AtStart atStart;
        std::vector<std::string> earlierCopies;
        std::string copyPath;
    };
    // The plain suffix is tried first, then .1, .2 and so on. With .corrupt and .corrupt.1 taken
    // the copy goes to .corrupt.2; with .corrupt and .corrupt.2 taken it fills the gap at
    // .corrupt.1.
    const Case cases[] = {
        {AtStart::Unreadable, {}, currentPath + ".corrupt"},
        {AtStart::Missing, {}, currentPath + ".corrupt"},
        {AtStart::NoSave, {".corrupt", ".corrupt.1"}, currentPath + ".corrupt.2"},
        {AtStart::Unreadable, {".corrupt", ".corrupt.2"}, currentPath + ".corrupt.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copyPath);
        io->files.clear();
        io->unreadable.clear();
        // Each earlier copy gets its own text, so overwriting or swapping any of them would be
        // noticed below.
        for (const auto& suffix : c.earlierCopies)
            io->files[currentPath + suffix] = "earlier " + suffix;
        if (c.atStart == AtStart::Unreadable) {
            io->files[currentPath] = progress;
            io->unreadable.insert(currentPath);
        } else if (c.atStart == AtStart::NoSave) {
            io->files[currentPath] = "{\"LevelSaveData\":[";
        }
        Start();
        EXPECT_TRUE(CurrentSave()->LevelSaveData.empty());
        // Readable again, or there after all, by the time the first game is written.
        io->unreadable.clear();
        if (c.atStart != AtStart::NoSave)
            io->files[currentPath] = progress;
        // Taken before the game is pushed, since that push replaces the file.
        const std::string original = io->files.at(currentPath);

        games->results.OnNext(WinOf(MakeLevel("L1"), 1.0f, "t"));
        EXPECT_EQ(io->files.at(c.copyPath), original);
        for (const auto& suffix : c.earlierCopies)
            EXPECT_EQ(io->files.at(currentPath + suffix), "earlier " + suffix);
        // The kept progress is not merged back: the new file holds just what the live save held,
        // which started empty.
        EXPECT_EQ(Keys(*Json::Parse(io->files.at(currentPath), "f")), std::vector<std::string>{"L1"});
        EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Warning, c.copyPath));
        container.reset();
    }
}

// The entry left out is in the copy, kept before the first write drops it for good.
TEST_F(DataUserSave, AnEntryOfUnknownStatusCostsOnlyThatEntryAndTheFileIsKept) {
    const std::string text =
        R"({"LastCompletedLevelId":"a","LevelSaveData":{"a":{"LevelStatus":4,"SaveData":{"MoneyGain":5.0}},)"
        R"("b":{"LevelStatus":9,"SaveData":{}}}})";
    io->files[currentPath] = text;
    Start();
    EXPECT_EQ(Keys(*CurrentSave()), std::vector<std::string>{"a"});
    EXPECT_EQ(CurrentSave()->LastCompletedLevelId, "a");
    // An entry with an unknown status does not fail the load, so no error is logged. The file
    // still does not count as read whole, which is why the first write is preceded by a copy.
    EXPECT_TRUE(log.Sink().Messages(engine::LogLevel::Error).empty());

    games->results.OnNext(WinOf(MakeLevel("L1"), 1.0f, "t"));
    EXPECT_EQ(io->files.at(currentPath + ".corrupt"), text);
    EXPECT_EQ(Keys(*Json::Parse(io->files.at(currentPath), "f")), (std::vector<std::string>{"a", "L1"}));
}

TEST_F(DataUserSave, AFailedWriteIsLoggedAndTheNextGameWritesEverything) {
    Start();
    io->unwritable.insert(currentPath);
    games->results.OnNext(WinOf(MakeLevel("L1"), 1.0f, "t"));
    EXPECT_FALSE(io->files.contains(currentPath));
    // The one error is the failed write; starting without any file logs none.
    EXPECT_EQ(log.Sink().Messages(engine::LogLevel::Error).size(), 1u);

    io->unwritable.clear();
    games->results.OnNext(WinOf(MakeLevel("L2"), 1.0f, "t"));
    // Each write stores the whole save rather than the latest game, so L1 reaches the file along
    // with L2.
    EXPECT_EQ(Keys(*Json::Parse(io->files.at(currentPath), "f")), (std::vector<std::string>{"L1", "L2"}));
}

TEST_F(DataUserSave, ASaveLeftUnwrittenIsTriedOnceMoreAtTheEndOfTheRun) {
    Start();
    games->results.OnNext(WinOf(MakeLevel("L1"), 1.0f, "t"));
    io->unwritable.insert(currentPath);
    games->results.OnNext(WinOf(MakeLevel("L2"), 1.0f, "t"));
    // Has to happen before the reset, because the last attempt is made while the container is
    // being destroyed.
    io->unwritable.clear();
    container.reset();
    EXPECT_EQ(Keys(*Json::Parse(io->files.at(currentPath), "f")), (std::vector<std::string>{"L1", "L2"}));
    // Failed attempts are not recorded, so the two are the write for L1 and the one at the end of
    // the run.
    EXPECT_EQ(io->writtenPaths.size(), 2u);

    // Nothing more to write: the end of the run writes nothing.
    Start();
    games->results.OnNext(WinOf(MakeLevel("L3"), 1.0f, "t"));
    container.reset();
    EXPECT_EQ(io->writtenPaths.size(), 3u);
}

TEST_F(DataUserSave, LastCompletedLevelFollowsTheSaveAndTheCatalogue) {
    io->files[currentPath] = R"({"LevelSaveData":{"L1":{"LevelStatus":4,"SaveData":{}}}})";  // no id
    Start();
    std::vector<std::string> seen;
    auto subscription =
        rx::From(container->Resolve<IUserLastCompletedLevelStream<LevelConfigData>>())
            .Subscribe([&](const LevelOptional& level) { seen.push_back(level.HasValue ? level.Value->Id() : "-"); });
    // A subscriber gets a value at once, here an empty one: there is no catalogue yet and the save
    // names no last level.
    EXPECT_EQ(seen, std::vector<std::string>{"-"});

    const auto l1 = MakeLevel("L1");
    const auto l2 = MakeLevel("L2");
    catalogues->catalogues.OnNext(MakeCatalogue({l1, l2}));
    // The catalogue's arrival sends a value again although it is still empty; equal values are not
    // filtered out. L1 being won in the save does not make it the last completed level without an
    // id.
    EXPECT_EQ(seen, (std::vector<std::string>{"-", "-"}));

    games->results.OnNext(WinOf(l2, 1.0f, "t"));
    games->results.OnNext(WinOf(MakeLevel("gone"), 1.0f, "t"));  // won, but not in the catalogue
    EXPECT_EQ(seen, (std::vector<std::string>{"-", "-", "L2", "-"}));
}

TEST_F(DataUserSave, StartUpStepAnswersEachRequestForEverySaveAndReplaysEveryAnswer) {
    Start();
    auto answers = rx::From(container->Resolve<rx::IObservable<gameplay::UserSaveDataInitializedInfo>>());
    int early = 0;
    auto subscription = answers.Subscribe([&](const gameplay::UserSaveDataInitializedInfo&) { ++early; });

    requests->OnNext({});
    EXPECT_EQ(early, 1);
    games->results.OnNext(WinOf(MakeLevel("L1"), 1.0f, "t"));
    EXPECT_EQ(early, 2);
    requests->OnNext({});  // a second request answers too, and from then on twice per game
    EXPECT_EQ(early, 3);
    games->results.OnNext(WinOf(MakeLevel("L1"), 1.0f, "t"));
    // Each request starts its own series of answers, one for the present save and one for each
    // later game. So the count goes 1 for the request, 2 after a game, 3 for the second request,
    // and 5 after a game that both series answer.
    EXPECT_EQ(early, 5);

    int late = 0;
    auto lateSubscription = answers.Subscribe([&](const gameplay::UserSaveDataInitializedInfo&) { ++late; });
    // The late subscriber receives all five earlier answers during the subscription, not just the
    // latest one.
    EXPECT_EQ(late, 5);
}

// The copy is the file as stored: neither a malformed byte nor another encoding is decoded into it.
TEST_F(DataUserSave, RealFilesNotLoadedAreKeptByteForByte) {
    using namespace std::string_literals;
    // The first text has invalid UTF-8 inside a string and ends in a lead byte with no
    // continuation. The s suffix matters for the second: it keeps the embedded zero bytes, where a
    // plain C string would end at the first one.
    const std::string files[] = {
        "{\"LastCompletedLevelId\":\"\xFF\xFE\",\"LevelSaveData\":{\"a\":{\"LevelStatus\":4,\"SaveData\":{}}}}"s +
            std::string(30, ' ') + "\xC3",
        "\xFF\xFE{\0\"\0L\0\"\0:\0"s,  // UTF-16, cut short
    };
    for (const auto& bytes : files) {
        SCOPED_TRACE(bytes.size());
        folder.WriteFile("userSaveData2.json", bytes);
        Start(std::make_shared<framework::IoService>());
        games->results.OnNext(WinOf(MakeLevel("L1"), 1.0f, "t"));
        framework::IoService stored;
        EXPECT_EQ(stored.ReadBytes(currentPath + ".corrupt"), bytes);
        container.reset();
        // Frees the name for the next round, whose copy would otherwise go to .corrupt.1 and leave
        // the check reading the previous bytes.
        std::filesystem::remove(currentPath + ".corrupt");
    }
}

TEST_F(DataUserSave, AFolderThatCannotBeMadeFailsNeitherTheStartNorAGame) {
    const std::string file = folder.WriteFile("file", "");
    // The parent of the new folder is a regular file, so no directory can be created there. The
    // former folder is remembered because this setting is shared beyond the fixture.
    const auto previous = engine::Paths::SetPersistentDataFolder(file + "/data");
    EXPECT_NO_THROW(Start(std::make_shared<framework::IoService>()));
    EXPECT_TRUE(CurrentSave()->LevelSaveData.empty());
    EXPECT_NO_THROW(games->results.OnNext(WinOf(MakeLevel("L1"), 1.0f, "t")));
    EXPECT_EQ(log.Sink().Messages(engine::LogLevel::Error).size(), 2u);  // the load, the write
    // Done before the folder is restored, because the unwritten save is tried once more at the end
    // of the run. The error count above is taken earlier, so that attempt does not affect it.
    container.reset();
    engine::Paths::SetPersistentDataFolder(previous);
}

TEST_F(DataUserSave, TemporaryFilesOfAnInterruptedWriteAreRemovedAtStart) {
    // Put beside a valid current file, so the test can tell that the cleanup takes the temporary
    // file and leaves the real one.
    const std::string leftover = folder.WriteFile(".userSaveData2.json.tmp-4194305-0", "{\"LevelSaveData\":{\"a\"");
    folder.WriteFile("userSaveData2.json", R"({"LevelSaveData":{}})");
    Start(std::make_shared<framework::IoService>());
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_TRUE(std::filesystem::exists(currentPath));
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Warning, "interrupted write"));
}

TEST_F(DataUserSave, RealFilesAreReadWrittenAndKeptInThePersistentFolder) {
    folder.WriteFile("userSaveData.json", R"({"LevelSaveData":{"x":{"LevelStatus":4,"SaveData":1}}})");
    folder.WriteFile("userSaveData2.json", "{\"LastCompletedLevelId\":\"é\",");
    Start(std::make_shared<framework::IoService>());
    // The older file holds a valid level x, yet the save is empty: a corrupt current file does not
    // make the load fall back to the older one.
    EXPECT_TRUE(CurrentSave()->LevelSaveData.empty());

    // The accented id has to come through serialising, writing and reading unchanged, first as
    // stored text and then as a key after a new start.
    games->results.OnNext(WinOf(MakeLevel("niveau-é"), 7.0f, "t"));
    framework::IoService files;
    EXPECT_EQ(files.ReadFile(currentPath + ".corrupt"), "{\"LastCompletedLevelId\":\"é\",");
    EXPECT_EQ(
        files.ReadFile(currentPath),
        R"({"LastCompletedLevelId":"niveau-é","LevelSaveData":{"niveau-é":{"LevelStatus":4,"SaveData":{"MoneyGain":7.0,"TextureUsed":"t"}}}})");
    container.reset();

    Start(std::make_shared<framework::IoService>());
    EXPECT_EQ(Keys(*CurrentSave()), std::vector<std::string>{"niveau-é"});
}

}  // namespace
}  // namespace data
