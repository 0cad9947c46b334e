#pragma once

#include <functional>
#include <string>

#include "platform/di/injection.h"
#include "platform/engine/routine.h"

namespace services {

// The identity data of the other mobile platform's games service; never filled in this build.
struct AppleAuthenticationData {
    std::string PublicKeyUrl;
    std::string Signature;
    std::string Salt;
    std::string Timestamp;
    std::string PlayerId;
    std::string BundleId;
    bool operator==(const AppleAuthenticationData&) const = default;
};

// Sign-in with the other mobile platform's games service. Nothing in this build calls it.
class IGameCenterAuthenticationService {
public:
    virtual ~IGameCenterAuthenticationService() = default;
    virtual engine::Routine AppleLogin(std::function<void(bool)> callback) = 0;
    virtual AppleAuthenticationData GetAppleAuthData() const = 0;
    virtual bool IsAppleLogged() const = 0;
};

// This platform's answer: the sign-in routine waits for the end of the frame, then fails.
class GameCenterAuthenticationService final : public IGameCenterAuthenticationService {
public:
    using Contracts = di::Contracts<IGameCenterAuthenticationService>;

    engine::Routine AppleLogin(std::function<void(bool)> callback) override;
    AppleAuthenticationData GetAppleAuthData() const override { return authenticationData_; }
    bool IsAppleLogged() const override { return false; }

private:
    AppleAuthenticationData authenticationData_;
    std::function<void(bool)> callback_;
    bool logged_ = false;
};

}  // namespace services
