#pragma once

#include <concepts>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <fmt/format.h>

#include "framework/exceptions.h"
#include "platform/di/type_name.h"

namespace framework {

template <typename T>
class Optional;

// Which element types are references that can be missing. `Optionals::Of` rejects a missing one; every other type
// has no null. Raw pointers, shared pointers and std::function count as references; specialise this for other
// handle types that have a null state.
template <typename T>
struct ReferenceTraits {
    static constexpr bool IsReference = false;
    static constexpr bool IsNull(const T& /*value*/) noexcept { return false; }
};

template <typename U>
struct ReferenceTraits<U*> {
    static constexpr bool IsReference = true;
    static constexpr bool IsNull(U* value) noexcept { return value == nullptr; }
};

template <typename U>
struct ReferenceTraits<std::shared_ptr<U>> {
    static constexpr bool IsReference = true;
    static bool IsNull(const std::shared_ptr<U>& value) noexcept { return value == nullptr; }
};

template <typename Signature>
struct ReferenceTraits<std::function<Signature>> {
    static constexpr bool IsReference = true;
    static bool IsNull(const std::function<Signature>& value) noexcept { return !value; }
};

// Texts are references that are never missing: an empty text is a value, so OfNullable("") is present.
template <>
struct ReferenceTraits<std::string> {
    static constexpr bool IsReference = true;
    static bool IsNull(const std::string& /*value*/) noexcept { return false; }
};

namespace detail {

template <typename F>
struct IsStdFunction : std::false_type {};
template <typename Signature>
struct IsStdFunction<std::function<Signature>> : std::true_type {};

// A callback is missing when it is nullptr itself, a null pointer or an empty std::function. Lambdas and other
// function objects are never missing.
template <typename F>
constexpr bool IsMissingCallback(const F& callback) noexcept {
    using D = std::remove_cvref_t<F>;
    if constexpr (std::is_null_pointer_v<D>) {
        return true;
    } else if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
        return callback == nullptr;
    } else if constexpr (IsStdFunction<D>::value) {
        return !callback;
    } else {
        return false;
    }
}

// Calls a callback that the caller promised to pass; a missing one fails as a null reference, and only when it is
// actually needed.
template <typename F, typename... Args>
decltype(auto) InvokeCallback(F&& callback, Args&&... args) {
    if (IsMissingCallback(callback)) {
        throw NullReferenceException();
    }
    return std::invoke(std::forward<F>(callback), std::forward<Args>(args)...);
}

template <typename T>
struct IsPair : std::false_type {};
template <typename A, typename B>
struct IsPair<std::pair<A, B>> : std::true_type {};

template <typename T>
struct IsSmartPointer : std::false_type {};
template <typename U>
struct IsSmartPointer<std::shared_ptr<U>> : std::true_type {};
template <typename U, typename D>
struct IsSmartPointer<std::unique_ptr<U, D>> : std::true_type {};

template <typename T>
concept HasToStringMember = requires(const T& value) {
    { value.ToString() } -> std::convertible_to<std::string>;
};

// The element type's own text form: texts as themselves, booleans as "True"/"False", numbers in their shortest
// round-trip form, a `ToString()` member when the type has one, a pair as "[first, second]", the pointee's text for
// a pointer, a fmt formatter when there is one, an enumeration's number, and otherwise the type's name.
template <typename T>
std::string ToText(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        return value == nullptr ? std::string() : std::string(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (HasToStringMember<T>) {
        return std::string(value.ToString());
    } else if constexpr (std::is_arithmetic_v<T>) {
        return fmt::format("{}", value);
    } else if constexpr (IsPair<T>::value) {
        return "[" + ToText(value.first) + ", " + ToText(value.second) + "]";
    } else if constexpr ((std::is_pointer_v<T> && !std::is_void_v<std::remove_pointer_t<T>> &&
                          !std::is_function_v<std::remove_pointer_t<T>>) ||
                         IsSmartPointer<T>::value) {
        return value == nullptr ? std::string() : ToText(*value);
    } else if constexpr (fmt::is_formattable<T>::value) {
        return fmt::format("{}", value);
    } else if constexpr (std::is_enum_v<T>) {
        return fmt::format("{}", static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_polymorphic_v<T>) {
        return di::TypeName(typeid(value));
    } else {
        return di::TypeName(typeid(T));
    }
}

// Raises what an exception supplier returned: an exception_ptr is rethrown as it is (a null one fails as a null
// reference, like throwing a missing object); any other value is thrown as an object of its own type.
template <typename E>
[[noreturn]] void ThrowSupplied(E&& supplied) {
    using D = std::remove_cvref_t<E>;
    if constexpr (std::is_same_v<D, std::exception_ptr>) {
        if (!supplied) {
            throw NullReferenceException();
        }
        std::rethrow_exception(std::forward<E>(supplied));
    } else {
        static_assert(!std::is_pointer_v<D> && !IsSmartPointer<D>::value,
                      "an exception supplier returns the exception by value or as a std::exception_ptr");
        throw D(std::forward<E>(supplied));
    }
}

struct DeduceResult {};

template <typename T>
concept Hashable = requires(const T& value) {
    { std::hash<T>{}(value) } -> std::convertible_to<std::size_t>;
};

template <typename T>
inline constexpr bool kAlwaysFalse = false;

}  // namespace detail

// The framework's only way to make Optionals. Holds no state.
struct Optionals {
    Optionals() = delete;

    // A present Optional holding `val`. A missing reference raises ArgumentNullException("val"); value types are
    // never rejected, so Of(0) and Of(false) are present.
    template <typename T>
    static Optional<T> Of(T val);

    // Empty when `val` equals T's default value under T's own equality (null, 0, false, the zero vector, an all-zero
    // record, ""), else present with `val`. Never raises.
    template <typename T>
    static Optional<T> OfNullable(T val);

    // The empty Optional of T.
    template <typename T>
    static Optional<T> Empty();
};

// A value or nothing. Two public fields, read-only by convention: `HasValue`, then `Value`, which holds T's default
// value whenever `HasValue` is false. A default-constructed Optional is the empty one; present ones come only from
// `Optionals`. Equality and hashing are member-wise, so all empty Optionals of a type are equal and a present
// Optional never equals an empty one, even when it holds the default value.
//
// Callbacks may be any callable. A missing one (nullptr, a null function pointer, an empty std::function) is only
// an error when the operation has to call it, and then fails with NullReferenceException; `GetValueOrThrow` alone
// checks its supplier up front.
template <typename T>
class Optional {
    static_assert(!std::is_reference_v<T>, "Optional holds values; use a pointer or shared_ptr for references");
    static_assert(std::is_default_constructible_v<T>, "Optional needs T's default value for the empty state");

public:
    using value_type = T;

    bool HasValue = false;
    T Value{};

    constexpr Optional() = default;

    // `Value` when present, else `value`.
    T GetValueOrElse(T value) const { return HasValue ? Value : std::move(value); }

    // `Value` when present (the supplier is not called), else the supplier's result.
    template <typename Supplier>
    T GetValueOrElseGet(Supplier&& valueSupplier) const {
        if (HasValue) {
            return Value;
        }
        return detail::InvokeCallback(valueSupplier);
    }

    // `Value` in every case: T's default when empty. Never raises.
    T GetValueOrDefault() const { return Value; }

    // `Value` when present; when empty, throws what the supplier returns. The supplier returns either the exception
    // object itself (thrown as an object of the returned type: return the most-derived type by value) or a
    // std::exception_ptr (rethrown unchanged, e.g. from std::make_exception_ptr). A missing supplier raises
    // ArgumentNullException("exceptionSupplier") first, even when a value is present.
    template <typename Supplier>
    T GetValueOrThrow(Supplier&& exceptionSupplier) const {
        if constexpr (std::is_null_pointer_v<std::remove_cvref_t<Supplier>>) {
            throw ArgumentNullException("exceptionSupplier");
        } else {
            if (detail::IsMissingCallback(exceptionSupplier)) {
                throw ArgumentNullException("exceptionSupplier");
            }
            if (HasValue) {
                return Value;
            }
            detail::ThrowSupplied(std::invoke(exceptionSupplier));
        }
    }

    // This Optional when present (the supplier is not called), else the supplier's Optional.
    template <typename Supplier>
    Optional Or(Supplier&& optionalSupplier) const {
        if (HasValue) {
            return *this;
        }
        return detail::InvokeCallback(optionalSupplier);
    }

    // `Optionals::Of` of the converter's result when present, else the empty Optional of the result type (the
    // converter is not called). The result type is the converter's decayed return type unless given:
    // `opt.Select<std::shared_ptr<Base>>(f)`. A converter returning a missing reference raises
    // ArgumentNullException("val").
    template <typename R = detail::DeduceResult, typename Converter>
    auto Select(Converter&& converter) const {
        using Result = std::conditional_t<std::is_same_v<R, detail::DeduceResult>,
                                          std::remove_cvref_t<std::invoke_result_t<Converter&, const T&>>, R>;
        if (!HasValue) {
            return Optionals::Empty<Result>();
        }
        return Optionals::Of<Result>(detail::InvokeCallback(converter, Value));
    }

    // This Optional when present and the predicate holds for `Value`; otherwise the empty Optional. On an empty
    // Optional the predicate is not called.
    template <typename Predicate>
    Optional Where(Predicate&& predicate) const {
        if (!HasValue) {
            return *this;
        }
        if (detail::InvokeCallback(predicate, Value)) {
            return *this;
        }
        return Optional{};
    }

    // Calls the action with `Value` when present.
    template <typename Action>
    void IfPresent(Action&& action) const {
        if (HasValue) {
            detail::InvokeCallback(action, Value);
        }
    }

    // Calls `actionIfPresent` with `Value` when present, else `actionIfNotPresent`.
    template <typename ActionIfPresent, typename ActionIfNotPresent>
    void IfPresentOrElse(ActionIfPresent&& actionIfPresent, ActionIfNotPresent&& actionIfNotPresent) const {
        if (HasValue) {
            detail::InvokeCallback(actionIfPresent, Value);
        } else {
            detail::InvokeCallback(actionIfNotPresent);
        }
    }

    // The predicate's result for `Value` when present; false when empty (the predicate is not called).
    template <typename Predicate>
    bool Match(Predicate&& predicate) const {
        if (!HasValue) {
            return false;
        }
        return static_cast<bool>(detail::InvokeCallback(predicate, Value));
    }

    // The text of `Value` when present, else "Optional is Empty".
    std::string ToString() const { return HasValue ? detail::ToText(Value) : std::string("Optional is Empty"); }

    friend bool operator==(const Optional&, const Optional&) = default;

    friend std::ostream& operator<<(std::ostream& out, const Optional& optional) { return out << optional.ToString(); }

private:
    constexpr Optional(T value, bool hasValue) : HasValue(hasValue), Value(std::move(value)) {}

    friend struct Optionals;
    template <typename>
    friend struct EmptyOptional;
};

// The shared empty Optional of each element type.
template <typename T>
struct EmptyOptional {
    EmptyOptional() = delete;
    static inline const Optional<T> Instance{};
};

template <typename T>
Optional<T> Optionals::Of(T val) {
    if constexpr (ReferenceTraits<T>::IsReference) {
        if (ReferenceTraits<T>::IsNull(val)) {
            throw ArgumentNullException("val");
        }
    }
    return Optional<T>(std::move(val), true);
}

template <typename T>
Optional<T> Optionals::OfNullable(T val) {
    if constexpr (ReferenceTraits<T>::IsReference) {
        if (ReferenceTraits<T>::IsNull(val)) {
            return Empty<T>();
        }
    } else if constexpr (std::equality_comparable<T>) {
        if (val == T{}) {
            return Empty<T>();
        }
    } else {
        static_assert(detail::kAlwaysFalse<T>, "OfNullable needs T's own operator== to compare with T's default");
    }
    return Optional<T>(std::move(val), true);
}

template <typename T>
Optional<T> Optionals::Empty() {
    // Equal, bit for bit, to a copy of EmptyOptional<T>::Instance; built in place because the shared instance of a
    // type whose default value is not a constant may not be set up yet while other static objects are being built.
    return Optional<T>{};
}

}  // namespace framework

namespace std {

// Member-wise hash, consistent with Optional's equality; there for every T that has a std::hash.
template <framework::detail::Hashable T>
struct hash<framework::Optional<T>> {
    std::size_t operator()(const framework::Optional<T>& optional) const {
        std::size_t seed = std::hash<bool>{}(optional.HasValue);
        seed ^= std::hash<T>{}(optional.Value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        return seed;
    }
};

}  // namespace std
