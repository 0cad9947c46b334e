#pragma once

#include <memory>

#include "contracts/screens/menu_state_streams.h"
#include "contracts/ui/click_stream.h"
#include "framework/abstract_controller.h"
#include "gameplay/rewards/end_game_reward_streams.h"
#include "platform/di/injection.h"
#include "platform/rx/disposable.h"
#include "ui/animator/generated/end_game_animator.h"

namespace gameplay {

// The end-game screen's animation triggers: shown while it is open and reset once it is gone, hidden by the first
// click of its home button during each opening, and told when the rewarded panel has been closed.
class EndGameController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;
    using Receiver = ui::GeneratedParameterManipulation::EndGameAnimator::EndGameAnimatorReceiver;
    static constexpr const char* HomeButtonId = "EndGameMenu/HomeButton";

protected:
    void InitializeController() override;

private:
    // The home button is listened to only while the screen is open.
    std::shared_ptr<rx::SerialDisposable> homeClick_ = std::make_shared<rx::SerialDisposable>();

    DI_INJECT(currentMenuStateStream_, di::WithId(homeButton_, HomeButtonId), endGameAnimatorReceiver_,
              endGameRewardedPopupState_)
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuStateStream_;
    std::shared_ptr<ui::IClickStream> homeButton_;
    std::shared_ptr<Receiver> endGameAnimatorReceiver_;
    std::shared_ptr<IEndGameRewardedPopupStateStream> endGameRewardedPopupState_;
};

}  // namespace gameplay
