/*
 * Passes each value of the start-up progress stream to the progress bar until the controller is
 * disposed.
 */
#include "gameplay/startup/loading_bar_controller.h"

#include "platform/rx/rx.h"

namespace gameplay {

void LoadingBarController::InitializeController() {
    Disposable->Add(rx::From(loadingProgressionStream_).Subscribe([this](float progress) {
        progressBarScript_->SetProgress(progress);
    }));
}

}  // namespace gameplay
