/*
 * Tests the localization manager through its public calls, from table text to the strings it gives
 * back. The fixture loads one small table and selects en_US, and its tests look up, format and
 * reload texts while a log capture records the messages. The number tests build a bare manager
 * instead, since number formatting depends on the selected language and needs no table. The date
 * test also fixes the device culture and the local offset, because both change the result. Log
 * messages pile up within a test, so checks on exact messages come before other failing lookups or
 * after a Clear.
 */
#include "data/localization/localization_manager.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/localization/csv_reader.h"
#include "framework/config_assets.h"
#include "framework/exceptions.h"
#include "platform/engine/testing/scoped_application.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_time.h"

namespace {

using engine::LogLevel;

// The first row gives the language codes and each further row one key with its texts. The PADDED
// cells are quoted because their places contain commas, which would otherwise split them into more
// columns. Shop and Shop_Closed form the pair for the suffix lookup, which joins key and suffix
// with an underscore.
const std::string Table =
    "Keys,en_US,fr_FR\n"
    "PLAY,Play,Jouer\n"
    "EMPTY,,\n"
    "LEVEL,Level {0},Niveau {0}\n"
    "PAIR,{0} of {1},{0} sur {1}\n"
    "BROKEN,Level {1},Niveau {1}\n"
    "BRACES,{{0}} is {0},{{0}} vaut {0}\n"
    "PADDED,\"[{0,4}|{0,-4}]\",\"[{0,4}|{0,-4}]\"\n"
    "TIMER_HOURS_SYMBOL,h,h\n"
    "Shop,Shop,Boutique\n"
    "Shop_Closed,Shop closed,Boutique fermée\n";

// The capture is declared before the manager, so it is constructed first and destroyed last, and
// covers the manager's whole life, including the table load in the constructor.
class DataLocalizationManager : public ::testing::Test {
protected:
    DataLocalizationManager() {
        manager.LoadFromString(Table);
        manager.SetLanguage("en_US");
    }

    // Returns the error texts captured since the start of the test or the last Clear, oldest
    // first.
    std::vector<std::string> Errors() { return log.Sink().Messages(LogLevel::Error); }
    std::vector<std::string> Warnings() { return log.Sink().Messages(LogLevel::Warning); }

