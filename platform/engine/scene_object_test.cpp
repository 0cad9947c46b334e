/*
 * Checks the engine's scene objects from the outside: hook order, deferred destruction, hierarchy
 * edits, component lookup and copying. Every test opens an EngineScope before it makes its first
 * object, builds a small tree, and then drives frames by hand with Step. Recorder components
 * append their hooks to a shared Journal, and most checks compare that list as an exact sequence,
 * so a missing, extra or early hook fails them. A journal is often cleared between phases, so that
 * the next expectation covers just what happened since.
 */
#include "platform/engine/scene_object.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/rect_transform.h"
#include "platform/engine/scene.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_layer_name.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/vector_matchers.h"
#include "platform/rx/subject.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using testing::EngineScope;
using ::testing::IsEmpty;
using testing::VecNear;

using Journal = std::vector<std::string>;

// Writes every hook it receives as "name.Hook"; an optional action runs in Update.
class Recorder : public Behaviour {
public:
    Recorder(std::shared_ptr<Journal> journal, std::string name)
        : journal_(std::move(journal)), name_(std::move(name)) {}

    // Empty by default, which Update skips. Tests set it to act in the middle of the update phase,
    // and set it back to nullptr from inside the action when it should run once.
    std::function<void()> onUpdate;

protected:
    void Awake() override { Write("Awake"); }
    void OnEnable() override { Write("OnEnable"); }
    void Start() override { Write("Start"); }
    void Update() override {
        // The entry is written before the action runs, so whatever the action causes is listed
        // after it: "host.Update" comes before "late.Awake".
        Write("Update");
        // A copy, so that the action may replace itself.
        if (auto action = onUpdate)
            action();
    }
    void LateUpdate() override { Write("LateUpdate"); }
    void OnDisable() override { Write("OnDisable"); }
    void OnDestroy() override { Write("OnDestroy"); }

private:
    void Write(const char* hook) { journal_->push_back(name_ + "." + hook); }

    // Shared, not borrowed: the tests declare the engine before the journal, so the local journal
    // pointer goes first when a test ends. A hook that runs during the engine's teardown still has
    // a list to write to.
    std::shared_ptr<Journal> journal_;
    std::string name_;
};

// --- Lifecycle -------------------------------------------------------------------------------------------------

TEST(SceneLifecycle, HooksRunInOrderFromLoadThroughFramesToUnload) {
    EngineScope engine;
    auto journal = std::make_shared<Journal>();
    // The lambda takes the journal by value, because it runs later, inside Step, and not at
    // registration.
    engine.scenes.RegisterScene(0, "First", [journal](SceneBuilder& scene) {
        auto root = scene.CreateObject("Root");
        root->AddComponent<Recorder>(journal, "a");
        scene.CreateObject("Child", root)->AddComponent<Recorder>(journal, "b");
    });
    engine.scenes.RegisterScene(1, "Second", [](SceneBuilder&) {});

    engine.scenes.LoadScene(0);
    EXPECT_THAT(*journal, IsEmpty()) << "a load waits for the next frame";
    engine.Step();
    // Awake and OnEnable run as a pair per behaviour, parent before child, and both objects wake
    // before anything starts. Start has no pass of its own: it comes right before the same
    // behaviour's first Update, so "b.Start" follows "a.Update". LateUpdate waits until both
    // updates are done.
    EXPECT_THAT(*journal, ElementsAre("a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "a.Update",
                                      "b.Start", "b.Update", "a.LateUpdate", "b.LateUpdate"));

    journal->clear();
    engine.Step();
    EXPECT_THAT(*journal, ElementsAre("a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"));

    journal->clear();
    engine.scenes.LoadScene(1);
    engine.Step();
    // The swap comes before the update phase, so the old scene gets no Update in this step.
    // OnDisable reaches both behaviours before the first OnDestroy, which means that no object is
    // destroyed while the other is still enabled.
    EXPECT_THAT(*journal, ElementsAre("a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"));
}

