#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/data/localization_manager.h"
#include "contracts/data/user_save_data.h"
#include "contracts/gameplay/end_game_bonus.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/gameplay/user_attributes.h"
#include "contracts/gameplay/user_attributes_controller.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_result_data.h"
#include "contracts/levels/level_save_data.h"
#include "contracts/screens/game_completed_stream.h"
#include "data/remote_config/config_values_service.h"
#include "framework/abstract_controller.h"
#include "levels/missions/mission.h"
#include "levels/missions/mission_creator.h"
#include "levels/missions/mission_entities.h"
#include "levels/missions/missions_controller.h"
#include "levels/missions/missions_random.h"
#include "platform/di/injection.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/subject.h"

namespace levels {

struct GameMissionsIds {
    static constexpr const char* MissionsChipRoot = "SplashMenu/MissionsChipRoot";
};

// The game's missions: answers the missions start-up step, decides which missions a new set holds, advances them
// from game events and gives their titles.
class GameMissionsController final : public framework::AbstractController,
                                     public virtual rx::IObservable<gameplay::MissionsInitializedInfo> {
public:
    using Data = MissionLevelConfigurationData;
    using Contracts = di::Contracts<rx::IObservable<gameplay::MissionsInitializedInfo>>;
    using Configuration = MissionConfiguration<Data>;
    using CurrentSave = rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<LevelSaveData>>;
    using RewardedResult = ads::AdRewardedResult<ads::RewardedAdSourceType>;

    static constexpr std::int64_t MissionsDurationInSeconds = MissionCreator<Data>::MissionsDurationInSeconds;

    GameMissionsController();
    ~GameMissionsController() override;
    GameMissionsController(const GameMissionsController&) = delete;
    GameMissionsController& operator=(const GameMissionsController&) = delete;

    // The last constructed controller while it lives, for the debug options panel.
    static GameMissionsController* Instance() { return instance_; }

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<gameplay::MissionsInitializedInfo> observer) override {
        return initialized_.Subscribe(std::move(observer));
    }

    // Builds a new set from the configuration, for the current completed-level count, and publishes it.
    void CreateNewMissions();
    // A new mission of the first configuration of that kind, from its tier entry, which must exist.
    std::shared_ptr<Mission<Data>> CreateMission(std::int32_t missionType, std::int32_t level);
    // The row title: the translated "Missions_Type{0}_Title" with the total steps, "*NOT FOUND*" for other kinds.
    std::string GetMissionTitle(const IMission<Data>& mission) const;

    // The tiers without a mission, kept between creations (none before the controller starts).
    const std::vector<std::int32_t>& RemainingMissionLevels() const;

protected:
    void InitializeController() override;

private:
    using ConfigurationPtr = std::shared_ptr<Configuration>;

    std::int32_t CompletedLevelCount() const;
    void ParseConfigurations(std::int32_t completedLevels);
    void ReadStoredMissions();
    bool MissionsRunning() const;
    void Advance(MissionType kind, const std::function<std::int64_t(const IMission<Data>&)>& next);
    void OnGameCompleted(const screens::EndGameResult<LevelConfigData, LevelResultData>& result);
    void OnRewardedResult(const RewardedResult& result);

    static GameMissionsController* instance_;

    rx::ReplaySubject<gameplay::MissionsInitializedInfo> initialized_;
    std::vector<ConfigurationPtr> missionConfigurations_;
    std::unique_ptr<MissionCreator<Data>> creator_;
    std::shared_ptr<RunningMissions<Data>> current_;

    DI_INJECT(wantToInitialize_, loadingCompleted_, missionsController_, configValuesService_, userSaveData_,
              gameCompleted_, userBoughtUpgrade_, boosterState_, endGameMoneyBonus_, rewardedResult_,
              localizationManager_, di::WithId(missionsChipRoot_, GameMissionsIds::MissionsChipRoot), random_)
    std::shared_ptr<rx::IObservable<gameplay::WantToInitializeMissionsInfo>> wantToInitialize_;
    std::shared_ptr<gameplay::ILoadingCompletedStream> loadingCompleted_;
    std::shared_ptr<MissionsController<Data>> missionsController_;
    std::shared_ptr<data::IConfigValuesService> configValuesService_;
    std::shared_ptr<CurrentSave> userSaveData_;
    std::shared_ptr<screens::IGameCompletedStream<LevelConfigData, LevelResultData>> gameCompleted_;
    std::shared_ptr<gameplay::IUserBoughtUpgradeStream> userBoughtUpgrade_;
    std::shared_ptr<gameplay::IBoosterStateStream> boosterState_;
    std::shared_ptr<gameplay::IEndGameMoneyBonus> endGameMoneyBonus_;
    std::shared_ptr<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>> rewardedResult_;
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
    std::shared_ptr<engine::SceneObject> missionsChipRoot_;
    std::shared_ptr<IMissionsRandom> random_;
};

}  // namespace levels
