/*
 * Scans CSV text forward through a view, with pos_ and line_ as the shared cursor.
 * ConsumeLineBreak is the one place that advances line_, so every path that crosses a line break
 * goes through it. Header and Read both use ReadRecord, which skips to the next record and picks a
 * field reader by the first character that is not a blank. The field count is checked in Read
 * alone, because the header row is what sets it.
 */
#include "data/localization/csv_reader.h"

#include <utility>

#include <fmt/format.h>

#include "platform/engine/log.h"

namespace data {

namespace {

constexpr char Separator = ',';
constexpr char Quote = '"';
constexpr char CommentMark = '#';
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string FieldCount(std::size_t count) {
    return count == 1 ? "1 field" : fmt::format("{} fields", count);
}

}  // namespace

// The base class is built first, so the message is formatted before `reason` is moved into its
// member.
CsvException::CsvException(std::size_t line, std::string reason)
    : std::runtime_error(fmt::format("line {}: {}", line, reason)), line_(line), reason_(std::move(reason)) {}

// Without this skip the mark's three bytes would become part of the first header field.
CsvReader::CsvReader(std::string_view text) : text_(text) {
    if (text_.substr(0, ByteOrderMark.size()) == ByteOrderMark)
        pos_ = ByteOrderMark.size();
}

const CsvRecord& CsvReader::Header() {
    if (!headerRead_) {
        if (!ReadRecord(header_))
            throw CsvException(line_, "the text is empty: there is no header row");
        headerRead_ = true;
    }
    return header_;
}

bool CsvReader::Read(CsvRecord& record) {
    const std::size_t expected = Header().Fields.size();
    if (!ReadRecord(record))
        return false;
    // Checked once the record is consumed, so on this error `record` holds the refused row and the
    // cursor stands after it.
    if (record.Fields.size() != expected) {
        throw CsvException(record.Line, fmt::format("the record has {} where the header row has {}",
                                                    FieldCount(record.Fields.size()), FieldCount(expected)));
    }
    return true;
}

std::vector<CsvRecord> CsvReader::ReadAll(std::string_view text) {
    CsvReader reader(text);
    std::vector<CsvRecord> records{reader.Header()};
    CsvRecord record;
    // Moving out of `record` is fine because ReadRecord clears the fields and sets the line before
    // filling it again.
    while (reader.Read(record))
        records.push_back(std::move(record));
    return records;
}

bool CsvReader::AtLineBreak() const {
    return pos_ < text_.size() && (text_[pos_] == '\n' || text_[pos_] == '\r');
}

bool CsvReader::ConsumeLineBreak() {
    if (pos_ >= text_.size())
        return false;
    // "\r\n" counts as one line break, while "\r\r" or "\n\r" counts as two.
    if (text_[pos_] == '\r') {
        ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n')
            ++pos_;
    } else if (text_[pos_] == '\n') {
        ++pos_;
    } else {
        return false;
    }
    ++line_;
    return true;
}

bool CsvReader::SkipToRecord() {
    while (pos_ < text_.size()) {
        // Tested before any blanks are skipped, so "#" marks a comment only as the very first
        // character of the line.
        if (text_[pos_] == CommentMark) {
            while (pos_ < text_.size() && !AtLineBreak())
                ++pos_;
            ConsumeLineBreak();
            continue;
        }
        std::size_t end = pos_;
        while (end < text_.size() && IsBlank(text_[end]))
            ++end;
        const bool blankLine = end == text_.size() || text_[end] == '\n' || text_[end] == '\r';
        // pos_ stays in front of the leading blanks; ReadRecord drops them.
        if (!blankLine)
            return true;
        pos_ = end;
        ConsumeLineBreak();
    }
    return false;
}

bool CsvReader::ReadRecord(CsvRecord& record) {
    if (!SkipToRecord())
        return false;
    record.Fields.clear();
    record.Line = line_;
    while (true) {
        // Added before anything is read, so a separator at the end of a line still yields a last,
        // empty field: "x,," gives three.
        std::string& field = record.Fields.emplace_back();
        while (pos_ < text_.size() && IsBlank(text_[pos_]))
            ++pos_;
        if (pos_ < text_.size() && text_[pos_] == Quote)
            ReadQuotedField(field);
        else
            ReadUnquotedField(field);

        if (pos_ >= text_.size())
            return true;
        if (text_[pos_] == Separator) {
            ++pos_;
            continue;
        }
        // Both field readers stop only at a separator, a line break or the end.
        ConsumeLineBreak();
        return true;
    }
}

void CsvReader::ReadUnquotedField(std::string& field) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != Separator && !AtLineBreak()) {
        // Taken as it stands rather than failing the whole table: one stray quote would keep every text away.
        if (text_[pos_] == Quote && warnedQuoteLine_ != line_) {
            warnedQuoteLine_ = line_;
            engine::Log::WarningFormat(
                "line {}: a double quote inside an unquoted field is read as a literal quote (quote the whole field "
                "and double the quote to write one)",
                line_);
        }
        ++pos_;
    }
    std::size_t end = pos_;
    // Leading blanks are already gone, so only the end is trimmed; a field of nothing but blanks
    // ends up empty.
    while (end > start && IsBlank(text_[end - 1]))
        --end;
    field.assign(text_.substr(start, end - start));
}

void CsvReader::ReadQuotedField(std::string& field) {
    // line_ moves on with each line break inside the quotes, so the opening line is kept for the
    // error.
    const std::size_t openedOn = line_;
    ++pos_;  // the opening quote
    while (true) {
        if (pos_ >= text_.size()) {
            throw CsvException(openedOn, "a quoted field opened here is not closed before the end of the text");
        }
        const char c = text_[pos_];
        if (c == Quote) {
            // A doubled quote is one literal quote. In "say ""hi""" the last three quotes are a
            // pair, which adds one, and then the closing quote.
            if (pos_ + 1 < text_.size() && text_[pos_ + 1] == Quote) {
                field += Quote;
                pos_ += 2;
                continue;
            }
            ++pos_;
            break;
        }
        if (c == '\r' || c == '\n') {
            // Line breaks inside quotes are part of the field, kept as written.
            const std::size_t from = pos_;
            ConsumeLineBreak();
            field.append(text_.substr(from, pos_ - from));
            continue;
        }
        field += c;
        ++pos_;
    }
    while (pos_ < text_.size() && IsBlank(text_[pos_]))
        ++pos_;
    if (pos_ < text_.size() && text_[pos_] != Separator && !AtLineBreak())
        throw CsvException(line_, "unexpected text after the closing quote of a field");
}

}  // namespace data
