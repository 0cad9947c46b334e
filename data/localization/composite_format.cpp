/*
 * Turns composite format texts into libfmt formats and fills them. CompositeToFmtFormat makes one
 * pass from left to right with a single position, which the number and space readers advance by
 * reference, and rewrites each place with its explicit index. FormatComposite hands the result to
 * libfmt. A syntax error is found during the pass, a missing argument only when libfmt runs, and
 * both leave as FormatException.
 */
#include "data/localization/composite_format.h"

#include <fmt/args.h>
#include <fmt/format.h>

#include "framework/exceptions.h"

namespace data {

namespace {

// Indexes and widths stop below a million, as the composite format's own parser does.
constexpr long Limit = 1'000'000;

// The position, never the text: a translation is the table's content and goes into logs with this message.
[[noreturn]] void Malformed(std::string_view, std::size_t at, std::string_view problem) {
    throw framework::FormatException(
        fmt::format("Input string was not in a correct format: {} at position {}", problem, at));
}

// Only ASCII digits count, whatever the locale; bytes of a multi-byte character simply fail the
// range test.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Leaves `pos` on the first character that is not a digit. Callers check for a first digit
// beforehand, because a run of none would read as 0.
long ReadNumber(std::string_view composite, std::size_t& pos) {
    long value = 0;
    while (pos < composite.size() && IsDigit(composite[pos])) {
        value = value * 10 + (composite[pos] - '0');
        // Checked after each digit, so the value never grows past seven digits before it is
        // refused: 999999 passes, 1000000 does not.
        if (value >= Limit)
            Malformed(composite, pos, "a number too large");
        ++pos;
    }
    return value;
}

void SkipSpaces(std::string_view composite, std::size_t& pos) {
    while (pos < composite.size() && composite[pos] == ' ')
        ++pos;
}

}  // namespace

std::string CompositeToFmtFormat(std::string_view composite) {
    std::string out;
    out.reserve(composite.size() + 8);
    std::size_t pos = 0;
    while (pos < composite.size()) {
        const char c = composite[pos];
        if (c == '}') {
            // The pair stays doubled in the output, since libfmt uses the same escape for a
            // literal brace.
            if (pos + 1 < composite.size() && composite[pos + 1] == '}') {
                out += "}}";
                pos += 2;
                continue;
            }
            Malformed(composite, pos, "a lone '}'");
        }
        if (c != '{') {
            out += c;
            ++pos;
            continue;
        }
        if (pos + 1 < composite.size() && composite[pos + 1] == '{') {
            out += "{{";
            pos += 2;
            continue;
        }

        // Kept so that errors about an unfinished place point at its opening brace, not at where
        // the scan stopped.
        const std::size_t open = pos++;
        if (pos >= composite.size() || !IsDigit(composite[pos]))
            Malformed(composite, open, "a place without its index");
        const long index = ReadNumber(composite, pos);
        SkipSpaces(composite, pos);
        bool leftAligned = false;
        long width = 0;
        if (pos < composite.size() && composite[pos] == ',') {
            ++pos;
            SkipSpaces(composite, pos);
            if (pos < composite.size() && composite[pos] == '-') {
                leftAligned = true;
                ++pos;
            }
            if (pos >= composite.size() || !IsDigit(composite[pos]))
                Malformed(composite, open, "a width without its digits");
            width = ReadNumber(composite, pos);
            SkipSpaces(composite, pos);
        }
        if (pos < composite.size() && composite[pos] == ':') {
            // A text argument ignores the format text; only its end matters.
            ++pos;
            while (pos < composite.size() && composite[pos] != '}') {
                if (composite[pos] == '{')
                    Malformed(composite, pos, "a '{' inside a format text");
                ++pos;
            }
        }
        if (pos >= composite.size() || composite[pos] != '}')
            Malformed(composite, open, "a place that is not closed");
        ++pos;

        // Width 0 means no padding, so "{0,0}" becomes "{0}"; libfmt would take a 0 there as its
        // zero-padding flag. With a width, "{1,-5}" becomes "{1:<5}" and "{1,5}" becomes "{1:>5}".
        if (width == 0)
            out += fmt::format("{{{}}}", index);
        else
            out += fmt::format("{{{}:{}{}}}", index, leftAligned ? '<' : '>', width);
    }
    return out;
}

std::string FormatComposite(std::string_view composite, const std::vector<std::string>& arguments) {
    const std::string format = CompositeToFmtFormat(composite);
    // The store holds views into `arguments`, which outlives it. Braces inside an argument are not
    // parsed as places.
    fmt::dynamic_format_arg_store<fmt::format_context> store;
    store.reserve(arguments.size(), 0);
    for (const std::string& argument : arguments)
        store.push_back(std::string_view(argument));
    try {
        return fmt::vformat(format, store);
    } catch (const fmt::format_error& error) {
        throw framework::FormatException(
            fmt::format("The text cannot be formatted with {} argument(s): {}", arguments.size(), error.what()));
    }
}

}  // namespace data
