#include "platform/json/json_text.h"

#include <algorithm>

#include <fmt/format.h>

namespace json {

namespace {

std::string Describe(std::size_t line, std::size_t column, const std::string& path, const std::string& reason) {
    if (path.empty())
        return fmt::format("parse error at line {}, column {}: {}", line, column, reason);
    return fmt::format("parse error at line {}, column {}, in {}: {}", line, column, path, reason);
}

// The library's description of the problem, without its tag, its position and, above all, without the text it
// read: "[json.exception.parse_error.101] parse error at line 1, column 9: syntax error while parsing value -
// invalid literal; last read: 'secr'" becomes "syntax error while parsing value - invalid literal".
std::string ReasonOf(const nlohmann::detail::exception& error) {
    // A number beyond a double: the library's message quotes the number.
    if (error.id == 406)
        return "a number is too large to read";
    std::string_view what = error.what();
    if (what.starts_with("[json.exception.")) {
        const std::size_t end = what.find("] ");
        what.remove_prefix(end == std::string_view::npos ? what.size() : end + 2);
    }
    if (what.starts_with("parse error")) {
        const std::size_t colon = what.find(": ");
        what.remove_prefix(colon == std::string_view::npos ? what.size() : colon + 2);
    }
    // The rest of a message without it names token kinds only ("unexpected string literal; expected '}'").
    what = what.substr(0, what.find("; last read:"));
    if (what.empty())
        return "the text is not valid JSON";
    return std::string(what);
}

// Lines and columns as the library counts them: both from 1, a column being the bytes read on its line;
// `position` is the count of bytes read.
std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view text, std::size_t position) {
    const std::string_view read = text.substr(0, std::min(position, text.size()));
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(read.begin(), read.end(), '\n'));
    const std::size_t lastBreak = read.rfind('\n');
    // The end of the text counts as one byte read, as it does for the library.
    const std::size_t lineStart = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
    const std::size_t column = position - lineStart;
    return {line, std::max<std::size_t>(column, 1)};
}

}  // namespace

SyntaxError::SyntaxError(std::size_t line, std::size_t column, std::string path, std::string reason)
    : std::runtime_error(Describe(line, column, path, reason)),
      line_(line),
      column_(column),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

namespace text_detail {

std::string PathOf(const std::vector<Level>& levels) {
    std::string path;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const Level& level = levels[i];
        if (level.isObject) {
            if (!level.hasKey)
                break;
            path = JoinPath(path, MemberPath(level.key));
        } else {
            // An outer array's current element is the open one inside it; the innermost is reading its next one.
            const bool innermost = i + 1 == levels.size();
            path = JoinPath(path, IndexPath(innermost ? level.count : level.count - 1));
        }
    }
    return path;
}

void Raise(std::string_view text, std::size_t position, const std::vector<Level>& levels,
           const nlohmann::detail::exception& error) {
    const auto [line, column] = LineAndColumn(text, position);
    throw SyntaxError(line, column, PathOf(levels), ReasonOf(error));
}

void RaiseUnknown(std::string_view text, std::size_t position, const std::vector<Level>& levels) {
    const auto [line, column] = LineAndColumn(text, position);
    throw SyntaxError(line, column, PathOf(levels), "the text is not valid JSON");
}

}  // namespace text_detail

}  // namespace json
