#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/di/injection.h"
#include "platform/di/lifecycle.h"
#include "platform/di/memory_pool.h"
#include "platform/di/type_name.h"

// The dependency-injection container. Installers bind contract types to what provides them; Start then builds the
// object graph in phases: every single instance marked NonLazy is created, every created object's fields are
// injected (after all construction, so objects may refer to each other in cycles), then Initialize runs on every
// object that implements IInitializable, in binding order. Dispose (or the destructor) calls Dispose on every
// IDisposable in the reverse order, each object once.

namespace di {

class Container;

// A lookup that cannot be answered: nothing bound, several bindings where one was asked for, a missing context.
// The message names the type, the identifier and the object whose field asked.
class ResolveException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A unit of bindings. Container::Install hands it the container and runs InstallBindings at once, so bindings
// keep the order of the Install calls; an installer may install others.
class Installer {
public:
    virtual ~Installer() = default;
    virtual void InstallBindings() = 0;

protected:
    Installer() = default;
    // The container being installed into.
    Container& GetContainer() const;

private:
    friend class Container;
    Container* container_ = nullptr;
};

namespace detail {

class Injector;

// Who asked for a lookup: the injected object's type and the position of its field in the DI_INJECT list.
struct Requester {
    const std::type_info* type = nullptr;
    const char* fieldNames = nullptr;
    std::size_t fieldIndex = 0;
    // The field's own lookup, which the wiring graph records; not the lookups a provider makes on its behalf.
    bool isField = false;
};

// The requester a provider passes on to its own lookups: named in their errors, kept out of the wiring graph.
inline Requester OnBehalfOf(const Requester* requester) {
    Requester passed = requester != nullptr ? *requester : Requester{};
    passed.isField = false;
    return passed;
}

// "Bar.foo" for a requester, "" for none.
std::string DescribeRequester(const Requester* requester);
// The field's name out of the DI_INJECT text, for error messages.
std::string FieldName(const char* fieldNames, std::size_t index);

using CastFn = void* (*)(void*);

template <class TFrom, class TTo>
void* Upcast(void* object) {
    return static_cast<TTo*>(static_cast<TFrom*>(object));
}

// What the container does with an object of a static type it knows.
struct ObjectOps {
    const std::type_info* type;
    bool hasFields;
    void (*inject)(void* object, Container& container);
    void (*clear)(void* object);
    IInitializable* (*initializable)(void* object);
    IDisposable* (*disposable)(void* object);
    const void* (*identity)(void* object);
};

template <class T>
const ObjectOps* OpsFor();

struct Contract {
    std::type_index type;
    const std::type_info* info;
    CastFn cast = nullptr;
};

using Producer = std::function<std::shared_ptr<void>(Container&, const Requester*)>;

enum class ProviderKind : std::uint8_t { None, Type, Instance, Method, Getter, Resolve, Context, Pool };

// What hands a binding's object out, as the wiring graph names it.
struct Provider {
    ProviderKind kind = ProviderKind::None;
    const std::type_info* type = nullptr;    // the object's class (an instance's own class when polymorphic)
    const std::type_info* source = nullptr;  // getter, resolve, context: the type they look up
    std::string sourceId;                    // resolve: the identifier looked up; context: the context's name
};

struct Binding {
    Container* owner = nullptr;
    std::uint64_t order = 0;
    std::string id;
    std::vector<Contract> contracts;
    Producer produce;                            // empty: nothing to resolve to
    const std::type_info* objectType = nullptr;  // the static type of what produce returns
    const ObjectOps* ops = nullptr;              // set when the container injects, starts and disposes the object
    std::function<void(const std::shared_ptr<void>&, Container&)> afterInject;
    Provider provider;
    bool single = true;
    bool nonLazy = false;
    bool creating = false;
    std::shared_ptr<void> instance;
};

template <class T>
struct SharedPtrTraits : std::false_type {};
template <class U>
struct SharedPtrTraits<std::shared_ptr<U>> : std::true_type {
    using Element = U;
};

template <class T>
struct SharedVectorTraits : std::false_type {};
template <class U, class A>
struct SharedVectorTraits<std::vector<std::shared_ptr<U>, A>> : std::true_type {
    using Element = U;
};

template <class... Ts>
struct FirstOf {
    using type = void;
};
template <class T, class... Ts>
struct FirstOf<T, Ts...> {
    using type = T;
};

template <class T, class TContract>
constexpr void CheckContract() {
    static_assert(std::is_same_v<std::remove_cv_t<T>, std::remove_cv_t<TContract>> ||
                      std::is_convertible_v<T*, std::remove_cv_t<TContract>*>,
                  "the bound type must be the contract type or derive from it publicly and unambiguously");
}

template <class T>
inline constexpr bool kDependentFalse = false;

}  // namespace detail

// Options shared by every binder. Methods return the binder itself, so calls chain.
template <class Self>
class BindingOptions {
public:
    // Registers the binding under this identifier: found only by lookups that give the same identifier.
    Self& WithId(std::string id);
    // Creates the object when the container starts, whether or not anybody asks; implies a single instance.
    Self& NonLazy();
    // One object for every consumer. Type, instance and pool bindings always are; method, getter, resolve and
    // context bindings look up afresh for every consumer unless this is called.
    Self& AsSingle();

protected:
    BindingOptions(Container& container, detail::Binding& binding) : container_(&container), binding_(&binding) {}

