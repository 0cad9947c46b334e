#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/exceptions.h"
#include "framework/optional.h"
#include "platform/engine/time_source.h"

// Static helpers over sequences, dictionaries and lists.
//
// A source is a range (std::vector, std::map, std::unordered_map, an insertion-ordered map, ...) or a pointer to
// one (raw, shared_ptr or unique_ptr). Only a pointer can be missing: FindIndex and FindAllIndex raise
// ArgumentNullException("source") for a null one and FirstOptional does the same, as the sequence library does;
// every other operation fails with NullReferenceException. Callbacks are any callables; a missing one (nullptr, a
// null function pointer, an empty std::function) raises ArgumentNullException("predicate") in FindIndex,
// FindAllIndex and FirstOptional, and NullReferenceException elsewhere when it has to be called. Enumeration is
// by range-for, so nothing is left open when a callback throws; a callback's exception passes through.
namespace framework {

namespace detail {

template <typename S>
concept PointerLikeSource = std::is_pointer_v<S> || IsSmartPointer<S>::value;

template <typename S>
struct RangeOfSource {
    using type = S;
};
template <PointerLikeSource S>
struct RangeOfSource<S> {
    using type = std::remove_reference_t<decltype(*std::declval<S&>())>;
};

// The range type that a source argument stands for (the pointee for a pointer).
template <typename S>
using RangeOf = typename RangeOfSource<std::remove_cvref_t<S>>::type;

// The range behind a source, seen read-only.
template <typename S>
using ConstRangeOf = const RangeOf<S>&;

template <typename S>
concept SequenceSource = std::ranges::input_range<ConstRangeOf<S>>;

template <typename S>
concept ListSource = std::ranges::random_access_range<RangeOf<S>> && std::ranges::sized_range<RangeOf<S>>;

template <typename S>
concept ConstListSource =
    std::ranges::random_access_range<ConstRangeOf<S>> && std::ranges::sized_range<ConstRangeOf<S>>;

// Elements as a caller holds them: a map's pair<const K, V> becomes pair<K, V>, so that an Optional of it can be
// assigned.
template <typename V>
struct HeldElement {
    using type = std::remove_cv_t<V>;
};
template <typename K, typename V>
struct HeldElement<std::pair<K, V>> {
    using type = std::pair<std::remove_cv_t<K>, std::remove_cv_t<V>>;
};

template <typename R>
using ElementOf = typename HeldElement<std::ranges::range_value_t<R>>::type;

enum class MissingSource { ArgumentNull, NullReference };

[[noreturn]] inline void ThrowMissingSource(MissingSource how) {
    if (how == MissingSource::ArgumentNull) {
        throw ArgumentNullException("source");
    }
    throw NullReferenceException();
}

// The range behind a source; a null pointer fails as `how` says.
template <typename S>
decltype(auto) SourceRef(S&& source, MissingSource how) {
    if constexpr (PointerLikeSource<std::remove_cvref_t<S>>) {
        if (source == nullptr) {
            ThrowMissingSource(how);
        }
        return *source;
    } else {
        return std::forward<S>(source);
    }
}

template <typename F>
void CheckPredicate(const F& predicate) {
    if (IsMissingCallback(predicate)) {
        throw ArgumentNullException("predicate");
    }
}

// The mapped type of a dictionary: its mapped_type, or the second member of its elements.
template <typename R>
struct MappedOfRange {
    using type = std::remove_cv_t<typename std::ranges::range_value_t<R>::second_type>;
};
template <typename R>
concept HasMappedType = requires {
    typename R::mapped_type;
};

template <HasMappedType R>
struct MappedOfRange<R> {
    using type = typename R::mapped_type;
};

template <typename R>
using MappedOf = typename MappedOfRange<std::remove_cvref_t<R>>::type;

// Pointer to the value stored under `key`, or nullptr. Uses the dictionary's own lookup when it has one, else a
// scan in order (for a list of pairs).
template <typename Dictionary, typename Key>
const MappedOf<Dictionary>* FindValue(const Dictionary& dictionary, const Key& key) {
    if constexpr (requires { dictionary.find(key) != dictionary.end(); }) {
        const auto found = dictionary.find(key);
        return found == dictionary.end() ? nullptr : &found->second;
    } else {
        for (const auto& entry : dictionary) {
            if (entry.first == key) {
                return &entry.second;
            }
        }
        return nullptr;
    }
}

// The millisecond tick counter, wrapped to 32 bits like a system tick count.
inline std::uint32_t MillisecondTickCount() {
    const auto elapsed = engine::TimeSources::Current().Monotonic();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

template <typename Predicate>
inline constexpr bool kIsNullPredicate = std::is_null_pointer_v<std::remove_cvref_t<Predicate>>;

}  // namespace detail

namespace IEnumerableExtensions {

// The 0-based position of the first element for which `predicate` holds, or -1.
template <detail::SequenceSource Source, typename Predicate>
int FindIndex(const Source& source, Predicate&& predicate) {
    const auto& range = detail::SourceRef(source, detail::MissingSource::ArgumentNull);
    if constexpr (detail::kIsNullPredicate<Predicate>) {
        throw ArgumentNullException("predicate");
    } else {
        detail::CheckPredicate(predicate);
        int index = 0;
        for (const auto& item : range) {
            if (std::invoke(predicate, item)) {
                return index;
            }
            ++index;
        }
        return -1;
    }
}

template <typename Predicate>
int FindIndex(std::nullptr_t /*source*/, Predicate&& /*predicate*/) {
    throw ArgumentNullException("source");
}

// The 0-based positions of every element for which `predicate` holds, ascending; empty when none.
template <detail::SequenceSource Source, typename Predicate>
std::vector<int> FindAllIndex(const Source& source, Predicate&& predicate) {
    const auto& range = detail::SourceRef(source, detail::MissingSource::ArgumentNull);
    if constexpr (detail::kIsNullPredicate<Predicate>) {
        throw ArgumentNullException("predicate");
    } else {
        detail::CheckPredicate(predicate);
        std::vector<int> indexes;
        int index = 0;
        for (const auto& item : range) {
            if (std::invoke(predicate, item)) {
                indexes.push_back(index);
            }
            ++index;
        }
        return indexes;
    }
}

template <typename Predicate>
std::vector<int> FindAllIndex(std::nullptr_t /*source*/, Predicate&& /*predicate*/) {
    throw ArgumentNullException("source");
}

// Calls `action` on every element, in order. A non-const source hands out its elements for change.
template <detail::SequenceSource Source, typename Action>
void ForEach(Source&& source, Action&& action) {
    auto&& range = detail::SourceRef(std::forward<Source>(source), detail::MissingSource::NullReference);
    for (auto&& item : range) {
        detail::InvokeCallback(action, item);
    }
}

// OfNullable of the first element, or the empty Optional when there is none.
template <detail::SequenceSource Source>
auto FirstOptional(const Source& source) {
    const auto& range = detail::SourceRef(source, detail::MissingSource::ArgumentNull);
    using Element = detail::ElementOf<decltype(range)>;
    const auto first = std::ranges::begin(range);
    if (first == std::ranges::end(range)) {
        return Optionals::OfNullable<Element>(Element{});
    }
    return Optionals::OfNullable<Element>(Element(*first));
}

// OfNullable of the first element for which `selector` holds, or the empty Optional when none does.
template <detail::SequenceSource Source, typename Selector>
auto FirstOptional(const Source& source, Selector&& selector) {
    const auto& range = detail::SourceRef(source, detail::MissingSource::ArgumentNull);
    using Element = detail::ElementOf<decltype(range)>;
    if constexpr (detail::kIsNullPredicate<Selector>) {
        throw ArgumentNullException("predicate");
        return Optionals::Empty<Element>();
    } else {
        detail::CheckPredicate(selector);
        for (const auto& item : range) {
            if (std::invoke(selector, item)) {
                return Optionals::OfNullable<Element>(Element(item));
            }
        }
        return Optionals::OfNullable<Element>(Element{});
    }
}

// Shuffles the list in place: Fisher-Yates from the last item down to the first, with a new generator seeded from
// the millisecond tick counter, so two shuffles in the same millisecond apply the same permutation. Draws a number
// for every position, item 0 included; a list of fewer than 2 items is left alone and draws nothing.
template <detail::ListSource List>
void ShuffleList(List&& list) {
    auto&& range = detail::SourceRef(std::forward<List>(list), detail::MissingSource::NullReference);
    const auto count = static_cast<std::int64_t>(std::ranges::size(range));
    if (count < 2) {
        return;
    }
    std::mt19937 random(detail::MillisecondTickCount());
    const auto first = std::ranges::begin(range);
    for (std::int64_t i = count - 1; i >= 0; --i) {
        const std::int64_t j = std::uniform_int_distribution<std::int64_t>(0, i)(random);
        if (j != i) {
            std::ranges::iter_swap(first + i, first + j);
        }
    }
}

}  // namespace IEnumerableExtensions

namespace IDictionaryExtension {

// The value stored under `key`, or the value type's default (null, zero) when the key is absent.
template <detail::SequenceSource Source, typename Key>
auto GetValueOrDefault(const Source& source, const Key& key) {
    const auto& dictionary = detail::SourceRef(source, detail::MissingSource::NullReference);
    using Value = detail::MappedOf<decltype(dictionary)>;
    const Value* found = detail::FindValue(dictionary, key);
    return found == nullptr ? Value{} : *found;
}

// Optionals::Of the value stored under `key` (a missing reference raises ArgumentNullException("val")), or the
// empty Optional when the key is absent.
template <detail::SequenceSource Source, typename Key>
auto GetOptionalValue(const Source& source, const Key& key) {
    const auto& dictionary = detail::SourceRef(source, detail::MissingSource::NullReference);
    using Value = detail::MappedOf<decltype(dictionary)>;
    const Value* found = detail::FindValue(dictionary, key);
    return found == nullptr ? Optionals::Empty<Value>() : Optionals::Of<Value>(*found);
}

}  // namespace IDictionaryExtension

namespace IListExtension {

// Optionals::Of the item at `index` (a missing reference raises ArgumentNullException("val")) when `index` is less
// than the list's count, else the empty Optional. A negative index raises ArgumentOutOfRangeException("index").
template <detail::ConstListSource Source>
auto GetOptionalItem(const Source& source, int index) {
    const auto& list = detail::SourceRef(source, detail::MissingSource::NullReference);
    using Element = detail::ElementOf<decltype(list)>;
    const auto count = static_cast<std::int64_t>(std::ranges::size(list));
    if (index >= count) {
        return Optionals::Empty<Element>();
    }
    if (index < 0) {
        throw ArgumentOutOfRangeException(
            "index", "Index was out of range. Must be non-negative and less than the size of the collection.");
    }
    return Optionals::Of<Element>(Element(std::ranges::begin(list)[index]));
}

}  // namespace IListExtension

}  // namespace framework
