/*
 * Checks the contract of Optional and its factories Of, OfNullable and Empty, one aspect to a
 * test. Construction comes first, then equality and hashing, then the operations that read,
 * convert, filter or print a value. Small local types stand in for values, texts, references and
 * exceptions, and tests that care whether a callback ran count its calls in a captured local.
 * ExpectArgumentNull carries the repeated check that a missing argument raises
 * ArgumentNullException with the right parameter name. Each test builds its own objects, so they
 * can run in any order.
 */
#include "framework/optional.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "framework/exceptions.h"

namespace framework {
namespace {

// Has equality but no ToString, so it serves both as a value whose all-zero form counts as missing
// for OfNullable and as a type without a text form of its own.
struct Record {
    int Id = 0;
    long long Amount = 0;
    bool Flag = false;
    bool operator==(const Record&) const = default;
};

// Supplies its own ToString, so a result such as "Named(x)" shows that Optional passed the request
// on to the element.
struct Named {
    std::string Name;
    std::string ToString() const { return "Named(" + Name + ")"; }
};

// Two Things with the same Id are still different objects, which lets the identity tests tell a
// pointer comparison from a comparison of contents.
class Thing {
public:
    explicit Thing(int id) : Id(id) {}
    int Id;
};

// Green is 2 although it stands second, so its text "2" can only come from the underlying number
// and not from its position.
enum class Colour { Red = 0, Green = 2 };

// Code is a member that std::runtime_error lacks: reading it back after a catch proves that the
// exception kept its full type on the way.
class CustomError : public std::runtime_error {
public:
    CustomError(std::string message, int code) : std::runtime_error(std::move(message)), Code(code) {}
    int Code;
};

// Runs the action and passes only if it raises ArgumentNullException for paramName. No exception
// is recorded as a failure, and an exception of another type is not caught here, so it leaves the
// helper and fails the calling test.
template <typename F>
void ExpectArgumentNull(F&& action, const std::string& paramName) {
    try {
        action();
        ADD_FAILURE() << "expected ArgumentNullException(" << paramName << ")";
    } catch (const ArgumentNullException& error) {
        EXPECT_EQ(error.ParamName(), paramName);
        // A substring is enough here, since the surrounding wording is pinned once in
        // OfRejectsMissingReferencesWithParameterVal.
        EXPECT_THAT(error.what(), ::testing::HasSubstr(paramName));
    }
}

// ----- Data model ---------------------------------------------------------------------------------------------

TEST(OptionalTest, DefaultInitialisedIsTheEmptyOptional) {
    // Declared without braces on purpose: the int would be indeterminate here unless Optional
    // initialises its own members.
    Optional<int> optional;
    EXPECT_FALSE(optional.HasValue);
    EXPECT_EQ(optional.Value, 0);
    EXPECT_EQ(optional, Optionals::Empty<int>());
    EXPECT_EQ(optional.ToString(), "Optional is Empty");

    Optional<std::shared_ptr<Thing>> reference;
    EXPECT_FALSE(reference.HasValue);
    EXPECT_EQ(reference.Value, nullptr);
    EXPECT_EQ(reference, Optionals::Empty<std::shared_ptr<Thing>>());
    EXPECT_EQ(reference.ToString(), "Optional is Empty");
}

TEST(OptionalTest, EmptyOptionalInstanceIsEmptyWithDefaultValue) {
    // The shared instance must agree with what Empty returns, for plain numbers, texts and
    // aggregates alike.
    EXPECT_FALSE(EmptyOptional<int>::Instance.HasValue);
    EXPECT_EQ(EmptyOptional<int>::Instance.Value, 0);
    EXPECT_EQ(EmptyOptional<std::string>::Instance.Value, "");
    EXPECT_EQ(EmptyOptional<Record>::Instance.Value, Record{});
    EXPECT_EQ(Optionals::Empty<Record>(), EmptyOptional<Record>::Instance);
    // One shared object per element type.
    EXPECT_EQ(&EmptyOptional<int>::Instance, &EmptyOptional<int>::Instance);
}

TEST(OptionalTest, IsAPlainValueOfTheSizeOfTPlusAFlag) {
    static_assert(std::is_trivially_copyable_v<Optional<int>>);
    static_assert(std::is_copy_assignable_v<Optional<std::shared_ptr<Thing>>>);
    // The flag is padded to the alignment of T, so it adds at most one more T: 8 + 8 = 16 bytes
    // for a long long of 8 bytes.
    static_assert(sizeof(Optional<long long>) <= sizeof(long long) * 2);
    static_assert(sizeof(Optional<int>) == 2 * sizeof(int));
    // Only the factory makes present Optionals.
    static_assert(!std::is_constructible_v<Optional<int>, int, bool>);

    Optional<int> a = Optionals::Of(5);
    // Assigning to the copy must leave the source alone, as with any plain value.
    Optional<int> b = a;
    b = Optionals::Empty<int>();
    EXPECT_TRUE(a.HasValue);
    EXPECT_FALSE(b.HasValue);
}

TEST(OptionalTest, FieldsAreHasValueThenValue) {
    Optional<int> optional = Optionals::Of(7);
    // Structured bindings follow declaration order, so swapping the two fields would break this.
    // The 7 matters: with the fields swapped, value would be the flag, which compares as 1 and not
    // 7.
    const auto& [hasValue, value] = optional;
    EXPECT_TRUE(hasValue);
    EXPECT_EQ(value, 7);
}

// ----- Of / OfNullable / Empty --------------------------------------------------------------------------------

TEST(OptionalTest, OfZeroIsPresentWhileOfNullableZeroIsEmpty) {
    // Of turns away only null references, so a zero stays present. OfNullable treats the default
    // value of T as missing, so the same zero comes out empty.
    EXPECT_TRUE(Optionals::Of(0).HasValue);
    EXPECT_EQ(Optionals::Of(0).Value, 0);
    EXPECT_FALSE(Optionals::OfNullable(0).HasValue);

    EXPECT_TRUE(Optionals::Of(false).HasValue);
    EXPECT_FALSE(Optionals::OfNullable(false).HasValue);

    EXPECT_TRUE(Optionals::Of(glm::vec3(0.0f)).HasValue);
    EXPECT_FALSE(Optionals::OfNullable(glm::vec3(0.0f)).HasValue);
    // One component that is not zero is enough to make the whole vector present.
    EXPECT_TRUE(Optionals::OfNullable(glm::vec3(0.0f, 1.0f, 0.0f)).HasValue);

    EXPECT_TRUE(Optionals::Of(Record{}).HasValue);
    EXPECT_FALSE(Optionals::OfNullable(Record{}).HasValue);
    // Both numbers are zero and only Flag differs from the default, so the comparison has to cover
    // every member of Record.
    EXPECT_TRUE(Optionals::OfNullable(Record{0, 0, true}).HasValue);

    EXPECT_FALSE(Optionals::OfNullable(Colour::Red).HasValue);
    EXPECT_TRUE(Optionals::OfNullable(Colour::Green).HasValue);

    EXPECT_FALSE(Optionals::OfNullable(0.0).HasValue);
    EXPECT_TRUE(Optionals::OfNullable(0.5).HasValue);
}

TEST(OptionalTest, OfNullableOfPairsDependsOnBothMembers) {
    using Pair = std::pair<std::shared_ptr<Thing>, std::shared_ptr<Thing>>;
    // The default pair holds two null pointers, so only that pair is missing; a single non-null
    // member on either side makes it present.
    EXPECT_FALSE(Optionals::OfNullable(Pair{nullptr, nullptr}).HasValue);
    const auto key = std::make_shared<Thing>(1);
    EXPECT_TRUE(Optionals::OfNullable(Pair{key, nullptr}).HasValue);
    EXPECT_TRUE(Optionals::OfNullable(Pair{nullptr, key}).HasValue);
}

TEST(OptionalTest, OfNullableOfReferences) {
    EXPECT_FALSE(Optionals::OfNullable(std::shared_ptr<Thing>()).HasValue);
    const auto thing = std::make_shared<Thing>(3);
    const auto present = Optionals::OfNullable(thing);
    EXPECT_TRUE(present.HasValue);
    EXPECT_EQ(present.Value, thing);

    Thing local(4);
    // The type is spelled out because a bare nullptr would deduce std::nullptr_t instead of
    // Thing*.
    EXPECT_FALSE(Optionals::OfNullable<Thing*>(nullptr).HasValue);
    EXPECT_TRUE(Optionals::OfNullable(&local).HasValue);

    // Two std::function objects cannot be compared with each other, so emptiness has to be found
    // by a null test rather than by comparing with a default.
    EXPECT_FALSE(Optionals::OfNullable(std::function<void()>()).HasValue);
    EXPECT_TRUE(Optionals::OfNullable(std::function<void()>([] {})).HasValue);
}

// An empty std::string equals its type's default, just as Record{} does, yet it must stay present:
// strings are exempt from the default-value rule of OfNullable.
TEST(OptionalTest, TextsAreNeverMissing) {
    // A text is a reference that is never null: the empty text is a value like any other.
    EXPECT_TRUE(Optionals::OfNullable(std::string()).HasValue);
    EXPECT_TRUE(Optionals::OfNullable(std::string("a")).HasValue);
    EXPECT_TRUE(Optionals::Of(std::string()).HasValue);
}

TEST(OptionalTest, OfRejectsMissingReferencesWithParameterVal) {
    // Smart pointers, raw pointers and std::function each have a null state, and Of must recognise
    // all three.
    ExpectArgumentNull([] { Optionals::Of(std::shared_ptr<Thing>()); }, "val");
    ExpectArgumentNull([] { Optionals::Of<Thing*>(nullptr); }, "val");
    ExpectArgumentNull([] { Optionals::Of(std::function<int()>()); }, "val");
    try {
        Optionals::Of(std::shared_ptr<Thing>());
    } catch (const ArgumentNullException& error) {
        // The helper looks only for the name inside the message; this fixes the complete text.
        EXPECT_STREQ(error.what(), "Value cannot be null. (Parameter 'val')");
    }
    const auto thing = std::make_shared<Thing>(1);
    EXPECT_EQ(Optionals::Of(thing).Value, thing);
}

TEST(OptionalTest, EmptyIsEmptyWithDefaultValue) {
    const auto empty = Optionals::Empty<std::shared_ptr<Thing>>();
    EXPECT_FALSE(empty.HasValue);
    EXPECT_EQ(empty.Value, nullptr);
    EXPECT_EQ(Optionals::Empty<glm::vec3>().Value, glm::vec3(0.0f));
    EXPECT_EQ(Optionals::Empty<Record>().Value, Record{});
}

// ----- Equality and hashing -----------------------------------------------------------------------------------

TEST(OptionalTest, EqualityIsMemberWise) {
    // Both sides hold the Value 0, as the next check shows, so only the flag tells them apart.
    // Equality that looked at Value alone would fail here.
    EXPECT_NE(Optionals::Of(0), Optionals::Empty<int>());
    EXPECT_EQ(Optionals::Of(0).Value, Optionals::Empty<int>().Value);
    EXPECT_EQ(Optionals::Of(4), Optionals::Of(4));
    EXPECT_NE(Optionals::Of(4), Optionals::Of(5));
    EXPECT_EQ(Optionals::Empty<int>(), Optional<int>());
    EXPECT_EQ(Optionals::OfNullable(0), Optionals::Empty<int>());
    EXPECT_EQ(Optionals::Of(Record{1, 2, true}), Optionals::Of(Record{1, 2, true}));
}

TEST(OptionalTest, ReferencesCompareByIdentity) {
    const auto a = std::make_shared<Thing>(1);
    // Same Id as a but a separate object, so Of(a) and Of(b) must differ.
    const auto b = std::make_shared<Thing>(1);
    EXPECT_EQ(Optionals::Of(a), Optionals::Of(a));
    EXPECT_NE(Optionals::Of(a), Optionals::Of(b));
    EXPECT_NE(Optionals::Of(a), Optionals::Empty<std::shared_ptr<Thing>>());
}

TEST(OptionalTest, HashIsConsistentWithEqualityAndServesAsDictionaryKey) {
    // Equal Optionals must hash alike or the containers below would lose their keys. Nothing is
    // asked of unequal ones, as hashes may collide.
    const std::hash<Optional<int>> hash;
    EXPECT_EQ(hash(Optionals::Of(3)), hash(Optionals::Of(3)));
    EXPECT_EQ(hash(Optionals::Empty<int>()), hash(Optional<int>()));

    std::unordered_map<Optional<int>, std::string> names;
    // Of(0) and Empty share the Value 0 but must be two keys, which gives three entries in total
    // with Of(1).
    names[Optionals::Of(0)] = "zero";
    names[Optionals::Empty<int>()] = "none";
    names[Optionals::Of(1)] = "one";
    EXPECT_EQ(names.size(), 3u);
    // OfNullable(0) equals Empty, so this finds "none" and not "zero".
    EXPECT_EQ(names[Optionals::OfNullable(0)], "none");
    EXPECT_EQ(names[Optionals::Of(0)], "zero");

    std::unordered_set<Optional<std::string>> texts{Optionals::Of(std::string("a")), Optionals::Empty<std::string>()};
    EXPECT_EQ(texts.count(Optional<std::string>()), 1u);
    // The set holds the empty Optional, whose Value is also the empty text; a present empty text
    // is a different key and is not found.
    EXPECT_EQ(texts.count(Optionals::Of(std::string())), 0u);
}

// ----- Operations ---------------------------------------------------------------------------------------------

TEST(OptionalTest, GetValueOrElse) {
    EXPECT_EQ(Optionals::Of(3).GetValueOrElse(9), 3);
    EXPECT_EQ(Optionals::Empty<int>().GetValueOrElse(9), 9);
    // A present zero wins over the fallback: the choice rests on HasValue and not on the value
    // itself.
    EXPECT_EQ(Optionals::Of(0).GetValueOrElse(9), 0);
}

TEST(OptionalTest, GetValueOrElseGetCallsTheSupplierOnlyWhenEmpty) {
    int calls = 0;
    // Counts its calls, so the checks can show that the fallback is computed only on demand.
    auto supplier = [&calls] {
        ++calls;
        return 8;
    };
    EXPECT_EQ(Optionals::Of(3).GetValueOrElseGet(supplier), 3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Optionals::Empty<int>().GetValueOrElseGet(supplier), 8);
    EXPECT_EQ(calls, 1);
    // A supplier that will not be called may be absent.
    EXPECT_EQ(Optionals::Of(3).GetValueOrElseGet(std::function<int()>()), 3);
    // Once the supplier is needed, a missing one raises the framework's NullReferenceException,
    // not the std::bad_function_call that calling an empty std::function would give.
    EXPECT_THROW(Optionals::Empty<int>().GetValueOrElseGet(std::function<int()>()), NullReferenceException);
}

TEST(OptionalTest, GetValueOrDefaultNeverRaises) {
    // For a reference type the default is null, handed back without an exception.
    EXPECT_EQ(Optionals::Empty<std::shared_ptr<Thing>>().GetValueOrDefault(), nullptr);
    EXPECT_EQ(Optionals::Empty<int>().GetValueOrDefault(), 0);
    EXPECT_EQ(Optionals::Of(6).GetValueOrDefault(), 6);
}

TEST(OptionalTest, GetValueOrThrowWithoutSupplierRaisesEvenWhenPresent) {
    // The supplier is checked before HasValue, unlike in GetValueOrElseGet, so even a present
    // value does not excuse a missing one.
    ExpectArgumentNull([] { Optionals::Of(1).GetValueOrThrow(std::function<CustomError()>()); }, "exceptionSupplier");
    ExpectArgumentNull([] { Optionals::Empty<int>().GetValueOrThrow(std::function<CustomError()>()); },
                       "exceptionSupplier");
    ExpectArgumentNull([] { Optionals::Of(1).GetValueOrThrow(nullptr); }, "exceptionSupplier");
    // A null function pointer is the third form of a missing supplier, next to the empty
    // std::function and the literal nullptr.
    CustomError (*noSupplier)() = nullptr;
    ExpectArgumentNull([noSupplier] { Optionals::Of(1).GetValueOrThrow(noSupplier); }, "exceptionSupplier");
}

TEST(OptionalTest, GetValueOrThrowGivesTheValueWhenPresent) {
    int calls = 0;
    EXPECT_EQ(Optionals::Of(5).GetValueOrThrow([&calls] {
        ++calls;
        return CustomError("unused", 1);
    }),
              5);
    EXPECT_EQ(calls, 0);
}

TEST(OptionalTest, GetValueOrThrowRaisesTheSuppliedExceptionObject) {
    try {
        // The supplier returns the exception by value and GetValueOrThrow throws it with its own
        // type; code 42 would be lost if it were cut down to its base class.
        Optionals::Empty<int>().GetValueOrThrow([] { return CustomError("no level", 42); });
        ADD_FAILURE() << "expected CustomError";
    } catch (const CustomError& error) {
        EXPECT_STREQ(error.what(), "no level");
        EXPECT_EQ(error.Code, 42);
    }

    // An exception_ptr is rethrown as the very object it holds.
    const std::exception_ptr supplied = std::make_exception_ptr(CustomError("held", 7));
    try {
        Optionals::Empty<int>().GetValueOrThrow([&supplied] { return supplied; });
        ADD_FAILURE() << "expected CustomError";
    } catch (const CustomError& error) {
        // Rethrowing the held exception inside the handler gives a second reference to it. Equal
        // addresses mean that GetValueOrThrow raised the held object and not a copy.
        try {
            std::rethrow_exception(supplied);
        } catch (const CustomError& original) {
            EXPECT_EQ(&error, &original);
        }
    }

    // std::rethrow_exception must not be given a null pointer, so a supplier that returns one has
    // to be caught earlier and reported as a null reference.
    EXPECT_THROW(Optionals::Empty<int>().GetValueOrThrow([] { return std::exception_ptr(); }), NullReferenceException);
}

TEST(OptionalTest, OrReturnsThisWhenPresentWithoutCallingTheSupplier) {
    int calls = 0;
    auto supplier = [&calls] {
        ++calls;
        return Optionals::Of(2);
    };
    const auto present = Optionals::Of(1);
    // The result equals the original and the counter stays at 0, so the alternative is not even
    // built.
    EXPECT_EQ(present.Or(supplier), present);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Optionals::Empty<int>().Or(supplier), Optionals::Of(2));
    EXPECT_EQ(calls, 1);
    // The supplier's result is returned as it is, so an alternative may be empty too.
    EXPECT_EQ(Optionals::Empty<int>().Or([] { return Optionals::Empty<int>(); }), Optionals::Empty<int>());
}

TEST(OptionalTest, SelectConvertsPresentValues) {
    // The element type of the result follows from what the callback returns, here int to
    // std::string. The const in the type check comes only from the const auto declaration.
    const auto text = Optionals::Of(12).Select([](int value) { return std::to_string(value); });
    static_assert(std::is_same_v<decltype(text), const Optional<std::string>>);
    EXPECT_EQ(text, Optionals::Of(std::string("12")));

    int calls = 0;
    // The callback is not run, but its return type still decides the result: an empty Optional of
    // long long and not of int.
    const auto empty = Optionals::Empty<int>().Select([&calls](int value) {
        ++calls;
        return static_cast<long long>(value);
    });
    static_assert(std::is_same_v<decltype(empty), const Optional<long long>>);
    EXPECT_EQ(empty, Optionals::Empty<long long>());
    EXPECT_EQ(calls, 0);
}

TEST(OptionalTest, SelectToAValueTypeNeverRaisesAndKeepsZeroPresent) {
    // The result is wrapped by the rule of Of and not of OfNullable, so a converted 0 remains a
    // present value.
    const auto zero = Optionals::Of(5).Select([](int) { return 0; });
    EXPECT_TRUE(zero.HasValue);
    EXPECT_EQ(zero.Value, 0);
    const auto zeroLong = Optionals::Of(5).Select([](int) { return 0LL; });
    EXPECT_TRUE(zeroLong.HasValue);
}

TEST(OptionalTest, SelectToAMissingReferenceRaisesVal) {
    // The same wrapping rule makes a null result an error, reported under the parameter name val.
    ExpectArgumentNull([] { Optionals::Of(1).Select([](int) { return std::shared_ptr<Thing>(); }); }, "val");
    // Not called on an empty Optional, so nothing raises.
    EXPECT_FALSE(Optionals::Empty<int>().Select([](int) { return std::shared_ptr<Thing>(); }).HasValue);
}

TEST(OptionalTest, SelectWithAnExplicitResultType) {
    struct Base {
        virtual ~Base() = default;
    };
    struct Derived : Base {};
    // Without the explicit type the result would be an Optional of shared_ptr<Derived>; naming it
    // converts the pointer to the base before wrapping.
    const auto base = Optionals::Of(1).Select<std::shared_ptr<Base>>([](int) { return std::make_shared<Derived>(); });
    static_assert(std::is_same_v<decltype(base), const Optional<std::shared_ptr<Base>>>);
    EXPECT_TRUE(base.HasValue);
}

TEST(OptionalTest, WhereKeepsOrDropsTheValue) {
    // 4 % 2 is 0, so the value is kept; 3 % 2 is 1, so the next line gets an empty Optional.
    EXPECT_EQ(Optionals::Of(4).Where([](int value) { return value % 2 == 0; }), Optionals::Of(4));
    EXPECT_EQ(Optionals::Of(3).Where([](int value) { return value % 2 == 0; }), Optionals::Empty<int>());
    int calls = 0;
    EXPECT_EQ(Optionals::Empty<int>().Where([&calls](int) {
        ++calls;
        return true;
    }),
              Optionals::Empty<int>());
    EXPECT_EQ(calls, 0);
}

TEST(OptionalTest, IfPresentCallsTheActionOnlyWhenPresent) {
    // The value -1 is never passed in, so finding it afterwards means the action did not run.
    int seen = -1;
    Optionals::Of(7).IfPresent([&seen](int value) { seen = value; });
    EXPECT_EQ(seen, 7);
    seen = -1;
    Optionals::Empty<int>().IfPresent([&seen](int value) { seen = value; });
    EXPECT_EQ(seen, -1);
    // Absent actions are fine when they are not called.
    Optionals::Empty<int>().IfPresent(std::function<void(int)>());
}

TEST(OptionalTest, IfPresentOrElseCallsExactlyOneAction) {
    // Both calls write to one log, so its final text shows which action ran each time, that it ran
    // once, and in which order.
    std::string log;
    Optionals::Of(7).IfPresentOrElse([&log](int value) { log += "present " + std::to_string(value) + ";"; },
                                     [&log] { log += "absent;"; });
    Optionals::Empty<int>().IfPresentOrElse([&log](int value) { log += "present " + std::to_string(value) + ";"; },
                                            [&log] { log += "absent;"; });
    EXPECT_EQ(log, "present 7;absent;");
}

TEST(OptionalTest, MatchIsFalseWhenEmptyWithoutCallingThePredicate) {
    EXPECT_TRUE(Optionals::Of(3).Match([](int value) { return value == 3; }));
    EXPECT_FALSE(Optionals::Of(3).Match([](int value) { return value == 4; }));
    // The predicate would answer true, so the false result can only come from the missing value.
    int calls = 0;
    EXPECT_FALSE(Optionals::Empty<int>().Match([&calls](int) {
        ++calls;
        return true;
    }));
    EXPECT_EQ(calls, 0);
}

TEST(OptionalTest, CallbackExceptionsPassThrough) {
    EXPECT_THROW(Optionals::Of(1).IfPresent([](int) { throw CustomError("boom", 1); }), CustomError);
    // The return type is spelled out because a lambda that only throws would deduce void, while
    // Match needs a bool.
    EXPECT_THROW(Optionals::Of(1).Match([](int) -> bool { throw CustomError("boom", 1); }), CustomError);
}

TEST(OptionalTest, ToStringUsesTheElementsOwnTextForm) {
    EXPECT_EQ(Optionals::Of(42).ToString(), "42");
    EXPECT_EQ(Optionals::Of(-7LL).ToString(), "-7");
    EXPECT_EQ(Optionals::Of(0.5).ToString(), "0.5");
    // A float must be printed at its own precision; widened to double and printed in full it would
    // read 0.10000000149.
    EXPECT_EQ(Optionals::Of(0.1f).ToString(), "0.1");
    // Booleans print as a capitalised word, neither "1" nor the "true" of a C++ stream.
    EXPECT_EQ(Optionals::Of(true).ToString(), "True");
    EXPECT_EQ(Optionals::Of(std::string("level_3")).ToString(), "level_3");
    EXPECT_EQ(Optionals::Of(Named{"x"}).ToString(), "Named(x)");
    // A pointer prints the text of the object it points to and not an address.
    EXPECT_EQ(Optionals::Of(std::make_shared<Named>(Named{"y"})).ToString(), "Named(y)");
    EXPECT_EQ(Optionals::Of(std::make_pair(std::string("k"), 3)).ToString(), "[k, 3]");
    EXPECT_EQ(Optionals::Of(Colour::Green).ToString(), "2");
    // Record has no text form, so its type name stands in. Only a substring is checked, as the
    // exact spelling of a type name may vary between compilers.
    EXPECT_THAT(Optionals::Of(Record{}).ToString(), ::testing::HasSubstr("Record"));
    EXPECT_EQ(Optionals::Empty<std::string>().ToString(), "Optional is Empty");
    EXPECT_EQ(Optionals::OfNullable(0).ToString(), "Optional is Empty");

    std::ostringstream out;
    // Streaming must give the same text as ToString.
    out << Optionals::Of(3);
    EXPECT_EQ(out.str(), "3");
}

}  // namespace
}  // namespace framework
