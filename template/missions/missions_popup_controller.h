#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "contracts/data/localization_manager.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/levels/missions_popup_request.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/ui/click_stream.h"
#include "framework/abstract_controller.h"
#include "levels/missions/mission.h"
#include "levels/missions/missions_controller.h"
#include "levels/missions/missions_popup_rows.h"
#include "platform/di/container.h"
#include "platform/di/injection.h"
#include "platform/engine/camera.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"
#include "platform/tween/tween.h"
#include "template/missions/game_missions_controller.h"
#include "template/missions/mission_popup_item.h"
#include "ui/soft_currency_icon.h"

namespace baselode {

struct MissionsPopupIds {
    static constexpr const char* PopupCamera = "Popup/Camera";
    static constexpr const char* SplashCamera = "SplashMenu/Camera";
    static constexpr const char* SplashSoftCurrencyIcon = "SplashMenu/SoftCurrencyIcon";
    static constexpr const char* SplashCurrencyButton = "SplashMenu/CurrencyButton";
};

// Fills the template's missions popup while it is shown: one row per running mission, refilled at once for every
// published set, the time left until the set ends (each second), the completion of each newly completed mission
// with its coins. It is where collect requests come from. There is no reset button.
class MissionsPopupController final : public framework::AbstractController,
                                      public levels::IWantToCollectMissionRewardStream<MissionLevelConfigurationData> {
public:
    using Data = MissionLevelConfigurationData;
    using Contracts = di::Contracts<levels::IWantToCollectMissionRewardStream<Data>>;
    using MissionPtr = std::shared_ptr<levels::IMission<Data>>;

    static constexpr const char* RemainingTimeKey = "MissionsPopup_RemainingTimeText";
    static constexpr const char* RemainingTimeFallback = "*Nouvelles missions dans {0}*";
    static constexpr const char* NoMissionsText = "*No missions for now*";

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<MissionPtr> observer) override {
        return wantToCollect_.Subscribe(std::move(observer));
    }

    // The rows shown, in the order of the set.
    std::vector<std::shared_ptr<MissionPopupItem>> ShownRows() const;
    // The kept text with {0} replaced by the time left until the end of the set, "HH:MM:SS" in whole seconds.
    std::string RemainingTime() const;

protected:
    void InitializeController() override;

private:
    void OnShown();
    void OnHidden();
    void Clear();
    void Show(const levels::RunningMissions<Data>& set);
    void PlayCoins(const MissionPtr& mission);

    std::string remainingTimeText_ = RemainingTimeFallback;
    rx::Subject<MissionPtr> wantToCollect_;
    rx::Subject<rx::Unit> popupCancel_;
    levels::MissionsPopupRows<MissionPopupItem, MissionsPopupExposer> rows_;

    DI_INJECT(missionCollected_, missionUpdated_, missionsController_, gameMissionsController_, exposer_, container_,
              loadingCompleted_, localizationManager_, di::WithId(popupCamera_, MissionsPopupIds::PopupCamera),
              di::WithId(splashCamera_, MissionsPopupIds::SplashCamera),
              di::WithId(splashSoftCurrencyIcon_, MissionsPopupIds::SplashSoftCurrencyIcon), coinAnimator_)
    std::shared_ptr<levels::IMissionCollectedStream<Data>> missionCollected_;
    std::shared_ptr<levels::IMissionUpdatedStream<Data>> missionUpdated_;
    std::shared_ptr<levels::MissionsController<Data>> missionsController_;
    std::shared_ptr<GameMissionsController> gameMissionsController_;
    std::shared_ptr<MissionsPopupExposer> exposer_;
    di::Container* container_ = nullptr;
    std::shared_ptr<gameplay::ILoadingCompletedStream> loadingCompleted_;
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
    std::shared_ptr<engine::Camera> popupCamera_;
    std::shared_ptr<engine::Camera> splashCamera_;
    std::shared_ptr<ui::SoftCurrencyIcon> splashSoftCurrencyIcon_;
    std::shared_ptr<ui::SoftCurrencyIncrementAnimatorScript> coinAnimator_;
};

// Asks for the template's missions popup when the splash screen is open with something new in the missions, and
// at every click of the splash screen's currency button.
class MissionsPopupVisibilityController final : public framework::AbstractController,
                                                public levels::IWantToShowMissionPopupStream {
public:
    using Data = MissionLevelConfigurationData;
    using Contracts = di::Contracts<levels::IWantToShowMissionPopupStream>;

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<rx::Unit> observer) override {
        return wantToShow_.Subscribe(std::move(observer));
    }

protected:
    void InitializeController() override;

private:
    void Check();

    rx::Subject<rx::Unit> wantToShow_;

    DI_INJECT(currentMenuStateController_, missionsController_,
              di::WithId(currencyButton_, MissionsPopupIds::SplashCurrencyButton))
    std::shared_ptr<screens::ICurrentMenuStateController> currentMenuStateController_;
    std::shared_ptr<levels::MissionsController<Data>> missionsController_;
    std::shared_ptr<ui::IClickStream> currencyButton_;
};

}  // namespace baselode
