/*
 * Checks the document parser on literal texts: what it keeps as text, what it leaves out, and what
 * it refuses as a whole. The refusals run from one table, which pairs each text with a part of the
 * expected message and also checks that no value leaks into it. Two inputs nest tens of thousands
 * of brackets, to show that depth alone does no harm.
 */
#include "platform/sdk/remote_config_document.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Pair;

TEST(SdkRemoteConfigDocument, KeepsEachValueAsTheTextItWasWrittenWith) {
    const auto document = sdk::ParseRemoteConfigDocument(
        "\xEF\xBB\xBF"  // a byte-order mark is allowed
        R"({"text": "1.3", "int": 30, "negative": -2, "float": 1.50, "exp": 2E3, "yes": true, "no": false,
            "huge": 123456789012345678901234567890, "unicode": "d\u00e9j\u00e0", "empty": ""})");
    EXPECT_THAT(document.Values, ElementsAre(Pair("empty", ""), Pair("exp", "2E3"), Pair("float", "1.50"),
                                             Pair("huge", "123456789012345678901234567890"), Pair("int", "30"),
                                             Pair("negative", "-2"), Pair("no", "false"), Pair("text", "1.3"),
                                             Pair("unicode", "d\xC3\xA9j\xC3\xA0"), Pair("yes", "true")));
    EXPECT_TRUE(document.IgnoredKeys.empty());
}

TEST(SdkRemoteConfigDocument, LeavesOutValuesThatAreNotTextNumbersOrBooleans) {
    const auto document =
        sdk::ParseRemoteConfigDocument(R"({"a": null, "b": {"x": [1, {"y": 2}]}, "c": [1, 2], "d": "kept"})");
    EXPECT_THAT(document.Values, ElementsAre(Pair("d", "kept")));
    // Only top-level keys are reported: "x" and "y" inside "b" appear nowhere.
    EXPECT_THAT(document.IgnoredKeys, ElementsAre("a", "b", "c"));
}

TEST(SdkRemoteConfigDocument, RefusesADocumentThatIsNotOneObjectOfDistinctKeys) {
    struct Case {
        std::string text;
        std::string message;
    };
    // The \xFF text is an ordinary literal because a raw string would keep the escape as four
    // characters instead of making the invalid byte.
    const Case cases[] = {
        {"", "not valid JSON (at byte 1)"},
        {R"({"a": "secret-value)", "not valid JSON"},
        {R"({"a": 1} {"b": 2})", "not valid JSON"},
        {R"({"a": 1,})", "not valid JSON"},
        {"{\"a\": \"\xFF\"}", "not valid JSON"},
        {"[1, 2]", "is not a JSON object"},
        {"\"secret-value\"", "is not a JSON object"},
        {"42", "is not a JSON object"},
        {"null", "is not a JSON object"},
        {R"({"a": 1, "b": 2, "a": 3})", R"(holds the key "a" more than once)"},
        {R"({"big": 1e400})", "a number too large to read"},
        {std::string(100000, '[') + std::string(100000, ']'), "is not a JSON object"},
    };
    for (const auto& c : cases) {
        // Cut to 40 characters so that the text of 200000 brackets does not flood a failure
        // report.
        SCOPED_TRACE(c.text.substr(0, 40));
        try {
            sdk::ParseRemoteConfigDocument(c.text);
            ADD_FAILURE() << "no error";
        } catch (const sdk::RemoteConfigDocumentError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
            EXPECT_THAT(error.what(), Not(HasSubstr("secret-value")));
        }
    }
}

TEST(SdkRemoteConfigDocument, DeepNestingInsideAValueIsOnlyIgnored) {
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    // The depth climbs from 1 to 50001 and must come back to 1, or "k" would not be stored.
    const auto document = sdk::ParseRemoteConfigDocument(R"({"deep": )" + deep + R"(, "k": 1})");
    EXPECT_THAT(document.Values, ElementsAre(Pair("k", "1")));
    EXPECT_THAT(document.IgnoredKeys, ElementsAre("deep"));
}

}  // namespace
