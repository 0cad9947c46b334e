/*
 * Keeps bindings, resolves them through a tree of containers, and runs the life of the objects
 * they create. A resolve looks for a matching slot from the asking container upwards, and the
 * container that owns the binding creates the object or hands out the one it has. Shared objects
 * are then adopted by the group, the container whose start and disposal they follow: injected
 * through a queue, initialised in binding order and disposed in reverse. Life cycle state
 * therefore lives on the group, while bindings, contexts and wiring records stay with each
 * container. Bindings come first, then Start, then Dispose; after a failed start or a disposal,
 * resolving throws.
 */
#include "platform/di/container.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <functional>
#include <iostream>
#include <unordered_map>
#include <unordered_set>

#include "platform/di/wiring_graph.h"

namespace di {

namespace detail {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Splits at the commas outside brackets and string literals.
std::vector<std::string_view> SplitTopLevel(std::string_view text) {
    std::vector<std::string_view> items;
    int depth = 0;
    bool inString = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so that an escaped quote does not end the
            // string and expose the commas behind it.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            --depth;
        } else if (c == ',' && depth == 0) {
            items.push_back(Trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    // The last item has no comma after it. This also means the result has at least one item, even
    // for empty text, so FieldName can call front() on it.
    items.push_back(Trim(text.substr(start)));
    return items;
}

}  // namespace

// Finds the plain name of the field at an index in a written list of injected fields. For the list
// a_, di::Optional(di::WithId(b_, "id")) and index 1, the first pass leaves di::WithId(b_, "id")
// and the second leaves b_. An index past the end gives a question mark, because the text is only
// used in messages.
std::string FieldName(const char* fieldNames, std::size_t index) {
    const std::vector<std::string_view> items = SplitTopLevel(fieldNames);
    if (index >= items.size())
        return "?";
    std::string_view item = items[index];
    // di::Optional(di::WithId(field, "id")) names `field`: the first argument of each wrapper, innermost last.
    for (std::size_t open = item.find('('); open != std::string_view::npos; open = item.find('(')) {
        const std::size_t close = item.rfind(')');
        if (close == std::string_view::npos || close < open)
            break;
        // What lies between the outer brackets is shorter than the item itself, so the loop comes
        // to an end.
        item = SplitTopLevel(item.substr(open + 1, close - open - 1)).front();
    }
    return std::string(item);
}

std::string DescribeRequester(const Requester* requester) {
    if (requester == nullptr || requester->type == nullptr)
        return {};
    std::string text = TypeName(*requester->type);
    if (requester->fieldNames != nullptr)
        text += "." + FieldName(requester->fieldNames, requester->fieldIndex);
    return text;
}

}  // namespace detail

namespace {

// Start leads from Building to Started or Failed, and Dispose leads from any state to Disposed.
// Started is set before the first Initialize runs, so an Initialize that throws during the start
// turns Started into Failed.
enum class State { Building, Started, Failed, Disposed };

// The type's name in quotes. Appended piecewise: g++ 12 reports a false -Wrestrict on "'" + std::string at -O3.
std::string Quoted(const std::type_info& type) {
    std::string text(1, '\'');
    text += TypeName(type);
    text += '\'';
    return text;
}

std::string KeyText(const std::type_info& type, std::string_view id) {
    std::string text = Quoted(type);
    if (!id.empty())
        text += " (id \"" + std::string(id) + "\")";
    return text;
}

std::string RequesterSuffix(const detail::Requester* requester) {
    if (requester == nullptr || requester->type == nullptr)
        return {};
    return " while injecting '" + detail::DescribeRequester(requester) + "'";
}

// Lists the contracts of a binding for error messages. The id is printed after the first contract
// only, although it applies to all of them.
std::string BindingText(const detail::Binding& binding) {
    if (binding.contracts.empty()) {
        return "binding of no contract (bound to " +
               (binding.objectType ? Quoted(*binding.objectType) : std::string("nothing")) + ")";
    }
    std::string text = "binding of " + KeyText(*binding.contracts.front().info, binding.id);
    for (std::size_t i = 1; i < binding.contracts.size(); ++i) {
        text += ", " + Quoted(*binding.contracts[i].info);
    }
    return text;
}

// A borrowed form of Key for lookups: it lets a resolve search the index without copying the id
// into a new string.
struct KeyView {
    std::type_index type;
    std::string_view id;
};

struct Key {
    std::type_index type;
    std::string id;
};

struct KeyHash {
    using is_transparent = void;
    // Both overloads must give the same hash for the same type and id, or a lookup by view would
    // miss the stored key. The one for Key therefore forwards to this one.
    std::size_t operator()(const KeyView& key) const {
        return std::hash<std::type_index>{}(key.type) * 31 + std::hash<std::string_view>{}(key.id);
    }
    std::size_t operator()(const Key& key) const { return (*this)(KeyView{key.type, key.id}); }
};

struct KeyEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return a.type == b.type && std::string_view(a.id) == std::string_view(b.id);
    }
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// One contract of one binding. The number selects the entry in the binding's contracts, and with
// it the cast that turns the created object into the requested type.
struct Slot {
    detail::Binding* binding;
    std::size_t contract;
};

// An object the container injects, starts and disposes.
struct Record {
    std::shared_ptr<void> object;
    const detail::ObjectOps* ops;
    std::uint64_t order;
    const detail::Binding* binding;
    bool initialised = false;
};

// An object Instantiate or Inject filled, kept only to empty its fields at teardown.
struct Tracked {
    // Weak, so that tracking does not keep the object alive; entries whose object is gone are
    // skipped at teardown.
    std::weak_ptr<void> object;
    void (*clear)(void*);
};

}  // namespace

