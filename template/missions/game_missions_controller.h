#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/data/localization_manager.h"
#include "contracts/data/user_save_data.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/screens/game_completed_stream.h"
#include "data/remote_config/config_values_service.h"
#include "framework/abstract_controller.h"
#include "levels/missions/missions_controller.h"
#include "platform/di/injection.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"
#include "template/missions/mission_creator.h"
#include "template/records/level_records.h"
#include "template/records/rewarded_ad_source_type.h"

namespace baselode {

// The template's missions: answers the missions start-up step, replaces the running set when it has expired (at
// the end of loading, then at a check every second) and gives the titles of its rows.
class GameMissionsController final : public framework::AbstractController,
                                     public virtual rx::IObservable<gameplay::MissionsInitializedInfo> {
public:
    using Data = MissionLevelConfigurationData;
    using Contracts = di::Contracts<rx::IObservable<gameplay::MissionsInitializedInfo>>;
    using CurrentSave = rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<LevelSaveData>>;

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<gameplay::MissionsInitializedInfo> observer) override {
        return initialized_.Subscribe(std::move(observer));
    }

    // A new set from the configuration read at start-up, for the completed-level count of now; published when
    // the creation succeeds.
    void CreateNewMissions();
    // The row title: the translated "Missions_Type{0}_Title", with the total steps for kinds 1 and 3 and without
    // a parameter for kind 2; "*NOT FOUND*" for other kinds.
    std::string GetMissionTitle(const levels::IMission<Data>& mission) const;

    const MissionCreator& Creator() const { return *creator_; }

protected:
    void InitializeController() override;

private:
    using ConfigurationPtr = MissionCreator::ConfigurationPtr;
    using Running = MissionCreator::Running;

    std::int32_t CompletedLevelCount() const;
    void ParseConfigurations(std::int32_t completedLevels);
    void ReadStoredMissions();
    bool MissionsRunning() const;
    bool Outdated(const levels::RunningMissions<Data>& set) const;
    void LogSet(const levels::RunningMissions<Data>& set) const;

    rx::ReplaySubject<gameplay::MissionsInitializedInfo> initialized_;
    std::vector<ConfigurationPtr> missionConfigurations_;
    std::unique_ptr<MissionCreator> creator_;
    // The once-a-second expiry check runs from the first end of loading.
    bool checking_ = false;

    DI_INJECT(wantToInitialize_, loadingCompleted_, missionsController_, configValuesService_, userSaveData_,
              localizationManager_, random_)
    std::shared_ptr<rx::IObservable<gameplay::WantToInitializeMissionsInfo>> wantToInitialize_;
    std::shared_ptr<gameplay::ILoadingCompletedStream> loadingCompleted_;
    std::shared_ptr<levels::MissionsController<Data>> missionsController_;
    std::shared_ptr<data::IConfigValuesService> configValuesService_;
    std::shared_ptr<CurrentSave> userSaveData_;
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
    std::shared_ptr<levels::IMissionsRandom> random_;
};

// Advances the template's missions: a won game counts for CompletedLevels, a completed in-game hint video for
// ShowInGameAd, and every published set completes its ConnectToGame missions.
class GameMissionsProgressionController final : public framework::AbstractController {
public:
    using Data = MissionLevelConfigurationData;
    using RewardedResult = ads::AdRewardedResult<RewardedAdSourceType>;

protected:
    void InitializeController() override;

private:
    bool MissionsRunning() const;
    // Sets the steps of every uncompleted mission of that kind in the running set.
    void Advance(MissionType kind, std::int64_t (*next)(const levels::IMission<Data>&));

    DI_INJECT(missionsController_, gameCompleted_, rewardedResult_)
    std::shared_ptr<levels::MissionsController<Data>> missionsController_;
    std::shared_ptr<screens::IGameCompletedStream<LevelConfigData, LevelResultData>> gameCompleted_;
    std::shared_ptr<ads::IAdRewardedResultStream<RewardedAdSourceType>> rewardedResult_;
};

}  // namespace baselode
