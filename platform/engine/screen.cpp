/*
 * Holds one set of screen values for the whole program behind static functions. Getters read that
 * shared state, setters overwrite their own part of it, and a reset replaces it with a newly built
 * default state.
 */
#include "platform/engine/screen.h"

#include <stdexcept>
#include <string>

namespace engine {

namespace {

struct ScreenState {
    int width = Screen::DefaultWidth;
    int height = Screen::DefaultHeight;
    Rect safeArea = Screen::DefaultSafeArea;
    float dpi = Screen::DefaultDpi;
};

// Built on the first call, so code that runs during static initialisation finds the defaults too.
ScreenState& TheScreen() {
    static ScreenState state;
    return state;
}

}  // namespace

int Screen::Width() {
    return TheScreen().width;
}
int Screen::Height() {
    return TheScreen().height;
}
Rect Screen::SafeArea() {
    return TheScreen().safeArea;
}
float Screen::Dpi() {
    return TheScreen().dpi;
}

void Screen::SetResolution(int width, int height) {
    // Both sides are checked before either is written, so a refused call keeps the old size whole.
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("A screen is at least one pixel each way, not " + std::to_string(width) + " x " +
                                    std::to_string(height));
    }
    TheScreen().width = width;
    TheScreen().height = height;
}

void Screen::SetSafeArea(const Rect& safeArea) {
    TheScreen().safeArea = safeArea;
}
void Screen::SetDpi(float dpi) {
    TheScreen().dpi = dpi;
}
void Screen::Reset() {
    TheScreen() = ScreenState{};
}

}  // namespace engine
