#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "contracts/services/social_login.h"
#include "platform/rx/subject.h"

namespace services::testing {

// A sign-in controller whose signed-in flag the test sets; sign-in calls are kept for the test to answer.
class FakeSocialLoginController final : public ISocialLoginController {
public:
    void TryLoginAndCallMethod(std::function<void(bool)> callback) override { calls.push_back(std::move(callback)); }
    std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> UserAuthenticated() const override {
        return authenticated.AsReadOnly();
    }

    rx::ReactiveProperty<bool> authenticated{false};
    std::vector<std::function<void(bool)>> calls;
};

}  // namespace services::testing
