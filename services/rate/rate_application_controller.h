/*
 * Publishes a player's answer to the rating request as two event streams and opens the store page
 * on acceptance. A button click and a popup closed with Accept meet in
 * HandleAcceptToRateApplication, so both send the same event and open the same address. A refusal
 * goes straight to its own subject and opens nothing. The sources are subscribed only after the
 * localization signal, while the two answer streams can be subscribed to from construction.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "contracts/data/localization_manager.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/screens/popup_state.h"
#include "contracts/services/rate_application_signals.h"
#include "contracts/ui/click_stream.h"
#include "framework/abstract_controller.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/di/injection.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"
#include "platform/sdk/url_opener.h"
#include "services/options/store_page.h"
#include "services/rate/rate_application_popup_should_be_shown_controller.h"

namespace services {

// Turns the options screen's rate button and the rate popups' outcomes into the two answers, once the translations
// are loaded: the button and a rate popup closed with Accept accept (and open the store page); a rate popup closed
// any other way refuses. TPopupType is the game's (or the template's) popup enumeration.
template <class TPopupType>
class RateApplicationController final : public framework::AbstractController,
                                        public virtual rx::IObservable<RateApplicationAccepted>,
                                        public virtual rx::IObservable<RateApplicationRefused> {
public:
    using Contracts = di::Contracts<rx::IObservable<RateApplicationAccepted>, rx::IObservable<RateApplicationRefused>>;

    static constexpr std::string_view StorePageKey = "RateApplication_Android_URL";

    // The observer's event type selects the overload and thereby the subject. The returned
    // subscription belongs to the caller, and [[nodiscard]] asks the compiler to warn when it is
    // dropped.
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<RateApplicationAccepted> observer) override {
        return accepted_->Subscribe(std::move(observer));
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<RateApplicationRefused> observer) override {
        return refused_->Subscribe(std::move(observer));
    }

    // Sends the acceptance, then opens the store page. The native rating popup of the other platform does not
    // exist here; the flag is ignored.
    void HandleAcceptToRateApplication(bool showAppleNativeRatingPopup) {
        (void)showAppleNativeRatingPopup;
        accepted_->OnNext({});
        // The address is looked up on each acceptance. Without a translation for StorePageKey the
        // constant page is used, so the opener gets a real address and not the key.
        Opener().OpenURL(localizationManager_->Get(std::string(StorePageKey), std::string(GameStorePageUrl)));
    }

protected:
    void InitializeController() override {
        Disposable->Add(
            rx::From(localizationInitialized_).Subscribe([this](const gameplay::LocalizationInitializedInfo&) {
                // Subscribed inside the localization callback, so a click before the translations
                // load produces neither an event nor a page.
                Disposable->Add(rateApplicationButton_->OnClickAsObservable().Subscribe(
                    [this](rx::Unit) { HandleAcceptToRateApplication(false); }));
                Disposable->Add(rx::From(popupController_->CurrentPopupState())
                                    .Where([](const screens::PopupState<TPopupType>& state) {
                                        // Opening, Opened and Closing are dropped, so an answer is
                                        // given only once the popup has closed. A popup closing
                                        // with Accept does nothing yet; the same popup at Closed
                                        // sends the acceptance. Popups of other kinds are dropped
                                        // by the second test.
                                        return state.TransitionState == screens::PopupTransitionState::Closed &&
                                               RateApplicationPopupHelper::IsRateApplicationPopup(state.CustomInfo);
                                    })
                                    .Subscribe([this](const screens::PopupState<TPopupType>& state) {
                                        // Only Accept is compared, so each other closing reason
                                        // counts as a refusal, including one added to the
                                        // enumeration later.
                                        if (state.ClosingReason == screens::PopupClosingReason::Accept)
                                            HandleAcceptToRateApplication(false);
                                        else
                                            refused_->OnNext({});
                                    }));
            }));
    }

private:
    sdk::UrlOpener& Opener() {
        // Left null until the first acceptance when no opener was injected, then filled once and
        // reused.
        if (!urlOpener_)
            urlOpener_ = sdk::UrlOpener::DefaultInstance();
        return *urlOpener_;
    }

    // Both subjects are created with the controller and their pointers are const, so observers may
    // subscribe before InitializeController() runs and stay attached to the same subject.
    const std::shared_ptr<rx::Subject<RateApplicationAccepted>> accepted_ =
        std::make_shared<rx::Subject<RateApplicationAccepted>>();
    const std::shared_ptr<rx::Subject<RateApplicationRefused>> refused_ =
        std::make_shared<rx::Subject<RateApplicationRefused>>();

    // The button is matched by id as well as by type, so its binding must carry exactly this id.
    DI_INJECT(di::WithId(rateApplicationButton_, "OptionsMenu/RateApplicationButton"), localizationInitialized_,
              localizationManager_, popupController_, di::Optional(urlOpener_))
    std::shared_ptr<ui::IClickStream> rateApplicationButton_;
    std::shared_ptr<rx::IObservable<gameplay::LocalizationInitializedInfo>> localizationInitialized_;
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
    // Has to be bound for the same popup enumeration that the installer is given; a controller
    // bound for another enumeration is a different contract.
    std::shared_ptr<screens::IPopupController<TPopupType>> popupController_;
    // The opener when one is bound; else the program's instance.
    std::shared_ptr<sdk::UrlOpener> urlOpener_;
};

// TPopupType must be an enumeration that RateApplicationPopupHelper::IsRateApplicationPopup
// accepts, as the popup filter passes it the state's CustomInfo.
template <class TPopupType>
class RateApplicationInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        auto& container = GetContainer();
        framework::DiContainerExtensions::BindController<RateApplicationController<TPopupType>>(container);
        // This controller takes no popup type, so its binding is the same whichever enumeration
        // the installer is used with.
        framework::DiContainerExtensions::BindController<RateApplicationPopupShouldBeShownController>(container);
    }
};

}  // namespace services
