#pragma once

#include <memory>

#include "contracts/screens/menu_state.h"
#include "contracts/screens/menu_state_streams.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "screens/state/screen_identifiers.h"
#include "ui/animator/generated/show_hide_ac.h"

namespace screens {

// Plays a screen root's show and hide animations with the screen state: Hide when its screen starts closing,
// else Show when it starts opening. A screen that is both the one left and the one asked for gets Hide only.
// Each published state is a change, so each trigger fires once per phase.
class AbstractMenuAnimationRootController : public framework::AbstractController {
public:
    using ShowHideACReceiver = ui::GeneratedParameterManipulation::ShowHideAC::ShowHideACReceiver;

protected:
    void InitializeController() override;

    virtual std::shared_ptr<ShowHideACReceiver> GetShowHideReceiver() = 0;
    virtual MenuType GetMenuType() const = 0;

private:
    void Act(const MenuState& state);

    DI_INJECT(currentMenuStateStream_)
    std::shared_ptr<ICurrentMenuStateStream> currentMenuStateStream_;
};

// The root controller of one screen: its receiver is bound under the screen's root identifier.
template <const ScreenIdentifiers& Screen>
class ScreenAnimationRootController : public AbstractMenuAnimationRootController {
protected:
    std::shared_ptr<ShowHideACReceiver> GetShowHideReceiver() override { return showHideAcReceiver_; }
    MenuType GetMenuType() const override { return Screen.Menu; }

private:
    DI_INJECT_WITH_BASE(AbstractMenuAnimationRootController, di::WithId(showHideAcReceiver_, Screen.AnimationRoot))
    std::shared_ptr<ShowHideACReceiver> showHideAcReceiver_;
};

class LoadingMenuAnimationRootController final : public ScreenAnimationRootController<LoadingMenuScreen> {};
class SplashMenuAnimationRootController final : public ScreenAnimationRootController<SplashMenuScreen> {};
class LevelMenuAnimationRootController final : public ScreenAnimationRootController<LevelMenuScreen> {};
class OptionMenuAnimationRootController final : public ScreenAnimationRootController<OptionMenuScreen> {};
class InGameMenuAnimationRootController final : public ScreenAnimationRootController<InGameMenuScreen> {};
class PauseMenuAnimationRootController final : public ScreenAnimationRootController<PauseMenuScreen> {};
class EndGameMenuAnimationRootController final : public ScreenAnimationRootController<EndGameMenuScreen> {};
class AdvertisementMenuAnimationRootController final : public ScreenAnimationRootController<AdvertisementMenuScreen> {};

}  // namespace screens
