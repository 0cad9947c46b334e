/*
 * Converts between text and numbers with from_chars and to_chars, which ignore the process locale.
 * Both parsers trim, check the grammar by hand, build a cleaned copy and demand that from_chars
 * consume all of it. The hand check comes first because the accepted form differs from that of
 * from_chars, which knows neither a plus sign nor group commas.
 */
#include "platform/sdk/invariant_number.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace sdk {

namespace {

bool IsWhite(char c) {
    // The range from tab to carriage return also covers line feed, vertical tab and form feed. A
    // NUL is not white, so it is never trimmed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsWhite(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

// One index walks the text through sign, integer part, fraction and exponent while `plain`
// collects what from_chars can read. " -1,234.5e2 " becomes "-1234.5e2" and yields -123450.
std::optional<double> ParseInvariantDouble(std::string_view text) {
    text = Trim(text);
    std::string plain;
    plain.reserve(text.size());
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        // from_chars takes no plus sign.
        if (text[i] == '-')
            plain += '-';
        ++i;
    }
    // Shared by the integer part and the fraction: one digit on either side of the point is
    // enough, so ".5" and "5." pass but "." does not.
    bool digits = false;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i])) {
            plain += text[i];
            digits = true;
        } else if (text[i] == ',' && digits) {
            continue;
        } else {
            break;
        }
    }
    if (i < text.size() && text[i] == '.') {
        plain += '.';
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            plain += text[i];
            digits = true;
        }
    }
    if (!digits)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        bool exponentDigits = false;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            plain += text[i];
            exponentDigits = true;
        }
        if (!exponentDigits)
            return std::nullopt;
    }
    // Whatever the grammar did not consume rejects the whole text: "1.2.3" stops here at its
    // second point.
    if (i != text.size())
        return std::nullopt;

    double value = 0.0;
    const char* end = plain.data() + plain.size();
    const auto [stop, error] = std::from_chars(plain.data(), end, value, std::chars_format::general);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> ParseInvariantInt64(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // Must run before the sign is put back. Without it "+-5" would lose its plus, be passed on as
    // "-5" and be accepted.
    for (char c : text) {
        if (!IsDigit(c))
            return std::nullopt;
    }
    // Parse with the sign attached, so that the most negative value fits.
    std::string signedText = negative ? "-" : "";
    signedText += text;
    std::int64_t value = 0;
    const char* end = signedText.data() + signedText.size();
    const auto [stop, error] = std::from_chars(signedText.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::string FormatInvariantDouble(double value) {
    // Ample room: the longest shortest-form double, such as "-1.7976931348623157e+308", has 24
    // characters. Infinities and NaN are written as words, which ParseInvariantDouble does not
    // read back.
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc())
        return {};
    return std::string(buffer.data(), end);
}

}  // namespace sdk
