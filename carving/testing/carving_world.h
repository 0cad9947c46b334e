#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "carving/auto_rotation_when_idle_script.h"
#include "carving/avatar_exposer.h"
#include "carving/avatar_models.h"
#include "carving/level_precomputed_infos.h"
#include "carving/super_mesh_shaper_controller.h"
#include "carving/super_mesh_shaper_installer.h"
#include "carving/super_mesh_shaper_settings.h"
#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/gameplay/running_levels.h"
#include "contracts/gameplay/user_attributes_controller.h"
#include "contracts/levels/assets_service.h"
#include "contracts/screens/menu_state_streams.h"
#include "data/catalogue/game_configuration.h"
#include "data/remote_config/config_values_service.h"
#include "framework/scene_components.h"
#include "platform/di/container.h"
#include "platform/engine/graphics.h"
#include "platform/engine/material.h"
#include "platform/engine/mesh.h"
#include "platform/engine/particles.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/scoped_layer_name.h"
#include "platform/rx/rx.h"

// The carving's neighbours and the in-game scene's carving parts, for the tests and benchmarks that play levels.

namespace carving::testing {

using Source = ads::RewardedAdSourceType;
using LevelConfig = data::ILevelConfiguration<levels::LevelConfigData>;
using LevelPtr = std::shared_ptr<LevelConfig>;

// Any observable interface fed by hand.
template <class TInterface, class T = typename TInterface::ObservedType>
class HandStream final : public TInterface {
public:
    // A subject keeps no past values: an observer that subscribes after an Emit does not get that
    // one.
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<T> observer) override {
        return subject_.Subscribe(std::move(observer));
    }
    // Without an argument it sends a default-made value, enough for streams where the event itself
    // is the message.
    void Emit(const T& value = T{}) { subject_.OnNext(value); }

private:
    rx::Subject<T> subject_;
};

// The screen state set by hand.
class HandMenuState final : public screens::ICurrentMenuStateController, public screens::ICurrentMenuStateStream {
public:
    // The property and the stream below are two views of one state, so a reader and a subscriber
    // cannot disagree about the screen.
    std::shared_ptr<rx::IReadOnlyReactiveProperty<screens::MenuState>> CurrentMenuState() const override {
        return state.AsReadOnly();
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<screens::MenuState> observer) override {
        return state.Subscribe(std::move(observer));
    }
    // Builds the next state from the old one: the Current held until now goes in first and the new
    // screen second, so successive calls carry the step from screen to screen.
    void Set(screens::MenuType current, screens::TransitionState phase) {
        state.SetValue(screens::MenuState{state.Value().Current, current, phase, false});
    }
    rx::ReactiveProperty<screens::MenuState> state{screens::MenuState::Start()};
};

