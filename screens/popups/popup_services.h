#pragma once

#include "contracts/screens/popup_type.h"
#include "platform/di/injection.h"

namespace screens {

// What the hide requests need to know about a popup kind.
template <class TPopupType>
class IPopupServices {
public:
    virtual ~IPopupServices() = default;
    // The kind offers a rewarded video: its main button asks for one.
    virtual bool IsRewardedVideoPopup(TPopupType customInfo) = 0;
};

// The two offers the game requests; the booster offers that are never requested do not count.
class PopupServices final : public IPopupServices<PopupType> {
public:
    using Contracts = di::Contracts<IPopupServices<PopupType>>;

    bool IsRewardedVideoPopup(PopupType customInfo) override {
        return customInfo == PopupType::InGameRewarded || customInfo == PopupType::UnlockLevelRewardedAd;
    }
};

}  // namespace screens
