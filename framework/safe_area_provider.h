#pragma once

#include "platform/engine/rect.h"
#include "platform/engine/screen.h"

namespace framework {

// The part of the screen that notches and rounded corners leave free, in screen pixels from the lower-left corner.
// The framework's safe-area components read it; the interface kit provides it through the container.
class ISafeAreaProvider {
public:
    virtual ~ISafeAreaProvider() = default;
    virtual engine::Rect SafeArea() const = 0;
};

// The plain reader of the screen's safe area, read afresh on every call; the safe-area components use it when
// they work without the container.
class ScreenSafeAreaProvider final : public ISafeAreaProvider {
public:
    engine::Rect SafeArea() const override { return engine::Screen::SafeArea(); }
};

}  // namespace framework
