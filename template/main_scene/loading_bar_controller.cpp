/*
 * Feeds each value of the loading progression stream to the bar until Disposable drops the
 * subscription.
 */
#include "template/main_scene/loading_bar_controller.h"

#include "platform/rx/rx.h"

namespace baselode {

void LoadingBarController::InitializeController() {
    Disposable->Add(rx::From(loadingProgressionStream_).Subscribe([this](float progress) {
        progressBarScript_->SetProgress(progress);
    }));
}

}  // namespace baselode
