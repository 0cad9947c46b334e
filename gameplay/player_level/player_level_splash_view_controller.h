/*
 * Declares the panel that listens to player-level updates and redraws itself from each signal
 * alone, keeping no level of its own. Its labels, bar, icons and cameras are injected by scene id,
 * so they have to be bound before the container starts. The constants shape the reward flight and
 * the bar's movement.
 */
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "contracts/data/localization_manager.h"
#include "framework/abstract_controller.h"
#include "gameplay/player_level/player_current_level.h"
#include "platform/di/injection.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/graphics.h"
#include "platform/rx/observer.h"
#include "ui/progress_bars.h"
#include "ui/soft_currency_icon.h"

namespace gameplay {

// Draws the splash screen's player-level panel and, for a paid level, flies its reward to the navigation bar
// and switches to the next level.
class PlayerLevelSplashViewController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;
    using Texts = std::vector<std::shared_ptr<engine::Text>>;

    // Upper limit, not a fixed count. It stays an int because std::min needs the same type as the
    // signal's gain.
    static constexpr int SoftCurrencyAnimationNumberOfIcon = 5;
    // Covers the whole flight, staggered starts included: after the 0.5 s pause three icons are in
    // by 2.1 s.
    static constexpr float SoftCurrencyAnimationTimeAnimation = 1.5f;
    static constexpr float SoftCurrencyAnimationDelayBetweenIcon = 0.2f;
    static constexpr float ProgressBarTimeAnimation = 0.5f;

    void Show(const UpdatePlayerLevelSignal& signal);

protected:
    void InitializeController() override;

private:
    void ShowLevel(std::int32_t levelId, std::int64_t completed, std::int64_t total, std::int32_t reward);
    std::string Number(double value) const { return localization_->GetNumberStringFormat(value); }

    // Ids are matched letter for letter, so a binding must repeat them as written, SoftCurencyIcon
    // included.
    DI_INJECT(localization_, updates_, incrementAnimator_, di::WithId(levelTexts_, "SplashMenu/PlayerLevel/LevelText"),
              di::WithId(progressBar_, "SplashMenu/PlayerLevel/ProgressBar"),
              di::WithId(stepsTexts_, "SplashMenu/PlayerLevel/ProgressBar/Text"),
              di::WithId(rewardTexts_, "SplashMenu/PlayerLevel/RewardAmountText"),
              di::WithId(container_, "SplashMenu/PlayerLevel/Container"),
              di::WithId(softCurrencyIcon_, "SplashMenu/PlayerLevel/SoftCurencyIcon"),
              di::WithId(splashCamera_, "SplashMenu/Camera"),
              di::WithId(navigationSoftCurrencyIcon_, "NavigationMenu/SoftCurrencyIcon"),
              di::WithId(navigationCamera_, "NavigationMenu/Camera"))
    std::shared_ptr<data::ILocalizationManager> localization_;
    std::shared_ptr<rx::IObservable<UpdatePlayerLevelSignal>> updates_;
    std::shared_ptr<ui::SoftCurrencyIncrementAnimatorScript> incrementAnimator_;
    // Collects each label bound under the id, so the level text can appear in several places.
    Texts levelTexts_;
    std::shared_ptr<ui::DoubleColorProgressBarScript> progressBar_;
    Texts stepsTexts_;
    Texts rewardTexts_;
    // Faded as a whole, which hides the switch to the next level.
    std::shared_ptr<engine::CanvasGroup> container_;
    std::shared_ptr<ui::SoftCurrencyIcon> softCurrencyIcon_;
    std::shared_ptr<engine::Camera> splashCamera_;
    std::shared_ptr<ui::SoftCurrencyIcon> navigationSoftCurrencyIcon_;
    std::shared_ptr<engine::Camera> navigationCamera_;
};

}  // namespace gameplay
