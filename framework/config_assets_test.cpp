/*
 * Checks config assets from the smallest piece up: expansion of "{key}" references in texts, then
 * set, reset and clear on a plain asset, then the union and switch assets that forward to others,
 * and last the loading from JSON and the binding in a container. The in-memory tests build their
 * assets with Text and Texts, while the file tests write JSON into a temporary folder and load it
 * by relative path. Records are held by shared pointer, so a test can look at an authored entry
 * after the asset has worked on it. Error tests compare the key and the message, and several also
 * make sure that a configured value does not leak into the message. Scoped helpers for logs and
 * folders are created before the calls they have to observe or redirect.
 */
#include "framework/config_assets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "framework/exceptions.h"
#include "platform/di/container.h"
#include "platform/engine/data_asset.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"

namespace {

using framework::AbstractConfigScriptableObject;
using framework::CommonConfigScriptableObject;
using framework::ConfigKeyCycleException;
using framework::KeyNotFoundException;
using framework::KeyValueValueUnion;
using framework::SwitchBetweenConfigScriptableObject;
using framework::UnionConfigScriptableObject;
using framework::ValueTypeEnum;
using framework::ValueUnion;
using ::testing::HasSubstr;
using ::testing::Not;

// Relies on the key constructor to create the value record, as the text is written through
// entry.value straight away. Fields other than the string keep their defaults.
KeyValueValueUnion Text(std::string key, std::string text) {
    KeyValueValueUnion entry{std::move(key)};
    entry.value->stringValue = std::move(text);
    return entry;
}

// Takes a vector of pairs and not a map, so the authored order is kept and a key may be given
// twice.
std::shared_ptr<CommonConfigScriptableObject> Texts(std::vector<std::pair<std::string, std::string>> texts) {
    std::vector<KeyValueValueUnion> entries;
    for (auto& [key, text] : texts)
        entries.push_back(Text(key, text));
    return std::make_shared<CommonConfigScriptableObject>(std::move(entries));
}

// --- Reference expansion ---------------------------------------------------------------------------------------

struct ExpansionCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> texts;
    std::string expected;  // of the key "a"
};

// The chained case resolves from the inside out: c gives "2", so b becomes "12" and a becomes
// "x12y". In the last case b expands to "{c}", which makes a "{c}{c}"; the authored match "{c}"
// then replaces both occurrences and gives "ZZ".
TEST(FrameworkConfigExpansion, ExpandsReferencesOfTheSameAsset) {
    const ExpansionCase cases[] = {
        {"chained", {{"a", "x{b}y"}, {"b", "1{c}"}, {"c", "2"}}, "x12y"},
        {"repeated placeholder", {{"a", "{b}-{b}"}, {"b", "k"}}, "k-k"},
        // Only the inner pair is a reference; the outer braces stay as text.
        {"nested braces", {{"a", "{a{b}}"}, {"b", "k"}}, "{ak}"},
        {"empty braces look up the empty key", {{"a", "<{}>"}, {"", "e"}}, "<e>"},
        {"unclosed brace is text", {{"a", "x{b"}}, "x{b"},
        // Two references to one key are no cycle.
        {"shared reference", {{"a", "{b}{c}"}, {"b", "{d}"}, {"c", "{d}"}, {"d", "z"}}, "zz"},
        // Brought in by a replacement, "{c}" is not searched again at this level...
        {"replacement is not searched", {{"a", "{b}"}, {"b", "{e}c}"}, {"e", "{"}}, "{c}"},
        // ...unless a later match of the authored text has the same spelling.
        {"later match replaces everywhere", {{"a", "{b}{c}"}, {"b", "{e}c}"}, {"e", "{"}, {"c", "Z"}}, "ZZ"},
    };
    for (const ExpansionCase& c : cases) {
        // Adds the case name to a failure, since all the cases share one assertion line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Texts(c.texts)->GetString("a"), c.expected);
    }
}

