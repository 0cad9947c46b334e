/*
 * Checks that JSON values are read exactly or refused with the right path and problem text. A
 * table of single values runs each case through a reader for its C++ type, with the result or the
 * error turned into one string to compare. Nested records then show how paths are put together
 * while an error travels outwards, and the path functions are tried on their own. The last test
 * covers records that accept several kinds of value or throw the library's own exceptions.
 */
#include "platform/json/json_fields.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace {

using json::NullAsDefault;
using json::Optional;
using json::Presence;
using json::Required;

// One byte wide, so that a number too large for the underlying type can be tried on an
// enumeration.
enum class Kind : std::uint8_t { First = 1 };

// Gives each field type a text form, so that values and error messages can share one expected
// column. Texts are quoted, which tells an empty text from no output; enumerations and one-byte
// integers go through int to print as numbers.
template <class T>
std::string Show(const T& value) {
    if constexpr (std::is_same_v<T, std::string>)
        return '"' + value + '"';
    else if constexpr (std::is_same_v<T, bool>)
        return value ? "true" : "false";
    else if constexpr (std::is_enum_v<T>)
        return fmt::format("{}", static_cast<int>(value));
    else if constexpr (std::is_same_v<T, std::int8_t> || std::is_same_v<T, std::uint8_t>)
        return fmt::format("{}", static_cast<int>(value));
    else
        return fmt::format("{}", value);
}
template <class T>
std::string Show(const std::optional<T>& value) {
    // A held text keeps its quotes, so the text "nullopt" would still differ from an empty
    // optional.
    return value ? Show(*value) : "nullopt";
}
template <class T>
std::string Show(const std::vector<T>& values) {
    std::string text = "[";
    for (const T& value : values)
        text += (text.size() > 1 ? "," : "") + Show(value);
    return text + "]";
}

// The member "v" read into a T that starts out as `T{}`: the value read, or the error's message.
template <class T, class BasicJson>
std::string ReadAs(const BasicJson& object, Presence presence) {
    // Value-initialised, so a number that ReadMember leaves alone shows as 0 and a text as a pair
    // of quotes.
    T field{};
    try {
        json::ReadMember(object, "v", field, presence);
    } catch (const json::FieldError& error) {
        // Other exception types are not caught here and would fail the test.
        return error.what();
    }
    return Show(field);
}

// Plain function pointers hide the field type, so one array can hold cases for many types. Both
// pointers come from the same ReadAs template, one for each JSON kind.
struct Reader {
    const char* type;
    std::string (*plain)(const nlohmann::json&, Presence);
    std::string (*ordered)(const nlohmann::ordered_json&, Presence);
};
template <class T>
Reader As(const char* type) {
    return {type, &ReadAs<T, nlohmann::json>, &ReadAs<T, nlohmann::ordered_json>};
}

struct Case {
    Reader reader;
    nlohmann::json member;  // discarded: the member is absent
    Presence presence;
    std::string expected;
};

// Absence needs a marker of its own, because null is a value that some cases put into the member.
const nlohmann::json kAbsent(nlohmann::json::value_t::discarded);

// Parsing gives a number the kind it would have in a file: "3.0" is floating point and
// "2147483647" unsigned, while a C++ int such as 127 is stored as signed. The two ways of writing
// a case thus reach different branches of ReadInteger.
nlohmann::json J(const char* text) {
    return nlohmann::json::parse(text);
}