struct Container::Impl {
    explicit Impl(Container& owner) : self(&owner), root(&owner), group(&owner) {}

    Container* self;
    Container* parent = nullptr;
    Container* root;   // hands out binding order numbers for the whole tree
    Container* group;  // the container whose start and disposal this one's objects follow

    std::uint64_t nextOrder = 0;  // on the root only
    // A deque, because slots, records and owners of references keep pointers to bindings, and
    // adding at its end leaves existing elements where they are.
    std::deque<detail::Binding> bindings;
    std::unordered_map<Key, std::vector<Slot>, KeyHash, KeyEqual> index;
    // The containers are not owned here, and the name is independent of parenthood: a registered
    // context may be any container.
    std::unordered_map<std::string, Container*, StringHash, std::equal_to<>> contexts;
    std::vector<std::unique_ptr<Installer>> installers;
    detail::WiringLog wiring;  // what the fields this container injected asked for

    // Life cycle state; used on group containers only.
    State state = State::Building;
    bool queueing = false;                 // created objects wait in injectQueue until the batch is injected
    std::deque<Record> records;            // references stay valid while records are added
    std::vector<std::size_t> injectQueue;  // records to inject in this batch
    std::vector<std::size_t> pending;      // injected records awaiting Initialize
    std::vector<std::size_t> initOrder;    // records in the order they were initialised
    // Identities of the objects already adopted, so that an object reached through two bindings is
    // injected, initialised and disposed once.
    std::unordered_set<const void*> known;
    std::vector<Tracked> tracked;
    std::size_t compactTrackedAt = 64;

    // Destroyed first, while this container's bindings still exist.
    std::vector<std::unique_ptr<Container>> children;

    Impl& Group() const { return *group->impl_; }

    // This container and the descendants that start with it.
    void CollectMembers(Container* groupContainer, std::vector<Container*>& members) {
        members.push_back(self);
        // A child with a group of its own is left out together with everything below it; whatever
        // joined that child follows the child's start.
        for (auto& child : children) {
            if (child->impl_->group == groupContainer)
                child->impl_->CollectMembers(groupContainer, members);
        }
    }

    // Asks the group, so a sub-container that joined its parent becomes unusable together with it.
    // Building passes: resolving is allowed before Start.
    void CheckUsable() const {
        switch (Group().state) {
            case State::Disposed:
                throw std::logic_error("The container was disposed");
            case State::Failed:
                throw std::logic_error("The container failed to start");
            default:
                break;
        }
    }