TEST(FrameworkConfigExpansionErrors, MissingReferenceNamesTheKeyNeverTheValue) {
    // The text before the placeholder stands for a confidential value. The exact comparison of the
    // message below proves that none of it is reported.
    const auto asset = Texts({{"a", "token-1234{m}"}});
    try {
        asset->GetString("a");
        FAIL() << "expected KeyNotFoundException";
    } catch (const KeyNotFoundException& error) {
        EXPECT_EQ(error.Key(), "m");
        EXPECT_STREQ(error.what(), "Key : m not found");
    }
    // A key asked for directly raises the same exception type as one reached through a reference.
    EXPECT_THROW(asset->GetString("absent"), KeyNotFoundException);
}

// The key passed to GetString and the key the exception names are kept apart, because they differ
// when the cycle is entered from outside.
struct CycleCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> texts;
    std::string asked;
    std::string cycleKey;
};

// The exception names the first key that comes up again on the path. Asking for x walks x, a, b
// and a again, so it reports a although x was asked for.
TEST(FrameworkConfigExpansionErrors, ReferenceCycleRaisesAnErrorNamingTheKey) {
    const CycleCase cases[] = {
        {"self reference", {{"a", "secret{a}"}}, "a", "a"},
        {"two keys", {{"a", "{b}"}, {"b", "secret{a}"}}, "a", "a"},
        {"entered from outside the cycle", {{"x", "{a}"}, {"a", "{b}"}, {"b", "{a}"}}, "x", "a"},
    };
    for (const CycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Texts(c.texts)->GetString(c.asked);
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would return from
            // the test.
            ADD_FAILURE() << "expected ConfigKeyCycleException";
        } catch (const ConfigKeyCycleException& error) {
            EXPECT_EQ(error.Key(), c.cycleKey);
            // One side is a std::string, so this compares characters and not pointers.
            EXPECT_EQ(error.what(), "Key reference cycle at key : " + c.cycleKey);
            EXPECT_THAT(error.what(), Not(HasSubstr("secret")));
        }
    }
}

// k0 → k1 → … → k{count-1}, the last holding `last`.
std::vector<std::pair<std::string, std::string>> Chain(std::size_t count, const std::string& last) {
    // Needs a count of at least 1, because the last key is numbered count - 1 in unsigned
    // arithmetic. A count of 3 gives k0 = "{k1}", k1 = "{k2}" and k2 = last.
    std::vector<std::pair<std::string, std::string>> texts;
    for (std::size_t i = 0; i + 1 < count; ++i)
        texts.emplace_back("k" + std::to_string(i), "{k" + std::to_string(i + 1) + "}");
    texts.emplace_back("k" + std::to_string(count - 1), last);
    return texts;
}

// k0 holds `first`, every other key its predecessor twice: k{n} is 2^n times as long as k0.
std::vector<std::pair<std::string, std::string>> Doubling(std::size_t count, const std::string& first) {
    // k0 is there whatever the count, so the highest key is k{count-1} for a count of 1 or more.
    std::vector<std::pair<std::string, std::string>> texts{{"k0", first}};
    for (std::size_t i = 1; i < count; ++i) {
        const std::string below = "{k" + std::to_string(i - 1) + "}";
        texts.emplace_back("k" + std::to_string(i), below + below);
    }
    return texts;
}