TEST(SceneLifecycle, InactiveObjectsSleepAndDisabledBehavioursWakeWithoutStarting) {
    EngineScope engine;
    auto journal = std::make_shared<Journal>();
    auto sleeper = SceneObject::Create("Sleeper");
    // Switched off before the component is added; on an active object AddComponent would wake it
    // at once, as happens to "d" below.
    sleeper->SetActive(false);
    sleeper->AddComponent<Recorder>(journal, "s");
    auto idle = SceneObject::Create("Idle")->AddComponent<Recorder>(journal, "d");
    idle->SetEnabled(false);
    // The disabled behaviour has already woken but never saw a frame, so its Start is still owed.
    // The sleeper has written nothing, not even Awake.
    EXPECT_THAT(*journal, ElementsAre("d.Awake", "d.OnEnable", "d.OnDisable"));

    journal->clear();
    engine.Step(2);
    EXPECT_THAT(*journal, IsEmpty());

    sleeper->SetActive(true);
    idle->SetEnabled(true);
    // Only "s" gets an Awake here. "d" had its own when it was added, so enabling it again brings
    // just OnEnable.
    EXPECT_THAT(*journal, ElementsAre("s.Awake", "s.OnEnable", "d.OnEnable")) << "Start waits for the update phase";

    journal->clear();
    engine.Step();
    // "s" was created first and enabled first just above, yet "d" leads, because "d" woke back at
    // AddComponent.
    EXPECT_THAT(*journal, ElementsAre("d.Start", "d.Update", "s.Start", "s.Update", "d.LateUpdate", "s.LateUpdate"))
        << "the update order is the order of waking";

    journal->clear();
    sleeper->SetActive(false);
    sleeper->SetActive(true);
    engine.Step();
    EXPECT_THAT(*journal,
                ElementsAre("s.OnDisable", "s.OnEnable", "d.Update", "s.Update", "d.LateUpdate", "s.LateUpdate"))
        << "waking and starting happen once";
}

TEST(SceneLifecycle, ComponentAddedDuringUpdateStartsInTheNextFrame) {
    EngineScope engine;
    auto journal = std::make_shared<Journal>();
    auto object = SceneObject::Create("Host");
    auto host = object->AddComponent<Recorder>(journal, "host");
    // Captures by reference are fine here because the action runs inside the Step below, while the
    // locals are alive.
    host->onUpdate = [&] {
        object->AddComponent<Recorder>(journal, "late");
        // Without this the action would add another Recorder in each frame. The assignment
        // destroys the stored closure, but Update is running its own copy.
        host->onUpdate = nullptr;
    };
    engine.Step();
    // The new behaviour wakes inside AddComponent, in the middle of the host's Update, but gets
    // neither Start, Update nor LateUpdate in this frame. A behaviour added mid-frame must not
    // count on a LateUpdate before its Start.
    EXPECT_THAT(*journal, ElementsAre("host.Awake", "host.OnEnable", "host.Start", "host.Update", "late.Awake",
                                      "late.OnEnable", "host.LateUpdate"));
    journal->clear();
    engine.Step();
    EXPECT_THAT(*journal,
                ElementsAre("host.Update", "late.Start", "late.Update", "host.LateUpdate", "late.LateUpdate"));
}

class Thrower : public Behaviour {
protected:
    void Update() override { throw std::runtime_error("Thrower broke"); }
};

TEST(SceneLifecycle, ExceptionFromAHookIsLoggedAndTheFrameGoesOn) {
    EngineScope engine;
    ScopedLogCapture log;
    auto journal = std::make_shared<Journal>();
    // Made before "Fine", so it also updates first. That is what gives the check on "fine.Update"
    // its meaning: the update loop had to get past the exception.
    SceneObject::Create("Broken")->AddComponent<Thrower>();
    SceneObject::Create("Fine")->AddComponent<Recorder>(journal, "fine");
    engine.Step();
    EXPECT_TRUE(log.Sink().Contains(LogLevel::Error, "Thrower broke"));
    EXPECT_THAT(*journal, ::testing::Contains("fine.Update"));
}

// Counts the frames in which its routine ran. The count is separate from Update, so it shows
// whether a routine goes on while the behaviour is disabled.
class Ticker : public Behaviour {
public:
    int ticks = 0;

protected:
    // The result of StartRoutine is dropped, because the test stops the routine through the state
    // of the object and not through a handle.
    void Start() override { (void)StartRoutine(Tick()); }

private:
    // The loop has no exit of its own and ends when the engine no longer resumes it. It counts
    // before it waits, so the frame that starts it counts too: three steps give 1 + 1 + 1 = 3. The
    // coroutine reaches ticks through a pointer to this Ticker, which therefore has to outlive it.
    Routine Tick() {
        for (;;) {
            ++ticks;
            co_await WaitForNextFrame();
        }
    }
};

