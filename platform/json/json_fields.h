#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// The one reader of JSON fields for every file the program reads: settings assets, configuration assets, the
// catalogue, the saves. A value of the wrong kind, or a number its field cannot hold, fails with FieldError
// naming the field, instead of being converted, rounded or cut to fit. Whether a member may be absent is said
// at every call (Required, Optional, NullAsDefault). See docs/json.md.

namespace json {

// A value that cannot be read into its field. Path() names it: members joined by dots, list elements by their
// index and dictionary entries by their key as a JSON text, both in brackets (`levels[2].data.rcl`,
// `LevelSaveData["L1"].SaveData`); empty for the value being read itself.
class FieldError : public std::runtime_error {
public:
    FieldError(std::string path, std::string problem);

    const std::string& Path() const noexcept { return path_; }
    const std::string& Problem() const noexcept { return problem_; }

    // The same problem seen from the value that holds this one, at `parent` (a path of the same notation).
    FieldError Within(std::string_view parent) const;

private:
    std::string path_;
    std::string problem_;
};

// --- Paths ---------------------------------------------------------------------------------------------------

// A dictionary entry: its key is data, so it is always written in brackets.
struct Key {
    std::string_view text;
};

// A member as a path: `rcl`, or `["a b"]` for a name that is not letters, digits and underscores.
std::string MemberPath(std::string_view name);
std::string IndexPath(std::size_t index);
std::string KeyPath(std::string_view key);
// `parent` then `child`, with the dot between two members.
std::string JoinPath(std::string_view parent, std::string_view child);

namespace detail {
inline std::string PathPart(std::string_view member) {
    return MemberPath(member);
}
inline std::string PathPart(const char* member) {
    return MemberPath(member);
}
inline std::string PathPart(const std::string& member) {
    return MemberPath(member);
}
inline std::string PathPart(std::size_t index) {
    return IndexPath(index);
}
inline std::string PathPart(Key key) {
    return KeyPath(key.text);
}
}  // namespace detail

// The path of members (texts), list elements (indices) and dictionary entries (Key): PathOf("levels", 2, "rcl").
template <class... Parts>
std::string PathOf(const Parts&... parts) {
    std::string path;
    ((path = JoinPath(path, detail::PathPart(parts))), ...);
    return path;
}

// --- Presence policies ---------------------------------------------------------------------------------------

enum class Presence {
    // An absent member fails ("is missing"); null is read as a value, which most fields refuse.
    Required,
    // An absent member leaves the field as it is (its default); null is read as a value.
    Optional,
    // An absent or null member leaves the field as it is (its default).
    NullAsDefault,
};
inline constexpr Presence Required = Presence::Required;
inline constexpr Presence Optional = Presence::Optional;
inline constexpr Presence NullAsDefault = Presence::NullAsDefault;

// --- Kinds ---------------------------------------------------------------------------------------------------

template <class BasicJson>
concept AnyJson = std::is_same_v<BasicJson, nlohmann::json> || std::is_same_v<BasicJson, nlohmann::ordered_json>;

// A record is read by its own from_json and must be a JSON object. A record type whose from_json takes other
// kinds of value sets this to true, and then checks the kind itself.
template <class T>
inline constexpr bool ReadsAnyKind = false;

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
inline constexpr bool IsCharacter =
    std::is_same_v<T, char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> ||
    std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>;

template <class T>
inline constexpr bool IsInteger = std::is_integral_v<T> && !std::is_same_v<T, bool> && !IsCharacter<T>;

// "a 32-bit integer", "an unsigned 8-bit integer".
std::string IntegerName(bool isSigned, int bits);
// A number as the problem texts show it: NaN, infinity or -infinity, which no file holds, by name; any other only
// as "a number", since a file's values stay out of messages.
std::string NumberText(double number);

// The smallest magnitude that rounds to infinity in single precision: 2^128 - 2^103. Anything below it rounds to
// a finite float: the largest one for the texts just above it, such as 3.4028235e38, the shortest text of FLT_MAX.
inline constexpr double kSingleOverflow = 0x1.ffffffp+127;

}  // namespace detail

