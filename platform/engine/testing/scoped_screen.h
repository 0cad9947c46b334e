#pragma once

#include "platform/engine/rect.h"
#include "platform/engine/screen.h"

namespace engine {

// Sets the screen for the lifetime of a test scope and restores what was there before. The setters change the
// screen while the scope lasts (a rotation, a new safe area).
class ScopedScreen {
public:
    ScopedScreen(int width, int height, const Rect& safeArea, float dpi = Screen::DefaultDpi)
        : width_(Screen::Width()), height_(Screen::Height()), safeArea_(Screen::SafeArea()), dpi_(Screen::Dpi()) {
        Screen::SetResolution(width, height);
        Screen::SetSafeArea(safeArea);
        Screen::SetDpi(dpi);
    }
    ~ScopedScreen() {
        Screen::SetResolution(width_, height_);
        Screen::SetSafeArea(safeArea_);
        Screen::SetDpi(dpi_);
    }
    ScopedScreen(const ScopedScreen&) = delete;
    ScopedScreen& operator=(const ScopedScreen&) = delete;

    void SetResolution(int width, int height) { Screen::SetResolution(width, height); }
    void SetSafeArea(const Rect& safeArea) { Screen::SetSafeArea(safeArea); }
    void SetDpi(float dpi) { Screen::SetDpi(dpi); }

private:
    int width_;
    int height_;
    Rect safeArea_;
    float dpi_;
};

}  // namespace engine
