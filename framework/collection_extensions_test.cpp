/*
 * Exercises the collection helpers on small literal inputs: position search, iteration,
 * first-element lookup, shuffling, and lookup by key or index. Absence is expected as -1, an empty
 * Optional or a default value, while a missing source or callback has to raise an exception.
 * CountingRange counts live iterators, to show that a throwing callback leaves none behind. The
 * shuffle tests run on a virtual clock because the permutation follows from its millisecond count,
 * so the clock has to be set before ShuffleList is called.
 */
#include "framework/collection_extensions.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/exceptions.h"
#include "platform/engine/testing/scoped_time.h"

namespace framework {
namespace {

using IDictionaryExtension::GetOptionalValue;
using IEnumerableExtensions::FindAllIndex;
using IEnumerableExtensions::FindIndex;
using IEnumerableExtensions::FirstOptional;
using IEnumerableExtensions::ForEach;
using IEnumerableExtensions::ShuffleList;
using IListExtension::GetOptionalItem;

// The defaulted equality compares whole records. It also makes {0, 0} equal to a default Variant,
// which FirstOptional reports as empty.
struct Variant {
    int Id = 0;
    long long Price = 0;
    bool operator==(const Variant&) const = default;
};

// Has no operator==, and shared_ptr compares addresses, so the tests below check that the same
// Level object comes back, not one with an equal Id.
struct Level {
    explicit Level(std::string id) : Id(std::move(id)) {}
    std::string Id;
};

// A map that keeps insertion order, the way an ordered JSON object does: a list of pairs with a find().
template <typename K, typename V>
class InsertionOrderedMap {
public:
    using value_type = std::pair<const K, V>;
    using mapped_type = V;
    using Storage = std::vector<std::pair<const K, V>>;

    // Appends without looking for the key, so after a duplicate find() would keep returning the
    // earlier entry.
    void Add(K key, V value) { entries_.emplace_back(std::move(key), std::move(value)); }
    typename Storage::const_iterator begin() const { return entries_.begin(); }
    typename Storage::const_iterator end() const { return entries_.end(); }
    // A linear scan in insertion order. A miss returns end(), as std::map::find does, so the
    // dictionary helpers can treat both alike.
    typename Storage::const_iterator find(const K& key) const {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first == key) {
                return it;
            }
        }
        return entries_.end();
    }

private:
    // The const key makes the pairs non-assignable: the vector can grow, but its entries cannot be
    // sorted or assigned over.
    Storage entries_;
};

// An error that says it came from a callback.
struct CallbackError : std::runtime_error {
    // A type of its own lets EXPECT_THROW tell the callback's error from one raised by the helper.
    CallbackError() : std::runtime_error("callback") {}
};

// A range whose iterators count how many are alive, to show that enumeration releases them.
class CountingRange {
public:
    // Construction with a counter adds one and destruction takes one away, so the count is back at
    // zero once the copies are gone. Declaring the copy operations suppresses the implicit moves,
    // so a move counts as a copy and the balance holds.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = int;
        using difference_type = std::ptrdiff_t;
        using pointer = const int*;
        using reference = const int&;

        // Leaves alive_ null, which is why copying, assigning and releasing test it first.
        Iterator() = default;
        Iterator(const std::vector<int>* items, std::size_t index, int* alive)
            : items_(items), index_(index), alive_(alive) {
            ++*alive_;
        }
        Iterator(const Iterator& other) : items_(other.items_), index_(other.index_), alive_(other.alive_) {
            if (alive_ != nullptr) {
                ++*alive_;
            }
        }
        Iterator& operator=(const Iterator& other) {
            // Self-assignment leaves the count alone. Otherwise the old counter is released before
            // alive_ is overwritten, as the pointer to it is lost afterwards.
            if (this != &other) {
                Release();
                items_ = other.items_;
                index_ = other.index_;
                alive_ = other.alive_;
                if (alive_ != nullptr) {
                    ++*alive_;
                }
            }
            return *this;
        }
        ~Iterator() { Release(); }

        const int& operator*() const { return (*items_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator copy = *this;
            ++index_;
            return copy;
        }
        // Compares positions and not the ranges, so it has meaning just for iterators of the same
        // range.
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        void Release() {
            if (alive_ != nullptr) {
                --*alive_;
            }
        }
        const std::vector<int>* items_ = nullptr;
        std::size_t index_ = 0;
        int* alive_ = nullptr;
    };