    // Returns the object of a binding, making it if needed. A shared binding makes it once and
    // keeps it; any other makes a new one each time, which is handed over without being adopted
    // and so is neither initialised nor disposed by the group.
    std::shared_ptr<void> Obtain(detail::Binding& binding, const detail::Requester* requester) {
        if (binding.instance)
            return binding.instance;
        if (!binding.produce) {
            throw ResolveException("The " + BindingText(binding) +
                                   " has nothing to resolve to: give it To<T>(), FromInstance, FromMethod, FromGetter, "
                                   "FromResolve or FromContext");
        }
        // Still set means that producing the object led back to this same binding. Only a cycle
        // through production ends up here: fields are injected after the instance is stored, so
        // two shared objects can hold each other in fields.
        if (binding.creating) {
            throw ResolveException("Unable to create " + Quoted(*binding.objectType) + RequesterSuffix(requester) +
                                   ": making it needs itself");
        }
        binding.creating = true;
        std::shared_ptr<void> object;
        try {
            object = binding.produce(*self, requester);
        } catch (...) {
            // Without this reset, a later attempt after a failed one would be reported as a cycle.
            binding.creating = false;
            throw;
        }
        binding.creating = false;
        if (!binding.single)
            return object;
        // Stored before Adopt, because injecting the object may create others that ask for this
        // very binding.
        binding.instance = object;
        if (binding.ops != nullptr)
            Group().Adopt(object, binding);
        return object;
    }

    Erased Provide(const Slot& slot, const detail::Requester* requester) {
        CheckUsable();
        detail::Binding& binding = *slot.binding;
        std::shared_ptr<void> object = Obtain(binding, requester);
        // The object is held as a void pointer, and a base class may start at another address than
        // the object itself, so each contract brings its own cast.
        void* cast = binding.contracts[slot.contract].cast(object.get());
        return {std::move(object), cast};
    }

    // Called on the group: injects the new object with whatever else its injection creates, then initialises
    // them if the group has started.
    void Adopt(const std::shared_ptr<void>& object, const detail::Binding& binding) {
        // The identity is compared rather than the binding, because two bindings may hand out the
        // same object.
        if (!known.insert(binding.ops->identity(object.get())).second)
            return;
        records.push_back(Record{object, binding.ops, binding.order, &binding});
        injectQueue.push_back(records.size() - 1);
        // An injection or a start is already under way further up the call stack, and its
        // DrainQueue will reach the new entry.
        if (queueing)
            return;
        queueing = true;
        try {
            DrainQueue();
        } catch (...) {
            // If the flag stayed set, later objects would be queued with nothing left to drain
            // them.
            queueing = false;
            injectQueue.clear();
            throw;
        }
        queueing = false;
        // Before the start, injected objects stay in pending until RunStart initialises them
        // together.
        if (state == State::Started)
            InitialisePending();
    }

    void DrainQueue() {
        // Injection adds to the queue; index, do not iterate.
        for (std::size_t position = 0; position < injectQueue.size(); ++position) {
            const std::size_t recordIndex = injectQueue[position];
            Record& record = records[recordIndex];
            // Fields are resolved from the container that owns the binding, not from the one that
            // asked for the object. A shared object bound in a parent therefore does not pick up
            // bindings of the child that happened to resolve it first.
            record.ops->inject(record.object.get(), *record.binding->owner);
            if (record.binding->afterInject)
                record.binding->afterInject(record.object, *record.binding->owner);
            // Queued for Initialize only after its fields and the afterInject step are done.
            pending.push_back(recordIndex);
        }
        injectQueue.clear();
    }

    void InitialisePending() {
        std::vector<std::size_t> batch;
        // An Initialize may resolve something new, which comes back into this method. Taking the
        // batch out first gives the inner call only the new objects, and those are initialised
        // before the outer loop goes on.
        batch.swap(pending);
        // Order numbers come from the root, so they compare across member containers: objects
        // created in the order 5, 2, 9 are initialised as 2, 5, 9.
        std::stable_sort(batch.begin(), batch.end(),
                         [this](std::size_t a, std::size_t b) { return records[a].order < records[b].order; });
        for (std::size_t recordIndex : batch) {
            Record& record = records[recordIndex];
            if (record.initialised)
                continue;
            record.initialised = true;
            // Entered before Initialize is called, so an object whose Initialize throws halfway
            // still gets its Dispose.
            initOrder.push_back(recordIndex);
            if (IInitializable* initializable = record.ops->initializable(record.object.get())) {
                initializable->Initialize();
            }
        }
    }

