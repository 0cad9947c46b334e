#pragma once

#include <string_view>
#include <type_traits>

// How a class tells the container what it is and what it needs. C++ has no reflection, so each injectable class
// states both once, beside its fields:
//
//     class EndGameController : public IEndGameStream, public di::IInitializable {
//     public:
//         using Contracts = di::Contracts<IEndGameStream>;   // the types it can be bound under
//     private:
//         DI_INJECT(levels, di::WithId(levelList, "Splash/LevelList"), di::Optional(analytics), allTags)
//         std::shared_ptr<ILevelService> levels;                 // exactly one binding, required
//         std::shared_ptr<IListConfiguration> levelList;         // exactly one binding under that identifier
//         std::shared_ptr<IAnalytics> analytics;                 // one binding or none (stays empty)
//         std::vector<std::shared_ptr<ITag>> allTags;            // every binding, possibly none
//     };
//
// A field of type di::Container* receives the container that injects the object.

namespace di {

// A list of contract types: the types under which a class can be bound.
template <class... Ts>
struct Contracts {};

namespace detail {

template <class T, class = void>
struct ContractsOfImpl {
    using type = Contracts<>;
};
template <class T>
struct ContractsOfImpl<T, std::void_t<typename T::Contracts>> {
    using type = typename T::Contracts;
};

template <class... Lists>
struct JoinImpl;
template <>
struct JoinImpl<> {
    using type = Contracts<>;
};
template <class... As>
struct JoinImpl<Contracts<As...>> {
    using type = Contracts<As...>;
};
template <class... As, class... Bs, class... Rest>
struct JoinImpl<Contracts<As...>, Contracts<Bs...>, Rest...> {
    using type = typename JoinImpl<Contracts<As..., Bs...>, Rest...>::type;
};

template <class T>
struct IsContracts : std::false_type {};
template <class... Ts>
struct IsContracts<Contracts<Ts...>> : std::true_type {};

}  // namespace detail

// The contracts a class declares with `using Contracts = ...`; none when it declares nothing. A class that does not
// declare its own inherits its base's, which it also implements.
template <class T>
using ContractsOf = typename detail::ContractsOfImpl<T>::type;

// Concatenates contract lists, so a derived class can extend its base's: JoinContracts<Base::Contracts,
// Contracts<IMore>>. Repeated types are harmless: a binding registers each type once.
template <class... Lists>
using JoinContracts = typename detail::JoinImpl<Lists...>::type;

namespace detail {

// One entry of DI_INJECT: the field and how to look it up.
template <class T>
struct FieldSpec {
    T& field;
    std::string_view id;
    bool optional;
};

template <class T>
FieldSpec<T> AsFieldSpec(T& field) {
    return {field, {}, false};
}
template <class T>
FieldSpec<T> AsFieldSpec(FieldSpec<T>&& entry) {
    return entry;
}

// Lets the container reach DiInjectFields wherever the class declared it.
struct Access {
    template <class T, class TVisitor>
    static void VisitFields(T& object, TVisitor& visitor) {
        object.DiInjectFields(visitor);
    }

    struct ProbeVisitor {
        template <class... Ts>
        void Fields(const char*, Ts&&...) {}
    };

    template <class T>
    static constexpr bool HasFields = requires(T& object, ProbeVisitor& visitor) {
        object.DiInjectFields(visitor);
    };
};

}  // namespace detail

// Injects the field from the binding registered under `id`. The field keeps its own type's meaning (one, all).
template <class T>
detail::FieldSpec<T> WithId(T& field, std::string_view id) {
    return {field, id, false};
}
template <class T>
detail::FieldSpec<T> WithId(detail::FieldSpec<T>&& entry, std::string_view id) {
    entry.id = id;
    return entry;
}

// The field may stay empty when nothing is bound; several bindings are still an error.
template <class T>
detail::FieldSpec<T> Optional(T& field) {
    return {field, {}, true};
}
template <class T>
detail::FieldSpec<T> Optional(detail::FieldSpec<T>&& entry) {
    entry.optional = true;
    return entry;
}

}  // namespace di

// Declares the injected fields of a class (see the top of this file). The field names are kept as text only for
// error messages. The generated member keeps the access of the section it is written in.
#define DI_INJECT(...)                                             \
    friend struct ::di::detail::Access;                            \
    template <class DiVisitor>                                     \
    void DiInjectFields(DiVisitor& diVisitor) {                    \
        diVisitor.Fields(#__VA_ARGS__ __VA_OPT__(, ) __VA_ARGS__); \
    }

// The same for a class whose base also has injected fields: the base's are injected first. Without it, a derived
// class's DI_INJECT would hide the base's fields.
#define DI_INJECT_WITH_BASE(Base, ...)                                           \
    friend struct ::di::detail::Access;                                          \
    template <class DiVisitor>                                                   \
    void DiInjectFields(DiVisitor& diVisitor) {                                  \
        ::di::detail::Access::VisitFields(static_cast<Base&>(*this), diVisitor); \
        diVisitor.Fields(#__VA_ARGS__ __VA_OPT__(, ) __VA_ARGS__);               \
    }
