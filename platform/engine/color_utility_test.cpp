/*
 * Checks accepted colour texts by their 8-bit channels, and refused ones by the colour they must
 * leave alone.
 */
#include "platform/engine/color_utility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(EngineColorUtility, ReadsTheFourHexFormsAndTheColourNames) {
    struct Case {
        std::string text;
        Color32 expected;
    };
    for (const Case& row : std::vector<Case>{
             {"#FDE5C1", {253, 229, 193, 255}},
             {"#fde5c1", {253, 229, 193, 255}},
             {"#F4E9DC80", {244, 233, 220, 128}},
             {"#1A3", {0x11, 0xAA, 0x33, 255}},
             {"#1A3C", {0x11, 0xAA, 0x33, 0xCC}},
             {"white", {255, 255, 255, 255}},
             {"DarkBlue", {0, 0, 160, 255}},
             {"grey", {128, 128, 128, 255}},
         }) {
        SCOPED_TRACE(row.text);
        Color color;
        ASSERT_TRUE(ColorUtility::TryParseHtmlString(row.text, color));
        // Compared as bytes: each channel was divided by 255, and rounding on the way back
        // recovers the exact value.
        EXPECT_EQ(Color32::FromColor(color), row.expected);
    }
}

TEST(EngineColorUtility, AnythingElseIsRefusedAndLeavesTheColour) {
    // The bad lengths are 0, 5, 7 and 9 digits; the others fail on a character, a missing '#' or
    // an unlisted name.
    for (const char* text : {"", "#", "FDE5C1", "#FDE5C", "#FDE5C1F", "#FDE5C1FFF", "#GGGGGG", " #FDE5C1", "#FDE5C1 ",
                             "gray", "whitish", "#12 456"}) {
        SCOPED_TRACE(text);
        // Differs from a default colour, so a reset would be noticed as well as a partial write.
        Color color{0.25f, 0.5f, 0.75f, 1.0f};
        EXPECT_FALSE(ColorUtility::TryParseHtmlString(text, color));
        EXPECT_EQ(color, (Color{0.25f, 0.5f, 0.75f, 1.0f}));
    }
}

}  // namespace
}  // namespace engine
