/*
 * Answers the quit signal by finishing the current Android activity, which is looked up only when
 * the delayed callback runs.
 */
#include "screens/state/quit_application_controller.h"

#include "platform/engine/android_activity.h"
#include "platform/rx/rx.h"

namespace screens {

void QuitApplicationController::InitializeController() {
    Disposable->Add(
        rx::From(wantToQuitApplicationSignal_).DelayFrame(1).Subscribe([](const WantToQuitApplicationSignal&) {
            engine::AndroidActivity::CurrentActivity().Finish();
        }));
}

}  // namespace screens
