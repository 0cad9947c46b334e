#pragma once

#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "screens/requests/want_to_display_menu_streams.h"
#include "template/requests/transition_animators.h"
#include "template/requests/want_to_display_menu_streams.h"
#include "template/requests/want_to_play_selected_level_stream.h"

namespace baselode {

// The template's screen requests, its level selection and quit request, and the choice of the transition assets,
// bound in the game's order. The end-of-level request is the game's. TCategoryConfigData is not used inside.
template <class TLevelConfigData, class TCategoryConfigData>
class BaselodeTransitionInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        using Bind = framework::DiContainerExtensions;
        auto& container = GetContainer();
        Bind::BindStream<WantToDisplaySplashMenuStream>(container);
        Bind::BindStream<WantToDisplayLevelMenuStream>(container);
        Bind::BindStream<WantToDisplayOptionMenuStream>(container);
        Bind::BindStream<WantToDisplayInGameMenuStream<TLevelConfigData>>(container);
        Bind::BindStream<WantToDisplayPauseMenuStream>(container);
        Bind::BindStream<screens::WantToDisplayEndGameMenuStream>(container);
        Bind::BindStream<WantToDisplayAdvertisementMenuStream>(container);
        Bind::BindStream<WantToDisplayAchievementsMenuStream>(container);
        Bind::BindStream<WantToPlaySelectedLevelStream<TLevelConfigData>>(container);
        Bind::BindStream<WantToQuitApplicationStream>(container);
        Bind::BindController<MenuStateSetUpAnimatorsController>(container);
    }
};

}  // namespace baselode
