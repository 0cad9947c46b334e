/*
 * Checks how scenes are registered, loaded, filled and unloaded, and how a scene's container is
 * tied into that. A scene is registered as an index, a name and a builder function; LoadScene only
 * makes the request, and the next Step carries it out before that frame's updates. The builder
 * creates objects, adds installers and binds objects under ids. The container then fills the
 * injected fields, objects wake, container-made controllers are initialized, and Start follows in
 * the update phase. The components write to a shared Journal, whose exact order is compared.
 */
#include "platform/engine/scene.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/di/container.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using testing::EngineScope;
using ::testing::IsEmpty;

using Journal = std::vector<std::string>;

// The loading scene's script: lets two frames end, then opens the main scene.
class AutoLoadNextScene : public Behaviour {
protected:
    void Start() override { (void)StartRoutine(LoadAfterTwoFrames()); }

private:
    // Static, so the coroutine holds no pointer to the component and reaches the manager through
    // SceneManager::Current().
    static Routine LoadAfterTwoFrames() {
        co_await WaitForEndOfFrame();
        co_await WaitForEndOfFrame();
        // Requested at the end of the second frame and carried out in the third, which is why the
        // test still sees "Loading" after Step(2).
        SceneManager::Current().LoadScene(1);
    }
};

class Farewell : public Behaviour {
public:
    explicit Farewell(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}

protected:
    // The owner and its name can still be read in OnDestroy, so the entry tells which object went.
    void OnDestroy() override { journal_->push_back(Owner().Name() + " destroyed"); }

private:
    std::shared_ptr<Journal> journal_;
};

TEST(SceneLoad, TheLoadingSceneOpensTheMainSceneAtTheEndOfItsSecondFrame) {
    EngineScope engine;
    auto journal = std::make_shared<Journal>();
    engine.scenes.RegisterScene(0, "Loading", [journal](SceneBuilder& scene) {
        auto script = scene.CreateObject("LoadingScript");
        script->AddComponent<AutoLoadNextScene>();
        script->AddComponent<Farewell>(journal);
    });
    engine.scenes.RegisterScene(1, "Main", [](SceneBuilder& scene) { scene.CreateObject("MainRoot"); });
    engine.scenes.LoadScene(0);

    engine.Step(2);
    EXPECT_EQ(engine.scenes.ActiveScene().Name(), "Loading");
    EXPECT_THAT(*journal, IsEmpty());
    engine.Step();
    EXPECT_EQ(engine.scenes.ActiveScene().BuildIndex(), 1);
    EXPECT_THAT(*journal, ElementsAre("LoadingScript destroyed"));
    ASSERT_EQ(engine.scenes.ActiveScene().GetRootObjects().size(), 1u);
    EXPECT_EQ(engine.scenes.ActiveScene().GetRootObjects().front()->Name(), "MainRoot");
}

TEST(SceneLoad, KeptObjectsSurviveALoadAndUnknownScenesAreRefused) {
    EngineScope engine;
    auto journal = std::make_shared<Journal>();
    engine.scenes.RegisterScene(0, "Loading", [journal](SceneBuilder& scene) {
        scene.CreateObject("Goes")->AddComponent<Farewell>(journal);
        auto stays = scene.CreateObject("Stays");
        stays->AddComponent<Farewell>(journal);
        // Called while the scene is still being built. The object moves to a scene of its own,
        // which the later load does not clear.
        DontDestroyOnLoad(*stays);
    });
    engine.scenes.RegisterScene(1, "Main", [](SceneBuilder&) {});
    engine.scenes.LoadScene("Loading");
    engine.Step();
    engine.scenes.LoadScene(1);
    engine.Step();
    EXPECT_THAT(*journal, ElementsAre("Goes destroyed"));
    ASSERT_EQ(engine.scenes.DontDestroyOnLoadScene().GetRootObjects().size(), 1u);
    EXPECT_TRUE(engine.scenes.DontDestroyOnLoadScene().GetRootObjects().front()->ActiveInHierarchy());

    // An unknown index or name is refused at the call itself and not in the next frame, so the
    // mistake surfaces where it was made.
    EXPECT_THROW(engine.scenes.LoadScene(7), std::invalid_argument);
    EXPECT_THROW(engine.scenes.LoadScene("Nowhere"), std::invalid_argument);
}

// --- The scene's container -------------------------------------------------------------------------------------

// A scene component the container fills before it wakes.
class Label : public Behaviour {
public:
    // Null until the container fills it. Awake uses it without a check, so injection has to come
    // before waking.
    std::shared_ptr<Journal> journal;
    DI_INJECT(journal)

protected:
    void Awake() override { journal->push_back(Owner().Name() + ".Awake"); }
    void Start() override { journal->push_back(Owner().Name() + ".Start"); }
    void OnDestroy() override { journal->push_back(Owner().Name() + ".OnDestroy"); }
};

