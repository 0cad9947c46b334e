/*
 * Drives the milestone counting through the streams the controller listens to and reads the
 * outcome from an attribution SDK that records its calls. A run wires a container over a
 * preference store, emits level starts and advertisement results, and compares the tokens given to
 * TrackEvent with those of its configuration asset. The counts live in the store and not in the
 * run, so two runs over one file continue each other, while each has an SDK record of its own.
 */
#include "ads/attribution/adjust_custom_event_controller.h"

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/testing/measurement_fakes.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "platform/engine/testing/temp_folder.h"
#include "services/testing/services_world.h"

namespace ads {
namespace {

using services::testing::MakeStream;
using services::testing::ServicesWorld;
using services::testing::SubjectStream;
using testing::MakeLevel;
using testing::TestLevel;

// Carries nothing, because the controller counts the emission of a loaded level and ignores its
// data.
struct TestSave {
    bool operator==(const TestSave&) const = default;
};
using LoadLevel = screens::ILoadGameLevelStream<TestLevel, TestSave>;
using RewardedResults = IAdRewardedResultStream<RewardedAdSourceType>;

// Every milestone token, as the shipped asset holds them, but for the keys left out.
std::shared_ptr<framework::CommonConfigScriptableObject> TokenAsset(const std::vector<std::string>& leftOut = {}) {
    std::vector<framework::KeyValueValueUnion> parameters;
    const auto add = [&](const std::string& key) {
        if (std::find(leftOut.begin(), leftOut.end(), key) != leftOut.end())
            return;
        framework::KeyValueValueUnion parameter;
        parameter.key = key;
        // The token spells out its key, so a sent event shows which milestone was looked up, and
        // "token-" in a log line would show that a value had got into it.
        parameter.value->stringValue = "token-" + key;
        parameters.push_back(parameter);
    };
    // Levels give 25 keys (10 to 250 by 10) and advertisements 10 (25 to 250 by 25), within the
    // same bounds that IsMilestone accepts.
    for (int n = 10; n <= 250; n += 10)
        add("game_started_" + std::to_string(n));
    for (int n = 25; n <= 250; n += 25)
        add("fullscreen_ad_shown_" + std::to_string(n));
    return std::make_shared<framework::CommonConfigScriptableObject>(parameters);
}

// One run of the game over a preference store that may be shared with other runs.
struct MilestonesRun {
    explicit MilestonesRun(const std::string& preferencesFile = "",
                           std::shared_ptr<framework::CommonConfigScriptableObject> asset = TokenAsset())
        : world(preferencesFile.empty() ? std::make_unique<ServicesWorld>()
                                        : std::make_unique<ServicesWorld>(preferencesFile)) {
        auto& c = world->container;
        // The bindings must stand before Start: by its end the controller has loaded both counts
        // and subscribed, so the first emission is already counted.
        c.Bind<framework::AbstractConfigScriptableObject>().FromInstance(asset);
        c.Bind<LoadLevel>().FromInstance(loads);
        c.Bind<RewardedResults>().FromInstance(rewarded);
        c.Bind<IAdInterstitialShownStream>().FromInstance(interstitials);
        c.BindInstance(attribution);
        c.Install<AdjustCustomEventTaggingInstaller<TestLevel, TestSave, RewardedAdSourceType>>();
        c.Start();
    }

    void StartLevels(int count) {
        for (int i = 0; i < count; ++i)
            loads->Emit({level, {}});
    }
    std::vector<std::string> Sent() const {
        std::vector<std::string> tokens;
        for (const sdk::SdkCall& call : attribution->CallsOf("TrackEvent"))
            tokens.push_back(call.Arguments.at(0));
        return tokens;
    }

