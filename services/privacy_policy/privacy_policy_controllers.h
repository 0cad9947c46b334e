#pragma once

#include <memory>

#include "contracts/data/localization_manager.h"
#include "contracts/screens/popup_state.h"
#include "contracts/services/gdpr_consent_type.h"
#include "data/preferences/user_account_and_preferences_controller.h"
#include "framework/abstract_controller.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/di/injection.h"
#include "platform/engine/graphics.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scroll_rect.h"
#include "platform/rx/observable.h"
#include "platform/sdk/url_opener.h"

namespace services {

// Opens the partners' page under the privacy-policy text; its address is the translation of
// "PrivacyPolicy_BottomText_Hyperlink" (the key itself when it has none).
class PrivacyPolicyPartnerLinkController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

    static constexpr const char* PartnerLinkKey = "PrivacyPolicy_BottomText_Hyperlink";

protected:
    void InitializeController() override;

private:
    sdk::UrlOpener& Opener();

    DI_INJECT(di::WithId(partnerButton_, "Popup/PrivacyPolicy/PartnerButton"), localizationManager_,
              di::Optional(urlOpener_))
    std::shared_ptr<engine::Button> partnerButton_;
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
    // The opener when one is bound; else the program's instance.
    std::shared_ptr<sdk::UrlOpener> urlOpener_;
};

// The privacy-policy text scrolls only while its popup is fully open, and is back at its top once it has closed.
template <class TPopupType>
class PrivacyPolicyScrollController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

protected:
    void InitializeController() override {
        Disposable->Add(
            rx::From(popupController_->CurrentPopupState()).Subscribe([this](const screens::PopupState<TPopupType>&) {
                const screens::PopupState<TPopupType>& state = popupController_->CurrentPopupState()->Value();
                if (state.CustomInfo != TPopupType::PrivacyPolicy)
                    return;
                scrollRect_->SetVertical(state.TransitionState == screens::PopupTransitionState::Opened);
                if (state.TransitionState == screens::PopupTransitionState::Closed) {
                    if (const auto content = scrollRect_->Content().Lock())
                        content->SetAnchoredPosition({content->AnchoredPosition().x, 0.0f});
                }
            }));
    }

private:
    DI_INJECT(di::WithId(scrollRect_, "Popup/PrivacyPolicy/ScrollRect"), popupController_)
    std::shared_ptr<engine::ScrollRect> scrollRect_;
    std::shared_ptr<screens::IPopupController<TPopupType>> popupController_;
};

// Shows the stored consent on the privacy-policy switch: the on and off labels fade, the knob moves and the
// background takes green or red, all over 0.2 s. No answer stored shows nothing new.
class PrivacyPolicyGdprToggleController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

    static constexpr float Duration = 0.2f;

protected:
    void InitializeController() override;

private:
    void Show(ConsentType consent);

    DI_INJECT(di::WithId(toggleImage_, "Popup/PrivacyPolicy/ToggleGdprButton"),
              di::WithId(offText_, "Popup/PrivacyPolicy/ToggleOffText"),
              di::WithId(onText_, "Popup/PrivacyPolicy/ToggleOnText"),
              di::WithId(knob_, "Popup/PrivacyPolicy/ToggleKnobRoot"), userAccountAndPreferencesController_)
    std::shared_ptr<engine::Image> toggleImage_;
    std::shared_ptr<engine::RichText> offText_;
    std::shared_ptr<engine::RichText> onText_;
    std::shared_ptr<engine::RectTransform> knob_;
    std::shared_ptr<data::IUserAccountAndPreferencesController> userAccountAndPreferencesController_;
};

// The privacy-policy popup's controls.
template <class TPopupType>
class PrivacyPolicyInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        auto& container = GetContainer();
        framework::DiContainerExtensions::BindController<PrivacyPolicyPartnerLinkController>(container);
        framework::DiContainerExtensions::BindController<PrivacyPolicyScrollController<TPopupType>>(container);
        framework::DiContainerExtensions::BindController<PrivacyPolicyGdprToggleController>(container);
    }
};

}  // namespace services
