#pragma once

#include "framework/di_container_extensions.h"
#include "levels/missions/game_missions_controller.h"
#include "levels/missions/missions_popup_controller.h"
#include "levels/missions/missions_popup_visibility_controller.h"
#include "levels/missions/missions_random.h"
#include "platform/di/container.h"

namespace levels {

// The game's missions over the framework's MissionsController: the controller (with the clock-seeded picks of
// creation), the popup and the popup's requests.
class GameMissionsInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        GetContainer().Bind<IMissionsRandom>().To<ClockSeededMissionsRandom>().AsSingle();
        framework::DiContainerExtensions::BindController<GameMissionsController>(GetContainer());
        framework::DiContainerExtensions::BindController<MissionsPopupController>(GetContainer());
        framework::DiContainerExtensions::BindController<MissionsPopupVisibilityController>(GetContainer());
    }
};

}  // namespace levels
