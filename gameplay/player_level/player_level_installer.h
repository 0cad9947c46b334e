/*
 * Binds the player-level feature into one container; the two template arguments reach just the
 * step stream, which needs them to name the completed-game stream it listens to.
 */
#pragma once

#include "framework/di_container_extensions.h"
#include "gameplay/player_level/player_level_controller.h"
#include "gameplay/player_level/player_level_splash_view_controller.h"
#include "platform/di/container.h"

namespace gameplay {

// The player level: its controller and panel, its step stream and its reward stream.
template <class TLevelConfigData, class TLevelResultData>
class PlayerLevelInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        using Extensions = framework::DiContainerExtensions;
        Extensions::BindController<PlayerLevelController>(GetContainer());
        Extensions::BindController<PlayerLevelSplashViewController>(GetContainer());
        // Both arguments must match those of the bound completed-game stream, since another pair
        // names a different contract.
        Extensions::BindStream<IncrementPlayerLevelStream<TLevelConfigData, TLevelResultData>>(GetContainer());
        Extensions::BindStream<IncrementSoftCurrencyFromPlayerLevelStream>(GetContainer());
    }
};

}  // namespace gameplay
