/*
 * Checks the rule that decides when the rate popup is due, through the real controller and the
 * real storing of answers. A run feeds in the remote configuration's answer, the accepted and
 * refused signals and the finished-games count, and reads the resulting flag. The first two tests
 * play a sequence of games and answers; the last one sets up stored values directly and looks at a
 * single computation.
 */
#include "services/rate/rate_application_popup_should_be_shown_controller.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "data/preferences/rate_application_saved_info_controller.h"
#include "services/testing/fake_config_values_service.h"
#include "services/testing/services_world.h"

namespace services {
namespace {

using gameplay::RemoteConfigInitializedInfo;
using testing::ServicesWorld;

// Construction only binds; Start is separate so that a test can first fill in configuration
// values, stored preferences or an early configuration answer.
struct RateRun {
    RateRun() {
        world.BindPreferences();
        auto& container = world.container;
        container.Bind<rx::IObservable<RemoteConfigInitializedInfo>>().FromInstance(remoteConfigAnswer);
        container.Bind<data::IConfigValuesService>().FromInstance(config);
        // These two streams replace the controller that normally publishes the answers, so a test
        // can store one at any count by emitting.
        container.Bind<rx::IObservable<RateApplicationAccepted>>().FromInstance(accepted);
        container.Bind<rx::IObservable<RateApplicationRefused>>().FromInstance(refused);
        framework::DiContainerExtensions::BindController<data::RateApplicationSavedInfoController>(container);
        framework::DiContainerExtensions::BindController<RateApplicationPopupShouldBeShownController>(container);
    }
    // The flag is null until this has run, so Due must not be called before it.
    void Start() {
        world.container.Start();
        flag = world.container.Resolve<IRateApplicationPopupShouldBeShownController>()->RateApplicationShouldBeShown();
    }
    // Raises the count one game at a time, so the flag is recomputed at each step as in play, and
    // not once for the whole jump.
    void FinishGames(int count) {
        auto& total = world.Preferences().TotalSessionsCompleted();
        for (int i = 0; i < count; ++i)
            total.SetValue(data::TotalSessionsCompleted{total.Value().GamesCount + 1});
    }
    bool Due() const { return flag->Value(); }

