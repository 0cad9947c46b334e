#pragma once

#include <cstdint>

#include "platform/engine/color.h"

namespace ui {

// Colour comparisons within a tolerance and alpha replacement.
class ColorExtension {
public:
    ColorExtension() = delete;

    // Red, green and blue each differ by strictly less than `precision`; alpha is ignored.
    static bool IsSameColor(const engine::Color& a, const engine::Color& b, double precision = 0.01);
    static bool IsSameColorAndAlpha(const engine::Color& a, const engine::Color& b, double precision = 0.01);

    // `alpha` × 255 cut to a whole number, kept within 0..255 (NaN: 0).
    static engine::Color32 GetColorWithCustomAlpha(const engine::Color32& color, float alpha);
    static engine::Color32 GetColorWithCustomAlpha(const engine::Color32& color, std::uint8_t alpha);
    static engine::Color GetColorWithCustomAlpha(const engine::Color& color, float alpha);
};

}  // namespace ui