    explicit CountingRange(std::vector<int> items) : items_(std::move(items)) {}
    // The iterators point into this object, so it has to outlive them and stay where it is.
    Iterator begin() const { return Iterator(&items_, 0, &alive_); }
    Iterator end() const { return Iterator(&items_, items_.size(), &alive_); }
    int Alive() const { return alive_; }

private:
    std::vector<int> items_;
    // Mutable because begin() and end() are const but hand out iterators that change the count.
    mutable int alive_ = 0;
};

// Compares the parameter name, which EXPECT_THROW cannot do; the name tells which argument was
// checked first. A normal return is recorded as a failure, and an exception of another type passes
// through to the test framework.
template <typename F>
void ExpectArgumentNull(F&& action, const std::string& paramName) {
    try {
        action();
        ADD_FAILURE() << "expected ArgumentNullException(" << paramName << ")";
    } catch (const ArgumentNullException& error) {
        EXPECT_EQ(error.ParamName(), paramName);
    }
}

const auto kIsEven = [](int value) { return value % 2 == 0; };

// ----- FindIndex / FindAllIndex -------------------------------------------------------------------------------

TEST(IEnumerableExtensionsTest, FindIndexGivesTheFirstMatchingPosition) {
    const std::vector<int> values{1, 3, 4, 6, 8};
    // Positions start at zero: 4 at index 2 is the first even value, although 6 and 8 match too.
    EXPECT_EQ(FindIndex(values, kIsEven), 2);
    EXPECT_EQ(FindIndex(values, [](int value) { return value > 100; }), -1);
    EXPECT_EQ(FindIndex(std::vector<int>{}, kIsEven), -1);
    // A list has no random access, so the position has to be counted during the walk.
    EXPECT_EQ(FindIndex(std::list<int>{1, 2}, kIsEven), 1);
    EXPECT_EQ(FindIndex(&values, kIsEven), 2);
}

TEST(IEnumerableExtensionsTest, FindAllIndexGivesEveryMatchingPositionAscending) {
    const std::vector<int> values{2, 3, 4, 5, 6};
    // The result holds positions, not values: 2, 4 and 6 sit at 0, 2 and 4.
    EXPECT_EQ(FindAllIndex(values, kIsEven), (std::vector<int>{0, 2, 4}));
    EXPECT_TRUE(FindAllIndex(values, [](int value) { return value > 100; }).empty());
    EXPECT_TRUE(FindAllIndex(std::vector<int>{}, kIsEven).empty());

    std::map<std::string, int> scores{{"a", 1}, {"b", 2}, {"c", 4}};
    // Map entries are numbered in key order: "a" at 0 is odd, "b" at 1 and "c" at 2 are even.
    EXPECT_EQ(FindAllIndex(scores, [](const auto& entry) { return entry.second % 2 == 0; }), (std::vector<int>{1, 2}));
}

TEST(IEnumerableExtensionsTest, FindIndexChecksSourceFirstThenPredicate) {
    const std::vector<int>* noSource = nullptr;
    const std::vector<int> values{1};
    const std::function<bool(int)> noPredicate;
    ExpectArgumentNull([&] { FindIndex(noSource, kIsEven); }, "source");
    // Both arguments are missing, so the name "source" shows which check comes first.
    ExpectArgumentNull([&] { FindIndex(noSource, noPredicate); }, "source");
    // A bare nullptr has the type std::nullptr_t, so this takes another template argument than the
    // typed null pointer above.
    ExpectArgumentNull([&] { FindIndex(nullptr, kIsEven); }, "source");
    ExpectArgumentNull([&] { FindIndex(values, noPredicate); }, "predicate");
    // The predicate is checked up front, even where an empty sequence would have no element to
    // call it on.
    ExpectArgumentNull([&] { FindIndex(std::vector<int>{}, noPredicate); }, "predicate");
    ExpectArgumentNull([&] { FindIndex(values, nullptr); }, "predicate");
    const std::shared_ptr<std::vector<int>> noShared;
    ExpectArgumentNull([&] { FindIndex(noShared, kIsEven); }, "source");

    ExpectArgumentNull([&] { FindAllIndex(noSource, noPredicate); }, "source");
    ExpectArgumentNull([&] { FindAllIndex(nullptr, kIsEven); }, "source");
    ExpectArgumentNull([&] { FindAllIndex(values, noPredicate); }, "predicate");
    // A null function pointer counts as missing, like an empty std::function.
    bool (*noFunction)(int) = nullptr;
    ExpectArgumentNull([&] { FindAllIndex(values, noFunction); }, "predicate");
}

