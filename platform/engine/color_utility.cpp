/*
 * Turns a colour text into float channels. A leading '#' sends the text to the hexadecimal reader,
 * and any other text is looked up in a table of names; neither way falls back on the other. Both
 * produce 8-bit channels, which are converted and stored only once the whole text has been
 * accepted.
 */
#include "platform/engine/color_utility.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

namespace {

// An empty result marks a character that is no digit, which keeps it apart from the digit 0.
std::optional<std::uint8_t> HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

// Only `a` is lowered, and only its ASCII letters, so `b` must be in lower case already.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i])
            return false;
    }
    return true;
}

// Takes the digits without their '#'. The length alone decides the form, so an empty text is
// refused here.
std::optional<Color32> FromHex(std::string_view digits) {
    const bool shortForm = digits.size() == 3 || digits.size() == 4;
    if (!shortForm && digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    const std::size_t width = shortForm ? 1 : 2;
    // Alpha stays at 255 when only three channels are given.
    std::array<std::uint8_t, 4> channels{0, 0, 0, 255};
    // Stops when the digits run out: six digits at width 2 fill channels 0 to 2.
    for (std::size_t channel = 0; channel * width < digits.size(); ++channel) {
        std::uint8_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const auto digit = HexDigit(digits[channel * width + i]);
            if (!digit)
                return std::nullopt;
            // The high digit comes first: "FD" gives 15 * 16 + 13 = 253.
            value = static_cast<std::uint8_t>(value * 16 + *digit);
        }
        // Times 17 repeats the digit: A is 10, and 170 is 0xAA.
        channels[channel] = shortForm ? static_cast<std::uint8_t>(value * 17) : value;
    }
    return Color32{channels[0], channels[1], channels[2], channels[3]};
}

struct NamedColor {
    std::string_view name;
    Color32 color;
};

// Names must be in lower case for the lookup to find them. Note that green is the half-bright one,
// and lime the full one.
constexpr std::array<NamedColor, 22> kNamedColors{{
    {"red", {255, 0, 0, 255}},       {"cyan", {0, 255, 255, 255}},        {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 160, 255}},  {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},  {"lime", {0, 255, 0, 255}},          {"fuchsia", {255, 0, 255, 255}},
    {"white", {255, 255, 255, 255}}, {"silver", {192, 192, 192, 255}},    {"grey", {128, 128, 128, 255}},
    {"black", {0, 0, 0, 255}},       {"orange", {255, 165, 0, 255}},      {"brown", {165, 42, 42, 255}},
    {"maroon", {128, 0, 0, 255}},    {"green", {0, 128, 0, 255}},         {"olive", {128, 128, 0, 255}},
    {"navy", {0, 0, 128, 255}},      {"teal", {0, 128, 128, 255}},        {"aqua", {0, 255, 255, 255}},
    {"magenta", {255, 0, 255, 255}},
}};

}  // namespace

bool ColorUtility::TryParseHtmlString(std::string_view text, Color& color) {
    std::optional<Color32> parsed;
    if (!text.empty() && text.front() == '#') {
        parsed = FromHex(text.substr(1));
    } else {
        for (const NamedColor& named : kNamedColors) {
            if (EqualsIgnoringCase(text, named.name)) {
                parsed = named.color;
                break;
            }
        }
    }
    if (!parsed)
        return false;
    color = parsed->ToColor();
    return true;
}

}  // namespace engine