// Covers both limits at the edge and just past it. In the last check b fits on its own with 30000
// characters, but three copies and the 40 leading ones would make 90040, which is over 65536.
TEST(FrameworkConfigExpansionErrors, ExpansionIsBoundedInDepthAndLength) {
    using framework::ConfigKeyExpansionException;
    constexpr std::size_t depth = CommonConfigScriptableObject::MaxExpansionDepth;
    constexpr std::size_t length = CommonConfigScriptableObject::MaxExpandedLength;
    // Pins the limits, because the key numbers and messages below are written out for these
    // values. A change of either limit stops the build here and points to the expectations to
    // adapt.
    static_assert(depth == 32 && length == 65536);

    // As deep as allowed, and one key deeper.
    EXPECT_EQ(Texts(Chain(depth, "secret"))->GetString("k0"), "secret");
    try {
        // 33 keys run from k0 to k32. The exception's key is the one asked for, while the message
        // also names k32, the key at which the depth limit was passed.
        Texts(Chain(depth + 1, "secret"))->GetString("k0");
        ADD_FAILURE() << "expected ConfigKeyExpansionException";
    } catch (const ConfigKeyExpansionException& error) {
        EXPECT_EQ(error.Key(), "k0");
        EXPECT_STREQ(error.what(), "Key reference expansion of key : k0 nests more than 32 references at key : k32");
    }

    // A few hundred bytes of text that ask for 2^n characters: as long as allowed, and twice that.
    const auto doubling = Texts(Doubling(20, "s"));
    // k16 has 2^16 = 65536 characters, exactly the limit, so the bound is inclusive.
    EXPECT_EQ(doubling->GetString("k16"), std::string(length, 's'));
    try {
        // k19 would need 2^19 characters. Expansion already stops at k17, the first key whose 2^17
        // = 131072 characters pass the limit, and the message names both keys.
        doubling->GetString("k19");
        ADD_FAILURE() << "expected ConfigKeyExpansionException";
    } catch (const ConfigKeyExpansionException& error) {
        EXPECT_EQ(error.Key(), "k19");
        EXPECT_STREQ(error.what(),
                     "Key reference expansion of key : k19 makes more than 65536 characters at key : k17");
    }

    // The same shape over an empty text makes nothing, at once: each key is expanded once per call, not 2^n times.
    EXPECT_EQ(Texts(Doubling(depth - 1, ""))->GetString("k30"), "");
    // A text that only repeats a long reference is measured before it grows.
    EXPECT_THROW(Texts({{"a", std::string(40, 'x') + "{b}{b}{b}"}, {"b", std::string(30000, 'y')}})->GetString("a"),
                 ConfigKeyExpansionException);
}

// --- Plain asset: set, reset, clear ----------------------------------------------------------------------------

std::shared_ptr<CommonConfigScriptableObject> Authored() {
    // Both entries fill more than one field, so the tests can tell whether an operation touches
    // one field or replaces the whole record. Every call builds new records, so changes do not
    // carry over between tests.
    KeyValueValueUnion text = Text("text", "authored");
    text.value->intValue = 3;
    KeyValueValueUnion number{"number"};
    number.value->intValue = 7;
    number.value->floatValue = 1.5f;
    number.value->boolValue = true;
    // The selected type is int although float and bool are filled as well; this is what shows that
    // getters ignore the selection.
    number.value->valueType = ValueTypeEnum::intValue;
    return std::make_shared<CommonConfigScriptableObject>(std::vector<KeyValueValueUnion>{text, number});
}

TEST(FrameworkConfigCommon, GettersReadTheirFieldWhateverTheValueType) {
    const auto asset = Authored();
    EXPECT_EQ(asset->GetInt("text"), 3);
    EXPECT_EQ(asset->GetString("number"), "");
    EXPECT_EQ(asset->GetFloat("number"), 1.5f);
    EXPECT_TRUE(asset->GetBoolean("number"));
    // A known key with no object gives null, whereas an unknown key raises an exception.
    EXPECT_EQ(asset->GetObject("number"), nullptr);
    EXPECT_THROW(asset->GetInt("absent"), KeyNotFoundException);
}

TEST(FrameworkConfigCommon, SetStoresAFreshRecordAndResetsGoBackToTheAuthoredFields) {
    const auto asset = Authored();
    // The set swaps in a new record holding only the int, which is why the string reads as empty
    // afterwards and not as "authored".
    asset->SetInt("text", 5);
    EXPECT_EQ(asset->GetInt("text"), 5);
    EXPECT_EQ(asset->GetString("text"), "");

    // A reset of one field also starts from a fresh record: the authored string returns, but the
    // int is 0, neither the 5 just set nor the authored 3.
    asset->ResetString("text");
    EXPECT_EQ(asset->GetString("text"), "authored");
    EXPECT_EQ(asset->GetInt("text"), 0);

    // The same holds without a set before it: the int stays 7, and the authored true of the bool
    // is lost.
    asset->ResetInt("number");
    EXPECT_EQ(asset->GetInt("number"), 7);
    EXPECT_FALSE(asset->GetBoolean("number"));

    // Only the full reset brings back complete records, with all the authored fields of a key
    // together.
    asset->ResetAll();
    EXPECT_EQ(asset->GetString("text"), "authored");
    EXPECT_EQ(asset->GetInt("text"), 3);
    EXPECT_TRUE(asset->GetBoolean("number"));
    // The authored list itself never changed.
    EXPECT_EQ(asset->UnionParameters()[0].value->stringValue, "authored");
}

