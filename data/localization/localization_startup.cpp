/*
 * Answers a request for localization by loading the table asset into the manager, choosing the
 * device's language and then announcing that localization is ready. A table that cannot be read or
 * loaded is logged and nothing is announced, so whoever waits for the answer keeps waiting. The
 * ready stream passes such an announcement on as a plain signal without content.
 */
#include "data/localization/localization_startup.h"

#include <exception>

#include <fmt/format.h>

#include "data/localization/localization_helper.h"
#include "platform/engine/log.h"
#include "platform/rx/rx.h"

namespace data {

rx::Observable<rx::Unit> LocalizationManagerReadyStream::Describe() {
    return rx::From(localizationInitialized_).Select([](const gameplay::LocalizationInitializedInfo&) {
        return rx::Unit{};
    });
}

rx::Subscription LocalizationManagerInitializeController::Subscribe(
    rx::ObserverPtr<gameplay::LocalizationInitializedInfo> observer) {
    return localizationInitialized_.Subscribe(std::move(observer));
}

void LocalizationManagerInitializeController::InitializeController() {
    // Kept until the container ends: a second request reloads the table and answers again.
    Disposable->Add(
        rx::From(wantToInitializeLocalization_).Subscribe([this](const gameplay::WantToInitializeLocalizationInfo&) {
            OnWantToInitialize();
        }));
}

void LocalizationManagerInitializeController::OnWantToInitialize() {
    // A broken table leaves the step unanswered; the chain's request must not fail with it.
    if (const auto& readError = localizationTextAsset_->ReadError()) {
        engine::Log::Error(
            fmt::format("LocalizationManagerInitializeController - The localization table \"{}\" "
                        "cannot be read: {}",
                        localizationTextAsset_->Name(), *readError));
        return;
    }
    try {
        // Loading is not all or nothing: rows read before an error can remain in the manager,
        // although the language is not set and no answer is sent.
        localizationManager_->LoadFromString(localizationTextAsset_->Text());
    } catch (const std::exception& error) {
        engine::Log::Error(
            fmt::format("LocalizationManagerInitializeController - The localization table \"{}\" "
                        "cannot be loaded: {}",
                        localizationTextAsset_->Name(), error.what()));
        return;
    }
    // The language must be set before the announcement, because observers may ask for texts as
    // soon as they receive it.
    localizationManager_->SetLanguage(LocalizationHelper::GetDeviceLanguageCode());
    localizationInitialized_.OnNext(gameplay::LocalizationInitializedInfo{});
}

}  // namespace data
