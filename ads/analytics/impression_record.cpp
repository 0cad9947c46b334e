#include "ads/analytics/impression_record.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/sdk/invariant_number.h"

namespace ads {

namespace {

using Json = nlohmann::ordered_json;

// JSON's four whitespace characters; std::isspace would also take others, such as the form feed.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Walks a text already known to be one JSON object and gives each member's name and its value's text as written.
class MemberScanner {
public:
    explicit MemberScanner(std::string_view text) : text_(text) {}

    // The name is a decoded copy, but the value is a view into the scanned text, which must
    // outlive the member.
    struct Member {
        std::string name;
        std::string_view value;
    };

    // Starts at the current position and never rewinds, so a scanner gives its members once. An
    // empty object gives an empty list.
    std::vector<Member> Members() {
        std::vector<Member> members;
        SkipSpace();
        ++at_;  // '{'
        for (;;) {
            SkipSpace();
            // This brace closes the record itself, since ValueToken consumes nested objects whole.
            if (text_[at_] == '}')
                return members;
            if (text_[at_] == ',') {
                ++at_;
                SkipSpace();
            }
            const std::string_view key = StringToken();
            SkipSpace();
            ++at_;  // ':'
            SkipSpace();
            // Parsing the quoted key resolves its escapes, so a key written "e\"s" becomes e"s.
            // ValueToken also moves the position past the value, which the next round needs.
            members.push_back({Json::parse(key).get<std::string>(), ValueToken()});
        }
    }

private:
    void SkipSpace() {
        while (at_ < text_.size() && IsSpace(text_[at_]))
            ++at_;
    }

    // Expects the position on the opening quote and returns the token with both quotes, so that it
    // can be parsed as JSON by itself.
    std::string_view StringToken() {
        const std::size_t start = at_++;
        while (text_[at_] != '"') {
            if (text_[at_] == '\\')
                ++at_;
            ++at_;
        }
        ++at_;
        return text_.substr(start, at_ - start);
    }

    std::string_view ValueToken() {
        const std::size_t start = at_;
        const char first = text_[at_];
        if (first == '"')
            return StringToken();
        if (first == '{' || first == '[') {
            // One counter serves braces and brackets, because valid JSON closes them in matching
            // order. For {"v": [1]} it goes 1, 2, 1, 0 and the slice ends after the last brace.
            int depth = 0;
            do {
                const char c = text_[at_];
                // Strings are stepped over whole, so a bracket inside one, as in ["]"], does not
                // change the depth.
                if (c == '"') {
                    (void)StringToken();
                    continue;
                }
                if (c == '{' || c == '[')
                    ++depth;
                else if (c == '}' || c == ']')
                    --depth;
                ++at_;
            } while (depth > 0);
            return text_.substr(start, at_ - start);
        }
        // A number, true, false or null has no closing mark and ends at a comma, a brace or
        // whitespace. A bracket needs no test, since lists are consumed above.
        while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '}' && !IsSpace(text_[at_]))
            ++at_;
        return text_.substr(start, at_ - start);
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

std::string Kind(const Json& value) {
    return value.type_name();
}

double ToDouble(const std::string& name, const Json& value) {
    double result = 0.0;
    if (value.is_null()) {
        result = 0.0;
    } else if (value.is_boolean()) {
        result = value.get<bool>() ? 1.0 : 0.0;
    } else if (value.is_number()) {
        result = value.get<double>();
    } else if (value.is_string()) {
        const std::optional<double> parsed = sdk::ParseInvariantDouble(value.get<std::string>());
        if (!parsed)
            throw ImpressionFormatError("\"" + name + "\" is a text that does not hold a number");
        result = *parsed;
    } else {
        throw ImpressionFormatError("\"" + name + "\" is " + Kind(value) + ", which is no number");
    }
    // One check for every branch, so neither infinity nor NaN is returned.
    if (!std::isfinite(result))
        throw ImpressionFormatError("\"" + name + "\" is out of the range of a double");
    return result;
}

std::int64_t ToInt64(const std::string& name, const Json& value) {
    if (value.is_null())
        return 0;
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    // The library counts unsigned values as integers too and stores parsed non-negative ones as
    // unsigned, so parsed negative integers return here and the others go through the range check
    // below.
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw ImpressionFormatError("\"" + name + "\" is out of the range of a 64-bit integer");
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        // Nearest, halves to even: the default rounding mode.
        const double rounded = std::nearbyint(value.get<double>());
        // Both limits are powers of two that a double holds exactly. The largest 64-bit integer is
        // not, hence the strict upper comparison against the value one above it. The negated form
        // also refuses NaN, and the cast is defined only within this range.
        if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
            throw ImpressionFormatError("\"" + name + "\" is out of the range of a 64-bit integer");
        return static_cast<std::int64_t>(rounded);
    }
    // A text is not rounded: the number 2.5 gives 2, while the text "2.5" is refused.
    if (value.is_string()) {
        const std::optional<std::int64_t> parsed = sdk::ParseInvariantInt64(value.get<std::string>());
        if (!parsed)
            throw ImpressionFormatError("\"" + name + "\" is a text that does not hold a 64-bit integer");
        return *parsed;
    }
    throw ImpressionFormatError("\"" + name + "\" is " + Kind(value) + ", which is no number");
}

std::string ToText(const std::string& name, const Json& value, std::string_view token) {
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number())
        return std::string(token);
    if (value.is_boolean())
        return value.get<bool>() ? "true" : "false";
    // Only a number directly under the record keeps its spelling. Inside a list or object it is
    // written anew, so [1.50] becomes [1.5].
    if (value.is_structured())
        return value.dump();
    throw ImpressionFormatError("\"" + name + "\" is null, which has no text form");
}

}  // namespace

std::vector<sdk::AnalyticsParameter> ImpressionParameters(const std::string& record) {
    Json parsed;
    try {
        // A number beyond a double's range, such as 1e400, already fails here, because the
        // library's range error is a Json::exception as well.
        parsed = Json::parse(record);
    } catch (const Json::exception& error) {
        throw ImpressionFormatError(std::string("The record is not JSON: ") + error.what());
    }
    if (!parsed.is_object())
        throw ImpressionFormatError("The record is " + Kind(parsed) + ", not an object");

    std::vector<sdk::AnalyticsParameter> parameters;
    // The scanner is a temporary, but the views point into record, so they stay valid throughout
    // the loop.
    for (const MemberScanner::Member& member : MemberScanner(record).Members()) {
        const Json value = Json::parse(member.value);
        sdk::AnalyticsParameter parameter{member.name, std::string()};
        if (member.name == "publisher_revenue")
            parameter.Value = ToDouble(member.name, value);
        else if (member.name == "adgroup_priority")
            parameter.Value = ToInt64(member.name, value);
        else
            parameter.Value = ToText(member.name, value, member.value);
        // Runs after the conversion, so a value about to be replaced must convert too: {"a": null,
        // "a": "x"} is refused. For a, b, a the third value overwrites the first entry and the
        // order stays a, b.
        auto same = std::find_if(parameters.begin(), parameters.end(),
                                 [&](const sdk::AnalyticsParameter& kept) { return kept.Name == member.name; });
        if (same != parameters.end())
            same->Value = parameter.Value;
        else
            parameters.push_back(std::move(parameter));
    }
    return parameters;
}

}  // namespace ads
