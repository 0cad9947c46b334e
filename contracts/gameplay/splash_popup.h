#pragma once

#include <cstdint>
#include <memory>

#include "contracts/screens/popup_state.h"
#include "platform/rx/subject.h"

// The splash screen's own popups, opened over the splash screen apart from the game's popup root.

namespace gameplay {

enum class SplashPopupType : std::int32_t {
    None = 0,
    OfflineEarnings = 1,
    Missions = 2,
};

// The state of the splash popups: Closed when none is shown; CustomInfo is the shown popup's kind.
class ISplashPopupController {
public:
    virtual ~ISplashPopupController() = default;
    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<screens::PopupState<SplashPopupType>>> SplashPopupState()
        const = 0;
};

}  // namespace gameplay
