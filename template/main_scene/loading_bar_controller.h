#pragma once

#include <memory>

#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "template/main_scene/plugin_initialization_order_controller.h"
#include "ui/progress_bars.h"

namespace baselode {

// The loading screen's bar: each progress value of the start-up chain at once, without animation.
class LoadingBarController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;
    static constexpr const char* ProgressBarId = "LoadingMenu/ProgressBar";

protected:
    void InitializeController() override;

private:
    DI_INJECT(loadingProgressionStream_, di::WithId(progressBarScript_, ProgressBarId))
    std::shared_ptr<ILoadingProgressionStream> loadingProgressionStream_;
    std::shared_ptr<ui::DoubleColorProgressBarScript> progressBarScript_;
};

}  // namespace baselode
