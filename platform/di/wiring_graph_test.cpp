/*
 * Checks the Graphviz text a container tree writes about its own wiring. Small interfaces and
 * classes supply the bindings and the injected fields, whose names become edge labels. GraphOf
 * returns the text and LinesOf splits it for tests that look at single lines. Consumer nodes come
 * from recorded injections, so each test starts a container, or resolves something, before it
 * reads the graph. Two tests compare the full text and so fix the order of nodes and edges too;
 * the other picks out lines before and after a late resolve.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/di/container.h"

// Named (not anonymous) so that the demangled names in the graph read plainly.
namespace di_wiring_test {

struct IFoo {
    virtual ~IFoo() = default;
};
struct IBar {
    virtual ~IBar() = default;
};
struct ITag {
    virtual ~ITag() = default;
};
// No test binds this, so fields of this type lead to dashed "(nothing bound)" nodes.
struct IMissing {
    virtual ~IMissing() = default;
};

// Two contracts on one class let BindContracts produce a single provider node with two outgoing
// edges.
class FooBar : public IFoo, public IBar {
public:
    using Contracts = di::Contracts<IFoo, IBar>;
};
struct Tag : ITag {};
// Gives the getter binding something to read; the tag is made with the object, so the getter never
// returns null.
struct Settings {
    std::shared_ptr<Tag> tag = std::make_shared<Tag>();
};
// Bound lazily and asked for by nobody, so it keeps its "(not created)" mark and gets no consumer
// node.
struct Unused {};

// Covers a plain field, one with an identifier, an optional one and a list. The edges follow the
// order in DI_INJECT, and the identifier shows on the contract node, not in the edge label.
class Consumer {
public:
    std::shared_ptr<IFoo> foo;
    std::shared_ptr<IBar> bar;
    std::shared_ptr<IMissing> missing;
    std::vector<std::shared_ptr<ITag>> tags;
    DI_INJECT(foo, di::WithId(bar, "Main/Bar"), di::Optional(missing), tags)
};

// Injected in a sub-container to cover fields answered by the parent, a list answered by both
// containers, a list with no answers and the container itself.
class ChildConsumer {
public:
    std::shared_ptr<IFoo> foo;
    std::vector<std::shared_ptr<ITag>> tags;
    std::vector<std::shared_ptr<IMissing>> none;
    di::Container* container = nullptr;
    DI_INJECT(foo, tags, none, container)
};

// Pool items, injected as the pool makes them.
class Icon {
public:
    std::shared_ptr<IFoo> foo;
    DI_INJECT(foo)
};

// The virtual destructor makes the class polymorphic; without it the type of the object behind a
// Base pointer could not be read at run time.
struct Base {
    virtual ~Base() = default;
};
struct Derived : Base {};

// Stays uncreated through Start, so that a later resolve has something to change in the graph.
class LateConsumer {
public:
    std::shared_ptr<IBar> bar;
    DI_INJECT(bar)
};

std::string GraphOf(const di::Container& container) {
    std::ostringstream out;
    container.WriteWiringGraph(out);
    return out.str();
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the line break but keeps the indentation, so expected lines must include their
    // leading spaces.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(DiWiringGraphTest, WritesProvidersContractsAndInjectedFieldsOfTheWholeTree) {
    di::Container container;
    container.BindContracts<FooBar>();
    // A second binding to the same class gives the provider id its #2 suffix. The identifier makes
    // its contract a node apart from the plain IBar, which no field uses and which therefore has
    // no edge to a consumer.
    container.Bind<IBar>().To<FooBar>().WithId("Main/Bar");
    container.Bind<Settings>();
    container.Bind<ITag>().FromGetter<Settings>([](Settings& settings) { return settings.tag; });
    // With the getter above this makes two providers for one contract, so the tags list still gets
    // one edge from this container.
    container.Bind<ITag>().FromMethod([] { return std::make_shared<Tag>(); });
    // NonLazy has Start create the object, and that injection is what puts Consumer in the graph
    // as a consumer.
    container.Bind<Consumer>().NonLazy();
    container.Bind<Unused>();
    di::Container& child = container.CreateSubContainer("Main/Child");
    // The source of a resolve shows only in the provider's label. The expected text has no edge
    // from the "tag" contract to this provider, as no injected field is involved.
    child.Bind<ITag>().FromResolve<Tag>("tag").AsSingle();
    child.Bind<Tag>().To<Tag>().WithId("tag");
    child.Bind<ChildConsumer>().NonLazy();
    // The child is never started directly, so its consumer can appear only if the parent's Start
    // reaches it; this call must come before that.
    child.StartAndDisposeWithParent();
    container.Start();

    // The dot delimiter is needed because the text itself contains a parenthesis followed by a
    // quote, which would end a plain raw string. Inside it \n is two characters, just as the
    // writer emits them. ChildConsumer's tags field has two edges, one from each container's ITag
    // contract.
    EXPECT_EQ(GraphOf(container), R"dot(digraph wiring {
    rankdir=LR;
    subgraph "cluster root" {
        label="root";
        "root|p|new di_wiring_test::FooBar" [shape=box, label="new di_wiring_test::FooBar"];
        "root|p|new di_wiring_test::FooBar #2" [shape=box, label="new di_wiring_test::FooBar"];
        "root|p|new di_wiring_test::Settings" [shape=box, label="new di_wiring_test::Settings"];
        "root|p|getter di_wiring_test::Tag of di_wiring_test::Settings" [shape=box, label="getter di_wiring_test::Tag\nof di_wiring_test::Settings"];
        "root|p|method di_wiring_test::Tag" [shape=box, label="method di_wiring_test::Tag"];
        "root|p|new di_wiring_test::Consumer" [shape=box, label="new di_wiring_test::Consumer"];
        "root|p|new di_wiring_test::Unused" [shape=box, label="new di_wiring_test::Unused\n(not created)"];
        "root|c|di_wiring_test::IFoo" [label="di_wiring_test::IFoo"];
        "root|c|di_wiring_test::IBar" [label="di_wiring_test::IBar"];
        "root|c|di_wiring_test::IBar id \"Main/Bar\"" [label="di_wiring_test::IBar\nid \"Main/Bar\""];
        "root|c|di_wiring_test::Settings" [label="di_wiring_test::Settings"];
        "root|c|di_wiring_test::ITag" [label="di_wiring_test::ITag"];
        "root|c|di_wiring_test::Consumer" [label="di_wiring_test::Consumer"];
        "root|c|di_wiring_test::Unused" [label="di_wiring_test::Unused"];
        "root|c|di_wiring_test::IMissing|unbound" [style=dashed, label="di_wiring_test::IMissing\n(nothing bound)"];
        "root|u|di_wiring_test::Consumer" [shape=box, style=rounded, label="di_wiring_test::Consumer"];
        subgraph "cluster root.1" {
            label="Main/Child";
            "root.1|p|resolve di_wiring_test::Tag id \"tag\"" [shape=box, label="resolve di_wiring_test::Tag\nid \"tag\""];
            "root.1|p|new di_wiring_test::Tag" [shape=box, label="new di_wiring_test::Tag"];
            "root.1|p|new di_wiring_test::ChildConsumer" [shape=box, label="new di_wiring_test::ChildConsumer"];
            "root.1|c|di_wiring_test::ITag" [label="di_wiring_test::ITag"];
            "root.1|c|di_wiring_test::Tag id \"tag\"" [label="di_wiring_test::Tag\nid \"tag\""];
            "root.1|c|di_wiring_test::ChildConsumer" [label="di_wiring_test::ChildConsumer"];
            "root.1|c|di_wiring_test::IMissing|unbound" [style=dashed, label="di_wiring_test::IMissing\n(nothing bound)"];
            "root.1|container" [shape=box, label="di::Container"];
            "root.1|u|di_wiring_test::ChildConsumer" [shape=box, style=rounded, label="di_wiring_test::ChildConsumer"];
        }
    }
    "root|p|new di_wiring_test::FooBar" -> "root|c|di_wiring_test::IFoo";
    "root|p|new di_wiring_test::FooBar" -> "root|c|di_wiring_test::IBar";
    "root|p|new di_wiring_test::FooBar #2" -> "root|c|di_wiring_test::IBar id \"Main/Bar\"";
    "root|p|new di_wiring_test::Settings" -> "root|c|di_wiring_test::Settings";
    "root|p|getter di_wiring_test::Tag of di_wiring_test::Settings" -> "root|c|di_wiring_test::ITag";
    "root|p|method di_wiring_test::Tag" -> "root|c|di_wiring_test::ITag";
    "root|p|new di_wiring_test::Consumer" -> "root|c|di_wiring_test::Consumer";
    "root|p|new di_wiring_test::Unused" -> "root|c|di_wiring_test::Unused";
    "root|c|di_wiring_test::IFoo" -> "root|u|di_wiring_test::Consumer" [label="foo"];
    "root|c|di_wiring_test::IBar id \"Main/Bar\"" -> "root|u|di_wiring_test::Consumer" [label="bar"];
    "root|c|di_wiring_test::IMissing|unbound" -> "root|u|di_wiring_test::Consumer" [label="missing (optional)"];
    "root|c|di_wiring_test::ITag" -> "root|u|di_wiring_test::Consumer" [label="tags (list)"];
    "root.1|p|resolve di_wiring_test::Tag id \"tag\"" -> "root.1|c|di_wiring_test::ITag";
    "root.1|p|new di_wiring_test::Tag" -> "root.1|c|di_wiring_test::Tag id \"tag\"";
    "root.1|p|new di_wiring_test::ChildConsumer" -> "root.1|c|di_wiring_test::ChildConsumer";
    "root|c|di_wiring_test::IFoo" -> "root.1|u|di_wiring_test::ChildConsumer" [label="foo"];
    "root|c|di_wiring_test::ITag" -> "root.1|u|di_wiring_test::ChildConsumer" [label="tags (list)"];
    "root.1|c|di_wiring_test::ITag" -> "root.1|u|di_wiring_test::ChildConsumer" [label="tags (list)"];
    "root.1|c|di_wiring_test::IMissing|unbound" -> "root.1|u|di_wiring_test::ChildConsumer" [label="none (list)"];
    "root.1|container" -> "root.1|u|di_wiring_test::ChildConsumer" [label="container"];
}
)dot");
}

TEST(DiWiringGraphTest, NamesEachKindOfProviderAndShowsWhatStartCreatedAndInjected) {
    di::Container container;
    di::Container& shared = container.CreateSubContainer();
    shared.Bind<IFoo>().To<FooBar>();
    // Registering the context also gives the sub-container its label in the graph.
    container.RegisterContext("Shared", shared);
    container.Bind<IFoo>().FromContext("Shared");
    // The pointer is converted to Base first, so the bound type and the object's own class differ.
    container.BindInstance(std::shared_ptr<Base>(std::make_shared<Derived>()));
    // Single but lazy: it has no object until LateConsumer asks for an IBar.
    container.Bind<IBar>().FromMethod([] { return std::make_shared<FooBar>(); }).AsSingle();
    // Two items are made at the start and each has its field injected, so the log gets the same
    // answer twice.
    container.BindMemoryPool<di::MemoryPool<Icon>>().WithInitialSize(2).NonLazy();
    container.Bind<LateConsumer>();
    container.CreateSubContainer();
    container.Start();
    // Taken before the resolve below, which changes both the provider states and the consumers
    // shown.
    const std::vector<std::string> atStart = LinesOf(GraphOf(container));
    // The result is not needed; the call is there to create LateConsumer and, through its field,
    // the single IBar.
    container.Resolve<LateConsumer>();
    const std::vector<std::string> later = LinesOf(GraphOf(container));

    using ::testing::Contains;
    using ::testing::HasSubstr;
    using ::testing::Not;
    // Contains compares whole lines. The adjacent raw strings join into one, split only to keep
    // the source narrow.
    EXPECT_THAT(
        atStart,
        Contains(R"dot(        "root|p|context di_wiring_test::IFoo from \"Shared\"" [shape=box, label="context )dot"
                 R"dot(di_wiring_test::IFoo\nfrom \"Shared\""];)dot"));
    // An instance shows its own class, not the type it was bound as.
    EXPECT_THAT(atStart, Contains(R"dot(        "root|p|instance di_wiring_test::Derived" [shape=box, )dot"
                                  R"dot(label="instance di_wiring_test::Derived"];)dot"));
    EXPECT_THAT(atStart, Contains(R"dot(        "root|p|method di_wiring_test::FooBar" [shape=box, )dot"
                                  R"dot(label="method di_wiring_test::FooBar\n(not resolved)"];)dot"));
    // The pool is created at the start, so its label carries no state.
    EXPECT_THAT(atStart, Contains(R"dot(        "root|p|pool di::MemoryPool<di_wiring_test::Icon>" [shape=box, )dot"
                                  R"dot(label="pool di::MemoryPool<di_wiring_test::Icon>"];)dot"));
    EXPECT_THAT(atStart, Contains(R"dot(        "root|p|new di_wiring_test::LateConsumer" [shape=box, )dot"
                                  R"dot(label="new di_wiring_test::LateConsumer\n(not created)"];)dot"));
    // A sub-container is named by the context its parent registered it as, else by its place.
    EXPECT_THAT(atStart, Contains(R"dot(            label="Shared";)dot"));
    EXPECT_THAT(atStart, Contains(R"dot(            label="sub-container 2";)dot"));
    // Two pool items, one consumer node and one edge. The context answered on the field's behalf, so the edge
    // starts at the contract bound here, not at the sub-container's.
    const auto isIconNode = [](const std::string& line) {
        // Including the start of the attributes matches the node's own line and leaves out edges
        // that end at it.
        return line.find(R"dot("root|u|di_wiring_test::Icon" [shape)dot") != std::string::npos;
    };
    EXPECT_EQ(std::count_if(atStart.begin(), atStart.end(), isIconNode), 1);
    EXPECT_THAT(atStart, Contains(R"dot(    "root|c|di_wiring_test::IFoo" -> "root|u|di_wiring_test::Icon" )dot"
                                  R"dot([label="foo"];)dot"));
    // Here root.1 is the shared sub-container, the first one made.
    EXPECT_THAT(atStart, Not(Contains(HasSubstr(R"dot("root.1|c|di_wiring_test::IFoo" ->)dot"))));
    // A substring check rules out the consumer's node and any edge to it; only its provider and
    // contract may show yet.
    EXPECT_THAT(atStart, Not(Contains(HasSubstr("root|u|di_wiring_test::LateConsumer"))));

    // A lazy single made after the start is created, and its consumer shows.
    EXPECT_THAT(later, Contains(R"dot(        "root|p|new di_wiring_test::LateConsumer" [shape=box, )dot"
                                R"dot(label="new di_wiring_test::LateConsumer"];)dot"));
    // Injecting LateConsumer resolved this binding, so the "(not resolved)" line is gone while the
    // node id stays the same.
    EXPECT_THAT(later, Contains(R"dot(        "root|p|method di_wiring_test::FooBar" [shape=box, )dot"
                                R"dot(label="method di_wiring_test::FooBar"];)dot"));
    EXPECT_THAT(later, Contains(R"dot(    "root|c|di_wiring_test::IBar" -> "root|u|di_wiring_test::LateConsumer" )dot"
                                R"dot([label="bar"];)dot"));
}

TEST(DiWiringGraphTest, ASubContainerShowsTheContractsAboveItThatAnsweredItsFields) {
    di::Container container;
    // Of the two contracts bound here the child uses only IFoo: its bar field asks for an
    // identifier, which the child binds itself. The plain IBar must therefore not appear.
    container.BindContracts<FooBar>();
    di::Container& child = container.CreateSubContainer("Child");
    child.Bind<Consumer>().NonLazy();
    child.Bind<ITag>().To<Tag>();
    child.Bind<IBar>().To<FooBar>().WithId("Main/Bar");
    // Only the child is started, and the parent's binding still answers its field.
    child.Start();

    // The child is the outermost cluster here yet keeps the key root.1, as keys come from the
    // whole tree. The parent's contract stands outside the cluster, names its container and has no
    // provider edge, because only the bindings of written containers get one.
    EXPECT_EQ(GraphOf(child), R"dot(digraph wiring {
    rankdir=LR;
    subgraph "cluster root.1" {
        label="Child";
        "root.1|p|new di_wiring_test::Consumer" [shape=box, label="new di_wiring_test::Consumer"];
        "root.1|p|new di_wiring_test::Tag" [shape=box, label="new di_wiring_test::Tag"];
        "root.1|p|new di_wiring_test::FooBar" [shape=box, label="new di_wiring_test::FooBar"];
        "root.1|c|di_wiring_test::Consumer" [label="di_wiring_test::Consumer"];
        "root.1|c|di_wiring_test::ITag" [label="di_wiring_test::ITag"];
        "root.1|c|di_wiring_test::IBar id \"Main/Bar\"" [label="di_wiring_test::IBar\nid \"Main/Bar\""];
        "root.1|c|di_wiring_test::IMissing|unbound" [style=dashed, label="di_wiring_test::IMissing\n(nothing bound)"];
        "root.1|u|di_wiring_test::Consumer" [shape=box, style=rounded, label="di_wiring_test::Consumer"];
    }
    "root|c|di_wiring_test::IFoo" [label="di_wiring_test::IFoo\n(bound in root)"];
    "root.1|p|new di_wiring_test::Consumer" -> "root.1|c|di_wiring_test::Consumer";
    "root.1|p|new di_wiring_test::Tag" -> "root.1|c|di_wiring_test::ITag";
    "root.1|p|new di_wiring_test::FooBar" -> "root.1|c|di_wiring_test::IBar id \"Main/Bar\"";
    "root|c|di_wiring_test::IFoo" -> "root.1|u|di_wiring_test::Consumer" [label="foo"];
    "root.1|c|di_wiring_test::IBar id \"Main/Bar\"" -> "root.1|u|di_wiring_test::Consumer" [label="bar"];
    "root.1|c|di_wiring_test::IMissing|unbound" -> "root.1|u|di_wiring_test::Consumer" [label="missing (optional)"];
    "root.1|c|di_wiring_test::ITag" -> "root.1|u|di_wiring_test::Consumer" [label="tags (list)"];
}
)dot");
}

}  // namespace di_wiring_test
