/*
 * Drives the in-game feedback for sculpture taps and booster gains, and the diamond bonus that
 * fills up as the player taps. Both controllers do their wiring in InitializeController, where
 * subscriptions go into Disposable and later events do the work. Tap text is computed from the
 * save, the configuration and the booster value, then drawn by a dedicated camera. The diamond
 * bonus counts taps per loaded level, offers its button once full, and pays out when a rewarded
 * video for it completes.
 */
#include "gameplay/rewards/tap_money_controllers.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/rx/rx.h"
#include "platform/tween/tween.h"

namespace gameplay {

namespace {

// Order of precedence when several boosters are active at once. A booster type left out of this
// list would never be picked for a burst.
constexpr BoosterType kBurstOrder[] = {BoosterType::MoneyMultiplier, BoosterType::Speed, BoosterType::Strength,
                                       BoosterType::MoneyPerPieces};

bool Has(BoosterType flags, BoosterType type) {
    return (flags & type) != BoosterType::None;
}

// The complement is taken on the underlying integers. Removing a flag that is not set leaves the
// others unchanged.
BoosterType Without(BoosterType flags, BoosterType removed) {
    return static_cast<BoosterType>(static_cast<std::int32_t>(flags) & ~static_cast<std::int32_t>(removed));
}

// Counts the level entries in the save. Missing save data counts as zero, and the size is capped
// at the int32 maximum before the cast so that it cannot wrap to a negative number.
std::int32_t CompletedLevels(const InGameClickSculptureController::CurrentSave& save) {
    const auto& data = save.Value().UserSaveData;
    const std::size_t count = data ? data->LevelSaveData.size() : 0;
    return static_cast<std::int32_t>(
        std::min<std::size_t>(count, static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())));
}

}  // namespace

// Cycles through the active boosters, one per call, with lastDisplayedBoosterType collecting those
// already shown. With MoneyMultiplier and Speed active, successive calls return MoneyMultiplier,
// Speed, then MoneyMultiplier again. The caller must keep that variable between calls; an empty
// set of flags clears it.
BoosterType NextBoosterToShow(BoosterType flags, BoosterType& lastDisplayedBoosterType) {
    if (flags == BoosterType::None) {
        lastDisplayedBoosterType = BoosterType::None;
        return BoosterType::None;
    }
    BoosterType remaining = Without(flags, lastDisplayedBoosterType);
    // Every active booster has had its turn, so the memory is cleared and a new round starts from
    // the full set.
    if (remaining == BoosterType::None) {
        lastDisplayedBoosterType = BoosterType::None;
        remaining = flags;
    }
    for (const BoosterType type : kBurstOrder) {
        if (Has(remaining, type)) {
            lastDisplayedBoosterType = lastDisplayedBoosterType | type;
            return type;
        }
    }
    // Reached only when the remaining flags hold no type from kBurstOrder.
    engine::Log::Warning("Dorvel - No Booster type found !");
    return BoosterType::None;
}

// --- Tap money and booster bursts ----------------------------------------------------------------------------

InGameClickSculptureController::InGameClickSculptureController()
    : configuration_(gameplay::InGameClickSculptureConfiguration{}) {}

// With 2.5 per click and a booster value of 2, the number formatted is 2.5 * 10 * 2 = 50. Save,
// configuration and booster are read on each call, so the text is only as fresh as its last
// rebuild.
std::string InGameClickSculptureController::TapText() const {
    const double money =
        configuration_.Value().GetClickMoneyFromNbCompletedLevel(CompletedLevels(*currentUserSaveData_));
    return "+" +
           localization_->GetNumberStringFormat(money * 10.0 *
                                                static_cast<double>(userAttributes_->InGameMoneyBoosterValue())) +
           "$";
}

void InGameClickSculptureController::InitializeController() {
    // Until this fires, the default configuration from the constructor applies. The label is not
    // redrawn here; new amounts appear at the next menu or money booster event.
    Disposable->Add(rx::From(remoteConfigInitialized_).Subscribe([this](const RemoteConfigInitializedInfo&) {
        configuration_.SetValue(gameplay::InGameClickSculptureConfiguration::FromRemoteText(
            configValues_->GetStringValue("in_game_click_sculpture_configuration")));
    }));
    Disposable->Add(rx::From(clickInGameSculpture_).Subscribe([this](const glm::vec3& point) {
        const glm::vec3 towardsViewer = cameraGame_->Owner().GetTransform().Position() - point;
        const float length = glm::length(towardsViewer);
        // Moves the effect one unit from the hit point towards the camera, whatever the distance.
        // If the two points coincide there is no direction, and the guard avoids dividing by zero.
        const glm::vec3 offset = length > 0.0f ? towardsViewer / length : glm::vec3(0.0f);
        moneyBlastClick_->Owner().GetTransform().SetPosition(point + offset);
        moneyBlastClick_->Play(true);
    }));
    auto inGameOpen =
        rx::From(currentMenuState_)
            .Where([](const screens::MenuState& state) { return state.IsOpen(screens::MenuType::InGameMenu); })
            .AsUnitObservable();
    auto moneyBooster =
        rx::From(boosterState_)
            .Where([](const BoosterState& state) { return state.Booster == BoosterType::MoneyMultiplier; })
            .AsUnitObservable();
    // Either event can change the amount shown. The text is set before the camera renders,
    // otherwise the picture would still hold the old amount.
    Disposable->Add(inGameOpen.Merge(moneyBooster).Subscribe([this](const rx::Unit&) {
        textMoney_->SetText(TapText());
        cameraTextMoneyClickSculpture_->Render();
    }));
    Disposable->Add(rx::From(boosterMoneyGain_).Subscribe([this](const std::pair<BoosterType, double>& gain) {
        ShowBoosterBurst(gain.first);
    }));
}

