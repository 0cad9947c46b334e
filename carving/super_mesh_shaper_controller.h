#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "carving/avatar_exposer.h"
#include "carving/compute_duration_helper.h"
#include "carving/level_precomputed_infos.h"
#include "carving/repaint.h"
#include "carving/sculpt_mesh_state.h"
#include "carving/super_mesh_shaper_settings.h"
#include "carving/triangle.h"
#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/gameplay/running_levels.h"
#include "contracts/gameplay/user_attributes.h"
#include "contracts/gameplay/user_attributes_controller.h"
#include "contracts/levels/assets_service.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_save_data.h"
#include "contracts/screens/end_game_trigger_stream.h"
#include "contracts/screens/level_flow_streams.h"
#include "contracts/screens/menu_state_streams.h"
#include "data/remote_config/config_values_service.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/engine/clock.h"
#include "platform/engine/mesh.h"
#include "platform/engine/routine.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"
#include "platform/tween/tween.h"

namespace carving {

// Avatar-keyed entries in the order they were first set; a set on a present key keeps its place. At most a few
// dozen avatars, so a list is quicker than a hash.
template <class T>
class AvatarMap {
public:
    using Entry = std::pair<std::shared_ptr<AvatarExposer>, T>;

    void Set(const std::shared_ptr<AvatarExposer>& avatar, T value) {
        if (T* found = Find(avatar))
            *found = std::move(value);
        else
            entries_.emplace_back(avatar, std::move(value));
    }
    T* Find(const std::shared_ptr<AvatarExposer>& avatar) {
        for (Entry& entry : entries_)
            if (entry.first == avatar)
                return &entry.second;
        return nullptr;
    }
    void Erase(const std::shared_ptr<AvatarExposer>& avatar) {
        std::erase_if(entries_, [&](const Entry& entry) { return entry.first == avatar; });
    }
    void Clear() { entries_.clear(); }
    std::size_t Size() const { return entries_.size(); }
    const std::vector<Entry>& Entries() const { return entries_; }
    std::vector<Entry>& Entries() { return entries_; }

private:
    std::vector<Entry> entries_;
};

// The carving of one level at a time: the block around the sculpture, phase 1 carving it down, passes 2 and 3
// repainting the sculpture, the tool avatars at work, the economy's phase flags, the running save and the
// end-of-level trigger.
class SuperMeshShaperFromIndependentMeshController final : public framework::AbstractController,
                                                           public screens::IEndGameTriggerStream,
                                                           public gameplay::ISaveRunningLevelStream {
public:
    using Contracts = di::Contracts<screens::IEndGameTriggerStream, gameplay::ISaveRunningLevelStream>;
    using Level = data::ILevelConfiguration<levels::LevelConfigData>;
    using LoadedLevel = screens::LoadedLevelData<levels::LevelConfigData, levels::LevelSaveData>;
    using LoadGameLevelStream = screens::ILoadGameLevelStream<levels::LevelConfigData, levels::LevelSaveData>;
    using Source = ads::RewardedAdSourceType;

    // The ids the scene binds the block and the sculpture under.
    static constexpr std::string_view MoldId = "InGame/MeshSculptJob/Mold";
    static constexpr std::string_view TargetId = "InGame/MeshSculptJob/Target";
    // The render layer of the avatars.
    static constexpr std::string_view AvatarLayerName = "InGameSculpture";
    // Most avatars of one kind.
    static constexpr std::int32_t MaxSnakes = 30;

    // The position in the avatar colour cycles, shared by every kind and kept from level to level.
    static inline std::int32_t CurrentAvatarToolColor = 0;

    static int ColorName();
    static int Color1Name();
    static int TexturePhase3Name();

    SuperMeshShaperFromIndependentMeshController();

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<rx::Unit> observer) override {
        return endGameTrigger_.Subscribe(std::move(observer));
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<gameplay::SaveRunningLevelPtr> observer) override {
        return savedLevelSubject_.Subscribe(std::move(observer));
    }

    // Starts the loaded level. A chain still running is stopped first, before any of its buffers is released;
    // a level that cannot start is logged and left uncarved.
    void StartCurrentLevel(const LoadedLevel& loadedLevel);

