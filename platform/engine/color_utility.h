#pragma once

#include <string_view>

#include "platform/engine/color.h"

namespace engine {

// Colours written as HTML colour texts.
class ColorUtility {
public:
    ColorUtility() = delete;

    // "#RGB", "#RRGGBB", "#RGBA" or "#RRGGBBAA" in hexadecimal digits of either case (a digit of the short forms
    // stands for itself twice; alpha is full when not given), or one of the colour names red, cyan, blue,
    // darkblue, lightblue, purple, yellow, lime, fuchsia, white, silver, grey, black, orange, brown, maroon,
    // green, olive, navy, teal, aqua and magenta, in any case. Anything else, spaces included, leaves `color`
    // as it was and gives false.
    static bool TryParseHtmlString(std::string_view text, Color& color);
};

}  // namespace engine
