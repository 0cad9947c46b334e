#pragma once

#include "framework/di_container_extensions.h"
#include "levels/missions/missions_random.h"
#include "platform/di/container.h"
#include "template/missions/game_missions_controller.h"
#include "template/missions/missions_popup_controller.h"

namespace baselode {

// The template's missions over the framework's MissionsController: the controller with its clock-seeded picks
// and the progression, the popup and the popup's requests.
class GameMissionsInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        GetContainer().Bind<levels::IMissionsRandom>().To<levels::ClockSeededMissionsRandom>().AsSingle();
        framework::DiContainerExtensions::BindController<GameMissionsController>(GetContainer());
        framework::DiContainerExtensions::BindController<GameMissionsProgressionController>(GetContainer());
        framework::DiContainerExtensions::BindController<MissionsPopupController>(GetContainer());
        framework::DiContainerExtensions::BindController<MissionsPopupVisibilityController>(GetContainer());
    }
};

}  // namespace baselode