class MenuController : public di::IInitializable, public di::IDisposable {
public:
    void Initialize() override {
        journal->push_back("controller.Initialize with " + levelList->Owner().Name() + " and " +
                           std::to_string(buttons.size()) + " buttons");
    }
    void Dispose() override { journal->push_back("controller.Dispose"); }

    std::shared_ptr<Journal> journal;
    std::shared_ptr<Label> levelList;
    std::vector<std::shared_ptr<SceneObject>> buttons;
    // The levelList is asked for by id because the scene holds two Labels. For a vector, the
    // bindings under one id are gathered: "Game/Button" is bound twice, so buttons has two
    // entries.
    DI_INJECT(journal, di::WithId(levelList, "Splash/LevelList"), di::WithId(buttons, "Game/Button"))
};

class MenuInstaller : public di::Installer {
public:
    // Nothing in the test asks for the controller, so NonLazy is what gets it built and
    // initialized with the scene.
    void InstallBindings() override { GetContainer().Bind<MenuController>().NonLazy(); }
};

// A scene component that is also an installer, holding its scene references.
class JournalInstaller : public Behaviour, public di::Installer {
public:
    std::shared_ptr<Journal> journal;
    void InstallBindings() override { GetContainer().BindInstance(journal); }
};

TEST(SceneLoad, TheSceneContainerInjectsSceneObjectsBeforeTheyWakeAndStartsAfter) {
    EngineScope engine;
    auto journal = std::make_shared<Journal>();
    engine.scenes.RegisterScene(1, "Main", [journal](SceneBuilder& scene) {
        auto installer = scene.CreateObject("Installers")->AddComponent<JournalInstaller>();
        // Must be set inside the builder, since InstallBindings hands this pointer to the
        // container afterwards.
        installer->journal = journal;
        scene.AddInstaller(installer);
        scene.AddInstaller<MenuInstaller>();

        auto splash = scene.CreateObject("Splash");
        scene.Bind(scene.CreateObject("LevelList", splash)->AddComponent<Label>(), "Splash/LevelList");
        scene.CreateObject("Title", splash)->AddComponent<Label>();
        scene.Bind(scene.CreateObject("Play", splash), "Game/Button");
        scene.Bind(scene.CreateObject("Retry", splash), "Game/Button");
    });
    engine.scenes.RegisterScene(2, "Empty", [](SceneBuilder&) {});
    engine.scenes.LoadScene(1);
    engine.Step();
    EXPECT_THAT(*journal,
                ElementsAre("LevelList.Awake", "Title.Awake", "controller.Initialize with LevelList and 2 buttons",
                            "LevelList.Start", "Title.Start"));

    di::Container* container = engine.scenes.ActiveScene().GetContainer();
    ASSERT_NE(container, nullptr);
    // Root objects are listed in order of creation: 0 is "Installers" and 1 is "Splash".
    auto prototype = engine.scenes.ActiveScene().GetRootObjects()[1]->Find("Title");
    journal->clear();
    // Injects the copy before it wakes; the "Title(Clone).Awake" entry is written through the
    // injected journal.
    auto copy = InstantiateInjected(*container, *prototype, prototype->Parent());
    EXPECT_EQ(copy->GetComponent<Label>()->journal, journal);
    EXPECT_THAT(*journal, ElementsAre("Title(Clone).Awake"));

    journal->clear();
    engine.scenes.LoadScene(2);
    engine.Step();
    // The clone gets no Start: it was made between frames, and the next Step unloads the scene
    // before updating. It is destroyed along with the others, in hierarchy order.
    EXPECT_THAT(*journal,
                ElementsAre("LevelList.OnDestroy", "Title.OnDestroy", "Title(Clone).OnDestroy", "controller.Dispose"))
        << "the objects go first, then the container";
}

// Asks for a MenuController, which the "Broken" scene does not bind, so the load fails during
// injection.
class NeedsMissing : public Behaviour {
public:
    std::shared_ptr<MenuController> controller;
    DI_INJECT(controller)
};

TEST(SceneLoad, AFailedLoadIsLoggedAndLeavesTheSceneEmpty) {
    EngineScope engine;
    ScopedLogCapture log;
    engine.scenes.RegisterScene(
        1, "Broken", [](SceneBuilder& scene) { scene.CreateObject("Consumer")->AddComponent<NeedsMissing>(); });
    engine.scenes.LoadScene(1);
    engine.Step();
    EXPECT_TRUE(log.Sink().Contains(LogLevel::Error, "Loading the scene 'Broken' failed"));
    EXPECT_TRUE(log.Sink().Contains(LogLevel::Error, "MenuController"));
    // The exception does not leave Step. The failed scene becomes the active one and counts as
    // loaded, but "Consumer" is gone, so IsLoaded alone does not tell a good load from a failed
    // one.
    EXPECT_TRUE(engine.scenes.ActiveScene().IsLoaded());
    EXPECT_THAT(engine.scenes.ActiveScene().GetRootObjects(), IsEmpty());
}

}  // namespace
}  // namespace engine
