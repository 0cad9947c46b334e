#pragma once

#include <memory>

#include "platform/rx/subject.h"

namespace services {

// The player accepted to rate the application (sent before the store page opens).
struct RateApplicationAccepted {
    bool operator==(const RateApplicationAccepted&) const = default;
};

// A rate popup closed without the player accepting.
struct RateApplicationRefused {
    bool operator==(const RateApplicationRefused&) const = default;
};

// Whether the rate popup is due now. The end-of-level screen reads it at its Retry, Next and Home moments.
class IRateApplicationPopupShouldBeShownController {
public:
    virtual ~IRateApplicationPopupShouldBeShownController() = default;
    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> RateApplicationShouldBeShown() const = 0;
};

// The popup kinds that show the rate panel: RateApplicationAfterEndGameRetry, ...Splash and ...Next of the
// game's (or the template's) popup enumeration.
struct RateApplicationPopupHelper {
    template <class TPopupType>
    static constexpr bool IsRateApplicationPopup(TPopupType popupType) {
        return popupType == TPopupType::RateApplicationAfterEndGameRetry ||
               popupType == TPopupType::RateApplicationAfterEndGameSplash ||
               popupType == TPopupType::RateApplicationAfterEndGameNext;
    }
};

}  // namespace services
