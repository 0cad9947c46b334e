/*
 * Runs sign-ins against virtual time and checks when each answer arrives, which answer is used,
 * and what happens to answers still waiting when the service is destroyed. Reports are checked
 * without a clock, since they answer inside the call. Tests that involve sign-in create the
 * virtual time and frame loop before the service, so the service is destroyed first.
 */
#include "platform/sdk/games_service.h"

#include <chrono>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/frame_loop.h"
#include "platform/engine/testing/scoped_time.h"

namespace sdk {
namespace {

using namespace std::chrono_literals;

TEST(SdkGamesService, AnswersSignInsAsScriptedOnEngineTime) {
    struct Case {
        const char* name;
        AuthenticationAnswer answer;
        // Answers seen after 0 s (inside the call), 1.5 s and 6 s.
        std::vector<bool> atOnce, by1500ms, by6s;
    };
    // The lists are cumulative. For "twice", nothing has arrived inside the call, false is there
    // by 1.5 s, and true has joined it by 6 s.
    const std::vector<Case> cases{
        {"at once", AuthenticationAnswer::AtOnce(false), {false}, {false}, {false}},
        {"after 1 s", AuthenticationAnswer::After(true, 1s), {}, {true}, {true}},
        {"after 5 s", AuthenticationAnswer::After(true, 5s), {}, {}, {true}},
        {"never", AuthenticationAnswer::Never(), {}, {}, {}},
        {"twice", AuthenticationAnswer::Twice(false, 1s, true, 5s), {}, {false}, {false, true}},
    };
    // Each case gets its own clock, loop and service, so no answer or elapsed time carries over to
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ScopedVirtualTime time;
        engine::FrameLoop loop;
        loop.Step(0ms);
        GamesService service;
        service.ScriptAuthentication(c.answer);
        std::vector<bool> answers;
        service.Authenticate([&](bool success) { answers.push_back(success); });
        EXPECT_EQ(answers, c.atOnce);
        // Fifteen steps of 100 ms reach 1.5 s, past the 1 s answers but short of the 5 s ones; the
        // later 4500 ms bring the total to 6 s.
        loop.StepFor(1500ms, 100ms);
        EXPECT_EQ(answers, c.by1500ms);
        loop.StepFor(4500ms, 100ms);
        EXPECT_EQ(answers, c.by6s);
        // The state follows the latest answer, and with no answer the player stays signed out:
        // "twice" ends signed in, "never" does not.
        EXPECT_EQ(service.IsAuthenticated(), !answers.empty() && answers.back());
        EXPECT_EQ(service.PendingAnswers(), 0u) << "a never-answered request schedules nothing";
    }
}

TEST(SdkGamesService, RequestsBeyondTheScriptGetTheDefaultAnswer) {
    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    GamesService service;
    service.ScriptAuthentication(AuthenticationAnswer::AtOnce(false));
    std::vector<bool> answers;
    service.Authenticate([&](bool success) { answers.push_back(success); });
    service.Authenticate([&](bool success) { answers.push_back(success); });
    // The default had just answered true. Changing it affects only later requests, so the third
    // call adds no answer and the player remains signed in.
    service.SetDefaultAuthentication(AuthenticationAnswer::Never());
    service.Authenticate([&](bool success) { answers.push_back(success); });
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_EQ(service.PlayerId(), "local-player");
    // Changes the state without a request, so the id disappears although no callback ran.
    service.SetAuthenticated(false);
    EXPECT_EQ(service.PlayerId(), "") << "no player id while signed out";
}

TEST(SdkGamesService, ReportsAnswerTheScriptedSuccessAndAreRecorded) {
    GamesService service;
    service.Activate();
    std::vector<bool> answers;
    service.ReportProgress("achievement_welcome", 100.0, [&](bool ok) { answers.push_back(ok); });
    // The setting is read when a report is made, so the first report has already answered true and
    // only the second gives false.
    service.SetReportSuccess(false);
    service.ReportScore(42, "leaderboard_main", [&](bool ok) { answers.push_back(ok); });
    service.ShowAchievementsUI();
    service.ShowLeaderboardUI();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_TRUE(service.IsActive());
    // The script setter and IsActive leave no entry, so only the service's own five calls are
    // expected.
    EXPECT_EQ(service.Calls(), (std::vector<SdkCall>{{"Activate", {}},
                                                     {"ReportProgress", {"achievement_welcome", "100"}},
                                                     {"ReportScore", {"42", "leaderboard_main"}},
                                                     {"ShowAchievementsUI", {}},
                                                     {"ShowLeaderboardUI", {}}}));
}

// The inner block ends the service's life while the loop and the counter live on. The 2 s that
// follow pass the 1 s delay, so an answer that had not been dropped would raise the counter.
TEST(SdkGamesService, AnswersStillPendingAreDroppedWithTheService) {
    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    int answers = 0;
    {
        GamesService service;
        service.ScriptAuthentication(AuthenticationAnswer::After(true, 1s));
        service.Authenticate([&](bool) { ++answers; });
        EXPECT_EQ(service.PendingAnswers(), 1u);
    }
    loop.StepFor(2s, 100ms);
    EXPECT_EQ(answers, 0);
}

}  // namespace
}  // namespace sdk
