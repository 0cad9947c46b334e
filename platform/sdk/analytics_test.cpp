/*
 * Exercises a recording instance, whose calls, events and latest values can all be read back, and
 * the program's shared instance, which keeps only the latest values. Each test sends first and
 * then compares the stored state.
 */
#include "platform/sdk/analytics.h"

#include <gtest/gtest.h>

namespace sdk {
namespace {

TEST(SdkAnalytics, RecordsEventsWithTheirOrderedTypedParameters) {
    Analytics analytics;
    analytics.SetUserId("user-1");
    analytics.LogEvent("game_started", {{"level_index", std::int64_t{3}}, {"level_id", std::string("vase")}});
    analytics.SetUserProperty("gdpr", "Yes");
    analytics.LogEvent("mopub_revenue", {{"publisher_revenue", 0.0123}});
    // The second value for the same property replaces "Yes" in the stored state, yet both calls
    // remain in the record.
    analytics.SetUserProperty("gdpr", "No");

    EXPECT_EQ(analytics.Calls(),
              (std::vector<SdkCall>{{"SetUserId", {"user-1"}},
                                    {"LogEvent", {"game_started", "level_index=int:3", "level_id=text:vase"}},
                                    {"SetUserProperty", {"gdpr", "Yes"}},
                                    {"LogEvent", {"mopub_revenue", "publisher_revenue=double:0.0123"}},
                                    {"SetUserProperty", {"gdpr", "No"}}}));
    // Asserted rather than expected, because the next line indexes the first event.
    ASSERT_EQ(analytics.EventsNamed("game_started").size(), 1u);
    EXPECT_EQ(analytics.EventsNamed("game_started")[0].Parameters[0].Value, AnalyticsValue(std::int64_t{3}));
    EXPECT_EQ(analytics.UserProperty("gdpr"), "No");
    EXPECT_EQ(analytics.UserProperty("environment"), std::nullopt);
    EXPECT_EQ(analytics.UserId(), "user-1");
}

// The instance lives as long as the process, so the property set here stays visible to later
// tests.
TEST(SdkAnalytics, TheProgramsInstanceKeepsNoCallAndNoEvent) {
    const auto analytics = Analytics::DefaultInstance();
    analytics->LogEvent("game_ended", {});
    analytics->SetUserProperty("stop_pub", "None");
    EXPECT_TRUE(analytics->Calls().empty());
    EXPECT_TRUE(analytics->Events().empty());
    EXPECT_EQ(analytics->UserProperty("stop_pub"), "None");
}

}  // namespace
}  // namespace sdk