// ----- ForEach ------------------------------------------------------------------------------------------------

TEST(IEnumerableExtensionsTest, ForEachVisitsEveryElementInOrder) {
    std::vector<int> seen;
    ForEach(std::vector<int>{3, 1, 2}, [&seen](int value) { seen.push_back(value); });
    EXPECT_EQ(seen, (std::vector<int>{3, 1, 2}));

    std::map<int, std::string> names{{2, "b"}, {1, "a"}};
    std::string joined;
    ForEach(names, [&joined](const auto& entry) { joined += entry.second; });
    // The map is walked by key, not in the order of the initializer, so "a" under 1 comes before
    // "b" under 2.
    EXPECT_EQ(joined, "ab");
}

TEST(IEnumerableExtensionsTest, ForEachCanChangeTheElementsOfANonConstSource) {
    std::vector<int> values{1, 2, 3};
    // The int& parameter writes into the vector, so ForEach has to pass on the elements themselves
    // and not copies.
    ForEach(values, [](int& value) { value *= 10; });
    EXPECT_EQ(values, (std::vector<int>{10, 20, 30}));
    ForEach(&values, [](int& value) { value += 1; });
    EXPECT_EQ(values, (std::vector<int>{11, 21, 31}));
}

TEST(IEnumerableExtensionsTest, ForEachWithMissingArgumentsFailsAsNullReference) {
    const std::vector<int>* noSource = nullptr;
    EXPECT_THROW(ForEach(noSource, [](int) {}), NullReferenceException);
    // The one element makes ForEach reach the missing callback; without an element, as below, it
    // goes unnoticed.
    EXPECT_THROW(ForEach(std::vector<int>{1}, std::function<void(int)>()), NullReferenceException);
    // Nothing to call on an empty sequence.
    EXPECT_NO_THROW(ForEach(std::vector<int>{}, std::function<void(int)>()));
}

TEST(IEnumerableExtensionsTest, EnumerationIsReleasedAlsoWhenTheCallbackFails) {
    const CountingRange range({1, 2, 3});
    EXPECT_THROW(ForEach(range,
                         [](int value) {
                             // Throws at the second element, so iterators are alive in the middle
                             // of the walk and stack unwinding has to destroy them.
                             if (value == 2) {
                                 throw CallbackError();
                             }
                         }),
                 CallbackError);
    EXPECT_EQ(range.Alive(), 0);
    EXPECT_THROW(FindIndex(range, [](int) -> bool { throw CallbackError(); }), CallbackError);
    EXPECT_EQ(range.Alive(), 0);
    EXPECT_THROW(FindAllIndex(range, [](int) -> bool { throw CallbackError(); }), CallbackError);
    EXPECT_EQ(range.Alive(), 0);
    EXPECT_THROW(FirstOptional(range, [](int) -> bool { throw CallbackError(); }), CallbackError);
    EXPECT_EQ(range.Alive(), 0);
    // Normal exits have to balance as well: a match at the last position, then a return after the
    // first element.
    EXPECT_EQ(FindIndex(range, [](int value) { return value == 3; }), 2);
    EXPECT_EQ(FirstOptional(range), Optionals::Of(1));
    EXPECT_EQ(range.Alive(), 0);
}

// ----- FirstOptional ------------------------------------------------------------------------------------------

TEST(IEnumerableExtensionsTest, FirstOptionalOfTheFirstElement) {
    EXPECT_EQ(FirstOptional(std::vector<int>{4, 5}), Optionals::Of(4));
    EXPECT_EQ(FirstOptional(std::vector<int>{}), Optionals::Empty<int>());
    // OfNullable: a first element equal to the default gives the empty Optional.
    EXPECT_EQ(FirstOptional(std::vector<int>{0, 5}), Optionals::Empty<int>());
    const auto level = std::make_shared<Level>("l1");
    EXPECT_EQ(FirstOptional(std::vector<std::shared_ptr<Level>>{level}), Optionals::Of(level));
    // A null pointer is the default of its type, so the result is empty; the search does not go on
    // to the second element.
    EXPECT_EQ(FirstOptional(std::vector<std::shared_ptr<Level>>{nullptr, level}),
              Optionals::Empty<std::shared_ptr<Level>>());
}

