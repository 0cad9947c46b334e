/*
 * Chains the consent signal to the stored consent property, then maps each value of that property
 * to an ads action.
 */
#include "ads/policy/ad_user_consent_action_stream.h"

#include <stdexcept>
#include <string>

#include "platform/rx/rx.h"

namespace ads {

AdConsentAction AdUserConsentActionStream::ToConsentAction(services::ConsentType consentType) {
    switch (consentType) {
        case services::ConsentType::No:
            return AdConsentAction::Decline;
        case services::ConsentType::Yes:
        case services::ConsentType::Close:
            return AdConsentAction::Accept;
        default:
            // Throwing keeps an unanswered consent, such as None, from passing as either action.
            throw std::invalid_argument("Trying to Convert an unhandled ConsentType Value : " +
                                        services::ToString(consentType));
    }
}

rx::Observable<AdConsentAction> AdUserConsentActionStream::Describe() {
    return rx::From(gdprInitializedStream_)
        .SelectLatest([this](const gameplay::GdprInitializedInfo&) {
            // The property gives its current value on subscription, so the signal alone yields a
            // first action.
            return userAccountAndPreferencesController_->GdprConsentType().AsObservable();
        })
        .Select([](const services::GdprConsentType& consent) { return ToConsentAction(consent.ConsentType); });
}

}  // namespace ads