    // Called on the group: the start phases for these member containers.
    void RunStart(const std::vector<Container*>& members) {
        try {
            // Checks the bindings of all members before creating anything, so an unfinished
            // binding stops the start before it has made any object.
            for (Container* member : members) {
                for (const detail::Binding& binding : member->impl_->bindings) {
                    if (!binding.produce) {
                        throw ResolveException("The " + BindingText(binding) +
                                               " has nothing to resolve to: give it To<T>(), FromInstance, "
                                               "FromMethod, FromGetter, FromResolve or FromContext");
                    }
                }
            }
            // Holds back injection until the non-lazy objects of all members have been created;
            // DrainQueue below then injects them together.
            queueing = true;
            for (Container* member : members) {
                auto& memberBindings = member->impl_->bindings;
                // Creating an object may add bindings, which invalidates deque iterators but not
                // references. The size is read again on each round, so bindings added on the way
                // are visited too.
                for (std::size_t i = 0; i < memberBindings.size(); ++i) {
                    detail::Binding& binding = memberBindings[i];
                    // Lazy shared bindings and those that make a new object each time are left
                    // until something resolves them.
                    if (binding.single && binding.nonLazy && !binding.instance)
                        member->impl_->Obtain(binding, nullptr);
                }
            }
            DrainQueue();
            queueing = false;
            // Set before initialising, because Adopt looks at it: an object first resolved inside
            // an Initialize is then initialised at once instead of being left in pending.
            state = State::Started;
            InitialisePending();
        } catch (...) {
            queueing = false;
            injectQueue.clear();
            state = State::Failed;
            throw;
        }
    }

    // Disposes the sub-containers that have a life cycle of their own, latest first.
    void DisposeOwnChildren(std::exception_ptr& firstError) {
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            Impl& childImpl = *(*child)->impl_;
            try {
                // A child with its own group disposes itself. One that follows this group has its
                // objects disposed by the group, but may have children with groups of their own,
                // so the search goes on below it. An error is remembered and the remaining
                // children are still handled.
                if (childImpl.group == childImpl.self) {
                    (*child)->Dispose();
                } else {
                    childImpl.DisposeOwnChildren(firstError);
                }
            } catch (...) {
                if (!firstError)
                    firstError = std::current_exception();
            }
        }
    }

    // Keeps the slots of a key in binding order. A new binding has the highest number and goes
    // last, but one that gets its id later may have to go in between: number 2 is placed between 1
    // and 3.
    void AddSlot(const Key& key, Slot slot) {
        std::vector<Slot>& slots = index[key];
        auto position = std::upper_bound(slots.begin(), slots.end(), slot.binding->order,
                                         [](std::uint64_t order, const Slot& s) { return order < s.binding->order; });
        slots.insert(position, slot);
    }

    // The nodes point at the live bindings and wiring records instead of copying them, so the
    // result is valid only while the containers exist.
    detail::WiringContainer WiringTree(std::string label) const {
        detail::WiringContainer node{self, std::move(label), &bindings, &wiring, {}};
        for (std::size_t i = 0; i < children.size(); ++i)
            node.children.push_back(children[i]->impl_->WiringTree(ChildLabel(i)));
        return node;
    }

    // A sub-container is named by the context it is registered as here (the first name of several), else by its
    // place among the sub-containers.
    std::string ChildLabel(std::size_t position) const {
        const std::string* name = nullptr;
        for (const auto& [contextId, context] : contexts) {
            // The contexts are unordered, so the alphabetically smallest name is taken to give the
            // same label each time.
            if (context == children[position].get() && (name == nullptr || contextId < *name))
                name = &contextId;
        }
        return name != nullptr ? *name : "sub-container " + std::to_string(position + 1);
    }

    // Looks the slots up under the current id, so it has to run before the id changes. It may
    // leave an empty list behind, which ResolveErased treats as no binding.
    void RemoveSlots(const detail::Binding& binding) {
        for (const detail::Contract& contract : binding.contracts) {
            auto found = index.find(KeyView{contract.type, binding.id});
            if (found == index.end())
                continue;
            std::erase_if(found->second, [&binding](const Slot& slot) { return slot.binding == &binding; });
        }
    }
};

// Installer

Container& Installer::GetContainer() const {
    // The container is set by Install, so an installer cannot reach it from its constructor.
    if (container_ == nullptr)
        throw std::logic_error("The installer is not being installed into a container");
    return *container_;
}

// Container

Container::Container() : impl_(std::make_unique<Impl>(*this)) {}

