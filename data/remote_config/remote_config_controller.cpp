/*
 * Turns each request into a race between a fetch and an unscaled timer, and both outcomes meet in
 * ActivateAndAnswer. The unreachable path gets there directly, within the request itself. Answers
 * go through a replay subject, which Subscribe exposes. The request subscription and each running
 * race are held in Disposable, so disposing the controller ends them.
 */
#include "data/remote_config/remote_config_controller.h"

#include <exception>
#include <string>

#include "framework/observable_extensions.h"
#include "platform/engine/log.h"
#include "platform/engine/network.h"
#include "platform/rx/rx.h"

namespace data {

namespace {

// An exception_ptr can only be inspected by rethrowing it, so the pointer must not be null.
// Anything not derived from std::exception gets the fixed text.
std::string MessageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& problem) {
        return problem.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

RemoteConfigController::RemoteConfigController()
    : remoteConfigInitialized_(std::make_shared<rx::ReplaySubject<gameplay::RemoteConfigInitializedInfo>>()) {}

rx::Subscription RemoteConfigController::Subscribe(rx::ObserverPtr<gameplay::RemoteConfigInitializedInfo> observer) {
    return remoteConfigInitialized_->Subscribe(std::move(observer));
}

sdk::RemoteConfig& RemoteConfigController::Sdk() {
    // An instance that was not injected is looked up on first use and then kept.
    if (!remoteConfig_)
        remoteConfig_ = sdk::RemoteConfig::DefaultInstance();
    return *remoteConfig_;
}

void RemoteConfigController::InitializeController() {
    Disposable->Add(
        rx::From(wantToInitializeRemoteConfig_).Subscribe([this](const gameplay::WantToInitializeRemoteConfigInfo&) {
            InitializeRemoteConfig();
        }));
}

void RemoteConfigController::InitializeRemoteConfig() {
    // Comes before the reachability check so that the offline path has its defaults too.
    configValuesService_->InitializeDefaultValue();
    if (engine::Network::InternetReachability() == engine::NetworkReachability::NotReachable) {
        ActivateAndAnswer();
        return;
    }

    // Catch turns a failure into an ordinary false, so the subscriber below still runs and
    // answers; the flag itself is ignored there.
    rx::Observable<bool> fetched =
        Sdk()
            .FetchAsync(std::chrono::nanoseconds::zero())
            .ObserveOnMainThread()
            .Select([](const rx::Unit&) { return true; })
            .Catch([](std::exception_ptr error) {
                engine::Log::Warning("Exception Handled when trying to fetch Remote Config : " + MessageOf(error));
                return rx::Return(rx::Unit{}).ObserveOnMainThread().Select([](const rx::Unit&) { return false; });
            });
    rx::Observable<bool> timedOut = framework::ObservableExtensions::DelayUnscaled(rx::Return(false), FetchTimeout);

    // Whichever comes first wins; a fetch that loses goes on inside the SDK and is activated by a later request.
    Disposable->Add(fetched.Amb(timedOut).Take(1).Subscribe([this](bool) { ActivateAndAnswer(); }));
}

void RemoteConfigController::ActivateAndAnswer() {
    // Activation precedes the answer, so a subscriber that reads values on being answered sees the
    // activated ones.
    Sdk().Activate();
    remoteConfigInitialized_->OnNext(gameplay::RemoteConfigInitializedInfo{});
}

}  // namespace data
