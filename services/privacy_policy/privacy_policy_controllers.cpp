/*
 * Drives two controls of the privacy-policy popup: a button that opens a translated address, and a
 * switch that mirrors the stored consent. Each consent notification makes the toggle controller
 * read the current value again and start four tweens of equal length. Consent is only read here,
 * never written.
 */
#include "services/privacy_policy/privacy_policy_controllers.h"

#include <glm/glm.hpp>

#include "platform/tween/shortcuts.h"

namespace services {

sdk::UrlOpener& PrivacyPolicyPartnerLinkController::Opener() {
    // Filled on the first click when nothing was injected, then kept.
    if (!urlOpener_)
        urlOpener_ = sdk::UrlOpener::DefaultInstance();
    return *urlOpener_;
}

void PrivacyPolicyPartnerLinkController::InitializeController() {
    Disposable->Add(partnerButton_->OnClick().Subscribe(
        [this](rx::Unit) { Opener().OpenURL(localizationManager_->Get(PartnerLinkKey)); }));
}

void PrivacyPolicyGdprToggleController::InitializeController() {
    Disposable->Add(userAccountAndPreferencesController_->GdprConsentType().AsObservable().Subscribe(
        [this](const GdprConsentType&) {
            Show(userAccountAndPreferencesController_->GdprConsentType().Value().ConsentType);
        }));
}

void PrivacyPolicyGdprToggleController::Show(ConsentType consent) {
    bool on = false;
    // Close shows as on, just like Yes. None and unknown values return before any tween starts,
    // leaving the switch as it looks now.
    switch (consent) {
        case ConsentType::No:
            on = false;
            break;
        case ConsentType::Yes:
        case ConsentType::Close:
            on = true;
            break;
        case ConsentType::None:
        default:
            return;
    }
    // Running tweens go on; the new ones start from where the values are now.
    (void)tween::Fade(offText_, on ? 0.0f : 1.0f, Duration);
    (void)tween::Fade(onText_, on ? 1.0f : 0.0f, Duration);
    (void)tween::AnchorPos(knob_, glm::vec2(on ? 30.0f : -30.0f, 0.0f), Duration);
    (void)tween::Tint(toggleImage_, on ? engine::Color{0.0f, 1.0f, 0.0f, 1.0f} : engine::Color{1.0f, 0.0f, 0.0f, 1.0f},
                      Duration);
}

}  // namespace services
