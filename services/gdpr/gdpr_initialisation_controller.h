#pragma once

#include <memory>

#include "contracts/gameplay/startup_signals.h"
#include "contracts/services/gdpr_consent_type.h"
#include "data/preferences/user_account_and_preferences_controller.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/rx/subject.h"

namespace services {

// The consent step of the start-up chain. With an answer stored it answers at once; otherwise it asks for the
// consent popup and answers on the first No or Yes stored after that (the popup stores it as it starts closing).
// Every answer is replayed to late subscribers.
//
// A stored value outside the enumeration is logged as an error and asked again, as if none were stored: refusing
// it would stop the start-up chain, and so the game, for ever.
class GdprInitialisationController final : public framework::AbstractController,
                                           public virtual rx::IObservable<gameplay::GdprInitializedInfo>,
                                           public virtual rx::IObservable<WantToShowGdprPopup> {
public:
    using Contracts =
        di::Contracts<rx::IObservable<gameplay::GdprInitializedInfo>, rx::IObservable<WantToShowGdprPopup>>;

    GdprInitialisationController();

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<gameplay::GdprInitializedInfo> observer) override;
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<WantToShowGdprPopup> observer) override;

protected:
    void InitializeController() override;

private:
    void InitializeGdpr();
    void AskAndWait();

    const std::shared_ptr<rx::ReplaySubject<gameplay::GdprInitializedInfo>> gdprInitialized_;
    const std::shared_ptr<rx::Subject<WantToShowGdprPopup>> wantToShowGdprPopup_;

    DI_INJECT(wantToInitializeGdpr_, userAccountAndPreferencesController_)
    std::shared_ptr<rx::IObservable<gameplay::WantToInitializeGdprInfo>> wantToInitializeGdpr_;
    std::shared_ptr<data::IUserAccountAndPreferencesController> userAccountAndPreferencesController_;
};

}  // namespace services
