/*
 * Runs games-service sign-ins and publishes the start-up result. A start-up request either signs
 * in through TryLoginAndCallMethod or answers false directly; other callers use the same method
 * with their own callback. An outcome or time-out goes through Settle, which updates the shared
 * state before calling back. The replayed start-up answer also serves as the signal that ends the
 * time limit.
 */
#include "services/social/social_login_controller.h"

#include <exception>
#include <utility>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/rx/rx.h"

namespace services {

// A replay subject, so that an observer who subscribes after the start-up answer still receives
// it.
SocialLoginController::SocialLoginController()
    : socialInitialized_(std::make_shared<rx::ReplaySubject<gameplay::SocialInitializedInfo>>()) {}

rx::Subscription SocialLoginController::Subscribe(rx::ObserverPtr<gameplay::SocialInitializedInfo> observer) {
    return socialInitialized_->Subscribe(std::move(observer));
}

sdk::GamesService& SocialLoginController::GamesService() {
    if (!gamesService_)
        gamesService_ = sdk::GamesService::DefaultInstance();
    return *gamesService_;
}

void SocialLoginController::InitializeController() {
    // Activated before the subscription below, so the service is ready even if a start-up request
    // arrives during subscribing.
    GamesService().Activate();
    Disposable->Add(rx::From(wantToInitializeSocial_).Subscribe([this](const gameplay::WantToInitializeSocialInfo&) {
        InitializeSocial();
    }));
}

void SocialLoginController::InitializeSocial() {
    if (userAccountAndPreferencesController_->SocialAutoLoginEnabled().Value().Toggled) {
        TryLoginAndCallMethod([this](bool authenticated) {
            engine::Log::DebugInfo(std::string("wantToInitializeSocialStream result : ") +
                                   (authenticated ? "True" : "False"));
            socialInitialized_->OnNext(gameplay::SocialInitializedInfo{authenticated});
        });
        return;
    }
    engine::Log::DebugInfo("wantToInitializeSocialStream result : false (never yet authenticated)");
    socialInitialized_->OnNext(gameplay::SocialInitializedInfo{false});
}

// The flag and the switch are set first, so the callback already sees the new state. A failure
// turns the switch off, and the next start-up then skips the sign-in.
void SocialLoginController::Settle(bool authenticated, const std::function<void(bool)>& callback) {
    userAuthenticated_.SetValue(authenticated);
    userAccountAndPreferencesController_->SocialAutoLoginEnabled().SetValue(
        data::SocialAutoLoginEnabled{authenticated});
    if (callback)
        callback(authenticated);
}

// The callback can run twice, with false at the time-out and again with a late outcome, so it must
// tolerate a second call.
void SocialLoginController::TryLoginAndCallMethod(std::function<void(bool)> callback) {
    // The service's handler is not removed: only its first outcome is taken.
    GamesService();
    // The handler holds its own reference, which keeps the service alive until the outcome
    // arrives.
    const std::shared_ptr<sdk::GamesService> service = gamesService_;
    const rx::Observable<bool> signIn = rx::Create<bool>([service](rx::ObserverPtr<bool> observer) {
                                            service->Authenticate([observer](bool success) {
                                                observer->OnNext(success);
                                                observer->OnCompleted();
                                            });
                                            return rx::Disposable::Empty();
                                        })
                                            .First()
                                            .Do([this, callback](bool success) { Settle(success, callback); });
    // Cut off by the start-up answer, which a replay holds: once it has been given, later sign-ins never time out.
    const rx::Observable<bool> timeOut =
        rx::Return(false).DelayUnscaled(SignInTimeout).TakeUntil(socialInitialized_).Do([this, callback](bool) {
            Settle(false, callback);
        });

    // Both branches settled (the outcome taken, the time-out fired or cut off): the call lets go of its
    // subscription, so repeated sign-ins do not pile up in the controller.
    ++pendingSignIns_;
    auto settled = std::make_shared<bool>(false);
    // Filled in after subscribing, because the completion handler needs the subscription it
    // belongs to. It is weak, so the handler does not keep its own subscription alive.
    auto handle = std::make_shared<std::weak_ptr<rx::IDisposable>>();
    const std::weak_ptr<rx::CompositeDisposable> owner = Disposable;
    rx::Subscription subscription =
        signIn.Merge(timeOut).Subscribe([](bool) {}, [](std::exception_ptr error) { std::rethrow_exception(error); },
                                        [this, settled, handle, owner] {
                                            *settled = true;
                                            // The count was raised before subscribing, since
                                            // completion may come during Subscribe and would
                                            // otherwise take the unsigned count below zero.
                                            --pendingSignIns_;
                                            const auto disposable = owner.lock();
                                            if (const auto self = handle->lock(); disposable && self)
                                                disposable->Remove(self);
                                        });
    // Both branches ended during Subscribe, when the handle was still empty and nothing could be
    // removed; adding the subscription now would leave it in the controller.
    if (*settled)
        return;
    *handle = subscription;
    Disposable->Add(std::move(subscription));
}

}  // namespace services