TEST(SceneLifecycle, RoutinesStopWhenTheObjectGoesInactiveNotWhenTheBehaviourIsDisabled) {
    EngineScope engine;
    auto object = SceneObject::Create("Ticker");
    auto ticker = object->AddComponent<Ticker>();
    engine.Step(3);
    EXPECT_EQ(ticker->ticks, 3);
    ticker->SetEnabled(false);
    engine.Step(2);
    // Two more frames with the behaviour disabled still add 2, from 3 to 5. Code that must pause
    // along with its behaviour has to stop its routines itself.
    EXPECT_EQ(ticker->ticks, 5);
    object->SetActive(false);
    engine.Step(2);
    EXPECT_EQ(ticker->ticks, 5);
}

// --- Destroy ---------------------------------------------------------------------------------------------------

TEST(SceneDestroy, DestroyDuringUpdateIsReportedAtOnceAndCompletedAtTheEndOfTheFrame) {
    EngineScope engine;
    auto journal = std::make_shared<Journal>();
    auto parent = SceneObject::Create("Parent");
    auto killer = parent->CreateChild("Killer")->AddComponent<Recorder>(journal, "killer");
    auto victimObject = parent->CreateChild("Victim");
    victimObject->CreateChild("Grandchild")->AddComponent<Recorder>(journal, "grandchild");
    // One Ref to the object and one to a component on it: destroying the object has to kill both.
    // The plain victimObject pointer stays usable, so the test can still ask it for IsDestroyed
    // and Parent afterwards.
    Ref<SceneObject> victimHandle(victimObject);
    Ref<Recorder> victim = victimObject->AddComponent<Recorder>(journal, "victim");
    engine.Step();

    // The action stores what it sees into locals, since the state in the middle of the frame can
    // no longer be observed once Step returns.
    bool reportedAtOnce = false;
    std::size_t childrenDuringFrame = 0;
    killer->onUpdate = [&] {
        Destroy(victimObject);
        reportedAtOnce = !victimHandle.IsAlive() && !victim.IsAlive() && victimObject->IsDestroyed();
        // Still 2, the killer and the victim, although the victim already reports itself
        // destroyed. Code that walks children during a frame can meet such objects.
        childrenDuringFrame = parent->ChildCount();
        killer->onUpdate = nullptr;
    };
    journal->clear();
    engine.Step();
    EXPECT_TRUE(reportedAtOnce);
    EXPECT_EQ(childrenDuringFrame, 2u) << "the object leaves its parent at the end of the frame";
    // The grandchild's recorder was added before the victim's, yet the victim's hooks come first:
    // teardown goes from the destroyed object down to its children, not by order of waking. Both
    // get OnDisable before either gets OnDestroy.
    EXPECT_THAT(*journal, ElementsAre("killer.Update", "killer.LateUpdate", "victim.OnDisable", "grandchild.OnDisable",
                                      "victim.OnDestroy", "grandchild.OnDestroy"))
        << "destroyed parts get no more updates; their last hooks run at the end of the frame";
    EXPECT_EQ(parent->ChildCount(), 1u);
    EXPECT_EQ(victimObject->Parent(), nullptr);
    // Going through a Ref to a destroyed component throws, so ask IsAlive first wherever the
    // target may be gone.
    EXPECT_THROW(victim->EnabledFlag(), MissingReferenceException);
}

TEST(SceneDestroy, ADestroyedComponentVanishesFromLookupsAtOnce) {
    EngineScope engine;
    ScopedLogCapture log;
    auto journal = std::make_shared<Journal>();
    auto object = SceneObject::Create("Host");
    auto recorder = object->AddComponent<Recorder>(journal, "r");
    // Called between frames, and still deferred: the component is hidden from GetComponent at
    // once, while its last hooks wait for the end of the next Step.
    Destroy(recorder);
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    EXPECT_THAT(*journal, ElementsAre("r.Awake", "r.OnEnable"));
    engine.Step();
    // There is no Start or Update in the list, because the component was destroyed before its
    // first frame. OnDisable and OnDestroy still run, so clean-up code cannot assume that Start
    // has happened.
    EXPECT_THAT(*journal, ElementsAre("r.Awake", "r.OnEnable", "r.OnDisable", "r.OnDestroy"));
    EXPECT_EQ(object->Components().size(), 1u) << "only the transform is left";

    // The request is refused with a logged error and not an exception, and the transform lives on,
    // so an object is not left without one.
    Destroy(object->GetTransform());
    EXPECT_TRUE(log.Sink().Contains(LogLevel::Error, "A transform cannot be destroyed on its own"));
    EXPECT_FALSE(object->GetTransform().IsDestroyed());
}

