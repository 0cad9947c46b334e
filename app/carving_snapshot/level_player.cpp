/*
 * Plays one level with the carving's own installer on a virtual clock and shows every frame to a
 * callback. PlayLevel builds a small scene, in which StandInsInstaller supplies the level flow,
 * screens, ads, saves and player that the carving's controllers ask for. Once the scene has
 * loaded, it pushes the level through LevelLoads and steps the frame loop until the end trigger
 * fires, the callback declines or the time limit is reached. The scene has to be up before the
 * level is pushed, because the load stream does not replay.
 */
#include "app/carving_snapshot/level_player.h"

#include <stdexcept>
#include <utility>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "carving/auto_rotation_when_idle_script.h"
#include "carving/avatar_models.h"
#include "carving/super_mesh_shaper_controller.h"
#include "carving/super_mesh_shaper_installer.h"
#include "carving/super_mesh_shaper_settings.h"
#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/gameplay/running_levels.h"
#include "contracts/levels/level_save_data.h"
#include "contracts/screens/end_game_trigger_stream.h"
#include "contracts/screens/level_flow_streams.h"
#include "contracts/screens/menu_state_streams.h"
#include "data/remote_config/config_values_service.h"
#include "data/remote_config/remote_config_default_values_service.h"
#include "framework/config_assets.h"
#include "framework/di_container_extensions.h"
#include "gameplay/economy/economy_saves.h"
#include "gameplay/economy/user_attributes_controller.h"
#include "gameplay/rewards/end_game_reward_streams.h"
#include "gameplay/rewards/in_game_click_sculpture.h"
#include "levels/bundles/assets_service.h"
#include "platform/di/container.h"
#include "platform/engine/camera.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/graphics.h"
#include "platform/engine/material.h"
#include "platform/engine/mesh.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time_source.h"
#include "platform/engine/transform.h"
#include "platform/rx/rx.h"

namespace carving_snapshot {

namespace {

using LevelConfigData = levels::LevelConfigData;
using LoadedLevel = screens::LoadedLevelData<LevelConfigData, levels::LevelSaveData>;
using Source = ads::RewardedAdSourceType;
using Controller = carving::SuperMeshShaperFromIndependentMeshController;

// Registration and loading must use the same index.
constexpr int kSceneIndex = 0;

// The level flow's part: one load, when the tool asks for it.
class LevelLoads final : public screens::ILoadGameLevelStream<LevelConfigData, levels::LevelSaveData> {
public:
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<LoadedLevel> observer) override {
        return loads_.Subscribe(std::move(observer));
    }
    // Reaches only the observers subscribed at this moment; a Subject keeps nothing for later
    // ones. PlayLevel therefore calls it after the scene's first frame.
    void Load(const LoadedLevel& level) { loads_.OnNext(level); }

private:
    rx::Subject<LoadedLevel> loads_;
};

// The screens' part: the in-game screen, open and settled, all along.
class InGameScreen final : public screens::ICurrentMenuStateController, public screens::ICurrentMenuStateStream {
public:
    std::shared_ptr<rx::IReadOnlyReactiveProperty<screens::MenuState>> CurrentMenuState() const override {
        return state_.AsReadOnly();
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<screens::MenuState> observer) override {
        return state_.Subscribe(std::move(observer));
    }

private:
    // Set once and never changed here, so a subscriber sees the settled in-game state and no
    // transition.
    rx::ReactiveProperty<screens::MenuState> state_{screens::MenuState{
        screens::MenuType::LevelMenu, screens::MenuType::InGameMenu, screens::TransitionState::Done}};
};

// The advertising layer's part: no rewarded video is ever asked for.
class NoRewardedVideos final : public ads::IWantToShowRewardedStream<Source>,
                               public ads::IAdRewardedResultStream<Source> {
public:
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<Source> observer) override {
        return requests_.Subscribe(std::move(observer));
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<ads::AdRewardedResult<Source>> observer) override {
        return results_.Subscribe(std::move(observer));
    }

private:
    // Nothing calls OnNext on either subject, so subscriptions succeed but stay silent. The two
    // Subscribe overloads are told apart by the observer's type.
    rx::Subject<Source> requests_;
    rx::Subject<ads::AdRewardedResult<Source>> results_;
};