// The economy as the carving reads it: tool levels, boosters, phase flags and the level's money, set by hand.
// Buying is not the carving's business: those calls do nothing.
class HandEconomy final : public gameplay::IUserAttributesController, public gameplay::IBoosterStateStream {
public:
    void IncreasePicksStrength(std::int32_t) override {}
    void IncreasePicksNumber(std::int32_t) override {}
    void IncreasePicksSpeed(std::int32_t) override {}
    void IncreaseMoneyBase(std::int64_t) override {}
    void IncreasePicksMoneyPerPieces(std::int32_t) override {}
    void IncreaseMoneyOffline(std::int32_t) override {}
    // Prices are fixed at 0 and no maximum is reported as reached, whatever the levels below are
    // set to.
    std::int64_t PricePicksStrengthNextLevel() override { return 0; }
    std::int64_t PricePicksNumberNextLevel() override { return 0; }
    std::int64_t PricePicksSpeedNextLevel() override { return 0; }
    std::int64_t PricePicksMoneyPerPiecesNextLevel() override { return 0; }
    std::int64_t PriceMoneyOfflineNextLevel() override { return 0; }
    bool MaxPicksStrengthReached() override { return false; }
    bool MaxPicksNumberReached() override { return false; }
    bool MaxPicksSpeedReached() override { return false; }
    bool MaxPicksMoneyPerPiecesReached() override { return false; }
    bool MaxMoneyOfflineReached() override { return false; }
    void SetMoneyValue(std::int64_t) override {}
    bool InGameMoneyBooster() override { return false; }
    // These flags are plain fields, so setting one notifies nobody; a test that wants subscribers
    // to react must also emit on `boosters`.
    bool InGameSpeedBooster() override { return speedBooster; }
    bool InGameStrengthBooster() override { return strengthBooster; }
    bool InGameMoneyPerPiecesBooster() override { return moneyPerPiecesBooster; }
    // 1 leaves an amount unchanged when it is multiplied by it.
    std::int64_t InGameMoneyBoosterValue() override { return 1; }
    // The value is the level itself, so level 3 gives strength 3. The argument is ignored and
    // strengthBooster does not alter the result.
    std::int64_t PicksStrengthValue(bool) override { return strength.Value(); }
    // Speed alone has a factor: level 2 with speedMultiplier 1.5 gives 3.0. The factor is
    // independent of speedBooster, so a test sets both if it wants both.
    float PicksSpeedValue(bool) override { return static_cast<float>(speed.Value()) * speedMultiplier; }
    std::int64_t PicksNumberValue(bool) override { return number.Value(); }
    std::int64_t PicksMoneyPerPiecesValue(bool) override { return moneyPerPieces.Value(); }
    // Reads the same property as PicksStrengthValue, so a single SetValue moves the level and the
    // value together; the other tools work alike.
    LevelProperty PicksStrengthLevel() override { return strength.AsReadOnly(); }
    LevelProperty PicksSpeedLevel() override { return speed.AsReadOnly(); }
    LevelProperty PicksNumberLevel() override { return number.AsReadOnly(); }
    LevelProperty PicksMoneyPerPiecesLevel() override { return moneyPerPieces.AsReadOnly(); }
    LevelProperty MoneyOfflineLevel() override { return offline.AsReadOnly(); }
    LevelProperty MoneyLastValue() override { return money.AsReadOnly(); }
    LevelProperty OfflineTimeStamp() override { return stamp.AsReadOnly(); }
    // Hands out a writable reference, so what the carving writes through the interface is what
    // CarvingFixture::CurrentFlags reads from `first`. The reference is good for as long as this
    // object lives.
    rx::ReactiveProperty<double>& FirstPhaseValue() override { return first; }
    rx::ReactiveProperty<double>& SecondPhaseValue() override { return second; }
    rx::ReactiveProperty<double>& ThirdPhaseValue() override { return third; }
    std::int64_t MoneyCurrentValue() override { return money.Value(); }
    // A plain field that does not follow `money`; a test sets it by itself.
    std::int64_t MoneyGainLastLevel() override { return moneyGainLastLevel; }
    std::int64_t OfflineEarnings() override { return 0; }
    std::chrono::seconds OfflineTimeSpan() override { return std::chrono::seconds(0); }
    std::int64_t MoneyBonusEndGameValue() override { return 0; }
    std::int64_t EndGameRewardedMultiplier() override { return 2; }

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<gameplay::BoosterState> observer) override {
        return boosters.Subscribe(std::move(observer));
    }

    // Tools start at level 1, so the strength, speed and number values are 1 and not 0 unless a
    // test changes them.
    rx::ReactiveProperty<std::int64_t> strength{1}, speed{1}, number{1}, moneyPerPieces{1}, offline{1}, money{0},
        stamp{0};
    rx::ReactiveProperty<double> first{0.0}, second{0.0}, third{0.0};
    float speedMultiplier = 1.0f;
    bool speedBooster = false;
    bool strengthBooster = false;
    bool moneyPerPiecesBooster = false;
    std::int64_t moneyGainLastLevel = 0;
    rx::Subject<gameplay::BoosterState> boosters;
};

