#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <ranges>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "framework/di_container_extensions.h"
#include "platform/di/assertion.h"
#include "platform/di/type_name.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"

namespace framework {

// What a model tells the injection check about its members that refer to engine objects. C++ cannot list a
// class's fields, so a model names them once with OBJECT_COLLECTION_MEMBERS.
class ObjectCollectionVisitor {
public:
    virtual ~ObjectCollectionVisitor() = default;
    // `object` is the member's engine object, nullptr when missing; `alive` is false when missing or destroyed.
    virtual void Field(const char* name, const std::string& typeName, bool alive) = 0;
    virtual void Property(const char* name, const std::string& typeName, bool alive) = 0;
};

namespace detail {

template <class X>
struct EngineObjectMember : std::false_type {};
template <class U>
struct EngineObjectMember<std::shared_ptr<U>> : std::bool_constant<std::is_base_of_v<engine::Object, U>> {
    using Element = U;
    static bool Alive(const std::shared_ptr<U>& p) { return p && !p->IsDestroyed(); }
};
template <class U>
struct EngineObjectMember<engine::Ref<U>> : std::bool_constant<std::is_base_of_v<engine::Object, U>> {
    using Element = U;
    static bool Alive(const engine::Ref<U>& r) { return r.IsAlive(); }
};

template <class M>
void VisitMember(ObjectCollectionVisitor& visitor, const char* names, std::size_t index, const M& member) {
    // Only members of engine-object type are examined; arrays and plain values are not.
    if constexpr (EngineObjectMember<M>::value) {
        std::string all(names);
        std::size_t start = 0;
        for (std::size_t i = 0; i < index; ++i)
            start = all.find(',', start) + 1;
        std::size_t end = all.find(',', start);
        std::string name = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        visitor.Field(name.c_str(), di::ShortTypeName<typename EngineObjectMember<M>::Element>(),
                      EngineObjectMember<M>::Alive(member));
    }
}

template <class... Ms>
void VisitMembers(ObjectCollectionVisitor& visitor, const char* names, const Ms&... members) {
    std::size_t index = 0;
    (VisitMember(visitor, names, index++, members), ...);
}

}  // namespace detail

// Names the public members of a model (an IObjectCollection) for the injection check.
#define OBJECT_COLLECTION_MEMBERS(...)                                                      \
    void VisitObjectMembers(::framework::ObjectCollectionVisitor& visitor) const override { \
        ::framework::detail::VisitMembers(visitor, #__VA_ARGS__, __VA_ARGS__);              \
    }

// A model whose members the injection check can examine.
class IInspectableObjectCollection : public IObjectCollection {
public:
    virtual void VisitObjectMembers(ObjectCollectionVisitor& visitor) const = 0;
};

struct InjectionHelper {
    // Checks that an injected argument is usable; a failed check raises the container's assertion error.
    template <class TParam>
    static void CheckNonNullArgument(const TParam& param);
};

namespace detail {

// The lists whose elements are reached by index.
template <class X>
struct IndexedList : std::false_type {};
template <class U, class A>
struct IndexedList<std::vector<U, A>> : std::true_type {
    using Element = U;
};
template <class U, std::size_t N>
struct IndexedList<std::array<U, N>> : std::true_type {
    using Element = U;
};
template <class U, class A>
struct IndexedList<std::deque<U, A>> : std::true_type {
    using Element = U;
};

// Anything that can be walked from begin to end (a text as well as a set or a map).
template <class X>
concept Sequence = std::ranges::range<const X>;

[[noreturn]] inline void Fail(const std::string& message) {
    throw di::AssertionException(message);
}

// At least one element, and none missing or destroyed, index by index from 0.
template <class TList>
void CheckIndexedList(const TList& list, const std::string& name) {
    using Element = typename IndexedList<TList>::Element;
    if (list.empty())
        Fail(fmt::format("Injected collection of type {} is empty.", name));
    for (std::size_t i = 0; i < list.size(); ++i) {
        bool missing = false;
        if constexpr (EngineObjectMember<Element>::value)
            missing = !EngineObjectMember<Element>::Alive(list[i]);
        else if constexpr (requires { list[i] == nullptr; })
            missing = list[i] == nullptr;
        if (missing)
            Fail(fmt::format("Injected object in collection of type {} at index {} was null.", name, i));
    }
}

}  // namespace detail

template <class TParam>
void InjectionHelper::CheckNonNullArgument(const TParam& param) {
    using Member = detail::EngineObjectMember<TParam>;
    if constexpr (Member::value) {
        if (!Member::Alive(param)) {
            detail::Fail(
                fmt::format("Injected object of type {} was null.", di::ShortTypeName<typename Member::Element>()));
        }
        return;
    } else if constexpr (detail::IndexedList<TParam>::value) {
        detail::CheckIndexedList(param, di::ShortTypeName<TParam>());
        return;
    } else {
        const std::string paramName = [] {
            if constexpr (requires { typename TParam::element_type; }) {
                return di::ShortTypeName<typename TParam::element_type>();
            } else {
                return di::ShortTypeName<TParam>();
            }
        }();
        if constexpr (requires { typename TParam::element_type; }) {
            using Element = typename TParam::element_type;
            if constexpr (std::is_base_of_v<IObjectCollection, Element>) {
                if constexpr (std::is_base_of_v<IInspectableObjectCollection, Element>) {
                    struct Checker final : ObjectCollectionVisitor {
                        std::string paramName;
                        void Field(const char* name, const std::string& typeName, bool alive) override {
                            if (!alive) {
                                detail::Fail(
                                    fmt::format("Field {} of object type {} in injected param of type {} was null.",
                                                name, typeName, paramName));
                            }
                        }
                        void Property(const char* name, const std::string& typeName, bool alive) override {
                            if (!alive) {
                                detail::Fail(
                                    fmt::format("Property {} of object type {} in injected param of type {} was null.",
                                                name, typeName, paramName));
                            }
                        }
                    } checker;
                    checker.paramName = paramName;
                    if (param)
                        param->VisitObjectMembers(checker);
                }
                return;
            } else if constexpr (detail::IndexedList<Element>::value) {
                // A list held by reference: a missing one is no indexed list, and is not examined.
                if (param)
                    detail::CheckIndexedList(*param, paramName);
                return;
            } else if constexpr (detail::Sequence<Element>) {
                return;
            }
        }
        // A sequence that is not an indexed list is not examined.
        if constexpr (detail::Sequence<TParam>)
            return;
        engine::Log::Error(fmt::format(
            "Could not check injection for ({}). It must derive from Object or IObjectCollection.", paramName));
    }
}

}  // namespace framework