// Every case is read from both JSON kinds through the same template.
TEST(JsonFields, ReadsEachTypeExactlyOrRefusesNamingTheField) {
    // JSON text has no notation for NaN or the infinities, so these cases are made from C++
    // doubles.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const auto i8 = As<std::int8_t>("int8");
    const auto u8 = As<std::uint8_t>("uint8");
    const auto i16 = As<std::int16_t>("int16");
    const auto u16 = As<std::uint16_t>("uint16");
    // 4294967297 is 2^32 + 1 and would turn into 1 if cut to 32 bits. 2147483648.0 is 2^31, the
    // first whole number above the range, and tests the limit of the floating-point branch.
    const auto i32 = As<std::int32_t>("int32");
    // A plain cast would wrap -1 to 4294967295, so the sign has to be checked before the
    // conversion.
    const auto u32 = As<std::uint32_t>("uint32");
    // 9223372036854775808 is 2^63, one above the maximum, and still fits the parser's unsigned
    // kind. 9.3e18 is past the same limit but arrives as a double.
    const auto i64 = As<std::int64_t>("int64");
    // 18446744073709551616 is 2^64, too large for the parser's integer kinds. It arrives as a
    // double and is refused because it equals the first value above the range.
    const auto u64 = As<std::uint64_t>("uint64");
    // 16777217 is 2^24 + 1, halfway between two floats, and rounds to the even one, 16777216.
    // 3.40282356e38 lies above the largest float but below the point where rounding gives
    // infinity, so it becomes the largest float; 1e39 is beyond that point.
    const auto f32 = As<float>("float");
    // The largest unsigned 64-bit integer has no exact double and is accepted as the nearest one,
    // 2^64. Rounding is allowed for floating-point fields, unlike integer ones.
    const auto f64 = As<double>("double");
    const auto flag = As<bool>("bool");
    const auto text = As<std::string>("string");
    // Required concerns absence alone, so a null that is present satisfies it and reads as no
    // value.
    const auto maybe = As<std::optional<std::string>>("optional string");
    // An element's error carries its index, so the second element of "v" is reported as v[1].
    const auto list = As<std::vector<int>>("vector of int");
    // The number is checked against the underlying type: 300 is refused where a cast would give
    // 44. Whether a number in range has an enumerator is not checked.
    const auto kind = As<Kind>("enum over uint8");
    // The expected texts are complete messages, so a change of wording in the reader has to be
    // made here too.
    const Case cases[] = {
        // Presence: absent, null.
        {i32, kAbsent, Required, "v is missing"},
        {i32, kAbsent, Optional, "0"},
        {i32, kAbsent, NullAsDefault, "0"},
        {i32, nullptr, Required, "v must be a 32-bit integer, not null"},
        {i32, nullptr, Optional, "v must be a 32-bit integer, not null"},
        {i32, nullptr, NullAsDefault, "0"},
        {text, nullptr, Optional, "v must be a text, not null"},
        {text, nullptr, NullAsDefault, "\"\""},
        {maybe, nullptr, Required, "nullopt"},
        {maybe, J(R"("a")"), Required, "\"a\""},
        {maybe, 7, Required, "v must be a text or null, not a number"},
        // Wrong kinds.
        {flag, true, Required, "true"},
        {flag, 1, Required, "v must be true or false, not a number"},
        {flag, "true", Required, "v must be true or false, not a text"},
        {text, J(R"("é")"), Required, "\"é\""},
        {text, 3, Required, "v must be a text, not a number"},
        {text, J("[]"), Required, "v must be a text, not an array"},
        {i32, "3", Required, "v must be a 32-bit integer, not a text"},
        {i32, false, Required, "v must be a 32-bit integer, not false"},
        {f32, "1", Required, "v must be a number, not a text"},
        {f32, J("{}"), Required, "v must be a number, not an object"},
        {list, J("[1, 2]"), Required, "[1,2]"},
        {list, J("{}"), Required, "v must be an array, not an object"},
        {list, J(R"([1, "2"])"), Required, "v[1] must be a 32-bit integer, not a text"},
        {list, J("[1, 2.5]"), Required, "v[1] must be a 32-bit integer, not a fraction"},
        // Integers: the whole range of each width, and nothing beyond it.
        {i8, -128, Required, "-128"},
        {i8, 127, Required, "127"},
        {i8, 128, Required, "v must be an 8-bit integer, and the number is out of range"},
        {i8, -129, Required, "v must be an 8-bit integer, and the number is out of range"},
        {u8, 255, Required, "255"},
        {u8, 256, Required, "v must be an unsigned 8-bit integer, and the number is out of range"},
        {u8, -1, Required, "v must be an unsigned 8-bit integer, and the number is out of range"},
        {i16, -32768, Required, "-32768"},
        {i16, 32768, Required, "v must be a 16-bit integer, and the number is out of range"},
        {u16, 65535, Required, "65535"},
        {u16, 65536, Required, "v must be an unsigned 16-bit integer, and the number is out of range"},
        {i32, J("-2147483648"), Required, "-2147483648"},
        {i32, J("2147483647"), Required, "2147483647"},
        {i32, J("2147483648"), Required, "v must be a 32-bit integer, and the number is out of range"},
        {i32, J("-2147483649"), Required, "v must be a 32-bit integer, and the number is out of range"},
        {i32, J("4294967297"), Required, "v must be a 32-bit integer, and the number is out of range"},
        {i32, J("3.0"), Required, "3"},
        {i32, J("-0.0"), Required, "0"},
        {i32, J("2.5"), Required, "v must be a 32-bit integer, not a fraction"},
        {i32, J("1e10"), Required, "v must be a 32-bit integer, and the number is out of range"},
        {i32, J("2147483648.0"), Required, "v must be a 32-bit integer, and the number is out of range"},
        {i32, nan, Required, "v must be a 32-bit integer, not NaN"},
        {i32, -inf, Required, "v must be a 32-bit integer, not -infinity"},
        {u32, J("4294967295"), Required, "4294967295"},
        {u32, J("4294967296"), Required, "v must be an unsigned 32-bit integer, and the number is out of range"},
        {u32, -1, Required, "v must be an unsigned 32-bit integer, and the number is out of range"},
        {u32, J("-1.0"), Required, "v must be an unsigned 32-bit integer, and the number is out of range"},
        {u32, J("0.5"), Required, "v must be an unsigned 32-bit integer, not a fraction"},
        {i64, J("-9223372036854775808"), Required, "-9223372036854775808"},
        {i64, J("9223372036854775807"), Required, "9223372036854775807"},
        {i64, J("9223372036854775808"), Required, "v must be a 64-bit integer, and the number is out of range"},
        {i64, J("9.3e18"), Required, "v must be a 64-bit integer, and the number is out of range"},
        {u64, J("18446744073709551615"), Required, "18446744073709551615"},
        {u64, J("18446744073709551616"), Required,
         "v must be an unsigned 64-bit integer, and the number is out of range"},
        {u64, -1, Required, "v must be an unsigned 64-bit integer, and the number is out of range"},
        {kind, 1, Required, "1"},
        {kind, 300, Required, "v must be an unsigned 8-bit integer, and the number is out of range"},
        // Floating point: rounded to the nearest value of the field, never to infinity.
        {f32, J("0.1"), Required, "0.1"},
        {f32, 16777217, Required, "16777216"},
        {f32, J("3.4028235e38"), Required, "3.4028235e+38"},
        {f32, J("3.40282356e38"), Required, "3.4028235e+38"},
        {f32, J("1e39"), Required, "v must be a single-precision number, and the number is out of range"},
        {f32, J("-3.5e38"), Required, "v must be a single-precision number, and the number is out of range"},
        {f32, nan, Required, "v must be a finite number, not NaN"},
        {f32, inf, Required, "v must be a finite number, not infinity"},
        {f64, J("1e39"), Required, "1e+39"},
        {f64, J("18446744073709551615"), Required, "1.8446744073709552e+19"},
        {f64, -inf, Required, "v must be a finite number, not -infinity"},
    };
    for (const Case& c : cases) {
        // dump writes NaN and the infinities as null, so the trace of those cases looks like that
        // of a null member.
        SCOPED_TRACE(testing::Message() << c.reader.type << " from " << c.member.dump());
        // Has to be an object even when no member is added: a default-constructed value is null,
        // which FindMember refuses before it looks for the name.
        nlohmann::json object = nlohmann::json::object();
        if (!c.member.is_discarded())
            object["v"] = c.member;
        EXPECT_EQ(c.reader.plain(object, c.presence), c.expected);
        // CBOR keeps the number kinds, NaN and the infinities as they are.
        EXPECT_EQ(c.reader.ordered(nlohmann::ordered_json::from_cbor(nlohmann::json::to_cbor(object)), c.presence),
                  c.expected);
    }
}