    Container* container_;
    detail::Binding* binding_;
};

// The binder once a target is chosen: only options remain.
class TargetBinder : public BindingOptions<TargetBinder> {
public:
    TargetBinder(Container& container, detail::Binding& binding) : BindingOptions(container, binding) {}
};

// The binder of a binding to a class that the container creates.
template <class T>
class TypeBinder : public BindingOptions<TypeBinder<T>> {
public:
    TypeBinder(Container& container, detail::Binding& binding) : BindingOptions<TypeBinder<T>>(container, binding) {}

    // Creates the object with these constructor arguments (copied) instead of its default constructor.
    template <class... TArgs>
    TypeBinder& WithArguments(TArgs&&... args);
};

// The binder Bind<TContracts...>() returns: choose what the contracts resolve to.
template <class... TContracts>
class ContractBinder : public BindingOptions<ContractBinder<TContracts...>> {
    using First = typename detail::FirstOf<TContracts...>::type;

public:
    ContractBinder(Container& container, detail::Binding& binding)
        : BindingOptions<ContractBinder<TContracts...>>(container, binding) {}

    // A single instance of T, created by the container and injected.
    template <class T>
    TypeBinder<T> To();
    // Bind<Foo>().WithArguments(...): the bound class itself, made with these constructor arguments.
    template <class... TArgs>
    TypeBinder<First> WithArguments(TArgs&&... args);
    // The given object, injected, started and disposed like a created one (once, however often it is bound).
    template <class T>
    TargetBinder FromInstance(std::shared_ptr<T> instance);
    // What the method returns: method(Container&) or method(). The container neither injects nor starts it.
    template <class TMethod>
    TargetBinder FromMethod(TMethod method);
    // What getter(source) returns, source being the one binding of TSource: forwards a member of another object.
    template <class TSource, class TGetter>
    TargetBinder FromGetter(TGetter getter);
    // The object of another binding: the binding of TSource under `id`.
    template <class TSource = First>
    TargetBinder FromResolve(std::string id = {});
    // TSource resolved from the container registered as the context `contextId` (see RegisterContext).
    template <class TSource = First>
    TargetBinder FromContext(std::string contextId);

private:
    template <class TObject>
    void SetTarget(detail::Producer produce, const detail::ObjectOps* ops, bool single, detail::ProviderKind kind,
                   const std::type_info* source = nullptr, std::string sourceId = {});
};

// The binder of a memory pool: initial size, maximum size and item factory.
template <class TPool>
class MemoryPoolBinder : public BindingOptions<MemoryPoolBinder<TPool>> {
public:
    using Item = typename TPool::PoolItem;
    using ItemFactory = std::function<std::shared_ptr<Item>(Container&)>;

    MemoryPoolBinder(Container& container, detail::Binding& binding);

