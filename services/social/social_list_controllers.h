#pragma once

#include <memory>
#include <string>

#include "contracts/services/social_login.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/rx/subject.h"
#include "platform/sdk/games_service.h"

namespace services {

// Asks for the sign-in error popup when a sign-in the player asked for failed.
class WantToShowSocialLoginErrorPopupController final
    : public framework::AbstractController,
      public virtual rx::IObservable<WantToShowSocialLoginErrorPopup> {
public:
    using Contracts = di::Contracts<rx::IObservable<WantToShowSocialLoginErrorPopup>>;

    void InformWantToShowErrorPopup() { wantToShowErrorPopup_->OnNext({}); }

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<WantToShowSocialLoginErrorPopup> observer) override {
        return wantToShowErrorPopup_->Subscribe(std::move(observer));
    }

protected:
    void InitializeController() override {}

private:
    const std::shared_ptr<rx::Subject<WantToShowSocialLoginErrorPopup>> wantToShowErrorPopup_ =
        std::make_shared<rx::Subject<WantToShowSocialLoginErrorPopup>>();
};

// Opens one of the games service's own lists on each trigger: at once when the player is signed in, otherwise
// after a sign-in, or asks for the error popup when that fails. The game gives no trigger, so its lists are never
// opened; the template game triggers them from buttons.
class AbstractOpenSocialListController : public framework::AbstractController {
protected:
    void InitializeController() override;

    // The triggers; none in the game.
    virtual rx::Observable<rx::Unit> Trigger();
    // "Achievements" or "Leaderboard".
    virtual std::string ListName() const = 0;
    virtual void ShowList(sdk::GamesService& service) = 0;

private:
    void Open();
    sdk::GamesService& GamesService();

    DI_INJECT(socialLoginController_, wantToShowSocialLoginErrorPopupController_, di::Optional(gamesService_))
    std::shared_ptr<ISocialLoginController> socialLoginController_;
    std::shared_ptr<WantToShowSocialLoginErrorPopupController> wantToShowSocialLoginErrorPopupController_;
    // The service when one is bound; else the program's instance.
    std::shared_ptr<sdk::GamesService> gamesService_;
};

class OpenAchievementListController : public AbstractOpenSocialListController {
public:
    using Contracts = di::Contracts<>;

protected:
    std::string ListName() const override { return "Achievements"; }
    void ShowList(sdk::GamesService& service) override { service.ShowAchievementsUI(); }
};

class OpenLeaderboardListController : public AbstractOpenSocialListController {
public:
    using Contracts = di::Contracts<>;

protected:
    std::string ListName() const override { return "Leaderboard"; }
    void ShowList(sdk::GamesService& service) override { service.ShowLeaderboardUI(); }
};

}  // namespace services
