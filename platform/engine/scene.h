#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/di/container.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/disposable.h"

namespace engine {

class SceneBuilder;
class SceneManager;

// A loaded scene: its root objects and the container its installers filled.
class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    // The scene's place in the build; -1 for the scene a manager starts with and for the kept-objects scene.
    int BuildIndex() const { return buildIndex_; }
    // True once the scene has finished loading, until it is unloaded.
    bool IsLoaded() const { return state_ == State::Loaded; }
    const std::vector<std::shared_ptr<SceneObject>>& GetRootObjects() const { return roots_; }
    // The container built from the scene's installers; nullptr until the scene has loaded.
    di::Container* GetContainer() const { return container_.get(); }

private:
    friend class SceneBuilder;
    friend class SceneManager;
    friend class SceneObject;
    friend struct detail::Lifecycle;
    friend void DontDestroyOnLoad(SceneObject& object);

    enum class State { Building, Loaded, Unloaded };

    struct Binding {
        std::function<void(di::Container&)> bind;
        // Asks the container for the binding, so that the container injects the object before it wakes.
        std::function<void(di::Container&)> resolve;
        const Object* object;
    };

    std::string name_;
    int buildIndex_;
    State state_ = State::Building;
    std::vector<std::shared_ptr<SceneObject>> roots_;
    std::vector<Binding> bindings_;
    // Installers are kept in the order they are listed; the container goes before them.
    std::vector<std::shared_ptr<di::Installer>> installers_;
    std::unique_ptr<di::Container> container_;
};

// What a scene's build function receives: it makes the scene's objects and lists what the container gets.
//
//   manager.RegisterScene(1, "Main", [](engine::SceneBuilder& scene) {
//       auto canvas = scene.CreateObject("SplashMenu/Canvas");
//       canvas->AddComponent<engine::Canvas>();
//       auto list = scene.CreateObject("LevelList", canvas)->AddComponent<LevelListConfiguration>();
//       scene.Bind(list, "Splash/LevelList");      // injectable under its class and that identifier
//       scene.AddInstaller<MainSceneInstaller>();  // runs when the scene loads
//   });
class SceneBuilder {
public:
    explicit SceneBuilder(Scene& scene) : scene_(scene) {}

    Scene& GetScene() const { return scene_; }

    std::shared_ptr<SceneObject> CreateObject(std::string name, SceneObject* parent = nullptr);
    std::shared_ptr<SceneObject> CreateObject(std::string name, const std::shared_ptr<SceneObject>& parent) {
        return CreateObject(std::move(name), parent.get());
    }

    // Marks an object of the scene (a component, a scene object or any shared object) for injection: it is bound
    // into the scene's container as one instance under the given contract types (its own class when none are
    // given), under `id` when one is given. Several objects bound under the same type and identifier are injected
    // together as a list.
    template <class... TContracts, class T>
    void Bind(const std::shared_ptr<T>& object, std::string id = {});

    // An installer made now and run into the scene's container when the scene loads, in the order listed.
    template <class TInstaller, class... TArgs>
    TInstaller& AddInstaller(TArgs&&... args);
    // An installer that lives elsewhere, such as a component of the scene that installs bindings.
    void AddInstaller(std::shared_ptr<di::Installer> installer);

private:
    Scene& scene_;
};

using SceneBuildFunction = std::function<void(SceneBuilder&)>;

// The engine's scenes. One manager exists at a time, made after the frame loop it hooks into and destroyed before
// it; it starts with an empty scene so that objects can be made at once.
//
// Each frame it: updates the input (input phase) and performs a requested scene load; runs Start and Update of
// every live component (update phase, in the order they woke), then LateUpdate (late-update phase); and at the
// end of the frame removes what was destroyed.
//
// Loading a scene, in this order: the previous scene's objects are destroyed (OnDisable, OnDestroy) and its
// container disposed; the build function makes the new objects; a container runs the scene's bindings and
// installers; every component of the scene is injected; the objects wake (Awake, OnEnable); the container starts
// (Initialize in binding order); Start and the first Update follow in the same frame.
class SceneManager {
public:
    SceneManager();
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // The manager that exists now; std::logic_error when there is none.
    static SceneManager& Current();
    static SceneManager* TryCurrent();

