#pragma once

#include <memory>

#include "contracts/gameplay/startup_signals.h"
#include "contracts/screens/menu_state.h"
#include "contracts/screens/menu_state_streams.h"
#include "data/remote_config/config_values_service.h"
#include "data/remote_config/remote_config_keys.h"
#include "framework/abstract_streams.h"
#include "framework/banner_visibility_stream.h"
#include "platform/di/injection.h"

namespace ads {

// Whether the banner should be visible now: false, then true until the remote configuration is ready; from
// then on, at every screen change that is exactly done, the flag of the current screen (never on the loading
// screen). Only changes are published after the first false; a late subscriber receives the latest value.
class BannerVisibilityStream final : public framework::AbstractReplayLastStream<bool>,
                                     public framework::IBannerVisibilityStream {
public:
    using Contracts = di::Contracts<framework::IBannerVisibilityStream>;

    // The value for a current screen; std::invalid_argument "Menu State not recognized !" for a screen without
    // a banner rule.
    bool VisibilityOf(screens::MenuType menu) const;

protected:
    rx::Observable<bool> Describe() override;

private:
    DI_INJECT(currentMenuStateController_, configValuesService_, remoteConfigInitializedStream_)
    std::shared_ptr<screens::ICurrentMenuStateController> currentMenuStateController_;
    std::shared_ptr<data::IConfigValuesService> configValuesService_;
    std::shared_ptr<rx::IObservable<gameplay::RemoteConfigInitializedInfo>> remoteConfigInitializedStream_;
};

}  // namespace ads