// Remote values: the curve's keys, short enough for a level to end in a few seconds unless a test says otherwise.
class HandConfig final : public data::IConfigValuesService {
public:
    // The phase ratios add up to 1 (0.5 + 0.25 + 0.25), and the target 8 lies between the minimum
    // 2 and the maximum 16. std::less<> lets find take a string_view without building a string.
    std::map<std::string, double, std::less<>> values{
        {"in_game_time_per_level_min", 2},
        {"in_game_time_per_level_max", 16},
        {"in_game_time_per_level_target_at_equilibrium", 8},
        {"in_game_time_per_level_tool_level_ratio_importance", 0.1},
        {"in_game_time_per_level_phase_1_ratio", 0.5},
        {"in_game_time_per_level_phase_2_ratio", 0.25},
        {"in_game_time_per_level_phase_3_ratio", 0.25},
    };
    // Throws on an unknown key, so a value the carving asks for without an entry here stops the
    // test where a silent 0 would skew the timing.
    double Get(std::string_view key) {
        const auto found = values.find(key);
        if (found == values.end())
            throw std::logic_error("no remote value for " + std::string(key));
        return found->second;
    }
    // std::to_string writes six decimals: 2 comes back as "2.000000" and 0.1 as "0.100000".
    std::string GetStringValue(std::string_view key) override { return std::to_string(Get(key)); }
    // The cast drops the fraction, so a ratio of 0.5 read as an integer is 0; GetIntValue does the
    // same.
    std::int64_t GetLongValue(std::string_view key) override { return static_cast<std::int64_t>(Get(key)); }
    std::int32_t GetIntValue(std::string_view key) override { return static_cast<std::int32_t>(Get(key)); }
    double GetDoubleValue(std::string_view key) override { return Get(key); }
    // True for exactly 1; 0.5 and 2 both read as false.
    bool GetBoolValue(std::string_view key) override { return Get(key) == 1; }
    void InitializeDefaultValue() override {}
};

// Level content by level id; a missing entry gives nothing, as a bundle without the asset does.
class HandAssets final : public levels::IAssetsService<levels::LevelConfigData> {
public:
    // Keyed by level id, not by sculpture file name: MakeLevel("box", ...) finds objects["box"],
    // though its data names "box.obj".
    std::map<std::string, std::shared_ptr<engine::SceneObject>> objects;
    std::map<std::string, std::shared_ptr<const LevelPrecomputedInfos>> baked;
    std::map<std::string, std::shared_ptr<engine::Texture2D>> textures;
    // Counts every request for an object, including those that find none, so a test can tell
    // whether a level was fetched again.
    int objectLoads = 0;

    std::shared_ptr<engine::Sprite> GetLevelPreview(const Level&) override { return nullptr; }
    std::shared_ptr<engine::SceneObject> GetLevelObject(const Level& level) override {
        ++objectLoads;
        const auto found = objects.find(level.Id());
        // Gives the stored pointer and no copy, so two loads of one level get the same object.
        return found == objects.end() ? nullptr : found->second;
    }
    std::shared_ptr<const LevelPrecomputedInfos> GetLevelBakedData(const Level& level) override {
        const auto found = baked.find(level.Id());
        return found == baked.end() ? nullptr : found->second;
    }
    std::shared_ptr<engine::Texture2D> GetLevelTexture(const Level& level) override {
        const auto found = textures.find(level.Id());
        return found == textures.end() ? nullptr : found->second;
    }
    // Every level counts as downloaded and current, so tests do not go through a download.
    bool IsLevelAlreadyDownloaded(const Level&, bool) override { return true; }
    void AddBundle(const std::string&, const levels::AssetBundle&) override {}
    bool IsLastBundleVersion(const Level&) override { return true; }
};

// Hands out the list itself by reference, so saves a test puts into `saves` are what the carving
// finds, and entries added through the interface show up in the test.
class HandRunningLevels final : public gameplay::IAllSavesRunningLevels {
public:
    std::vector<gameplay::SaveRunningLevelPtr> saves;
    std::vector<gameplay::SaveRunningLevelPtr>& AllSaves() override { return saves; }
};

// A level record of the catalogue's kind.
inline LevelPtr MakeLevel(std::string id, std::int32_t index, std::string texture, bool withUv = false) {
    levels::LevelConfigData data;
    // Must come before the std::move(id) below, which may leave the string empty. "box" becomes
    // "box.obj".
    data.NameSculpture = id + ".obj";
    data.TextureName = std::move(texture);
    data.WithUvAndTexture = withUv;
    return std::make_shared<data::LevelConfiguration<levels::LevelConfigData>>(index, std::move(id), "Tests",
                                                                               std::move(data), false, 0, false);
}

