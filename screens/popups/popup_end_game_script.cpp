/*
 * Connects the popup's two buttons to their animation receivers and writes its localized texts.
 * Awake makes the two click subscriptions and OnDestroy ends them, while InitPopup can be called
 * again for each new result because it overwrites every text.
 */
#include "screens/popups/popup_end_game_script.h"

#include <string>

#include "platform/rx/rx.h"

namespace screens {

void PopupEndGameScript::Awake() {
    collectClicks_ = buttonCollect->OnClick().Subscribe([this](rx::Unit) { buttonCollectReceiver->ClickSet(); });
    rewardedClicks_ = buttonRewarded->OnClick().Subscribe([this](rx::Unit) { buttonRewardedReceiver->ClickSet(); });
}

void PopupEndGameScript::OnDestroy() {
    // The callbacks capture this, so they must not outlive the script. A subscription is empty if
    // Awake never ran.
    for (const auto& subscription : {collectClicks_, rewardedClicks_})
        if (subscription)
            subscription->Dispose();
}

void PopupEndGameScript::InitPopup(std::int64_t endGameMultiplier, double endGameEarnings) {
    const std::string multiplier = std::to_string(endGameMultiplier);
    textTitle->SetText(localizationManager_->Get("EndGameWatchingAdPopup_title", "", {multiplier}));
    for (const auto& text : textButtonRewarded)
        text->SetText(localizationManager_->Get("EndGameMenu_RewardedGainButton", "", {multiplier}));
    const std::string earnings = localizationManager_->GetNumberStringBigUnitsFormat(endGameEarnings, DecimalDigits);
    for (const auto& text : textEarnings)
        text->SetText(earnings);
}

}  // namespace screens