// "a text", "an array", "a number", "true", "null", ... for the problem texts: the kind of the value, never the
// value itself, which is the file's content and goes into the log with the message.
template <AnyJson BasicJson>
std::string KindOf(const BasicJson& value) {
    if (value.is_number_float() && !std::isfinite(value.template get<double>()))
        return detail::NumberText(value.template get<double>());
    if (value.is_number())
        return "a number";
    if (value.is_string())
        return "a text";
    if (value.is_boolean())
        return value.template get<bool>() ? "true" : "false";
    if (value.is_null())
        return "null";
    if (value.is_array())
        return "an array";
    if (value.is_object())
        return "an object";
    return std::string("a ") + value.type_name();
}

// What a field of type T must hold, as the problem texts say it: "a text", "true or false", "a 32-bit integer".
template <class T>
std::string ExpectedKind() {
    if constexpr (std::is_same_v<T, bool>) {
        return "true or false";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "a text";
    } else if constexpr (std::is_enum_v<T>) {
        return ExpectedKind<std::underlying_type_t<T>>();
    } else if constexpr (detail::IsInteger<T>) {
        return detail::IntegerName(std::is_signed_v<T>, std::numeric_limits<T>::digits + std::is_signed_v<T>);
    } else if constexpr (std::is_floating_point_v<T>) {
        return "a number";
    } else if constexpr (detail::IsOptional<T>::value) {
        return ExpectedKind<typename T::value_type>() + " or null";
    } else if constexpr (detail::IsVector<T>::value) {
        return "an array";
    } else {
        return "an object";
    }
}

// "must be an object, not an array", with no path yet.
template <AnyJson BasicJson>
FieldError WrongKind(std::string_view expected, const BasicJson& value) {
    return FieldError("", "must be " + std::string(expected) + ", not " + KindOf(value));
}

// --- Reading -------------------------------------------------------------------------------------------------

namespace detail {

template <class T, class BasicJson>
bool HasKindOf(const BasicJson& value) {
    if constexpr (std::is_same_v<T, BasicJson>) {
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        return value.is_boolean();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return value.is_string();
    } else if constexpr (std::is_enum_v<T> || IsInteger<T> || std::is_floating_point_v<T>) {
        return value.is_number();
    } else if constexpr (IsOptional<T>::value) {
        return value.is_null() || HasKindOf<typename T::value_type>(value);
    } else if constexpr (IsVector<T>::value) {
        return value.is_array();
    } else {
        return ReadsAnyKind<T> || value.is_object();
    }
}

template <class T, class BasicJson>
T ReadInteger(const BasicJson& value) {
    using Limits = std::numeric_limits<T>;
    const auto outOfRange = [&] {
        return FieldError("", "must be " + ExpectedKind<T>() + ", and the number is out of range");
    };
    if (value.is_number_unsigned()) {
        const auto number = value.template get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(Limits::max()))
            throw outOfRange();
        return static_cast<T>(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.template get<std::int64_t>();
        if constexpr (Limits::is_signed) {
            if (number < static_cast<std::int64_t>(Limits::min()) || number > static_cast<std::int64_t>(Limits::max()))
                throw outOfRange();
        } else {
            if (number < 0 || static_cast<std::uint64_t>(number) > static_cast<std::uint64_t>(Limits::max()))
                throw outOfRange();
        }
        return static_cast<T>(number);
    }
    // 3.0 is the integer 3; 2.5 is not an integer at all.
    const double number = value.template get<double>();
    if (!std::isfinite(number))
        throw FieldError("", "must be " + ExpectedKind<T>() + ", not " + NumberText(number));
    if (std::trunc(number) != number)
        throw FieldError("", "must be " + ExpectedKind<T>() + ", not a fraction");
    // 2^digits is the first whole number above the range; it and the lowest value are exact doubles.
    const double above = std::ldexp(1.0, Limits::digits);
    if (number >= above || number < (Limits::is_signed ? -above : 0.0))
        throw outOfRange();
    return static_cast<T>(number);
}

template <class T, class BasicJson>
T ReadFloating(const BasicJson& value) {
    if (value.is_number_unsigned())
        return static_cast<T>(value.template get<std::uint64_t>());
    if (value.is_number_integer())
        return static_cast<T>(value.template get<std::int64_t>());
    const double number = value.template get<double>();
    if (!std::isfinite(number))
        throw FieldError("", "must be a finite number, not " + NumberText(number));
    if constexpr (std::is_same_v<T, float>) {
        if (std::fabs(number) >= kSingleOverflow)
            throw FieldError("", "must be a single-precision number, and the number is out of range");
        // Between the largest float and the overflow limit the nearest float is the largest one.
        constexpr double kMax = std::numeric_limits<float>::max();
        if (std::fabs(number) > kMax)
            return static_cast<float>(number > 0 ? kMax : -kMax);
        return static_cast<float>(number);
    } else {
        static_assert(std::is_same_v<T, double>, "only float and double are read");
        return number;
    }
}

}  // namespace detail

