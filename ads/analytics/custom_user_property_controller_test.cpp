/*
 * Checks which user properties, user id and start-up answers the controller produces for given
 * sources. PropertiesRun wires it to real preferences, fake streams and an SDK object that records
 * its calls. A test calls Start, optionally with a stored consent, changes a source and reads back
 * the values sent for one property. Values keeps repeats and order, so the expectations also show
 * how often something was sent.
 */
#include "ads/analytics/custom_user_property_controller.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/testing/measurement_fakes.h"
#include "platform/engine/testing/scoped_application.h"
#include "services/testing/services_world.h"
#include "services/testing/social_fakes.h"

namespace ads {
namespace {

using gameplay::AnalyticsInitializedInfo;
using gameplay::WantToInitializeAnalyticsInfo;
using services::ConsentType;
using services::testing::ServicesWorld;
using testing::MakeLevel;
using testing::TestLevel;
using Controller = CustomUserPropertyController<TestLevel, int>;
using GameCompleted = screens::IGameCompletedStream<TestLevel, int>;

struct PropertiesRun {
    // Separate from construction, so a test can choose the stored consent. The consent is a plain
    // number and not the enum, which allows values the enum does not know, such as 7.
    void Start(std::optional<int> storedConsent = std::nullopt) {
        // Written before the preferences are bound and the container starts, so that the
        // controller meets it as a value left by an earlier run.
        if (storedConsent)
            world.preferences.Store().SetInt("gdpr_consent_type", *storedConsent);
        world.BindPreferences();
        auto& container = world.container;
        container.Bind<rx::IObservable<WantToInitializeAnalyticsInfo>>().FromInstance(requests);
        container.Bind<IAdjustAdIdController>().FromInstance(adid);
        container.Bind<GameCompleted>().FromInstance(games);
        container.Bind<services::ISocialLoginController>().FromInstance(social);
        // Both SDK objects are bound, so the controller's fallback to the default instances stays
        // out of these tests.
        container.BindInstance(analytics);
        container.BindInstance(gamesService);
        framework::DiContainerExtensions::BindController<Controller>(container);
        container.Start();
        // Subscribes after the start and counts the answers. A test that makes no request must
        // still find zero.
        answers = rx::From(container.Resolve<rx::IObservable<AnalyticsInitializedInfo>>())
                      .Subscribe([this](const AnalyticsInitializedInfo&) { ++answered; });
    }

    void Complete(int levelIndex) {
        games->Emit(screens::EndGameResult<TestLevel, int>(
            screens::UserLevelStatus::WinPerfect, MakeLevel(levelIndex, "level" + std::to_string(levelIndex)), 0, 0));
    }
    // Picks the calls for one property out of the record: the first argument is the name, the
    // second the value.
    std::vector<std::string> Values(const std::string& property) const {
        std::vector<std::string> values;
        for (const sdk::SdkCall& call : analytics->CallsOf("SetUserProperty")) {
            if (call.Arguments[0] == property)
                values.push_back(call.Arguments[1]);
        }
        return values;
    }