TEST(FrameworkConfigCommon, KeysAddedBySetSurviveResetAllAndCannotBeReset) {
    engine::ScopedLogCapture log;
    const auto asset = Authored();
    asset->SetString("added", "value-not-for-logs");
    EXPECT_TRUE(asset->HasKey("added"));

    // There is no authored entry to go back to, so the reset logs an error and leaves the stored
    // value alone. Comparing the whole list of messages also shows that the value is not logged.
    asset->ResetString("added");
    EXPECT_EQ(log.Sink().Messages(engine::LogLevel::Error),
              std::vector<std::string>{"Trying to reset key : added but it was not found !"});
    EXPECT_EQ(asset->GetString("added"), "value-not-for-logs");

    asset->ResetAll();
    EXPECT_EQ(asset->GetString("added"), "value-not-for-logs");

    // Enabling the asset again forgets everything the set operations stored.
    asset->OnEnable();
    EXPECT_FALSE(asset->HasKey("added"));
}

TEST(FrameworkConfigCommon, ObjectsAreStoredByReferenceAndCastOnRequest) {
    struct Material : engine::Object {};
    struct Texture : engine::Object {};
    const auto asset = Authored();
    // A null object passes the typed getter as null; the cast error is only for an object of
    // another type.
    EXPECT_EQ(asset->GetObject<Material>("text"), nullptr);

    const auto material = std::make_shared<Material>();
    asset->SetObject("look", material);
    EXPECT_EQ(asset->GetObject<Material>("look"), material);
    EXPECT_EQ(asset->GetObject<engine::Object>("look"), material);
    // Texture and Material share just the base class, so the stored object cannot be cast and the
    // getter throws instead of returning null.
    EXPECT_THROW(asset->GetObject<Texture>("look"), framework::InvalidCastException);

    // A config asset is an engine object too.
    const auto other = Texts({});
    asset->SetObject("other", other);
    EXPECT_EQ(asset->GetObject<CommonConfigScriptableObject>("other"), other);
}

TEST(FrameworkConfigCommon, DuplicateAuthoredKeyFailsTheBuild) {
    try {
        // The constructor itself has to throw, as it builds the dictionary from the list.
        CommonConfigScriptableObject asset({Text("k", "1"), Text("k", "2")});
        FAIL() << "expected ArgumentException";
    } catch (const framework::ArgumentException& error) {
        EXPECT_THAT(error.what(), HasSubstr("Key: k"));
        EXPECT_THAT(error.what(), Not(HasSubstr("2")));
    }
}

// Types 0 to 4 select string, int, float, bool and object in turn, and 7 matches no field. Each
// record starts with every field filled, so whatever is left after the call was kept on purpose.
TEST(FrameworkConfigCommon, ClearUnusedKeepsOnlyTheSelectedFieldOfEveryAuthoredEntry) {
    struct Icon : engine::Object {};
    const auto full = [](std::int32_t type) {
        ValueUnion value{"s", 1, 2.0f, true, std::make_shared<Icon>(), static_cast<ValueTypeEnum>(type)};
        return value;
    };
    std::vector<KeyValueValueUnion> entries;
    for (std::int32_t type : {0, 1, 2, 3, 4, 7})
        entries.push_back({std::to_string(type), std::make_shared<ValueUnion>(full(type))});
    // The asset gets a copy of the list, but the copied entries point to the same records, so the
    // changes can be checked through entries.
    CommonConfigScriptableObject asset(entries);
    // Every record has its own Icon, so this pointer is kept to prove that the very same object
    // survives.
    const auto object = entries[4].value->objectValue;

    asset.ClearUnused();

    using T = ValueTypeEnum;
    EXPECT_EQ(*entries[0].value, (ValueUnion{"s", 0, 0.0f, false, nullptr, T::stringValue}));
    EXPECT_EQ(*entries[1].value, (ValueUnion{"", 1, 0.0f, false, nullptr, T::intValue}));
    EXPECT_EQ(*entries[2].value, (ValueUnion{"", 0, 2.0f, false, nullptr, T::floatValue}));
    EXPECT_EQ(*entries[3].value, (ValueUnion{"", 0, 0.0f, true, nullptr, T::boolValue}));
    EXPECT_EQ(*entries[4].value, (ValueUnion{"", 0, 0.0f, false, object, T::objectValue}));
    // With an unknown type all the fields are cleared, but the type number itself stays as it was.
    EXPECT_EQ(*entries[5].value, (ValueUnion{"", 0, 0.0f, false, nullptr, static_cast<T>(7)}));
    // The dictionary shares the authored records.
    EXPECT_EQ(asset.GetInt("0"), 0);
    EXPECT_EQ(asset.GetString("1"), "");
}