    engine::ScopedLogCapture log;
    data::LocalizationManager manager;
};

TEST_F(DataLocalizationManager, GetsTheTextOfTheCurrentLanguage) {
    EXPECT_EQ(manager.Get("PLAY"), "Play");
    manager.SetLanguage("fr_FR");
    EXPECT_EQ(manager.Get("PLAY", "fallback"), "Jouer");
    EXPECT_EQ(manager.Get("EMPTY", "fallback"), "");  // the key is there with an empty text
    EXPECT_TRUE(log.Sink().Lines().empty());
}

// The version closes the message. Until SetVersion is called it is empty, so the text ends right
// after the dash and its space.
TEST_F(DataLocalizationManager, AMissingKeyLogsAnErrorAndGivesTheFallbackOrTheKey) {
    EXPECT_EQ(manager.Get("NOPE"), "NOPE");
    EXPECT_EQ(manager.Get("NOPE", "Fallback"), "Fallback");
    EXPECT_THAT(Errors(), ::testing::ElementsAre("Key \"NOPE\" not found in trad dictionnary - ",
                                                 "Key \"NOPE\" not found in trad dictionnary - "));

    manager.SetVersion("1.2.3");
    log.Sink().Clear();
    manager.Get("NOPE");
    EXPECT_THAT(Errors(), ::testing::ElementsAre("Key \"NOPE\" not found in trad dictionnary - 1.2.3"));
}

// The language is looked up before the key: although PLAY is in the fixture's table, the message
// for de_DE names the language and not the key.
TEST_F(DataLocalizationManager, AMissingLanguageLogsAnErrorAndGivesTheFallbackOrTheKey) {
    data::LocalizationManager fresh;  // as created by the container: no table, no language
    EXPECT_EQ(fresh.Get("PLAY"), "PLAY");
    manager.SetLanguage("de_DE");
    EXPECT_EQ(manager.Get("PLAY", "Spielen"), "Spielen");
    EXPECT_THAT(Errors(), ::testing::ElementsAre("Language \"\" not found in trad dictionnary - ",
                                                 "Language \"de_DE\" not found in trad dictionnary - "));
}

// A doubled brace gives one literal brace, so {{0}} comes out as {0} and is not filled. The number
// after the comma is a minimum width: with "ab", {0,4} puts two spaces in front and {0,-4} puts
// two behind. A parameter without a place is ignored without an error.
TEST_F(DataLocalizationManager, FillsTheTextsPlacesWithTheParameters) {
    EXPECT_EQ(manager.Get("LEVEL", "", {"7"}), "Level 7");
    EXPECT_EQ(manager.Get("PAIR", "", {"3", "10"}), "3 of 10");
    EXPECT_EQ(manager.Get("BRACES", "", {"x"}), "{0} is x");
    EXPECT_EQ(manager.Get("PADDED", "", {"ab"}), "[  ab|ab  ]");
    EXPECT_EQ(manager.Get("PLAY", "", {"unused"}), "Play");
    // A missing key formats its fallback.
    EXPECT_EQ(manager.Get("NOPE", "Level : {0}", {"4"}), "Level : 4");
    manager.SetLanguage("fr_FR");
    EXPECT_EQ(manager.Get("PAIR", "", {"3", "10"}), "3 sur 10");
    EXPECT_THAT(Errors(), ::testing::ElementsAre("Key \"NOPE\" not found in trad dictionnary - "));
}

TEST_F(DataLocalizationManager, ATextThatDoesNotFitItsParametersIsLoggedAndShownUnformatted) {
    struct Case {
        std::string key;
        std::string fallback;
        std::vector<std::string> parameters;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"BROKEN", "", {"1"}, "Level {1}"},        // a place without its parameter
        {"LEVEL", "", {}, "Level {0}"},            // no parameter at all
        {"NOPE", "Score {", {"1"}, "Score {"},     // a lone brace
        {"NOPE", "Score {}", {"1"}, "Score {}"},   // a place without its index
        {"NOPE", "Score }", {"1"}, "Score }"},     // a lone closing brace
        {"NOPE", "Score {0:", {"1"}, "Score {0:"}  // a place that is not closed
    };
    // Several cases use a missing key, which logs its own error before the formatting error. The
    // checks therefore read the last message, and the Clear keeps an earlier case from supplying
    // it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        log.Sink().Clear();
        EXPECT_EQ(manager.Get(c.key, c.fallback, c.parameters), c.shown);
        const auto errors = Errors();
        ASSERT_FALSE(errors.empty());
        EXPECT_THAT(errors.back(), ::testing::StartsWith("Key \"" + c.key + "\" cannot be formatted: "));
        // The translation is the table's content: the message names the key and the problem only.
        EXPECT_THAT(errors.back(), ::testing::Not(::testing::HasSubstr(c.shown)));
    }
}

// A miss on the suffixed key is silent when the plain key exists or a fallback is given. With
// neither, the result is the joined key and the log gets a warning, not an error. A missing
// language throws here, unlike in Get, which logs and falls back.
TEST_F(DataLocalizationManager, LooksUpTheSuffixedKeyThenTheKey) {
    EXPECT_EQ(manager.GetWithOrWithoutSuffix("Shop", "Closed"), "Shop closed");
    EXPECT_EQ(manager.GetWithOrWithoutSuffix("Shop", "Open"), "Shop");
    EXPECT_EQ(manager.GetWithOrWithoutSuffix("Bank", "Open", "Fallback"), "Fallback");
    EXPECT_TRUE(log.Sink().Lines().empty());

    EXPECT_EQ(manager.GetWithOrWithoutSuffix("Bank", "Open"), "Bank_Open");
    EXPECT_THAT(Warnings(), ::testing::ElementsAre("Key \"Bank_Open\" not found in trad dictionnary - "));

    manager.SetLanguage("de_DE");
    EXPECT_THROW(manager.GetWithOrWithoutSuffix("Shop", "Closed"), framework::KeyNotFoundException);
}

