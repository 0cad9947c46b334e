#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/tessaroon/game_run.h"
#include "app/tessaroon/input_script.h"
#include "gameplay/game_scenes.h"
#include "platform/engine/scene.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/prefs/testing/scoped_preference_store.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/sdk/remote_config.h"
#include "platform/sdk/testing/fake_remote_config_fetcher.h"

// A new player's game through the real main scene and the executable's loop, driven by an input script as the
// README's command is: loading, consent, the splash screen, a level carved to its end, the end-of-level screen,
// then retry, next and home. The remote configuration makes levels short and every interstitial allowed; the
// advertising SDK's stand-in runs in its automatic mode.

namespace tessaroon {
namespace {

using namespace std::chrono_literals;

// Values for every version of the game up to 99; levels of a few seconds; interstitials from the first level on, at
// every screen change the end-of-level screen makes; the rate popup after `rateAfter` ends of level.
std::string RemoteDocument(int rateAfter) {
    return R"({
        "target_application_version": "99.0.0",
        "in_game_time_per_level_min": 2,
        "in_game_time_per_level_target_at_equilibrium": 3,
        "in_game_time_per_level_max": 6,
        "ad_interstitial_min_level_to_show": 0,
        "ad_interstitial_min_delay": 0,
        "ad_interstitial_max_attempts_in_delay": 100,
        "ad_interstitial_ingame_to_endgame_next_enabled": false,
        "ad_interstitial_endgame_to_ingame_retry_enabled": true,
        "ad_interstitial_endgame_to_ingame_next_enabled": true,
        "ad_interstitial_endgame_to_splash_enabled": true,
        "rate_application_min_end_game_count": )" +
           std::to_string(rateAfter) + R"(,
        "rate_application_reminder_frequency": 1
    })";
}

// Carves the tapped level to its end and collects its reward without a video.
constexpr const char* PlayToTheEnd = R"(
wait screen InGameMenu
wait screen EndGameMenu
wait 2 seconds
tap EndGameMenu/EndGameRewarded/CloseButton
wait 1 seconds
)";

struct Scenario {
    const char* name;
    // Seconds until an interstitial is loaded; an hour: none is ever ready.
    std::chrono::seconds interstitialLoad;
    int rateAfter;
    // What the player does at each end of level, the rate popup answered first where it is due.
    std::string script;
    // The lines, without their times, that the journal must hold in this order.
    std::vector<std::string> expected;
    // How many interstitials show: none when none is ever ready, and the screens change without waiting.
    int interstitials;
};

std::vector<std::string> JournalLines(const std::string& journal) {
    std::vector<std::string> lines;
    std::istringstream in(journal);
    for (std::string line; std::getline(in, line);) {
        const auto close = line.find("] ");
        if (line.rfind("[", 0) == 0 && close != std::string::npos)
            lines.push_back(line.substr(close + 2));
    }
    return lines;
}

// Whether `expected` stands in `lines` in its order, other lines between; the first line missing otherwise.
std::string FirstMissing(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    std::size_t at = 0;
    for (const std::string& wanted : expected) {
        while (at < lines.size() && lines[at].rfind(wanted, 0) != 0)
            ++at;
        if (at == lines.size())
            return wanted;
        ++at;
    }
    return {};
}

std::string Script(const char* afterFirstLevel) {
    return std::string(R"(
wait popup GDPR
tap Popup/Gdpr/AcceptButton
wait screen SplashMenu
wait 1 seconds
tap Row(Clone)/Left showing 1
)") + PlayToTheEnd +
           afterFirstLevel;
}

void Play(const Scenario& scenario) {
    engine::ScopedTempDataFolder data;
    engine::ScopedAssetsFolder assets{std::string(TESS_CONTENT_DIR)};
    engine::ScopedLogCapture log;
    // Each player starts afresh: no stored consent, no played level.
    prefs::ScopedPreferenceStore preferences;

    auto fetcher = std::make_shared<sdk::testing::FakeRemoteConfigFetcher>();
    fetcher->document = RemoteDocument(scenario.rateAfter);
    auto remoteConfig =
        std::make_shared<sdk::RemoteConfig>(fetcher, sdk::RemoteConfigSettings{"https://config.test/game.json"});
    auto mediation = std::make_shared<sdk::MediationSdk>();
    sdk::AutomaticSettings ads;
    ads.LoadDelay = scenario.interstitialLoad;
    mediation->SetAutomatic(ads);

    RunOptions options;
    options.Frames = 4000;
    options.FrameRate = 0;
    options.Script = ParseInputScript(Script(scenario.script.c_str()), "scenario.txt");
    options.RegisterScenes = [&](engine::SceneManager& scenes) {
        gameplay::RegisterGameScenes(scenes, [&](engine::SceneBuilder& scene) {
            scene.Bind(remoteConfig);
            scene.Bind(mediation);
        });
    };
    std::ostringstream journal;
    const RunResult result = RunGame(options, journal);

    EXPECT_EQ(result.ExitCode, 0) << result.Failure << "\n" << journal.str();
    EXPECT_EQ(result.LevelsStarted, 3);
    EXPECT_EQ(result.LevelsCompleted, 3);
    EXPECT_EQ(FirstMissing(JournalLines(journal.str()), scenario.expected), "") << journal.str();
    const auto lines = JournalLines(journal.str());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "interstitial shown and closed"), scenario.interstitials);
    EXPECT_THAT(log.Sink().Messages(engine::LogLevel::Error), ::testing::IsEmpty());
}

