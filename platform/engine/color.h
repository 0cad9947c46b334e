#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

// A colour with 32-bit float channels, as the engine's graphics use them (0 to 1, not clamped).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    bool operator==(const Color&) const = default;

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    // Unclamped linear interpolation, channel by channel: a + (b - a) * t.
    static Color LerpUnclamped(const Color& from, const Color& to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }
    static Color Lerp(const Color& from, const Color& to, float t) {
        return LerpUnclamped(from, to, std::clamp(t, 0.0f, 1.0f));
    }
};

// An 8-bit-per-channel colour.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    bool operator==(const Color32&) const = default;

    // Channels outside 0..1 are clamped and NaN counts as 0, so the conversion is always defined.
    static Color32 FromColor(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

private:
    static std::uint8_t ToByte(float channel) {
        if (std::isnan(channel))
            return 0;
        return static_cast<std::uint8_t>(std::round(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
    }
};

}  // namespace engine
