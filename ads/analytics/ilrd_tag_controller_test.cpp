/*
 * Runs the controller in a container against SDK objects that record their calls, then compares
 * those calls and the log. ImpressionRun binds and starts everything; the tests fire the mediation
 * event, step the engine one frame and read the results. They cover the normal path, refused
 * records, a failing attribution call and the removal of the event handler.
 */
#include "ads/analytics/ilrd_tag_controller.h"

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/di_container_extensions.h"
#include "services/testing/services_world.h"

namespace ads {
namespace {

using engine::LogLevel;
using services::testing::ServicesWorld;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One started controller with its SDK objects at hand. The members are built before the
// constructor body runs, so the pointers already hold objects when they are bound.
struct ImpressionRun {
    ImpressionRun() {
        // The SDK objects are bound before Start, since the controller turns to the program's
        // default instances for whatever is not bound, and the tests would then watch objects that
        // receive nothing.
        world.container.BindInstance(mediation);
        world.container.BindInstance(attribution);
        world.container.BindInstance(analytics);
        framework::DiContainerExtensions::BindController<ILRDTagController>(world.container);
        world.container.Start();
    }
    // Fires one impression and steps a frame, because the record is handled on the frame after the
    // event and nothing could be checked before it.
    void Impression(const std::string& record, const std::string& adUnit = "unit-1") {
        mediation->OnImpressionTrackedEvent.Fire(adUnit, sdk::ImpressionData{record});
        world.engine.Step(1);
    }

    ServicesWorld world;
    std::shared_ptr<sdk::MediationSdk> mediation = std::make_shared<sdk::MediationSdk>();
    std::shared_ptr<sdk::Attribution> attribution = std::make_shared<sdk::Attribution>();
    std::shared_ptr<sdk::Analytics> analytics = std::make_shared<sdk::Analytics>();
};

TEST(AdsImpressionRevenue, EachRecordGoesToAttributionAndToAnalyticsOnTheNextFrame) {
    ImpressionRun run;
    const std::string record = R"({"publisher_revenue": 0.0123, "adgroup_priority": "3", "network": "AdColony"})";
    run.mediation->OnImpressionTrackedEvent.Fire("unit-1", sdk::ImpressionData{record});
    EXPECT_TRUE(run.analytics->Events().empty()) << "moved to the main thread's next frame";
    run.world.engine.Step(1);
    EXPECT_EQ(run.attribution->CallsOf("TrackAdRevenue"),
              (std::vector<sdk::SdkCall>{{"TrackAdRevenue", {"mopub", record}}}));
    EXPECT_EQ(run.analytics->Events(), (std::vector<sdk::AnalyticsEvent>{{"mopub_revenue",
                                                                          {{"publisher_revenue", 0.0123},
                                                                           {"adgroup_priority", std::int64_t{3}},
                                                                           {"network", std::string("AdColony")}}}}));
    // The same record under another ad unit must give an equal second event.
    run.Impression(record, "another-unit");
    EXPECT_EQ(run.analytics->Events()[1], run.analytics->Events()[0]) << "the ad unit has no effect";
    EXPECT_TRUE(run.world.log.Sink().Lines().empty());
}

TEST(AdsImpressionRevenue, RecordsThatGiveNoEventAreLoggedAndTheNextOneStillCounts) {
    struct Case {
        std::string record;
        bool attributed;
        std::vector<std::string> warnings;
        std::string error;  // the start of the one error
    };
    // The empty text stops before both SDKs, so it is not attributed and has no "data:" warning.
    // The other three reach attribution as raw text and fail only in the conversion: a list, a
    // text that is no number, and a null under an ordinary name.
    for (const Case& c : std::vector<Case>{
             {"", false, {}, "Empty revenue "},
             {"[1, 2]", true, {"data: [1, 2]"}, "Bad revenue format [1, 2]\nThe record is array, not an object"},
             {R"({"publisher_revenue": "12abc"})",
              true,
              {"data: {\"publisher_revenue\": \"12abc\"}"},
              "Bad revenue format {\"publisher_revenue\": \"12abc\"}"},
             {R"({"precision": null})", true, {"data: {\"precision\": null}"}, "Bad revenue format"},
         }) {
        SCOPED_TRACE(c.record);
        ImpressionRun run;
        run.Impression(c.record);
        EXPECT_EQ(run.attribution->CallsOf("TrackAdRevenue").size(), c.attributed ? 1u : 0u);
        EXPECT_TRUE(run.analytics->Events().empty());
        EXPECT_EQ(run.world.log.Sink().Messages(LogLevel::Warning), c.warnings);
        const auto errors = run.world.log.Sink().Messages(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // check; the rest of the message may hold further detail.
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
        // A valid record through the same controller shows that the subscription outlived the
        // failure.
        run.Impression(R"({"a": 1})");
        EXPECT_EQ(run.analytics->Events().size(), 1u) << "no failure stops the controller";
    }
}

TEST(AdsImpressionRevenue, AFailingAttributionReportIsLoggedAndTheEventIsStillSent) {
    ImpressionRun run;
    // Only the attribution call fails here: one error is logged with its text, and the valid
    // record still becomes an analytics event.
    run.attribution->SetTrackAdRevenueFailure("the payload was refused");
    run.Impression(R"({"network": "Vungle"})");
    EXPECT_THAT(run.world.log.Sink().Messages(LogLevel::Error),
                ElementsAre("Bad revenue format {\"network\": \"Vungle\"}\nthe payload was refused"));
    EXPECT_EQ(run.analytics->EventsNamed("mopub_revenue").size(), 1u);
}

TEST(AdsImpressionRevenue, TheHandlerLeavesTheSdkWithTheController) {
    ImpressionRun run;
    EXPECT_EQ(run.mediation->OnImpressionTrackedEvent.HandlerCount(), 1u);
    // Disposing of the container must also end the subscription; a handler left behind would call
    // into a controller that is gone.
    run.world.container.Dispose();
    EXPECT_EQ(run.mediation->OnImpressionTrackedEvent.HandlerCount(), 0u);
}

}  // namespace
}  // namespace ads
