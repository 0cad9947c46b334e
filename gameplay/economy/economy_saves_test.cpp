#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "contracts/gameplay/running_levels.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/gameplay/user_attributes.h"
#include "data/remote_config/config_values_service.h"
#include "data/save/testing/save_fakes.h"
#include "framework/date_time_helper.h"
#include "framework/di_container_extensions.h"
#include "framework/io_service.h"
#include "gameplay/economy/economy_saves.h"
#include "gameplay/economy/economy_saves_json.h"
#include "platform/di/container.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/engine/testing/scoped_time.h"
#include "platform/rx/rx.h"

namespace gameplay {
namespace {

using data::testing::FakeIoService;

// The logged message must begin with exactly this text, including the space before the colon,
// because the test looks for it at position 0.
constexpr const char* kCorruptedPrefix = "User save is corrupted and got exception : ";

// The one remote value the economy file's reader asks for.
class StartMoneyConfig final : public data::IConfigValuesService {
public:
    std::int32_t startMoney = 0;
    std::string GetStringValue(std::string_view key) override { throw std::logic_error(std::string(key)); }
    std::int64_t GetLongValue(std::string_view key) override { throw std::logic_error(std::string(key)); }
    // A key other than this one throws, here and in the other getters, so a reader that starts
    // asking for a further remote value fails its test instead of quietly getting 0.
    std::int32_t GetIntValue(std::string_view key) override {
        if (key != "user_attributes_start_money_amount")
            throw std::logic_error(std::string(key));
        return startMoney;
    }
    double GetDoubleValue(std::string_view key) override { throw std::logic_error(std::string(key)); }
    bool GetBoolValue(std::string_view key) override { throw std::logic_error(std::string(key)); }
    void InitializeDefaultValue() override {}
};

// The subject is public so that a test decides when loading is complete; starting the container
// does not fire it.
class LoadingCompleted final : public ILoadingCompletedStream {
public:
    rx::Subject<rx::Unit> subject;
    rx::Subscription Subscribe(rx::ObserverPtr<rx::Unit> observer) override { return subject.Subscribe(observer); }
};

// Passes on the shared pointer a test pushes, which lets the tests check whether the list holds
// that very object or another one.
class RunningLevelPublications final : public ISaveRunningLevelStream {
public:
    rx::Subject<SaveRunningLevelPtr> subject;
    rx::Subscription Subscribe(rx::ObserverPtr<SaveRunningLevelPtr> observer) override {
        return subject.Subscribe(observer);
    }
};

// 2026-12-27 10:00 universal time, an hour ahead locally.
const auto kUtcNow = std::chrono::sys_days{std::chrono::year{2026} / 12 / 27} + std::chrono::hours{10};
// This is 11:00 on that day. The hour matches the offset given to the fixture's clock, so a record
// stamped with universal time would be 36,000,000,000 ticks too low and fail the comparison.
const std::int64_t kLocalNowTicks =
    framework::DateTime::FromTimePoint(kUtcNow + std::chrono::hours{1}).TicksSinceYearOne();

class GameplayEconomySaves : public ::testing::Test {
protected:
    engine::ScopedTempDataFolder folder;
    engine::ScopedLogCapture log;
    engine::ScopedVirtualTime time{kUtcNow, std::chrono::hours{1}};
    std::shared_ptr<FakeIoService> io = std::make_shared<FakeIoService>();
    std::shared_ptr<StartMoneyConfig> config = std::make_shared<StartMoneyConfig>();
    std::shared_ptr<rx::Subject<WantToInitializeUserAttributes>> requests =
        std::make_shared<rx::Subject<WantToInitializeUserAttributes>>();
    std::shared_ptr<LoadingCompleted> loadingCompleted = std::make_shared<LoadingCompleted>();
    std::shared_ptr<RunningLevelPublications> published = std::make_shared<RunningLevelPublications>();
    // Members are destroyed in reverse order. Declared after the folder, the log, the clock and
    // the fakes, the container goes before them, so what it holds can still use them while it is
    // torn down.
    std::unique_ptr<di::Container> container;

    const std::string attributesPath = UserAttributes::ConfigPath();
    const std::string runningPath = SaveAllRunningLevels::ConfigPath();

    // A second call acts as a restart: the assignment destroys the old container before anything
    // is bound in the new one, while the files in io stay. An ioService that is passed in takes
    // the place of the fake one.
    void Start(std::shared_ptr<framework::IIoService> ioService = nullptr) {
        container = std::make_unique<di::Container>();
        auto& c = *container;
        c.Bind<framework::IIoService>().FromInstance(ioService ? ioService : io);
        c.Bind<data::IConfigValuesService>().FromInstance(config);
        c.Bind<rx::IObservable<WantToInitializeUserAttributes>>().FromInstance(requests);
        c.Bind<ILoadingCompletedStream>().FromInstance(loadingCompleted);
        c.Bind<ISaveRunningLevelStream>().FromInstance(published);
        framework::DiContainerExtensions::BindStream<LoadedUserAttributesStream>(c);
        framework::DiContainerExtensions::BindController<RunningLevelsAllSavesRunningController>(c);
        c.Start();
    }