TEST(IEnumerableExtensionsTest, FirstOptionalWithASelector) {
    const std::vector<int> values{1, 0, 3, 4};
    EXPECT_EQ(FirstOptional(values, [](int value) { return value > 2; }), Optionals::Of(3));
    EXPECT_EQ(FirstOptional(values, [](int value) { return value > 10; }), Optionals::Empty<int>());
    // The first match is 0: empty.
    EXPECT_EQ(FirstOptional(values, [](int value) { return value < 1; }), Optionals::Empty<int>());
    EXPECT_EQ(FirstOptional(std::vector<int>{}, [](int) { return true; }), Optionals::Empty<int>());
}

TEST(IEnumerableExtensionsTest, FirstOptionalOverValueRecords) {
    const std::vector<Variant> variants{{0, 0}, {2, 50}, {3, 0}};
    // {0, 0} is the first record with Price 0 and equals a default Variant, so the result is empty
    // even though {3, 0} matches too.
    EXPECT_EQ(FirstOptional(variants, [](const Variant& variant) { return variant.Price == 0; }),
              Optionals::Empty<Variant>());
    // One default field does not matter: {3, 0} as a whole differs from a default Variant, so it
    // is present.
    EXPECT_EQ(FirstOptional(variants, [](const Variant& variant) { return variant.Id == 3; }),
              Optionals::Of(Variant{3, 0}));
    EXPECT_EQ(FirstOptional(variants), Optionals::Empty<Variant>());
}

TEST(IEnumerableExtensionsTest, FirstOptionalOverMapsGivesKeyValuePairs) {
    const std::map<std::string, int> map{{"b", 2}, {"a", 1}};
    const auto first = FirstOptional(map);
    // The map's own pairs have a const key. The result type drops that const, which is pinned here
    // at compile time.
    static_assert(std::is_same_v<decltype(first), const Optional<std::pair<std::string, int>>>);
    EXPECT_EQ(first, Optionals::Of(std::pair<std::string, int>("a", 1)));
    EXPECT_EQ(FirstOptional(map, [](const auto& entry) { return entry.second == 2; }).Value.first, "b");
}

TEST(IEnumerableExtensionsTest, FirstOptionalWithMissingArgumentsUsesTheSequenceLibrarysErrors) {
    const std::vector<int>* noSource = nullptr;
    // The same error type as FindIndex gives, where ForEach gives NullReferenceException.
    ExpectArgumentNull([&] { FirstOptional(noSource); }, "source");
    ExpectArgumentNull([&] { FirstOptional(noSource, kIsEven); }, "source");
    ExpectArgumentNull([&] { FirstOptional(std::vector<int>{1}, std::function<bool(int)>()); }, "predicate");
    ExpectArgumentNull([&] { FirstOptional(std::vector<int>{1}, nullptr); }, "predicate");
}

// ----- ShuffleList --------------------------------------------------------------------------------------------

std::vector<int> Iota(int count) {
    // Each value equals its index, so after a shuffle the value at i tells which position it came
    // from. count must not be negative, as the cast would turn it into a huge size.
    std::vector<int> values(static_cast<std::size_t>(count));
    std::iota(values.begin(), values.end(), 0);
    return values;
}