TEST(SceneDestroy, SubscriptionsOwnedByAComponentOrObjectEndWithIt) {
    EngineScope engine;
    rx::Subject<int> numbers;
    std::vector<int> byComponent;
    std::vector<int> byObject;
    auto object = SceneObject::Create("Listener");
    auto component = object->AddComponent<Recorder>(std::make_shared<Journal>(), "r");
    // One subscription is tied to the component and the next to the object itself. Destroying the
    // object takes its component along, so a single Destroy has to end both.
    AddTo(numbers.AsObservable().Subscribe([&](int n) { byComponent.push_back(n); }), *component);
    AddTo(numbers.AsObservable().Subscribe([&](int n) { byObject.push_back(n); }), *object);

    numbers.OnNext(1);
    Destroy(object);
    numbers.OnNext(2);  // destroyed, but still there until the end of the frame
    engine.Step();
    numbers.OnNext(3);
    EXPECT_THAT(byComponent, ElementsAre(1, 2));
    EXPECT_THAT(byObject, ElementsAre(1, 2));
    // The ended subscriptions have left the subject altogether; they are not merely ignoring new
    // values.
    EXPECT_FALSE(numbers.HasObservers());
}

// --- Hierarchy -------------------------------------------------------------------------------------------------

TEST(SceneHierarchy, ActiveInHierarchyNeedsEveryAncestorActive) {
    EngineScope engine;
    auto journal = std::make_shared<Journal>();
    auto root = SceneObject::Create("Root");
    auto middle = root->CreateChild("Middle");
    auto leaf = middle->CreateChild("Leaf");
    leaf->AddComponent<Recorder>(journal, "leaf");
    journal->clear();

    middle->SetActive(false);
    // ActiveSelf is the object's own flag and does not change when an ancestor is switched off.
    // ActiveInHierarchy is the combined result, and it is the one that decides about OnEnable and
    // OnDisable.
    EXPECT_TRUE(leaf->ActiveSelf());
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    EXPECT_THAT(*journal, ElementsAre("leaf.OnDisable"));

    leaf->SetParent(root);
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    EXPECT_THAT(*journal, ElementsAre("leaf.OnDisable", "leaf.OnEnable")) << "moving out from under it re-enables";

    root->SetActive(false);
    // The flag can be set under an inactive root, but it has no effect until the root is active
    // again. By now the leaf hangs directly under the root, so it is the root that keeps it
    // inactive.
    middle->SetActive(true);
    EXPECT_FALSE(middle->ActiveInHierarchy());
    EXPECT_FALSE(leaf->ActiveInHierarchy());
}

TEST(SceneHierarchy, SetParentKeepsTheWorldPlaceOrTheLocalOne) {
    EngineScope engine;
    auto parent = SceneObject::Create("Parent");
    parent->GetTransform().SetPosition(glm::vec3(10.0f, 0.0f, 0.0f));
    parent->GetTransform().SetEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f));
    parent->GetTransform().SetLocalScale(glm::vec3(2.0f));

    auto keepsWorld = SceneObject::Create("KeepsWorld");
    keepsWorld->GetTransform().SetPosition(glm::vec3(1.0f, 2.0f, 3.0f));
    keepsWorld->GetTransform().SetEulerAngles(glm::vec3(0.0f, 45.0f, 0.0f));
    // With true the world place is kept and the local values are worked out anew. The parent
    // scales by 2, so a world scale of 1 needs a local scale of 1 / 2 = 0.5, as checked below.
    keepsWorld->SetParent(parent, true);
    EXPECT_THAT(keepsWorld->GetTransform().Position(), VecNear(glm::vec3(1.0f, 2.0f, 3.0f), 1e-5f));
    EXPECT_THAT(keepsWorld->GetTransform().EulerAngles(), VecNear(glm::vec3(0.0f, 45.0f, 0.0f), 1e-3f));
    EXPECT_THAT(keepsWorld->GetTransform().LossyScale(), VecNear(glm::vec3(1.0f), 1e-6f));
    EXPECT_THAT(keepsWorld->GetTransform().LocalScale(), VecNear(glm::vec3(0.5f), 1e-6f));

    auto keepsLocal = SceneObject::Create("KeepsLocal");
    keepsLocal->GetTransform().SetLocalPosition(glm::vec3(1.0f, 2.0f, 3.0f));
    keepsLocal->SetParent(parent, false);
    // The tolerance is zero because the local values are left alone, whereas the world values
    // above are recomputed and may be off by rounding.
    EXPECT_THAT(keepsLocal->GetTransform().LocalPosition(), VecNear(glm::vec3(1.0f, 2.0f, 3.0f), 0.0f));
    // Scaled by 2, turned a quarter about y (x goes to -z, z to x), moved by (10, 0, 0).
    EXPECT_THAT(keepsLocal->GetTransform().Position(), VecNear(glm::vec3(16.0f, 4.0f, -2.0f), 1e-5f));

    keepsWorld->SetParent(nullptr, true);
    EXPECT_EQ(keepsWorld->Parent(), nullptr);
    // Without a parent the local position is the world position, so the old world values reappear
    // here.
    EXPECT_THAT(keepsWorld->GetTransform().LocalPosition(), VecNear(glm::vec3(1.0f, 2.0f, 3.0f), 1e-5f));
}