    // The record answered to one start-up request.
    UserAttributes Loaded() {
        // The subscription exists before the request and ends right after it, so the answer has to
        // arrive during OnNext. If none comes, the expectation fails and a default record is
        // returned, instead of an empty optional being read.
        std::optional<UserAttributes> answer;
        auto subscription = rx::From(container->Resolve<ILoadedUserAttributesStream>())
                                .Subscribe([&](const UserAttributes& attributes) { answer = attributes; });
        requests->OnNext({});
        // The callback holds answer by reference, so the subscription must end before this
        // function returns.
        subscription->Dispose();
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(UserAttributes{});
    }

    IAllSavesRunningLevels& Running() { return *container->Resolve<IAllSavesRunningLevels>(); }

    // The ordered type keeps members in file order, so comparing a dump also checks the order; the
    // plain json type would sort them by name.
    static nlohmann::ordered_json Parsed(const std::string& text) { return nlohmann::ordered_json::parse(text); }
};

// The amount 999999999999999 fits neither 32 bits nor a float exactly, so the round trip also
// shows that money is not narrowed on the way.
TEST_F(GameplayEconomySaves, WritesTheEconomyWithItsMemberNamesInOrder) {
    const std::string text = WriteUserAttributesJson({1, 2, 3, 4, 999999999999999, 48, kLocalNowTicks});
    EXPECT_EQ(Parsed(text).dump(),
              "{\"pickStrengthLevel\":1,\"pickNumberLevel\":2,\"pickSpeedLevel\":3,\"pickMoneyPerPieceLevel\":4,"
              "\"moneyLastValue\":999999999999999,\"moneyOfflineLevel\":48,\"offlineTimeStamp\":" +
                  std::to_string(kLocalNowTicks) + "}");
#ifdef NDEBUG
    EXPECT_EQ(text.find('\n'), std::string::npos);
#else
    EXPECT_NE(text.find("\n  \"pickNumberLevel\": 2"), std::string::npos);
#endif
    EXPECT_EQ(ReadUserAttributesJson(text), UserAttributes(1, 2, 3, 4, 999999999999999, 48, kLocalNowTicks));
}

// A missing file is a normal first start: levels of 1, the configured money and the local time
// come back, with nothing logged and nothing written.
TEST_F(GameplayEconomySaves, FirstStartAnswersANewPlayer) {
    config->startMoney = 250;
    Start();
    EXPECT_EQ(Loaded(), UserAttributes(1, 1, 1, 1, 250, 1, kLocalNowTicks));
    EXPECT_TRUE(io->writtenPaths.empty());
    EXPECT_TRUE(log.Sink().Lines().empty());
}

// The stored 0 and -5 both rise to 1 and 7 stays. The absent pickMoneyPerPieceLevel is read as 0
// and then raised to 1 like the others.
TEST_F(GameplayEconomySaves, ASavedEconomyLoadsWithItsToolLevelsRaisedToOne) {
    // Money, offline level and timestamp stay as stored, 0 included; members missing stay 0.
    io->files[attributesPath] =
        R"({"pickStrengthLevel":0,"pickNumberLevel":-5,"pickSpeedLevel":7,"moneyLastValue":0,"moneyOfflineLevel":0})";
    Start();
    EXPECT_EQ(Loaded(), UserAttributes(1, 1, 7, 1, 0, 0, 0));
    EXPECT_TRUE(io->writtenPaths.empty());
}

// The cases are a text that is not JSON, a root that is not an object, a fraction where a whole
// number is needed, and a number given as a string.
TEST_F(GameplayEconomySaves, AnUnreadableEconomyLogsAndStartsAsANewPlayer) {
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"not json", "parse error at line 1, column 2"},
        {"[1]", "must be an object"},
        {R"({"pickSpeedLevel":2.5})", "pickSpeedLevel must be"},
        {R"({"moneyLastValue":"12"})", "moneyLastValue must be"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Exactly one error is expected for each start, so the lines of the previous case have to
        // go first.
        log.Sink().Clear();
        io->files[attributesPath] = c.text;
        config->startMoney = 3;
        Start();
        EXPECT_EQ(Loaded(), UserAttributes(1, 1, 1, 1, 3, 1, kLocalNowTicks));
        const auto errors = log.Sink().Messages(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(kCorruptedPrefix, 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];
        // Falling back to a new player must not overwrite the bad file.
        EXPECT_EQ(io->files[attributesPath], c.text);
    }
    // Here the path itself cannot be read, whatever its text; the answer is again a new player.
    io->unreadable.insert(attributesPath);
    Start();
    EXPECT_EQ(Loaded(), UserAttributes(1, 1, 1, 1, 3, 1, kLocalNowTicks));
}

// The expected 0.1 shows that a float is written with its own short digits. Widened to double
// first, 0.1f would appear as 0.10000000149011612.
TEST_F(GameplayEconomySaves, RunningSavesRoundTripWithMembersInOrder) {
    SaveAllRunningLevels saves;
    saves.allSave.push_back(std::make_shared<SaveRunningLevel>("L1", 0.1f, 0.0f, 2.5f, 1234));
    saves.allSave.back()->UpdateTexture("tex-a");
    saves.allSave.push_back(std::make_shared<SaveRunningLevel>("L2", 0.0f, 0.0f, 0.0f, 0));
    const std::string text = WriteAllRunningLevelsJson(saves);
    EXPECT_EQ(Parsed(text).dump(), R"({"as":[{"lid":"L1","t":"tex-a","p0":0.1,"p1":0.0,"p2":2.5,"mg":1234},)"
                                   R"({"lid":"L2","t":"","p0":0.0,"p1":0.0,"p2":0.0,"mg":0}]})");
    const SaveAllRunningLevels read = ReadAllRunningLevelsJson(text);
    ASSERT_EQ(read.allSave.size(), 2u);
    EXPECT_EQ(read.allSave[0]->LevelId(), "L1");
    EXPECT_EQ(read.allSave[0]->texture, "tex-a");
    EXPECT_EQ(read.allSave[0]->ProgressPhase0(), 0.1f);
    EXPECT_EQ(read.allSave[0]->ProgressPhase2(), 2.5f);
    EXPECT_EQ(read.allSave[0]->MoneyGain(), 1234);
}

// Follows one level from its first entry to completion. The file is compared right after each
// publication, so the write has to happen within OnNext.
TEST_F(GameplayEconomySaves, APublishedSaveIsStoredAsTheListsOwnObject) {
    Start();
    loadingCompleted->subject.OnNext({});
    EXPECT_TRUE(Running().AllSaves().empty());

    // A first start adds the entry at once, with zero progress and the texture name.
    auto save = std::make_shared<SaveRunningLevel>("L1", 0.0f, 0.0f, 0.0f, 0);
    save->UpdateTexture("tex-a");
    published->subject.OnNext(save);
    ASSERT_EQ(Running().AllSaves().size(), 1u);
    // This compares pointers, not contents: the publisher and the list share one object.
    EXPECT_EQ(Running().AllSaves()[0], save);
    EXPECT_EQ(Parsed(io->files[runningPath]).dump(),
              R"({"as":[{"lid":"L1","t":"tex-a","p0":0.0,"p1":0.0,"p2":0.0,"mg":0}]})");

    // Changed in place and published again: the list already holds the change.
    save->UpdatePhases(3.5f, 1.0f, 0.0f);
    save->UpdateMoney(40);
    published->subject.OnNext(save);
    EXPECT_EQ(Parsed(io->files[runningPath]).dump(),
              R"({"as":[{"lid":"L1","t":"tex-a","p0":3.5,"p1":1.0,"p2":0.0,"mg":40}]})");

    // Another object of the same level gives its progress and money; the stored texture stays.
    auto other = std::make_shared<SaveRunningLevel>("L1", 1.0f, 2.0f, 3.0f, 7);
    other->UpdateTexture("tex-b");
    published->subject.OnNext(other);
    ASSERT_EQ(Running().AllSaves().size(), 1u);
    // The entry is still the first object, updated from the other one and not replaced by it, so
    // whoever holds save sees the new values.
    EXPECT_EQ(Running().AllSaves()[0], save);
    EXPECT_EQ(Parsed(io->files[runningPath]).dump(),
              R"({"as":[{"lid":"L1","t":"tex-a","p0":1.0,"p1":2.0,"p2":3.0,"mg":7}]})");

    // A completed level keeps its entry, emptied.
    save->CompleteLevel();
    published->subject.OnNext(save);
    EXPECT_EQ(Parsed(io->files[runningPath]).dump(),
              R"({"as":[{"lid":"L1","t":"","p0":0.0,"p1":0.0,"p2":0.0,"mg":0}]})");
}

// Uses the real file service, so the state has to cross the restart through a file and not through
// the fake's memory.
TEST_F(GameplayEconomySaves, RunningSavesSurviveARestart) {
    {
        framework::IoService real;
        real.WriteDataToFile(R"({"as":[{"lid":"L1","t":"tex-a","p0":3.5,"p1":1.0,"p2":0.0,"mg":40}]})", runningPath);
    }
    auto real = std::make_shared<framework::IoService>();
    Start(real);
    loadingCompleted->subject.OnNext({});
    ASSERT_EQ(Running().AllSaves().size(), 1u);
    SaveRunningLevelPtr save = Running().AllSaves()[0];
    EXPECT_EQ(save->ProgressPhase0(), 3.5f);
    save->UpdatePhases(4.0f, 1.0f, 0.5f);
    published->subject.OnNext(save);
    published->subject.OnNext(std::make_shared<SaveRunningLevel>("L2", 0.0f, 0.0f, 0.0f, 0));

    // The first container has to be gone before the second start. The test still holds save, but
    // the new list must come from the file, which is why the values are read from Running() again.
    container.reset();
    Start(real);
    loadingCompleted->subject.OnNext({});
    ASSERT_EQ(Running().AllSaves().size(), 2u);
    EXPECT_EQ(Running().AllSaves()[0]->ProgressPhase0(), 4.0f);
    EXPECT_EQ(Running().AllSaves()[0]->ProgressPhase2(), 0.5f);
    EXPECT_EQ(Running().AllSaves()[1]->LevelId(), "L2");
}

// The texts are a cut-off file, a missing list, a null list, an entry without most of its members,
// and a root of the wrong type. The original text must be found under the .corrupt name before a
// new save replaces it.
TEST_F(GameplayEconomySaves, AnUnreadableRunningSaveIsKeptAndTheListStartsEmpty) {
    for (const char* text : {"{\"as\":", "{}", R"({"as":null})", R"({"as":[{"lid":"L1"}]})", "[]"}) {
        SCOPED_TRACE(text);
        log.Sink().Clear();
        // Removes the .corrupt copy of the previous case too, so each case has to make its own.
        io->files.clear();
        io->files[runningPath] = text;
        Start();
        loadingCompleted->subject.OnNext({});
        EXPECT_TRUE(Running().AllSaves().empty());
        EXPECT_EQ(io->files[runningPath + ".corrupt"], text);
        EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "Running levels save is corrupted"));
        published->subject.OnNext(std::make_shared<SaveRunningLevel>("L1", 0.0f, 0.0f, 0.0f, 0));
        EXPECT_EQ(Parsed(io->files[runningPath]).dump(),
                  R"({"as":[{"lid":"L1","t":"","p0":0.0,"p1":0.0,"p2":0.0,"mg":0}]})");
    }
}

