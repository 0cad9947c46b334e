#pragma once

#include <memory>

#include "contracts/gameplay/splash_popup.h"
#include "contracts/levels/missions_popup_request.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/navigation_menu.h"
#include "framework/abstract_controller.h"
#include "levels/missions/mission_entities.h"
#include "levels/missions/missions_controller.h"
#include "platform/di/injection.h"
#include "platform/rx/subject.h"

namespace levels {

// Asks for the missions popup when the splash screen shows with something new to see in the missions, when the
// offline-earnings popup closes with something new, and at every click of the navigation bar's Missions button.
class MissionsPopupVisibilityController final : public framework::AbstractController,
                                                public IWantToShowMissionPopupStream {
public:
    using Data = MissionLevelConfigurationData;
    using Contracts = di::Contracts<IWantToShowMissionPopupStream>;

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<rx::Unit> observer) override {
        return wantToShow_.Subscribe(std::move(observer));
    }

protected:
    void InitializeController() override;

private:
    bool SplashPopupsClosed() const;
    void Check();

    rx::Subject<rx::Unit> wantToShow_;

    DI_INJECT(currentMenuStateController_, splashPopupController_, navigationMenuButtonClicked_, missionsController_)
    std::shared_ptr<screens::ICurrentMenuStateController> currentMenuStateController_;
    std::shared_ptr<gameplay::ISplashPopupController> splashPopupController_;
    std::shared_ptr<screens::INavigationMenuButtonClickedStream> navigationMenuButtonClicked_;
    std::shared_ptr<MissionsController<Data>> missionsController_;
};

}  // namespace levels
