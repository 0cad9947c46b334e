#include "ui/safe_area_provider.h"

namespace ui {

engine::Rect SafeAreaProviderController::SafeArea() const {
    return screen_.SafeArea();
}

// Nothing to start: every read goes to the screen.
void SafeAreaProviderController::InitializeController() {}

}  // namespace ui
