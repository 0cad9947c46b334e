#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The reader of the translation table's CSV text. Its rules are fixed:
//   - the first record is the header row;
//   - fields are separated by ",";
//   - a field may be enclosed in double quotes: inside it "" stands for one double quote, and separators and line
//     breaks belong to the field; blanks outside the quotes are dropped;
//   - a double quote inside an unquoted field is a literal quote, with one warning naming the line;
//   - a line that begins with "#" is a comment, and empty lines (nothing, or only blanks) are skipped; both only
//     where a record would begin, never inside a quoted field;
//   - unquoted fields are trimmed of leading and trailing blanks (spaces and tabs); quoted fields are taken exactly;
//   - every record has as many fields as the header row.
// Lines end with "\n", "\r\n" or "\r". A leading UTF-8 byte order mark is ignored. Anything else is refused with a
// CsvException that gives the line and the problem; nothing is guessed.

namespace data {

// A text that breaks the rules above. what() is "line {Line()}: {Reason()}".
class CsvException : public std::runtime_error {
public:
    CsvException(std::size_t line, std::string reason);

    // The line (from 1) where the offending record or field begins.
    std::size_t Line() const noexcept { return line_; }
    const std::string& Reason() const noexcept { return reason_; }

private:
    std::size_t line_;
    std::string reason_;
};

struct CsvRecord {
    std::vector<std::string> Fields;
    std::size_t Line = 0;  // where the record begins, from 1
    bool operator==(const CsvRecord&) const = default;
};

// Reads records one at a time, so a caller that stops at a bad record keeps what it took before it. The text is
// not copied: it must outlive the reader.
class CsvReader {
public:
    explicit CsvReader(std::string_view text);

    // The header row, read on the first call. Raises CsvException when the text holds no record at all.
    const CsvRecord& Header();

    // The next record after the header (reading the header first if needed); false at the end of the text.
    // Raises CsvException for a malformed field or a record whose field count differs from the header's.
    bool Read(CsvRecord& record);

    // The header and every record of `text`.
    static std::vector<CsvRecord> ReadAll(std::string_view text);

private:
    // The next record by the syntax alone; false at the end of the text.
    bool ReadRecord(CsvRecord& record);
    // Skips comment and empty lines; false when the text ends first.
    bool SkipToRecord();
    void ReadQuotedField(std::string& field);
    void ReadUnquotedField(std::string& field);
    // Consumes one line break at the current position, if there is one.
    bool ConsumeLineBreak();
    bool AtLineBreak() const;

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    std::size_t warnedQuoteLine_ = 0;  // lines count from 1
    bool headerRead_ = false;
    CsvRecord header_;
};

}  // namespace data
