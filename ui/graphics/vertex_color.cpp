#include "ui/graphics/vertex_color.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ui {
namespace {

std::uint8_t TruncatedByte(float channel) {
    if (std::isnan(channel))
        return 0;
    return static_cast<std::uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f);
}

std::uint8_t BlendByte(std::uint8_t a, std::uint8_t b, float t) {
    const float fa = static_cast<float>(a);
    const float fb = static_cast<float>(b);
    // Within a..b, so the truncation is always defined.
    return static_cast<std::uint8_t>(fa + (fb - fa) * t);
}

}  // namespace

engine::Color32 TruncatedColor32(const engine::Color& color) {
    return {TruncatedByte(color.r), TruncatedByte(color.g), TruncatedByte(color.b), TruncatedByte(color.a)};
}

engine::Color32 BlendColor32(engine::Color32 a, engine::Color32 b, float t) {
    // A degenerate rectangle divides 0 by 0 into the factor: no blend then.
    const float clamped = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    return {BlendByte(a.r, b.r, clamped), BlendByte(a.g, b.g, clamped), BlendByte(a.b, b.b, clamped),
            BlendByte(a.a, b.a, clamped)};
}

}  // namespace ui