// Each call emits one particle for one booster, so several active boosters take turns over
// successive gains.
void InGameClickSculptureController::ShowBoosterBurst(BoosterType flags) {
    const BoosterType type = NextBoosterToShow(flags, lastDisplayedBoosterType_);
    const char* key = "InGame_Booster_Money";
    engine::Color color = settings_->BoostMoneyColor;
    switch (type) {
        case BoosterType::Speed:
            key = "InGame_Booster_Speed";
            color = settings_->BoostSpeedColor;
            break;
        case BoosterType::Strength:
            key = "InGame_Booster_Strength";
            color = settings_->BoostStrengthColor;
            break;
        case BoosterType::MoneyPerPieces:
            key = "InGame_Booster_Earnings";
            color = settings_->BoostMoneyPerPieceColor;
            break;
        // MoneyMultiplier and None both end up here and keep the money text and colour chosen
        // above.
        default:
            break;
    }
    moneyBlastBoostText_->SetText(localization_->Get(key));
    cameraTextMoneyClickSculptureBoost_->Render();
    engine::Gradient gradient;
    gradient.mode = engine::GradientMode::Fixed;
    // With a single key, a random pick from the gradient can only give this booster's colour.
    gradient.colorKeys = {{color, 1.0f}};
    moneyBlastBoostParticle_->main.startColor = engine::MinMaxGradient::RandomFrom(gradient);
    moneyBlastBoostParticle_->Emit(1);
}

// --- Diamond bonus -------------------------------------------------------------------------------------------

void InGameDiamondBonusController::InitializeController() {
    // Shared by the two lambdas below, which outlive this function. Tapping counts only between a
    // level load and the moment the bonus is full.
    auto taps = std::make_shared<int>(0);
    auto counting = std::make_shared<bool>(false);
    Disposable->Add(rx::From(loadGameLevel_).Subscribe([this, taps, counting](const auto&) {
        receiver_->ActivateReset();
        receiver_->ResetSet();
        receiver_->BlendSet(0.0f);
        inGameDiamondBonusText_->SetText(
            "+" + localization_->GetNumberStringFormat(configValues_->GetIntValue("in_game_diamond_bonus_value")));
        *taps = 0;
        *counting = true;
    }));
    Disposable->Add(rx::From(clickInGameSculpture_).Subscribe([this, taps, counting](const glm::vec3&) {
        if (!*counting)
            return;
        ++*taps;
        // With 20 clicks configured, the 5th tap gives 0.25 and the 20th gives 1. The cast to
        // float matters, as integer division would stay at 0 until the end.
        const float filled =
            static_cast<float>(*taps) / static_cast<float>(configValues_->GetIntValue("in_game_diamond_bonus_clicks"));
        if (filled < 1.0f) {
            receiver_->BlendSet(filled);
            return;
        }
        receiver_->BlendSet(1.0f);
        // Clears an earlier button press before activating, so that it does not carry over into
        // the new offer.
        receiver_->ClickReset();
        receiver_->ActivateSet();
        *counting = false;
    }));
    // The press only informs the receiver. The reward waits for the ad result handled below.
    Disposable->Add(
        buttonDiamondBonus_->OnClickAsObservable().Subscribe([this](const rx::Unit&) { receiver_->ClickSet(); }));
    Disposable->Add(rx::From(adRewardedResult_)
                        .Where([](const ads::AdRewardedResult<Source>& result) {
                            return result.SourceInfo == Source::InGameDiamondBonus &&
                                   result.ResultType == ads::AdRewardedResultType::Completed;
                        })
                        .Subscribe([this](const ads::AdRewardedResult<Source>&) {
                            tween::Sequence sequence = tween::MakeSequence();
                            sequence.Append(incrementAnimator_->PlayAnimation(
                                SoftCurrencyAnimationNumberOfIcon, SoftCurrencyAnimationTimeAnimation,
                                SoftCurrencyAnimationDelayBetweenIcon, *inGameDiamondBonusSoftCurrencyIcon_,
                                inGameCamera_.get(), *navigationMenuSoftCurrencyIcon_, navigationMenuCamera_.get()));
                            // Completion is announced one second after the icon animation ends,
                            // not when the balance changes.
                            sequence.AppendInterval(1.0f);
                            sequence.OnComplete([this] { animationCompleteSubject_.OnNext(rx::Unit{}); });
                            receiver_->CompletedSet();
                            // The balance rises before the icons land.
                            incrementSubject_.OnNext({configValues_->GetIntValue("in_game_diamond_bonus_value")});
                        }));
}

}  // namespace gameplay
