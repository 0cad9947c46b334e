/*
 * Each request on the injected stream reads the stored consent type once and picks one of two
 * paths. No, Yes and Close publish the answer within the same call; None, or a value outside the
 * enumeration, publishes a popup request and leaves a subscription that answers later. The popup
 * subject does not replay, so its listener has to be subscribed before the request arrives.
 */
#include "services/gdpr/gdpr_initialisation_controller.h"

#include <utility>

#include "platform/engine/log.h"
#include "platform/rx/rx.h"

namespace services {

GdprInitialisationController::GdprInitialisationController()
    : gdprInitialized_(std::make_shared<rx::ReplaySubject<gameplay::GdprInitializedInfo>>()),
      wantToShowGdprPopup_(std::make_shared<rx::Subject<WantToShowGdprPopup>>()) {}

rx::Subscription GdprInitialisationController::Subscribe(rx::ObserverPtr<gameplay::GdprInitializedInfo> observer) {
    return gdprInitialized_->Subscribe(std::move(observer));
}

rx::Subscription GdprInitialisationController::Subscribe(rx::ObserverPtr<WantToShowGdprPopup> observer) {
    return wantToShowGdprPopup_->Subscribe(std::move(observer));
}

void GdprInitialisationController::InitializeController() {
    Disposable->Add(rx::From(wantToInitializeGdpr_).Subscribe([this](const gameplay::WantToInitializeGdprInfo&) {
        InitializeGdpr();
    }));
}

void GdprInitialisationController::InitializeGdpr() {
    const ConsentType consent = userAccountAndPreferencesController_->GdprConsentType().Value().ConsentType;
    switch (consent) {
        case ConsentType::No:
        case ConsentType::Yes:
        case ConsentType::Close:
            gdprInitialized_->OnNext({});
            return;
        case ConsentType::None:
            AskAndWait();
            return;
    }
    // Reached only when no case matched, for example a stored 7, because every listed case
    // returns.
    engine::Log::Error("Gdpr Consent Type is not initialized correctly : " + ToString(consent));
    AskAndWait();
}

void GdprInitialisationController::AskAndWait() {
    wantToShowGdprPopup_->OnNext({});
    // The property delivers its present value first, which is neither No nor Yes here.
    Disposable->Add(userAccountAndPreferencesController_->GdprConsentType()
                        .AsObservable()
                        .Where([](const GdprConsentType& stored) {
                            // A Close stored during the wait is passed over, although a Close
                            // already stored when the request arrives answers at once.
                            return stored.ConsentType == ConsentType::No || stored.ConsentType == ConsentType::Yes;
                        })
                        .First()
                        .Subscribe([this](const GdprConsentType&) { gdprInitialized_->OnNext({}); }));
}

}  // namespace services