TEST(IEnumerableExtensionsTest, ShuffleListKeepsTheItems) {
    engine::ScopedVirtualTime time;
    time.Clock().Advance(std::chrono::milliseconds{12'345});
    std::vector<int> values = Iota(50);
    ShuffleList(values);
    // With the clock fixed the order is the same on each run of a build, so this cannot fail now
    // and then by chance.
    EXPECT_NE(values, Iota(50));
    std::vector<int> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    // Sorting back to 0 through 49 shows that no item was lost or repeated.
    EXPECT_EQ(sorted, Iota(50));
}

TEST(IEnumerableExtensionsTest, ShuffleListInTheSameMillisecondAppliesTheSamePermutation) {
    engine::ScopedVirtualTime time;
    time.Clock().Advance(std::chrono::milliseconds{777});
    std::vector<int> first = Iota(20);
    std::vector<std::string> second;
    for (int i = 0; i < 20; ++i) {
        second.push_back("item" + std::to_string(i));
    }
    ShuffleList(first);
    time.Clock().Advance(std::chrono::microseconds{999});  // still the same millisecond
    ShuffleList(second);
    for (std::size_t i = 0; i < first.size(); ++i) {
        // If first[3] is 11 after the shuffle, second[3] has to be "item11": the element type must
        // not influence the draws.
        EXPECT_EQ(second[i], "item" + std::to_string(first[i]));
    }

    // A later millisecond gives another generator.
    std::vector<int> third = Iota(20);
    // 777.999 ms becomes 778.999 ms, so the count of whole milliseconds goes up by one.
    time.Clock().Advance(std::chrono::milliseconds{1});
    ShuffleList(third);
    EXPECT_NE(third, first);
}

TEST(IEnumerableExtensionsTest, ShuffleListIsFisherYatesFromTheEndWithADrawAtZero) {
    engine::ScopedVirtualTime time;
    time.Clock().Advance(std::chrono::milliseconds{4'242});
    std::vector<int> values = Iota(6);
    ShuffleList(values);

    // The same walk done by hand, with a generator seeded from the same tick count.
    std::vector<int> expected = Iota(6);
    std::mt19937 random(4'242);
    // Index 0 is included: its range is 0 to 0, so that last swap changes nothing. The index is
    // signed because an unsigned one would wrap below zero and the loop would not end.
    for (std::int64_t i = 5; i >= 0; --i) {
        // j may equal i, which leaves the item in place. Another range or result type could draw
        // other positions from the same generator.
        const std::int64_t j = std::uniform_int_distribution<std::int64_t>(0, i)(random);
        std::swap(expected[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(j)]);
    }
    EXPECT_EQ(values, expected);
}

TEST(IEnumerableExtensionsTest, ShuffleListOfFewerThanTwoItemsLeavesThem) {
    engine::ScopedVirtualTime time;
    std::vector<int> one{7};
    // With one item the sole index is 0, so it can be swapped just with itself.
    ShuffleList(one);
    EXPECT_EQ(one, std::vector<int>{7});
    std::vector<int> none;
    ShuffleList(none);
    EXPECT_TRUE(none.empty());
}

TEST(IEnumerableExtensionsTest, ShuffleListOverOtherListsAndPointers) {
    engine::ScopedVirtualTime time;
    time.Clock().Advance(std::chrono::milliseconds{99});
    std::deque<int> deque{0, 1, 2, 3, 4, 5, 6, 7};
    ShuffleList(deque);
    // 0 through 7 add up to 28 in whatever order, so the check does not depend on the permutation.
    EXPECT_EQ(std::accumulate(deque.begin(), deque.end(), 0), 28);
    // std::vector<bool> gives proxy objects instead of bool&, so the swap has to work without real
    // element references.
    std::vector<bool> flags{true, false, false, false};
    ShuffleList(flags);
    EXPECT_EQ(std::count(flags.begin(), flags.end(), true), 1);
    std::array<int, 3> array{1, 2, 3};
    ShuffleList(array);
    EXPECT_EQ(array[0] + array[1] + array[2], 6);

    auto shared = std::make_shared<std::vector<int>>(Iota(5));
    ShuffleList(shared);
    EXPECT_EQ(shared->size(), 5u);
    std::vector<int>* noList = nullptr;
    // A missing list raises the error ForEach gives, not ArgumentNullException.
    EXPECT_THROW(ShuffleList(noList), NullReferenceException);
}

// ----- IDictionaryExtension -----------------------------------------------------------------------------------

TEST(IDictionaryExtensionTest, GetValueOrDefault) {
    const std::map<std::string, int> counts{{"a", 3}};
    EXPECT_EQ(IDictionaryExtension::GetValueOrDefault(counts, "a"), 3);
    // A missing key gives the default of the value type: 0 here, a null pointer in the shared_ptr
    // map below.
    EXPECT_EQ(IDictionaryExtension::GetValueOrDefault(counts, "z"), 0);

    const std::unordered_map<int, std::shared_ptr<Level>> levels{{1, std::make_shared<Level>("l1")}};
    EXPECT_EQ(IDictionaryExtension::GetValueOrDefault(levels, 1)->Id, "l1");
    EXPECT_EQ(IDictionaryExtension::GetValueOrDefault(levels, 2), nullptr);

    const std::map<std::string, int>* noSource = nullptr;
    EXPECT_THROW(IDictionaryExtension::GetValueOrDefault(noSource, "a"), NullReferenceException);
}

TEST(IDictionaryExtensionTest, GetOptionalValue) {
    const auto level = std::make_shared<Level>("l1");
    const std::unordered_map<std::string, std::shared_ptr<Level>> levels{{"l1", level}, {"broken", nullptr}};
    EXPECT_EQ(GetOptionalValue(levels, "l1"), Optionals::Of(level));
    EXPECT_EQ(GetOptionalValue(levels, ""), Optionals::Empty<std::shared_ptr<Level>>());
    // The key is there but its value is null. That raises, while an absent key gives the empty
    // Optional.
    ExpectArgumentNull([&] { GetOptionalValue(levels, "broken"); }, "val");

    // Of, not OfNullable: a stored zero is present.
    const std::map<int, int> zeros{{1, 0}};
    EXPECT_EQ(GetOptionalValue(zeros, 1), Optionals::Of(0));
    EXPECT_EQ(GetOptionalValue(zeros, 2), Optionals::Empty<int>());
    EXPECT_EQ(GetOptionalValue(&zeros, 1), Optionals::Of(0));
}

TEST(IDictionaryExtensionTest, WorksOverAnInsertionOrderedMap) {
    InsertionOrderedMap<std::string, int> map;
    // "z" goes in before "a" so that insertion order and key order differ; the first pair and the
    // index of "a" below then show which one is followed.
    map.Add("z", 26);
    map.Add("a", 1);
    EXPECT_EQ(GetOptionalValue(map, std::string("a")), Optionals::Of(1));
    EXPECT_EQ(IDictionaryExtension::GetValueOrDefault(map, std::string("q")), 0);
    EXPECT_EQ(FirstOptional(map), Optionals::Of(std::pair<std::string, int>("z", 26)));
    EXPECT_EQ(FindIndex(map, [](const auto& entry) { return entry.first == "a"; }), 1);

    // A plain list of pairs is scanned in order.
    const std::vector<std::pair<std::string, int>> pairs{{"x", 1}, {"y", 2}, {"y", 3}};
    // "y" occurs twice and the earlier entry wins, so the result is 2 and not 3.
    EXPECT_EQ(GetOptionalValue(pairs, "y"), Optionals::Of(2));
    EXPECT_EQ(IDictionaryExtension::GetValueOrDefault(pairs, "w"), 0);
}

// ----- IListExtension -----------------------------------------------------------------------------------------

TEST(IListExtensionTest, GetOptionalItem) {
    const std::vector<int> values{5, 0, 7};
    EXPECT_EQ(GetOptionalItem(values, 0), Optionals::Of(5));
    // A stored 0 is present here, whereas FirstOptional would turn it into the empty Optional.
    EXPECT_EQ(GetOptionalItem(values, 1), Optionals::Of(0));
    EXPECT_EQ(GetOptionalItem(values, 2), Optionals::Of(7));
    // The last valid index is 2. Going past the end counts as absence, not as an error.
    EXPECT_EQ(GetOptionalItem(values, 3), Optionals::Empty<int>());
    EXPECT_EQ(GetOptionalItem(values, 100), Optionals::Empty<int>());
    EXPECT_EQ(GetOptionalItem(std::vector<int>{}, 0), Optionals::Empty<int>());
    EXPECT_EQ(GetOptionalItem(&values, 2), Optionals::Of(7));
}

TEST(IListExtensionTest, GetOptionalItemWithANegativeIndexIsOutOfRange) {
    const std::vector<int> values{5};
    try {
        GetOptionalItem(values, -1);
        // Reached when the call returns normally; without it a missing exception would let the
        // test pass.
        ADD_FAILURE() << "expected ArgumentOutOfRangeException";
    } catch (const ArgumentOutOfRangeException& error) {
        EXPECT_EQ(error.ParamName(), "index");
    }
    // The sign is checked even when the list is empty, where index 0 gives just an empty Optional.
    EXPECT_THROW(GetOptionalItem(std::vector<int>{}, -1), ArgumentOutOfRangeException);
}

TEST(IListExtensionTest, GetOptionalItemOfAMissingReferenceRaisesVal) {
    const std::vector<std::shared_ptr<Level>> levels{nullptr, std::make_shared<Level>("l2")};
    // Index 0 is valid but holds null, which raises instead of looking like an absent item.
    ExpectArgumentNull([&] { GetOptionalItem(levels, 0); }, "val");
    EXPECT_EQ(GetOptionalItem(levels, 1).Value->Id, "l2");
    const std::vector<int>* noSource = nullptr;
    EXPECT_THROW(GetOptionalItem(noSource, 0), NullReferenceException);
}

}  // namespace
}  // namespace framework
