/*
 * Tests CsvReader on small in-memory texts. Two tests run tables of cases, one of accepted texts
 * compared by their fields and one of refused texts compared by line and reason. The others check
 * line counting, the stray quote warning and reading one record at a time. In the table tests
 * SCOPED_TRACE puts the case's name into any failure.
 */
#include "data/localization/csv_reader.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/engine/testing/scoped_log.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Drops the line numbers, so that the accepted cases can be written as plain rows; line numbers
// have a test of their own.
Rows FieldsOf(const std::vector<data::CsvRecord>& records) {
    Rows rows;
    for (const auto& record : records)
        rows.push_back(record.Fields);
    return rows;
}

// The header row is the first row of `expected`, as ReadAll returns it with the records.
struct GoodCase {
    const char* name;
    std::string text;
    Rows expected;
};

// The cases pair rules with their limits: "#x" starting a line is dropped, while "#1" in a later
// column and a "#" line inside quotes are kept. The line ending case mixes all three kinds in one
// text.
TEST(DataCsvReader, ReadsTheTableRules) {
    const std::vector<GoodCase> cases = {
        {"plain", "key,en_US,fr_FR\nPLAY,Play,Jouer", {{"key", "en_US", "fr_FR"}, {"PLAY", "Play", "Jouer"}}},
        {"line endings", "k,a\r\nx,1\ry,2\nz,3\r\n", {{"k", "a"}, {"x", "1"}, {"y", "2"}, {"z", "3"}}},
        {"comments and empty lines anywhere",
         "# about this table\n\nk,a\n#x,skipped\n   \n\t\ny,1\n\n",
         {{"k", "a"}, {"y", "1"}}},
        {"a # after the first column is text", "k,a\nx,#1", {{"k", "a"}, {"x", "#1"}}},
        {"quoted separators, quotes and line breaks",
         "k,a\nx,\"one, two\"\ny,\"say \"\"hi\"\"\"\nz,\"first\r\n# not a comment\nlast\"",
         {{"k", "a"}, {"x", "one, two"}, {"y", "say \"hi\""}, {"z", "first\r\n# not a comment\nlast"}}},
        {"unquoted fields are trimmed, quoted ones kept exactly",
         "k , a\n  x\t,  \" padded \"  \n",
         {{"k", "a"}, {"x", " padded "}}},
        {"empty fields", "k,a,b\nx,,\n,\"\",z", {{"k", "a", "b"}, {"x", "", ""}, {"", "", "z"}}},
        {"byte order mark", "\xEF\xBB\xBFk,a\nx,1", {{"k", "a"}, {"x", "1"}}},
        {"utf-8 text", "k,fr_FR\nx,Trésors à débloquer !", {{"k", "fr_FR"}, {"x", "Trésors à débloquer !"}}},
        {"header only", "k,a,b\n", {{"k", "a", "b"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FieldsOf(data::CsvReader::ReadAll(c.text)), c.expected);
    }
}

TEST(DataCsvReader, CountsLinesAcrossQuotedLineBreaksAndSkippedLines) {
    const std::string text = "# header next\nk,a\nx,\"one\ntwo\r\nthree\"\n\n# comment\ny,1\n";
    const auto records = data::CsvReader::ReadAll(text);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].Line, 2u);
    EXPECT_EQ(records[1].Line, 3u);
    EXPECT_EQ(records[2].Line, 8u);
}

// `line` is the line the error must name. For an unclosed quote that is where the field opens, not
// where the text ends.
struct BadCase {
    const char* name;
    std::string text;
    std::size_t line;
    std::string reason;
};

TEST(DataCsvReader, RefusesMalformedTextNamingTheLineAndTheProblem) {
    const std::vector<BadCase> cases = {
        {"empty text", "", 1, "the text is empty: there is no header row"},
        {"only comments and blanks", "# nothing\n\n  \n", 4, "the text is empty: there is no header row"},
        {"unbalanced quote", "k,a\nx,1\ny,\"never closed\nz,2\n", 3,
         "a quoted field opened here is not closed before the end of the text"},
        {"unbalanced quote in the header", "k,\"a\n", 1,
         "a quoted field opened here is not closed before the end of the text"},
        {"text after a closing quote", "k,a\nx,\"quoted\" tail\n", 2,
         "unexpected text after the closing quote of a field"},
        {"too few fields", "k,a,b\nx,1,2\ny,1\n", 3, "the record has 2 fields where the header row has 3 fields"},
        {"too many fields", "k,a\nx,1,2\n", 2, "the record has 3 fields where the header row has 2 fields"},
        {"a lone key", "k,a\nx\n", 2, "the record has 1 field where the header row has 2 fields"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            data::CsvReader::ReadAll(c.text);
            // Reached only when ReadAll accepts the text. It does not stop the test, so the
            // remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const data::CsvException& error) {
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_EQ(error.Reason(), c.reason);
            EXPECT_EQ(std::string(error.what()), "line " + std::to_string(c.line) + ": " + c.reason);
        }
    }
}

TEST(DataCsvReader, AQuoteInsideAnUnquotedFieldIsALiteralQuoteWithAWarningNamingTheLine) {
    // Must exist before the read, so that the warnings land in the capture.
    engine::ScopedLogCapture log;
    const auto records = data::CsvReader::ReadAll(
        "k,a\"b,c\n"
        "x,say \"hi\" twice,2\n"
        "y,\"multi\nline\",5\" \n"
        "z,\"quoted \"\"ok\"\"\",3\n");
    EXPECT_EQ(FieldsOf(records), (Rows{{"k", "a\"b", "c"},
                                       {"x", "say \"hi\" twice", "2"},
                                       {"y", "multi\nline", "5\""},
                                       {"z", "quoted \"ok\"", "3"}}));
    const std::string why =
        ": a double quote inside an unquoted field is read as a literal quote (quote the whole field and double the "
        "quote to write one)";
    // One warning per line, however many quotes it holds; the field's text is not quoted.
    EXPECT_EQ(log.Sink().Messages(engine::LogLevel::Warning),
              (std::vector<std::string>{"line 1" + why, "line 2" + why, "line 4" + why}));
    EXPECT_TRUE(log.Sink().Messages(engine::LogLevel::Error).empty());
}

// The bad record is the third line, with three fields against the header's two. The record before
// it must already have been delivered with its own line number, which the comparison includes.
TEST(DataCsvReader, HandsOutTheRecordsBeforeABadOne) {
    data::CsvReader reader("k,a\nx,1\ny,1,2\nz,3\n");
    EXPECT_EQ(reader.Header().Fields, (std::vector<std::string>{"k", "a"}));
    data::CsvRecord record;
    ASSERT_TRUE(reader.Read(record));
    EXPECT_EQ(record, (data::CsvRecord{{"x", "1"}, 2}));
    EXPECT_THROW(reader.Read(record), data::CsvException);
}

}  // namespace