// Records nested in lists and records, read from either JSON kind.
struct Tool {
    std::string name;
    // Not zero, so a speed left at its default can be told from one that was reset.
    float speed = 1.0f;
};
// A template, so that the same function serves both JSON kinds; the library finds it through the
// namespace of Tool.
template <class BasicJson>
void from_json(const BasicJson& j, Tool& tool) {
    json::ReadMember(j, "name", tool.name, Required);
    json::ReadMember(j, "speed", tool.speed, Optional);
}

struct Kit {
    std::vector<Tool> tools;
    Tool spare;
    std::int32_t odd = 0;
};
template <class BasicJson>
void from_json(const BasicJson& j, Kit& kit) {
    // A null list counts as absent and leaves the vector empty.
    json::ReadMember(j, "tools", kit.tools, NullAsDefault);
    // When "spare" is absent, Tool's from_json does not run, so its required name is not asked for
    // and the spare keeps an empty name and speed 1.
    json::ReadMember(j, "spare", kit.spare, Optional);
    // The space in the name makes the path use the bracket form, ["odd name"].
    json::ReadMember(j, "odd name", kit.odd, Optional);
}

// Joins path and problem with a bar, so a test sees where one ends and the other begins. The kit
// is the outermost value, so an error about the kit itself has an empty path.
template <class BasicJson>
std::string ReadKit(const char* text) {
    Kit kit;
    try {
        json::ReadValue(BasicJson::parse(text), kit);
    } catch (const json::FieldError& error) {
        return error.Path() + " | " + error.Problem();
    }
    return fmt::format("{} tools, spare {} at {}", kit.tools.size(), kit.spare.name, kit.spare.speed);
}

