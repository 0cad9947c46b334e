/*
 * Turns each trigger into a call of Open, which either shows the list directly or hands the
 * sign-in controller a callback that picks between the list and the error popup. The derived
 * classes supply the list's name and the call that shows it.
 */
#include "services/social/social_list_controllers.h"

#include "platform/engine/log.h"
#include "platform/rx/rx.h"

namespace services {

sdk::GamesService& AbstractOpenSocialListController::GamesService() {
    // The default instance is fetched on first use, and only when none was injected.
    if (!gamesService_)
        gamesService_ = sdk::GamesService::DefaultInstance();
    return *gamesService_;
}

// An empty stream completes without a value, so Open runs only where a derived class overrides
// this.
rx::Observable<rx::Unit> AbstractOpenSocialListController::Trigger() {
    return rx::Empty<rx::Unit>();
}

void AbstractOpenSocialListController::InitializeController() {
    Disposable->Add(Trigger().Subscribe([this](rx::Unit) { Open(); }));
}

void AbstractOpenSocialListController::Open() {
    engine::Log::DebugInfo("Trying to show " + ListName());
    if (GamesService().IsAuthenticated()) {
        ShowList(GamesService());
        return;
    }
    socialLoginController_->TryLoginAndCallMethod([this](bool authenticated) {
        if (authenticated) {
            ShowList(GamesService());
        } else {
            wantToShowSocialLoginErrorPopupController_->InformWantToShowErrorPopup();
        }
    });
}

}  // namespace services