// --- Union and switch ------------------------------------------------------------------------------------------

TEST(FrameworkConfigUnion, AnswersFromTheFirstSubAssetThatHasTheKey) {
    const auto first = Texts({{"shared", "first"}});
    const auto second = Texts({{"shared", "second"}, {"only", "second"}});
    // The order of the list decides: for "shared" the first asset hides the second.
    UnionConfigScriptableObject asset({first, second});

    EXPECT_EQ(asset.GetString("shared"), "first");
    EXPECT_EQ(asset.GetString("only"), "second");
    EXPECT_TRUE(asset.HasKey("only"));
    EXPECT_FALSE(asset.HasKey("none"));

    // A set goes to the same sub-asset that a get would read, so the hidden value in the second
    // one stays untouched.
    asset.SetString("shared", "set");
    EXPECT_EQ(first->GetString("shared"), "set");
    EXPECT_EQ(second->GetString("shared"), "second");

    // Changes the hidden value too. Otherwise the second asset would read "second" anyway and the
    // check after the reset would prove nothing.
    second->SetString("shared", "set");
    asset.ResetString("shared");  // every sub-asset that has it
    EXPECT_EQ(first->GetString("shared"), "first");
    EXPECT_EQ(second->GetString("shared"), "second");
}

TEST(FrameworkConfigUnion, MissingKeyRaisesOnGetAndSetButNotOnReset) {
    engine::ScopedLogCapture log;
    UnionConfigScriptableObject asset({Texts({{"a", "1"}})});
    try {
        // Unlike a plain asset, the union does not create a key on set; some sub-asset must
        // already have it.
        asset.SetString("none", "x");
        FAIL() << "expected KeyNotFoundException";
    } catch (const KeyNotFoundException& error) {
        EXPECT_STREQ(error.what(), "Key : none not found");
    }
    EXPECT_THROW(asset.GetInt("none"), KeyNotFoundException);
    // The union skips sub-assets without the key, so not even the error that a plain asset logs
    // for an unknown key appears.
    asset.ResetString("none");
    EXPECT_TRUE(log.Sink().Lines().empty());
}

TEST(FrameworkConfigSwitch, ForwardsToTheCurrentBundlesAsset) {
    const auto android = Texts({{"unit", "android"}});
    const auto ios = Texts({{"unit", "ios"}});
    SwitchBetweenConfigScriptableObject asset("com.example.game", {{"com.example.game", android}, {"com.other", ios}});

    EXPECT_EQ(asset.GetString("unit"), "android");
    // The key is new to the android asset, which accepts it because a plain asset adds keys on
    // set.
    asset.SetBoolToTrue("flag");
    EXPECT_TRUE(android->GetBoolean("flag"));
    asset.SetBoolToFalse("flag");
    EXPECT_FALSE(android->GetBoolean("flag"));

    asset.SetCurrentbundleId("com.other");
    EXPECT_EQ(asset.GetString("unit"), "ios");

    // The setter takes an id that has no asset; the error comes with the next use. Even HasKey
    // throws then, and the exception names the bundle id, not the key asked for.
    asset.SetCurrentbundleId("com.unknown");
    try {
        asset.HasKey("unit");
        FAIL() << "expected KeyNotFoundException";
    } catch (const KeyNotFoundException& error) {
        EXPECT_EQ(error.Key(), "com.unknown");
    }

    // The extra parentheses keep the commas in the braces from splitting the macro argument. The
    // same asset list is refused because bundle id "a" appears twice.
    EXPECT_THROW((SwitchBetweenConfigScriptableObject("a", {{"a", android}, {"a", ios}})),
                 framework::ArgumentException);
}

