#pragma once

#include <memory>
#include <string>

#include "contracts/gameplay/offline_earnings_request.h"
#include "contracts/gameplay/splash_popup.h"
#include "contracts/levels/missions_popup_request.h"
#include "contracts/screens/back_key_and_quit.h"
#include "contracts/screens/popup_state.h"
#include "contracts/ui/click_stream.h"
#include "framework/abstract_controller.h"
#include "levels/missions/mission_popup_item.h"
#include "platform/di/injection.h"
#include "platform/rx/subject.h"
#include "ui/animator/generated/end_game_rewarded_popup.h"
#include "ui/animator/generated/show_hide_ac.h"

namespace gameplay {

std::string ToString(SplashPopupType type);

// The splash screen's own popup, apart from the game's popup root: one panel that shows either the offline
// earnings or the missions, and publishes its phase as a popup state so that other features can wait for it.
// An open request is taken in any phase and restarts the opening with its kind; a close request only while the
// panel is shown with that kind.
class SplashPopupController final : public framework::AbstractController, public ISplashPopupController {
public:
    using Contracts = di::Contracts<ISplashPopupController>;
    using State = screens::PopupState<SplashPopupType>;
    using PanelDispatcher = ui::GeneratedEventDispatcher::ShowHideAC::ShowHideACDispatcher;
    using PanelReceiver = ui::GeneratedParameterManipulation::ShowHideAC::ShowHideACReceiver;
    using OfflineDispatcher = ui::GeneratedEventDispatcher::EndGameRewardedPopup::EndGameRewardedPopupDispatcher;

    static constexpr const char* PanelId = "Splash/Popup/Root";
    static constexpr const char* OfflineContentId = "Splash/OfflineRewarded/Root";
    static constexpr const char* MissionOkButtonId = "MissionPopup/OKButton";

    SplashPopupController();

    std::shared_ptr<rx::IReadOnlyReactiveProperty<State>> SplashPopupState() const override {
        return splashPopupState_.AsReadOnly();
    }

protected:
    void InitializeController() override;

private:
    void Open(SplashPopupType kind);
    void Close(SplashPopupType kind);
    void OnShown();
    void OnHidden();
    void SetContents(bool offlineEarnings, bool missions);
    void SetState(screens::PopupClosingReason reason, screens::PopupTransitionState phase, SplashPopupType kind);

    rx::ReactiveProperty<State> splashPopupState_;

    DI_INJECT(di::WithId(splashPopupDispatcher_, PanelId), di::WithId(splashPopupReceiver_, PanelId),
              di::WithId(splashOfflinePopupDispatcher_, OfflineContentId), missionsPopupExposer_,
              di::WithId(missionPopupOKButton_, MissionOkButtonId), popupController_, wantToShowMissionPopupStream_,
              wantToShowOfflineEarningsStream_, wantToBackStream_)
    std::shared_ptr<PanelDispatcher> splashPopupDispatcher_;
    std::shared_ptr<PanelReceiver> splashPopupReceiver_;
    std::shared_ptr<OfflineDispatcher> splashOfflinePopupDispatcher_;
    std::shared_ptr<levels::MissionsPopupExposer> missionsPopupExposer_;
    std::shared_ptr<ui::IClickStream> missionPopupOKButton_;
    // Only whether a regular popup is on screen matters here, whatever its kind.
    std::shared_ptr<screens::ICurrentPopupTransitionState> popupController_;
    std::shared_ptr<levels::IWantToShowMissionPopupStream> wantToShowMissionPopupStream_;
    std::shared_ptr<IWantToShowOfflineEarningsStream> wantToShowOfflineEarningsStream_;
    std::shared_ptr<screens::IWantToBackStream> wantToBackStream_;
};

}  // namespace gameplay
