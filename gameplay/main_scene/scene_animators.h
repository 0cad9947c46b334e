#pragma once

#include <memory>

#include "platform/engine/animator.h"

namespace gameplay {

// The state machines of the main scene's animators other than the show/hide roots. Each starts in its resting
// state, and every animated state lasts AnimatedStateSeconds before it moves on by itself.
struct SceneAnimators {
    static constexpr float AnimatedStateSeconds = 0.3f;

    // EndGameHidden -Show-> EndGameShowSuccess -RewardedOver-> EndGameShowRewardedDone -> EndGameRewardedShown;
    // Hide from anywhere to EndGameHide -> EndGameHidden; Reset from anywhere to EndGameHidden.
    static std::shared_ptr<engine::AnimatorController> EndGame();
    // FirstPhase -CollectRewarded-> CollectRewardedPhase -> CollectRewardedComplete, and the same for
    // CollectNoRewarded; Reset from anywhere to FirstPhase.
    static std::shared_ptr<engine::AnimatorController> EndGameRewardedPopup();
    // Desactivate -Activate-> Activate -> ActivateEnd -Click-> Click -> ActivateEnd; Completed from anywhere to
    // Complete -> Desactivate; Reset from anywhere to Desactivate.
    static std::shared_ptr<engine::AnimatorController> DiamondBonus();
    // Hidden -Show-> Show -> Showing -Hide-> Hide -> Hidden; HideInstant from anywhere to Hidden.
    static std::shared_ptr<engine::AnimatorController> BoosterButton();
    // Idle -Click-> Clicked -> Idle.
    static std::shared_ptr<engine::AnimatorController> CommonButton();
    // A feedback button's press: "pressed" plays the pressed-over state, which reports the click.
    static std::shared_ptr<engine::AnimatorController> ButtonFeedback();
    // A level tile's press: "Click" plays the pressed-over state, which reports the tap.
    static std::shared_ptr<engine::AnimatorController> SingleLevelItem();
    // InProgress -Complete-> Complete -> Completed; CompleteInstant and InProgressInstant from anywhere.
    static std::shared_ptr<engine::AnimatorController> MissionRow();
};

}  // namespace gameplay
