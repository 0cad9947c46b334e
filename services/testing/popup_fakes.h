#pragma once

#include <memory>

#include "contracts/screens/popup_state.h"
#include "platform/rx/subject.h"

namespace services::testing {

// The game's popup kinds that the platform services test.
enum class TestPopupType {
    None = 0,
    GDPR = 3,
    PrivacyPolicy = 4,
    RateApplicationAfterEndGameRetry = 6,
    RateApplicationAfterEndGameSplash = 7,
    RateApplicationAfterEndGameNext = 8,
    SocialLoginError = 9,
    NotEnoughSoftCurrencyToUnlockCategory = 24,
};

// The template game's kinds, bit values.
enum class TemplatePopupType {
    None = 0,
    GDPR = 8,
    PrivacyPolicy = 16,
    RateApplicationAfterEndGameRetry = 64,
    RateApplicationAfterEndGameSplash = 128,
    RateApplicationAfterEndGameNext = 256,
    SocialLoginError = 512,
};

// A popup root whose state the test sets.
template <class TPopupType>
class FakePopupController final : public screens::IPopupController<TPopupType> {
public:
    std::shared_ptr<rx::IReadOnlyReactiveProperty<screens::PopupState<TPopupType>>> CurrentPopupState() const override {
        return state.AsReadOnly();
    }

    void Set(TPopupType kind, screens::PopupTransitionState phase,
             screens::PopupClosingReason reason = screens::PopupClosingReason::NotClosedByUser) {
        state.SetValue(screens::PopupState<TPopupType>{reason, phase, screens::MenuType::SplashMenu, kind});
    }
    // Opening, Opened, Closing and Closed with the reason, as a popup goes.
    void ShowAndClose(TPopupType kind, screens::PopupClosingReason reason) {
        Set(kind, screens::PopupTransitionState::Opening);
        Set(kind, screens::PopupTransitionState::Opened);
        Set(kind, screens::PopupTransitionState::Closing, reason);
        Set(kind, screens::PopupTransitionState::Closed, reason);
    }

    rx::ReactiveProperty<screens::PopupState<TPopupType>> state;
};

}  // namespace services::testing
