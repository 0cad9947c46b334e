/*
 * Pins the exact text that the save writer produces and what the reader makes of good, partly good
 * and bad text, both for the current record type and for the older one, which is a bare float. The
 * tests share no state and open no file: the path handed to Parse serves only to name the source
 * in messages. Refusals are table-driven, with each BadText row going through ExpectRefused for
 * one format or for both. Where a test checks warnings or errors, a log capture is set up before
 * the call that logs them.
 */
#include "data/save/user_save_data_json.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/levels/level_save_data.h"
#include "platform/engine/testing/scoped_log.h"

namespace data {
namespace {

using screens::UserLevelStatus;
using CurrentJson = UserSaveDataJson<levels::LevelSaveData>;
using OlderJson = UserSaveDataJson<float>;

// A texture of nullopt and one of "" are different records: the first is written as null, the
// second as an empty text, and each must read back as itself.
levels::LevelSaveData Record(float moneyGain, std::optional<std::string> texture) {
    levels::LevelSaveData record;
    record.MoneyGain = moneyGain;
    record.TextureUsed = std::move(texture);
    return record;
}

// Returns the ids in the order the dictionary iterates, so a comparison with its result checks the
// order of the levels as well as which ones are there.
template <class T>
std::vector<std::string> Keys(const UserSaveData<T>& save) {
    std::vector<std::string> keys;
    for (const auto& [levelId, entry] : save.LevelSaveData)
        keys.push_back(levelId);
    return keys;
}

TEST(DataUserSaveJson, CurrentFormatIsWrittenInMemberAndInsertionOrderAndReadsBack) {
    UserSaveData<levels::LevelSaveData> save;
    save.LastCompletedLevelId = "L2";
    using Entry = UserSaveData<levels::LevelSaveData>::Entry;
    // The order L2, L1, L10 is neither alphabetical nor numeric, so a dictionary or a JSON object
    // that sorted its keys would fail here. The 0.1f must come out as 0.1, not as its longer
    // double expansion 0.10000000149011612.
    save.LevelSaveData.Set("L2", std::make_shared<const Entry>(UserLevelStatus::WinPerfect, Record(0.1f, "tex-a")));
    save.LevelSaveData.Set("L1",
                           std::make_shared<const Entry>(UserLevelStatus::Started, Record(1234.0f, std::nullopt)));
    save.LevelSaveData.Set("L10", std::make_shared<const Entry>(UserLevelStatus::Lose, Record(-2.5f, "")));

    const std::string text = CurrentJson::Serialize(save);
    // The raw literals join into one line. Comparing the whole text fixes the member order, the
    // lack of indentation and the status numbers, which stored saves depend on: changing the value
    // of a status such as WinPerfect (4) would change the meaning of existing files.
    EXPECT_EQ(text, R"({"LastCompletedLevelId":"L2","LevelSaveData":{)"
                    R"("L2":{"LevelStatus":4,"SaveData":{"MoneyGain":0.1,"TextureUsed":"tex-a"}},)"
                    R"("L1":{"LevelStatus":7,"SaveData":{"MoneyGain":1234.0,"TextureUsed":null}},)"
                    R"("L10":{"LevelStatus":5,"SaveData":{"MoneyGain":-2.5,"TextureUsed":""}}}})");

    const auto read = CurrentJson::Parse(text, "userSaveData2.json");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->LastCompletedLevelId, "L2");
    EXPECT_EQ(Keys(*read), (std::vector<std::string>{"L2", "L1", "L10"}));
    // Both sides are dereferenced because comparing the shared pointers would compare addresses,
    // which differ after a round trip.
    for (const auto& [levelId, entry] : save.LevelSaveData)
        EXPECT_EQ(*read->LevelSaveData.at(levelId), *entry) << levelId;
}

TEST(DataUserSaveJson, OlderFormatHoldsTheMoneyGainedAsTheRecord) {
    const auto read = OlderJson::Parse(
        R"({"LastCompletedLevelId":"b","LevelSaveData":{"b":{"LevelStatus":7,"SaveData":12.5},"a":{"LevelStatus":1,"SaveData":3}}})",
        "userSaveData.json");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Keys(*read), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(read->LevelSaveData.at("b")->LevelStatus(), UserLevelStatus::Started);
    EXPECT_EQ(read->LevelSaveData.at("b")->SaveData(), 12.5f);
    EXPECT_EQ(read->LevelSaveData.at("a")->SaveData(), 3.0f);
    // The integer 3 in the input is accepted as a float and written back as 3.0, so rewriting a
    // save may change its text but not its values.
    EXPECT_EQ(
        OlderJson::Serialize(*read),
        R"({"LastCompletedLevelId":"b","LevelSaveData":{"b":{"LevelStatus":7,"SaveData":12.5},"a":{"LevelStatus":1,"SaveData":3.0}}})");
}

TEST(DataUserSaveJson, NullOrAMissingDictionaryReadsAsNothing) {
    // All four texts are valid JSON and give nullptr instead of an exception, so the caller can
    // tell "nothing saved" from "corrupt". In the last two, the id "L1" is dropped along with the
    // rest, since a save without its per-level entries counts as nothing.
    for (const char* text : {"null", " null\n", R"({"LastCompletedLevelId":"L1"})",
                             R"({"LastCompletedLevelId":"L1","LevelSaveData":null})"}) {
        EXPECT_EQ(CurrentJson::Parse(text, "f"), nullptr) << text;
        EXPECT_EQ(OlderJson::Parse(text, "f"), nullptr) << text;
    }
}

TEST(DataUserSaveJson, MissingOrNullTextsAndMoneyReadAsEmpty) {
    // The first text leaves members out; the second sets them to null and adds an unknown member,
    // "Extra", which the reader must ignore.
    for (
        const char* text :
        {R"({"LevelSaveData":{"L1":{"LevelStatus":4,"SaveData":{}}}})",
         R"({"LastCompletedLevelId":null,"LevelSaveData":{"L1":{"LevelStatus":4,"SaveData":{"TextureUsed":null,"Extra":[1]}}}})"}) {
        const auto read = CurrentJson::Parse(text, "f");
        ASSERT_NE(read, nullptr) << text;
        EXPECT_EQ(read->LastCompletedLevelId, "") << text;
        EXPECT_EQ(read->LevelSaveData.at("L1")->SaveData(), Record(0.0f, std::nullopt)) << text;
    }
}

TEST(DataUserSaveJson, SinglePrecisionNumbersRoundTripAtTheirLimits) {
    struct Case {
        const char* written;
        float value;
        const char* rewritten;
    };
    // 16777217 is 2^24 + 1, halfway between the floats 16777216 and 16777218, and the tie goes to
    // the even one, 16777216. 1e-46 is less than half the smallest float above zero, so it becomes
    // 0 and is not refused. 0.30000001192092896 is 0.3f widened to double; narrowed again, it is
    // written in its short form 0.3.
    const Case cases[] = {
        {"16777217", 16777216.0f, "16777216.0"},      // nearest float
        {"3.4028235e+38", FLT_MAX, "3.4028235e+38"},  // FLT_MAX's own shortest text lies just above it
        {"-3.4028235e38", -FLT_MAX, "-3.4028235e+38"}, {"1e-46", 0.0f, "0.0"}, {"0.30000001192092896", 0.3f, "0.3"},
    };
    for (const auto& c : cases) {
        const std::string text =
            std::string(R"({"LastCompletedLevelId":"","LevelSaveData":{"L":{"LevelStatus":4,"SaveData":)") + c.written +
            "}}}";
        const auto read = OlderJson::Parse(text, "f");
        ASSERT_NE(read, nullptr) << c.written;
        EXPECT_EQ(read->LevelSaveData.at("L")->SaveData(), c.value) << c.written;
        // The colon before and the brace after make the search match the whole number: ":0.3}"
        // does not occur in ":0.30000001}".
        EXPECT_NE(OlderJson::Serialize(*read).find(std::string(":") + c.rewritten + "}"), std::string::npos)
            << OlderJson::Serialize(*read);
    }
}

TEST(DataUserSaveJson, LaterDuplicateLevelReplacesTheEarlierInItsPlace) {
    // Level "a" occurs twice, with status 4 and then 7. The result holds the 7, yet "a" still
    // comes before "b", because the replacement keeps the first position.
    const auto read = CurrentJson::Parse(
        R"({"LevelSaveData":{"a":{"LevelStatus":4,"SaveData":{}},"b":{"LevelStatus":4,"SaveData":{}},"a":{"LevelStatus":7,"SaveData":{}}}})",
        "f");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Keys(*read), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(read->LevelSaveData.at("a")->LevelStatus(), UserLevelStatus::Started);
}

struct BadText {
    const char* text;
    const char* problem;  // what the message says after the file name
};

// Only UserSaveDataFormatException is caught, so an exception of another type, such as one from
// the JSON library, leaves the function and fails the test.
void ExpectRefused(const BadText& bad, bool current) {
    const std::string prefix = "Cannot parse \"/data/save.json\": ";
    try {
        if (current)
            CurrentJson::Parse(bad.text, "/data/save.json");
        else
            OlderJson::Parse(bad.text, "/data/save.json");
        // Reached whenever Parse returns, a nullptr result included: bad text must not pass for an
        // empty save.
        ADD_FAILURE() << "read without error: " << bad.text;
    } catch (const UserSaveDataFormatException& error) {
        const std::string message = error.what();
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the prefix.
        EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
        // The problem may stand anywhere in the message, which lets a table row give only the
        // telling part of it.
        EXPECT_NE(message.find(bad.problem), std::string::npos) << message;
    }
}

// Text that is no save of either format.
const BadText kBadForBoth[] = {
    {"", "parse error at line 1, column 1"},
    {"   ", "parse error at line 1, column 4"},
    {R"({"LevelSaveData":{"L1":{"LevelStatus":4,"SaveData":1}})",
     "parse error at line 1, column 55, in LevelSaveData:"},
    {R"({"LevelSaveData":{"L1":{"LevelStatus":4,"SaveData":1e400}}})",
     "in LevelSaveData.L1.SaveData: a number is too large to read"},
    {"[]", "the save must be an object, not an array"},
    {"\"text\"", "the save must be an object, not a text"},
    {R"({"LastCompletedLevelId":5,"LevelSaveData":{}})", "LastCompletedLevelId must be a text, not a number"},
    {R"({"LastCompletedLevelId":true})", "LastCompletedLevelId must be a text, not true"},
    {R"({"LevelSaveData":[]})", "LevelSaveData must be an object, not an array"},
    {R"({"LevelSaveData":{"L1":3}})", R"(LevelSaveData["L1"] must be an object, not a number)"},
    {R"({"LevelSaveData":{"L1":{"LevelStatus":4}}})", R"(LevelSaveData["L1"].SaveData is missing)"},
    {R"({"LevelSaveData":{"L1":{"LevelStatus":4,"SaveData":null}}})",
     R"(LevelSaveData["L1"].SaveData must not be null)"},
    {R"({"LevelSaveData":{"L1":{"LevelStatus":true,"SaveData":1}}})",
     "LevelStatus must be an integer from 1 to 7, not true"},
    {R"({"LevelSaveData":{"L1":{"LevelStatus":4.0,"SaveData":1}}})",
     "LevelStatus must be an integer from 1 to 7, not a number"},
    {R"({"LevelSaveData":{"L1":{"LevelStatus":"4","SaveData":1}}})",
     "LevelStatus must be an integer from 1 to 7, not a text"},
};

// Text that only the older format refuses, and text that only the current format refuses.
const BadText kBadForOlder[] = {
    {R"({"LevelSaveData":{"L1":{"LevelStatus":4,"SaveData":{}}}})",
     R"(LevelSaveData["L1"].SaveData must be a number, not an object)"},
    {R"({"LevelSaveData":{"L1":{"LevelStatus":4,"SaveData":"5"}}})", "SaveData must be a number, not a text"},
    {R"({"LevelSaveData":{"L1":{"LevelStatus":4,"SaveData":1e39}}})",
     "SaveData must be a single-precision number, and the number is out of range"},
};
// The first row holds a plain number, a good record for the older format but not for this one.
// -3.5e38 fits a double but lies beyond -FLT_MAX, about -3.4028e38, so the single-precision check
// refuses it.
const BadText kBadForCurrent[] = {
    {R"({"LevelSaveData":{"L1":{"LevelStatus":4,"SaveData":12}}})",
     R"(LevelSaveData["L1"].SaveData must be an object, not a number)"},
    {R"({"LevelSaveData":{"L1":{"LevelStatus":4,"SaveData":{"MoneyGain":"5"}}}})",
     R"(LevelSaveData["L1"].SaveData.MoneyGain must be a number, not a text)"},
    {R"({"LevelSaveData":{"L1":{"LevelStatus":4,"SaveData":{"MoneyGain":-3.5e38}}}})",
     "MoneyGain must be a single-precision number, and the number is out of range"},
    {R"({"LevelSaveData":{"L1":{"LevelStatus":4,"SaveData":{"TextureUsed":7}}}})",
     "SaveData.TextureUsed must be a text or null, not a number"},
};

// One entry of an unknown status costs that entry only, whatever else it holds.
TEST(DataUserSaveJson, AnEntryWhoseStatusIsMissingOrOutOfRangeIsLeftOutWithAWarning) {
    // The rows with a text for a record and with no record at all show that SaveData is not looked
    // at once the status is rejected. 18446744073709551615 is 2^64 - 1, too large for a signed
    // 64-bit integer; the reader treats it as 0, which is outside 1 to 7.
    const char* entries[] = {
        R"({"SaveData":{"MoneyGain":3}})",
        R"({"LevelStatus":null,"SaveData":{}})",
        R"({"LevelStatus":0,"SaveData":{}})",
        R"({"LevelStatus":8,"SaveData":"not even a record"})",
        R"({"LevelStatus":-4})",
        R"({"LevelStatus":18446744073709551615,"SaveData":{}})",
    };
    for (const char* entry : entries) {
        SCOPED_TRACE(entry);
        // Made anew for each entry, so the check below sees exactly one warning, the one for this
        // entry.
        engine::ScopedLogCapture log;
        // The bad entry stands between two good ones to show that reading goes on after it. Its id
        // is b followed by a quote, which must appear escaped in the warning.
        const std::string text = std::string(R"({"LastCompletedLevelId":"a","LevelSaveData":{"a":{"LevelStatus":4,)"
                                             R"("SaveData":{"MoneyGain":2}},"b\"":)") +
                                 entry + R"(,"c":{"LevelStatus":7,"SaveData":{}}}})";
        // Starts at 99 to show that Parse resets the count itself; without the reset the result
        // would be 100, not 1.
        std::size_t skipped = 99;
        const auto read = CurrentJson::Parse(text, "/data/save.json", &skipped);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(Keys(*read), (std::vector<std::string>{"a", "c"}));
        EXPECT_EQ(read->LevelSaveData.at("a")->SaveData(), Record(2.0f, std::nullopt));
        EXPECT_EQ(skipped, 1u);
        EXPECT_EQ(log.Sink().Messages(engine::LogLevel::Warning),
                  std::vector<std::string>{"User save \"/data/save.json\": LevelSaveData[\"b\\\"\"] is left out: its "
                                           "LevelStatus is not a UserLevelStatus from 1 to 7"});
    }
    std::size_t skipped = 99;
    // An empty per-level object is a real save with no levels, not nullptr, and it too resets the
    // count.
    ASSERT_NE(CurrentJson::Parse(R"({"LevelSaveData":{}})", "f", &skipped), nullptr);
    EXPECT_EQ(skipped, 0u);
}

// JSON has no number for them, and a null would make the reader refuse the whole file.
TEST(DataUserSaveJson, ANumberThatIsNotFiniteIsWrittenAsZeroWithAnError) {
    engine::ScopedLogCapture log;
    UserSaveData<levels::LevelSaveData> save;
    UserSaveData<float> older;
    using Entry = UserSaveData<levels::LevelSaveData>::Entry;
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const std::string id = "L" + std::to_string(i);
        save.LevelSaveData.Set(id, std::make_shared<const Entry>(UserLevelStatus::WinPerfect, Record(values[i], "t")));
        older.LevelSaveData.Set(
            id, std::make_shared<const UserSaveData<float>::Entry>(UserLevelStatus::WinPerfect, values[i]));
    }
    const auto read = CurrentJson::Parse(CurrentJson::Serialize(save), "f");
    const auto readOlder = OlderJson::Parse(OlderJson::Serialize(older), "f");
    ASSERT_NE(read, nullptr);
    ASSERT_NE(readOlder, nullptr);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        // Only the number is replaced by 0; the texture beside it survives.
        EXPECT_EQ(read->LevelSaveData.at("L" + std::to_string(i))->SaveData(), Record(0.0f, "t"));
        EXPECT_EQ(readOlder->LevelSaveData.at("L" + std::to_string(i))->SaveData(), 0.0f);
    }
    const auto errors = log.Sink().Messages(engine::LogLevel::Error);
    // Three values in each of two formats give six errors. The current format is serialized first,
    // so errors 0 to 2 are its nan, inf and -inf.
    ASSERT_EQ(errors.size(), 6u);
    EXPECT_EQ(errors[0], "A number that is not finite (nan) cannot be saved: 0 is written instead");
    EXPECT_EQ(errors[2], "A number that is not finite (-inf) cannot be saved: 0 is written instead");
}

TEST(DataUserSaveJson, TextThatIsNoSaveIsRefusedNamingTheFileAndTheMember) {
    // These texts fail before the record type matters or hold a record that neither type accepts,
    // so both readers must give the same problem.
    for (const auto& bad : kBadForBoth) {
        ExpectRefused(bad, true);
        ExpectRefused(bad, false);
    }
    for (const auto& bad : kBadForOlder)
        ExpectRefused(bad, false);
    for (const auto& bad : kBadForCurrent)
        ExpectRefused(bad, true);
}

}  // namespace
}  // namespace data