    // Items created as soon as the pool is.
    MemoryPoolBinder& WithInitialSize(std::size_t size);
    // The most items the pool may hold; a spawn beyond it fails with MemoryPoolException.
    MemoryPoolBinder& WithMaxSize(std::size_t size);
    // How an item is made: factory(Container&) or factory(). Without one, each item is Instantiate<Item>().
    template <class TFactory>
    MemoryPoolBinder& FromFactory(TFactory factory);

private:
    struct Settings {
        std::size_t initialSize = 0;
        std::size_t maxSize = TPool::Unbounded;
        ItemFactory factory;
    };
    std::shared_ptr<Settings> settings_;
};

class Container {
public:
    Container();
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // Installers

    // Creates the installer with these arguments and runs it now. The container keeps it alive.
    template <class TInstaller, class... TArgs>
    TInstaller& Install(TArgs&&... args);
    // Runs an installer the caller owns; it must outlive the container if its bindings refer to it.
    void Install(Installer& installer);

    // Bindings

    // One binding under all these contract types; each resolves to the same object. Bind<Foo>() alone binds the
    // class to itself.
    template <class... TContracts>
    ContractBinder<TContracts...> Bind();
    // T under the contracts it declares (ContractsOf<T>), not under T itself.
    template <class T>
    TypeBinder<T> BindContracts();
    // T under the contracts it declares and under T itself.
    template <class T>
    TypeBinder<T> BindContractsAndSelf();
    // The object under its own static type only.
    template <class T>
    TargetBinder BindInstance(std::shared_ptr<T> instance);
    // The object under its class and every contract it declares.
    template <class T>
    TargetBinder BindInstanceWithContracts(std::shared_ptr<T> instance);
    // A pool (MemoryPool<...> or a class derived from it) under its class, its spawning interface
    // IMemoryPool<...>, IDespawnableMemoryPool<Item> and any extra contracts given.
    template <class TPool, class... TExtraContracts>
    MemoryPoolBinder<TPool> BindMemoryPool();

    // Lookups. Lookups without an identifier see only bindings without one; a sub-container sees its parent's
    // bindings behind its own.

    // The one binding of T; ResolveException when there is none or several.
    template <class T>
    std::shared_ptr<T> Resolve(std::string_view id = {});
    // The one binding of T, or empty when there is none; several are still an error.
    template <class T>
    std::shared_ptr<T> TryResolve(std::string_view id = {});
    // Every binding of T, this container's and its ancestors', in binding order.
    template <class T>
    std::vector<std::shared_ptr<T>> ResolveAll(std::string_view id = {});
    // Creates and injects an object that no binding holds; the container does not start or dispose it.
    template <class T, class... TArgs>
    std::shared_ptr<T> Instantiate(TArgs&&... args);
    // Injects the declared fields of an object made elsewhere.
    template <class T>
    void Inject(const std::shared_ptr<T>& object);

    // Life cycle

    // Creates the NonLazy singles, injects, then initialises in binding order. Once.
    void Start();
    // Disposes in the reverse of initialisation order, then clears the fields it injected so that cycles between
    // objects do not keep them alive. Later lookups fail. Idempotent; the destructor calls it.
    void Dispose();
    bool IsStarted() const;
    bool IsDisposed() const;

    // Sub-containers and contexts

    // A child that sees this container's bindings; owned by this container, it lives as long. It starts on its
    // own (Start) unless StartAndDisposeWithParent is called.
    Container& CreateSubContainer();
    // The same, also registered here as the context `contextId`.
    Container& CreateSubContainer(std::string contextId);
    // Makes this sub-container start and dispose with its parent: its objects join the parent's initialisation
    // and disposal order. When the parent has started already, this container starts now.
    void StartAndDisposeWithParent();
    Container* Parent() const;
    // Names a container so that bindings can resolve from it (FromContext). Found from this container and its
    // descendants.
    void RegisterContext(std::string contextId, Container& context);
    void UnregisterContext(std::string_view contextId);
    // The context registered under this identifier here or in an ancestor; nullptr when there is none.
    Container* FindContext(std::string_view contextId) const;

    // Diagnostics

    // Writes the bindings of this container and its sub-containers as a Graphviz graph: provider -> contract ->
    // consumer, each consumer edge naming the injected field. Consumers are the classes whose fields were injected
    // so far, so call it after Start. The text is the same from run to run; docs/container.md describes it.
    void WriteWiringGraph(std::ostream& out) const;

private:
    template <class>
    friend class BindingOptions;
    template <class...>
    friend class ContractBinder;
    template <class>
    friend class MemoryPoolBinder;
    friend class detail::Injector;

