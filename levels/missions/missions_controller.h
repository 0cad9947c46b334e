/*
 * Control enters by two routes: a set pushed through SetRunningMissions reaches Listen, and a
 * collect request reaches Collect. Listen drops the previous set's subscriptions, subscribes to
 * the new missions and stores the set; from then on each mission update is stored and then sent
 * on. Collect emits the currency amount, marks the mission and announces it, without calling Store
 * itself. Both routes are wired in InitializeController and share runningMissions_, which Store
 * and Collect read afresh on each call. The installer binds one such controller for its T.
 */
#pragma once

#include <memory>
#include <string>

#include "contracts/levels/mission_signals.h"
#include "framework/abstract_controller.h"
#include "framework/di_container_extensions.h"
#include "framework/optional.h"
#include "levels/missions/mission.h"
#include "levels/missions/missions_json.h"
#include "levels/missions/missions_logger.h"
#include "platform/di/injection.h"
#include "platform/engine/time_source.h"
#include "platform/prefs/preference_store.h"
#include "platform/rx/combining.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"

namespace levels {

// Owns the running set: publishes it, listens to every mission of it, stores the whole set in "user_missions"
// after every change, pays a completed mission's reward when asked, and republishes updates and collections.
// It knows nothing of mission kinds.
template <class T>
class MissionsController : public framework::AbstractController,
                           public IIncrementSoftCurrencyFromMissionStream,
                           public IMissionCollectedStream<T>,
                           public IMissionUpdatedStream<T> {
public:
    using Contracts =
        di::Contracts<IIncrementSoftCurrencyFromMissionStream, IMissionCollectedStream<T>, IMissionUpdatedStream<T>>;
    using Running = std::shared_ptr<levels::RunningMissions<T>>;
    using RunningProperty = rx::IReadOnlyReactiveProperty<framework::Optional<Running>>;

    // Callers get a read-only view, so a new set can enter only through SetRunningMissions.
    std::shared_ptr<RunningProperty> RunningMissions() const { return runningMissions_.AsReadOnly(); }

    // Notifies even when the same set is set again, so that listening restarts and the set is stored.
    void SetRunningMissions(Running missions) {
        runningMissions_.SetValueAndForceNotify(framework::Optionals::Of(std::move(missions)));
    }

    // The three overloads are told apart by the signal type of the observer; each hands it to the
    // subject for that signal.
    [[nodiscard]] rx::Subscription Subscribe(
        rx::ObserverPtr<IncrementSoftCurrencyFromMissionSignal> observer) override {
        return incrementSoftCurrency_.Subscribe(std::move(observer));
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<MissionCollectedSignal<T>> observer) override {
        return missionCollected_.Subscribe(std::move(observer));
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<MissionUpdatedSignal<T>> observer) override {
        return missionUpdated_.Subscribe(std::move(observer));
    }

protected:
    void InitializeController() override {
        // An empty optional is dropped here because Listen receives the dereferenced set.
        Disposable->Add(runningMissions_.AsObservable()
                            .Where([](const framework::Optional<Running>& set) { return set.HasValue; })
                            .Subscribe([this](const framework::Optional<Running>& set) { Listen(*set.Value); }));
        Disposable->Add(rx::From(wantToCollectMissionReward_)
                            .Where([](const std::shared_ptr<IMission<T>>& mission) {
                                // A request for an unfinished or already collected mission is
                                // dropped silently, before Collect could log anything.
                                return mission->Completed() && !mission->Collected();
                            })
                            .Subscribe([this](const std::shared_ptr<IMission<T>>& mission) { Collect(mission); }));
    }

private:
    // Missions in the set must not be null, since their methods are called without a check when
    // the set is stored.
    void Listen(const levels::RunningMissions<T>& set) {
        // This must come before the loop. Fired after it, it would end the new subscriptions at
        // once; left out, setting the same set twice would store and republish each update twice.
        cancel_.OnNext(rx::Unit{});
        for (const auto& mission : set.Missions) {
            Disposable->Add(rx::From(std::static_pointer_cast<IMissionUpdatedStream<T>>(mission))
                                .TakeUntil(cancel_.AsObservable())
                                .Subscribe([this](const MissionUpdatedSignal<T>& signal) {
                                    // Storing comes first, so that subscribers of the update run
                                    // when the preference already holds the new state.
                                    Store();
                                    missionUpdated_.OnNext(signal);
                                }));
        }
        // A new set is stored even if none of its missions ever sends an update.
        Store();
    }

    void Store() {
        const auto& set = runningMissions_.Value();
        if (!set.HasValue)
            return;
        // The whole set is rewritten each time, with the UTC offset in force at this moment, which
        // lets a later reader in another offset shift EndTime.
        prefs::Preferences::SetString(MissionsUserPrefKeys::RunningMissions,
                                      WriteRunningMissions(*set.Value, engine::TimeSources::Current().LocalOffset()));
    }

    void Collect(const std::shared_ptr<IMission<T>>& mission) {
        MissionsLogger::Log("MissionController - We clicked on collect for the mission type : " +
                            std::to_string(mission->MissionConfigurationId()));
        const auto& set = runningMissions_.Value();
        if (!set.HasValue)
            return;
        bool managed = false;
        // Membership goes by configuration id, not by pointer. With running ids 3, 5 and 8, a
        // request for 5 passes, while one for 7 is logged as an error and pays nothing.
        for (const auto& running : set.Value->Missions)
            managed = managed || running->MissionConfigurationId() == mission->MissionConfigurationId();
        if (!managed) {
            MissionsLogger::LogError(
                "MissionController - This missions is not managed by the mission controller. How can it be ?");
            return;
        }
        // The subscription filter has tested this too; repeating it keeps the rule with the
        // payment, whoever calls Collect.
        if (mission->Collected()) {
            MissionsLogger::LogWarning("MissionController - Trying to collect an already collected missions !");
            return;
        }
        // The order matters to subscribers: the currency signal goes out before SetAsCollected is
        // called, the collected signal after it.
        incrementSoftCurrency_.OnNext(IncrementSoftCurrencyFromMissionSignal{mission->RewardAmount()});
        mission->SetAsCollected();
        missionCollected_.OnNext(MissionCollectedSignal<T>{mission});
    }

    rx::Subject<IncrementSoftCurrencyFromMissionSignal> incrementSoftCurrency_;
    rx::Subject<MissionCollectedSignal<T>> missionCollected_;
    rx::Subject<MissionUpdatedSignal<T>> missionUpdated_;
    // Fires once per accepted set, to end listening to the set before it.
    rx::Subject<rx::Unit> cancel_;
    rx::ReactiveProperty<framework::Optional<Running>> runningMissions_;

    // Has to be injected before InitializeController runs, which subscribes to it.
    DI_INJECT(wantToCollectMissionReward_)
    std::shared_ptr<IWantToCollectMissionRewardStream<T>> wantToCollectMissionReward_;
};

// Binds the missions framework over T.
template <class T>
class MissionsInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        framework::DiContainerExtensions::BindController<MissionsController<T>>(GetContainer());
    }
};

}  // namespace levels
