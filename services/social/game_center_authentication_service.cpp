/*
 * Answers a sign-in with false through a callback kept in a member across the wait; an empty
 * callback is skipped.
 */
#include "services/social/game_center_authentication_service.h"

#include <utility>

namespace services {

engine::Routine GameCenterAuthenticationService::AppleLogin(std::function<void(bool)> callback) {
    callback_ = std::move(callback);
    co_await engine::WaitForEndOfFrame();
    logged_ = false;
    if (callback_)
        callback_(false);
}

}  // namespace services
