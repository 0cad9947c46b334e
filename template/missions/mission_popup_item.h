#pragma once

#include <memory>
#include <string>
#include <vector>

#include "contracts/data/localization_manager.h"
#include "levels/missions/mission.h"
#include "levels/missions/mission_popup_item.h"
#include "platform/di/injection.h"
#include "platform/engine/component.h"
#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"
#include "platform/tween/ease.h"
#include "template/records/mission_level_configuration_data.h"
#include "ui/animator/generated/mission_popup_item_controller_ac.h"
#include "ui/progress_bars.h"
#include "ui/soft_currency_icon.h"

namespace baselode {

using MissionPopupItemUpdateReason = levels::MissionPopupItemUpdateReason;
using MissionPopupItemUpdateSignal = levels::MissionPopupItemUpdateSignal<MissionLevelConfigurationData>;

// One row of the template's missions popup: one title and one reward text, the progress bar with its own
// progress text, and the second row animator. The popup gives the row its title.
class MissionPopupItem : public engine::Behaviour {
public:
    using Data = MissionLevelConfigurationData;
    using Signal = MissionPopupItemUpdateSignal;
    using Receiver =
        ui::GeneratedParameterManipulation::MissionPopupItemControllerAC::MissionPopupItemControllerACReceiver;
    using Dispatcher =
        ui::GeneratedEventDispatcher::MissionPopupItemControllerAC::MissionPopupItemControllerACDispatcher;

    MissionPopupItem() = default;
    // A copy gets subjects of its own and no mission.
    MissionPopupItem(const MissionPopupItem& other);

    engine::Ref<engine::Text> missionText;
    engine::Ref<engine::Text> rewardAmountText;
    engine::Ref<ui::DoubleColorProgressBarScript> progressBar;
    engine::Ref<Receiver> receiver;
    engine::Ref<Dispatcher> dispatcher;
    engine::Ref<ui::SoftCurrencyIcon> SoftCurrencyIcon;
    float progressAnimationDuration = 0.5f;

    const std::shared_ptr<levels::IMission<Data>>& CurrentMission() const { return mission_; }

    void SetMission(std::shared_ptr<levels::IMission<Data>> mission, const std::string& title);
    void Refresh();
    void PlayProgressionAnimation();
    // Called by the completion animation when the coins are to fly.
    void InformStartPlaySoftCurrencyAnimation();

    rx::Observable<Signal> OnUpdate() const { return updated_->AsObservable(); }
    void Emit(MissionPopupItemUpdateReason reason);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    float DisplayedFraction() const;

    std::shared_ptr<levels::IMission<Data>> mission_;
    std::shared_ptr<rx::Subject<Signal>> updated_ = std::make_shared<rx::Subject<Signal>>();
    std::shared_ptr<rx::Subject<rx::Unit>> cancel_ = std::make_shared<rx::Subject<rx::Unit>>();

    DI_INJECT(localizationManager_)
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
};

// The template's missions popup, on its root object: the row set-up, the remaining-time text, and when the
// object is shown and hidden (the popup content shows it for the Missions kind).
class MissionsPopupExposer : public engine::Behaviour {
public:
    MissionsPopupExposer() = default;
    MissionsPopupExposer(const MissionsPopupExposer& other);

    float delayBeforeStartPlayingProgressAnimations = 1.0f;
    float delayBetweenStartProgressBarAnimations = 0.5f;
    int numberOfSoftCurrencyIcons = 10;
    float softCurrencyTotalAnimationDuration = 1.5f;
    float delayBetweenIcons = 0.2f;
    tween::AnimationCurve missionAnimationCurve;
    engine::Ref<engine::Text> RemainingTimeText;
    engine::Ref<engine::SceneObject> ItemsContainer;
    std::vector<engine::Ref<MissionPopupItem>> ItemsPool;
    engine::Ref<MissionPopupItem> itemTemplate;

    rx::Observable<bool> EnabledChanged() const { return enabledChanged_->AsObservable(); }

protected:
    void OnEnable() override { enabledChanged_->OnNext(true); }
    void OnDisable() override { enabledChanged_->OnNext(false); }
    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    std::shared_ptr<rx::Subject<bool>> enabledChanged_ = std::make_shared<rx::Subject<bool>>();
};

}  // namespace baselode
