#pragma once

#include "framework/abstract_controller.h"
#include "framework/safe_area_provider.h"
#include "platform/di/injection.h"
#include "platform/engine/rect.h"

namespace ui {

// The safe area as the container hands it out; bound with BindController by the composition root.
class SafeAreaProviderController final : public framework::AbstractController, public framework::ISafeAreaProvider {
public:
    using Contracts = di::Contracts<framework::ISafeAreaProvider>;

    engine::Rect SafeArea() const override;

protected:
    void InitializeController() override;

private:
    framework::ScreenSafeAreaProvider screen_;
};

}  // namespace ui
