/*
 * Starts the attribution SDK once and runs the work that must wait for it: publishing the
 * advertising id, forwarding pauses and attaching the user id. AdjustInitializationController
 * joins a start request with a configuration, starts the SDK and then emits a signal. The other
 * controllers act only after an AttributionInitializedInfo arrives, so they make no SDK call
 * before it. The installer binds them and leaves two out in the editor.
 */
#include "ads/attribution/adjust_controllers.h"

#include <utility>

#include "platform/engine/application.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/log.h"
#include "platform/rx/rx.h"

namespace ads {

// --- Start -------------------------------------------------------------------------------------------------

AdjustInitializationController::AdjustInitializationController()
    : attributionInitialized_(std::make_shared<rx::ReplaySubject<gameplay::AttributionInitializedInfo>>()) {}

// Hands the observer to the replay subject, so one that subscribes after the start still receives
// the signal.
rx::Subscription AdjustInitializationController::Subscribe(
    rx::ObserverPtr<gameplay::AttributionInitializedInfo> observer) {
    return attributionInitialized_->Subscribe(std::move(observer));
}

void AdjustInitializationController::InitializeController() {
    // A request passes only if a configuration has already arrived, so one whose configuration
    // could not be built starts nothing. First ends the subscription after the first pair, and
    // later requests do not start the SDK again.
    Disposable->Add(rx::From(wantToInitializeAttribution_)
                        .WithLatestFrom(rx::From(adjustConfigurationStream_),
                                        [](const gameplay::WantToInitializeAttributionInfo&,
                                           const sdk::AttributionConfig& config) { return config; })
                        .First()
                        .Subscribe([this](const sdk::AttributionConfig& config) {
                            // Start comes before the signal because OnNext may run subscribers at
                            // once, and they call the SDK.
                            Attribution().Start(config);
                            attributionInitialized_->OnNext({});
                        }));
}

// --- Advertising id ----------------------------------------------------------------------------------------

void AdjustAdIdController::InitializeController() {
    // The id may still be empty after the start, so it is read repeatedly until a text arrives,
    // and First then stops the reading. With frames counted from 0, the filter lets 4, 9, 14 and
    // so on through. The inner subscription also goes into Disposable, so it ends with the
    // controller even if no id ever comes.
    Disposable->Add(
        rx::From(attributionInitialized_).First().Subscribe([this](const gameplay::AttributionInitializedInfo&) {
            // The editor gets a fixed id at once and does no polling.
            if (engine::Application::IsEditor()) {
                Publish("editor");
                return;
            }
            // A tick every 5 frames, each read 5 frames later: the first read 10 frames after the start.
            Disposable->Add(rx::EveryUpdate()
                                .Where([](std::int64_t frame) { return (frame + 1) % 5 == 0; })
                                .DelayFrame(5)
                                .Select([this](std::int64_t) { return Attribution().GetAdid(); })
                                .Where([](const std::string& adid) { return !adid.empty(); })
                                .First()
                                .Subscribe([this](const std::string& adid) { Publish(adid); }));
        }));
}

void AdjustAdIdController::Publish(const std::string& adid) {
    // The value is set in every build; the ids are written to the log only in debug builds.
    adjustAdid_.SetValue(adid);
    if (engine::Application::IsDebugBuild()) {
        engine::Log::DebugInfo("AdjustAdIdController - AdId : " + adid);
        engine::Log::DebugInfo("AdjustAdIdController - Idfa : " + Attribution().GetIdfa());
    }
}

// --- Pause -------------------------------------------------------------------------------------------------

void AdjustApplicationPauseController::AdjustPause(bool paused) {
    if (paused)
        Attribution().OnPause();
    else
        Attribution().OnResume();
}

void AdjustApplicationPauseController::InitializeController() {
    // CombineLatest emits nothing until both sides have a value. Pause changes before the start
    // are therefore held back, and only the latest reaches the SDK when the signal comes: after
    // pause, resume, start there is a single OnResume. Later changes pass one by one.
    Disposable->Add(rx::From(attributionInitialized_)
                        .CombineLatest(engine::FrameLoop::Current().OnApplicationPause(),
                                       [](const gameplay::AttributionInitializedInfo&, bool paused) { return paused; })
                        .Subscribe([this](bool paused) { AdjustPause(paused); }));
}

// --- User id -----------------------------------------------------------------------------------------------

void AdjustUidController::InitializeController() {
    // Each account update after the start sends the id again, even when it is unchanged, one frame
    // after the update.
    Disposable->Add(
        rx::From(attributionInitialized_)
            .CombineLatest(rx::From(userAccount_), [](const gameplay::AttributionInitializedInfo&,
                                                      const data::UserAccount& account) { return account.UserId; })
            .DelayFrame(1)
            .Subscribe([this](const std::string& userId) {
                // Removing the parameter first makes the add a replacement, so the id of an
                // earlier account does not remain beside the new one.
                Attribution().RemoveSessionCallbackParameter(UidParameter);
                Attribution().AddSessionCallbackParameter(UidParameter, userId);
            }));
}

// --- Installer ---------------------------------------------------------------------------------------------

void AdjustInstaller::InstallBindings() {
    auto& container = GetContainer();
    framework::DiContainerExtensions::BindStream<AdjustConfigurationStream>(container);
    framework::DiContainerExtensions::BindController<AdjustInitializationController>(container);
    framework::DiContainerExtensions::BindController<AdjustAdIdController>(container);
    // The pause and user id controllers are bound only outside the editor. The advertising id
    // controller is bound everywhere, since it supplies the editor's fixed id.
    if (!engine::Application::IsEditor()) {
        framework::DiContainerExtensions::BindController<AdjustApplicationPauseController>(container);
        framework::DiContainerExtensions::BindController<AdjustUidController>(container);
    }
}

}  // namespace ads
