/*
 * Checks how a child container relates to its parent: which bindings a lookup sees, who starts and
 * disposes the child's objects, and how a binding can take its object from a container registered
 * under a name. Probe writes its number to a shared Journal when it is initialised and disposed,
 * so the lifecycle tests can compare one list for several containers. In those tests only the
 * parent binds the journal, and probes in a child get it through the parent.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/di/container.h"

namespace di_sub_test {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct Journal {
    std::vector<std::string> lines;
};

struct IService {
    virtual ~IService() = default;
    virtual std::string Name() const = 0;
};

// Each N is a type of its own, so probes can be bound side by side and told apart by their number
// in the journal. The journal must be injected before Initialize or Dispose runs, as both write to
// it unconditionally.
template <int N>
class Probe : public IService, public di::IInitializable, public di::IDisposable {
public:
    using Contracts = di::Contracts<IService>;
    std::string Name() const override { return "probe " + std::to_string(N); }
    void Initialize() override { journal->lines.push_back("init " + std::to_string(N)); }
    void Dispose() override { journal->lines.push_back("dispose " + std::to_string(N)); }

    std::shared_ptr<Journal> journal;
    DI_INJECT(journal)
};

class ListController {
public:
    std::shared_ptr<Journal> journal;         // from the parent
    std::shared_ptr<IService> configuration;  // the child's own
    DI_INJECT(journal, configuration)
};

TEST(DiSubContainerTest, ChildSeesParentButNotTheOtherWay) {
    di::Container parent;
    auto journal = std::make_shared<Journal>();
    parent.BindInstance(journal);
    parent.Bind<IService>().To<Probe<1>>();
    di::Container& child = parent.CreateSubContainer();
    child.Bind<IService>().To<Probe<2>>();  // shadows the parent's: the nearest binding answers
    child.Bind<ListController>();
    EXPECT_EQ(child.Parent(), &parent);

    auto controller = child.Resolve<ListController>();
    EXPECT_EQ(controller->journal, journal);
    EXPECT_EQ(controller->configuration->Name(), "probe 2");
    EXPECT_EQ(parent.Resolve<IService>()->Name(), "probe 1");
    // TryResolve returns null where Resolve would throw. The controller is bound only in the
    // child, and a parent does not search its children.
    EXPECT_EQ(parent.TryResolve<ListController>(), nullptr);
    // Resolve stops at the nearest binding, but ResolveAll goes on to the parent, so it finds both
    // probe 2 and probe 1.
    EXPECT_EQ(child.ResolveAll<IService>().size(), 2u);
}

TEST(DiSubContainerTest, ForwardedChildStartsAndDisposesWithParentInBindingOrder) {
    // Declared outside the block so that the lines written while the parent is destroyed can still
    // be read afterwards.
    auto journal = std::make_shared<Journal>();
    {
        di::Container parent;
        parent.BindInstance(journal);
        parent.Bind<Probe<1>>().NonLazy();
        di::Container& forwarded = parent.CreateSubContainer();
        forwarded.Bind<Probe<2>>().NonLazy();
        // Gives the child a place in the parent's order, here between Probe<1> and Probe<3>. The
        // standalone child below is not forwarded, so parent.Start leaves it alone and it needs
        // its own Start.
        forwarded.StartAndDisposeWithParent();
        di::Container& standalone = parent.CreateSubContainer();
        standalone.Bind<Probe<4>>().NonLazy();
        parent.Bind<Probe<3>>().NonLazy();

        parent.Start();
        EXPECT_THAT(journal->lines, ElementsAre("init 1", "init 2", "init 3"));
        // Once forwarded, the child is started and disposed by the parent alone; calling either on
        // the child itself is a logic error.
        EXPECT_THROW(forwarded.Start(), std::logic_error);
        EXPECT_THROW(forwarded.Dispose(), std::logic_error);
        standalone.Start();
        // Drops the init lines, so the check after the block sees only what the parent's
        // destruction writes.
        journal->lines.clear();
    }
    // The standalone child ends with its parent too, before the parent's own objects.
    EXPECT_THAT(journal->lines, ElementsAre("dispose 4", "dispose 3", "dispose 2", "dispose 1"));
}

TEST(DiSubContainerTest, ChildForwardedAfterParentStartStartsAtOnce) {
    auto journal = std::make_shared<Journal>();
    di::Container parent;
    parent.BindInstance(journal);
    parent.Start();
    di::Container& child = parent.CreateSubContainer();
    child.Bind<Probe<5>>().NonLazy();
    // The parent has already started, so this call starts the child immediately. The probe
    // therefore has to be bound before it.
    child.StartAndDisposeWithParent();
    EXPECT_THAT(journal->lines, ElementsAre("init 5"));
    parent.Dispose();
    EXPECT_THAT(journal->lines, ElementsAre("init 5", "dispose 5"));
}

TEST(DiSubContainerTest, BindingResolvedFromNamedContext) {
    di::Container scene;
    // Creating a child with a name also registers it as a context, so no RegisterContext call is
    // needed for the lookups below.
    di::Container& context = scene.CreateSubContainer("Splash/Context");
    auto journal = std::make_shared<Journal>();
    context.BindInstance(journal);
    context.BindContracts<Probe<6>>();
    scene.Bind<IService>().FromContext("Splash/Context");
    // An unknown context name is accepted when binding and only fails on resolve. The identifier
    // keeps this binding apart from the working one above, which would otherwise become ambiguous.
    scene.Bind<IService>().FromContext("Missing").WithId("missing");

    EXPECT_EQ(scene.FindContext("Splash/Context"), &context);
    // The child can find its own name too, since the search from a child includes the names its
    // parent knows.
    EXPECT_EQ(context.FindContext("Splash/Context"), &context);
    EXPECT_EQ(scene.Resolve<IService>(), context.Resolve<IService>());
    // A name can be registered only once, even for the same container.
    EXPECT_THROW(scene.RegisterContext("Splash/Context", context), std::invalid_argument);
    try {
        scene.Resolve<IService>("missing");
        FAIL() << "Resolve succeeded";
    } catch (const di::ResolveException& error) {
        EXPECT_THAT(error.what(), HasSubstr("no context \"Missing\" is registered"));
    }
    scene.UnregisterContext("Splash/Context");
    EXPECT_EQ(scene.FindContext("Splash/Context"), nullptr);
    // The same resolve succeeded earlier, so the context is looked up by name again on each
    // resolve and the binding depends on the name staying registered.
    EXPECT_THROW(scene.Resolve<IService>(), di::ResolveException);
}

// A child forwards a member of a parent object under an interface; the parent resolves it from the child.
struct Property {
    int value = 0;
};
class PropertyController {
public:
    std::shared_ptr<Property> property = std::make_shared<Property>();
};

TEST(DiSubContainerTest, ForwardedPropertyIsTheControllersOwnObject) {
    di::Container scene;
    scene.Bind<PropertyController>().NonLazy();
    di::Container& child = scene.CreateSubContainer("Forward/Property");
    // The child has no PropertyController of its own, so the getter receives the scene's.
    // Resolving Property from the scene thus goes to the child by name, back to the scene's
    // controller, and ends at its field.
    child.Bind<Property>().FromGetter<PropertyController>([](PropertyController& c) { return c.property; }).AsSingle();
    scene.Bind<Property>().FromContext("Forward/Property").AsSingle();
    scene.Start();

    auto controller = scene.Resolve<PropertyController>();
    controller->property->value = 12;
    // The value is written through the controller and read through the container, so 12 only
    // arrives if no copy was made on the way.
    EXPECT_EQ(scene.Resolve<Property>()->value, 12);
    EXPECT_EQ(scene.Resolve<Property>(), controller->property);
}

}  // namespace di_sub_test
