/*
 * Connects three separate options-screen controls to the share sheet, the mail link and the
 * version label. The share button and the label wait for the localization signal, while the
 * contact button is subscribed as soon as its controller is initialized. Texts are looked up when
 * a click or signal arrives, and only those bound for the mail link are escaped. The sheet and the
 * opener are resolved on first use, so a default instance is requested only when none was
 * injected.
 */
#include "services/options/options_controllers.h"

#include <cstdio>

#include "platform/engine/application.h"
#include "platform/rx/rx.h"

namespace services {

namespace {

// What the engine's form-style escaping writes as "%XX": the marks below, and every byte outside printable
// ASCII (control characters and each byte of a multi-byte UTF-8 character).
constexpr std::string_view kEscapedMarks = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";

// The platform's new-line sequence; this build is for Android.
constexpr std::string_view kNewLine = "\n";

}  // namespace

// --- Share -------------------------------------------------------------------------------------------------

std::string NativeSharingController::ContentFallback() {
    return "Join me on Tessaroon, my new favorite game!\nAvailable on iPhone/iPad and Android: " +
           std::string(GameStorePageUrl);
}

sdk::ShareSheet& NativeSharingController::Sheet() {
    // An injected sheet is kept; a null one is filled here once and then reused by later clicks.
    if (!shareSheet_)
        shareSheet_ = sdk::ShareSheet::DefaultInstance();
    return *shareSheet_;
}

void NativeSharingController::InitializeController() {
    Disposable->Add(rx::From(localizationInitialized_).Subscribe([this](const gameplay::LocalizationInitializedInfo&) {
        // The click subscription is made inside the localization callback, so a click before that
        // signal reaches nothing. It joins the outer subscription in Disposable.
        Disposable->Add(nativeSharingButton_->OnClickAsObservable().Subscribe([this](rx::Unit) { Share(); }));
    }));
}

void NativeSharingController::Share() {
    Sheet()
        .Create()
        .SetSubject(localizationManager_->Get(std::string(SubjectKey), std::string(SubjectFallback)))
        .SetText(localizationManager_->Get(std::string(ContentKey), ContentFallback()))
        .Share();
}

// --- Contact -----------------------------------------------------------------------------------------------

sdk::UrlOpener& ContactUsController::Opener() {
    if (!urlOpener_)
        urlOpener_ = sdk::UrlOpener::DefaultInstance();
    return *urlOpener_;
}

void ContactUsController::InitializeController() {
    Disposable->Add(button_->OnClickAsObservable().Subscribe([this](rx::Unit) {
        // No fallback is passed, so a missing translation makes the key itself the subject.
        const std::string subject = localizationManager_->Get(std::string(SubjectKey));
        // The subject is escaped as the body is: a translation may hold "&", "?" or a space, which would cut
        // or garble the mail link.
        SendEmail(std::string(support_email), MyEscapeURL(subject), MyEscapeURL(MailBody()));
    }));
}

std::string ContactUsController::MailBody() const {
    // A string_view has no operator+ with std::string before C++26, so the constant is copied into
    // a string for the concatenation below.
    const std::string newLine(kNewLine);
    const std::string line = "-----------------------";
    return newLine + newLine + newLine + newLine + line + newLine +
           "uid : " + userAccountAndPreferencesController_->UserAccount().Value().UserId + newLine +
           "platform : " + engine::Application::PlatformName() + newLine +
           "version : " + engine::Application::Version() + newLine + line + newLine;
}

void ContactUsController::SendEmail(const std::string& email, const std::string& subject, const std::string& body) {
    Opener().OpenURL("mailto:" + email + "?subject=" + subject + "&body=" + body);
}

std::string ContactUsController::MyEscapeURL(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        // Plain char may be signed. As a negative number, a UTF-8 byte such as 0xC3 would fail the
        // range test and print more than two hex digits.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            escaped += '+';
        } else if (byte < 0x20 || byte > 0x7E || kEscapedMarks.find(c) != std::string_view::npos) {
            // Room for "%", two digits and the terminating zero; a byte never needs a third digit.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            escaped += hex;
        } else {
            escaped += c;
        }
    }
    // A "+" still present can only stand for a space, because a literal one is already "%2B": "a+b
    // c" becomes "a%2Bb+c", then "a%2Bb%20c".
    std::string spaced;
    for (const char c : escaped) {
        if (c == '+')
            spaced += "%20";
        else
            spaced += c;
    }
    return spaced;
}

// --- Version -----------------------------------------------------------------------------------------------

void ApplicationVersionUIController::InitializeController() {
    Disposable->Add(rx::From(localizationInitialized_).Subscribe([this](const gameplay::LocalizationInitializedInfo&) {
        // The version replaces "{0}", so version 1.2.3 with the fallback gives "Version : 1.2.3".
        applicationVersionText_->SetText(localizationManager_->Get(
            std::string(VersionKey), std::string(VersionFallback), {engine::Application::Version()}));
    }));
}

}  // namespace services
