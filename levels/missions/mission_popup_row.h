#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "contracts/data/localization_manager.h"
#include "levels/missions/mission.h"
#include "platform/di/injection.h"
#include "platform/engine/component.h"
#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"
#include "platform/tween/ease.h"
#include "ui/progress_bars.h"
#include "ui/soft_currency_icon.h"

namespace levels {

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

// What every missions popup row does, over the tier data T and the row animator's bindings: it shows one
// mission at a time (rows are pooled and given another when reused), its progress as "done / total" and on the
// bar, animates the bar from the displayed steps, and reports the bar's end and the coins' start. A row class
// says where its texts go.
template <class T, class TReceiver, class TDispatcher>
class MissionPopupRow : public engine::Behaviour {
public:
    using Data = T;
    using Signal = MissionPopupItemUpdateSignal<T>;
    using Receiver = TReceiver;
    using Dispatcher = TDispatcher;

    engine::Ref<ui::DoubleColorProgressBarScript> progressBar;
    engine::Ref<Receiver> receiver;
    engine::Ref<Dispatcher> dispatcher;
    engine::Ref<ui::SoftCurrencyIcon> SoftCurrencyIcon;
    float progressAnimationDuration = 0.5f;

    const std::shared_ptr<IMission<T>>& CurrentMission() const { return shown_.mission; }

    void Refresh() {
        if (!shown_.mission)
            return;
        ShowProgressText(
            localizationManager_->GetNumberStringFormat(static_cast<double>(shown_.mission->CompletedSteps())) + " / " +
            localizationManager_->GetNumberStringFormat(static_cast<double>(shown_.mission->TotalSteps())));
        if (!(std::fabs(progressBar->Progress() - shown_.mission->GetProgression()) <= 0.01f))
            progressBar->SetProgress(DisplayedFraction());
    }

    void PlayProgressionAnimation() {
        if (shown_.mission->DisplayedCompletedSteps() != shown_.mission->CompletedSteps()) {
            progressBar->SetProgress(DisplayedFraction(), shown_.mission->GetProgression(), progressAnimationDuration);
        } else {
            progressBar->SetProgress(shown_.mission->GetProgression());
            Emit(MissionPopupItemUpdateReason::ProgressBarAnimationComplete);
        }
    }

    // Called by the completion animation when the coins are to fly.
    void InformStartPlaySoftCurrencyAnimation() { Emit(MissionPopupItemUpdateReason::InformPlaySoftCurrencyAnimation); }

    rx::Observable<Signal> OnUpdate() const { return shown_.updated->AsObservable(); }
    // Publishes one update of the row's mission; the bar, the animator and the animation event report here.
    void Emit(MissionPopupItemUpdateReason reason) { shown_.updated->OnNext(Signal{shown_.mission, reason}); }

protected:
    MissionPopupRow() = default;

    // Takes the mission with its title: the texts, then the animator's state, then the progress.
    void Show(std::shared_ptr<IMission<T>> mission, const std::string& title) {
        shown_.mission = std::move(mission);
        ShowTexts(title, std::to_string(shown_.mission->RewardAmount()));
        if (shown_.mission->Completed() && shown_.mission->Collected())
            receiver->CompleteInstantSet();
        else
            receiver->InProgressInstantSet();
        Refresh();
    }

    virtual void ShowTexts(const std::string& title, const std::string& reward) = 0;
    virtual void ShowProgressText(const std::string& progress) = 0;

    void OnEnable() override {
        Disposables().Add(
            progressBar->OnProgressAnimationComplete()
                .TakeUntil(shown_.cancel->AsObservable())
                .Subscribe([this](rx::Unit) { Emit(MissionPopupItemUpdateReason::ProgressBarAnimationComplete); }));
    }

    void OnDisable() override {
        if (progressBar)
            progressBar->SetProgress(0.0f);
        shown_.cancel->OnNext(rx::Unit{});
    }

    // Ends at the next OnDisable.
    rx::Observable<rx::Unit> Disabled() const { return shown_.cancel->AsObservable(); }

    void RemapReferences(const engine::ReferenceMap& map) override {
        map.Remap(progressBar);
        map.Remap(receiver);
        map.Remap(dispatcher);
        map.Remap(SoftCurrencyIcon);
    }

private:
    // The displayed steps over the total; a mission without steps shows an empty bar.
    float DisplayedFraction() const {
        if (shown_.mission->TotalSteps() <= 0)
            return 0.0f;
        return static_cast<float>(shown_.mission->DisplayedCompletedSteps()) /
               static_cast<float>(shown_.mission->TotalSteps());
    }

    // What a copy does not take: it gets subjects of its own and no mission.
    struct Shown {
        std::shared_ptr<IMission<T>> mission;
        std::shared_ptr<rx::Subject<Signal>> updated = std::make_shared<rx::Subject<Signal>>();
        std::shared_ptr<rx::Subject<rx::Unit>> cancel = std::make_shared<rx::Subject<rx::Unit>>();

        Shown() = default;
        Shown(const Shown& /*other*/) {}
        Shown& operator=(const Shown& /*other*/) { return *this; }
    };

    Shown shown_;

    DI_INJECT(localizationManager_)
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
};

// The set-up of a missions popup, on its root object, over its row class; tells when that object is shown and
// hidden.
template <class TRow>
class MissionsPopupLayout : public engine::Behaviour {
public:
    float delayBeforeStartPlayingProgressAnimations = 1.0f;
    float delayBetweenStartProgressBarAnimations = 0.5f;
    int numberOfSoftCurrencyIcons = 10;
    float softCurrencyTotalAnimationDuration = 1.5f;
    float delayBetweenIcons = 0.2f;
    tween::AnimationCurve missionAnimationCurve;
    engine::Ref<engine::Text> RemainingTimeText;
    engine::Ref<engine::SceneObject> ItemsContainer;
    std::vector<engine::Ref<TRow>> ItemsPool;
    engine::Ref<TRow> itemTemplate;

    // True when the root object becomes active and enabled, false when it stops being so.
    rx::Observable<bool> EnabledChanged() const { return enabledChanged_.subject->AsObservable(); }

protected:
    MissionsPopupLayout() = default;

    void OnEnable() override { enabledChanged_.subject->OnNext(true); }
    void OnDisable() override { enabledChanged_.subject->OnNext(false); }
    void RemapReferences(const engine::ReferenceMap& map) override {
        map.Remap(RemainingTimeText);
        map.Remap(ItemsContainer);
        map.Remap(ItemsPool);
        map.Remap(itemTemplate);
    }

private:
    // A copy gets a subject of its own.
    struct OwnSubject {
        std::shared_ptr<rx::Subject<bool>> subject = std::make_shared<rx::Subject<bool>>();

        OwnSubject() = default;
        OwnSubject(const OwnSubject& /*other*/) {}
        OwnSubject& operator=(const OwnSubject& /*other*/) { return *this; }
    };

    OwnSubject enabledChanged_;
};

}  // namespace levels
