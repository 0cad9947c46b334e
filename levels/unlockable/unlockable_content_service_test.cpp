/*
 * Tests the two unlock stores through their public calls, comparing the exact file text, the log
 * and the announced values. Cases that need only ordinary files run on the real IoService in a
 * temporary data folder. Cases in which a read, write or move has to fail use FakeIoService, whose
 * files, unreadable and unwritable members the test edits between calls. Announcements subscribes
 * to a store and notes the file's text at each announcement, which is how the order of writing and
 * announcing becomes visible.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/save/testing/save_fakes.h"
#include "framework/exceptions.h"
#include "framework/io_service.h"
#include "levels/unlockable/unlockable_content_service.h"
#include "platform/engine/log.h"
#include "platform/engine/paths.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/rx/rx.h"

namespace levels {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Reads in binary so that comparisons see the exact bytes. A missing file gives an empty text, not
// an error, so tests that care about existence check it separately.
std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every value LastUnlockedContent announces, and what was on disk at that moment.
struct Announcements {
    std::vector<UnlockableContent> values;
    // Parallel to values: the text at index i was read while values[i] was being announced.
    std::vector<std::string> fileAtAnnouncement;
    rx::Subscription subscription;

    template <class Store>
    explicit Announcements(Store& store) {
        // Subscribing delivers the current value at once, so values[0] is the state before the
        // test's next step and later unlocks start at index 1. The callback holds this object and
        // the store by address, so declare the store first and let it live longer.
        subscription =
            rx::From(store.LastUnlockedContent()).Subscribe([this, &store](const UnlockableContent& content) {
                values.push_back(content);
                fileAtAnnouncement.push_back(Read(store.Path()));
                // The initial value has an empty id and is in no store, hence the exception. Any
                // other announced id must already be found.
                EXPECT_TRUE(content.Id.empty() || store.HasUnlockedContent(content.Id));
            });
    }
    // Ends the callbacks before the vectors they fill are destroyed.
    ~Announcements() { subscription->Dispose(); }
};

// GoogleTest builds a new fixture for each test, so every test begins with its own folder and log
// capture.
class LevelsUnlockStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<framework::IoService> io = std::make_shared<framework::IoService>();
    engine::ScopedTempDataFolder folder;
    engine::ScopedLogCapture log;
};

TEST_F(LevelsUnlockStoreTest, AnUnlockIsWrittenBeforeItIsAnnouncedAndOnlyOnce) {
    UnlockableLevelService levels(io);
    levels.Initialize("Levels");
    EXPECT_EQ(levels.Path(), folder.Path() + "/unlocked-Levels.json");
    EXPECT_FALSE(levels.HasUnlockedContent("L1"));
    // Initialize alone creates no file; the first change does.
    EXPECT_FALSE(std::filesystem::exists(levels.Path()));

    Announcements announced(levels);
    ASSERT_EQ(announced.values.size(), 1u);
    EXPECT_EQ(announced.values[0], UnlockableContent{});

    EXPECT_TRUE(levels.UnlockContent("L1", UnlockSource::RewardedAd));
    EXPECT_TRUE(levels.UnlockContent("Ünïcode", UnlockSource::CompletedLevels));
    EXPECT_EQ(Read(levels.Path()), R"([{"Id":"L1","UnlockSource":4},{"Id":"Ünïcode","UnlockSource":5}])");
    ASSERT_EQ(announced.values.size(), 3u);
    EXPECT_EQ(announced.values[1], (UnlockableContent{"L1", UnlockSource::RewardedAd}));
    // The text seen during the first announcement already holds L1 but not yet the second id, so
    // each unlock is written and announced before the next.
    EXPECT_EQ(announced.fileAtAnnouncement[1], R"([{"Id":"L1","UnlockSource":4}])");

    // Again, with any source: nothing written, nothing announced, the first source kept.
    std::filesystem::last_write_time(levels.Path(), std::filesystem::file_time_type{});
    EXPECT_FALSE(levels.UnlockContent("L1", UnlockSource::SoftCurrency));
    // The file's time was set to the clock's epoch just before, so even a rewrite with identical
    // text would show here.
    EXPECT_EQ(std::filesystem::last_write_time(levels.Path()), std::filesystem::file_time_type{});
    EXPECT_EQ(announced.values.size(), 3u);
    EXPECT_EQ(levels.GetContent("L1").Value.UnlockSource, UnlockSource::RewardedAd);
    // Ids are compared exactly, including case.
    EXPECT_FALSE(levels.GetContent("l1").HasValue);
    EXPECT_FALSE(levels.HasUnlockedContent("l1"));
}

TEST_F(LevelsUnlockStoreTest, TheTwoStoresKeepTheirOwnFilesAndReadBackWithoutAnnouncing) {
    {
        // The inner scope destroys both services, so the ones created after it can know the
        // entries only from disk.
        UnlockableLevelService levels(io);
        UnlockableCategoryService categories(io);
        levels.Initialize("Levels");
        categories.Initialize("Categories");
        // The same id goes into both stores with different sources, 4 and 6, so a shared file or a
        // mixed-up entry would show in the checks below.
        EXPECT_TRUE(levels.UnlockContent("Same", UnlockSource::RewardedAd));
        EXPECT_TRUE(categories.UnlockContent("Same", UnlockSource::SoftCurrency));
        EXPECT_TRUE(levels.UnlockContent("L2", UnlockSource::CompletedLevels));
        EXPECT_EQ(Read(folder.Path() + "/unlocked-Categories.json"), R"([{"Id":"Same","UnlockSource":6}])");
    }
    UnlockableLevelService levels(io);
    levels.Initialize("Levels");
    EXPECT_EQ(levels.GetContent("Same").Value, (UnlockableContent{"Same", UnlockSource::RewardedAd}));
    EXPECT_EQ(levels.GetContent("L2").Value, (UnlockableContent{"L2", UnlockSource::CompletedLevels}));
    Announcements announced(levels);
    // Loading fills the entries but leaves the last unlocked content at its default, so a
    // subscriber is not told of old unlocks as if they were new.
    EXPECT_THAT(announced.values, ElementsAre(UnlockableContent{}));
    EXPECT_TRUE(log.Sink().Lines().empty());
}

TEST_F(LevelsUnlockStoreTest, ClearAndRemoveBySourceRewriteTheFileAndAnnounceNothing) {
    UnlockableLevelService levels(io);
    levels.Initialize("Levels");
    EXPECT_TRUE(levels.UnlockContent("A", UnlockSource::RewardedAd));
    EXPECT_TRUE(levels.UnlockContent("B", UnlockSource::CompletedLevels));
    EXPECT_TRUE(levels.UnlockContent("C", UnlockSource::RewardedAd));
    // Subscribed after the three unlocks, so the one value received at once is C with RewardedAd.
    Announcements announced(levels);

    levels.RemoveBySource(UnlockSource::RewardedAd);
    // A and C shared the removed source; B keeps its entry.
    EXPECT_EQ(Read(levels.Path()), R"([{"Id":"B","UnlockSource":5}])");
    std::filesystem::last_write_time(levels.Path(), std::filesystem::file_time_type{});
    levels.RemoveBySource(UnlockSource::SoftCurrency);
    // Unlike a repeated unlock, a removal that matches nothing still rewrites the file: the time
    // changes while the text stays the same.
    EXPECT_NE(std::filesystem::last_write_time(levels.Path()), std::filesystem::file_time_type{});
    EXPECT_EQ(Read(levels.Path()), R"([{"Id":"B","UnlockSource":5}])");
    levels.Clear();
    EXPECT_EQ(Read(levels.Path()), "[]");
    EXPECT_FALSE(levels.HasUnlockedContent("B"));
    // The single value is the one delivered on subscribing; neither removals nor Clear added to
    // it.
    EXPECT_EQ(announced.values.size(), 1u);

    // The same unlock as the last one announced is no news; another one is.
    EXPECT_TRUE(levels.UnlockContent("C", UnlockSource::RewardedAd));
    // Clear did not reset the last unlocked content, which is still C with RewardedAd. The unlock
    // succeeds and is written, but setting an equal value notifies nobody.
    EXPECT_EQ(announced.values.size(), 1u);
    EXPECT_TRUE(levels.UnlockContent("A", UnlockSource::RewardedAd));
    EXPECT_EQ(announced.values.size(), 2u);
}

TEST_F(LevelsUnlockStoreTest, AFailedWriteLeavesNoPhantomUnlockAndTellsTheCaller) {
    data::testing::FakeIoService fake;
    // The deleter does nothing because the fake lives on the stack. It is declared before the
    // service and so outlives it.
    auto shared = std::shared_ptr<framework::IIoService>(&fake, [](auto*) {});
    UnlockableCategoryService categories(shared);
    categories.Initialize("Categories");
    Announcements announced(categories);
    // Failures are chosen by path: from here on a write to this store's file raises IoException.
    fake.unwritable.insert(categories.Path());

    EXPECT_THROW(categories.UnlockContent("Treasures", UnlockSource::SoftCurrency), framework::IoException);
    EXPECT_FALSE(categories.HasUnlockedContent("Treasures"));
    EXPECT_FALSE(categories.GetContent("Treasures").HasValue);
    EXPECT_EQ(announced.values.size(), 1u);

    fake.unwritable.clear();
    // Gives the store an entry to lose, so that the failing Clear and RemoveBySource below have
    // something to leave in place.
    EXPECT_TRUE(categories.UnlockContent("Other", UnlockSource::SoftCurrency));
    fake.unwritable.insert(categories.Path());
    EXPECT_THROW(categories.Clear(), framework::IoException);
    EXPECT_THROW(categories.RemoveBySource(UnlockSource::SoftCurrency), framework::IoException);
    EXPECT_TRUE(categories.HasUnlockedContent("Other"));
    // What is on disk is what the store holds.
    EXPECT_EQ(fake.files.at(categories.Path()), R"([{"Id":"Other","UnlockSource":6}])");
    fake.unwritable.clear();
    // The failed attempt left no trace, so the same id now counts as a first unlock and returns
    // true.
    EXPECT_TRUE(categories.UnlockContent("Treasures", UnlockSource::SoftCurrency));
}

TEST_F(LevelsUnlockStoreTest, ACorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
    const std::string path = folder.Path() + "/unlocked-Levels.json";
    // A file text that is not a store, and a part of the message the error log must contain for
    // it.
    struct Case {
        std::string text;
        const char* problem;
    };
    // Covers text that does not parse, a root that is not an array, and entries with missing or
    // wrong members. The cut-off text has 12 characters, so its error is reported at column 13,
    // just past the end.
    const std::vector<Case> cases = {
        {"", "parse error at line 1, column 1"},
        {"[{\"Id\":\"L1\",", "parse error at line 1, column 13"},
        {R"({"Id":"L1","UnlockSource":4})", "the text is an object, not a JSON array"},
        {R"([{"Id":"L1"}])", "[0].UnlockSource is missing"},
        {R"([{"Id":"L1","UnlockSource":"4"}])", "[0].UnlockSource must be a 32-bit integer, not a text"},
        {R"([{"Id":"L1","UnlockSource":4.5}])", "[0].UnlockSource must be a 32-bit integer"},
        {R"([{"Id":7,"UnlockSource":4}])", "[0].Id must be a text"},
        {R"([4])", "[0] must be an object"},
    };
    // Number of copies made by earlier cases. They stay in the folder, so case 0 ends up in
    // ".corrupt", case 1 in ".corrupt.1" and the eighth in ".corrupt.7".
    int copies = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        folder.WriteFile("unlocked-Levels.json", c.text);
        // Drops the messages of the previous case, so that the single error expected below belongs
        // to this one.
        log.Sink().Clear();
        UnlockableLevelService levels(io);
        levels.Initialize("Levels");
        EXPECT_FALSE(levels.HasUnlockedContent("L1"));
        // The bad file was moved, not copied, which leaves its name free for the next write.
        EXPECT_FALSE(std::filesystem::exists(path));
        const std::string copy = copies == 0 ? path + ".corrupt" : path + ".corrupt." + std::to_string(copies);
        ++copies;
        EXPECT_EQ(Read(copy), c.text);
        const auto errors = log.Sink().Messages(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr(c.problem));
        EXPECT_THAT(errors[0], HasSubstr("it is kept as \"" + copy + "\" and the store starts empty"));
        // The store works on: the next unlock writes a fresh file.
        EXPECT_TRUE(levels.UnlockContent("L2", UnlockSource::CompletedLevels));
        EXPECT_EQ(Read(path), R"([{"Id":"L2","UnlockSource":5}])");
        std::filesystem::remove(path);
    }
}

TEST_F(LevelsUnlockStoreTest, AFileThatCanBeNeitherReadNorKeptIsNeverWrittenOver) {
    data::testing::FakeIoService fake;
    auto shared = std::shared_ptr<framework::IIoService>(&fake, [](auto*) {});
    const std::string path = folder.Path() + "/unlocked-Levels.json";
    fake.files[path] = R"([{"Id":"L1","UnlockSource":4}])";
    // The file exists but reading it fails, so loading takes the IoException path and never
    // reaches Parse.
    fake.unreadable.insert(path);

    // Unreadable, but it can be moved aside: the copy has the original bytes.
    {
        UnlockableLevelService levels(shared);
        levels.Initialize("Levels");
        EXPECT_EQ(fake.files.at(path + ".corrupt"), R"([{"Id":"L1","UnlockSource":4}])");
        // The reason from the io service is carried into the store's own log line.
        EXPECT_THAT(log.Sink().Messages(engine::LogLevel::Error).back(), HasSubstr("Cannot read"));
    }
    // Neither readable nor movable: left alone, and every change is refused.
    fake.files[path] = "[]";
    // ".corrupt" is taken by the copy from the first half, so the store picks ".corrupt.1" next,
    // and blocking that name makes the move fail.
    fake.unwritable.insert(path + ".corrupt.1");
    UnlockableLevelService levels(shared);
    levels.Initialize("Levels");
    EXPECT_THAT(log.Sink().Messages(engine::LogLevel::Error).back(), HasSubstr("cannot be kept aside (Cannot move"));
    // InvalidOperationException, not IoException: the store refuses before it tries to write.
    EXPECT_THROW(levels.UnlockContent("L2", UnlockSource::RewardedAd), framework::InvalidOperationException);
    EXPECT_FALSE(levels.HasUnlockedContent("L2"));
    // Still the text put there above, neither moved nor replaced by an empty store.
    EXPECT_EQ(fake.files.at(path), "[]");
}

TEST_F(LevelsUnlockStoreTest, EntriesWithoutIdOrWithARepeatedIdAreSkippedWithAWarning) {
    // Entry 1 has no id and entry 2 repeats A with another source. B comes after both, which shows
    // that loading goes on past skipped entries, and its extra member is ignored.
    folder.WriteFile("unlocked-Levels.json",
                     R"([{"Id":"A","UnlockSource":5},{"Id":"","UnlockSource":4},{"Id":"A","UnlockSource":4},)"
                     R"({"Id":"B","UnlockSource":99,"Extra":true}])");
    UnlockableLevelService levels(io);
    levels.Initialize("Levels");
    // Source 5 from the first A, not 4 from the repeated one.
    EXPECT_EQ(levels.GetContent("A").Value.UnlockSource, UnlockSource::CompletedLevels);
    // A number the game does not write is kept as it is.
    EXPECT_EQ(static_cast<int>(levels.GetContent("B").Value.UnlockSource), 99);
    EXPECT_FALSE(levels.HasUnlockedContent(""));
    const auto warnings = log.Sink().Messages(engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    // The positions count from zero over the whole array, skipped entries included, so they point
    // at the place in the file.
    EXPECT_THAT(warnings[0], HasSubstr("has an entry without id at [1]"));
    EXPECT_THAT(warnings[1], HasSubstr("repeats an id at [2]; the first entry is kept"));
    EXPECT_TRUE(log.Sink().Messages(engine::LogLevel::Error).empty());
}

TEST_F(LevelsUnlockStoreTest, AStoreUsedBeforeItsInitializeRefusesToWrite) {
    UnlockableLevelService levels(io);
    // Without Initialize the path is empty, and the store raises before writing anywhere. The new
    // entry was only in a copy, so the check below finds nothing.
    EXPECT_THROW(levels.UnlockContent("A", UnlockSource::RewardedAd), framework::InvalidOperationException);
    EXPECT_FALSE(levels.HasUnlockedContent("A"));
}

}  // namespace
}  // namespace levels