    float ComputeExpectedFullDuration();
    float ComputeExpectedPhaseDuration(const SplitWorkOnTrianglesPhase& pass, CarvingPhase phase);

    // Looks: 0.5 to 1.5 and 5 to 50 particles a second, linear in the level up to 30.
    static float GetSnakeScale(std::int64_t level);
    static float GetParticleAmountByLevel(std::int64_t level);
    void SetAllSnakeSizeWithAnimation(std::int64_t level);
    void SetParticleAmountWithAnimation(std::int64_t level);
    void StartBoosterEffect(gameplay::BoosterType booster) { SetBoosterEffect(booster, true); }
    void EndBoosterEffect(gameplay::BoosterType booster) { SetBoosterEffect(booster, false); }

    // Runs `action` and logs "{label} took {seconds} seconds".
    void TimeIt(const std::function<void()>& action, std::string_view label);

    // What the level start and the phases left, for the tools and tests that look at a level.
    const SculptMeshState& MeshState() const { return mesh_; }
    float FirstPhaseHeightToCarve() const { return firstPhaseHeightToCarve_; }
    const SplitWorkOnTrianglesPhase& SecondPhase() const { return secondPhase_; }
    const SplitWorkOnTrianglesPhase& ThirdPhase() const { return thirdPhase_; }
    const std::deque<Triangle>& SortedTrianglesTotal() const { return sortedTrianglesTotal_; }
    const std::deque<std::shared_ptr<AvatarExposer>>& FirstPhaseAvatars() const { return firstPhaseAvatars_; }
    const std::vector<std::shared_ptr<AvatarExposer>>& SplitPhaseAvatars(CarvingPhase phase) const;
    const gameplay::SaveRunningLevelPtr& CurrentSave() const { return currentSave_; }
    const std::shared_ptr<const LevelPrecomputedInfos>& BakedData() const { return bakedData_; }
    bool PausedCausedByRewarded() const { return pausedCausedByRewarded_; }
    // The phase sequence of the last level start runs (it has neither ended nor been stopped).
    bool IsChainRunning() const { return chainRunning_; }
    std::int32_t LevelIndex() const { return levelIndex_; }

protected:
    void InitializeController() override;

private:
    // What a pass needs beyond its painting: the model, mesh and colours of its avatars, and the avatars.
    struct PassAvatars {
        std::function<std::shared_ptr<engine::SceneObject>()> GetModel;
        std::function<std::shared_ptr<engine::Mesh>()> GetAvatarMesh;
        std::function<const std::vector<engine::Color>&()> GetCycleColors;
        std::vector<std::shared_ptr<AvatarExposer>> SplitObjectsAvatars;
    };

    void StartLevel(const LoadedLevel& loadedLevel);
    void StartMeshProcessing(const Level& level, const std::string& textureName);
    void SetBuffers();
    void CheckBakedData(const Level& level);
    void ComputeMergedNormals();
    void CreateMesh();
    void ProjectMesh() {}
    void PreprocessSplitPasses();
    void SetColors(const Level& level, const std::string& textureName);

    engine::Routine PhaseSequence(std::uint64_t chain);
    void BeginFirstPhase();
    bool AffineMesh();
    void EndFirstPhase();
    void BeginSplitPhase(SplitWorkOnTrianglesPhase& pass, PassAvatars& avatars);
    void PreprocessSplitTrianglePhase(SplitWorkOnTrianglesPhase& pass, PassAvatars& avatars);
    bool SplitPass(SplitWorkOnTrianglesPhase& pass, PassAvatars& avatars, CarvingPhase phase);
    void EndOfLevel();
    void PublishProgress();
    void StopChain();
    bool FrameGateOpen() const;
    void SetPhaseFlags(double first, double second, double third);

    std::shared_ptr<AvatarExposer> MakeAvatar(const std::shared_ptr<engine::SceneObject>& model,
                                              const std::shared_ptr<engine::Mesh>& mesh,
                                              const std::vector<engine::Color>& colors, bool firstPhase);
    void DestroyAvatar(const std::shared_ptr<AvatarExposer>& avatar);
    void MoveAvatar(const std::shared_ptr<AvatarExposer>& avatar, const glm::vec3& position,
                    AvatarMap<tween::Tweener<glm::vec3>>& moves);
    void PlaceSplitAvatar(const std::shared_ptr<AvatarExposer>& avatar, const AvatarSpot& spot);
    static void KillAll(AvatarMap<tween::Tweener<glm::vec3>>& moves);
    template <class TEach>
    void ForRunningPhaseAvatars(TEach each);
    void SetBoosterEffect(gameplay::BoosterType booster, bool active);

