/*
 * Checks the number parsers and the formatter with tables of texts and expected values, where
 * nullopt marks a text that must be rejected. The last test repeats the work under a global locale
 * with swapped separators, to prove that the process locale has no influence.
 */
#include "platform/sdk/invariant_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <optional>
#include <string>

#include "platform/engine/testing/scoped_process.h"

namespace {

TEST(SdkRemoteConfigNumbers, ReadsTheInvariantNumberForm) {
    struct Case {
        std::string text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"0.25", 0.25},
        {"  -1.5\t\n", -1.5},
        {"+2", 2.0},
        {"1,234.5", 1234.5},  // commas group the integer part
        {"1,2,3", 123.0},     // wherever they stand after its first digit
        {"1.5e3", 1500.0},
        {"2E-2", 0.02},
        {".5", 0.5},
        {"5.", 5.0},
        {"-0", -0.0},
        {"30", 30.0},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {",5", std::nullopt},     // a group separator needs a digit before it
        {"0,25e", std::nullopt},  // an exponent needs digits
        {"1.2.3", std::nullopt},
        {"0,5 x", std::nullopt},
        {"1.5,0", std::nullopt},  // no groups in the fraction
        {"- 1", std::nullopt},
        {"--1", std::nullopt},
        {"0x10", std::nullopt},
        {"NaN", std::nullopt},
        {"Infinity", std::nullopt},
        {"1e400", std::nullopt},  // beyond a double
        {"-1e400", std::nullopt},
        {"1e-400", std::nullopt},  // below the smallest double
        {std::string("1\0", 2), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = sdk::ParseInvariantDouble(c.text);
        // An assertion rather than an expectation, because the values are dereferenced below. A
        // mismatch ends the test, so later cases do not run.
        ASSERT_EQ(value.has_value(), c.value.has_value());
        if (value) {
            EXPECT_EQ(*value, *c.value);
            // Equality alone cannot tell -0.0 from 0.0, so the sign of "-0" is compared
            // separately.
            EXPECT_EQ(std::signbit(*value), std::signbit(*c.value));
        }
    }
}

// The table brackets the 64-bit range: the largest and smallest values pass, and one more than the
// largest fails. Forms that the double parser takes, such as "1e3" and "1,000", are refused here.
TEST(SdkRemoteConfigNumbers, ReadsIntegersOf64BitsOnly) {
    struct Case {
        std::string text;
        std::optional<std::int64_t> value;
    };
    const Case cases[] = {
        {"30", 30},
        {" -7 ", -7},
        {"+7", 7},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"30.0", std::nullopt},
        {"1e3", std::nullopt},
        {"1,000", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"12a", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sdk::ParseInvariantInt64(c.text), c.value);
    }
}

// A culture that writes "0,25": what a reader going through the locale would see.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds a character of value 3, not the digit: groups of three. With these
    // separators a stream would write 123456.789 as "123.456,789".
    std::string do_grouping() const override { return "\3"; }
};

TEST(SdkRemoteConfigNumbers, DoublesRoundTripWhateverTheProcessLocale) {
    // The new locale owns the facet through its reference count, so nothing deletes it here. The
    // scoped object lives to the end of the test and thus spans every check below.
    const engine::ScopedGlobalLocale locale(std::locale(std::locale::classic(), new CommaDecimals));
    // The sum 0.1 + 0.2 is not the double nearest to 0.3: it needs all of "0.30000000000000004" to
    // come back unchanged, which fewer digits would miss.
    for (double value : {30.0, 0.25, 1.3, -4.4, 1e21, 1e-7, 123456.789, 0.1 + 0.2}) {
        SCOPED_TRACE(value);
        const std::string text = sdk::FormatInvariantDouble(value);
        EXPECT_EQ(text.find(','), std::string::npos);
        EXPECT_EQ(sdk::ParseInvariantDouble(text), value);
    }
    EXPECT_EQ(sdk::FormatInvariantDouble(30.0), "30");
    EXPECT_EQ(sdk::FormatInvariantDouble(0.25), "0.25");
    // The comma still groups digits although the locale uses it as the decimal point, so the
    // result is 15 and not 1.5.
    EXPECT_EQ(sdk::ParseInvariantDouble("1,5"), 15.0);
}

}  // namespace