    struct Impl;
    struct Erased {
        std::shared_ptr<void> owner;
        void* object = nullptr;
    };

    template <class T>
    std::shared_ptr<T> ResolveFor(std::string_view id, const detail::Requester* requester, bool optional);
    template <class T>
    std::vector<std::shared_ptr<T>> ResolveAllFor(std::string_view id, const detail::Requester* requester);
    template <class T>
    void InjectInto(const std::shared_ptr<T>& object);

    Erased ResolveErased(const std::type_info& type, std::string_view id, const detail::Requester* requester,
                         bool optional);
    std::vector<Erased> ResolveAllErased(const std::type_info& type, std::string_view id,
                                         const detail::Requester* requester);
    void KeepInstaller(std::unique_ptr<Installer> installer);
    detail::Binding& AddBinding();
    void AddContract(detail::Binding& binding, const std::type_info& type);
    void SetBindingId(detail::Binding& binding, std::string id);
    void Track(const std::shared_ptr<void>& object, void (*clear)(void*));
    void RecordContainerField(const detail::Requester& requester);
    void CheckUsable() const;
    [[noreturn]] static void ThrowMissingContext(const std::type_info& type, std::string_view contextId,
                                                 const detail::Requester* requester);
    [[noreturn]] static void ThrowNoObject(const std::type_info& type, const detail::Requester* requester);
    [[noreturn]] static void ThrowNoDefaultConstructor(const std::type_info& type, const detail::Requester* requester);

    std::unique_ptr<Impl> impl_;
};

namespace detail {

// Sets the declared fields of one object from a container.
class Injector {
public:
    Injector(Container& container, const std::type_info& owner) : container_(container), owner_(&owner) {}

    template <class... TFields>
    void Fields(const char* names, TFields&&... fields) {
        std::size_t index = 0;
        (Inject(AsFieldSpec(std::forward<TFields>(fields)), names, index++), ...);
    }

private:
    template <class T>
    void Inject(FieldSpec<T> entry, const char* names, std::size_t index) {
        const Requester requester{owner_, names, index, true};
        if constexpr (SharedPtrTraits<T>::value) {
            using Element = typename SharedPtrTraits<T>::Element;
            entry.field = container_.ResolveFor<Element>(entry.id, &requester, entry.optional);
        } else if constexpr (SharedVectorTraits<T>::value) {
            using Element = typename SharedVectorTraits<T>::Element;
            auto all = container_.ResolveAllFor<Element>(entry.id, &requester);
            entry.field.assign(all.begin(), all.end());
        } else if constexpr (std::is_same_v<T, Container*>) {
            entry.field = &container_;
            container_.RecordContainerField(requester);
        } else {
            static_assert(kDependentFalse<T>,
                          "an injected field is a std::shared_ptr<T> (one binding), a std::vector<std::shared_ptr<T>> "
                          "(every binding) or a di::Container*");
        }
    }

