/*
 * Compares colours within a tolerance and replaces their alpha, leaving the colour channels
 * untouched.
 */
#include "ui/color_extension.h"

#include <cmath>
#include <limits>

namespace ui {

// Alpha is ignored. The comparison is strict, so a precision of 0 matches nothing, not even equal
// colours.
bool ColorExtension::IsSameColor(const engine::Color& a, const engine::Color& b, double precision) {
    const auto near = [precision](float x, float y) {
        return std::abs(static_cast<double>(x) - static_cast<double>(y)) < precision;
    };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b);
}

bool ColorExtension::IsSameColorAndAlpha(const engine::Color& a, const engine::Color& b, double precision) {
    return IsSameColor(a, b, precision) && std::abs(static_cast<double>(a.a) - static_cast<double>(b.a)) < precision;
}

engine::Color32 ColorExtension::GetColorWithCustomAlpha(const engine::Color32& color, float alpha) {
    // Cut towards zero, as the cast always did, but kept within a byte: out-of-range casts are undefined.
    const float scaled = alpha * 255.0f;
    std::uint8_t byte = 0;
    // NaN would pass through the clamp into the cast, so it keeps alpha 0. Otherwise 0.5 gives
    // 127.5, cut to 127, and 1.5 gives 255.
    if (!std::isnan(scaled))
        byte = static_cast<std::uint8_t>(std::clamp(std::trunc(scaled), 0.0f, 255.0f));
    return {color.r, color.g, color.b, byte};
}

// The alpha's type picks the overload: 1.0f means opaque, a byte of 1 almost transparent.
engine::Color32 ColorExtension::GetColorWithCustomAlpha(const engine::Color32& color, std::uint8_t alpha) {
    return {color.r, color.g, color.b, alpha};
}

// Alpha is stored as given, without a clamp.
engine::Color ColorExtension::GetColorWithCustomAlpha(const engine::Color& color, float alpha) {
    return {color.r, color.g, color.b, alpha};
}

}  // namespace ui