    std::unique_ptr<ServicesWorld> world;
    std::shared_ptr<SubjectStream<LoadLevel>> loads = MakeStream<LoadLevel>();
    std::shared_ptr<SubjectStream<RewardedResults>> rewarded = MakeStream<RewardedResults>();
    std::shared_ptr<SubjectStream<IAdInterstitialShownStream>> interstitials = MakeStream<IAdInterstitialShownStream>();
    std::shared_ptr<sdk::Attribution> attribution = std::make_shared<sdk::Attribution>();
    testing::TestLevelPtr level = MakeLevel(1, "vase");
};

TEST(AdsMilestones, LevelStartsSendEveryTenthUpTo250) {
    MilestonesRun run;
    struct Step {
        int startsTo;
        std::vector<std::string> sent;
    };
    for (const Step& step : std::vector<Step>{
             {9, {}},
             {10, {"token-game_started_10"}},
             {11, {"token-game_started_10"}},
             {20, {"token-game_started_10", "token-game_started_20"}},
         }) {
        // A step names a total, so the stored count is subtracted: 9 - 0, 10 - 9, 11 - 10 and 20 -
        // 11 starts. Emitting startsTo itself would overshoot.
        run.StartLevels(step.startsTo - run.world->preferences.Store().GetInt("adjust_total_game_started_count"));
        EXPECT_EQ(run.Sent(), step.sent) << step.startsTo << " starts";
    }
    // 20 + 230 = 250 starts, the last milestone, which makes 250 / 10 = 25 events. The 260th below
    // is a multiple of 10 too, but lies above the limit.
    run.StartLevels(230);
    EXPECT_EQ(run.Sent().size(), 25u);
    EXPECT_EQ(run.Sent().back(), "token-game_started_250");
    run.StartLevels(10);
    EXPECT_EQ(run.Sent().size(), 25u) << "the 260th start sends nothing";
    EXPECT_EQ(run.world->preferences.Store().GetInt("adjust_total_game_started_count"), 260) << "counting goes on";
}

TEST(AdsMilestones, FullScreenAdsCountInterstitialsAndRewardedVideosThatDidNotFail) {
    MilestonesRun run;
    for (int i = 0; i < 12; ++i)
        run.interstitials->Emit();
    // Had these ten been counted, the third Completed below would be number 25 (12 + 10 + 3) and
    // send the event too early.
    for (int i = 0; i < 10; ++i)
        run.rewarded->Emit({RewardedAdSourceType::EndGame, AdRewardedResultType::Error});
    for (int i = 0; i < 12; ++i)
        run.rewarded->Emit({RewardedAdSourceType::EndGame, AdRewardedResultType::Completed});
    EXPECT_TRUE(run.Sent().empty()) << "24 counted: an Error is no full-screen ad";
    run.rewarded->Emit({RewardedAdSourceType::LevelUnlock, AdRewardedResultType::Skipped});
    EXPECT_EQ(run.Sent(), std::vector<std::string>{"token-fullscreen_ad_shown_25"});
    EXPECT_EQ(run.world->preferences.Store().GetInt("adjust_total_full_screen_reward_count"), 25);
}

TEST(AdsMilestones, TheCountsCarryOnAcrossTwoRuns) {
    engine::TempFolder folder;
    const std::string file = folder.Path() + "/preferences.db";
    {
        // Counts of earlier runs, already in the file.
        ServicesWorld earlier(file);
        earlier.preferences.Store().SetInt("adjust_total_game_started_count", 8);
        earlier.preferences.Store().SetInt("adjust_total_full_screen_reward_count", 23);
        // Saved by hand, since the counts are set on the store directly; the scope then ends this
        // world before the next one opens the file.
        earlier.preferences.Store().Save();
    }
    {
        MilestonesRun first(file);
        first.StartLevels(1);
        first.interstitials->Emit();
        EXPECT_TRUE(first.Sent().empty()) << "9 starts and 24 advertisements";
    }
    // The first run has ended with its scope, so 10 and 25 can be reached only from the 9 and 24
    // it left in the file.
    MilestonesRun second(file);
    second.StartLevels(1);
    second.interstitials->Emit();
    EXPECT_EQ(second.Sent(), (std::vector<std::string>{"token-game_started_10", "token-fullscreen_ad_shown_25"}));
}

TEST(AdsMilestones, AMissingTokenIsLoggedByItsKeyAndCountingGoesOn) {
    // GetString throws for the key left out; the controller catches that, logs it and returns
    // before TrackEvent, with the count 10 already stored.
    MilestonesRun run("", TokenAsset({"game_started_10"}));
    run.StartLevels(20);
    EXPECT_EQ(run.Sent(), std::vector<std::string>{"token-game_started_20"});
    const auto errors = run.world->log.Sink().Messages(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], ::testing::HasSubstr("\"game_started_10\""));
    EXPECT_THAT(errors[0], ::testing::Not(::testing::HasSubstr("token-")));
}

TEST(AdsMilestones, AStoredCountOfAnotherTypeStartsAgainFromZero) {
    // Starting the run creates both counts as 0 without a warning, since neither key exists yet.
    // The values set below replace them, and the helper is called directly because the controller
    // has finished its own reading.
    MilestonesRun probe;
    probe.world->preferences.Store().SetString("adjust_total_game_started_count", "nine");
    probe.world->preferences.Store().SetInt("adjust_total_full_screen_reward_count", 24);
    using Controller = AdjustCustomEventController<TestLevel, TestSave, RewardedAdSourceType>;
    EXPECT_EQ(Controller::GetOrCreateIntProperty("adjust_total_game_started_count", 0), 0);
    EXPECT_EQ(Controller::GetOrCreateIntProperty("adjust_total_full_screen_reward_count", 0), 24);
    EXPECT_TRUE(probe.world->log.Sink().Contains(engine::LogLevel::Warning, "adjust_total_game_started_count"));
}

}  // namespace
}  // namespace ads