// Reads the whole of `value` into `out`: texts, booleans, integers and enumerations (as their underlying
// integer) of any width, float and double, std::optional (null is no value), std::vector (each element named by
// its index), the JSON value itself, and records through their from_json. Nothing is converted to fit: a value
// of another kind, a fraction for an integer, a number out of the field's range or not finite is refused. A
// FieldError from a record's from_json gets the record's place in front of its path; any other exception from
// it passes unchanged.
template <AnyJson BasicJson, class T>
void ReadValue(const BasicJson& value, T& out) {
    if (!detail::HasKindOf<T>(value))
        throw WrongKind(ExpectedKind<T>(), value);
    if constexpr (std::is_same_v<T, BasicJson>) {
        out = value;
    } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
        out = value.template get<T>();
    } else if constexpr (std::is_enum_v<T>) {
        out = static_cast<T>(detail::ReadInteger<std::underlying_type_t<T>>(value));
    } else if constexpr (detail::IsInteger<T>) {
        out = detail::ReadInteger<T>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        out = detail::ReadFloating<T>(value);
    } else if constexpr (detail::IsOptional<T>::value) {
        if (value.is_null()) {
            out.reset();
        } else {
            typename T::value_type inner{};
            ReadValue(value, inner);
            out = std::move(inner);
        }
    } else if constexpr (detail::IsVector<T>::value) {
        T list;
        list.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            typename T::value_type element{};
            try {
                ReadValue(value[i], element);
            } catch (const FieldError& error) {
                throw error.Within(IndexPath(i));
            }
            list.push_back(std::move(element));
        }
        out = std::move(list);
    } else {
        static_assert(!detail::IsCharacter<T>, "a character is no JSON field; read a text");
        value.get_to(out);
    }
}

// Throws the problem of a value that is not an object, with no path yet.
template <AnyJson BasicJson>
void RequireObject(const BasicJson& value) {
    if (!value.is_object())
        throw WrongKind("an object", value);
}

// The member `name` of `object`, or nullptr when it is absent. `object` must be an object.
template <AnyJson BasicJson>
const BasicJson* FindMember(const BasicJson& object, std::string_view name) {
    RequireObject(object);
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

// For from_json functions: reads the member `name` of the object `object` into `out` as ReadValue does, with
// `presence` saying what an absent (or null) member means. Every problem names the member's path.
template <AnyJson BasicJson, class T>
void ReadMember(const BasicJson& object, std::string_view name, T& out, Presence presence) {
    const BasicJson* value = FindMember(object, name);
    if (value == nullptr) {
        if (presence == Presence::Required)
            throw FieldError(MemberPath(name), "is missing");
        return;
    }
    if (presence == Presence::NullAsDefault && value->is_null())
        return;
    try {
        ReadValue(*value, out);
    } catch (const FieldError& error) {
        throw error.Within(MemberPath(name));
    }
}

}  // namespace json
