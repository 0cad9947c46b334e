#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "contracts/data/localization_manager.h"
#include "platform/di/injection.h"
#include "platform/engine/canvas.h"
#include "platform/engine/component.h"
#include "platform/engine/graphics.h"
#include "platform/engine/rect_transform.h"
#include "platform/rx/disposable.h"
#include "ui/animator/generated/button_shadow.h"

namespace screens {

// An end-of-level reward popup: its buttons play their shadow animation when clicked, and InitPopup writes the
// multiplier and the earnings. The end-of-level reward the game shows is the economy's own.
class PopupEndGameScript final : public engine::Behaviour {
public:
    static constexpr int DecimalDigits = 1;

    using ShadowDispatcher = ui::GeneratedEventDispatcher::Button_Shadow::Button_ShadowDispatcher;
    using ShadowReceiver = ui::GeneratedParameterManipulation::Button_Shadow::Button_ShadowReceiver;

    PopupEndGameScript() = default;
    // A copy has the same scene references and no subscriptions.
    PopupEndGameScript(const PopupEndGameScript& other)
        : engine::Behaviour(other),
          root(other.root),
          textTitle(other.textTitle),
          textButtonRewarded(other.textButtonRewarded),
          textEarnings(other.textEarnings),
          buttonRewarded(other.buttonRewarded),
          buttonCollect(other.buttonCollect),
          firstPhase(other.firstPhase),
          collectRewardedPhase(other.collectRewardedPhase),
          buttonRewardedDispatcher(other.buttonRewardedDispatcher),
          buttonRewardedReceiver(other.buttonRewardedReceiver),
          buttonCollectDispatcher(other.buttonCollectDispatcher),
          buttonCollectReceiver(other.buttonCollectReceiver) {}

    const std::shared_ptr<engine::RectTransform>& Root() const { return root; }

    // The title and the rewarded button's texts with the multiplier, the earnings with large-number units.
    void InitPopup(std::int64_t endGameMultiplier, double endGameEarnings);

    // Set in the scene.
    std::shared_ptr<engine::RectTransform> root;
    std::shared_ptr<engine::RichText> textTitle;
    std::vector<std::shared_ptr<engine::RichText>> textButtonRewarded;
    std::vector<std::shared_ptr<engine::RichText>> textEarnings;
    std::shared_ptr<engine::Button> buttonRewarded;
    std::shared_ptr<engine::Button> buttonCollect;
    std::shared_ptr<engine::CanvasGroup> firstPhase;
    std::shared_ptr<engine::CanvasGroup> collectRewardedPhase;
    std::shared_ptr<ShadowDispatcher> buttonRewardedDispatcher;
    std::shared_ptr<ShadowReceiver> buttonRewardedReceiver;
    std::shared_ptr<ShadowDispatcher> buttonCollectDispatcher;
    std::shared_ptr<ShadowReceiver> buttonCollectReceiver;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    rx::Subscription collectClicks_;
    rx::Subscription rewardedClicks_;

    DI_INJECT(localizationManager_)
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
};

}  // namespace screens
