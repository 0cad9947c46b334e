#pragma once

#include "platform/engine/color.h"

namespace ui {

// The interface kit's 8-bit colours truncate (the engine's conversion rounds): each channel is clamped to 0..1,
// times 255, truncated. NaN counts as 0.
engine::Color32 TruncatedColor32(const engine::Color& color);

// a + (b - a) * t per channel, t clamped to 0..1 (NaN counts as 0), the result truncated.
engine::Color32 BlendColor32(engine::Color32 a, engine::Color32 b, float t);

}  // namespace ui