TEST(FrameworkConfigSwitch, ClearUnusedPrunesToTheCurrentBundleAndKeepsTheDictionary) {
    engine::ScopedLogCapture log;
    KeyValueValueUnion number{"n"};
    number.value->stringValue = "left over";
    number.value->intValue = 4;
    number.value->valueType = ValueTypeEnum::intValue;
    const auto kept = std::make_shared<CommonConfigScriptableObject>(std::vector<KeyValueValueUnion>{number});
    const auto dropped = Texts({{"n", "other"}});
    // The starting id matches neither bundle, so the first ClearUnused logs an error and has to
    // leave both in place.
    SwitchBetweenConfigScriptableObject asset("none", {{"keep", kept}, {"drop", dropped}});

    asset.ClearUnused();
    EXPECT_EQ(log.Sink().Messages(engine::LogLevel::Error),
              std::vector<std::string>{"No Bundle Id Matches currentbundleId !"});
    EXPECT_EQ(asset.Subconfigs().size(), 2u);

    asset.SetCurrentbundleId("keep");
    asset.ClearUnused();
    ASSERT_EQ(asset.Subconfigs().size(), 1u);
    EXPECT_EQ(asset.Subconfigs()[0].bundleID, "keep");
    // Pruning also runs inside the asset that is kept: its type is int, so the leftover string
    // goes and the 4 stays.
    EXPECT_EQ(kept->GetString("n"), "");
    EXPECT_EQ(kept->GetInt("n"), 4);

    // The list has lost this bundle, but the dictionary built earlier still has it. OnEnable
    // builds the dictionary again from the shortened list, and from then on the lookup fails.
    asset.SetCurrentbundleId("drop");
    EXPECT_EQ(asset.GetString("n"), "other");
    asset.OnEnable();
    EXPECT_THROW(asset.GetString("n"), KeyNotFoundException);
}

// --- Data files and the installer ------------------------------------------------------------------------------

class FrameworkConfigFile : public ::testing::Test {
protected:
    // Created anew for each test, so files written by one test are not seen by the next.
    engine::ScopedTempAssetsFolder assets;

    // Joins field and reason so that one substring can check both. A load that succeeds gives
    // "loaded", which makes the expectation fail with a readable text; other exception types pass
    // through.
    std::string LoadError(const std::string& file) {
        try {
            framework::LoadConfigAsset(file);
        } catch (const engine::DataAssetError& error) {
            return error.Field() + " | " + error.Reason();
        }
        return "loaded";
    }
};

