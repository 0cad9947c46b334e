#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "contracts/data/localization_manager.h"
#include "levels/missions/mission.h"
#include "levels/missions/mission_entities.h"
#include "platform/di/injection.h"
#include "platform/engine/canvas.h"
#include "platform/engine/component.h"
#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "platform/rx/subject.h"
#include "platform/tween/ease.h"
#include "ui/animator/generated/mission_popup_item_controller.h"
#include "ui/progress_bars.h"
#include "ui/soft_currency_icon.h"

namespace levels {

class GameMissionsController;

enum class MissionPopupItemUpdateReason : std::int32_t {
    ProgressBarAnimationComplete = 0,
    InformPlaySoftCurrencyAnimation = 1,
    SetAsCompleteAnimationCompleted = 2,
};

template <class T>
struct MissionPopupItemUpdateSignal {
    std::shared_ptr<IMission<T>> Mission;
    MissionPopupItemUpdateReason Reason = MissionPopupItemUpdateReason::ProgressBarAnimationComplete;
    bool operator==(const MissionPopupItemUpdateSignal&) const = default;
};

// One row of the missions popup: title, reward, progress text and bar, and the row animator that plays the
// completion. Rows are pooled: a row shows one mission at a time and is given another when reused.
class MissionPopupItem : public engine::Behaviour {
public:
    using Data = MissionLevelConfigurationData;
    using Signal = MissionPopupItemUpdateSignal<Data>;
    using Receiver = ui::GeneratedParameterManipulation::MissionPopupItemController::MissionPopupItemControllerReceiver;
    using Dispatcher = ui::GeneratedEventDispatcher::MissionPopupItemController::MissionPopupItemControllerDispatcher;

    MissionPopupItem() = default;
    // A copy gets subjects of its own and no mission.
    MissionPopupItem(const MissionPopupItem& other);

    std::vector<engine::Ref<engine::Text>> missionText;
    std::vector<engine::Ref<engine::Text>> rewardAmountText;
    std::vector<engine::Ref<engine::Text>> progressBarText;
    engine::Ref<ui::DoubleColorProgressBarScript> progressBar;
    engine::Ref<Receiver> receiver;
    engine::Ref<Dispatcher> dispatcher;
    engine::Ref<ui::SoftCurrencyIcon> SoftCurrencyIcon;
    float progressAnimationDuration = 0.5f;

    const std::shared_ptr<IMission<Data>>& CurrentMission() const { return mission_; }

    void SetMission(std::shared_ptr<IMission<Data>> mission);
    void Refresh();
    void PlayProgressionAnimation();
    // Fires "CompleteInstant" when instant, else "Complete"; for scene bindings.
    void SetAsCompleted(bool instant);
    // Called by the completion animation when the coins are to fly.
    void InformStartPlaySoftCurrencyAnimation();

    rx::Observable<Signal> OnUpdate() const { return updated_->AsObservable(); }
    // Publishes one update of the row's mission; the bar, the animator and the animation event report here.
    void Emit(MissionPopupItemUpdateReason reason);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    // The displayed steps over the total; a mission without steps shows an empty bar.
    float DisplayedFraction() const;

    std::shared_ptr<IMission<Data>> mission_;
    std::shared_ptr<rx::Subject<Signal>> updated_ = std::make_shared<rx::Subject<Signal>>();
    std::shared_ptr<rx::Subject<rx::Unit>> cancel_ = std::make_shared<rx::Subject<rx::Unit>>();

    DI_INJECT(localizationManager_, gameMissionsController_)
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
    std::shared_ptr<GameMissionsController> gameMissionsController_;
};

// The missions popup's scene set-up, on its root object; tells when that object is shown and hidden.
class MissionsPopupExposer : public engine::Behaviour {
public:
    MissionsPopupExposer() = default;
    MissionsPopupExposer(const MissionsPopupExposer& other);

    float delayBeforeStartPlayingProgressAnimations = 1.0f;
    float delayBetweenStartProgressBarAnimations = 0.5f;
    int numberOfSoftCurrencyIcons = 10;
    float softCurrencyTotalAnimationDuration = 1.5f;
    float delayBetweenIcons = 0.2f;
    // Three keys: the middle value is scaled by the mission's tier.
    tween::AnimationCurve missionAnimationCurve;
    engine::Ref<engine::Text> RemainingTimeText;
    engine::Ref<engine::SceneObject> ItemsContainer;
    std::vector<engine::Ref<MissionPopupItem>> ItemsPool;
    engine::Ref<MissionPopupItem> itemTemplate;
    float refreshMissionAnimationDuration = 0.5f;
    engine::Ref<engine::CanvasGroup> MissionsCanvas;

    // True when the root object becomes active and enabled, false when it stops being so.
    rx::Observable<bool> EnabledChanged() const { return enabledChanged_->AsObservable(); }

protected:
    void OnEnable() override { enabledChanged_->OnNext(true); }
    void OnDisable() override { enabledChanged_->OnNext(false); }
    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    std::shared_ptr<rx::Subject<bool>> enabledChanged_ = std::make_shared<rx::Subject<bool>>();
};

}  // namespace levels
