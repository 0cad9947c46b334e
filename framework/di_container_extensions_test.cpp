/*
 * Checks how the binding shortcuts, the item pools and the injection null check behave together
 * with a real container. Small stand-alone types play the stream, controller, model and component
 * roles. Container tests follow one order: bind, start, resolve, then push values or spawn items
 * and look at what arrived. The injection tests set up a clock, a frame loop and a scene manager
 * before they check any argument, because some of those arguments are engine objects that can be
 * destroyed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "framework/abstract_controller.h"
#include "framework/di_container_extensions.h"
#include "framework/exceptions.h"
#include "framework/injection_helper.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_time.h"

namespace {

using framework::DiContainerExtensions;

// The base is virtual so that ScoreStream, which also derives from AbstractHotStream<int>, can
// share a single rx::IObservable<int> with any other path that inherits it virtually.
class IScore : public virtual rx::IObservable<int> {};
class IScoreReset {
public:
    virtual ~IScoreReset() = default;
    virtual void Reset() = 0;
};

// Contracts lists IScore alone, so a stream binding makes this class reachable by that interface
// and not by its own name. The subject is public so that a test can push values in by hand.
class ScoreStream final : public framework::AbstractHotStream<int>, public IScore {
public:
    using Contracts = di::Contracts<IScore>;
    rx::Subject<int> source;

protected:
    rx::Observable<int> Describe() override { return source.AsObservable(); }
};

// Counts what it receives from the injected stream, so a test can tell whether its subscription is
// alive. It depends on IScore only and does not know ScoreStream.
class ScoreController final : public framework::AbstractController, public IScoreReset {
public:
    using Contracts = di::Contracts<IScoreReset>;
    void Reset() override { ++resets; }
    int resets = 0;
    int seen = 0;

protected:
    void InitializeController() override {
        // The callback captures a raw this, so the subscription must not outlive the controller.
        // Adding it to Disposable ties it to the controller's cleanup, which the test triggers by
        // disposing the container.
        Disposable->Add(rx::From(score_).Subscribe([this](int) { ++seen; }));
    }

private:
    // The container has to fill score_ before InitializeController runs, since that method
    // subscribes to it straight away.
    DI_INJECT(score_)
    std::shared_ptr<IScore> score_;
};

struct LabelModel final : framework::IObjectCollection {
    std::string text = "x";
};

TEST(FrameworkBindings, StreamsByInterfaceOnlyControllersByBothAndStartedAtContainerStart) {
    di::Container container;
    DiContainerExtensions::BindStream<ScoreStream>(container);
    DiContainerExtensions::BindController<ScoreController>(container);
    container.Start();

    // TryResolve reports a missing binding as null, which lets the test assert absence without an
    // exception.
    EXPECT_EQ(container.TryResolve<ScoreStream>(), nullptr);
    auto stream = container.Resolve<IScore>();
    auto byClass = container.Resolve<ScoreController>();
    auto byInterface = container.Resolve<IScoreReset>();
    // The two pointers have different static types, so the class pointer is converted to the
    // interface first. Equality shows that both bindings share one controller rather than creating
    // two.
    EXPECT_EQ(static_cast<IScoreReset*>(byClass.get()), byInterface.get());

    // Created and started at container start: the controller already listens to the stream.
    std::dynamic_pointer_cast<ScoreStream>(stream)->source.OnNext(1);
    EXPECT_EQ(byClass->seen, 1);

    // The local shared pointers keep the stream and controller alive past Dispose, so a second
    // value can still be pushed. The count staying at 1 shows that disposal ended the
    // subscription.
    container.Dispose();
    std::dynamic_pointer_cast<ScoreStream>(stream)->source.OnNext(2);
    EXPECT_EQ(byClass->seen, 1);
}

TEST(FrameworkBindings, ModelIsFoundOnlyUnderItsOwnClass) {
    di::Container container;
    auto model = std::make_shared<LabelModel>();
    DiContainerExtensions::BindModel(container, model);
    container.Start();
    // Compares pointers: the container hands out the given instance itself, not a copy.
    EXPECT_EQ(container.Resolve<LabelModel>(), model);
    EXPECT_EQ(container.TryResolve<framework::IObjectCollection>(), nullptr);
}

TEST(FrameworkBindings, ResolveGetterLooksUpTheNamedContextEachTime) {
    engine::ScopedLogCapture log;
    di::Container container;
    DiContainerExtensions::BindFromResolveGetter<LabelModel>(container, "Popup");
    // Start succeeds although no "Popup" context exists yet, because this shortcut does not mark
    // its binding NonLazy and the lookup waits for a Resolve.
    container.Start();

    EXPECT_THROW(container.Resolve<LabelModel>(), framework::NullReferenceException);
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "Context Popup is null!, impossible to bind LabelModel"));

    // The context is added after the failed attempt and nothing is bound again in the parent. The
    // next Resolve succeeds because the binding's method searches for the context anew and does
    // not remember the earlier failure.
    di::Container& popup = container.CreateSubContainer("Popup");
    auto model = std::make_shared<LabelModel>();
    popup.BindInstance<LabelModel>(model);
    popup.Start();
    EXPECT_EQ(container.Resolve<LabelModel>(), model);
}

TEST(FrameworkPools, ClearDespawnsEveryItemOut) {
    framework::ClearableMemoryPool<int, LabelModel> pool;
    // No container is involved here, so the test supplies the factory itself before the first
    // Spawn.
    pool.SetFactory([] { return std::make_shared<LabelModel>(); });
    auto a = pool.Spawn(1);
    auto b = pool.Spawn(2);
    auto c = pool.Spawn(3);
    pool.Despawn(b);
    // Spawn takes back the item just returned instead of making a fourth. That is why three idle
    // items, not four, remain after Clear.
    b = pool.Spawn(4);
    pool.Clear();
    EXPECT_EQ(pool.NumActive(), 0u);
    EXPECT_EQ(pool.NumInactive(), 3u);
    pool.Clear();  // nothing left out: nothing happens
    EXPECT_EQ(pool.NumInactive(), 3u);
}

TEST(FrameworkPools, ReactivePoolPublishesItemEventsInSpawnOrder) {
    di::Container container;
    // The shortcut returns the pool binder, and the item factory is set on it before the container
    // starts.
    DiContainerExtensions::BindReactiveMemoryPoolFromSceneObject<std::string, LabelModel>(container).FromFactory(
        [] { return std::make_shared<LabelModel>(); });
    container.Start();

    auto pool = container.Resolve<di::IMemoryPool<std::string, LabelModel>>();
    auto events = container.Resolve<framework::IReactiveMemoryPoolEventStream<std::string, LabelModel>>();
    std::vector<framework::ReactiveMemoryPoolEventType> seen;
    std::vector<std::string> infos;
    // Subscribing before the first Spawn matters, since Created is published during that call. The
    // vectors captured by reference are declared earlier and so are destroyed after the
    // subscription.
    auto sub = rx::From(events).Subscribe([&](const auto& e) {
        seen.push_back(e.EventType);
        infos.push_back(e.ReinitializeInfo);
    });
    std::vector<std::string> reinitialized;
    auto reinitialize =
        container.Resolve<framework::IReactiveMemoryPoolItemReinitializeStream<std::string, LabelModel>>();
    auto sub2 = rx::From(reinitialize).Subscribe([&](const auto& r) { reinitialized.push_back(r.ReinitializeInfo); });

    auto item = pool->Spawn("first");
    pool->Despawn(item);
    auto again = pool->Spawn("second");
    using E = framework::ReactiveMemoryPoolEventType;
    // The first Spawn publishes Created, Spawned and Reinitialize. After Despawned, the second
    // Spawn reuses the idle item, so it publishes only Spawned and Reinitialize.
    EXPECT_EQ(seen,
              (std::vector<E>{E::Created, E::Spawned, E::Reinitialize, E::Despawned, E::Spawned, E::Reinitialize}));
    // Only Reinitialize events carry the spawn argument; the info of the other events stays blank.
    EXPECT_EQ(infos, (std::vector<std::string>{"", "", "first", "", "", "second"}));
    EXPECT_EQ(reinitialized, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(again, item);
}

class Marker final : public engine::Component {};

// Neither an engine object, a model nor a sequence.
struct Plain {};

// Mixes an engine object with a list of plain strings, so one model covers both kinds of member.
// The expected message below contains the names IconModel and icon, so renaming either means
// changing that text too.
struct IconModel final : framework::IInspectableObjectCollection {
    std::shared_ptr<Marker> icon;
    std::vector<std::string> texts;
    OBJECT_COLLECTION_MEMBERS(icon, texts)
};

TEST(FrameworkInjectionHelper, ChecksEngineObjectsModelsAndLists) {
    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    engine::SceneManager scenes;
    auto object = engine::SceneObject::Create("Icon");
    auto marker = object->AddComponent<Marker>();

    auto model = std::make_shared<IconModel>();
    model->icon = marker;
    // An empty list is accepted as a member of a model, whereas the empty list of markers passed
    // directly further down is rejected.
    EXPECT_NO_THROW(framework::InjectionHelper::CheckNonNullArgument(model));  // an empty text list passes too

    model->icon = nullptr;
    try {
        framework::InjectionHelper::CheckNonNullArgument(model);
        // Reached only when nothing was thrown. FAIL ends the test there, so a missing exception
        // cannot pass unnoticed.
        FAIL();
    } catch (const di::AssertionException& e) {
        EXPECT_STREQ(e.what(), "Field icon of object type Marker in injected param of type IconModel was null.");
    }

    std::shared_ptr<Marker> missing;
    EXPECT_THROW(framework::InjectionHelper::CheckNonNullArgument(missing), di::AssertionException);
    // The shared pointer marker stays non-null after this call, yet the check must report it as
    // null: a destroyed engine object counts as missing.
    engine::Destroy(*object);
    try {
        framework::InjectionHelper::CheckNonNullArgument(marker);
        FAIL();
    } catch (const di::AssertionException& e) {
        EXPECT_STREQ(e.what(), "Injected object of type Marker was null.");
    }

    std::vector<std::shared_ptr<Marker>> list;
    EXPECT_THROW(framework::InjectionHelper::CheckNonNullArgument(list), di::AssertionException);
    auto other = engine::SceneObject::Create("Other")->AddComponent<Marker>();
    // The first entry is valid, so the check has to go on past it; the reported index is
    // zero-based.
    list = {other, nullptr};
    try {
        framework::InjectionHelper::CheckNonNullArgument(list);
        FAIL();
    } catch (const di::AssertionException& e) {
        EXPECT_NE(std::string(e.what()).find("at index 1 was null."), std::string::npos);
    }

    engine::ScopedLogCapture log;
    // An unsupported type is logged as an error but does not throw, so the call stands without an
    // exception assertion.
    framework::InjectionHelper::CheckNonNullArgument(std::make_shared<Plain>());
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "It must derive from Object or IObjectCollection."));
}

TEST(FrameworkInjectionHelper, ASequenceThatIsNotAnIndexedListIsNotExamined) {
    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    engine::SceneManager scenes;
    engine::ScopedLogCapture log;
    // Empty, or holding a missing object: neither fails nor is logged.
    framework::InjectionHelper::CheckNonNullArgument(std::set<std::shared_ptr<Marker>>{});
    // The braces make a list with one null element, not an empty list.
    framework::InjectionHelper::CheckNonNullArgument(std::list<std::shared_ptr<Marker>>{nullptr});
    framework::InjectionHelper::CheckNonNullArgument(std::map<std::string, std::shared_ptr<Marker>>{{"a", nullptr}});
    framework::InjectionHelper::CheckNonNullArgument(std::make_shared<std::unordered_set<std::string>>());
    framework::InjectionHelper::CheckNonNullArgument(std::string());
    framework::InjectionHelper::CheckNonNullArgument(std::make_shared<std::string>("plain"));
    // A null pointer to a list is passed over silently, unlike a null pointer to a component,
    // which throws.
    framework::InjectionHelper::CheckNonNullArgument(std::shared_ptr<std::vector<std::shared_ptr<Marker>>>());
    EXPECT_TRUE(log.Sink().Lines().empty());

    // Indexed lists are, held by value or by reference.
    EXPECT_THROW(framework::InjectionHelper::CheckNonNullArgument(std::deque<std::shared_ptr<Marker>>{}),
                 di::AssertionException);
    // An array of size 1 is not empty, so it is the null element that makes this fail, while the
    // deque above fails for having no elements.
    EXPECT_THROW(framework::InjectionHelper::CheckNonNullArgument(std::array<std::shared_ptr<Marker>, 1>{}),
                 di::AssertionException);
    try {
        framework::InjectionHelper::CheckNonNullArgument(
            std::make_shared<std::vector<std::shared_ptr<Marker>>>(2, nullptr));
        FAIL();
    } catch (const di::AssertionException& e) {
        // Both elements are null and the message names index 0, so the check stops at the first
        // missing one.
        EXPECT_THAT(e.what(), ::testing::EndsWith("at index 0 was null."));
    }
}

}  // namespace