// If the bad file cannot be copied aside, a later publication must not write over it, since it is
// then the only copy.
TEST_F(GameplayEconomySaves, ARunningSaveThatCannotBeKeptIsLeftInPlace) {
    io->files[runningPath] = "broken";
    io->unwritable.insert(runningPath + ".corrupt");
    Start();
    loadingCompleted->subject.OnNext({});
    published->subject.OnNext(std::make_shared<SaveRunningLevel>("L1", 0.0f, 0.0f, 0.0f, 0));
    EXPECT_EQ(io->files[runningPath], "broken");
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "cannot be kept"));

    // In the second case the read itself fails, so nobody knows whether the text is good. The file
    // must stay untouched although writing is allowed again.
    io->files[runningPath] = "broken";
    io->unwritable.clear();
    io->unreadable.insert(runningPath);
    Start();
    loadingCompleted->subject.OnNext({});
    published->subject.OnNext(std::make_shared<SaveRunningLevel>("L1", 0.0f, 0.0f, 0.0f, 0));
    EXPECT_EQ(io->files[runningPath], "broken");
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "Running levels save cannot be read"));
}

TEST_F(GameplayEconomySaves, AFailedRunningWriteIsLoggedAndTheNextOneTriesAgain) {
    Start();
    loadingCompleted->subject.OnNext({});
    io->unwritable.insert(runningPath);
    auto save = std::make_shared<SaveRunningLevel>("L1", 1.0f, 0.0f, 0.0f, 0);
    published->subject.OnNext(save);
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "Running levels could not be written"));
    EXPECT_FALSE(io->files.contains(runningPath));
    io->unwritable.clear();
    // The same unchanged object is published again and must reach the file, so a failed write may
    // not count as done.
    published->subject.OnNext(save);
    EXPECT_EQ(Parsed(io->files[runningPath]).dump(),
              R"({"as":[{"lid":"L1","t":"","p0":1.0,"p1":0.0,"p2":0.0,"mg":0}]})");
}

}  // namespace
}  // namespace gameplay
