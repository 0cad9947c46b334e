/*
 * Turns each player-level update into the panel's texts and progress bar, and a paid one into a
 * timed sequence. The texts change at once, while the bar may glide from the last shown progress.
 * After a payment the icons fly first; if there is a next level, the panel then fades out, is
 * rewritten while invisible and fades back in.
 */
#include "gameplay/player_level/player_level_splash_view_controller.h"

#include <algorithm>
#include <string>

#include "platform/rx/rx.h"
#include "platform/tween/shortcuts.h"
#include "platform/tween/tween.h"

namespace gameplay {

namespace {

void SetAll(const PlayerLevelSplashViewController::Texts& texts, const std::string& text) {
    for (const auto& label : texts)
        label->SetText(text);
}

// Widened to double because integer division would give 0 for 4 of 11; a total of 0 gives an empty
// bar instead of a division by zero.
float Ratio(std::int64_t completed, std::int64_t total) {
    return total == 0 ? 0.0f : static_cast<float>(static_cast<double>(completed) / static_cast<double>(total));
}

}  // namespace

void PlayerLevelSplashViewController::InitializeController() {
    Disposable->Add(rx::From(updates_).Subscribe([this](const UpdatePlayerLevelSignal& signal) { Show(signal); }));
}

void PlayerLevelSplashViewController::ShowLevel(std::int32_t levelId, std::int64_t completed, std::int64_t total,
                                                std::int32_t reward) {
    SetAll(levelTexts_, localization_->Get("Splash_Player_Level_Text", "", {Number(levelId)}));
    SetAll(rewardTexts_, Number(reward));
    SetAll(stepsTexts_, Number(static_cast<double>(completed)) + "/" + Number(static_cast<double>(total)));
}

void PlayerLevelSplashViewController::Show(const UpdatePlayerLevelSignal& signal) {
    ShowLevel(signal.LevelId, signal.Completed, signal.TotalSteps, signal.SoftCurrencyGain);
    // Without animation the bar jumps and MustCollect is not looked at.
    if (!signal.MustPlayAnimation) {
        progressBar_->SetProgress(Ratio(signal.Completed, signal.TotalSteps));
        return;
    }
    progressBar_->SetProgress(Ratio(signal.DisplayCompleted, signal.TotalSteps),
                              Ratio(signal.Completed, signal.TotalSteps), ProgressBarTimeAnimation);
    if (!signal.MustCollect)
        return;
    tween::Sequence sequence = tween::MakeSequence();
    sequence.AppendInterval(0.5f);
    // Small rewards fly one icon per unit: 3 gives three icons, 20 gives five.
    sequence.Append(incrementAnimator_->PlayAnimation(
        std::min(SoftCurrencyAnimationNumberOfIcon, signal.SoftCurrencyGain), SoftCurrencyAnimationTimeAnimation,
        SoftCurrencyAnimationDelayBetweenIcon, *softCurrencyIcon_, splashCamera_.get(), *navigationSoftCurrencyIcon_,
        navigationCamera_.get()));
    if (signal.NextLevel.HasValue) {
        // Copied because the callback runs seconds later, when the signal may be gone.
        const PlayerCurrentLevel next = signal.NextLevel.Value;
        sequence.AppendInterval(1.5f);
        sequence.Append(tween::Fade(container_, 0.0f, 0.25f));
        sequence.AppendCallback([this, next] {
            ShowLevel(next.Id(), 0, next.TotalSteps(), next.RewardAmount());
            progressBar_->SetProgress(0.0f);
        });
        sequence.Append(tween::Fade(container_, 1.0f, 0.25f));
    }
    // Plays by itself and is discarded when it ends.
    (void)sequence;
}

}  // namespace gameplay
