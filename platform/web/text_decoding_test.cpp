#include "platform/web/text_decoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

struct DecodeCase {
    std::string bytes;
    std::string text;
};

TEST(HttpTextDecoding, Utf8PassesUnchangedAndEachMalformedPartBecomesOneReplacement) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    const DecodeCase cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"\xEF\xBB\xBFwith mark, h\xC3\xA9, \xE2\x9C\x93, \xF0\x9F\x98\x80",
         "\xEF\xBB\xBFwith mark, h\xC3\xA9, \xE2\x9C\x93, \xF0\x9F\x98\x80"},
        {"nul\0inside"s, "nul\0inside"s},
        {"a\x80z", "a" + r + "z"},            // a lone continuation byte
        {"a\xE2\x82z", "a" + r + "z"},        // a cut sequence is one part
        {"\xF0\x9F\x98", r},                  // cut at the end
        {"\xC0\xAF", r + r},                  // overlong
        {"\xED\xA0\x80", r + r + r},          // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
        {"\xFF\xFE", r + r},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(web::DecodeUtf8(c.bytes), c.text);
    }
}

TEST(HttpTextDecoding, StoredTextFollowsItsByteOrderMark) {
    const std::string r = "\xEF\xBF\xBD";
    const std::string text = "h\xC3\xA9\xF0\x9F\x98\x80";  // h, e acute, a character beyond the 16-bit range
    const DecodeCase cases[] = {
        {"h\xC3\xA9\xF0\x9F\x98\x80", text},
        {"\xEF\xBB\xBFh\xC3\xA9\xF0\x9F\x98\x80", text},
        {"\xFF\xFEh\0\xE9\0\x3D\xD8\x00\xDE"s, text},
        {"\xFE\xFF\0h\0\xE9\xD8\x3D\xDE\x00"s, text},
        {"\xFF\xFE\0\0h\0\0\0\xE9\0\0\0\x00\xF6\x01\0"s, text},
        {"\0\0\xFE\xFF\0\0\0h\0\0\0\xE9\0\x01\xF6\x00"s, text},
        {"\xFF\xFE\x3D\xD8h\0"s, r + "h"},  // a lone surrogate
        {"\xFE\xFF\0h\0"s, "h" + r},        // an odd byte at the end
        {"\0\0\xFE\xFF\0\x11\0\0"s, r},     // beyond U+10FFFF
        {"\xEF\xBB\xBF\xFF", r},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(web::DecodeUnicodeText(c.bytes), c.text);
    }
}

}  // namespace