Container::~Container() {
    if (impl_->group != this)
        return;  // the parent disposed this container's objects
    // An exception leaving a destructor would end the program, so a failure is only reported on
    // the error stream.
    try {
        Dispose();
    } catch (const std::exception& error) {
        std::cerr << "di::Container: a Dispose failed at teardown: " << error.what() << '\n';
    } catch (...) {
        std::cerr << "di::Container: a Dispose failed at teardown\n";
    }
}

void Container::Install(Installer& installer) {
    CheckUsable();
    installer.container_ = this;
    installer.InstallBindings();
}

// The installer lives as long as the container, not just for the call to InstallBindings.
void Container::KeepInstaller(std::unique_ptr<Installer> installer) {
    impl_->installers.push_back(std::move(installer));
}

detail::Binding& Container::AddBinding() {
    detail::Binding& binding = impl_->bindings.emplace_back();
    binding.owner = this;
    // One counter for the whole tree, so a parent's and a child's bindings can be put in one
    // order.
    binding.order = impl_->root->impl_->nextOrder++;
    return binding;
}

void Container::AddContract(detail::Binding& binding, const std::type_info& type) {
    const std::type_index key(type);
    // Adding the same type twice would give the binding two slots under one key, and a resolve
    // would then call it ambiguous with itself.
    for (const detail::Contract& contract : binding.contracts) {
        if (contract.type == key)
            return;
    }
    binding.contracts.push_back(detail::Contract{key, &type});
    impl_->AddSlot(Key{key, binding.id}, Slot{&binding, binding.contracts.size() - 1});
}

void Container::SetBindingId(detail::Binding& binding, std::string id) {
    // The order matters: the slots are removed under the old id, then the id changes, then they
    // are added under the new one.
    impl_->RemoveSlots(binding);
    binding.id = std::move(id);
    for (std::size_t i = 0; i < binding.contracts.size(); ++i) {
        impl_->AddSlot(Key{binding.contracts[i].type, binding.id}, Slot{&binding, i});
    }
}

Container::Erased Container::ResolveErased(const std::type_info& type, std::string_view id,
                                           const detail::Requester* requester, bool optional) {
    CheckUsable();
    const KeyView key{std::type_index(type), id};
    // The nearest container with a match decides. Its binding hides those of the parents, so
    // ambiguity can arise only between bindings of the same container.
    for (Container* container = this; container != nullptr; container = container->impl_->parent) {
        auto found = container->impl_->index.find(key);
        if (found == container->impl_->index.end() || found->second.empty())
            continue;
        const std::vector<Slot>& slots = found->second;
        if (slots.size() > 1) {
            std::string boundTo;
            for (const Slot& slot : slots) {
                if (!boundTo.empty())
                    boundTo += ", ";
                boundTo += slot.binding->objectType ? Quoted(*slot.binding->objectType) : std::string("nothing");
            }
            throw ResolveException("Ambiguous resolve of " + KeyText(type, id) + RequesterSuffix(requester) + ": " +
                                   std::to_string(slots.size()) + " bindings match (bound to " + boundTo + ")");
        }
        if (requester != nullptr && requester->isField) {
            // Only fields are recorded, and in the asking container, even when the binding belongs
            // to a parent.
            impl_->wiring.Record(*requester, detail::FieldKind::One, optional, slots.front().binding,
                                 slots.front().contract, type, id);
        }
        // The owner provides the object, so a shared object is created, injected and kept where it
        // was bound, whichever descendant asks.
        return slots.front().binding->owner->impl_->Provide(slots.front(), requester);
    }
    if (optional) {
        // An optional field that found nothing is recorded too, with no binding, so it still shows
        // in the wiring.
        if (requester != nullptr && requester->isField)
            impl_->wiring.Record(*requester, detail::FieldKind::One, true, nullptr, 0, type, id);
        return {};
    }
    throw ResolveException("Unable to resolve " + KeyText(type, id) + RequesterSuffix(requester));
}