// The two players: one whose interstitials show and close, one who never gets one and meets the rate popup at
// every end of level.
std::vector<Scenario> Scenarios() {
    const std::string retryNextHome = std::string("tap EndGameMenu/RetryButton\n") + PlayToTheEnd +
                                      "tap EndGameMenu/NextLevelButton\n" + PlayToTheEnd +
                                      "tap EndGameMenu/HomeButton\nwait screen SplashMenu\n";
    const std::string withRatePopups = std::string(
                                           "tap EndGameMenu/RetryButton\n"
                                           "wait popup RateApplicationAfterEndGameRetry\n"
                                           "tap Popup/CloseButtons\n") +
                                       PlayToTheEnd +
                                       "tap EndGameMenu/NextLevelButton\n"
                                       "wait popup RateApplicationAfterEndGameNext\n"
                                       "tap Popup/CloseButtons\n" +
                                       PlayToTheEnd +
                                       "tap EndGameMenu/HomeButton\n"
                                       "wait popup RateApplicationAfterEndGameSplash\n"
                                       "tap Popup/CloseButtons\n"
                                       "wait screen SplashMenu\n";
    const std::vector<std::string> startAndFirstLevel = {
        "screen LoadingMenu opening",
        "start-up 1/13: translations ready",
        "popup GDPR opened over LoadingMenu",
        "input: tap Popup/Gdpr/AcceptButton",
        "start-up 2/13: privacy consent ready",
        "start-up 12/13: player level ready",
        "screen LoadingMenu -> SplashMenu",
        "start-up 13/13: advertising ready",
        "start-up complete",
        "popup GDPR closed: Close",
        "screen SplashMenu shown",
        "input: tap Row(Clone)/Left showing \"1\"",
        "screen SplashMenu -> InGameMenu",
        "level classics_01 started",
        "level classics_01 completed: won",
        "screen InGameMenu -> EndGameMenu",
        "input: tap EndGameMenu/EndGameRewarded/CloseButton",
        "reward collected",
    };
    const auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> all = startAndFirstLevel;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    return {
        {"interstitials that show and close, no rate popup", 1s, 1000, retryNextHome,
         with({"input: tap EndGameMenu/RetryButton", "screen EndGameMenu -> InGameMenu: an interstitial may show",
               "level classics_01 started (won before)", "interstitial shown and closed", "level classics_01 completed",
               "input: tap EndGameMenu/NextLevelButton", "screen EndGameMenu -> InGameMenu: an interstitial may show",
               "level classics_02 started", "interstitial shown and closed", "level classics_02 completed",
               "input: tap EndGameMenu/HomeButton", "screen EndGameMenu -> SplashMenu: an interstitial may show",
               "interstitial shown and closed", "screen SplashMenu shown"}),
         3},
        {"no interstitial ever ready, the rate popup at every end of level", 3600s, 1, withRatePopups,
         with({"input: tap EndGameMenu/RetryButton",
               "popup RateApplicationAfterEndGameRetry opened over EndGameMenu",
               "input: tap Popup/CloseButtons",
               "screen EndGameMenu -> InGameMenu",
               "level classics_01 started",
               "popup RateApplicationAfterEndGameRetry closed: Close",
               "level classics_01 completed",
               "input: tap EndGameMenu/NextLevelButton",
               "popup RateApplicationAfterEndGameNext opened over EndGameMenu",
               "input: tap Popup/CloseButtons",
               "screen EndGameMenu -> InGameMenu",
               "level classics_02 started",
               "popup RateApplicationAfterEndGameNext closed: Close",
               "level classics_02 completed",
               "input: tap EndGameMenu/HomeButton",
               "popup RateApplicationAfterEndGameSplash opened over EndGameMenu",
               "input: tap Popup/CloseButtons",
               "screen EndGameMenu -> SplashMenu",
               "popup RateApplicationAfterEndGameSplash closed: Close",
               "screen SplashMenu shown"}),
         0},
    };
}

TEST(GameScenario, InterstitialsShowAndCloseAtRetryNextAndHome) {
    Play(Scenarios()[0]);
}

TEST(GameScenario, NoInterstitialIsReadyAndTheRatePopupComesAtEveryEndOfLevel) {
    Play(Scenarios()[1]);
}

}  // namespace
}  // namespace tessaroon