// A stored sculpture object: one child holding the mesh, as a bundle's sculpture has.
inline std::shared_ptr<engine::SceneObject> MakeSculptureObject(const std::shared_ptr<engine::Mesh>& mesh) {
    // The root carries no mesh of its own, so code that takes the sculpture has to look into its
    // children.
    auto object = engine::SceneObject::CreateStored("Sculpture");
    auto holder = object->CreateChild("Mesh");
    // The mesh is attached as a shared one, so a change to it would show in every object built
    // from the same pointer.
    holder->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    holder->AddComponent<engine::MeshRenderer>();
    return object;
}

using carving::MakeAvatarModel;

// Settings as the shipped file has them, with the avatar models made here; the resolution is the test's.
inline std::shared_ptr<SuperMeshShaperFromIndependentMeshSettings> MakeSettings(int resolution) {
    // Filled directly and not through from_json, so the limits are not checked: a resolution
    // outside 1 to 20 would pass here unnoticed. What is not assigned keeps the struct's
    // initialiser, such as boostMoneyGainInterval 0 and useBakedData false. The caller passes the
    // result to SetAvatarModels, as CarvingFixture::SetUp does.
    auto settings = std::make_shared<SuperMeshShaperFromIndependentMeshSettings>();
    settings->sculptStrength = 0.08f;
    settings->sculptRadius = 6.0f;
    // Small values keep the block cheap: 3 makes 27 cubes and 216 vertices, against 512 cubes and
    // 4096 vertices at the default 8.
    settings->resolution = resolution;
    settings->waitSecondsBeforeInGameStart = 0.5f;
    // The two cycles differ in length, 3 and 2, and share no colour, so a colour taken from the
    // wrong one can be told apart.
    settings->CyclePicPicColors = {engine::Color{1, 0, 0, 1}, engine::Color{0, 1, 0, 1}, engine::Color{0, 0, 1, 1}};
    settings->CycleBuffColors = {engine::Color{1, 1, 0, 1}, engine::Color{0, 1, 1, 1}};
    // The initialisers go by position: texture, name, phase 1, phase 2. No texture is set; each
    // entry is known by its name.
    settings->colors = {SculptColor{nullptr, "marble", {0.8f, 0.8f, 0.8f, 1}, {0.9f, 0.9f, 0.9f, 1}},
                        SculptColor{nullptr, "bronze", {0.5f, 0.4f, 0.3f, 1}, {0.7f, 0.5f, 0.3f, 1}},
                        SculptColor{nullptr, "jade", {0.2f, 0.6f, 0.4f, 1}, {0.3f, 0.7f, 0.5f, 1}},
                        SculptColor{nullptr, "onyx", {0.1f, 0.1f, 0.1f, 1}, {0.2f, 0.2f, 0.2f, 1}}};
    settings->uvMeshColors = SculptColor{nullptr, "", {0.6f, 0.6f, 0.6f, 1}, {1, 1, 1, 1}};
    settings->autoRotationSpeed = 10.0f;
    settings->idleTimeBeforeAutoRotation = 3.0f;
    return settings;
}

using carving::SetAvatarModels;

// The in-game scene's carving objects, bound under their ids: the block, the sculpture, the camera root and the
// rotation zone. Needs an active scene.
struct CarvingSceneObjects {
    // Layer 9 bears the avatar layer's name for as long as this struct lives. As the first member
    // it is named before the objects are made and released after they are gone.
    engine::ScopedLayerName avatarLayer{9, std::string(SuperMeshShaperFromIndependentMeshController::AvatarLayerName)};
    std::shared_ptr<engine::SceneObject> mold = engine::SceneObject::Create("Mold");
    std::shared_ptr<engine::SceneObject> target = engine::SceneObject::Create("Target");
    std::shared_ptr<engine::SceneObject> cameraRoot = engine::SceneObject::Create("MeshCarvingCameraRoot");
    std::shared_ptr<engine::SceneObject> zone = engine::SceneObject::Create("TouchRotationZone");
    // The component initialisers use the objects above, and members are built in declaration
    // order, so these lines must stay below them.
    std::shared_ptr<engine::MeshFilter> moldFilter = mold->AddComponent<engine::MeshFilter>();
    std::shared_ptr<engine::MeshRenderer> moldRenderer = mold->AddComponent<engine::MeshRenderer>();
    std::shared_ptr<engine::MeshFilter> targetFilter = target->AddComponent<engine::MeshFilter>();
    std::shared_ptr<engine::MeshRenderer> targetRenderer = target->AddComponent<engine::MeshRenderer>();
    std::shared_ptr<engine::Button> zoneButton = zone->AddComponent<engine::Button>();