    DI_INJECT(loadGameLevelStream_, currentMenuStateStream_, currentMenuStateController_,
              di::WithId(moldMeshFilter_, MoldId), di::WithId(moldMeshRenderer_, MoldId),
              di::WithId(targetMeshFilter_, TargetId), di::WithId(targetMeshRenderer_, TargetId), settings_,
              userAttributesController_, assetsService_, wantToShowRewardedStream_, adInCubeRewardedResultStream_,
              boosterStateStream_, configValuesService_, allSavesRunningLevels_)
    std::shared_ptr<LoadGameLevelStream> loadGameLevelStream_;
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuStateStream_;
    std::shared_ptr<screens::ICurrentMenuStateController> currentMenuStateController_;
    std::shared_ptr<engine::MeshFilter> moldMeshFilter_;
    std::shared_ptr<engine::MeshRenderer> moldMeshRenderer_;
    std::shared_ptr<engine::MeshFilter> targetMeshFilter_;
    std::shared_ptr<engine::MeshRenderer> targetMeshRenderer_;
    std::shared_ptr<SuperMeshShaperFromIndependentMeshSettings> settings_;
    std::shared_ptr<gameplay::IUserAttributesController> userAttributesController_;
    std::shared_ptr<levels::IAssetsService<levels::LevelConfigData>> assetsService_;
    std::shared_ptr<ads::IWantToShowRewardedStream<Source>> wantToShowRewardedStream_;
    std::shared_ptr<ads::IAdRewardedResultStream<Source>> adInCubeRewardedResultStream_;
    std::shared_ptr<gameplay::IBoosterStateStream> boosterStateStream_;
    std::shared_ptr<data::IConfigValuesService> configValuesService_;
    std::shared_ptr<gameplay::IAllSavesRunningLevels> allSavesRunningLevels_;

    SculptMeshState mesh_;
    engine::Stopwatch sw_;
    rx::Subject<rx::Unit> endGameTrigger_;
    rx::Subject<gameplay::SaveRunningLevelPtr> savedLevelSubject_;
    float firstPhaseHeightToCarve_ = 0.0f;
    std::int32_t levelIndex_ = 0;
    SplitWorkOnTrianglesPhase secondPhase_;
    SplitWorkOnTrianglesPhase thirdPhase_;
    PassAvatars secondPhaseAvatars_;
    PassAvatars thirdPhaseAvatars_;
    std::deque<Triangle> sortedTrianglesTotal_;
    std::deque<std::shared_ptr<AvatarExposer>> firstPhaseAvatars_;
    AvatarMap<std::int32_t> firstPhaseAvatarsVerticeAssociation_;
    AvatarMap<tween::Tweener<glm::vec3>> firstPhaseAvatarsMoveTweenerAssociation_;
    AvatarMap<tween::Tweener<glm::vec3>> firstPhaseAvatarsRotateTweenerAssociation_;
    AvatarMap<tween::Tweener<glm::vec3>> splitPhaseAvatarsMoveTweenerAssociation_;
    AvatarMap<tween::Tweener<glm::quat>> splitPhaseAvatarsRotateTweenerAssociation_;
    bool pausedCausedByRewarded_ = false;
    std::shared_ptr<const LevelPrecomputedInfos> bakedData_;
    gameplay::SaveRunningLevelPtr currentSave_;

    DurationValuesGuard durationGuard_;
    // The running chain: its routine, its 5-second publication and its watch on the screen state. A number per
    // chain, so that a step that outlives its chain (a subscriber that started the next level) does nothing more.
    rx::Subscription chainRoutine_;
    rx::Subscription progressPublication_;
    rx::Subscription menuWatch_;
    std::uint64_t chain_ = 0;
    bool chainRunning_ = false;
};

}  // namespace carving