// For a second tool without a name, the inner error says "name", the list puts "[1]" in front, and
// the kit's member adds "tools", giving tools[1].name.
TEST(JsonFields, NestedProblemsNameTheWholePath) {
    const struct {
        const char* text;
        std::string expected;
    } cases[] = {
        {R"({"tools": [{"name": "a"}, {"name": "b", "speed": 2}], "spare": {"name": "c"}})", "2 tools, spare c at 1"},
        {R"({"tools": null})", "0 tools, spare  at 1"},
        {"[]", " | must be an object, not an array"},
        {R"({"tools": [{"name": "a"}, 3]})", "tools[1] | must be an object, not a number"},
        {R"({"tools": [{"name": "a"}, {"speed": 2}]})", "tools[1].name | is missing"},
        {R"({"tools": [{"name": "a", "speed": 1e39}]})",
         "tools[0].speed | must be a single-precision number, and the number is out of range"},
        {R"({"spare": {"name": 5}})", "spare.name | must be a text, not a number"},
        {R"({"odd name": 1.5})", R"(["odd name"] | must be a 32-bit integer, not a fraction)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadKit<nlohmann::json>(c.text), c.expected);
        EXPECT_EQ(ReadKit<nlohmann::ordered_json>(c.text), c.expected);
    }
}

TEST(JsonFields, PathsJoinMembersIndicesAndKeys) {
    EXPECT_EQ(json::PathOf("levels", std::size_t{2}, "data", "rcl"), "levels[2].data.rcl");
    // The key is written as a JSON text, so the quote inside it is escaped.
    EXPECT_EQ(json::PathOf("LevelSaveData", json::Key{"a\"b"}, "SaveData"), R"(LevelSaveData["a\"b"].SaveData)");
    // A slash or a tilde makes a name unplain and puts it in brackets; a leading underscore does
    // not.
    EXPECT_EQ(json::PathOf("limits/max~1", "_x9"), R"(["limits/max~1"]._x9)");
    // A Key stays in brackets even where the same text would be plain as a member name.
    EXPECT_EQ(json::PathOf(json::Key{"L1"}), R"(["L1"])");
    const json::FieldError inner("LevelStatus", "is missing");
    EXPECT_STREQ(inner.Within(json::PathOf("LevelSaveData", json::Key{"L1"})).what(),
                 R"(LevelSaveData["L1"].LevelStatus is missing)");
    // An error with an empty path takes the parent's path as it is, with no trailing dot.
    EXPECT_STREQ(json::FieldError("", "must be an object, not null").Within("spare").what(),
                 "spare must be an object, not null");
    // With no path at all, the message is the problem alone, without a leading space.
    EXPECT_STREQ(json::FieldError("", "is empty").what(), "is empty");
}

// A record whose from_json takes a text or an object, and one that reads with the library's own accessors.
struct Reference {
    std::string path;
};
void from_json(const nlohmann::json& j, Reference& reference) {
    // Since the kind check is waived for this type, a value that is neither a text nor an object
    // gets as far as at, which throws the library's type error.
    reference.path = j.is_string() ? j.get<std::string>() : j.at("path").get<std::string>();
}
struct Counter {
    int count = 0;
};
void from_json(const nlohmann::json& j, Counter& counter) {
    // A missing member makes at throw the library's out_of_range, which is not a FieldError.
    j.at("count").get_to(counter.count);
}

}  // namespace

// A specialisation has to stand in a namespace that encloses the template's own, so the unnamed
// namespace is closed for it and reopened below. It also has to come before the first ReadValue of
// a Reference.
template <>
inline constexpr bool json::ReadsAnyKind<Reference> = true;

namespace {

TEST(JsonFields, RecordsMayTakeOtherKindsAndTheirOwnErrorsPassUnchanged) {
    std::vector<Reference> references;
    // The list holds one element of each accepted form, a bare text and an object.
    json::ReadValue(nlohmann::json::parse(R"(["a.json", {"path": "b.json"}])"), references);
    ASSERT_EQ(references.size(), 2u);
    EXPECT_EQ(references[1].path, "b.json");

    Counter counter;
    // Counter keeps the default of ReadsAnyKind, so the number is refused before its from_json is
    // called.
    EXPECT_THROW(json::ReadValue(nlohmann::json::parse("3"), counter), json::FieldError);
    // The object passes the kind check, and the exception then leaves ReadValue with its own type,
    // as no handler there catches it.
    EXPECT_THROW(json::ReadValue(nlohmann::json::parse(R"({"total": 3})"), counter), nlohmann::json::out_of_range);
}

}  // namespace
