/*
 * Checks the conversion of impression records by comparing whole parameter lists, including the
 * type of each value, or by expecting ImpressionFormatError. The cases cover order and spelling,
 * the two numeric names, refused records and repeated names.
 */
#include "ads/analytics/impression_record.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ads {
namespace {

using sdk::AnalyticsParameter;
using sdk::AnalyticsValue;

TEST(AdsImpressionRecord, ConvertsEachMemberInTheRecordsOrder) {
    // The numbers are spelled so that reformatting would show: 1.50 and 1E+3 must come back
    // unchanged as texts. The object and the list carry extra spaces that their compact form
    // drops, while the object's members keep their order.
    const std::string record = R"({"adunit_id": "abc", "publisher_revenue": 0.0123, "adgroup_priority": "3",
        "precision": 1.50, "count": 12, "big": 1E+3, "test": true, "live": false, "app": {"v": [1, 2.0], "a": "x"},
        "list": [ "a" , null ], "country": "FR"})";
    EXPECT_EQ(ImpressionParameters(record), (std::vector<AnalyticsParameter>{
                                                {"adunit_id", std::string("abc")},
                                                {"publisher_revenue", 0.0123},
                                                {"adgroup_priority", std::int64_t{3}},
                                                {"precision", std::string("1.50")},
                                                {"count", std::string("12")},
                                                {"big", std::string("1E+3")},
                                                {"test", std::string("true")},
                                                {"live", std::string("false")},
                                                {"app", std::string(R"({"v":[1,2.0],"a":"x"})")},
                                                {"list", std::string(R"(["a",null])")},
                                                {"country", std::string("FR")},
                                            }));
}

TEST(AdsImpressionRecord, TheTwoNumericFieldsConvertAsTheUsualRulesSay) {
    struct Case {
        std::string json;  // the member's value
        double revenue;
        std::optional<std::int64_t> priority;  // none: refused
    };
    // Each value is tried under both numeric names. 2.5 and 3.5 give 2 and 4 and so tell rounding
    // halves to even from rounding them up, which would give 3 and 4. The text " -4 " shows that
    // surrounding spaces are accepted.
    for (const Case& c : std::vector<Case>{{"null", 0.0, 0},
                                           {"7", 7.0, 7},
                                           {"\"2.5\"", 2.5, std::nullopt},
                                           {"\" -4 \"", -4.0, -4},
                                           {"2.5", 2.5, 2},
                                           {"3.5", 3.5, 4},
                                           {"-1.5", -1.5, -2},
                                           {"true", 1.0, 1},
                                           {"false", 0.0, 0}}) {
        SCOPED_TRACE(c.json);
        const auto revenue = ImpressionParameters(R"({"publisher_revenue": )" + c.json + "}");
        EXPECT_EQ(revenue[0].Value, AnalyticsValue(c.revenue));
        if (c.priority) {
            EXPECT_EQ(ImpressionParameters(R"({"adgroup_priority": )" + c.json + "}")[0].Value,
                      AnalyticsValue(*c.priority));
        } else {
            // The text "2.5" holds a double but no integer, so the same value passes under one
            // name and is refused under the other.
            EXPECT_THROW(ImpressionParameters(R"({"adgroup_priority": )" + c.json + "}"), ImpressionFormatError);
        }
    }
}

TEST(AdsImpressionRecord, RefusesRecordsThatGiveNoEvent) {
    // The refusals come from different stages: the empty text, the unclosed object and 1e400 fail
    // in the first parse, the lists and the bare text at the object check, and the rest in the
    // conversion of a value. 9223372036854775808 is one above the largest signed 64-bit integer.
    for (const std::string record :
         {"", "[]", "[{\"a\": 1}]", "\"text\"", "{\"a\": 1", "{\"network\": null}", "{\"publisher_revenue\": \"lots\"}",
          "{\"publisher_revenue\": {}}", "{\"adgroup_priority\": 1e30}", "{\"adgroup_priority\": 9223372036854775808}",
          "{\"publisher_revenue\": 1e400}"}) {
        EXPECT_THROW(ImpressionParameters(record), ImpressionFormatError) << record;
    }
}

TEST(AdsImpressionRecord, ANameGivenTwiceKeepsItsFirstPlaceAndItsLastValue) {
    // The repeated name is not adjacent to its first use, so the result shows both the kept place
    // and the replaced value.
    EXPECT_EQ(ImpressionParameters(R"({"a": "1", "b": "2", "a": "3"})"),
              (std::vector<AnalyticsParameter>{{"a", std::string("3")}, {"b", std::string("2")}}));
    // Escapes in a name are resolved, the empty name is allowed, and spaces around the tokens do
    // not matter.
    EXPECT_EQ(ImpressionParameters(R"({ "e\"s\\c": "x" , "": 1 })"),
              (std::vector<AnalyticsParameter>{{"e\"s\\c", std::string("x")}, {"", std::string("1")}}));
}

}  // namespace
}  // namespace ads
