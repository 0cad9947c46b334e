#pragma once

#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/engine/rect.h"
#include "platform/engine/screen.h"

namespace ui {

// The part of the screen that notches and rounded corners leave free, in screen pixels from the lower-left corner.
class ISafeAreaProvider {
public:
    virtual ~ISafeAreaProvider() = default;
    virtual engine::Rect SafeArea() const = 0;
};

// The plain reader of the screen's safe area, read afresh on every call. Header-only on purpose: the safe-area
// components of the framework make one themselves when they work without the container, and the framework does
// not link this folder.
class ScreenSafeAreaProvider final : public ISafeAreaProvider {
public:
    engine::Rect SafeArea() const override { return engine::Screen::SafeArea(); }
};

// The safe area as the container hands it out; bound with BindController by the composition root.
class SafeAreaProviderController final : public framework::AbstractController, public ISafeAreaProvider {
public:
    using Contracts = di::Contracts<ISafeAreaProvider>;

    engine::Rect SafeArea() const override;

protected:
    void InitializeController() override;

private:
    ScreenSafeAreaProvider screen;
};

}  // namespace ui
