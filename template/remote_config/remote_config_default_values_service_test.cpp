/*
 * Checks the template's built-in remote-configuration table against values written out by hand, so
 * an accidental edit of a row fails here. One test compares keys, values and order, then compares
 * the key order with the game's own service. Another parses the missions text and flattens it into
 * rows of numbers that can be read at a glance. The last goes through the installer and container,
 * as the application's consumers would, and checks that the resolved table is the template's by
 * its size.
 */
#include "template/remote_config/remote_config_default_values_service.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/remote_config/remote_config_default_values_service.h"
#include "platform/di/container.h"
#include "template/remote_config/remote_config_keys.h"

namespace {

using data::RemoteConfigDefaultValue;
using Service = baselode::RemoteConfigDefaultValuesService;

// Makes an owning string from the view.
RemoteConfigDefaultValue Text(std::string_view value) {
    return std::string(value);
}
// The parameter type fixes the kind of value built, so a whole number such as 3 is expected as a
// 32-bit integer and not as a double.
RemoteConfigDefaultValue Int(std::int32_t value) {
    return value;
}
// Used for the one fractional setting, the minimum delay of 30.0.
RemoteConfigDefaultValue Double(double value) {
    return value;
}
RemoteConfigDefaultValue Bool(bool value) {
    return value;
}

// The key texts are spelled out instead of taken from the constants, so a changed constant is
// noticed too.
TEST(BaselodeRemoteConfigDefaults, HoldsTheThirtyFiveEntriesInTableOrder) {
    const std::vector<std::pair<std::string, RemoteConfigDefaultValue>> expected = {
        {"missions_configuration", Text(Service::MissionsConfigurationJson)},
        {"soft_currency_welcome_pack", Int(10)},
        {"rate_application_reminder_frequency", Int(20)},
        {"rate_application_min_end_game_count", Int(10)},
        {"ad_banner_pause_enabled", Bool(false)},
        {"ad_banner_levels_enabled", Bool(true)},
        {"ad_banner_splash_enabled", Bool(true)},
        {"ad_banner_options_enabled", Bool(true)},
        {"ad_banner_rewarded_enabled", Bool(false)},
        {"ad_banner_ingame_enabled", Bool(false)},
        {"ad_banner_endgame_enabled", Bool(true)},
        {"notification_reminder_delay_minutes_1", Int(720)},
        {"notification_reminder_delay_minutes_2", Int(1440)},
        {"notification_reminder_delay_minutes_3", Int(2880)},
        {"notification_reminder_delay_minutes_4", Int(4320)},
        {"notification_reminder_delay_minutes_5", Int(10080)},
        {"notification_reminder_delay_minutes_6", Int(14400)},
        {"ad_interstitial_min_level_to_show", Int(5)},
        {"ad_interstitial_endgame_to_splash_enabled", Bool(true)},
        {"ad_interstitial_endgame_to_ingame_retry_enabled", Bool(true)},
        {"ad_interstitial_endgame_to_ingame_next_enabled", Bool(true)},
        {"ad_interstitial_ingame_to_splash_next_enabled", Bool(true)},
        {"ad_interstitial_ingame_to_pause_next_enabled", Bool(false)},
        {"ad_interstitial_ingame_to_endgame_next_enabled", Bool(false)},
        {"ad_interstitial_levels_to_splash_next_enabled", Bool(false)},
        {"ad_interstitial_loading_to_splash_next_enabled", Bool(false)},
        {"ad_interstitial_options_to_splash_enabled", Bool(false)},
        {"ad_interstitial_pause_to_ingame_resume_enabled", Bool(false)},
        {"ad_interstitial_pause_to_ingame_retry_enabled", Bool(true)},
        {"ad_interstitial_pause_to_splash_enabled", Bool(false)},
        {"ad_interstitial_splash_to_ingame_enabled", Bool(false)},
        {"ad_interstitial_splash_to_options_enabled", Bool(false)},
        {"ad_interstitial_splash_to_level_enabled", Bool(false)},
        {"ad_interstitial_min_delay", Double(30.0)},
        {"ad_interstitial_max_attempts_in_delay", Int(3)},
    };
    const Service service;
    const auto& values = service.DefaultsValues();
    // Stops the test on a wrong count, because the loops below index the entries up to 35 and
    // would otherwise read past a shorter table.
    ASSERT_EQ(values.Count(), 35u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Failures name the row counted from 1, so index 0 is reported as row 1.
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(values.Entries()[i].first, expected[i].first);
        EXPECT_EQ(values.Entries()[i].second, expected[i].second);
    }
    // The same key texts as the game's, row for row.
    const data::RemoteConfigDefaultValuesService gameService("https://bundles.test/");
    // Only the keys are compared with the game's table; the two games may hold different values
    // for the same key.
    const auto& game = gameService.DefaultsValues();
    for (std::size_t i = 0; i < 35; ++i)
        EXPECT_EQ(values.Entries()[i].first, game.Entries()[i].first);
    EXPECT_EQ(baselode::RemoteConfigKeys::AdInterstitialMaxAttemptsInDelay, "ad_interstitial_max_attempts_in_delay");
}

TEST(BaselodeRemoteConfigDefaults, MissionsTextIsCompactJsonWithOpenBoundsAsMinusOne) {
    const std::string text(Service::MissionsConfigurationJson);
    // The ordered variant keeps members as written. The plain one sorts them by name, which would
    // put "Data" ahead of "LevelId" and break the comparison below.
    const auto missions = nlohmann::ordered_json::parse(text);
    // With no indent, dump() writes no spaces or line breaks, so equality proves the text is
    // already compact.
    EXPECT_EQ(missions.dump(), text);

    using Row = std::vector<int>;
    // Each row is mission Id, LevelId and RewardAmount, followed by mincl, maxcl and ts for each
    // variant.
    std::vector<Row> rows;
    for (const auto& mission : missions.at("Missions")) {
        for (const auto& level : mission.at("Levels")) {
            EXPECT_EQ(level.at("TotalSteps"), 0);
            Row row{mission.at("Id").get<int>(), level.at("LevelId").get<int>(), level.at("RewardAmount").get<int>()};
            for (const auto& variant : level.at("Data").at("Variants")) {
                row.push_back(variant.at("mincl").get<int>());
                row.push_back(variant.at("maxcl").get<int>());
                row.push_back(variant.at("ts").get<int>());
            }
            rows.push_back(row);
        }
    }
    EXPECT_EQ(missions.at("Missions").size(), 3u);
    // Row length follows the number of variants: three give 3 + 3 * 3 = 12 numbers, one gives 6.
    // The row 2, 1, 10, 0, -1, 1 is mission 2, level 1, reward 10, with a single variant from 0
    // upwards without a limit and ts 1.
    EXPECT_EQ(rows, (std::vector<Row>{
                        {1, 1, 10, 0, 10, 5, 11, 30, 5, 31, -1, 5},
                        {1, 2, 40, 0, 10, 10, 11, 30, 10, 31, -1, 10},
                        {1, 3, 100, 0, 10, 30},
                        {2, 1, 10, 0, -1, 1},
                        {3, 2, 40, 0, 10, 3, 11, 30, 3, 31, -1, 3},
                        {3, 3, 100, 0, 10, 5, 11, 30, 5, 31, -1, 5},
                    }));
}

// The container is started before anything is resolved, the same order the application's
// installers rely on.
TEST(BaselodeRemoteConfigDefaults, TheInstallerBindsTheTemplatesTable) {
    di::Container container;
    container.Install<baselode::RemoteConfigInstaller>();
    container.Start();
    EXPECT_EQ(container.Resolve<data::IRemoteConfigDefaultValuesService>()->DefaultsValues().Count(), 35u);
}

}  // namespace
