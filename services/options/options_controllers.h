#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "contracts/data/localization_manager.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/ui/click_stream.h"
#include "data/preferences/user_account_and_preferences_controller.h"
#include "framework/abstract_controller.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/di/injection.h"
#include "platform/engine/graphics.h"
#include "platform/sdk/share_sheet.h"
#include "platform/sdk/url_opener.h"
#include "services/options/store_page.h"

// The options screen's share button, contact button and version label.

namespace services {

// Opens the device's share sheet with a translated invitation on each click of the share button, once the
// translations are loaded.
class NativeSharingController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

    static constexpr std::string_view SubjectKey = "ShareApplication_Subject";
    static constexpr std::string_view SubjectFallback = "Let's play Tessaroon !";
    static constexpr std::string_view ContentKey = "ShareApplication_Content";
    // The invitation's fallback, which ends with the share link.
    static std::string ContentFallback();

protected:
    void InitializeController() override;

private:
    void Share();
    sdk::ShareSheet& Sheet();

    DI_INJECT(localizationInitialized_, localizationManager_,
              di::WithId(nativeSharingButton_, "OptionsMenu/ShareAppButton"), di::Optional(shareSheet_))
    std::shared_ptr<rx::IObservable<gameplay::LocalizationInitializedInfo>> localizationInitialized_;
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
    std::shared_ptr<ui::IClickStream> nativeSharingButton_;
    // The sheet when one is bound; else the program's instance.
    std::shared_ptr<sdk::ShareSheet> shareSheet_;
};

// Opens a pre-filled support mail on each click of the contact button, from container start. The mail's body
// names the user id, the platform and the version, so support can find the player.
class ContactUsController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

    static constexpr std::string_view support_email = "support@tessaroon.com";
    static constexpr std::string_view SubjectKey = "Options_ContactSupport";

    // Opens "mailto:" + address + "?subject=" + subject + "&body=" + body; the caller escapes what needs it.
    void SendEmail(const std::string& email, const std::string& subject, const std::string& body);
    // The engine's form-style URL escaping (UTF-8; every byte but letters, digits and the marks it leaves as
    // "%" and two upper-case hex digits, a space as "+"), then every "+" as "%20", as mail applications read
    // a mailto: link.
    static std::string MyEscapeURL(const std::string& text);
    // The body before escaping.
    std::string MailBody() const;

protected:
    void InitializeController() override;

private:
    sdk::UrlOpener& Opener();

    DI_INJECT(di::WithId(button_, "OptionsMenu/ContactUsButton"), localizationManager_,
              userAccountAndPreferencesController_, di::Optional(urlOpener_))
    std::shared_ptr<ui::IClickStream> button_;
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
    std::shared_ptr<data::IUserAccountAndPreferencesController> userAccountAndPreferencesController_;
    // The opener when one is bound; else the program's instance.
    std::shared_ptr<sdk::UrlOpener> urlOpener_;
};

// Writes the translated version label once the translations are loaded.
class ApplicationVersionUIController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

    static constexpr std::string_view VersionKey = "Options_GameVersion";
    static constexpr std::string_view VersionFallback = "Version : {0}";

protected:
    void InitializeController() override;

private:
    DI_INJECT(localizationInitialized_, localizationManager_,
              di::WithId(applicationVersionText_, "OptionsMenu/ApplicationVersionText"))
    std::shared_ptr<rx::IObservable<gameplay::LocalizationInitializedInfo>> localizationInitialized_;
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
    std::shared_ptr<engine::RichText> applicationVersionText_;
};

class NativeSharingInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        framework::DiContainerExtensions::BindController<NativeSharingController>(GetContainer());
    }
};

class ContactUsInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        framework::DiContainerExtensions::BindController<ContactUsController>(GetContainer());
    }
};

class ApplicationVersionInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        framework::DiContainerExtensions::BindController<ApplicationVersionUIController>(GetContainer());
    }
};

}  // namespace services