    ServicesWorld world;
    std::shared_ptr<rx::ReplaySubject<RemoteConfigInitializedInfo>> remoteConfigAnswer =
        std::make_shared<rx::ReplaySubject<RemoteConfigInitializedInfo>>();
    std::shared_ptr<testing::FakeConfigValuesService> config = std::make_shared<testing::FakeConfigValuesService>();
    std::shared_ptr<testing::SubjectStream<rx::IObservable<RateApplicationAccepted>>> accepted =
        testing::MakeStream<rx::IObservable<RateApplicationAccepted>>();
    std::shared_ptr<testing::SubjectStream<rx::IObservable<RateApplicationRefused>>> refused =
        testing::MakeStream<rx::IObservable<RateApplicationRefused>>();
    std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> flag;
};

// The fake's own values are used at first, and the expectations rest on a minimum and a frequency
// of 10.
TEST(ServicesRateRule, DueAfterTenGamesAndTenGamesAfterARefusalNeverAfterAnAcceptance) {
    RateRun run;
    run.Start();
    run.FinishGames(9);
    EXPECT_FALSE(run.Due()) << "false until the remote configuration has answered";
    run.remoteConfigAnswer->OnNext({});
    EXPECT_FALSE(run.Due()) << "9 games";
    run.FinishGames(1);
    EXPECT_TRUE(run.Due()) << "the 10th game";
    // The count is now 12, which is the index the refusal stores.
    run.FinishGames(2);
    run.refused->Emit();
    EXPECT_TRUE(run.Due()) << "storing an answer does not recompute the flag";
    struct Step {
        int count;
        bool due;
    };
    // The counts are totals, so the loop finishes only the difference: 1, 8, 1 and 1 games.
    // Measured from 12, they stand for 1, 9, 10 and 11 games since the refusal.
    for (const Step& step : std::vector<Step>{{13, false}, {21, false}, {22, true}, {23, true}}) {
        run.FinishGames(step.count - run.world.Preferences().TotalSessionsCompleted().Value().GamesCount);
        EXPECT_EQ(run.Due(), step.due) << "count " << step.count << " after a refusal at 12";
    }
    run.accepted->Emit();
    // With a frequency of 0 the distance test would pass at every count, so only the stored
    // acceptance can keep the flag false here.
    run.config->values["rate_application_reminder_frequency"] = "0";
    for (int count = 0; count < 30; ++count) {
        run.FinishGames(1);
        EXPECT_FALSE(run.Due()) << "accepted once: never due again";
    }
}

TEST(ServicesRateRule, FollowsTheRemoteValuesAndAnAnswerAtCountZeroCountsAsNone) {
    RateRun run;
    run.config->values["rate_application_min_end_game_count"] = "0";
    run.config->values["rate_application_reminder_frequency"] = "3";
    run.remoteConfigAnswer->OnNext({});  // before the container starts: the replay still delivers it
    run.Start();
    EXPECT_TRUE(run.Due()) << "a minimum of 0 is due at once";
    run.refused->Emit();
    EXPECT_EQ(run.world.Preferences().RateApplicationLastSubmittedSession().Value().GamesCountIndex, 0);
    run.FinishGames(1);
    EXPECT_TRUE(run.Due()) << "the answer at count 0 left index 0, which counts as no answer";
    // This refusal comes at count 1 and stores index 1. Two more games make 3 - 1 = 2, below the
    // frequency of 3; the next makes 4 - 1 = 3 and is due.
    run.refused->Emit();
    run.FinishGames(2);
    EXPECT_FALSE(run.Due()) << "2 games after the refusal at 1";
    run.FinishGames(1);
    EXPECT_TRUE(run.Due()) << "3 games after it";
}

TEST(ServicesRateRule, TheRuleOverStoredAnswersCountsAndRemoteValues) {
    struct Case {
        bool clicked;
        int last, total, minimum, frequency;
        bool due;
    };
    // Some rows give the value that should not matter an extreme setting: a frequency of 100 does
    // not delay the popup when no answer is stored, and a minimum of 100 does not after a refusal
    // at 12. With a frequency of 0, the popup is due at the very count of the refusal, as 12 - 12
    // >= 0.
    const std::vector<Case> cases{
        // No answer stored: the minimum decides.
        {false, 0, 9, 10, 10, false},
        {false, 0, 10, 10, 10, true},
        {false, 0, 0, 0, 10, true},
        {false, 0, 5, 3, 100, true},
        // After a refusal: the games since it decide.
        {false, 12, 21, 10, 10, false},
        {false, 12, 22, 10, 10, true},
        {false, 12, 13, 100, 1, true},
        {false, 12, 12, 10, 0, true},
        // Accepted: never.
        {true, 0, 50, 10, 10, false},
        {true, 12, 50, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "clicked " << c.clicked << ", last " << c.last << ", total " << c.total
                                          << ", minimum " << c.minimum << ", frequency " << c.frequency);
        RateRun run;
        // The answers and the count are written to the store under their saved keys, bypassing the
        // signals, so a row can describe any state without playing up to it.
        auto& store = run.world.preferences.Store();
        store.SetInt("rate_application_clicked", c.clicked ? 1 : 0);
        store.SetInt("rate_application_last_submitted_session", c.last);
        store.SetInt("total_sessions_completed", c.total);
        run.config->values["rate_application_min_end_game_count"] = std::to_string(c.minimum);
        run.config->values["rate_application_reminder_frequency"] = std::to_string(c.frequency);
        run.Start();
        // Triggers the computation under test; everything it reads must be in place by now, since
        // no game is finished afterwards.
        run.remoteConfigAnswer->OnNext({});
        EXPECT_EQ(run.Due(), c.due);
    }
}

}  // namespace
}  // namespace services
