#pragma once

#include "platform/engine/rect.h"

namespace engine {

// The device's screen in pixels, settable by tests and by the executable. The defaults are a tall phone:
// 1080 x 2340 pixels at 420 dots per inch, with 90-pixel bands at the top and bottom outside the safe area.
class Screen {
public:
    static constexpr int DefaultWidth = 1080;
    static constexpr int DefaultHeight = 2340;
    static constexpr float DefaultDpi = 420.0f;
    static constexpr Rect DefaultSafeArea{0.0f, 90.0f, 1080.0f, 2160.0f};

    static int Width();
    static int Height();
    // The part of the screen not covered by notches and rounded corners, in pixels from the lower-left corner.
    static Rect SafeArea();
    static float Dpi();

    // Changes the size; the safe area stays as set.
    static void SetResolution(int width, int height);
    static void SetSafeArea(const Rect& safeArea);
    static void SetDpi(float dpi);
    // Back to the defaults.
    static void Reset();
};

}  // namespace engine
