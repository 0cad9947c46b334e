/*
 * Turns balance signals into text and motion on the counter. A known reason either writes the
 * final amount at once or runs a tweened count whose length depends on that reason, and a spend is
 * then announced to the decrement subscribers. The running count is held in currentSequence_, so
 * that a newer change can end it before starting its own. The icon's dust and bounce come from a
 * separate stream and leave the texts alone.
 */
#include "gameplay/currency/currency_animation_controller.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include <glm/glm.hpp>

#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/rx/rx.h"
#include "platform/tween/shortcuts.h"

namespace gameplay {

void CurrencyAnimationController::InitializeController() {
    Disposable->Add(rx::From(userSoftCurrency_).Subscribe([this](const SoftCurrencySignal& signal) { Show(signal); }));
    Disposable->Add(rx::From(incrementAnimation_).Subscribe([this](const ui::IncrementSoftCurrencySignal&) {
        // The icon may be null, since the installer locks its reference without a check; the
        // landing is then ignored.
        if (const auto& icon = model_->GameMenuSoftCurrencyIcon) {
            icon->PlayDustAnimation();
            icon->Bounce(1.5f, 0.1f);
        }
    }));
}

void CurrencyAnimationController::SetTexts(std::int64_t amount) {
    const std::string text = localization_->GetNumberStringFormat(static_cast<double>(amount));
    for (const auto& label : model_->GameMenuSoftCurrencyText)
        label->SetText(text);
}

void CurrencyAnimationController::Show(const SoftCurrencySignal& signal) {
    using Reason = UserSoftCurrencyUpdateReason;
    switch (signal.Reason) {
        case Reason::Initialize:
        case Reason::RetrieveFromUserPrefs:
        case Reason::WelcomePack:
            SetTexts(signal.FinalAmount);
            return;
        case Reason::SpendToUnlockCategory:
            Animate(signal, 0.75f);
            // Sent after Animate, so subscribers already find the texts at the start value.
            decrementSubject_.OnNext(DecrementSoftCurrencySignal{});
            return;
        case Reason::EarnFromDebug:
            Animate(signal, 0.5f);
            return;
        case Reason::EarnFromMission:
        case Reason::EarnFromInGameDiamondBonus:
        case Reason::EarnFromPlayerLevel:
            Animate(signal, 2.0f);
            return;
    }
    throw std::out_of_range("Unknown soft currency update reason " +
                            std::to_string(static_cast<std::int32_t>(signal.Reason)));
}

void CurrencyAnimationController::Animate(const SoftCurrencySignal& signal, float duration) {
    // Two live sequences would write the same texts, so the old one ends before the new start
    // value is shown.
    if (currentSequence_) {
        currentSequence_->Kill(false);
        currentSequence_.reset();
    }
    const std::int64_t end = signal.FinalAmount;
    // A credit of 50 that ends at 150 starts at 100.
    const std::int64_t start = end - std::llabs(static_cast<std::int64_t>(signal.EarnedOrSpentAmount));
    // Getter and setter share this value, which has to outlive the call.
    auto shown = std::make_shared<std::int64_t>(start);
    SetTexts(start);
    tween::Sequence sequence = tween::MakeSequence();
    sequence.Append(tween::To([shown] { return *shown; },
                              [this, shown](const std::int64_t& value) {
                                  *shown = value;
                                  SetTexts(value);
                              },
                              end, duration));
    for (const auto& label : model_->GameMenuSoftCurrencyText)
        sequence.Join(tween::PunchScale(label->Owner().GetTransform(), glm::vec3(0.35f, 0.35f, 1.0f), 0.3f, 10, 1.0f));
    auto texts = model_->GameMenuSoftCurrencyText;
    const auto reset = [this, texts] {
        for (const auto& label : texts)
            label->Owner().GetTransform().SetLocalScale(glm::vec3(1.0f));
        currentSequence_.reset();
    };
    // A kill can stop the punch midway, so both endings put the scale back to one.
    sequence.OnComplete(reset).OnKill(reset);
    currentSequence_ = sequence;
}

}  // namespace gameplay