// Nobody taps the sculpture or collects an end-of-level bonus in these runs.
class NoPlayer final : public gameplay::IClickInGameSculptureStream,
                       public gameplay::IEndGameCollectRewardedStream,
                       public gameplay::IEndGameCollectNoRewardedStream {
public:
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<glm::vec3> observer) override {
        return taps_.Subscribe(std::move(observer));
    }
    // Both collection interfaces declare this same signature, so the one override serves them both
    // from one subject.
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<rx::Unit> observer) override {
        return collections_.Subscribe(std::move(observer));
    }

private:
    rx::Subject<glm::vec3> taps_;
    rx::Subject<rx::Unit> collections_;
};

// The saves' part: a new player, with no running save, kept in memory (nothing is written).
class NewPlayer final : public gameplay::ILoadedUserAttributesStream, public gameplay::IAllSavesRunningLevels {
public:
    // The attributes sit in a reactive property rather than a subject, so that an observer
    // arriving later still receives the starting values.
    explicit NewPlayer(std::int64_t startMoney) : attributes_(gameplay::UserAttributes::CreateDefault(startMoney)) {}
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<gameplay::UserAttributes> observer) override {
        return attributes_.Subscribe(std::move(observer));
    }
    // Hands out the list itself, so entries added by a caller stay visible to the next one for as
    // long as this object lives.
    std::vector<gameplay::SaveRunningLevelPtr>& AllSaves() override { return saves_; }

private:
    rx::ReactiveProperty<gameplay::UserAttributes> attributes_;
    std::vector<gameplay::SaveRunningLevelPtr> saves_;
};

// The carving's objects: the block and the sculpture at the world origin, the camera on its turning root.
struct CarvingObjects {
    std::shared_ptr<engine::SceneObject> block;
    std::shared_ptr<engine::SceneObject> sculpture;
    std::shared_ptr<engine::Camera> camera;
};

// Creates the objects and binds their components under the ids by which the carving looks them up.
// The result is returned whole, so a set camera in the caller's copy means that the block and the
// sculpture are set too.
CarvingObjects BuildScene(engine::SceneBuilder& scene) {
    CarvingObjects objects;
    // The filter and the renderer share one id and are told apart by their type. No mesh is
    // assigned here, and the material starts with nothing but its name.
    const auto mesh = [&](const char* name, std::string_view id) {
        auto object = scene.CreateObject(name);
        scene.Bind(object->AddComponent<engine::MeshFilter>(), std::string(id));
        auto renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterial(std::make_shared<engine::MeshMaterial>(name));
        scene.Bind(renderer, std::string(id));
        return object;
    };
    objects.block = mesh("Mold", Controller::MoldId);
    objects.sculpture = mesh("Target", Controller::TargetId);

    // The block spans x and z within ±2.2 and y from -0.2 to 4.2; the camera looks at its middle from the front,
    // a little from the right and above, and turns about the vertical through the middle when idle.
    auto cameraRoot = scene.CreateObject("CameraRoot");
    // Height 2 is the middle of the block, (-0.2 + 4.2) / 2, so turning this root carries the
    // camera around the block's centre.
    cameraRoot->GetTransform().SetPosition(glm::vec3(0.0f, 2.0f, 0.0f));
    scene.Bind(cameraRoot->GetComponent<engine::Transform>(),
               std::string(carving::AutoRotationWhenIdleScript::CameraRootId));
    auto eye = scene.CreateObject("Camera", cameraRoot);
    const glm::vec3 from(4.0f, 4.0f, -11.0f);
    eye->GetTransform().SetLocalPosition(from);
    // The eye's position is relative to the root, so the opposite vector points back at the root's
    // origin. The distance is sqrt(16 + 16 + 121), about 12.4, where a 40 degree view covers about
    // 9 units, roughly twice the block's edge.
    eye->GetTransform().SetLocalRotation(engine::LookRotation(-from));
    objects.camera = eye->AddComponent<engine::Camera>();
    objects.camera->SetFieldOfView(40.0f);

    // Fills the binding for the idle rotation's touch zone; nothing in this file presses the
    // button.
    auto zone = scene.CreateObject("TouchRotationZone");
    scene.Bind(zone->AddComponent<engine::Button>(),
               std::string(carving::AutoRotationWhenIdleScript::TouchRotationZoneId));
    return objects;
}