TEST(SceneHierarchy, ChildrenKeepTheirOrderAndCanBeFoundByPath) {
    EngineScope engine;
    auto root = SceneObject::Create("Root");
    auto a = root->CreateChild("A");
    auto b = root->CreateChild("B");
    auto c = root->CreateChild("C");
    c->CreateChild("Title");

    // The order goes from A, B, C to C, A, B. Moving B to index 0 then gives B, C, A, which the
    // index checks below follow.
    c->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), c);
    EXPECT_EQ(a->SiblingIndex(), 1);
    b->SetSiblingIndex(0);
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(root->GetChild(2), a);
    EXPECT_THROW(root->GetChild(3), std::out_of_range);

    // The path starts at the children of the object it is called on, so the root's own name is not
    // part of it. A step that is not found gives null and no exception.
    EXPECT_EQ(root->Find("C/Title")->Name(), "Title");
    EXPECT_EQ(root->Find("C/Nothing"), nullptr);
    EXPECT_TRUE(root->Find("C/Title")->IsChildOf(*root));
    // "Title" is a grandchild of the root, so this would close the hierarchy into a ring. It is
    // refused with an exception.
    EXPECT_THROW(root->SetParent(c->Find("Title")), std::invalid_argument);
}

TEST(SceneHierarchy, TagAndLayer) {
    EngineScope engine;
    auto object = SceneObject::Create("Viewer object");
    EXPECT_TRUE(object->CompareTag("Untagged"));
    object->SetTag("Player");
    EXPECT_TRUE(object->CompareTag("Player"));

    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    // An unknown name gives -1. The same lookup gives 9 once the name has been registered for
    // layer 9 below.
    EXPECT_EQ(LayerMask::NameToLayer("Viewer"), -1);
    const ScopedLayerName viewer(9, "Viewer");
    object->SetLayer(LayerMask::NameToLayer("Viewer"));
    EXPECT_EQ(object->Layer(), 9);
    EXPECT_THROW(object->SetLayer(32), std::out_of_range);
}

// --- Lookup ----------------------------------------------------------------------------------------------------

class Marker : public Behaviour {
public:
    explicit Marker(std::string t = {}) : tag(std::move(t)) {}
    std::string tag;
};

// Adds nothing but a distinct type, so that lookups by base and by derived class can be told
// apart.
class SpecialMarker : public Marker {
public:
    using Marker::Marker;
};

// Keeps the order of its input, so ElementsAre on the result also checks the order of the search.
// Entries must not be null.
std::vector<std::string> Tags(const std::vector<std::shared_ptr<Marker>>& markers) {
    std::vector<std::string> tags;
    for (const auto& marker : markers)
        tags.push_back(marker->tag);
    return tags;
}