    ServicesWorld world;
    std::shared_ptr<rx::ReplaySubject<WantToInitializeAnalyticsInfo>> requests =
        std::make_shared<rx::ReplaySubject<WantToInitializeAnalyticsInfo>>();
    std::shared_ptr<testing::FakeAdjustAdIdController> adid = std::make_shared<testing::FakeAdjustAdIdController>();
    std::shared_ptr<services::testing::SubjectStream<GameCompleted>> games =
        services::testing::MakeStream<GameCompleted>();
    std::shared_ptr<services::testing::FakeSocialLoginController> social =
        std::make_shared<services::testing::FakeSocialLoginController>();
    std::shared_ptr<sdk::Analytics> analytics = std::make_shared<sdk::Analytics>();
    std::shared_ptr<sdk::GamesService> gamesService = std::make_shared<sdk::GamesService>();
    // Declared after the world, so it is released before the container is destroyed.
    rx::Subscription answers;
    int answered = 0;
};

// The third identifier, with a capital S, shows that the search for "stage" respects case.
TEST(AdsAnalyticsStep, SetsTheBuildPropertiesAndAnswersAtOnceOnEveryRequest) {
    struct Case {
        std::string identifier;
        std::string environment;
    };
    for (const Case& c : std::vector<Case>{
             {"com.tessaroon.game", "prod"}, {"com.tessaroon.game.stage", "stage"}, {"com.tessaroon.Stage", "prod"}}) {
        SCOPED_TRACE(c.identifier);
        engine::ScopedApplicationIdentifier identifier(c.identifier);
        PropertiesRun run;
        run.Start();
        run.requests->OnNext({});
        EXPECT_EQ(run.answered, 1);
        EXPECT_EQ(run.Values("environment"), std::vector<std::string>{c.environment});
        EXPECT_EQ(run.Values("stop_pub"), std::vector<std::string>{"None"});
        // The second request repeats the whole step: one more answer and one more "stop_pub", with
        // no check for an unchanged value.
        run.requests->OnNext({});
        EXPECT_EQ(run.answered, 2) << "a second request answers again";
        EXPECT_EQ(run.Values("stop_pub").size(), 2u);
    }
}

// The stored number 2 reads back as "Yes". No request is made, so the zero answers show that user
// id and consent do not depend on the start-up step.
TEST(AdsAnalyticsProperties, TheUserIdAndAStoredConsentAreSetAtContainerStart) {
    PropertiesRun run;
    run.Start(2);
    EXPECT_EQ(run.analytics->UserId(), run.world.Preferences().UserAccount().Value().UserId);
    EXPECT_EQ(run.Values("gdpr"), std::vector<std::string>{"Yes"});
    EXPECT_EQ(run.answered, 0) << "before the analytics step runs";
}

// With nothing stored, the property starts out as None and sets nothing. After that each of the
// three changes is sent, in order.
TEST(AdsAnalyticsProperties, OnAFreshInstallationTheConsentIsSetWhenFirstGivenAndAtEveryChange) {
    PropertiesRun run;
    run.Start();
    EXPECT_TRUE(run.Values("gdpr").empty());
    auto& consent = run.world.Preferences().GdprConsentType();
    consent.SetValue(services::GdprConsentType(ConsentType::No));
    consent.SetValue(services::GdprConsentType(ConsentType::Yes));
    consent.SetValue(services::GdprConsentType(ConsentType::Close));
    EXPECT_EQ(run.Values("gdpr"), (std::vector<std::string>{"No", "Yes", "Close"}));
}

// The stored 7 is logged as an error and sets nothing. The later "No" shows that the subscription
// survived the failure.
TEST(AdsAnalyticsProperties, AnUnknownStoredConsentSetsNothingAndLaterAnswersStillCount) {
    PropertiesRun run;
    run.Start(7);
    EXPECT_TRUE(run.Values("gdpr").empty());
    EXPECT_TRUE(run.world.log.Sink().Contains(engine::LogLevel::Error, "Unsupported consent type"));
    run.world.Preferences().GdprConsentType().SetValue(services::GdprConsentType(ConsentType::No));
    EXPECT_EQ(run.Values("gdpr"), std::vector<std::string>{"No"});
}

TEST(AdsAnalyticsProperties, DifficultyMaxFollowsTheHighestLevelCompletedSinceLaunch) {
    {
        // The inner block ends the first run before the second begins, as closing the program
        // would.
        PropertiesRun run;
        run.Start();
        for (int level : {3, 2, 5, 5, 4})
            run.Complete(level);
        EXPECT_EQ(run.Values("difficulty_max"), (std::vector<std::string>{"3", "5"}));
    }
    PropertiesRun relaunch;
    relaunch.Start();
    // Level 2 is below the 5 reached by the first run and is still sent, because the new
    // controller starts its maximum from 0.
    relaunch.Complete(2);
    EXPECT_EQ(relaunch.Values("difficulty_max"), std::vector<std::string>{"2"}) << "the maximum starts again at launch";
}

TEST(AdsAnalyticsProperties, TheAdvertisingIdAndThePlayerIdFollowTheirSources) {
    PropertiesRun run;
    run.Start();
    run.adid->adid.SetValue("adid-42");
    EXPECT_EQ(run.Values("adjust_adid"), std::vector<std::string>{"adid-42"});

    // The id has to be in place before the sign-in is signalled, since the controller reads it at
    // that moment.
    run.gamesService->SetPlayerId("player-7");
    run.gamesService->SetAuthenticated(true);
    run.social->authenticated.SetValue(true);
    // Makes the next true a real change. Two sign-ins give two entries, and the sign-out between
    // them gives none.
    run.social->authenticated.SetValue(false);
    run.social->authenticated.SetValue(true);
    EXPECT_EQ(run.Values("games_service_player_id"), (std::vector<std::string>{"player-7", "player-7"}));
}

TEST(AdsAnalyticsProperties, InsideTheEditorOnlyThePlayerIdAndTheConsentAreSet) {
    // Comes before the run, so the container starts inside the editor, where the user id would
    // otherwise be set.
    engine::ScopedEditor editor(true);
    PropertiesRun run;
    // The stored number 1 reads back as "No", the first of the two expected calls, because the
    // stored consent is handled during the start.
    run.Start(1);
    run.requests->OnNext({});
    run.adid->adid.SetValue("editor");
    run.Complete(4);
    run.gamesService->SetAuthenticated(true);
    run.social->authenticated.SetValue(true);
    EXPECT_EQ(run.answered, 1) << "the step still answers";
    // Compares every recorded call and not one property, so a user id, an advertising id, a level
    // maximum or a build property sent in the editor would fail here. "local-player" is the id the
    // games service gives when a test sets none.
    EXPECT_EQ(run.analytics->Calls(),
              (std::vector<sdk::SdkCall>{{"SetUserProperty", {"gdpr", "No"}},
                                         {"SetUserProperty", {"games_service_player_id", "local-player"}}}));
}

}  // namespace
}  // namespace ads