// Collects matches from this container and all its ancestors, where ResolveErased stops at the
// nearest. If the child has binding 7 and the parent 2 and 4, they are gathered as 7, 2, 4 and
// returned as 2, 4, 7. No match gives an empty list, not an error.
std::vector<Container::Erased> Container::ResolveAllErased(const std::type_info& type, std::string_view id,
                                                           const detail::Requester* requester) {
    CheckUsable();
    const KeyView key{std::type_index(type), id};
    std::vector<Slot> slots;
    for (Container* container = this; container != nullptr; container = container->impl_->parent) {
        auto found = container->impl_->index.find(key);
        if (found != container->impl_->index.end())
            slots.insert(slots.end(), found->second.begin(), found->second.end());
    }
    std::stable_sort(slots.begin(), slots.end(),
                     [](const Slot& a, const Slot& b) { return a.binding->order < b.binding->order; });
    if (requester != nullptr && requester->isField) {
        for (const Slot& slot : slots)
            impl_->wiring.Record(*requester, detail::FieldKind::List, false, slot.binding, slot.contract, type, id);
        if (slots.empty())
            impl_->wiring.Record(*requester, detail::FieldKind::List, false, nullptr, 0, type, id);
    }
    std::vector<Erased> result;
    result.reserve(slots.size());
    // The slots are a copy of the index entries, so bindings added while these objects are created
    // do not disturb the loop.
    for (const Slot& slot : slots)
        result.push_back(slot.binding->owner->impl_->Provide(slot, requester));
    return result;
}

// Remembers an object whose fields must be emptied at teardown. Expired entries are swept out when
// the list reaches its limit, and the limit is then set to twice the survivors but at least 64: 50
// survivors give 100, 10 give 64. The sweeps thus stay rare as the list grows.
void Container::Track(const std::shared_ptr<void>& object, void (*clear)(void*)) {
    Impl& group = impl_->Group();
    if (group.tracked.size() >= group.compactTrackedAt) {
        std::erase_if(group.tracked, [](const Tracked& entry) { return entry.object.expired(); });
        group.compactTrackedAt = std::max<std::size_t>(64, group.tracked.size() * 2);
    }
    group.tracked.push_back(Tracked{object, clear});
}

void Container::RecordContainerField(const detail::Requester& requester) {
    impl_->wiring.Record(requester, detail::FieldKind::Container, false, nullptr, 0, typeid(Container), {});
}

void Container::WriteWiringGraph(std::ostream& out) const {
    // Starts at the root, so the whole tree is written whichever container was asked.
    detail::WriteWiringGraph(out, impl_->root->impl_->WiringTree("root"), *this);
}

void Container::CheckUsable() const {
    impl_->CheckUsable();
}

void Container::Start() {
    if (impl_->group != this)
        throw std::logic_error("This sub-container starts with its parent");
    if (impl_->state == State::Disposed)
        throw std::logic_error("The container was disposed");
    if (impl_->state != State::Building)
        throw std::logic_error("The container was started already");
    // Taken at this moment: a sub-container that joins later is started by
    // StartAndDisposeWithParent.
    std::vector<Container*> members;
    impl_->CollectMembers(this, members);
    impl_->RunStart(members);
}

void Container::Dispose() {
    if (impl_->group != this)
        throw std::logic_error("This sub-container is disposed with its parent");
    Impl& impl = *impl_;
    if (impl.state == State::Disposed)
        return;
    // Set before anything is disposed, so a second call from inside a Dispose returns at once and
    // resolving from there throws.
    impl.state = State::Disposed;

    std::exception_ptr firstError;
    impl.DisposeOwnChildren(firstError);
    // The reverse of the order of initialisation, so an object is disposed before those that were
    // initialised ahead of it. Objects that did not get as far as Initialize are not in this list;
    // they are only cleared below.
    for (auto position = impl.initOrder.rbegin(); position != impl.initOrder.rend(); ++position) {
        Record& record = impl.records[*position];
        if (IDisposable* disposable = record.ops->disposable(record.object.get())) {
            try {
                disposable->Dispose();
            } catch (...) {
                if (!firstError)
                    firstError = std::current_exception();
            }
        }
    }
    // Fields are emptied only after all the Dispose calls, which may still use them. Emptying them
    // also releases objects that hold each other through shared pointers.
    for (Record& record : impl.records)
        record.ops->clear(record.object.get());
    for (Tracked& entry : impl.tracked) {
        if (std::shared_ptr<void> object = entry.object.lock())
            entry.clear(object.get());
    }
    impl.tracked.clear();
    // Only the first error is passed on, and only once the teardown is complete.
    if (firstError)
        std::rethrow_exception(firstError);
}

bool Container::IsStarted() const {
    return impl_->Group().state == State::Started;
}

