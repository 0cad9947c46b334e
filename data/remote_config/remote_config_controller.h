#pragma once

#include <chrono>
#include <memory>

#include "contracts/gameplay/startup_signals.h"
#include "data/remote_config/config_values_service.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"
#include "platform/sdk/remote_config.h"

namespace data {

// The remote-configuration start-up step. On each request it hands the built-in table to the SDK as its
// defaults, fetches (unless the internet is unreachable), waits at most FetchTimeout for the fetch, activates
// whatever has been fetched and answers. It never fails: offline, on an error or on a slow server it still
// activates and answers. Subscribers receive every answer sent so far, then the later ones.
class RemoteConfigController final : public framework::AbstractController,
                                     public virtual rx::IObservable<gameplay::RemoteConfigInitializedInfo> {
public:
    using Contracts = di::Contracts<rx::IObservable<gameplay::RemoteConfigInitializedInfo>>;

    static constexpr std::chrono::seconds FetchTimeout{3};

    RemoteConfigController();

    rx::Subscription Subscribe(rx::ObserverPtr<gameplay::RemoteConfigInitializedInfo> observer) override;

protected:
    void InitializeController() override;

private:
    void InitializeRemoteConfig();
    void ActivateAndAnswer();
    sdk::RemoteConfig& Sdk();

    const std::shared_ptr<rx::ReplaySubject<gameplay::RemoteConfigInitializedInfo>> remoteConfigInitialized_;

    DI_INJECT(wantToInitializeRemoteConfig_, configValuesService_, di::Optional(remoteConfig_))
    std::shared_ptr<rx::IObservable<gameplay::WantToInitializeRemoteConfigInfo>> wantToInitializeRemoteConfig_;
    std::shared_ptr<IConfigValuesService> configValuesService_;
    // The SDK when one is bound; else the program's instance.
    std::shared_ptr<sdk::RemoteConfig> remoteConfig_;
};

}  // namespace data
