/*
 * Pins the built-in remote-configuration table down to key order, value types and exact JSON
 * texts, and checks how the bundle storage root is accepted or refused. Most tests need no
 * container: they read the service's public constants, call its static root check, or build the
 * service with a host given directly. Two tests go through the container instead, where the host
 * travels from a configuration asset through the installers to the two download addresses. An
 * intended change to a built-in value has to be made in the expected rows here as well.
 */
#include "data/remote_config/remote_config_default_values_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/remote_config/config_values_service.h"
#include "data/remote_config/remote_config_keys.h"
#include "framework/config_assets.h"
#include "framework/exceptions.h"
#include "platform/di/container.h"

namespace {

using data::RemoteConfigDefaultValue;
using Service = data::RemoteConfigDefaultValuesService;
using ::testing::HasSubstr;

// Copies the view into a std::string, so the expected value owns its characters and is built as
// text, not as a pointer or a view.
RemoteConfigDefaultValue Text(std::string_view value) {
    return std::string(value);
}
// The 32-bit parameter fixes the type, so a row such as Int(1) states a number and cannot be taken
// for the switch Bool(true).
RemoteConfigDefaultValue Int(std::int32_t value) {
    return value;
}
// Used by a single row, ad_interstitial_min_delay; the table's other fractions, such as "1.3", are
// held as text and go through Text.
RemoteConfigDefaultValue Double(double value) {
    return value;
}
// Keeps switches apart from numbers: the row for ads_frictionless expects true, not the integer 1.
RemoteConfigDefaultValue Bool(bool value) {
    return value;
}

// Builds a configuration asset in memory from key and text pairs, keeping their order. An empty
// list gives an asset with no entries, which is how the start-failure test gets a build without
// the setting.
std::shared_ptr<framework::AbstractConfigScriptableObject> ConfigAsset(
    std::vector<std::pair<std::string, std::string>> texts) {
    std::vector<framework::KeyValueValueUnion> entries;
    for (auto& [key, text] : texts) {
        framework::KeyValueValueUnion entry;
        entry.key = key;
        // Only the string member is filled in, as the storage host is a text setting. The value
        // object already exists in a newly made entry, so it is written through and not allocated
        // here.
        entry.value->stringValue = text;
        entries.push_back(std::move(entry));
    }
    return std::make_shared<framework::CommonConfigScriptableObject>(std::move(entries));
}

// Compares position by position, so an entry that moves fails even if its key and value are right.
// The keys are written out as literals and not taken from RemoteConfigKeys, so a changed constant
// shows up as a difference instead of changing both sides at once.
TEST(DataRemoteConfigDefaults, HoldsTheNinetyFourEntriesInTableOrder) {
    const std::vector<std::pair<std::string, RemoteConfigDefaultValue>> expected = {
        {"missions_configuration", Text(Service::MissionsConfigurationJson)},
        {"soft_currency_welcome_pack", Int(0)},
        {"rate_application_reminder_frequency", Int(10)},
        {"rate_application_min_end_game_count", Int(10)},
        {"ad_banner_pause_enabled", Bool(true)},
        {"ad_banner_levels_enabled", Bool(true)},
        {"ad_banner_splash_enabled", Bool(true)},
        {"ad_banner_options_enabled", Bool(true)},
        {"ad_banner_rewarded_enabled", Bool(false)},
        {"ad_banner_ingame_enabled", Bool(true)},
        {"ad_banner_endgame_enabled", Bool(true)},
        {"notification_reminder_delay_minutes_1", Int(720)},
        {"notification_reminder_delay_minutes_2", Int(1440)},
        {"notification_reminder_delay_minutes_3", Int(2880)},
        {"notification_reminder_delay_minutes_4", Int(4320)},
        {"notification_reminder_delay_minutes_5", Int(10080)},
        {"notification_reminder_delay_minutes_6", Int(14400)},
        {"ad_interstitial_min_level_to_show", Int(2)},
        {"ad_interstitial_endgame_to_splash_enabled", Bool(false)},
        {"ad_interstitial_endgame_to_ingame_retry_enabled", Bool(false)},
        {"ad_interstitial_endgame_to_ingame_next_enabled", Bool(false)},
        {"ad_interstitial_ingame_to_splash_next_enabled", Bool(false)},
        {"ad_interstitial_ingame_to_pause_next_enabled", Bool(false)},
        {"ad_interstitial_ingame_to_endgame_next_enabled", Bool(false)},
        {"ad_interstitial_levels_to_splash_next_enabled", Bool(false)},
        {"ad_interstitial_loading_to_splash_next_enabled", Bool(false)},
        {"ad_interstitial_options_to_splash_enabled", Bool(false)},
        {"ad_interstitial_pause_to_ingame_resume_enabled", Bool(false)},
        {"ad_interstitial_pause_to_ingame_retry_enabled", Bool(false)},
        {"ad_interstitial_pause_to_splash_enabled", Bool(true)},
        {"ad_interstitial_splash_to_ingame_enabled", Bool(true)},
        {"ad_interstitial_splash_to_options_enabled", Bool(false)},
        {"ad_interstitial_splash_to_level_enabled", Bool(false)},
        {"ad_interstitial_min_delay", Double(30.0)},
        {"ad_interstitial_max_attempts_in_delay", Int(1)},
        {"user_attributes_start_money_amount", Int(0)},
        {"user_attributes_start_price_pick_strength", Int(100)},
        {"user_attributes_start_price_pick_number", Int(100)},
        {"user_attributes_start_price_pick_speed", Int(200)},
        {"user_attributes_start_price_pick_money_per_pieces", Int(200)},
        {"user_attributes_start_price_buff_strength", Int(100)},
        {"user_attributes_start_price_buff_number", Int(100)},
        {"user_attributes_start_price_buff_speed", Int(200)},
        {"user_attributes_start_price_buff_money_per_pieces", Int(200)},
        {"user_attributes_start_price_offline_money", Int(100)},
        {"user_attributes_increase_pick_strength", Text("1.3")},
        {"user_attributes_increase_pick_number", Text("1.3")},
        {"user_attributes_increase_pick_speed", Text("1.4")},
        {"user_attributes_increase_pick_money_per_pieces", Text("4.4")},
        {"user_attributes_increase_buff_strength", Text("1.3")},
        {"user_attributes_increase_buff_number", Text("1.3")},
        {"user_attributes_increase_buff_speed", Text("1.4")},
        {"user_attributes_increase_buff_money_per_pieces", Text("4.4")},
        {"user_attributes_increase_offline_money", Text("1.3")},
        {"end_game_rewarded_multiplier", Int(2)},
        {"end_game_bonus_divider", Int(2)},
        {"in_game_booster_multiplier", Int(2)},
        {"user_attributes_offline_seconds_per_level", Int(1800)},
        {"user_attributes_offline_min_seconds", Int(60)},
        {"user_attributes_offline_division", Int(10)},
        {"ads_frictionless", Bool(true)},
        {"user_attributes_offline_max_time_seconds", Int(86400)},
        {"in_game_booster_speed", Int(20)},
        {"in_game_booster_strength", Int(40)},
        {"in_game_booster_money_per_pieces", Int(40)},
        {"in_game_booster_money_time", Int(60)},
        {"in_game_booster_strength_time", Int(20)},
        {"in_game_booster_speed_time", Int(20)},
        {"in_game_booster_money_per_pieces_time", Int(20)},
        {"in_game_booster_time_show_booster", Int(20)},
        {"in_game_booster_time_between_booster_min", Int(20)},
        {"in_game_booster_time_bewteen_booster_max", Int(30)},
        {"in_game_tool_offline_price_ratio", Int(10)},
        {"in_game_tool_money_per_piece_price_ratio", Int(8)},
        {"in_game_tool_strength_price_ratio", Int(6)},
        {"in_game_tool_speed_price_ratio", Int(4)},
        {"in_game_tool_quantity_price_ratio", Int(1)},
        {"in_game_time_per_level_min", Int(30)},
        {"in_game_time_per_level_max", Int(1200)},
        {"in_game_time_per_level_tool_level_ratio_importance", Text("0.1")},
        {"in_game_time_per_level_target_at_equilibrium", Int(600)},
        {"in_game_time_per_level_phase_1_ratio", Text("0.5")},
        {"in_game_time_per_level_phase_2_ratio", Text("0.25")},
        {"in_game_time_per_level_phase_3_ratio", Text("0.25")},
        {"in_game_click_sculpture_configuration", Text(Service::InGameClickSculptureConfigurationJson)},
        {"in_game_diamond_bonus_value", Int(5)},
        {"in_game_diamond_bonus_clicks", Int(20)},
        {"player_level_reward_amount", Int(5)},
        {"player_level_gain_per_completed_level", Int(1)},
        {"player_level_gain_per_upgrade", Int(1)},
        {"player_level_gain_per_booster", Int(1)},
        {"download_asset_base_path", Text("https://bundles.test/tessaroon-bundles/assetbundles/")},
        {"download_asset_base_path_versioned", Text("https://bundles.test/tessaroon-bundles/")},
        {"download_asset_version", Text("1")},
    };
    Service service("https://bundles.test");
    const auto& values = service.DefaultsValues();
    // Stops the test when the size differs, because the loop below indexes Entries() by the length
    // of the expected list and would run past the end of a shorter table.
    ASSERT_EQ(values.Count(), 94u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Adds the position, counted from 1, to a failure message, so a mismatch at index 71 is
        // reported as entry 72.
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(values.Entries()[i].first, expected[i].first);
        EXPECT_EQ(values.Entries()[i].second, expected[i].second);
    }
    // The target application version has a key of its own in ConfigValuesService but no built-in
    // value here, so code that asks for it must cope with its absence from this table.
    EXPECT_FALSE(values.ContainsKey(data::ConfigValuesService::TargetApplicationVersionKey));
    // Both checks guard the unusual spelling: the constant's text, with "bewteen", is found, while
    // the ordinary spelling is not. Correcting only one side would make lookups of this value
    // miss.
    EXPECT_TRUE(values.ContainsKey(data::RemoteConfigKeys::InGameBoosterTimeBetweenBoosterMax));
    EXPECT_FALSE(values.ContainsKey("in_game_booster_time_between_booster_max"));
}

TEST(DataRemoteConfigDefaults, MissionsTextIsCompactJsonOfFourMissions) {
    const std::string text(Service::MissionsConfigurationJson);
    // The ordered variant is needed for the round trip: the plain nlohmann::json type sorts
    // members by name, which would write "Data" before "LevelId" and make the dumped text differ
    // from the source.
    const auto missions = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(missions.dump(), text);  // compact, members in order, integers only

    std::vector<std::size_t> tiers;
    for (const auto& mission : missions.at("Missions"))
        tiers.push_back(mission.at("Levels").size());
    // Missions do not all have three levels. The third starts at LevelId 2 and the fourth ends at
    // LevelId 2, so a level must be found by its LevelId and not by its place in the array.
    EXPECT_EQ(tiers, (std::vector<std::size_t>{3, 3, 2, 2}));

    // Id, LevelId, RewardAmount, then the variants as mincl, maxcl, ts.
    using Row = std::vector<int>;
    // Flattens the nested JSON to one row per level, so a wrong number shows up beside its
    // neighbours in a single comparison.
    std::vector<Row> rows;
    for (const auto& mission : missions.at("Missions")) {
        for (const auto& level : mission.at("Levels")) {
            EXPECT_EQ(level.at("TotalSteps"), 0);
            // A row starts with three numbers and gains three per variant: 12 numbers for a level
            // with three variants, 6 for one with a single variant. Since at() throws for an
            // absent member, an incomplete level fails the test instead of adding a zero.
            Row row{mission.at("Id").get<int>(), level.at("LevelId").get<int>(), level.at("RewardAmount").get<int>()};
            for (const auto& variant : level.at("Data").at("Variants")) {
                row.push_back(variant.at("mincl").get<int>());
                row.push_back(variant.at("maxcl").get<int>());
                row.push_back(variant.at("ts").get<int>());
            }
            rows.push_back(row);
        }
    }
    // Mission 1, level 3 is the short row: its one variant covers 0 to 10 and nothing covers 11
    // upwards. In the other levels the ranges join without gaps, 0 to 10, 11 to 30 and 31 to 9999.
    EXPECT_EQ(rows, (std::vector<Row>{
                        {1, 1, 5, 0, 10, 1, 11, 30, 2, 31, 9999, 3},
                        {1, 2, 20, 0, 10, 2, 11, 30, 3, 31, 9999, 4},
                        {1, 3, 50, 0, 10, 10},
                        {2, 1, 5, 0, 10, 5, 11, 30, 5, 31, 9999, 5},
                        {2, 2, 20, 0, 10, 10, 11, 30, 10, 31, 9999, 5},
                        {2, 3, 50, 0, 10, 30, 11, 30, 15, 31, 9999, 10},
                        {3, 2, 20, 0, 10, 3, 11, 30, 3, 31, 9999, 3},
                        {3, 3, 50, 0, 10, 5, 11, 30, 5, 31, 9999, 5},
                        {4, 1, 5, 0, 10, 5000, 11, 30, 20000, 31, 9999, 50000},
                        {4, 2, 20, 0, 10, 15000, 11, 30, 60000, 31, 9999, 150000},
                    }));
}

TEST(DataRemoteConfigDefaults, TapMoneyTextIsTheFourRowTable) {
    // Compared character by character because this text is not compact: it has a space after each
    // colon and none after a comma, so parsing it and dumping it again would not give it back.
    EXPECT_EQ(Service::InGameClickSculptureConfigurationJson,
              "{\"moneyvariants\": [{\"mincl\": 0,\"maxcl\": 10,\"money\": 0.5},{\"mincl\": 11,\"maxcl\": 20,"
              "\"money\": 5},{\"mincl\": 21,\"maxcl\": 30,\"money\": 10},{\"mincl\": 31,\"maxcl\": -1,"
              "\"money\": 100}]}");
    const auto rows = nlohmann::json::parse(Service::InGameClickSculptureConfigurationJson).at("moneyvariants");
    // Must hold before the rows are indexed, as operator[] on a constant JSON array does not check
    // its range.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].at("money").get<double>(), 0.5);
    EXPECT_EQ(rows[3].at("mincl").get<int>(), 31);
    // The last row has -1 as maxcl, where the missions text uses 9999. A plain test of mincl <= x
    // <= maxcl would never match this row, so the two tables cannot share such a check.
    EXPECT_EQ(rows[3].at("maxcl").get<int>(), -1);
    EXPECT_EQ(rows[3].at("money").get<double>(), 100.0);
}

// Covers the static check by itself, without a service or a container. Accepted hosts come back
// ending in exactly one slash, and refused ones throw.
TEST(DataRemoteConfigDefaults, TheStorageRootIsTheBuildsSettingEndingInASlash) {
    struct Case {
        std::string host;
        std::string root;  // empty: refused
    };
    const Case cases[] = {
        {"https://bundles.test", "https://bundles.test/"},
        {"https://bundles.test/", "https://bundles.test/"},
        {"HTTPS://cdn.test:8443/game/", "HTTPS://cdn.test:8443/game/"},
        {"http://bundles.test/", ""},
        {"bundles.test", ""},
        {"https://", ""},
        {"https:///path", ""},
        {"https://bundles.test/a b", ""},
        {"https://bundles.test/\n", ""},
        {"https://bundles.test/?x=1", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        // An empty root can stand for "refused" because an accepted root has at least its closing
        // slash and so is never empty.
        if (c.root.empty())
            EXPECT_THROW(Service::BundleStorageRoot(c.host), framework::ArgumentException);
        else
            EXPECT_EQ(Service::BundleStorageRoot(c.host), c.root);
    }
}

// Follows the setting through the container: the asset is bound first, then the table's service,
// and Start() builds the table from the injected asset.
TEST(DataRemoteConfigDefaults, TheInstallerTakesTheStorageHostFromTheConfigurationAsset) {
    di::Container container;
    container.Install<framework::GlobalConfigInstallerSO>(
        ConfigAsset({{std::string(Service::BundleStorageHostKey), "https://cdn.test/game"}}));
    container.Install<data::RemoteConfigInstaller>();
    container.Start();
    // The reference points into the table held by the service, so it is used only while the
    // container is still alive.
    const auto& values = container.Resolve<data::IRemoteConfigDefaultValuesService>()->DefaultsValues();
    EXPECT_EQ(*values.Find(data::RemoteConfigKeys::DownloadAssetBundleBasePath),
              Text("https://cdn.test/game/tessaroon-bundles/assetbundles/"));
    EXPECT_EQ(*values.Find(data::RemoteConfigKeys::DownloadAssetBundleBasePathVersioned),
              Text("https://cdn.test/game/tessaroon-bundles/"));
}

TEST(DataRemoteConfigDefaults, ABuildWithoutTheStorageHostFailsAtStartNamingTheSetting) {
    // Two ways to lack a usable host: no entry at all, and an entry with the wrong scheme. Each
    // gets a container of its own, so no binding carries over from the first round to the second.
    for (auto asset : {ConfigAsset({}), ConfigAsset({{std::string(Service::BundleStorageHostKey), "http://x.test"}})}) {
        di::Container container;
        container.Install<framework::GlobalConfigInstallerSO>(asset);
        container.Install<data::RemoteConfigInstaller>();
        try {
            container.Start();
            // Reached only when Start() did not throw. It records the failure without ending the
            // test, so the second asset is still tried.
            ADD_FAILURE() << "started";
        } catch (const std::exception& error) {
            EXPECT_THAT(error.what(),
                        ::testing::AnyOf(HasSubstr("download_asset_storage_host"), HasSubstr("https://")));
        }
    }
}

// A repeated key is an error and not an overwrite. After the throw the table still has one entry
// with the first value, 1, so a failed Add leaves it as it was.
TEST(DataRemoteConfigDefaults, ATableRefusesAKeyTwice) {
    data::RemoteConfigDefaultValues values;
    values.Add("a", Int(1));
    EXPECT_THROW(values.Add("a", Int(2)), framework::ArgumentException);
    EXPECT_EQ(values.Count(), 1u);
    EXPECT_EQ(*values.Find("a"), Int(1));
}

}  // namespace
