/*
 * Declares a controller that sits between the menu state stream and the animation receiver: it
 * holds no state of its own beyond these two injected collaborators and reacts from its
 * subscription.
 */
#pragma once

#include <memory>

#include "contracts/screens/menu_state_streams.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "ui/animator/generated/show_hide_ac.h"

namespace gameplay {

// Starts the game screen's show and hide animations as a screen change begins.
class InGameVisibilityController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;
    using Receiver = ui::GeneratedParameterManipulation::ShowHideAC::ShowHideACReceiver;
    // The receiver must be bound under this id for the injection to find it.
    static constexpr const char* ReceiverId = "Game/AnimationRoot";

protected:
    void InitializeController() override;

private:
    DI_INJECT(di::WithId(receiver_, ReceiverId), currentMenuStateStream_)
    std::shared_ptr<Receiver> receiver_;
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuStateStream_;
};

}  // namespace gameplay
