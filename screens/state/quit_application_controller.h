#pragma once

#include <memory>

#include "contracts/screens/back_key_and_quit.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/rx/observer.h"

namespace screens {

// Ends the application one frame after each quit request, never in the frame of the quit popup's closing.
class QuitApplicationController final : public framework::AbstractController {
protected:
    void InitializeController() override;

private:
    DI_INJECT(wantToQuitApplicationSignal_)
    std::shared_ptr<rx::IObservable<WantToQuitApplicationSignal>> wantToQuitApplicationSignal_;
};

}  // namespace screens
