/*
 * Tests a dependency injection container from the outside: what a binding may be found under, how
 * objects get their fields, and when they are started and disposed. Small fixture classes list
 * their injected fields with DI_INJECT; the tests bind them in a fresh container and compare
 * values, pointers or error text. Life cycle tests go through bind, Start, Resolve and teardown,
 * with probes writing into a shared journal so that order can be checked. The journal is held
 * outside the container's block, so lines written during destruction can still be read.
 */
#include "platform/di/container.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rx/disposable.h"

// Named (not anonymous) so that the demangled names in error messages read plainly.
namespace di_test {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct IFoo {
    virtual ~IFoo() = default;
    virtual int Value() const = 0;
};

struct IBar {
    virtual ~IBar() = default;
    virtual std::string Name() const = 0;
};

// IBar sits at a non-zero offset inside FooBar, so a wrong cast would show.
class FooBar : public IFoo, public IBar {
public:
    using Contracts = di::Contracts<IFoo, IBar>;
    // Differs from the 1, 2 and 3 of FooA, FooB and FooC, so a returned value tells which binding
    // produced the object.
    int Value() const override { return 7; }
    std::string Name() const override { return "foobar"; }
};

struct FooA : IFoo {
    int Value() const override { return 1; }
};
struct FooB : IFoo {
    int Value() const override { return 2; }
};
struct FooC : IFoo {
    int Value() const override { return 3; }
};

struct NamedBar : IBar {
    std::string Name() const override { return "forwarded bar"; }
};

// Holds a member that a binding forwards.
struct PropertyOwner {
    std::shared_ptr<NamedBar> property = std::make_shared<NamedBar>();
};

// Model derives from this but declares no Contracts, which lets a test show that a base class
// alone does not become a lookup key.
struct IMarker {
    virtual ~IMarker() = default;
};
struct Model : IMarker {
    std::string text = "model";
};

// Smallest class with a required dependency. The error tests rely on its field being called foo,
// since messages quote it as 'di_test::Needy.foo'.
class Needy {
public:
    std::shared_ptr<IFoo> foo;
    DI_INJECT(foo)
};

// Asks by identifier, so an IFoo bound without that identifier does not satisfy it.
class NeedsList {
public:
    std::shared_ptr<IFoo> list;
    DI_INJECT(di::WithId(list, "Splash/LevelList"))
};

// Covers the field forms side by side: plain, by identifier, list, optional, optional with
// identifier, and the container itself.
class Consumer {
public:
    std::shared_ptr<IFoo> plain;
    std::shared_ptr<IFoo> listed;
    std::vector<std::shared_ptr<IFoo>> all;
    std::shared_ptr<IBar> maybe;
    std::shared_ptr<IFoo> maybeListed;
    // Raw pointer without ownership; injection fills it with the address of the container that
    // made the object.
    di::Container* container = nullptr;
    DI_INJECT(plain, di::WithId(listed, "Splash/LevelList"), all, di::Optional(maybe),
              di::Optional(di::WithId(maybeListed, "Splash/LevelList")), container)
};

// Declaring this constructor removes the implicit default one, so the container can build the
// class only when the binding supplies arguments.
struct NoDefault {
    NoDefault(int n, std::string t) : number(n), text(std::move(t)) {}
    int number;
    std::string text;
};

// Records what happens, in order.
struct Journal {
    std::vector<std::string> lines;
};

// Each N yields a separate class, so several probes can be bound in one container without sharing
// a key, and the journal line carries N to tell them apart.
template <int N>
class Probe : public di::IInitializable, public di::IDisposable {
public:
    void Initialize() override { journal->lines.push_back("init " + std::to_string(N)); }
    void Dispose() override { journal->lines.push_back("dispose " + std::to_string(N)); }