class StandInsInstaller final : public di::Installer {
public:
    StandInsInstaller(std::shared_ptr<LevelLoads> loads,
                      std::shared_ptr<levels::AssetsService::CurrentCatalogue> catalogue)
        : loads_(std::move(loads)), catalogue_(std::move(catalogue)) {}

    void InstallBindings() override {
        using Extensions = framework::DiContainerExtensions;
        auto& container = GetContainer();
        container.Install<data::RemoteConfigInstaller>();
        container.BindContracts<data::ConfigValuesService>().NonLazy();
        container.Bind<screens::ILoadGameLevelStream<LevelConfigData, levels::LevelSaveData>>().FromInstance(loads_);
        // One instance stands behind both contracts, so the controller and the stream report the
        // same state.
        const auto screen = std::make_shared<InGameScreen>();
        container.Bind<screens::ICurrentMenuStateController>().FromInstance(screen);
        container.Bind<screens::ICurrentMenuStateStream>().FromInstance(screen);
        const auto ads = std::make_shared<NoRewardedVideos>();
        container.Bind<ads::IWantToShowRewardedStream<Source>>().FromInstance(ads);
        container.Bind<ads::IAdRewardedResultStream<Source>>().FromInstance(ads);
        container.Bind<levels::AssetsService::CurrentCatalogue>().FromInstance(catalogue_);
        container.BindContracts<levels::AssetsService>();
        // Made on demand rather than at once, because the start money comes from the configuration
        // service, which has to be resolved from the container. AsSingle lets both contracts share
        // one player, and so one list of saves.
        container.Bind<gameplay::ILoadedUserAttributesStream, gameplay::IAllSavesRunningLevels>()
            .FromMethod([](di::Container& c) {
                return std::make_shared<NewPlayer>(
                    c.Resolve<data::IConfigValuesService>()->GetIntValue("user_attributes_start_money_amount"));
            })
            .AsSingle();
        const auto player = std::make_shared<NoPlayer>();
        container.Bind<gameplay::IClickInGameSculptureStream>().FromInstance(player);
        container.Bind<gameplay::IEndGameCollectRewardedStream>().FromInstance(player);
        container.Bind<gameplay::IEndGameCollectNoRewardedStream>().FromInstance(player);
        // The current save and the click configuration begin as default-constructed values, and
        // this installer puts nothing else into them.
        container.Bind<gameplay::UserAttributesController::CurrentSave>().FromInstance(
            std::make_shared<rx::ReactiveProperty<data::CurrentUserSaveData<levels::LevelSaveData>>>());
        container.Bind<gameplay::UserAttributesController::ClickConfiguration>().FromInstance(
            std::make_shared<rx::ReactiveProperty<gameplay::InGameClickSculptureConfiguration>>());
        Extensions::BindController<gameplay::UserAttributesController>(container);
    }

private:
    std::shared_ptr<LevelLoads> loads_;
    std::shared_ptr<levels::AssetsService::CurrentCatalogue> catalogue_;
};

}  // namespace