TEST_F(DataLocalizationManager, SmallFacts) {
    EXPECT_EQ(manager.DefaultLang(), "en_US");
    EXPECT_TRUE(manager.LanguageIsEnglish());
    manager.SetLanguage("fr_FR");
    EXPECT_FALSE(manager.LanguageIsEnglish());
    // EUR is turned into its sign, while USD comes back as the code it was given.
    EXPECT_EQ(manager.GetLocalizationCurrency("EUR"), "€");
    EXPECT_EQ(manager.GetLocalizationCurrency("USD"), "USD");
    manager.ResetTrad();
    EXPECT_EQ(manager.Get("PLAY", "Play?"), "Play?");
}

TEST_F(DataLocalizationManager, LoadingReplacesTheTable) {
    manager.LoadFromString("Keys,en_US\nQUIT,Quit\n");
    EXPECT_EQ(manager.Get("QUIT"), "Quit");
    EXPECT_EQ(manager.Get("PLAY"), "PLAY");
}

TEST_F(DataLocalizationManager, ABrokenTableFailsAtThatPointKeepingWhatCameBefore) {
    // A repeated key: the rows before it stay.
    EXPECT_THROW(manager.LoadFromString("Keys,en_US\nA,a\nB,b\nA,again\nC,c\n"), framework::ArgumentException);
    // The failure comes at the second A, on the fourth line. A and B are already stored and A
    // keeps its first text, while C comes after the failing row and is not loaded.
    EXPECT_EQ(manager.Get("B"), "b");
    EXPECT_EQ(manager.Get("A"), "a");
    EXPECT_EQ(manager.Get("C"), "C");

    // A repeated language code: the first column is there, empty.
    EXPECT_THROW(manager.LoadFromString("Keys,en_US,en_US\nA,a,b\n"), framework::ArgumentException);
    log.Sink().Clear();
    // The header fails before a row is read. The error names the key and not the language, which
    // shows that en_US exists with no texts.
    EXPECT_EQ(manager.Get("A"), "A");
    EXPECT_THAT(Errors(), ::testing::ElementsAre("Key \"A\" not found in trad dictionnary - "));

    // A ragged row: the rows before it stay.
    try {
        manager.LoadFromString("Keys,en_US,fr_FR\nA,a,aa\nB,b\nC,c,cc\n");
        ADD_FAILURE() << "no error";
    } catch (const data::CsvException& error) {
        EXPECT_EQ(error.Line(), 3u);
    }
    EXPECT_EQ(manager.Get("A"), "a");

    // An empty text empties the table before it fails.
    EXPECT_THROW(manager.LoadFromString(""), data::CsvException);
    log.Sink().Clear();
    manager.Get("A");
    // This time the error names the language: not even an empty en_US column is left from the
    // previous load.
    EXPECT_THAT(Errors(), ::testing::ElementsAre("Language \"en_US\" not found in trad dictionnary - "));
}

TEST_F(DataLocalizationManager, ARepeatedKeyOrLanguageIsNamedWithItsLine) {
    try {
        manager.LoadFromString("Keys,en_US\nA,a\n\nA,again\n");
        ADD_FAILURE() << "no error";
    } catch (const framework::ArgumentException& error) {
        EXPECT_STREQ(error.what(), "line 4: the key \"A\" appears twice in the table");
    }
    try {
        manager.LoadFromString("# codes\nKeys,en_US,fr_FR,en_US\n");
        ADD_FAILURE() << "no error";
    } catch (const framework::ArgumentException& error) {
        EXPECT_STREQ(error.what(), "line 2: the language code \"en_US\" appears twice in the header row");
    }
}

// --- Numbers ---------------------------------------------------------------------------------------------------

struct NumberCase {
    std::string lang;
    double number;
    int decimals;
    bool hideZeros;
    bool bigUnits;
    std::string expected;
};