TEST_F(FrameworkConfigFile, LoadsNestedAssetsByPathAndInPlace) {
    assets.WriteFile("config/android.json", R"({"type": "CommonConfigScriptableObject", "unionParameters": [
        {"key": "unit", "value": {"stringValue": "a-{suffix}"}},
        {"key": "suffix", "value": {"stringValue": "1"}},
        {"key": "count", "value": {"intValue": 3, "floatValue": 2, "boolValue": true, "valueType": "intValue"}},
        {"key": "bare"}]})");
    // Mixes both ways to name a sub-asset: an object written in place and a path to another file.
    // The in-place one comes first in the union, so its "unit" wins over the one in android.json.
    assets.WriteFile("config/global.json", R"({"type": "SwitchBetweenConfigScriptableObject",
        "currentbundleId": "com.example", "subconfigs": [
            {"bundleID": "com.example", "config": {"type": "UnionConfigScriptableObject", "subconfigs": [
                {"type": "CommonConfigScriptableObject", "unionParameters": [
                    {"key": "unit", "value": {"stringValue": "override"}}]},
                "config/android.json"]}}]})");

    const auto asset = framework::LoadConfigAsset("config/global.json");
    EXPECT_EQ(asset->GetString("unit"), "override");
    EXPECT_EQ(asset->GetString("suffix"), "1");
    EXPECT_EQ(asset->GetInt("count"), 3);
    EXPECT_EQ(asset->GetFloat("count"), 2.0f);
    EXPECT_TRUE(asset->GetBoolean("count"));
    // An entry without a value still gets a record with default fields, so it reads as empty and
    // does not raise.
    EXPECT_EQ(asset->GetString("bare"), "");
    EXPECT_EQ(asset->GetObject("bare"), nullptr);

    // One shared asset per file, as the engine shares a loaded asset.
    const auto android = framework::LoadConfigAsset("config/android.json");
    // Another spelling of the path must lead to the same pointer, so paths are normalized before
    // the shared asset is looked up.
    EXPECT_EQ(framework::LoadConfigAsset("config/./android.json"), android);
    EXPECT_EQ(android->GetString("unit"), "a-1");
    const auto* common = dynamic_cast<const CommonConfigScriptableObject*>(android.get());
    // Stops the test here, since the next line dereferences the pointer.
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->UnionParameters()[2].value->valueType, ValueTypeEnum::intValue);
}

TEST_F(FrameworkConfigFile, ErrorsNameTheFileAndTheField) {
    // Left open after the bracket; each file adds its entries and the closing "]}".
    const std::string common = R"({"type": "CommonConfigScriptableObject", "unionParameters": [)";
    assets.WriteFile("fraction.json", common + R"({"key": "k", "value": {"intValue": 1.5}}]})");
    // 4294967296 is 2^32, which a 32-bit integer cannot hold. Likewise 1e39 in the next file is
    // above the largest float, about 3.4e38.
    assets.WriteFile("wide.json", common + R"({"key": "k", "value": {"intValue": 4294967296}}]})");
    assets.WriteFile("float.json", common + R"({"key": "k", "value": {"floatValue": 1e39}}]})");
    assets.WriteFile("object.json", common + R"({"key": "k", "value": {"objectValue": "Assets/Icon.png"}}]})");
    assets.WriteFile("twice.json", common + R"({"key": "k"}, {"key": "k"}]})");
    assets.WriteFile("nokey.json", common + R"({"value": {}}]})");
    assets.WriteFile("kind.json", R"({"type": "Spreadsheet"})");
    // The two files name each other, so loading either one comes back to it.
    assets.WriteFile("self.json", R"({"type": "UnionConfigScriptableObject", "subconfigs": ["loop.json"]})");
    assets.WriteFile("loop.json", R"({"type": "UnionConfigScriptableObject", "subconfigs": ["self.json"]})");
    assets.WriteFile("bundles.json", R"({"type": "SwitchBetweenConfigScriptableObject", "currentbundleId": "a",
        "subconfigs": [{"bundleID": "a", "config": "missing.json"}]})");

    EXPECT_THAT(LoadError("fraction.json"),
                HasSubstr("unionParameters[0].value.intValue | must be a 32-bit integer, not a fraction"));
    EXPECT_THAT(LoadError("wide.json"), HasSubstr("unionParameters[0].value.intValue | must be a 32-bit integer, and "
                                                  "the number is out of range"));
    EXPECT_THAT(LoadError("float.json"), HasSubstr("unionParameters[0].value.floatValue | must be a single-precision "
                                                   "number, and the number is out of range"));
    EXPECT_THAT(LoadError("object.json"), HasSubstr("unionParameters[0].value.objectValue |"));
    // The index is that of the second occurrence, the entry that has to be removed or renamed.
    EXPECT_THAT(LoadError("twice.json"), HasSubstr("unionParameters[1].key | the key k is given twice"));
    EXPECT_THAT(LoadError("nokey.json"), HasSubstr("unionParameters[0].key |"));
    EXPECT_THAT(LoadError("kind.json"), HasSubstr("type |"));
    EXPECT_THAT(LoadError("self.json"), HasSubstr("subconfigs[0] |"));
    EXPECT_THAT(LoadError("self.json"), HasSubstr("self.json refers back to itself"));
    EXPECT_THAT(LoadError("bundles.json"), HasSubstr("subconfigs[0].config |"));
    EXPECT_THAT(LoadError("bundles.json"), HasSubstr("missing.json"));
}

