/*
 * Runs the social sign-in controller inside a real container on a virtual clock, with a scripted
 * games service in place of the platform. SocialRun stores the auto-login preference, binds the
 * controllers, starts the container and then subscribes recorders to the published answers and
 * error popup requests. A test scripts the service's reply, pushes a start-up request or triggers
 * a list, moves the clock, and compares what was recorded with the controller's flag, its pending
 * count and the calls the service received. The last test uses the other platform's service
 * directly, without a container.
 */
#include "services/social/social_login_controller.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/testing/scoped_application.h"
#include "services/social/social_list_controllers.h"
#include "services/testing/services_world.h"

namespace services {
namespace {

using namespace std::chrono_literals;
using gameplay::SocialInitializedInfo;
using gameplay::WantToInitializeSocialInfo;
using sdk::AuthenticationAnswer;
using testing::ServicesWorld;

// The game's list controllers never trigger; these open their list on the test's signal.
template <class TList>
class TriggeredList final : public TList {
public:
    using Contracts = di::Contracts<>;
    // A plain subject does not replay, so a unit pushed before the controller has subscribed would
    // be lost. Tests push after the container has started.
    rx::Subject<rx::Unit> trigger;

protected:
    rx::Observable<rx::Unit> Trigger() override { return trigger.AsObservable(); }
};

// One launch of the game. Each instance owns its container, preference store and service, so flags
// and call counts do not carry over between cases.
struct SocialRun {
    explicit SocialRun(bool autoLogin) {
        // Stored before the preferences controller is bound, so that whatever that controller
        // reads at start is this run's value.
        world.preferences.Store().SetInt("social_auto_login_enabled", autoLogin ? 1 : 0);
        world.BindPreferences();
        auto& container = world.container;
        container.Bind<rx::IObservable<WantToInitializeSocialInfo>>().FromInstance(requests);
        container.BindInstance(service);
        framework::DiContainerExtensions::BindController<SocialLoginController>(container);
        framework::DiContainerExtensions::BindController<TriggeredList<OpenAchievementListController>>(container);
        framework::DiContainerExtensions::BindController<TriggeredList<OpenLeaderboardListController>>(container);
        framework::DiContainerExtensions::BindController<WantToShowSocialLoginErrorPopupController>(container);
        framework::DiContainerExtensions::BindService<GameCenterAuthenticationService>(container);
        container.Start();
        controller = container.Resolve<SocialLoginController>();
        // The recorders subscribe before the constructor returns, and so before a test can push a
        // request. Both lambdas capture this, so a run must stay at the address where it was
        // built.
        answers = rx::From(container.Resolve<rx::IObservable<SocialInitializedInfo>>())
                      .Subscribe([this](const SocialInitializedInfo& info) { answered.push_back(info.Authenticated); });
        errorPopups = rx::From(container.Resolve<rx::IObservable<WantToShowSocialLoginErrorPopup>>())
                          .Subscribe([this](const WantToShowSocialLoginErrorPopup&) { ++errorPopupRequests; });
        achievements = container.Resolve<TriggeredList<OpenAchievementListController>>();
    }

    bool Authenticated() const { return controller->UserAuthenticated()->Value(); }
    bool AutoLogin() { return world.Preferences().SocialAutoLoginEnabled().Value().Toggled; }