// Sets the language for each case on a shared manager, so a run of cases also checks that a
// formatter kept for one culture is not used for another.
std::string Format(data::LocalizationManager& manager, const NumberCase& c) {
    manager.SetLanguage(c.lang);
    if (c.bigUnits)
        return manager.GetNumberStringBigUnitsFormat(c.number, c.decimals, c.hideZeros);
    return manager.GetNumberStringFormat(c.number, c.decimals, c.hideZeros);
}

TEST(DataLocalizationNumbers, FormatsInTheCurrentLanguagesCulture) {
    const std::string nnbsp = "\u202F";  // the French group separator in the culture data
    // The unit is chosen before rounding: 999999 is divided by 1000 to 999.999, which rounds to
    // 1,000 with one decimal and keeps its K instead of becoming 1M. T is the largest unit, so
    // 1e15 is written as 1,000T. Negative numbers get no unit, as -5000 shows.
    const std::vector<NumberCase> cases = {
        {"en_US", 1234.5, 0, true, false, "1,235"},
        {"en_US", 1234.5, 2, true, false, "1,234.5"},
        {"en_US", 1234, 2, true, false, "1,234"},
        {"en_US", 1234.5, 2, false, false, "1,234.50"},
        {"en_US", 999, 1, true, true, "999"},
        {"en_US", 1000, 1, true, true, "1K"},
        {"en_US", 1500, 1, true, true, "1.5K"},
        {"en_US", 999999, 1, true, true, "1,000K"},
        {"en_US", 12345678, 1, true, true, "12.3M"},
        {"en_US", 4.2e9, 1, true, true, "4.2G"},
        {"en_US", 2.5e12, 1, true, true, "2.5T"},
        {"en_US", 1e15, 1, true, true, "1,000T"},
        {"en_US", -5000, 1, true, true, "-5,000"},
        {"en_US", 1500, 2, false, true, "1.50K"},
        {"fr_FR", 1234.5, 0, true, false, "1" + nnbsp + "235"},
        {"fr_FR", 1234.5, 2, true, false, "1" + nnbsp + "234,5"},
        {"fr_FR", 1234.5, 2, false, false, "1" + nnbsp + "234,50"},
        {"fr_FR", 1500, 1, true, true, "1,5K"},
        {"fr_FR", 999999, 1, true, true, "1" + nnbsp + "000K"},
        {"fr_FR", -5000, 1, true, true, "-5" + nnbsp + "000"},
        {"de_DE", 1234567.891, 2, true, false, "1.234.567,89"},
        // Four digits are grouped too, although the culture's own habit is not to.
        {"es_ES", 1234, 0, true, false, "1.234"},
        {"pt_BR", 12345678, 1, true, true, "12,3M"},
        // No language yet: the invariant culture.
        {"", 1234.5, 2, false, false, "1,234.50"},
    };
    data::LocalizationManager manager;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang + " " + std::to_string(c.number));
        EXPECT_EQ(Format(manager, c), c.expected);
    }
}

// Rounding takes two steps: first to fifteen significant digits, then to the requested decimals.
// The double nearest 0.285 lies just below it, but the first step restores 0.285 and the half then
// goes up to 0.29. Rounding the double directly would give 0.28. The same first step turns the
// last three digits of the eighteen-digit number into zeros.
TEST(DataLocalizationNumbers, RoundsTheFifteenDigitValueHalvesAwayFromZero) {
    const std::vector<NumberCase> cases = {
        {"en_US", 2.5, 0, true, false, "3"},
        {"en_US", -2.5, 0, true, false, "-3"},
        {"en_US", 0.285, 2, true, false, "0.29"},  // 0.28499999999999998 as a double
        {"en_US", 1.005, 2, false, false, "1.01"},
        {"en_US", 0.1 + 0.2, 15, true, false, "0.3"},
        {"en_US", 0.00001, 2, true, false, "0"},
        {"en_US", 123456789012345678.0, 0, true, false, "123,456,789,012,346,000"},
    };
    data::LocalizationManager manager;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Format(manager, c), c.expected);
    }
}

