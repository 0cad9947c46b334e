#pragma once

#include <functional>
#include <memory>

#include "platform/rx/subject.h"

namespace services {

// Games-service sign-in for the rest of the game.
class ISocialLoginController {
public:
    virtual ~ISocialLoginController() = default;

    // Tries to sign in and calls `callback` with the outcome. During start-up a sign-in that takes longer than
    // 3 seconds answers false first; its late outcome still follows.
    virtual void TryLoginAndCallMethod(std::function<void(bool)> callback) = 0;
    // True once a sign-in attempt has succeeded, false after a failure or a time-out.
    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> UserAuthenticated() const = 0;
};

// A sign-in asked for by the player failed: show the sign-in error popup.
struct WantToShowSocialLoginErrorPopup {
    bool operator==(const WantToShowSocialLoginErrorPopup&) const = default;
};

}  // namespace services