TEST(SceneLookup, ComponentsAreFoundOnTheObjectItsChildrenAndItsAncestors) {
    EngineScope engine;
    // The tree is Root with the children First, Hidden and Last, and Deep under First. Hidden is
    // inactive and sits between active siblings, so skipping it must not end the search.
    auto root = SceneObject::Create("Root");
    root->AddComponent<Marker>("root");
    auto first = root->CreateChild("First");
    first->AddComponent<SpecialMarker>("first");
    auto deep = first->CreateChild("Deep");
    deep->AddComponent<Marker>("deep");
    auto hidden = root->CreateChild("Hidden");
    hidden->AddComponent<Marker>("hidden");
    hidden->SetActive(false);
    root->CreateChild("Last")->AddComponent<Marker>("last");

    EXPECT_EQ(root->GetComponent<Marker>()->tag, "root");
    EXPECT_EQ(first->GetComponent<Marker>()->tag, "first") << "found through its base class";
    EXPECT_EQ(root->GetComponent<SpecialMarker>(), nullptr);
    EXPECT_EQ(root->GetComponents<Transform>().size(), 1u);

    EXPECT_EQ(root->GetComponentInChildren<Marker>()->tag, "root") << "the object itself comes first";
    EXPECT_EQ(root->GetComponentInChildren<SpecialMarker>()->tag, "first");
    // The search goes depth first: Deep, below First, comes before First's sibling Last. Inactive
    // objects are left out unless true is passed.
    EXPECT_THAT(Tags(root->GetComponentsInChildren<Marker>()), ElementsAre("root", "first", "deep", "last"));
    EXPECT_THAT(Tags(root->GetComponentsInChildren<Marker>(true)),
                ElementsAre("root", "first", "deep", "hidden", "last"));
    // The filter also applies to the object that the search starts from, so an inactive object
    // does not find even its own component.
    EXPECT_EQ(hidden->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(hidden->GetComponentInChildren<Marker>(true)->tag, "hidden");

    EXPECT_EQ(deep->GetComponentInParent<SpecialMarker>()->tag, "first");
    // Nearest first, starting with the object itself.
    EXPECT_THAT(Tags(deep->GetComponentsInParent<Marker>()), ElementsAre("deep", "first", "root"));
    EXPECT_EQ(deep->GetComponent<Marker>()->GetComponentInParent<SpecialMarker>()->tag, "first");
}

// --- Copies ----------------------------------------------------------------------------------------------------

class Avatar : public Behaviour {
public:
    // The three fields cover the cases a copy has to handle: a Ref to a child, a shared pointer to
    // a component on a child, and a Ref to an object outside the copied tree.
    Ref<SceneObject> trail;
    std::shared_ptr<Marker> look;
    Ref<SceneObject> outside;

protected:
    // Every field that may point into the copied tree has to be passed to Remap. One left out
    // would go on pointing into the original. Passing an outside reference does no harm, since it
    // keeps its target.
    void RemapReferences(const ReferenceMap& map) override {
        map.Remap(trail);
        map.Remap(look);
        map.Remap(outside);
    }
};

TEST(SceneCopy, InstantiateCopiesComponentsAndChildrenAndPointsReferencesAtTheCopy) {
    EngineScope engine;
    auto journal = std::make_shared<Journal>();
    auto elsewhere = SceneObject::Create("Elsewhere");
    auto model = SceneObject::Create("Model");
    model->GetTransform().SetPosition(glm::vec3(1.0f, 2.0f, 3.0f));
    model->SetTag("Model");
    auto avatar = model->AddComponent<Avatar>();
    auto trail = model->CreateChild("Trail");
    trail->SetActive(false);
    avatar->trail = trail;
    avatar->look = model->CreateChild("Look")->AddComponent<Marker>("look");
    avatar->outside = elsewhere;
    model->CreateChild("Sound")->AddComponent<Recorder>(journal, "sound");
    journal->clear();

    auto holder = SceneObject::Create("Holder");
    holder->GetTransform().SetPosition(glm::vec3(100.0f, 0.0f, 0.0f));
    auto copy = Instantiate(*model, holder.get());

    EXPECT_EQ(copy->Name(), "Model(Clone)");
    EXPECT_TRUE(copy->CompareTag("Model"));
    EXPECT_EQ(copy->Parent(), holder.get());
    // The local position is what is carried over, not the world one: under the holder at (100, 0,
    // 0) the copy stands at (101, 2, 3) in the world.
    EXPECT_THAT(copy->GetTransform().LocalPosition(), VecNear(glm::vec3(1.0f, 2.0f, 3.0f), 0.0f));
    ASSERT_EQ(copy->ChildCount(), 3u);
    EXPECT_FALSE(copy->Find("Trail")->ActiveSelf());

    auto copiedAvatar = copy->GetComponent<Avatar>();
    ASSERT_NE(copiedAvatar, nullptr);
    EXPECT_NE(copiedAvatar, avatar);
    // Compared with what Find returns on the copy, since the original's child has the same name
    // and would be easy to mistake for it.
    EXPECT_EQ(copiedAvatar->trail.Get(), copy->Find("Trail").get());
    EXPECT_EQ(copiedAvatar->look, copy->Find("Look")->GetComponent<Marker>());
    EXPECT_EQ(copiedAvatar->look->tag, "look");
    EXPECT_EQ(copiedAvatar->outside.Get(), elsewhere.get()) << "references out of the copied hierarchy stay";
    EXPECT_EQ(avatar->trail.Get(), trail.get()) << "the original is untouched";
    EXPECT_THAT(*journal, ElementsAre("sound.Awake", "sound.OnEnable")) << "the copy wakes at once";

    auto atWorld = Instantiate(*model);
    EXPECT_EQ(atWorld->Parent(), nullptr);
    EXPECT_THAT(atWorld->GetTransform().Position(), VecNear(glm::vec3(1.0f, 2.0f, 3.0f), 1e-6f));

    // Copying a component hands back its counterpart on the new object, with the same type, so its
    // fields can be read without another lookup.
    auto look = Instantiate(*avatar->look, holder.get());
    EXPECT_EQ(look->Owner().Name(), "Look(Clone)") << "copying a component copies its object";
    EXPECT_EQ(look->tag, "look");
    EXPECT_EQ(look->Owner().Parent(), holder.get());
}

TEST(SceneCopy, AStoredObjectNeverWakesButItsCopiesDo) {
    EngineScope engine;
    auto journal = std::make_shared<Journal>();
    auto stored = SceneObject::CreateStored("Pick");
    stored->CreateChild("Tip")->AddComponent<Recorder>(journal, "tip");
    engine.Step();
    EXPECT_THAT(*journal, IsEmpty());
    // A stored object belongs to no scene, and frames pass it by. Its copies join the active scene
    // and live like other objects.
    EXPECT_EQ(stored->GetScene(), nullptr);

    auto copy = Instantiate(*stored);
    EXPECT_EQ(copy->GetScene(), &engine.scenes.ActiveScene());
    engine.Step();
    EXPECT_THAT(*journal, ElementsAre("tip.Awake", "tip.OnEnable", "tip.Start", "tip.Update", "tip.LateUpdate"));
    // The two kinds may not be mixed in either direction: a live object cannot go under a stored
    // one, and a stored child cannot be moved out on its own.
    EXPECT_THROW(copy->SetParent(stored), std::invalid_argument);
    EXPECT_THROW(stored->Find("Tip")->SetParent(nullptr), std::invalid_argument);
}

class Uncopyable : public Behaviour {
public:
    // Has to be spelled out, because declaring a copy constructor, even a deleted one, suppresses
    // the implicit default constructor that AddComponent needs here.
    Uncopyable() = default;
    Uncopyable(const Uncopyable&) = delete;
};

TEST(SceneCopy, AComponentWithoutACopyCannotBeInstantiated) {
    EngineScope engine;
    auto object = SceneObject::Create("Object");
    object->AddComponent<Uncopyable>();
    // Such a component can be added and used as usual. The refusal comes at run time, when an
    // object that carries it is copied.
    EXPECT_THROW(Instantiate(*object), std::logic_error);
}

TEST(SceneCopy, AddingARectTransformTurnsThePlainOneIntoIt) {
    EngineScope engine;
    auto object = SceneObject::Create("Panel");
    object->GetTransform().SetLocalPosition(glm::vec3(3.0f, 4.0f, 5.0f));
    Ref<Transform> plain(object->GetTransform());
    auto rect = object->AddComponent<RectTransform>();
    EXPECT_EQ(object->GetRectTransform(), rect);
    EXPECT_EQ(&object->GetTransform(), rect.get());
    // The plain transform is replaced by a new object and not changed in place, so a Ref taken
    // earlier is dead and has to be fetched again. The local position is carried over exactly.
    EXPECT_FALSE(plain.IsAlive());
    EXPECT_THAT(rect->LocalPosition(), VecNear(glm::vec3(3.0f, 4.0f, 5.0f), 0.0f));
    EXPECT_EQ(object->AddComponent<RectTransform>(), rect) << "an object keeps one transform";
}

}  // namespace
}  // namespace engine