    // Must be injected before Initialize runs, because both life cycle methods dereference it
    // unchecked.
    std::shared_ptr<Journal> journal;
    DI_INJECT(journal)
};

struct IA {
    virtual ~IA() = default;
};
struct IB {
    virtual ~IB() = default;
};

// Declared early only as a name. The two classes refer to each other through IA and IB, so neither
// class definition needs the other to be complete.
class CycleB;
class CycleA : public IA, public di::IInitializable {
public:
    using Contracts = di::Contracts<IA>;
    void Initialize() override;
    std::shared_ptr<IB> b;
    // Records what Initialize saw at that moment; looking at the partner after Start could not
    // tell whether its field was filled in time.
    bool partnerWasInjected = false;
    DI_INJECT(b)
};
class CycleB : public IB {
public:
    using Contracts = di::Contracts<IB>;
    std::shared_ptr<IA> a;
    DI_INJECT(a)
};
// Defined below CycleB because it reads a member of it. The cast result is dereferenced directly,
// so b must already hold a CycleB when this runs.
void CycleA::Initialize() {
    partnerWasInjected = std::dynamic_pointer_cast<CycleB>(b)->a != nullptr;
}

// Gives the address as the static type sees it, with no move to the start of the complete object.
// That suits a FooBar pointer, which already points at the whole object.
const void* Address(const void* object) {
    return object;
}

// Contracts

TEST(DiContainerTest, ContractBindingGivesOneObjectUnderEveryContract) {
    di::Container byInterface;
    byInterface.BindContracts<FooBar>();
    auto foo = byInterface.Resolve<IFoo>();
    auto bar = byInterface.Resolve<IBar>();
    EXPECT_EQ(foo->Value(), 7);
    EXPECT_EQ(bar->Name(), "foobar");
    // The IFoo and IBar parts of one FooBar have different addresses. dynamic_cast to const void*
    // moves both pointers to the start of the complete object, so equality means one shared
    // object.
    EXPECT_EQ(dynamic_cast<const void*>(foo.get()), dynamic_cast<const void*>(bar.get()));
    // BindContracts leaves out the class itself; the second container uses BindContractsAndSelf to
    // add that key.
    EXPECT_EQ(byInterface.TryResolve<FooBar>(), nullptr);

    di::Container alsoByClass;
    alsoByClass.BindContractsAndSelf<FooBar>();
    auto self = alsoByClass.Resolve<FooBar>();
    EXPECT_EQ(Address(self.get()), dynamic_cast<const void*>(alsoByClass.Resolve<IBar>().get()));
    EXPECT_EQ(static_cast<IFoo*>(self.get()), alsoByClass.Resolve<IFoo>().get());
}

TEST(DiContainerTest, InstanceIsFoundOnlyUnderItsOwnType) {
    di::Container container;
    auto model = std::make_shared<Model>();
    container.BindInstance(model);
    EXPECT_EQ(container.Resolve<Model>(), model);
    EXPECT_EQ(container.TryResolve<IMarker>(), nullptr);
}

TEST(DiContainerTest, ClassWithoutContractsBindsToItselfAndWithArguments) {
    di::Container container;
    // Needy is bound before the IFoo it needs, which works because the dependency is looked up on
    // Resolve and not on Bind.
    container.Bind<Needy>();
    container.Bind<NoDefault>().WithArguments(5, "five");
    container.Bind<IFoo>().To<FooA>();
    EXPECT_EQ(container.Resolve<Needy>()->foo->Value(), 1);
    EXPECT_EQ(container.Resolve<NoDefault>()->text, "five");
    // No AsSingle is given, yet both calls return the same object: a binding to a class shares its
    // instance by default.
    EXPECT_EQ(container.Resolve<NoDefault>(), container.Resolve<NoDefault>());
}

TEST(DiContainerTest, InstanceWithContractsIsOneObjectUnderClassAndContracts) {
    di::Container container;
    auto settings = std::make_shared<FooBar>();
    container.BindInstanceWithContracts(settings);
    EXPECT_EQ(container.Resolve<FooBar>(), settings);
    // The upcast applies the offset of IBar inside FooBar, so this checks the pointer adjustment
    // as well as the identity.
    EXPECT_EQ(container.Resolve<IBar>().get(), static_cast<IBar*>(settings.get()));
    EXPECT_EQ(container.Resolve<IFoo>().get(), static_cast<IFoo*>(settings.get()));
}

// Fields declared by a base are injected into derived classes, with or without fields of their own.
class BaseWithField {
public:
    std::shared_ptr<IFoo> baseFoo;

private:
    DI_INJECT(baseFoo)
};
// Has no injection list of its own and relies on the one inherited from BaseWithField.
class InheritsFields : public BaseWithField {};
class AddsFields : public BaseWithField {
public:
    std::shared_ptr<IBar> ownBar;

private:
    // Names the base so that its list is kept; baseFoo and ownBar are both filled.
    DI_INJECT_WITH_BASE(BaseWithField, ownBar)
};

TEST(DiContainerTest, DerivedClassesInjectTheirBasesFields) {
    di::Container container;
    container.Bind<IFoo>().To<FooA>();
    container.Bind<IBar>().To<FooBar>();
    // Neither derived class is bound: Instantiate builds an unbound class and takes only its
    // fields from the bindings.
    EXPECT_NE(container.Instantiate<InheritsFields>()->baseFoo, nullptr);
    auto adds = container.Instantiate<AddsFields>();
    EXPECT_NE(adds->baseFoo, nullptr);
    EXPECT_NE(adds->ownBar, nullptr);
}

// Lookups

TEST(DiContainerTest, IdentifiersListsAndOptionalFields) {
    di::Container container;
    // Three bindings of IFoo coexist without ambiguity because the identifier is part of the
    // lookup: no identifier gives 1, "Splash/LevelList" gives 2 and "Other" gives 3.
    container.Bind<IFoo>().To<FooA>();
    container.Bind<IFoo>().To<FooB>().WithId("Splash/LevelList");
    container.Bind<IFoo>().To<FooC>().WithId("Other");
    container.Bind<Consumer>();

    auto consumer = container.Resolve<Consumer>();
    EXPECT_EQ(consumer->plain->Value(), 1);
    EXPECT_EQ(consumer->listed->Value(), 2);
    ASSERT_EQ(consumer->all.size(), 1u);  // lists keep to the identifier too: none here
    EXPECT_EQ(consumer->all[0], consumer->plain);
    // IBar has no binding here, so the optional field stays null instead of failing the resolve.
    EXPECT_EQ(consumer->maybe, nullptr);
    EXPECT_EQ(consumer->maybeListed, consumer->listed);
    EXPECT_EQ(consumer->container, &container);
    EXPECT_EQ(container.TryResolve<IFoo>("Missing"), nullptr);
    EXPECT_EQ(container.Resolve<IFoo>("Other")->Value(), 3);
}

TEST(DiContainerTest, ResolveAllKeepsBindingOrderAndSeveralBindingsAreFineUntilOneIsAskedFor) {
    di::Container container;
    container.Bind<IFoo>().To<FooC>();
    // NonLazy has this object made during Start, ahead of the lazy FooC, but the list still
    // follows binding order: 3, 1, 7.
    container.Bind<IFoo>().To<FooA>().NonLazy();
    container.BindContracts<FooBar>();
    container.Start();

    std::vector<int> values;
    for (const auto& foo : container.ResolveAll<IFoo>())
        values.push_back(foo->Value());
    EXPECT_THAT(values, ElementsAre(3, 1, 7));
    EXPECT_TRUE(container.ResolveAll<IMarker>().empty());
    EXPECT_THROW(container.Resolve<IFoo>(), di::ResolveException);
    // TryResolve returns null for a missing binding, not for an ambiguous one: three matches throw
    // here just as they do in Resolve.
    EXPECT_THROW(container.TryResolve<IFoo>(), di::ResolveException);
}

// The identifiers keep the IFoo bindings apart, so a plain Resolve<IFoo>() still finds just the
// FooBar one.
TEST(DiContainerTest, MethodGetterAndResolveBindings) {
    di::Container container;
    container.BindContractsAndSelf<FooBar>();
    int calls = 0;
    // A method binding runs again on each resolve unless AsSingle is added: two resolves of
    // "fresh" give two objects and calls becomes 2, while "once" returns the same object twice.
    container.Bind<IFoo>()
        .FromMethod([&calls](di::Container&) {
            ++calls;
            return std::make_shared<FooA>();
        })
        .WithId("fresh");
    container.Bind<IFoo>().FromMethod([] { return std::make_shared<FooB>(); }).WithId("once").AsSingle();
    container.Bind<PropertyOwner>();
    container.Bind<IBar>()
        .FromGetter<PropertyOwner>([](PropertyOwner& owner) { return owner.property; })
        .WithId("forwarded");
    // Forwards to the object of another binding instead of making a second FooBar, hence the
    // pointer equality below.
    container.Bind<IFoo>().FromResolve<FooBar>().WithId("alias");

    EXPECT_NE(container.Resolve<IFoo>("fresh"), container.Resolve<IFoo>("fresh"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(container.Resolve<IFoo>("once"), container.Resolve<IFoo>("once"));
    EXPECT_EQ(container.Resolve<IBar>("forwarded"), container.Resolve<PropertyOwner>()->property);
    EXPECT_EQ(container.Resolve<IFoo>("alias"), container.Resolve<IFoo>());
}

// Errors

struct ErrorCase {
    // Becomes the suffix of the generated test name, so it must be unique in the suite and hold
    // only letters, digits or underscores.
    const char* name;
    std::function<void(di::Container&)> bind;
    // Compared with the whole of what(), so any change in the container's wording, quoting or type
    // naming must be repeated here.
    std::string message;
};

class DiContainerErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// Runs once for each ErrorCase: applies its bindings, then expects Start to throw with exactly the
// given text. An exception of another type is not caught here and fails the test.
TEST_P(DiContainerErrorTest, StartFailsNamingTypeIdentifierAndRequester) {
    di::Container container;
    GetParam().bind(container);
    try {
        container.Start();
        FAIL() << "Start succeeded";
    } catch (const di::ResolveException& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
    EXPECT_THROW(container.Resolve<IFoo>(), std::logic_error);  // a failed start leaves nothing usable
}

INSTANTIATE_TEST_SUITE_P(
    Di, DiContainerErrorTest,
    ::testing::Values(
        ErrorCase{"Missing", [](di::Container& c) { c.Bind<Needy>().NonLazy(); },
                  "Unable to resolve 'di_test::IFoo' while injecting 'di_test::Needy.foo'"},
        ErrorCase{"MissingWithId",
                  [](di::Container& c) {
                      c.Bind<IFoo>().To<FooA>();  // no identifier: does not count
                      c.Bind<NeedsList>().NonLazy();
                  },
                  "Unable to resolve 'di_test::IFoo' (id \"Splash/LevelList\") while injecting "
                  "'di_test::NeedsList.list'"},
        ErrorCase{"Ambiguous",
                  [](di::Container& c) {
                      // Both bindings lack an identifier, so foo has two candidates; the message
                      // lists them in binding order.
                      c.Bind<IFoo>().To<FooA>();
                      c.Bind<IFoo>().To<FooB>();
                      c.Bind<Needy>().NonLazy();
                  },
                  "Ambiguous resolve of 'di_test::IFoo' while injecting 'di_test::Needy.foo': 2 bindings match "
                  "(bound to 'di_test::FooA', 'di_test::FooB')"},
        ErrorCase{"AmbiguousOptional",
                  [](di::Container& c) {
                      // Optional excuses a missing binding, not several. Two bindings to the same
                      // class still count as two, so FooBar appears twice in the message.
                      c.Bind<IBar>().To<FooBar>();
                      c.Bind<IBar>().To<FooBar>();
                      // This and the next binding satisfy Consumer's required fields, leaving
                      // maybe as the one that fails.
                      c.Bind<IFoo>().To<FooA>();
                      c.Bind<IFoo>().To<FooA>().WithId("Splash/LevelList");
                      c.Bind<Consumer>().NonLazy();
                  },
                  "Ambiguous resolve of 'di_test::IBar' while injecting 'di_test::Consumer.maybe': 2 bindings match "
                  "(bound to 'di_test::FooBar', 'di_test::FooBar')"},
        ErrorCase{"NoDefaultConstructor", [](di::Container& c) { c.Bind<NoDefault>().NonLazy(); },
                  "Unable to create 'di_test::NoDefault': it has no default constructor; give its arguments with "
                  "WithArguments"},
        ErrorCase{"NoTarget", [](di::Container& c) { c.Bind<IFoo>().WithId("x"); },
                  "The binding of 'di_test::IFoo' (id \"x\") has nothing to resolve to: give it To<T>(), "
                  "FromInstance, FromMethod, FromGetter, FromResolve or FromContext"},
        ErrorCase{"MissingContext",
                  [](di::Container& c) {
                      // Binding to an unregistered context is accepted; the failure appears when
                      // Needy's field is resolved, and names both the requester and the context.
                      c.Bind<IFoo>().FromContext("Splash/Context");
                      c.Bind<Needy>().NonLazy();
                  },
                  "Unable to resolve 'di_test::IFoo' while injecting 'di_test::Needy.foo': no context "
                  "\"Splash/Context\" is registered"}),
    [](const ::testing::TestParamInfo<ErrorCase>& row) { return row.param.name; });

// Start succeeds although IFoo is unbound, since a lazy object's dependencies are not resolved
// until it is asked for.
TEST(DiContainerTest, ErrorOfALazyObjectNamesTheFieldThatFailed) {
    di::Container container;
    container.Bind<Needy>();
    container.Start();  // nobody asks for Needy yet
    try {
        container.Resolve<Needy>();
        FAIL() << "Resolve succeeded";
    } catch (const di::ResolveException& error) {
        EXPECT_THAT(error.what(), HasSubstr("while injecting 'di_test::Needy.foo'"));
    }
}

// Phases and life cycle

TEST(DiLifecycleTest, FieldsAreInjectedAfterEveryObjectIsCreatedSoCyclesWork) {
    // Observes the object without keeping it alive. CycleA and CycleB own each other, so if the
    // container only dropped its own references both counts would stay above zero and this would
    // not expire.
    std::weak_ptr<CycleA> weakA;
    {
        di::Container container;
        container.BindContractsAndSelf<CycleA>().NonLazy();
        container.BindContractsAndSelf<CycleB>().NonLazy();
        container.Start();
        auto a = container.Resolve<CycleA>();
        auto b = container.Resolve<CycleB>();
        EXPECT_EQ(a->b, b);
        EXPECT_EQ(b->a, a);
        // CycleA is bound first, yet its Initialize already finds CycleB's field filled: injection
        // of both is finished before the first Initialize.
        EXPECT_TRUE(a->partnerWasInjected);
        weakA = a;
    }
    EXPECT_TRUE(weakA.expired());  // teardown empties injected fields, so the cycle does not leak
}

class AsksForOne {
public:
    std::shared_ptr<Probe<1>> probe;
    DI_INJECT(probe)
};

// Probe<1> is made because AsksForOne needs it, yet starts second, by its own place among the
// bindings and not by that of its requester. Disposal is the exact reverse: 4, 2, 1, 3.
TEST(DiLifecycleTest, InitializeRunsInBindingOrderAndDisposeInReverseEachObjectOnce) {
    auto journal = std::make_shared<Journal>();
    {
        di::Container container;
        container.BindInstance(journal);
        container.Bind<Probe<3>>().NonLazy();
        container.Bind<Probe<1>>();  // lazy, but asked for by the consumer below
        container.Bind<Probe<9>>();  // lazy and never asked for: never made
        // One binding under three keys still makes one object, so "init 2" and "dispose 2" each
        // appear once.
        container.Bind<di::IInitializable, di::IDisposable, Probe<2>>().To<Probe<2>>().NonLazy();
        // Its journal is left empty here; the container injects instances made elsewhere too,
        // before it initialises them.
        auto shared = std::make_shared<Probe<4>>();
        container.Bind<Probe<4>>().FromInstance(shared);
        container.Bind<di::IDisposable>().FromInstance(shared);  // the same object again
        container.Bind<AsksForOne>().NonLazy();

        container.Start();
        EXPECT_THAT(journal->lines, ElementsAre("init 3", "init 1", "init 2", "init 4"));
        journal->lines.clear();
        container.Dispose();
        // A second Dispose has no effect; otherwise the list below would hold more than four
        // lines.
        container.Dispose();
        EXPECT_THAT(journal->lines, ElementsAre("dispose 4", "dispose 2", "dispose 1", "dispose 3"));
        EXPECT_THROW(container.Resolve<Probe<3>>(), std::logic_error);
    }
    EXPECT_EQ(journal->lines.size(), 4u);  // the destructor does not dispose again
}

// The instance is bound under its concrete type, with no mention of di::IDisposable, and its
// action still runs when the container is destroyed.
TEST(DiLifecycleTest, AReactiveDisposableBoundAsAnInstanceIsReleasedAtTeardown) {
    bool released = false;
    {
        di::Container container;
        container.Bind<rx::ActionDisposable>().FromInstance(
            std::make_shared<rx::ActionDisposable>([&released] { released = true; }));
        container.Start();
        EXPECT_FALSE(released);
    }
    EXPECT_TRUE(released);
}

// After Start, order follows creation and not binding: Probe<3> is resolved before Probe<2>, so it
// starts first although bound later. Teardown reverses that to 2, 3, 1.
TEST(DiLifecycleTest, ObjectsMadeAfterStartAreInitialisedAtOnceAndDisposedAtTeardown) {
    auto journal = std::make_shared<Journal>();
    {
        di::Container container;
        container.BindInstance(journal);
        container.Bind<Probe<1>>().NonLazy();
        container.Bind<Probe<2>>();
        container.Start();
        container.Bind<Probe<3>>();  // bound after start
        container.Resolve<Probe<3>>();
        container.Resolve<Probe<2>>();
        auto outside = container.Instantiate<Probe<4>>();  // injected, but the container does not run it
        EXPECT_EQ(outside->journal, journal);
        EXPECT_THAT(journal->lines, ElementsAre("init 1", "init 3", "init 2"));
        journal->lines.clear();
    }
    // No "dispose 4" is expected: an object from Instantiate belongs to the caller, and the
    // container ends its part after injecting it.
    EXPECT_THAT(journal->lines, ElementsAre("dispose 2", "dispose 3", "dispose 1"));
}

class Throwing : public di::IDisposable {
public:
    void Dispose() override { throw std::runtime_error("dispose failed"); }
};

// Only a public IInitializable makes the container start an object.
class PrivatelyInitializable : private di::IInitializable {
public:
    bool initialised = false;

private:
    void Initialize() override { initialised = true; }
};

TEST(DiLifecycleTest, PrivateLifecycleBaseIsLeftAlone) {
    di::Container container;
    container.Bind<PrivatelyInitializable>().NonLazy();
    container.Start();
    EXPECT_FALSE(container.Resolve<PrivatelyInitializable>()->initialised);
}

// Disposal runs in reverse, so Throwing sits between the two probes. "dispose 1" after the
// exception shows that the rest is finished first and the error reaches the caller afterwards.
TEST(DiLifecycleTest, AFailingDisposeDoesNotStopTheOthers) {
    auto journal = std::make_shared<Journal>();
    di::Container container;
    container.BindInstance(journal);
    container.Bind<Probe<1>>().NonLazy();
    container.Bind<Throwing>().NonLazy();
    container.Bind<Probe<2>>().NonLazy();
    container.Start();
    journal->lines.clear();
    EXPECT_THROW(container.Dispose(), std::runtime_error);
    EXPECT_THAT(journal->lines, ElementsAre("dispose 2", "dispose 1"));
}

// Start works once, and a disposed container refuses new bindings and new objects.
TEST(DiLifecycleTest, MisuseIsRefused) {
    di::Container container;
    container.Start();
    EXPECT_THROW(container.Start(), std::logic_error);
    container.Dispose();
    EXPECT_THROW(container.Bind<FooA>(), std::logic_error);
    EXPECT_THROW(container.Instantiate<Needy>(), std::logic_error);
    EXPECT_THROW(container.Bind<IFoo>().FromInstance(std::shared_ptr<FooA>()), std::logic_error);
    // Not disposed, so here the refusal can only come from the null pointer. std::invalid_argument
    // is itself a std::logic_error, so the narrower type is what tells the two apart.
    di::Container other;
    EXPECT_THROW(other.Bind<IFoo>().FromInstance(std::shared_ptr<FooA>()), std::invalid_argument);
}

// Installers

struct Settings {
    int level = 0;
};

// Binds a copy of the record as a shared instance, found under TRecord itself. The installer keeps
// its own value, so later changes to the bound object do not reach record_.
template <class TRecord>
class RecordInstaller : public di::Installer {
public:
    explicit RecordInstaller(TRecord record) : record_(std::move(record)) {}
    void InstallBindings() override { GetContainer().BindInstance(std::make_shared<TRecord>(record_)); }

private:
    TRecord record_;
};

class RootInstaller : public di::Installer {
public:
    void InstallBindings() override {
        GetContainer().Bind<IFoo>().To<FooA>();
        // Constructor arguments are passed through Install, so level 4 travels from here into the
        // bound Settings.
        GetContainer().Install<RecordInstaller<Settings>>(Settings{4});
        GetContainer().Bind<Needy>().NonLazy();
    }
};

TEST(DiInstallerTest, InstallersRunAtOnceAndMayInstallOthers) {
    di::Container container;
    auto& root = container.Install<RootInstaller>();
    // Install returns a reference to the installer; the cast marks it as deliberately unused,
    // which avoids a compiler warning.
    static_cast<void>(root);
    container.Start();
    EXPECT_EQ(container.Resolve<Settings>()->level, 4);
    EXPECT_EQ(container.Resolve<Needy>()->foo->Value(), 1);
}

}  // namespace di_test