TEST_F(FrameworkConfigFile, InstallerBindsTheAssetItHolds) {
    // Must be the path in DefaultAssetPath, as the second container loads from there.
    assets.WriteFile("config/global_config.json",
                     R"({"type": "CommonConfigScriptableObject", "unionParameters": [{"key": "k",
                         "value": {"stringValue": "v"}}]})");
    const auto held = Texts({{"k", "held"}});

    di::Container fromAsset;
    auto& installer = fromAsset.Install<framework::GlobalConfigInstallerSO>(held);
    fromAsset.Start();
    // Compares pointers: the installer and the container hand out the held asset itself, not a
    // copy.
    EXPECT_EQ(installer.Config(), held);
    EXPECT_EQ(fromAsset.Resolve<AbstractConfigScriptableObject>(), held);

    di::Container fromFile;
    fromFile.Install<framework::GlobalConfigInstallerSO>(framework::GlobalConfigInstallerSO::DefaultAssetPath);
    fromFile.Start();
    EXPECT_EQ(fromFile.Resolve<AbstractConfigScriptableObject>()->GetString("k"), "v");

    // The typed empty pointer selects the constructor that takes an asset and not the one that
    // takes a path.
    EXPECT_THROW(framework::GlobalConfigInstallerSO(std::shared_ptr<AbstractConfigScriptableObject>()),
                 framework::ArgumentNullException);
}

// The data file the program ships holds every key that other features read, with values a deployment fills in.
TEST(FrameworkConfigShipped, HoldsEveryKeyTheFeaturesRead) {
    const auto content = std::filesystem::path(TESS_CONTENT_DIR);
    // What the test reads stays out of the asset cache of the tests after it.
    struct ClearCacheAtEnd {
        // Declared before the folder scope and so destroyed after it: the cache is emptied once
        // the shipped folder is no longer in use, also when the test ends early.
        ~ClearCacheAtEnd() { engine::DataAssets::ClearCache(); }
    } clearCache;
    const engine::ScopedAssetsFolder shipped(content.string());

    const auto asset = framework::LoadConfigAsset(framework::GlobalConfigInstallerSO::DefaultAssetPath);
    std::vector<std::string> keys = {
        "MoPubAndroidBannerAdUnit", "MoPubAndroidInterstitialAdUnit", "MoPubAndroidRewardedAdUnit",
        "MoPubiOSBannerAdUnit",     "MoPubiOSInterstitialAdUnit",     "MoPubiOSRewardedAdUnit",
        "Adjust_App_Token",         "FirebaseAndroidFlatIcon",        "download_asset_storage_host",
    };
    // Adds 25 keys, from 10 to 250 in steps of 10; the loop after it adds 10 more, from 25 to 250
    // in steps of 25.
    for (int count = 10; count <= 250; count += 10)
        keys.push_back(fmt::format("game_started_{0}", count));
    for (int count = 25; count <= 250; count += 25)
        keys.push_back(fmt::format("fullscreen_ad_shown_{0}", count));
    for (const std::string& key : keys)
        EXPECT_NO_THROW(asset->GetString(key)) << key;

    // The attribution start parses the secret's parts as 64-bit numbers.
    for (const char* key : {"Adjust_App_Secret_Id", "Adjust_App_Secret_Long1", "Adjust_App_Secret_Long2",
                            "Adjust_App_Secret_Long3", "Adjust_App_Secret_Long4"}) {
        // An empty or non-numeric text makes stoll throw, as does a number beyond 64 bits, so
        // these keys need a numeric value even before a deployment fills them in. For the keys
        // above, being present is enough.
        EXPECT_NO_THROW((void)std::stoll(asset->GetString(key))) << key;
    }
}

}  // namespace