TEST(DataLocalizationNumbers, HugeAndNonFiniteNumbersAreWrittenInFull) {
    data::LocalizationManager manager;
    manager.SetLanguage("en_US");
    const std::string max = manager.GetNumberStringFormat(std::numeric_limits<double>::max());
    EXPECT_THAT(max, ::testing::StartsWith("179,769,313,486,232,000,"));
    // The first group may have up to three digits, so 309 digits make 103 groups with 102
    // separators between them.
    EXPECT_EQ(max.size(), 309u + 102u);  // 309 digits and a separator every three
    EXPECT_THAT(manager.GetNumberStringBigUnitsFormat(1e300, 1), ::testing::StartsWith("1,000,000,"));
    // 1e300 divided by 1e12 still leaves 1e288, which is written out digit by digit in front of
    // the T.
    EXPECT_THAT(manager.GetNumberStringBigUnitsFormat(1e300, 1), ::testing::EndsWith(",000T"));
    EXPECT_EQ(manager.GetNumberStringFormat(-std::numeric_limits<double>::infinity()), "-∞");
    EXPECT_EQ(manager.GetNumberStringFormat(std::nan("")), "NaN");
    // Asking for 99 decimals adds no digits beyond the fifteen significant ones: the result is
    // "0." followed by fifteen threes.
    EXPECT_EQ(manager.GetNumberStringFormat(1.0 / 3.0, 99, true).size(), 2u + 15u);  // 15 significant digits
}

TEST(DataLocalizationNumbers, RefusesADigitCountOutsideZeroToNinetyNine) {
    data::LocalizationManager manager;
    EXPECT_THROW(manager.GetNumberStringFormat(1.0, -1, true), framework::ArgumentOutOfRangeException);
    EXPECT_THROW(manager.GetNumberStringFormat(1.0, 100, false), framework::ArgumentOutOfRangeException);
    // The number is too small for a unit, yet the digit count is still checked.
    EXPECT_THROW(manager.GetNumberStringBigUnitsFormat(1.0, -1), framework::ArgumentOutOfRangeException);
}

// --- Dates -----------------------------------------------------------------------------------------------------

TEST_F(DataLocalizationManager, WritesLocalDatesWithTheDevicesSeparator) {
    // 2023-11-14 22:13:20 UTC, on a device two hours ahead: 15 November, 00:13 local time.
    constexpr int Second = 1'700'000'000;
    engine::ScopedVirtualTime time(std::chrono::system_clock::time_point{}, std::chrono::hours(2));
    struct Case {
        std::string device;
        std::string lang;
        std::string expected;
    };
    // The language decides the order of day and month, the device culture only the separator. An
    // invariant device gives the slash.
    const std::vector<Case> cases = {
        {"en-US", "en_US", "11/15/2023"}, {"en-US", "fr_FR", "15/11/2023"},
        {"de-DE", "fr_FR", "15.11.2023"},                               // the device's separator, not the language's
        {"nl-NL", "en_US", "11-15-2023"}, {"", "de_DE", "15/11/2023"},  // an invariant device
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device + " " + c.lang);
        engine::ScopedCulture culture(c.device);
        manager.SetLanguage(c.lang);
        EXPECT_EQ(manager.GetDate(Second), c.expected);
    }
    manager.SetLanguage("en_US");
    EXPECT_EQ(manager.GetHourOfDay(Second), "0h");
    time.Clock().SetLocalOffset(std::chrono::hours(-5));
    // The offset is read at each call, so the same manager follows the change: 22:13 UTC less five
    // hours is 17:13.
    EXPECT_EQ(manager.GetHourOfDay(Second), "17h");
    EXPECT_EQ(manager.GetDate(0), "12/31/1969");
    // One second before the epoch is 23:59:59 UTC, which is 18:59:59 local time. Negative seconds
    // count backwards and the hour is cut, not rounded.
    EXPECT_EQ(manager.GetHourOfDay(-1), "18h");
    EXPECT_TRUE(log.Sink().Lines().empty());
}

}  // namespace
