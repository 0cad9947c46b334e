/*
 * Builds the texts of a FieldError: the path to a value and the words for what is wrong with it. A
 * path grows from the inside out, as each enclosing reader calls Within to put its own part in
 * front through JoinPath.
 */
#include "platform/json/json_fields.h"

#include <fmt/format.h>

namespace json {

namespace {

// Plain means ASCII letters, digits and underscores with no leading digit, so "2x" is written in
// brackets.
bool IsPlainName(std::string_view name) {
    if (name.empty() || (name.front() >= '0' && name.front() <= '9'))
        return false;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain)
            return false;
    }
    return true;
}

}  // namespace

// The base class is initialised first, so it reads both texts before the members move them away.
FieldError::FieldError(std::string path, std::string problem)
    : std::runtime_error(path.empty() ? problem : path + " " + problem),
      path_(std::move(path)),
      problem_(std::move(problem)) {}

FieldError FieldError::Within(std::string_view parent) const {
    return FieldError(JoinPath(parent, path_), problem_);
}

std::string MemberPath(std::string_view name) {
    if (IsPlainName(name))
        return std::string(name);
    return KeyPath(name);
}

std::string IndexPath(std::size_t index) {
    return fmt::format("[{}]", index);
}

std::string KeyPath(std::string_view key) {
    // A key that is not UTF-8 cannot come from a parsed file; the replacement keeps the message printable.
    return "[" + nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "]";
}

// A dot goes only between two non-empty parts when the child does not open with a bracket:
// "levels" and "[2]" give "levels[2]", and adding "rcl" gives "levels[2].rcl".
std::string JoinPath(std::string_view parent, std::string_view child) {
    std::string path(parent);
    if (!path.empty() && !child.empty() && child.front() != '[')
        path += '.';
    path += child;
    return path;
}

namespace detail {

std::string IntegerName(bool isSigned, int bits) {
    const char* article = isSigned ? (bits == 8 ? "an" : "a") : "an";
    return fmt::format("{} {}{}-bit integer", article, isSigned ? "" : "unsigned ", bits);
}

std::string NumberText(double number) {
    if (std::isnan(number))
        return "NaN";
    if (std::isinf(number))
        return number > 0 ? "infinity" : "-infinity";
    return "a number";
}

}  // namespace detail

}  // namespace json
