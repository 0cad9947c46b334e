#pragma once

#include <memory>

#include "ads/mediation/ad_contracts.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/services/gdpr_consent_type.h"
#include "data/preferences/user_account_and_preferences_controller.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"

namespace ads {

// The consent action that follows from the stored consent. Nothing before the consent step has answered; then
// the action of the stored consent, and a new one at every change of it (which restarts the SDK). A late
// subscriber receives the latest action at once.
class AdUserConsentActionStream final : public framework::AbstractReplayLastStream<AdConsentAction>,
                                        public IAdUserConsentActionStream {
public:
    using Contracts = di::Contracts<IAdUserConsentActionStream>;

    // No is Decline; Yes and Close (the player closed the question, which counts as an answer) are Accept. Any
    // other value raises std::invalid_argument naming it.
    static AdConsentAction ToConsentAction(services::ConsentType consentType);

protected:
    rx::Observable<AdConsentAction> Describe() override;

private:
    DI_INJECT(userAccountAndPreferencesController_, gdprInitializedStream_)
    std::shared_ptr<data::IUserAccountAndPreferencesController> userAccountAndPreferencesController_;
    std::shared_ptr<rx::IObservable<gameplay::GdprInitializedInfo>> gdprInitializedStream_;
};

}  // namespace ads
