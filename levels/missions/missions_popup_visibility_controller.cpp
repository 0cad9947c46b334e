/*
 * Decides when the missions popup should be asked for, from three sources: the menu state, the
 * splash popups' state and the navigation bar's clicks. The first two go through Check, which
 * stays silent without news; a click sends the request directly. All requests leave through
 * wantToShow_.
 */
#include "levels/missions/missions_popup_visibility_controller.h"

#include <algorithm>

#include "platform/rx/rx.h"

namespace levels {

void MissionsPopupVisibilityController::InitializeController() {
    Disposable->Add(
        rx::From(currentMenuStateController_->CurrentMenuState()).Subscribe([this](const screens::MenuState& state) {
            // An open splash popup blocks the request, so the missions popup is not asked for on
            // top of another one.
            if (SplashPopupsClosed() && missionsController_->RunningMissions()->Value().HasValue &&
                state.IsOpen(screens::MenuType::SplashMenu))
                Check();
        }));
    Disposable->Add(rx::From(splashPopupController_->SplashPopupState())
                        .Subscribe([this](const screens::PopupState<gameplay::SplashPopupType>& state) {
                            // The state received is itself Closed, so SplashPopupsClosed is not
                            // asked again here. Whether a set exists is left to Check.
                            if (state.TransitionState == screens::PopupTransitionState::Closed &&
                                state.CustomInfo == gameplay::SplashPopupType::OfflineEarnings)
                                Check();
                        }));
    Disposable->Add(rx::From(navigationMenuButtonClicked_).Subscribe([this](screens::NavigationMenuButtonEnum button) {
        if (button == screens::NavigationMenuButtonEnum::Missions && SplashPopupsClosed())
            wantToShow_.OnNext(rx::Unit{});
    }));
}

bool MissionsPopupVisibilityController::SplashPopupsClosed() const {
    return splashPopupController_->SplashPopupState()->Value().TransitionState == screens::PopupTransitionState::Closed;
}

// Something to show: progress not yet animated, or a completed mission not yet collected.
void MissionsPopupVisibilityController::Check() {
    const auto& set = missionsController_->RunningMissions()->Value();
    if (!set.HasValue)
        return;
    // With 3 steps completed and 2 displayed there is news. With 5 completed and 5 displayed there
    // is news only if the mission is completed and its reward not collected.
    const bool news = std::any_of(set.Value->Missions.begin(), set.Value->Missions.end(), [](const auto& mission) {
        return mission->CompletedSteps() != mission->DisplayedCompletedSteps() ||
               (mission->Completed() && !mission->Collected());
    });
    if (news)
        wantToShow_.OnNext(rx::Unit{});
}

}  // namespace levels
