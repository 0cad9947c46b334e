/*
 * Runs scenes through their life by hooking four phases of the frame loop, which feed input, swap
 * the active scene, update components and remove destroyed ones. LoadScene only records a request,
 * and the next input phase carries it out, so a scene is not torn down in the middle of its own
 * update pass. A load fills a fresh scene through a SceneBuilder, then fills and uses its
 * container before the objects wake. Components reach the update passes through the awake_ list,
 * which the lifecycle code appends to when a component first wakes.
 */
#include "platform/engine/scene.h"

#include <exception>
#include <stdexcept>
#include <unordered_set>

#include "platform/engine/frame_loop.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_lifecycle.h"

namespace engine {

namespace {

// The newest manager. Each manager remembers the one it replaced and puts it back when destroyed,
// so nested managers must end in the reverse order of their making.
SceneManager* g_current = nullptr;

// Rethrows the exception being handled to learn its type, so call it only inside a catch block;
// with no exception in flight the bare throw ends the program.
std::string DescribeCurrentException() {
    try {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

// --- Scene -----------------------------------------------------------------------------------------------------

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

// --- SceneBuilder ----------------------------------------------------------------------------------------------

std::shared_ptr<SceneObject> SceneBuilder::CreateObject(std::string name, SceneObject* parent) {
    // The scene is still building at this point, so the new object's transform does not wake yet.
    return detail::Lifecycle::Create(std::move(name), parent, parent != nullptr ? parent->GetScene() : &scene_);
}

void SceneBuilder::AddInstaller(std::shared_ptr<di::Installer> installer) {
    if (!installer)
        throw std::invalid_argument("SceneBuilder::AddInstaller was given no installer");
    scene_.installers_.push_back(std::move(installer));
}

// --- SceneManager ----------------------------------------------------------------------------------------------

SceneManager::SceneManager() {
    FrameLoop& loop = FrameLoop::Current();
    // Both starting scenes are marked loaded, because objects in a scene in any other state do not
    // wake. Their index of -1 cannot clash with a registered scene, since RegisterScene refuses
    // negative numbers.
    active_ = std::make_unique<Scene>("Untitled", -1);
    active_->state_ = Scene::State::Loaded;
    kept_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    kept_->state_ = Scene::State::Loaded;
    previous_ = g_current;
    g_current = this;
    InputFeeder::Reset();

    hooks_.push_back(loop.OnPhase(FrameLoop::Phase::Input, [this] {
        InputFeeder::AdvanceFrame();
        PerformLoad();
    }));
    hooks_.push_back(loop.OnPhase(FrameLoop::Phase::Update, [this] { detail::Lifecycle::RunUpdate(*this); }));
    hooks_.push_back(loop.OnPhase(FrameLoop::Phase::LateUpdate, [this] { detail::Lifecycle::RunLateUpdate(*this); }));
    hooks_.push_back(loop.OnPhase(FrameLoop::Phase::EndOfFrame, [this] { detail::Lifecycle::FlushDestroyed(*this); }));
}

SceneManager::~SceneManager() {
    // The hooks capture this manager, so they go before anything they would touch.
    for (const auto& hook : hooks_)
        hook->Dispose();
    Unload(*active_);
    Unload(*kept_);
    // Hooks run by the two unloads may destroy further objects, which queue up here. They are
    // flushed while this manager is still the current one.
    detail::Lifecycle::FlushDestroyed(*this);
    g_current = previous_;
    InputFeeder::Reset();
}

SceneManager& SceneManager::Current() {
    if (g_current == nullptr)
        throw std::logic_error("No scene manager exists");
    return *g_current;
}

SceneManager* SceneManager::TryCurrent() {
    return g_current;
}

void SceneManager::RegisterScene(int buildIndex, std::string name, SceneBuildFunction build) {
    if (buildIndex < 0)
        throw std::invalid_argument("A build index is 0 or more, not " + std::to_string(buildIndex));
    if (!build)
        throw std::invalid_argument("The scene '" + name + "' has no build function");
    // Registering an index again replaces its earlier entry.
    registry_[buildIndex] = Entry{std::move(name), std::move(build)};
}

void SceneManager::LoadScene(int buildIndex) {
    if (!registry_.contains(buildIndex)) {
        throw std::invalid_argument("No scene with build index " + std::to_string(buildIndex) + " is in the build");
    }
    loadRequested_ = true;
    requestedIndex_ = buildIndex;
}

void SceneManager::LoadScene(std::string_view name) {
    // The map is walked by rising index, so of two scenes with the same name the lower index is
    // loaded.
    for (const auto& [index, entry] : registry_) {
        if (entry.name == name) {
            LoadScene(index);
            return;
        }
    }
    throw std::invalid_argument("No scene named '" + std::string(name) + "' is in the build");
}

void SceneManager::PerformLoad() {
    if (!loadRequested_)
        return;
    // Cleared before the load, so that a LoadScene call made by a build function or an Awake stays
    // recorded for the next frame.
    loadRequested_ = false;
    LoadNow(requestedIndex_);
}

void SceneManager::Unload(Scene& scene) {
    // Set first, so that whatever a hook creates or switches on in this scene during the unload
    // does not wake.
    scene.state_ = Scene::State::Unloaded;
    // FinaliseNow takes each root out of the scene's list, so the loop walks a copy.
    const auto roots = scene.roots_;
    for (const auto& root : roots)
        detail::Lifecycle::FinaliseNow(*root);
    scene.roots_.clear();
    if (scene.container_) {
        try {
            scene.container_->Dispose();
        } catch (...) {
            Log::Error("Unloading the scene '" + scene.Name() + "': " + DescribeCurrentException());
        }
    }
}

void SceneManager::LoadNow(int buildIndex) {
    // Copied, because code run by the load may register the same index again and replace the entry
    // while it is in use.
    const Entry entry = registry_.at(buildIndex);
    Unload(*active_);
    active_ = std::make_unique<Scene>(entry.name, buildIndex);
    Scene& scene = *active_;
    try {
        SceneBuilder builder(scene);
        entry.build(builder);

        scene.container_ = std::make_unique<di::Container>();
        di::Container& container = *scene.container_;
        // Bindings go in before the installers, so an installer runs with the scene's objects
        // already bound.
        for (const auto& binding : scene.bindings_)
            binding.bind(container);
        for (const auto& installer : scene.installers_)
            container.Install(*installer);
        // Scene objects are injected before anything wakes; the container starts them after the wake.
        std::unordered_set<const Object*> bound;
        for (const auto& binding : scene.bindings_) {
            // Resolving injects the bound object; its address is noted so that InjectUnbound does
            // not inject it a second time.
            binding.resolve(container);
            if (binding.object != nullptr)
                bound.insert(binding.object);
        }
        detail::Lifecycle::InjectUnbound(scene, bound);

        // RefreshTree does nothing until the state is Loaded, so this must come before the wake.
        scene.state_ = Scene::State::Loaded;
        // An Awake may add or remove roots, so the loop walks a copy; objects created meanwhile
        // are refreshed by their own creation.
        const auto roots = scene.roots_;
        for (const auto& root : roots)
            detail::Lifecycle::RefreshTree(*root);
        container.Start();
    } catch (...) {
        // A scene that fails to load is left empty rather than half built.
        Log::Error("Loading the scene '" + entry.name + "' failed: " + DescribeCurrentException());
        Unload(scene);
        // Marked loaded again, so that objects created later in the emptied scene can wake.
        scene.state_ = Scene::State::Loaded;
    }
}

// --- Per-frame passes ------------------------------------------------------------------------------------------

void detail::Lifecycle::RunUpdate(SceneManager& manager) {
    // Hooks can wake components and so grow the list during the pass. A component that wakes now
    // is not in the copy and gets its Start and first Update in the next frame.
    const auto snapshot = manager.awake_;
    for (const auto& weak : snapshot) {
        std::shared_ptr<Component> component = weak.lock();
        if (!component || component->destroyed_ || !component->on_)
            continue;
        if (!component->started_) {
            // Set before the call, so a Start that throws is logged and not repeated; Update still
            // follows.
            component->started_ = true;
            Call(*component, &Component::Start);
            // Start may have destroyed its own component or switched it off.
            if (component->destroyed_ || !component->on_)
                continue;
        }
        Call(*component, &Component::Update);
    }
    // A component that is merely switched off stays listed and so keeps its place in the update
    // order.
    std::erase_if(manager.awake_, [](const std::weak_ptr<Component>& weak) {
        std::shared_ptr<Component> component = weak.lock();
        return !component || component->finalised_;
    });
}

void detail::Lifecycle::RunLateUpdate(SceneManager& manager) {
    const auto snapshot = manager.awake_;
    for (const auto& weak : snapshot) {
        std::shared_ptr<Component> component = weak.lock();
        // A component that woke during this frame's update pass has not had its Start, so its
        // LateUpdate waits too.
        if (!component || component->destroyed_ || !component->on_ || !component->started_)
            continue;
        Call(*component, &Component::LateUpdate);
    }
}

}  // namespace engine
