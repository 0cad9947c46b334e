/*
 * Declares the controller that ties the missions popup's rows, animations and reset button to the
 * mission streams. A running set arrives as an optional value in SetMissions, while Show takes a
 * set that exists. The rows live in rows_, which takes them from the exposer's pool and gives them
 * back when cleared. Collect requests leave through wantToCollect_, the subject behind the public
 * stream. The collaborators are pointers filled by injection, so they point at nothing before it.
 */
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "contracts/gameplay/splash_popup.h"
#include "framework/abstract_controller.h"
#include "levels/missions/mission.h"
#include "levels/missions/mission_entities.h"
#include "levels/missions/mission_popup_item.h"
#include "levels/missions/missions_controller.h"
#include "levels/missions/missions_popup_rows.h"
#include "platform/di/container.h"
#include "platform/di/injection.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/rx/subject.h"
#include "platform/tween/tween.h"
#include "ui/soft_currency_icon.h"

namespace levels {

// Ids that tell apart bindings of one type: both cameras are engine::Camera, so the type alone
// could not choose between them. ResetButton has the same text as MissionsResetIds::ResetButton,
// but here it is bound as a CanvasGroup and there as a click stream.
struct MissionsPopupIds {
    static constexpr const char* SplashCamera = "SplashMenu/Camera";
    static constexpr const char* NavigationCamera = "NavigationMenu/Camera";
    static constexpr const char* NavigationSoftCurrencyIcon = "NavigationMenu/SoftCurrencyIcon";
    static constexpr const char* ResetButton = "MissionPopup/ResetButton";
};

// Fills and animates the missions popup while it is shown: one row per running mission, the progress made since
// the player last saw it, the completion of each newly completed mission with its coins, and the reset button
// once every mission is collected. It is where collect requests come from.
class MissionsPopupController final : public framework::AbstractController,
                                      public IWantToCollectMissionRewardStream<MissionLevelConfigurationData> {
public:
    using Data = MissionLevelConfigurationData;
    using Contracts = di::Contracts<IWantToCollectMissionRewardStream<Data>>;
    using MissionPtr = std::shared_ptr<IMission<Data>>;

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<MissionPtr> observer) override {
        return wantToCollect_.Subscribe(std::move(observer));
    }

    // The rows shown, in the order of the set.
    std::vector<std::shared_ptr<MissionPopupItem>> ShownRows() const;

protected:
    void InitializeController() override;

private:
    void OnShown();
    void OnHidden();
    void SetMissions(const framework::Optional<std::shared_ptr<RunningMissions<Data>>>& set);
    void Clear();
    void Show(const RunningMissions<Data>& set);
    void PlayCoins(const MissionPtr& mission);
    void SetResetButtonVisible(bool show);
    bool AllCollected() const;
    bool MissionsPopupOpened() const;

    rx::Subject<MissionPtr> wantToCollect_;
    rx::Subject<rx::Unit> popupCancel_;
    // Keeps neither exposer nor container: both are passed in at each call. Its Clear completes
    // the running bar and coin sequences before it hides the rows and returns them to the pool.
    MissionsPopupRows<MissionPopupItem, MissionsPopupExposer> rows_;
    // Empty until a sequence is first stored, so it must be tested before use; the same goes for
    // the fade below.
    std::optional<tween::Sequence> refreshSequence_;
    std::optional<tween::Tweener<float>> resetButtonFade_;

    DI_INJECT(splashPopupController_, missionCollected_, missionUpdated_, missionsController_, exposer_, container_,
              di::WithId(splashCamera_, MissionsPopupIds::SplashCamera),
              di::WithId(navigationCamera_, MissionsPopupIds::NavigationCamera),
              di::WithId(navigationSoftCurrencyIcon_, MissionsPopupIds::NavigationSoftCurrencyIcon), coinAnimator_,
              di::WithId(resetButton_, MissionsPopupIds::ResetButton))
    std::shared_ptr<gameplay::ISplashPopupController> splashPopupController_;
    std::shared_ptr<IMissionCollectedStream<Data>> missionCollected_;
    std::shared_ptr<IMissionUpdatedStream<Data>> missionUpdated_;
    std::shared_ptr<MissionsController<Data>> missionsController_;
    std::shared_ptr<MissionsPopupExposer> exposer_;
    // Not owned. MissionsPopupRows::Show takes the container by reference to copy rows when the
    // pool has none, so this must be set by then.
    di::Container* container_ = nullptr;
    std::shared_ptr<engine::Camera> splashCamera_;
    std::shared_ptr<engine::Camera> navigationCamera_;
    std::shared_ptr<ui::SoftCurrencyIcon> navigationSoftCurrencyIcon_;
    std::shared_ptr<ui::SoftCurrencyIncrementAnimatorScript> coinAnimator_;
    std::shared_ptr<engine::CanvasGroup> resetButton_;
};

}  // namespace levels
