#pragma once

#include <functional>
#include <memory>

#include "contracts/gameplay/startup_signals.h"
#include "contracts/services/social_login.h"
#include "data/preferences/user_account_and_preferences_controller.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/rx/subject.h"
#include "platform/sdk/games_service.h"
#include "services/social/game_center_authentication_service.h"

namespace services {

// Games-service sign-in and its start-up step. At start-up the step signs in only when the last attempt
// succeeded (the stored auto sign-in switch); otherwise it answers false at once. A sign-in made while the
// start-up answer has not been given yet loses to a 3-second time-out, which answers false; the late outcome
// still updates the signed-in flag and the switch and calls back again. After the start-up answer a sign-in waits
// for the service's outcome without a time limit.
class SocialLoginController final : public framework::AbstractController,
                                    public ISocialLoginController,
                                    public virtual rx::IObservable<gameplay::SocialInitializedInfo> {
public:
    using Contracts = di::Contracts<ISocialLoginController, rx::IObservable<gameplay::SocialInitializedInfo>>;

    static constexpr std::chrono::milliseconds SignInTimeout{3000};

    SocialLoginController();

    void TryLoginAndCallMethod(std::function<void(bool)> callback) override;
    std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> UserAuthenticated() const override {
        return userAuthenticated_.AsReadOnly();
    }

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<gameplay::SocialInitializedInfo> observer) override;

    // Sign-in attempts whose outcome or time-out is still to come.
    std::size_t PendingSignIns() const { return pendingSignIns_; }

protected:
    void InitializeController() override;

private:
    void InitializeSocial();
    void Settle(bool authenticated, const std::function<void(bool)>& callback);
    sdk::GamesService& GamesService();

    rx::ReactiveProperty<bool> userAuthenticated_{false};
    const std::shared_ptr<rx::ReplaySubject<gameplay::SocialInitializedInfo>> socialInitialized_;
    std::size_t pendingSignIns_ = 0;

    DI_INJECT(wantToInitializeSocial_, gameCenterAuthenticationService_, userAccountAndPreferencesController_,
              di::Optional(gamesService_))
    std::shared_ptr<rx::IObservable<gameplay::WantToInitializeSocialInfo>> wantToInitializeSocial_;
    std::shared_ptr<IGameCenterAuthenticationService> gameCenterAuthenticationService_;
    std::shared_ptr<data::IUserAccountAndPreferencesController> userAccountAndPreferencesController_;
    // The service when one is bound; else the program's instance.
    std::shared_ptr<sdk::GamesService> gamesService_;
};

}  // namespace services