    // Declared first, so it is built before the other members and destroyed after them. The
    // container therefore outlives the pointers resolved from it below.
    ServicesWorld world;
    // The member initializers create the subject and the service before the constructor body runs,
    // which binds both into the container.
    std::shared_ptr<rx::ReplaySubject<WantToInitializeSocialInfo>> requests =
        std::make_shared<rx::ReplaySubject<WantToInitializeSocialInfo>>();
    std::shared_ptr<sdk::GamesService> service = std::make_shared<sdk::GamesService>();
    std::shared_ptr<SocialLoginController> controller;
    std::shared_ptr<TriggeredList<OpenAchievementListController>> achievements;
    rx::Subscription answers, errorPopups;
    // One entry per published answer, in order, so an extra or late answer shows up as a longer
    // list, as {false, true} does in the 5 s case.
    std::vector<bool> answered;
    int errorPopupRequests = 0;
};

TEST(ServicesSignIn, TheStartUpStepRacesTheSignInAgainstThreeSeconds) {
    // The expected state at one instant. The answers are cumulative since the start of the run,
    // not since the previous moment.
    struct Moment {
        std::vector<bool> answers;
        bool authenticated;
        bool autoLogin;
        std::size_t pending;
    };
    struct Case {
        const char* name;
        bool autoLogin;
        AuthenticationAnswer answer;
        // Right after the request, at 1.5 s, at 3.5 s and at 6 s.
        std::vector<Moment> moments;
    };
    // One answer lands before the three-second limit and one after it.
    const auto at1s = AuthenticationAnswer::After(true, 1s);
    const auto at5s = AuthenticationAnswer::After(true, 5s);
    // In the 5 s case the limit publishes false and clears auto-login, yet the sign-in stays
    // pending; the late true is then published as a second answer and sets both flags again. In
    // the "twice" case the first outcome settles the sign-in, so the false at 2 s changes nothing.
    const std::vector<Case> cases{
        {"auto sign-in off",
         false,
         at1s,
         {{{false}, false, false, 0},
          {{false}, false, false, 0},
          {{false}, false, false, 0},
          {{false}, false, false, 0}}},
        {"answer true at 1 s",
         true,
         at1s,
         {{{}, false, true, 1}, {{true}, true, true, 0}, {{true}, true, true, 0}, {{true}, true, true, 0}}},
        {"answer true at 5 s",
         true,
         at5s,
         {{{}, false, true, 1}, {{}, false, true, 1}, {{false}, false, false, 1}, {{false, true}, true, true, 0}}},
        {"never",
         true,
         AuthenticationAnswer::Never(),
         {{{}, false, true, 1}, {{}, false, true, 1}, {{false}, false, false, 1}, {{false}, false, false, 1}}},
        {"false at once",
         true,
         AuthenticationAnswer::AtOnce(false),
         {{{false}, false, false, 0},
          {{false}, false, false, 0},
          {{false}, false, false, 0},
          {{false}, false, false, 0}}},
        {"twice, true at 1 s then false at 2 s",
         true,
         AuthenticationAnswer::Twice(true, 1s, false, 2s),
         {{{}, false, true, 1}, {{true}, true, true, 0}, {{true}, true, true, 0}, {{true}, true, true, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SocialRun run(c.autoLogin);
        // Scripted before the request, because the request can start the sign-in immediately:
        // "false at once" must already be answered at moment 0, with no time passed.
        run.service->ScriptAuthentication(c.answer);
        run.requests->OnNext({});
        // These are differences, not instants: they add up to 0, 1.5, 3.5 and 6 s, which puts the
        // three-second limit between the second and third moments.
        const std::chrono::milliseconds steps[] = {0ms, 1500ms, 2000ms, 2500ms};
        for (std::size_t i = 0; i < c.moments.size(); ++i) {
            SCOPED_TRACE("moment " + std::to_string(i));
            run.world.Advance(steps[i]);
            EXPECT_EQ(run.answered, c.moments[i].answers);
            EXPECT_EQ(run.Authenticated(), c.moments[i].authenticated);
            EXPECT_EQ(run.AutoLogin(), c.moments[i].autoLogin);
            // The stored number is checked beside the live property because the store is what a
            // later launch starts from.
            EXPECT_EQ(run.world.preferences.Store().GetInt("social_auto_login_enabled"),
                      c.moments[i].autoLogin ? 1 : 0);
            EXPECT_EQ(run.controller->PendingSignIns(), c.moments[i].pending);
        }
        // With auto-login off, false is answered without asking the service at all.
        EXPECT_EQ(run.service->CallsOf("Authenticate").size(), c.autoLogin ? 1u : 0u);
        EXPECT_TRUE(run.service->IsActive()) << "the service is made the social platform at start";
    }
}

TEST(ServicesSignIn, LogsTheOutcomeInDebugBuilds) {
    // Stays in scope for both runs, since the two log lines are expected in a debug build.
    engine::ScopedDebugBuild debug(true);
    SocialRun off(false);
    off.requests->OnNext({});
    EXPECT_TRUE(off.world.log.Sink().Contains(engine::LogLevel::Info,
                                              "wantToInitializeSocialStream result : false (never yet authenticated)"));
    SocialRun on(true);
    // Nothing is scripted and the clock is not moved, so the service's default reply has to arrive
    // within this call for the line below to be logged.
    on.requests->OnNext({});
    EXPECT_TRUE(on.world.log.Sink().Contains(engine::LogLevel::Info, "wantToInitializeSocialStream result : True"));
}

TEST(ServicesSignIn, AfterStartUpASignInHasNoTimeLimitAndReleasesItsSubscriptionsOnceSettled) {
    SocialRun run(false);
    run.requests->OnNext({});
    // Set after the start-up request has been settled with false, so the sign-in that the list
    // starts next is the one left without a reply.
    run.service->SetDefaultAuthentication(AuthenticationAnswer::Never());
    run.achievements->trigger.OnNext({});
    run.world.Advance(10s);
    EXPECT_EQ(run.controller->PendingSignIns(), 1u) << "still waiting for the outcome";
    EXPECT_TRUE(run.service->CallsOf("ShowAchievementsUI").empty());
    EXPECT_EQ(run.errorPopupRequests, 0);
    EXPECT_EQ(run.answered, std::vector<bool>{false}) << "no time-out answer after start-up";

    // Replaces the reply for later calls; the sign-in already waiting is not answered by it.
    run.service->SetDefaultAuthentication(AuthenticationAnswer::AtOnce(true));
    for (int i = 0; i < 100; ++i)
        run.controller->TryLoginAndCallMethod([](bool) {});
    // The one left is the list's unanswered sign-in. If settled calls stayed registered, the count
    // would be 101.
    EXPECT_EQ(run.controller->PendingSignIns(), 1u) << "a hundred settled sign-ins hold nothing";
}

TEST(ServicesSignIn, TheListsOpenAtOnceAfterASignInOrAskForTheErrorPopup) {
    SocialRun run(false);
    run.requests->OnNext({});
    run.service->ScriptAuthentication(AuthenticationAnswer::AtOnce(false));
    run.achievements->trigger.OnNext({});
    EXPECT_EQ(run.errorPopupRequests, 1);
    EXPECT_TRUE(run.service->CallsOf("ShowAchievementsUI").empty());

    // Four seconds is longer than the start-up limit, so this also shows that a sign-in asked for
    // by a list is allowed to finish late.
    run.service->ScriptAuthentication(AuthenticationAnswer::After(true, 4s));
    run.achievements->trigger.OnNext({});
    run.world.Advance(4s);
    EXPECT_EQ(run.service->CallsOf("ShowAchievementsUI").size(), 1u);
    EXPECT_TRUE(run.Authenticated());
    EXPECT_TRUE(run.AutoLogin()) << "the next launch signs in by itself";

    auto leaderboard = run.world.container.Resolve<TriggeredList<OpenLeaderboardListController>>();
    // Two by now, one for the failed and one for the successful attempt. Comparing with this count
    // shows that the leaderboard starts no third.
    const auto signIns = run.service->CallsOf("Authenticate").size();
    leaderboard->trigger.OnNext({});
    EXPECT_EQ(run.service->CallsOf("ShowLeaderboardUI").size(), 1u) << "signed in: shown at once";
    EXPECT_EQ(run.service->CallsOf("Authenticate").size(), signIns);
    EXPECT_EQ(run.errorPopupRequests, 1);
}

TEST(ServicesSignIn, TheOtherPlatformsSignInFailsAtTheEndOfTheFrame) {
    ServicesWorld world;
    GameCenterAuthenticationService service;
    std::vector<bool> outcomes;
    // The callback writes to outcomes by reference, so the vector is declared before the routine
    // and outlives it. Starting the routine must not report yet; the next frame step does.
    auto routine = world.loop.StartRoutine(service.AppleLogin([&](bool ok) { outcomes.push_back(ok); }));
    EXPECT_TRUE(outcomes.empty());
    world.loop.Step(16ms);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_FALSE(service.IsAppleLogged());
    EXPECT_EQ(service.GetAppleAuthData(), AppleAuthenticationData{});
}

}  // namespace
}  // namespace services