    void Bind(di::Container& container) const {
        using Controller = SuperMeshShaperFromIndependentMeshController;
        // Mold and target bind the same two component types, so the id is what keeps them apart;
        // the filter and renderer of one object can share an id because their types differ.
        container.Bind<engine::MeshFilter>().FromInstance(moldFilter).WithId(std::string(Controller::MoldId));
        container.Bind<engine::MeshRenderer>().FromInstance(moldRenderer).WithId(std::string(Controller::MoldId));
        container.Bind<engine::MeshFilter>().FromInstance(targetFilter).WithId(std::string(Controller::TargetId));
        container.Bind<engine::MeshRenderer>().FromInstance(targetRenderer).WithId(std::string(Controller::TargetId));
        // The pointer shares ownership with cameraRoot but points at its transform, so holding the
        // transform keeps the whole object alive and nothing tries to delete the transform by
        // itself.
        container.Bind<engine::Transform>()
            .FromInstance(std::shared_ptr<engine::Transform>(cameraRoot, &cameraRoot->GetTransform()))
            .WithId(std::string(AutoRotationWhenIdleScript::CameraRootId));
        container.Bind<engine::Button>()
            .FromInstance(zoneButton)
            .WithId(std::string(AutoRotationWhenIdleScript::TouchRotationZoneId));
    }
};

// The carving's neighbours, all by hand except what a test binds itself.
struct CarvingNeighbours {
    using LoadStream = SuperMeshShaperFromIndependentMeshController::LoadGameLevelStream;
    // Held by shared pointer and bound as the same instance, so an Emit from the test reaches
    // whatever subscribed through the container.
    std::shared_ptr<HandStream<LoadStream>> loads = std::make_shared<HandStream<LoadStream>>();
    std::shared_ptr<HandMenuState> menu = std::make_shared<HandMenuState>();
    std::shared_ptr<HandStream<ads::IWantToShowRewardedStream<Source>>> wantToShow =
        std::make_shared<HandStream<ads::IWantToShowRewardedStream<Source>>>();
    std::shared_ptr<HandStream<ads::IAdRewardedResultStream<Source>>> results =
        std::make_shared<HandStream<ads::IAdRewardedResultStream<Source>>>();
    std::shared_ptr<HandAssets> assets = std::make_shared<HandAssets>();

    // The streams, the screen state and the assets; the economy, the remote values and the running saves are
    // the caller's.
    void Bind(di::Container& container) const {
        container.Bind<LoadStream>().FromInstance(loads);
        // One object serves both interfaces, so the state the carving reads and the changes it
        // hears come from the same property.
        container.Bind<screens::ICurrentMenuStateStream, screens::ICurrentMenuStateController>().FromInstance(menu);
        container.Bind<ads::IWantToShowRewardedStream<Source>>().FromInstance(wantToShow);
        container.Bind<ads::IAdRewardedResultStream<Source>>().FromInstance(results);
        container.Bind<levels::IAssetsService<levels::LevelConfigData>>().FromInstance(assets);
    }

    // The screen goes to Opening before the level is sent, so an observer that reads the state
    // while handling the load already finds the in-game screen. The container must have been
    // started by then, or the load has no listener and is lost.
    void Load(const LevelPtr& level) const {
        menu->Set(screens::MenuType::InGameMenu, screens::TransitionState::Opening);
        // The second member of the load message is left at its default; the level is all that is
        // set.
        loads->Emit({level, {}});
    }
    // Kept apart from Load so that a test can step frames while the screen is still opening. The
    // menu type stays the same and the transition moves to Done.
    void OpenInGame() const { menu->Set(screens::MenuType::InGameMenu, screens::TransitionState::Done); }
};

}  // namespace carving::testing