    // Adds a scene to the build under its index. The loading scene is 0, the main scene 1.
    void RegisterScene(int buildIndex, std::string name, SceneBuildFunction build);
    int SceneCountInBuildSettings() const { return static_cast<int>(registry_.size()); }

    // Replaces the active scene at the start of the next frame (a later request in the same frame wins).
    // std::invalid_argument for a scene that is not in the build.
    void LoadScene(int buildIndex);
    void LoadScene(std::string_view name);

    Scene& ActiveScene() const { return *active_; }
    // Holds the objects kept across loads.
    Scene& DontDestroyOnLoadScene() const { return *kept_; }

    // Components of type T that woke, are not destroyed and whose objects are active in the hierarchy, in the
    // order they woke.
    template <class T>
    std::vector<std::shared_ptr<T>> FindObjectsOfType() const;

private:
    friend struct detail::Lifecycle;
    friend void DontDestroyOnLoad(SceneObject& object);

    struct Entry {
        std::string name;
        SceneBuildFunction build;
    };

    void PerformLoad();
    void LoadNow(int buildIndex);
    void Unload(Scene& scene);

    std::map<int, Entry> registry_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> kept_;
    bool loadRequested_ = false;
    int requestedIndex_ = 0;

    // Components that woke, in that order: the update order.
    std::vector<std::weak_ptr<Component>> awake_;
    // Objects and components destroyed and waiting for the end of the frame.
    std::vector<std::shared_ptr<Object>> pendingDestroy_;

    std::vector<rx::Subscription> hooks_;
    SceneManager* previous_ = nullptr;
};

// --- Templates -----------------------------------------------------------------------------------------------

template <class... TContracts, class T>
void SceneBuilder::Bind(const std::shared_ptr<T>& object, std::string id) {
    if (!object)
        throw std::invalid_argument("SceneBuilder::Bind was given no object");
    using Bound = std::remove_const_t<T>;
    using First =
        std::conditional_t<sizeof...(TContracts) == 0, Bound, std::tuple_element_t<0, std::tuple<TContracts..., void>>>;
    std::shared_ptr<Bound> shared = std::const_pointer_cast<Bound>(object);
    Scene::Binding binding;
    binding.object = nullptr;
    if constexpr (std::is_base_of_v<Object, Bound>)
        binding.object = shared.get();
    binding.bind = [shared, id](di::Container& container) {
        auto bound = [&] {
            if constexpr (sizeof...(TContracts) == 0) {
                return container.Bind<Bound>().FromInstance(shared);
            } else {
                return container.Bind<TContracts...>().FromInstance(shared);
            }
        }();
        if (!id.empty())
            bound.WithId(id);
    };
    binding.resolve = [id](di::Container& container) { container.ResolveAll<First>(id); };
    scene_.bindings_.push_back(std::move(binding));
}

template <class TInstaller, class... TArgs>
TInstaller& SceneBuilder::AddInstaller(TArgs&&... args) {
    static_assert(std::is_base_of_v<di::Installer, TInstaller>,
                  "AddInstaller needs a class derived from di::Installer");
    auto installer = std::make_shared<TInstaller>(std::forward<TArgs>(args)...);
    TInstaller& result = *installer;
    scene_.installers_.push_back(std::move(installer));
    return result;
}

template <class T>
std::vector<std::shared_ptr<T>> SceneManager::FindObjectsOfType() const {
    std::vector<std::shared_ptr<T>> found;
    for (const auto& weak : awake_) {
        std::shared_ptr<Component> component = weak.lock();
        if (!component || component->IsDestroyed())
            continue;
        auto typed = std::dynamic_pointer_cast<T>(component);
        if (typed && component->Owner().ActiveInHierarchy())
            found.push_back(std::move(typed));
    }
    return found;
}

}  // namespace engine
