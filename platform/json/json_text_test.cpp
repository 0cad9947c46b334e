/*
 * Checks that json::ParseText builds the same values as nlohmann's own parser, and that its errors
 * give the position and the member being read without quoting the input. The table test runs each
 * broken text through both parsers, so the expected positions are also held against the library's
 * message. A recognisable mark in the inputs shows up if any of the text reaches what().
 */
#include "platform/json/json_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

namespace {

TEST(JsonText, ReadsWhatTheLibraryReads) {
    const std::string text =
        R"({"b": [1, -2, 3.5, [true, null]], "a": {"x": "y", "x": "z"}, "c": 18446744073709551615})";
    EXPECT_EQ(json::ParseText(text), nlohmann::json::parse(text));
    const auto ordered = json::ParseText<nlohmann::ordered_json>(text);
    EXPECT_EQ(ordered, nlohmann::ordered_json::parse(text));
    // nlohmann::json sorts member names while ordered_json keeps them as read, so "b" coming first
    // shows that insertion order survives.
    EXPECT_EQ(ordered.begin().key(), "b");
    EXPECT_EQ(json::ParseText("  42 "), nlohmann::json(42));
}

struct Broken {
    std::string text;
    std::size_t line;
    std::size_t column;
    std::string path;
};

TEST(JsonText, ASyntaxErrorNamesLineColumnAndMemberButNeverTheText) {
    // Columns count bytes, and the end of the text counts as one more: the first text has 17 bytes
    // and breaks off at column 18. An array path names the element about to be read, so one
    // finished element gives a[1].
    const Broken cases[] = {
        {R"({"token": "s3cr3t)", 1, 18, "token"},
        {R"({"a": [1, s3cr3t]})", 1, 11, "a[1]"},
        {"{\n  \"a\": 1,\n  \"b\": {\"c\": tru3s3cr3t}\n}", 3, 17, "b.c"},
        {R"([[1], [2, s3cr3t]])", 1, 11, "[1][1]"},
        {R"({"k": "v" "s3cr3t"})", 1, 18, "k"},
        {"{\"k\": \"s3cr3t\xC3\x28\"}", 1, 15, "k"},
        {"{\"s3cr3t\xff\": 1}", 1, 9, ""},
        {R"({"n": 12345s3cr3t})", 1, 12, "n"},
        {"", 1, 1, ""},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.text);
        std::string library;
        try {
            const auto ignored = nlohmann::json::parse(c.text);
        } catch (const nlohmann::json::parse_error& error) {
            library = error.what();
        }
        // The library's own message quotes what it read: the reason for this reader.
        try {
            (void)json::ParseText(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const json::SyntaxError& error) {
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_EQ(error.Column(), c.column);
            EXPECT_THAT(library, ::testing::HasSubstr(fmt::format("at line {}, column {}:", c.line, c.column)));
            EXPECT_EQ(error.Path(), c.path);
            // The first three characters of the mark are enough to catch a message that quotes
            // only part of it.
            EXPECT_THAT(error.what(), ::testing::Not(::testing::HasSubstr("s3c")));
            EXPECT_THAT(error.what(),
                        ::testing::StartsWith(fmt::format("parse error at line {}, column {}", c.line, c.column)));
            EXPECT_THAT(error.Reason(), ::testing::StartsWith("syntax error while parsing "));
        }
    }
}

TEST(JsonText, ANumberTooLargeIsNotQuoted) {
    try {
        (void)json::ParseText<nlohmann::ordered_json>(R"({"n": 98765e999})");
        FAIL() << "parsed";
    } catch (const json::SyntaxError& error) {
        EXPECT_EQ(error.Path(), "n");
        EXPECT_EQ(error.Reason(), "a number is too large to read");
        EXPECT_THAT(error.what(), ::testing::Not(::testing::HasSubstr("98765")));
    }
}

}  // namespace