bool Container::IsDisposed() const {
    return impl_->Group().state == State::Disposed;
}

// A new sub-container is its own group: it must be started by itself, unless
// StartAndDisposeWithParent joins it to the parent. The parent owns it, and the reference stays
// valid while the parent exists.
Container& Container::CreateSubContainer() {
    CheckUsable();
    auto child = std::make_unique<Container>();
    child->impl_->parent = this;
    child->impl_->root = impl_->root;
    Container& result = *child;
    impl_->children.push_back(std::move(child));
    return result;
}

Container& Container::CreateSubContainer(std::string contextId) {
    Container& child = CreateSubContainer();
    RegisterContext(std::move(contextId), child);
    return child;
}

void Container::StartAndDisposeWithParent() {
    Impl& impl = *impl_;
    if (impl.parent == nullptr)
        throw std::logic_error("Only a sub-container can start with its parent");
    // Already joined, so a second call changes nothing.
    if (impl.group != this)
        return;
    if (impl.state != State::Building)
        throw std::logic_error("The sub-container has started or ended on its own");
    // The parent may itself follow another container, so the group to join is the parent's group,
    // not the parent.
    Container* newGroup = impl.parent->impl_->group;
    Impl& target = *newGroup->impl_;
    target.self->CheckUsable();
    if (target.queueing)
        throw std::logic_error("A sub-container cannot join its parent while the parent injects");

    std::vector<Container*> members;
    // Descendants that had joined this container move along with it; those with a group of their
    // own stay as they are.
    impl.CollectMembers(this, members);
    for (Container* member : members)
        member->impl_->group = newGroup;
    // Objects made before joining were injected already; they wait for Initialize in the parent's order.
    for (Record& record : impl.records) {
        // An object the parent's group already knows is dropped here, or it would be initialised
        // and disposed twice.
        if (!target.known.insert(record.ops->identity(record.object.get())).second)
            continue;
        target.records.push_back(std::move(record));
        target.pending.push_back(target.records.size() - 1);
    }
    target.tracked.insert(target.tracked.end(), impl.tracked.begin(), impl.tracked.end());
    // The new group is now responsible for these objects. What stayed here would be a second,
    // stale list of them.
    impl.records.clear();
    impl.pending.clear();
    impl.known.clear();
    impl.tracked.clear();

    // A group that is already running starts the newcomers at once and only them. If that fails,
    // the whole group is marked as failed, the parent included.
    if (target.state == State::Started)
        target.RunStart(members);
}

Container* Container::Parent() const {
    return impl_->parent;
}

void Container::RegisterContext(std::string contextId, Container& context) {
    CheckUsable();
    // Only this container is checked. The same name may exist in a parent, and FindContext then
    // returns the nearer one.
    if (impl_->contexts.contains(contextId)) {
        throw std::invalid_argument("A context \"" + contextId + "\" is registered already");
    }
    impl_->contexts.emplace(std::move(contextId), &context);
}

// An unknown name is ignored, and the state is not checked, so this can also be called during or
// after disposal.
void Container::UnregisterContext(std::string_view contextId) {
    auto found = impl_->contexts.find(contextId);
    if (found != impl_->contexts.end())
        impl_->contexts.erase(found);
}

Container* Container::FindContext(std::string_view contextId) const {
    for (const Container* container = this; container != nullptr; container = container->impl_->parent) {
        auto found = container->impl_->contexts.find(contextId);
        if (found != container->impl_->contexts.end())
            return found->second;
    }
    return nullptr;
}

void Container::ThrowMissingContext(const std::type_info& type, std::string_view contextId,
                                    const detail::Requester* requester) {
    throw ResolveException("Unable to resolve " + KeyText(type, {}) + RequesterSuffix(requester) + ": no context \"" +
                           std::string(contextId) + "\" is registered");
}

void Container::ThrowNoObject(const std::type_info& type, const detail::Requester* requester) {
    throw ResolveException("The method bound for '" + TypeName(type) + "' returned no object" +
                           RequesterSuffix(requester));
}

void Container::ThrowNoDefaultConstructor(const std::type_info& type, const detail::Requester* requester) {
    throw ResolveException("Unable to create " + Quoted(type) + RequesterSuffix(requester) +
                           ": it has no default constructor; give its arguments with WithArguments");
}

}  // namespace di