    Container& container_;
    const std::type_info* owner_;
};

// Empties the declared fields of an object at teardown.
class Clearer {
public:
    template <class... TFields>
    void Fields(const char*, TFields&&... fields) {
        (Clear(AsFieldSpec(std::forward<TFields>(fields)).field), ...);
    }

private:
    template <class T>
    static void Clear(T& field) {
        field = T{};
    }
};

template <class T>
void InjectObject(void* object, Container& container) {
    if constexpr (Access::HasFields<T>) {
        Injector injector(container, typeid(T));
        Access::VisitFields(*static_cast<T*>(object), injector);
    }
}

template <class T>
void ClearObject(void* object) {
    if constexpr (Access::HasFields<T>) {
        Clearer clearer;
        Access::VisitFields(*static_cast<T*>(object), clearer);
    }
}

// Static when the type says so; otherwise the object may still implement it (an instance bound by interface).
template <class TInterface, class T>
TInterface* CastToLifecycle(void* object) {
    if constexpr (std::is_convertible_v<T*, TInterface*>) {
        return static_cast<T*>(object);
    } else if constexpr (std::is_base_of_v<TInterface, T>) {
        return nullptr;  // a private or ambiguous base: not the container's business (and no cast compiles)
    } else if constexpr (std::is_polymorphic_v<T>) {
        return dynamic_cast<TInterface*>(static_cast<T*>(object));
    } else {
        return nullptr;
    }
}

// The address of the whole object, so one object bound twice is started once.
template <class T>
const void* IdentityOf(void* object) {
    if constexpr (std::is_polymorphic_v<T>) {
        return dynamic_cast<const void*>(static_cast<T*>(object));
    } else {
        return object;
    }
}

template <class T>
const ObjectOps* OpsFor() {
    static const ObjectOps ops{&typeid(T),
                               Access::HasFields<T>,
                               &InjectObject<T>,
                               &ClearObject<T>,
                               &CastToLifecycle<IInitializable, T>,
                               &CastToLifecycle<IDisposable, T>,
                               &IdentityOf<T>};
    return &ops;
}

}  // namespace detail

// BindingOptions

template <class Self>
Self& BindingOptions<Self>::WithId(std::string id) {
    container_->SetBindingId(*binding_, std::move(id));
    return static_cast<Self&>(*this);
}

template <class Self>
Self& BindingOptions<Self>::NonLazy() {
    binding_->nonLazy = true;
    binding_->single = true;
    return static_cast<Self&>(*this);
}

template <class Self>
Self& BindingOptions<Self>::AsSingle() {
    binding_->single = true;
    return static_cast<Self&>(*this);
}

// TypeBinder

template <class T>
template <class... TArgs>
TypeBinder<T>& TypeBinder<T>::WithArguments(TArgs&&... args) {
    static_assert(std::is_constructible_v<T, const std::decay_t<TArgs>&...>,
                  "the class has no constructor taking these arguments");
    this->binding_->produce = [arguments = std::make_tuple(std::decay_t<TArgs>(std::forward<TArgs>(args))...)](
                                  Container&, const detail::Requester*) -> std::shared_ptr<void> {
        return std::apply([](const auto&... values) { return std::make_shared<T>(values...); }, arguments);
    };
    return *this;
}

// ContractBinder

template <class... TContracts>
template <class TObject>
void ContractBinder<TContracts...>::SetTarget(detail::Producer produce, const detail::ObjectOps* ops, bool single,
                                              detail::ProviderKind kind, const std::type_info* source,
                                              std::string sourceId) {
    (detail::CheckContract<TObject, TContracts>(), ...);
    detail::Binding& binding = *this->binding_;
    binding.produce = std::move(produce);
    binding.objectType = &typeid(TObject);
    binding.provider = detail::Provider{kind, &typeid(TObject), source, std::move(sourceId)};
    binding.ops = ops;
    binding.afterInject = nullptr;
    binding.single = single;
    binding.instance.reset();
    auto setCast = [&binding](const std::type_info& type, detail::CastFn cast) {
        for (auto& contract : binding.contracts) {
            if (contract.type == std::type_index(type))
                contract.cast = cast;
        }
    };
    (setCast(typeid(TContracts), &detail::Upcast<TObject, std::remove_cv_t<TContracts>>), ...);
}

template <class... TContracts>
template <class T>
TypeBinder<T> ContractBinder<TContracts...>::To() {
    static_assert(std::is_class_v<T> && !std::is_abstract_v<T>, "To<T>() needs a class the container can create");
    // A plain function pointer: std::function then needs no instantiation per bound class.
    std::shared_ptr<void> (*create)(Container&, const detail::Requester*) =
        [](Container&, const detail::Requester* requester) -> std::shared_ptr<void> {
        if constexpr (std::is_default_constructible_v<T>) {
            return std::make_shared<T>();
        } else {
            Container::ThrowNoDefaultConstructor(typeid(T), requester);
        }
    };
    SetTarget<T>(create, detail::OpsFor<T>(), true, detail::ProviderKind::Type);
    return TypeBinder<T>(*this->container_, *this->binding_);
}

template <class... TContracts>
template <class... TArgs>
TypeBinder<typename ContractBinder<TContracts...>::First> ContractBinder<TContracts...>::WithArguments(
    TArgs&&... args) {
    static_assert(sizeof...(TContracts) == 1, "WithArguments without To<T>() needs exactly one contract");
    return To<First>().WithArguments(std::forward<TArgs>(args)...);
}

template <class... TContracts>
template <class T>
TargetBinder ContractBinder<TContracts...>::FromInstance(std::shared_ptr<T> instance) {
    using Object = std::remove_const_t<T>;
    if (!instance)
        throw std::invalid_argument("FromInstance of '" + TypeName<Object>() + "' was given no object");
    const std::type_info* type = &typeid(Object);
    if constexpr (std::is_polymorphic_v<Object>) {
        const Object& dynamic = *instance;
        type = &typeid(dynamic);
    }
    std::shared_ptr<void> object = std::const_pointer_cast<Object>(std::move(instance));
    SetTarget<Object>([object](Container&, const detail::Requester*) { return object; }, detail::OpsFor<Object>(), true,
                      detail::ProviderKind::Instance);
    this->binding_->provider.type = type;  // the graph names the object's own class
    this->binding_->nonLazy = true;
    return TargetBinder(*this->container_, *this->binding_);
}

template <class... TContracts>
template <class TMethod>
TargetBinder ContractBinder<TContracts...>::FromMethod(TMethod method) {
    constexpr bool takesContainer = std::is_invocable_v<TMethod&, Container&>;
    using Result = typename std::conditional_t<takesContainer, std::invoke_result<TMethod&, Container&>,
                                               std::invoke_result<TMethod&>>::type;
    static_assert(detail::SharedPtrTraits<Result>::value, "the method returns a std::shared_ptr");
    using Object = std::remove_const_t<typename detail::SharedPtrTraits<Result>::Element>;
    SetTarget<Object>(
        [method = std::move(method)](Container& container,
                                     const detail::Requester* requester) mutable -> std::shared_ptr<void> {
            Result result = [&] {
                if constexpr (takesContainer) {
                    return method(container);
                } else {
                    return method();
                }
            }();
            if (!result)
                Container::ThrowNoObject(typeid(Object), requester);
            return std::const_pointer_cast<Object>(std::move(result));
        },
        nullptr, false, detail::ProviderKind::Method);
    return TargetBinder(*this->container_, *this->binding_);
}

template <class... TContracts>
template <class TSource, class TGetter>
TargetBinder ContractBinder<TContracts...>::FromGetter(TGetter getter) {
    using Result = std::invoke_result_t<TGetter&, TSource&>;
    static_assert(detail::SharedPtrTraits<Result>::value, "the getter returns a std::shared_ptr");
    using Object = std::remove_const_t<typename detail::SharedPtrTraits<Result>::Element>;
    SetTarget<Object>(
        [getter = std::move(getter)](Container& container,
                                     const detail::Requester* requester) mutable -> std::shared_ptr<void> {
            const detail::Requester onBehalf = detail::OnBehalfOf(requester);
            std::shared_ptr<TSource> source = container.ResolveFor<TSource>({}, &onBehalf, false);
            Result result = getter(*source);
            if (!result)
                Container::ThrowNoObject(typeid(Object), requester);
            return std::const_pointer_cast<Object>(std::move(result));
        },
        nullptr, false, detail::ProviderKind::Getter, &typeid(TSource));
    return TargetBinder(*this->container_, *this->binding_);
}

template <class... TContracts>
template <class TSource>
TargetBinder ContractBinder<TContracts...>::FromResolve(std::string id) {
    static_assert(!std::is_void_v<TSource>, "FromResolve needs a source type");
    using Object = std::remove_const_t<TSource>;
    SetTarget<Object>(
        [id](Container& container, const detail::Requester* requester) -> std::shared_ptr<void> {
            const detail::Requester onBehalf = detail::OnBehalfOf(requester);
            return std::const_pointer_cast<Object>(container.ResolveFor<TSource>(id, &onBehalf, false));
        },
        nullptr, false, detail::ProviderKind::Resolve, &typeid(TSource), id);
    return TargetBinder(*this->container_, *this->binding_);
}

template <class... TContracts>
template <class TSource>
TargetBinder ContractBinder<TContracts...>::FromContext(std::string contextId) {
    static_assert(!std::is_void_v<TSource>, "FromContext needs a source type");
    using Object = std::remove_const_t<TSource>;
    SetTarget<Object>(
        [contextId](Container& container, const detail::Requester* requester) -> std::shared_ptr<void> {
            Container* context = container.FindContext(contextId);
            if (context == nullptr)
                Container::ThrowMissingContext(typeid(TSource), contextId, requester);
            const detail::Requester onBehalf = detail::OnBehalfOf(requester);
            return std::const_pointer_cast<Object>(context->ResolveFor<TSource>({}, &onBehalf, false));
        },
        nullptr, false, detail::ProviderKind::Context, &typeid(TSource), contextId);
    return TargetBinder(*this->container_, *this->binding_);
}

// MemoryPoolBinder

template <class TPool>
MemoryPoolBinder<TPool>::MemoryPoolBinder(Container& container, detail::Binding& binding)
    : BindingOptions<MemoryPoolBinder<TPool>>(container, binding), settings_(std::make_shared<Settings>()) {
    // The pool is set up after its own injection, so that hooks of a derived pool may use its injected fields.
    binding.afterInject = [settings = settings_](const std::shared_ptr<void>& object, Container& owner) {
        auto* pool = static_cast<TPool*>(object.get());
        Container* factoryContainer = &owner;
        if (settings->factory) {
            pool->SetFactory([factory = settings->factory, factoryContainer] { return factory(*factoryContainer); });
        } else if constexpr (std::is_default_constructible_v<Item>) {
            pool->SetFactory([factoryContainer] { return factoryContainer->Instantiate<Item>(); });
        }
        pool->SetMaxSize(settings->maxSize);
        pool->Prewarm(settings->initialSize);
    };
}

template <class TPool>
MemoryPoolBinder<TPool>& MemoryPoolBinder<TPool>::WithInitialSize(std::size_t size) {
    settings_->initialSize = size;
    return *this;
}

template <class TPool>
MemoryPoolBinder<TPool>& MemoryPoolBinder<TPool>::WithMaxSize(std::size_t size) {
    settings_->maxSize = size;
    return *this;
}

template <class TPool>
template <class TFactory>
MemoryPoolBinder<TPool>& MemoryPoolBinder<TPool>::FromFactory(TFactory factory) {
    if constexpr (std::is_invocable_v<TFactory&, Container&>) {
        settings_->factory = std::move(factory);
    } else {
        static_assert(std::is_invocable_v<TFactory&>, "the factory is factory(Container&) or factory()");
        settings_->factory = [factory = std::move(factory)](Container&) mutable { return factory(); };
    }
    return *this;
}

// Container

template <class TInstaller, class... TArgs>
TInstaller& Container::Install(TArgs&&... args) {
    static_assert(std::is_base_of_v<Installer, TInstaller>, "Install<T>() needs a class derived from di::Installer");
    auto installer = std::make_unique<TInstaller>(std::forward<TArgs>(args)...);
    TInstaller& result = *installer;
    KeepInstaller(std::move(installer));
    Install(static_cast<Installer&>(result));
    return result;
}

template <class... TContracts>
ContractBinder<TContracts...> Container::Bind() {
    CheckUsable();
    detail::Binding& binding = AddBinding();
    (AddContract(binding, typeid(TContracts)), ...);
    ContractBinder<TContracts...> binder(*this, binding);
    if constexpr (sizeof...(TContracts) == 1) {
        using Only = typename detail::FirstOf<TContracts...>::type;
        if constexpr (std::is_class_v<Only> && !std::is_abstract_v<Only>)
            binder.template To<Only>();
    }
    return binder;
}

namespace detail {
template <class T, class... TContracts>
TypeBinder<T> BindContractList(Container& container, Contracts<TContracts...>) {
    return container.Bind<TContracts...>().template To<T>();
}
}  // namespace detail

template <class T>
TypeBinder<T> Container::BindContracts() {
    static_assert(detail::IsContracts<ContractsOf<T>>::value, "T::Contracts must be a di::Contracts<...>");
    return detail::BindContractList<T>(*this, ContractsOf<T>{});
}

template <class T>
TypeBinder<T> Container::BindContractsAndSelf() {
    static_assert(detail::IsContracts<ContractsOf<T>>::value, "T::Contracts must be a di::Contracts<...>");
    return detail::BindContractList<T>(*this, JoinContracts<Contracts<T>, ContractsOf<T>>{});
}

template <class T>
TargetBinder Container::BindInstance(std::shared_ptr<T> instance) {
    return Bind<std::remove_const_t<T>>().FromInstance(std::move(instance));
}

namespace detail {
template <class T, class... TContracts>
TargetBinder BindInstanceList(Container& container, std::shared_ptr<T> instance, Contracts<TContracts...>) {
    return container.Bind<TContracts...>().FromInstance(std::move(instance));
}
}  // namespace detail

template <class T>
TargetBinder Container::BindInstanceWithContracts(std::shared_ptr<T> instance) {
    using Object = std::remove_const_t<T>;
    static_assert(detail::IsContracts<ContractsOf<Object>>::value, "T::Contracts must be a di::Contracts<...>");
    return detail::BindInstanceList(*this, std::move(instance),
                                    JoinContracts<Contracts<Object>, ContractsOf<Object>>{});
}

template <class TPool, class... TExtraContracts>
MemoryPoolBinder<TPool> Container::BindMemoryPool() {
    using Item = typename TPool::PoolItem;
    using Interface = typename TPool::PoolInterface;
    static_assert(std::is_convertible_v<TPool*, Interface*>, "BindMemoryPool needs a class derived from MemoryPool");
    CheckUsable();
    detail::Binding& binding = AddBinding();
    (AddContract(binding, typeid(TPool)), AddContract(binding, typeid(Interface)),
     AddContract(binding, typeid(IDespawnableMemoryPool<Item>)), (AddContract(binding, typeid(TExtraContracts)), ...));
    ContractBinder<TPool, Interface, IDespawnableMemoryPool<Item>, TExtraContracts...>(*this, binding)
        .template To<TPool>();
    binding.provider.kind = detail::ProviderKind::Pool;
    return MemoryPoolBinder<TPool>(*this, binding);
}

template <class T>
std::shared_ptr<T> Container::Resolve(std::string_view id) {
    return ResolveFor<T>(id, nullptr, false);
}

template <class T>
std::shared_ptr<T> Container::TryResolve(std::string_view id) {
    return ResolveFor<T>(id, nullptr, true);
}

template <class T>
std::vector<std::shared_ptr<T>> Container::ResolveAll(std::string_view id) {
    return ResolveAllFor<T>(id, nullptr);
}

template <class T, class... TArgs>
std::shared_ptr<T> Container::Instantiate(TArgs&&... args) {
    CheckUsable();
    auto object = std::make_shared<T>(std::forward<TArgs>(args)...);
    InjectInto(object);
    return object;
}

template <class T>
void Container::Inject(const std::shared_ptr<T>& object) {
    if (!object)
        throw std::invalid_argument("Inject of '" + TypeName<T>() + "' was given no object");
    CheckUsable();
    InjectInto(object);
}

template <class T>
void Container::InjectInto(const std::shared_ptr<T>& object) {
    using Object = std::remove_const_t<T>;
    const detail::ObjectOps* ops = detail::OpsFor<Object>();
    if (!ops->hasFields)
        return;
    std::shared_ptr<Object> mutableObject = std::const_pointer_cast<Object>(object);
    ops->inject(mutableObject.get(), *this);
    Track(mutableObject, ops->clear);
}

template <class T>
std::shared_ptr<T> Container::ResolveFor(std::string_view id, const detail::Requester* requester, bool optional) {
    Erased erased = ResolveErased(typeid(T), id, requester, optional);
    if (erased.object == nullptr)
        return nullptr;
    return std::shared_ptr<T>(std::move(erased.owner), static_cast<T*>(erased.object));
}

template <class T>
std::vector<std::shared_ptr<T>> Container::ResolveAllFor(std::string_view id, const detail::Requester* requester) {
    std::vector<std::shared_ptr<T>> result;
    for (Erased& erased : ResolveAllErased(typeid(T), id, requester)) {
        result.emplace_back(std::move(erased.owner), static_cast<T*>(erased.object));
    }
    return result;
}

}  // namespace di
