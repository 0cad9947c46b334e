#pragma once

#include <memory>
#include <string>

#include "contracts/data/localization_manager.h"
#include "contracts/screens/popup_state.h"
#include "contracts/services/gdpr_consent_type.h"
#include "data/preferences/user_account_and_preferences_controller.h"
#include "framework/abstract_controller.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/di/injection.h"
#include "platform/engine/camera.h"
#include "platform/engine/graphics.h"
#include "platform/engine/log.h"
#include "platform/rx/combining.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/sdk/url_opener.h"
#include "services/gdpr/gdpr_initialisation_controller.h"
#include "ui/progress_bars.h"
#include "ui/scene_reference.h"

namespace services {

// Raised by a click on the privacy-policy switch while no answer is stored.
class GdprConsentTypeException : public std::runtime_error {
public:
    explicit GdprConsentTypeException(ConsentType consent)
        : std::runtime_error("GDPR Consent Type was not set correctly : " + ToString(consent)) {}
};

// The two switches that set the stored consent. The consent popup's switch starts on and flips at each click; its
// value is stored as Yes or No when the consent popup starts closing (and, while it closes, at each click). The
// privacy-policy switch flips the stored answer at each click: No becomes Yes, Yes and Close become No.
// TPopupType is the game's (or the template's) popup enumeration; its GDPR value is the consent popup.
template <class TPopupType>
class GdprValueController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

    // The privacy-policy switch's click. Raises GdprConsentTypeException, and changes nothing, while no answer is
    // stored; the click's handler logs it.
    void ToggleStoredConsent() {
        auto& stored = userAccountAndPreferencesController_->GdprConsentType();
        switch (stored.Value().ConsentType) {
            case ConsentType::No:
                stored.SetValue(GdprConsentType(ConsentType::Yes));
                return;
            case ConsentType::Yes:
            case ConsentType::Close:
                stored.SetValue(GdprConsentType(ConsentType::No));
                return;
            case ConsentType::None:
                break;
        }
        throw GdprConsentTypeException(stored.Value().ConsentType);
    }

protected:
    void InitializeController() override {
        const auto mainButton =
            ui::RequireSceneReference(toggleConsent_->MainButton, *toggleConsent_, "ToggleButtonScript", "MainButton");
        // On at start, flipped by each click.
        const rx::Observable<bool> switchValue =
            mainButton->OnClick().Scan(true, [](bool on, rx::Unit) { return !on; }).StartWith(true);
        Disposable->Add(switchValue.Subscribe([this](bool on) { toggleConsent_->SetNewStatus(on); }));
        Disposable->Add(
            rx::From(popupController_->CurrentPopupState())
                .CombineLatest(switchValue, [](const screens::PopupState<TPopupType>&, bool on) { return on; })
                .Subscribe([this](bool on) {
                    const screens::PopupState<TPopupType>& state = popupController_->CurrentPopupState()->Value();
                    if (state.CustomInfo == TPopupType::GDPR &&
                        state.TransitionState == screens::PopupTransitionState::Closing) {
                        userAccountAndPreferencesController_->GdprConsentType().SetValue(
                            GdprConsentType(on ? ConsentType::Yes : ConsentType::No));
                    }
                }));
        Disposable->Add(toggleGdprButton_->OnClick().Subscribe([this](rx::Unit) {
            // Logged rather than thrown into the click: a throwing handler would lose its subscription, and the
            // switch would stay dead for the rest of the run.
            try {
                ToggleStoredConsent();
            } catch (const GdprConsentTypeException& error) {
                engine::Log::Error(error.what());
            }
        }));
    }

private:
    DI_INJECT(di::WithId(toggleConsent_, "Popup/Gdpr/ToggleConsent"),
              di::WithId(toggleGdprButton_, "Popup/PrivacyPolicy/ToggleGdprButton"), popupController_,
              userAccountAndPreferencesController_)
    std::shared_ptr<ui::ToggleButtonScript> toggleConsent_;
    std::shared_ptr<engine::Button> toggleGdprButton_;
    std::shared_ptr<screens::IPopupController<TPopupType>> popupController_;
    std::shared_ptr<data::IUserAccountAndPreferencesController> userAccountAndPreferencesController_;
};

// Opens the web page of the link the player taps in the consent popup's text: the link's id is the translation
// key of its address. A tap outside every link opens nothing.
class GdprOpenLinkOnlineController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

protected:
    void InitializeController() override;

private:
    sdk::UrlOpener& Opener();

    DI_INJECT(di::WithId(topText_, "Popup/Gdpr/Content/TopText"),
              di::WithId(topTextButton_, "Popup/Gdpr/Content/TopText"), di::WithId(popupCamera_, "Popup/Camera"),
              localizationManager_, di::Optional(urlOpener_))
    std::shared_ptr<engine::RichText> topText_;
    std::shared_ptr<engine::Button> topTextButton_;
    std::shared_ptr<engine::Camera> popupCamera_;
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
    // The opener when one is bound; else the program's instance.
    std::shared_ptr<sdk::UrlOpener> urlOpener_;
};

// The consent step and the consent popup's controls; the game's root installs it first among its features.
template <class TPopupType>
class GdprInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        auto& container = GetContainer();
        framework::DiContainerExtensions::BindController<GdprValueController<TPopupType>>(container);
        framework::DiContainerExtensions::BindController<GdprInitialisationController>(container);
        framework::DiContainerExtensions::BindController<GdprOpenLinkOnlineController>(container);
    }
};

}  // namespace services
