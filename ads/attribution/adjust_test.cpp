/*
 * Runs the attribution start and the controllers that follow it in a container, against an SDK
 * that records its calls. A request makes the configuration stream build a configuration from the
 * asset and the application identifier; the SDK starts with it, and the answer sets off the
 * polling for the advertising id, the pause notices and the user id. Time moves by engine frames
 * that the tests step by hand, so the frame counts are exact.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/attribution/adjust_controllers.h"
#include "platform/engine/testing/scoped_application.h"
#include "services/testing/services_world.h"

namespace ads {
namespace {

using gameplay::AttributionInitializedInfo;
using gameplay::WantToInitializeAttributionInfo;
using services::testing::ServicesWorld;
using ::testing::HasSubstr;
using ::testing::Not;

std::shared_ptr<framework::CommonConfigScriptableObject> ConfigAsset(
    const std::vector<std::pair<std::string, std::string>>& entries) {
    std::vector<framework::KeyValueValueUnion> parameters;
    for (const auto& [key, value] : entries) {
        framework::KeyValueValueUnion parameter;
        parameter.key = key;
        parameter.value->stringValue = value;
        parameters.push_back(parameter);
    }
    return std::make_shared<framework::CommonConfigScriptableObject>(parameters);
}

// The four long secrets lie beyond the 32-bit range and differ in form: one is negative, one has a
// leading space and one a leading plus sign, so the parsing is tried on each.
std::vector<std::pair<std::string, std::string>> BuildSettings() {
    return {{"Adjust_App_Token", "tok3nV4lue"},          {"Adjust_App_Secret_Id", "7"},
            {"Adjust_App_Secret_Long1", "-90000000001"}, {"Adjust_App_Secret_Long2", "90000000002"},
            {"Adjust_App_Secret_Long3", " 90000000003"}, {"Adjust_App_Secret_Long4", "+90000000004"}};
}

struct AttributionRun {
    explicit AttributionRun(std::vector<std::pair<std::string, std::string>> settings = BuildSettings()) {
        world.BindPreferences();
        auto& container = world.container;
        container.Bind<rx::IObservable<WantToInitializeAttributionInfo>>().FromInstance(requests);
        container.Bind<framework::AbstractConfigScriptableObject>().FromInstance(ConfigAsset(settings));
        container.BindInstance(attribution);
        container.Install<AdjustInstaller>();
        container.Start();
        answers = rx::From(container.Resolve<rx::IObservable<AttributionInitializedInfo>>())
                      .Subscribe([this](const AttributionInitializedInfo&) { ++answered; });
        adid = container.Resolve<IAdjustAdIdController>()->AdjustAdid();
    }

    ServicesWorld world;
    std::shared_ptr<rx::ReplaySubject<WantToInitializeAttributionInfo>> requests =
        std::make_shared<rx::ReplaySubject<WantToInitializeAttributionInfo>>();
    std::shared_ptr<sdk::Attribution> attribution = std::make_shared<sdk::Attribution>();
    std::shared_ptr<rx::IReadOnlyReactiveProperty<std::string>> adid;
    rx::Subscription answers;
    int answered = 0;
};

// A lower-case "stage" or "preprod" selects the sandbox, here at the end or the start of the
// identifier; the last two cases hold the same words in other capitals and stay in production.
TEST(AdsAttributionStart, BuildsTheConfigurationFromTheAssetAndTheIdentifier) {
    struct Case {
        std::string identifier;
        sdk::AttributionEnvironment environment;
    };
    for (const Case& c : std::vector<Case>{{"com.tessaroon.game", sdk::AttributionEnvironment::Production},
                                           {"com.tessaroon.game.stage", sdk::AttributionEnvironment::Sandbox},
                                           {"preprod.tessaroon", sdk::AttributionEnvironment::Sandbox},
                                           {"com.tessaroon.Stage", sdk::AttributionEnvironment::Production},
                                           {"com.tessaroon.PREPROD", sdk::AttributionEnvironment::Production}}) {
        SCOPED_TRACE(c.identifier);
        engine::ScopedApplicationIdentifier identifier(c.identifier);
        AttributionRun run;
        run.requests->OnNext({});
        ASSERT_EQ(run.attribution->Configurations().size(), 1u);
        sdk::AttributionConfig expected("tok3nV4lue", c.environment, false);
        expected.LogLevel = sdk::AttributionLogLevel::Info;
        expected.LaunchDeferredDeeplink = false;
        // The numbers the setting strings stand for: the sign of the first is kept, the space and
        // the plus sign are dropped.
        expected.SetAppSecret(7, -90000000001, 90000000002, 90000000003, 90000000004);
        EXPECT_EQ(run.attribution->Configurations()[0], expected);
        EXPECT_FALSE(run.attribution->Configurations()[0].SendInBackground);
        EXPECT_FALSE(run.attribution->Configurations()[0].EventBufferingEnabled);
        EXPECT_EQ(run.answered, 1);
    }
}

TEST(AdsAttributionStart, StartsOnceAndALateSubscriberStillGetsTheAnswer) {
    AttributionRun run;
    int built = 0;
    // Listens to the configurations beside the controller, which tells apart how many are built
    // (one per request) from how many the SDK starts with (the first alone).
    auto counting = rx::From(run.world.container.Resolve<IAdjustConfigurationStream>())
                        .Subscribe([&](const sdk::AttributionConfig&) { ++built; });
    run.requests->OnNext({});
    run.requests->OnNext({});
    EXPECT_EQ(built, 2) << "each request builds a configuration";
    EXPECT_EQ(run.attribution->CallsOf("Start").size(), 1u);
    EXPECT_EQ(run.answered, 1);
    int late = 0;
    auto lateAnswer = rx::From(run.world.container.Resolve<rx::IObservable<AttributionInitializedInfo>>())
                          .Subscribe([&](const AttributionInitializedInfo&) { ++late; });
    EXPECT_EQ(late, 1);
}

TEST(AdsAttributionStart, ABadOrMissingSettingIsLoggedByKeyNeverByValueAndNothingStarts) {
    struct Case {
        std::string key;
        std::optional<std::string> value;  // none: the key is missing
    };
    // In turn: letters among the digits, an empty text, a number above the largest 64-bit integer
    // (about 9.2e18), and an absent key.
    for (const Case& c : std::vector<Case>{{"Adjust_App_Secret_Long2", "9000s3cr3t0002"},
                                           {"Adjust_App_Secret_Id", ""},
                                           {"Adjust_App_Secret_Long4", "99999999999999999999"},
                                           {"Adjust_App_Token", std::nullopt}}) {
        SCOPED_TRACE(c.key);
        auto settings = BuildSettings();
        // Removed first in each case, so that the key occurs once with the new value or, in the
        // last case, not at all.
        std::erase_if(settings, [&](const auto& entry) { return entry.first == c.key; });
        if (c.value)
            settings.emplace_back(c.key, *c.value);
        AttributionRun run(settings);
        run.requests->OnNext({});
        EXPECT_FALSE(run.attribution->IsStarted());
        EXPECT_EQ(run.answered, 0) << "the start-up chain stops at this step";
        const auto errors = run.world.log.Sink().Messages(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr(c.key));
        for (const auto& [key, value] : BuildSettings()) {
            // The one-character id is left out: its substr(1) is empty, and an empty text is found
            // in any message, which is also why an empty bad value is skipped further down. For
            // longer values the first character is cut off, so that a number logged without its
            // sign or space is caught as well.
            if (value.size() > 3) {
                EXPECT_THAT(errors[0], Not(HasSubstr(value.substr(1)))) << "no setting's value in the error";
            }
        }
        if (c.value && !c.value->empty()) {
            EXPECT_THAT(errors[0], Not(HasSubstr(*c.value)));
        }
    }
}

TEST(AdsAttributionAdId, PollsEveryFiveFramesFromTheTenthUntilTheIdIsKnown) {
    AttributionRun run;
    // Two reads come back empty and the third brings the id, which is why the reads end at 3.
    run.attribution->ScriptAdid(2, "adid-42");
    std::vector<std::string> published;
    auto watching = rx::From(run.adid).Subscribe([&](const std::string& id) { published.push_back(id); });
    // Frames before the answer must not count towards the 10, or the first read below would come
    // early.
    run.world.engine.Step(20);
    EXPECT_TRUE(run.attribution->CallsOf("GetAdid").empty()) << "nothing before the start";
    run.requests->OnNext({});
    std::vector<std::size_t> reads;
    for (int frame = 1; frame <= 30; ++frame) {
        run.world.engine.Step(1);
        // reads[i] is the number of reads after frame i + 1: index 9 is frame 10, 14 is frame 15
        // and 19 is frame 20.
        reads.push_back(run.attribution->CallsOf("GetAdid").size());
    }
    EXPECT_EQ(reads[8], 0u);
    EXPECT_EQ(reads[9], 1u) << "the first read 10 frames after the answer";
    EXPECT_EQ(reads[14], 2u);
    EXPECT_EQ(reads[19], 3u);
    EXPECT_EQ(reads[29], 3u) << "polling stops at the first id";
    // The property gives its current value, still empty, on subscription; the empty reads in
    // between publish nothing new.
    EXPECT_EQ(published, (std::vector<std::string>{"", "adid-42"}));
}

TEST(AdsAttributionAdId, AnIdThatNeverComesKeepsThePollingGoing) {
    AttributionRun run;
    run.attribution->ScriptAdid(0, "");
    run.requests->OnNext({});
    run.world.engine.Step(1000);
    // Reads fall on frames 10, 15 ... 1000: (1000 - 10) / 5 + 1 = 199.
    EXPECT_EQ(run.attribution->CallsOf("GetAdid").size(), 199u);
    EXPECT_EQ(run.adid->Value(), "");
}

TEST(AdsAttributionPause, ForwardsPausesFromTheStartOnOnlyTheLatestBeforeIt) {
    AttributionRun run;
    run.world.loop.SetPause(true);
    run.world.loop.SetPause(false);
    EXPECT_TRUE(run.attribution->CallsOf("OnResume").empty());
    // The start passes on the latest state, not paused, as one OnResume; the earlier pause is
    // dropped.
    run.requests->OnNext({});
    EXPECT_EQ(run.attribution->CallsOf("OnResume").size(), 1u);
    EXPECT_TRUE(run.attribution->CallsOf("OnPause").empty());
    run.world.loop.SetPause(true);
    run.world.loop.SetPause(false);
    EXPECT_EQ(run.attribution->CallsOf("OnPause").size(), 1u);
    EXPECT_EQ(run.attribution->CallsOf("OnResume").size(), 2u);
}

TEST(AdsAttributionUid, SetsTheUserIdOneFrameAfterTheStart) {
    AttributionRun run;
    run.requests->OnNext({});
    EXPECT_TRUE(run.attribution->SessionCallbackParameters().empty());
    run.world.engine.Step(1);
    const std::string userId = run.world.Preferences().UserAccount().Value().UserId;
    EXPECT_EQ(run.attribution->SessionCallbackParameters().at("uid"), userId);
    EXPECT_EQ(run.attribution->Calls().back(), (sdk::SdkCall{"AddSessionCallbackParameter", {"uid", userId}}));
    EXPECT_EQ(run.attribution->CallsOf("RemoveSessionCallbackParameter").size(), 1u) << "removed before it is set";
}

TEST(AdsAttributionEditor, InsideTheEditorTheIdIsEditorAndNoPauseOrUserIdIsTold) {
    // Must precede the run, which installs and starts the controllers in its constructor.
    engine::ScopedEditor editor(true);
    AttributionRun run;
    // Outside the editor this pause would reach the SDK as an OnPause once it starts.
    run.world.loop.SetPause(true);
    run.requests->OnNext({});
    EXPECT_EQ(run.adid->Value(), "editor");
    // Long enough for five polls (frames 10, 15, 20, 25 and 30), had polling begun.
    run.world.engine.Step(30);
    EXPECT_TRUE(run.attribution->CallsOf("GetAdid").empty());
    EXPECT_TRUE(run.attribution->CallsOf("OnPause").empty());
    EXPECT_TRUE(run.attribution->SessionCallbackParameters().empty());
}

}  // namespace
}  // namespace ads
