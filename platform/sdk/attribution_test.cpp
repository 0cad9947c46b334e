/*
 * Covers what attribution must keep secret, how scripted ids and failures play out, and how
 * session parameters behave. Most tests build their own recording instance, script it if needed,
 * and compare the calls. The last one uses the program's instance, which records nothing but makes
 * an id when started.
 */
#include "platform/sdk/attribution.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sdk {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Builds a fresh configuration on each call, so tests can compare by value. The larger parts, such
// as 4444444444, do not fit in 32 bits and so need the 64-bit parameters.
AttributionConfig SecretConfig() {
    AttributionConfig config("tok3nV4lue", AttributionEnvironment::Production, false);
    config.SetAppSecret(987654321, 1111111111, 2222222222, 3333333333, 4444444444);
    return config;
}

TEST(SdkAttribution, NoRecordOrTextFormShowsTheTokenOrTheSecret) {
    Attribution attribution;
    attribution.Start(SecretConfig());
    ASSERT_EQ(attribution.Calls().size(), 1u);
    EXPECT_EQ(attribution.Calls()[0], (SdkCall{"Start", {"production", "Info", "app token set", "app secret set"}}));
    ASSERT_EQ(attribution.Configurations().size(), 1u);
    // The kept configuration equals the full original, secrets included; only the text forms hide
    // them.
    EXPECT_EQ(attribution.Configurations()[0], SecretConfig());
    EXPECT_EQ(attribution.Configurations()[0].AppToken.Reveal(), "tok3nV4lue");

    // Goes through PrintTo, the same path a failed expectation would take.
    const std::string printed = ::testing::PrintToString(SecretConfig());
    for (const char* secret : {"tok3nV4lue", "987654321", "1111111111", "4444444444"})
        EXPECT_THAT(printed, Not(HasSubstr(secret)));
    EXPECT_THAT(printed, HasSubstr("environment production"));
    EXPECT_EQ(::testing::PrintToString(SecretConfig().AppToken), "(secret)");
}

TEST(SdkAttribution, TheAdvertisingIdStaysEmptyForTheScriptedReads) {
    Attribution attribution;
    attribution.ScriptAdid(2, "adid-1");
    EXPECT_EQ(attribution.GetAdid(), "");
    EXPECT_EQ(attribution.GetAdid(), "");
    EXPECT_EQ(attribution.GetAdid(), "adid-1");
    // The fourth read shows that the id stays once the two empty answers are used up.
    EXPECT_EQ(attribution.GetAdid(), "adid-1");
    EXPECT_EQ(attribution.CallsOf("GetAdid").size(), 4u);
}

TEST(SdkAttribution, AFailingRevenueReportIsRecordedThenThrows) {
    Attribution attribution;
    attribution.TrackAdRevenue("mopub", "{}");
    attribution.SetTrackAdRevenueFailure("bad payload");
    EXPECT_THROW(attribution.TrackAdRevenue("mopub", "[]"), AttributionError);
    EXPECT_EQ(attribution.CallsOf("TrackAdRevenue"),
              (std::vector<SdkCall>{{"TrackAdRevenue", {"mopub", "{}"}}, {"TrackAdRevenue", {"mopub", "[]"}}}));
}

TEST(SdkAttribution, SessionParametersAreReplacedAndRemovedByKey) {
    Attribution attribution;
    attribution.AddSessionCallbackParameter("uid", "a");
    attribution.AddSessionCallbackParameter("uid", "b");
    EXPECT_EQ(attribution.SessionCallbackParameters().at("uid"), "b");
    attribution.RemoveSessionCallbackParameter("uid");
    // The second removal finds no such key and must pass quietly.
    attribution.RemoveSessionCallbackParameter("uid");
    EXPECT_TRUE(attribution.SessionCallbackParameters().empty());
}

// Thirty-two is the length of the generated id. The checks also hold if the shared instance was
// started before, since a later start keeps the id.
TEST(SdkAttribution, TheProgramsInstanceGivesAnAdvertisingIdOnceStarted) {
    const auto attribution = Attribution::DefaultInstance();
    attribution->Start(SecretConfig());
    EXPECT_EQ(attribution->GetAdid().size(), 32u);
    EXPECT_TRUE(attribution->Calls().empty());
    EXPECT_TRUE(attribution->Configurations().empty());
}

}  // namespace
}  // namespace sdk