// Throws std::runtime_error when the scene does not load or the level outlasts the limit. The step
// must be positive, since the limit is measured by adding up steps.
void PlayLevel(const Catalogue& catalogue, const LevelPtr& level, std::chrono::nanoseconds step,
               std::chrono::nanoseconds limit, const std::function<bool(const LevelView&)>& onFrame) {
    // Declared first so that it is destroyed last. The loop and the scenes below are torn down
    // while this clock is still installed; then restoreClock puts the previous source back, also
    // when an exception leaves the function, and only then does the clock go.
    engine::VirtualTimeSource clock;
    engine::ITimeSource* const previousClock = engine::TimeSources::Set(&clock);
    struct RestoreClock {
        engine::ITimeSource* previous;
        ~RestoreClock() { engine::TimeSources::Set(previous); }
    } restoreClock{previousClock};

    auto settings = carving::SuperMeshShaperFromIndependentMeshSettings::Load();
    // The avatar models go into the settings before the installer receives them.
    carving::SetAvatarModels(*settings);

    const auto loads = std::make_shared<LevelLoads>();
    const auto current = std::make_shared<
        rx::ReactiveProperty<data::CurrentGameConfiguration<LevelConfigData, levels::CategoryConfigurationData>>>(
        data::CurrentGameConfiguration<LevelConfigData, levels::CategoryConfigurationData>{catalogue});

    engine::FrameLoop loop;
    engine::SceneManager scenes;
    // Filled by the scene callback through a reference, so it stays empty until the scene is
    // built.
    CarvingObjects objects;
    scenes.RegisterScene(kSceneIndex, "CarvingSnapshot", [&](engine::SceneBuilder& scene) {
        objects = BuildScene(scene);
        // The built-in remote values read the configuration asset, as in the game's main scene.
        scene.AddInstaller<framework::GlobalConfigInstallerSO>(
            std::string(framework::GlobalConfigInstallerSO::DefaultAssetPath));
        scene.AddInstaller<StandInsInstaller>(loads, current->AsReadOnly());
        scene.AddInstaller<carving::SuperMeshShaperFromIndependentMeshInstaller>(settings);
    });
    scenes.LoadScene(kSceneIndex);
    // One frame runs before anything is resolved, so that the scene can finish loading. It is not
    // counted in the played time.
    loop.Step(step);
    // A scene that fails to load is logged and left empty, its container disposed.
    std::shared_ptr<screens::IEndGameTriggerStream> endTrigger;
    std::shared_ptr<gameplay::IUserAttributesController> economy;
    // A missing container and a failed resolve both leave a pointer null, and the check below
    // turns either into a single exception.
    try {
        if (di::Container* container = scenes.ActiveScene().GetContainer()) {
            endTrigger = container->Resolve<screens::IEndGameTriggerStream>();
            economy = container->Resolve<gameplay::IUserAttributesController>();
        }
    } catch (const std::exception&) {
    }
    if (!endTrigger || !economy || !objects.camera)
        throw std::runtime_error("the carving scene did not load (the error above says why)");

    bool ended = false;
    // Watching starts before the level is loaded, so that even an end signalled at once is
    // noticed.
    const rx::Subscription endWatch = rx::Observable<rx::Unit>(endTrigger).Subscribe([&](rx::Unit) { ended = true; });
    loads->Load(LoadedLevel{level, {}});

    // The first match wins: the end outranks every phase, and an earlier phase outranks a later
    // one. Only a value of exactly 1.0 counts, so first 0.5 and second 1.0 gives "pass 2", while
    // none at 1.0 gives "start". The names are literals, so the returned views stay valid.
    const auto stage = [&]() -> std::string_view {
        if (ended)
            return "end";
        if (economy->FirstPhaseValue().Value() == 1.0)
            return "phase 1";
        if (economy->SecondPhaseValue().Value() == 1.0)
            return "pass 2";
        if (economy->ThirdPhaseValue().Value() == 1.0)
            return "pass 3";
        return "start";
    };
    // Built afresh for each frame, because the roots, the end flag and the stage can change with
    // every step.
    const auto view = [&](std::int64_t frame) {
        return LevelView{
            *objects.camera, scenes.ActiveScene().GetRootObjects(), *objects.sculpture, *objects.block, frame, ended,
            stage()};
    };
    std::chrono::nanoseconds played{0};
    // Frame 0 shows the level just after loading, before any further step. The callback runs
    // before the end is tested, so the final frame is shown too.
    for (std::int64_t frame = 0;; ++frame) {
        if (!onFrame(view(frame)) || ended)
            break;
        // Tested after the end, so a level that finishes right on the limit still counts as
        // finished. With a step of 20 ms and a limit of 50 ms, frames 0 to 3 are shown and the
        // throw comes at 60 ms played.
        if (played >= limit)
            throw std::runtime_error(fmt::format("the level did not end within {} seconds of level time (--limit)",
                                                 std::chrono::duration<double>(limit).count()));
        loop.Step(step);
        played += step;
    }
    // Stops the watch while the scene is still alive, so that its teardown can no longer write to
    // the local flag.
    endWatch->Dispose();
}

}  // namespace carving_snapshot
