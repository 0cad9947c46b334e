/*
 * Gives every entry of the built-in table a compile-time name, so that the table and the code that
 * reads it agree on the exact key text. Nothing runs here and no object is needed: the constants
 * are views of string literals, valid for the whole run of the program, and can be passed straight
 * to a lookup. They stand in the order in which the table's test lists the entries. A key does not
 * tell the type of its value, which may be an integer, a double, a switch or text, so a reader has
 * to know it.
 */
#pragma once

#include <string_view>

namespace data {

// The key texts of the game's remote-configuration values. Readers use these, never their own spelling: a key
// spelled otherwise has no built-in value (note "bewteen" in InGameBoosterTimeBetweenBoosterMax).
class RemoteConfigKeys {
public:
    // The built-in value is one JSON text, held unparsed under this key.
    static constexpr std::string_view MissionsConfiguration = "missions_configuration";
    static constexpr std::string_view SoftCurrencyWelcomePack = "soft_currency_welcome_pack";
    static constexpr std::string_view RateApplicationReminderFrequency = "rate_application_reminder_frequency";
    static constexpr std::string_view RateApplicationMinEndGameCount = "rate_application_min_end_game_count";
    static constexpr std::string_view AdBannerPauseEnabled = "ad_banner_pause_enabled";
    static constexpr std::string_view AdBannerLevelsEnabled = "ad_banner_levels_enabled";
    static constexpr std::string_view AdBannerSplashEnabled = "ad_banner_splash_enabled";
    static constexpr std::string_view AdBannerOptionsEnabled = "ad_banner_options_enabled";
    // The only banner switch that is off in the built-in table; the other six are on.
    static constexpr std::string_view AdBannerRewardedEnabled = "ad_banner_rewarded_enabled";
    // Here and in the interstitial keys "ingame" is one word, while the booster, tool and time
    // keys further down write "in_game". A key text cannot be worked out from the constant's name.
    static constexpr std::string_view AdBannerInGameEnabled = "ad_banner_ingame_enabled";
    static constexpr std::string_view AdBannerEndGameEnabled = "ad_banner_endgame_enabled";
    // The six delays are integers in minutes and rise with their number: 720, 1440, 2880, 4320,
    // 10080 and 14400, which is 12 hours and then 1, 2, 3, 7 and 10 days.
    static constexpr std::string_view NotificationReminder1Minutes = "notification_reminder_delay_minutes_1";
    static constexpr std::string_view NotificationReminder2Minutes = "notification_reminder_delay_minutes_2";
    static constexpr std::string_view NotificationReminder3Minutes = "notification_reminder_delay_minutes_3";
    static constexpr std::string_view NotificationReminder4Minutes = "notification_reminder_delay_minutes_4";
    static constexpr std::string_view NotificationReminder5Minutes = "notification_reminder_delay_minutes_5";
    static constexpr std::string_view NotificationReminder6Minutes = "notification_reminder_delay_minutes_6";
    static constexpr std::string_view AdInterstitialMinLevelToShow = "ad_interstitial_min_level_to_show";
    // First of fifteen switches, one for each move between two screens. Built in, only pause to
    // splash and splash to in-game are on.
    static constexpr std::string_view AdInterstitialEndGameToSplashEnabled =
        "ad_interstitial_endgame_to_splash_enabled";
    static constexpr std::string_view AdInterstitialEndGameToInGameRetryEnabled =
        "ad_interstitial_endgame_to_ingame_retry_enabled";
    static constexpr std::string_view AdInterstitialEndGameToInGameNextEnabled =
        "ad_interstitial_endgame_to_ingame_next_enabled";
    // From here to AdInterstitialLoadingToSplashEnabled the key text contains "_next_", which the
    // constant's name leaves out. Dropping it from the text would make the lookup miss.
    static constexpr std::string_view AdInterstitialInGameToSplashEnabled =
        "ad_interstitial_ingame_to_splash_next_enabled";
    static constexpr std::string_view AdInterstitialInGameToPauseEnabled =
        "ad_interstitial_ingame_to_pause_next_enabled";
    static constexpr std::string_view AdInterstitialInGameToEndGameEnabled =
        "ad_interstitial_ingame_to_endgame_next_enabled";
    static constexpr std::string_view AdInterstitialLevelsToSplashEnabled =
        "ad_interstitial_levels_to_splash_next_enabled";
    static constexpr std::string_view AdInterstitialLoadingToSplashEnabled =
        "ad_interstitial_loading_to_splash_next_enabled";
    static constexpr std::string_view AdInterstitialOptionsToSplashEnabled =
        "ad_interstitial_options_to_splash_enabled";
    static constexpr std::string_view AdInterstitialPauseToInGameResumeEnabled =
        "ad_interstitial_pause_to_ingame_resume_enabled";
    static constexpr std::string_view AdInterstitialPauseToInGameRetryEnabled =
        "ad_interstitial_pause_to_ingame_retry_enabled";
    static constexpr std::string_view AdInterstitialPauseToSplashEnabled = "ad_interstitial_pause_to_splash_enabled";
    static constexpr std::string_view AdInterstitialSplashToInGameEnabled = "ad_interstitial_splash_to_ingame_enabled";
    static constexpr std::string_view AdInterstitialSplashToOptionsEnabled =
        "ad_interstitial_splash_to_options_enabled";
    static constexpr std::string_view AdInterstitialSplashToLevelEnabled = "ad_interstitial_splash_to_level_enabled";
    // The only built-in value held as a double, 30.0; the attempts limit that goes with it is the
    // integer 1.
    static constexpr std::string_view AdInterstitialMinDelay = "ad_interstitial_min_delay";
    static constexpr std::string_view AdInterstitialMaxAttemptsInDelay = "ad_interstitial_max_attempts_in_delay";
    static constexpr std::string_view UserAttributesStartMoneyAmount = "user_attributes_start_money_amount";
    // The start prices are integers. Pick and buff have the same built-in set: 100 for strength
    // and number, 200 for speed and money per pieces.
    static constexpr std::string_view UserAttributesStartPricePickStrength =
        "user_attributes_start_price_pick_strength";
    static constexpr std::string_view UserAttributesStartPricePickNumber = "user_attributes_start_price_pick_number";
    static constexpr std::string_view UserAttributesStartPricePickSpeed = "user_attributes_start_price_pick_speed";
    static constexpr std::string_view UserAttributesStartPricePickMoneyPerPieces =
        "user_attributes_start_price_pick_money_per_pieces";
    static constexpr std::string_view UserAttributesStartPriceBuffStrength =
        "user_attributes_start_price_buff_strength";
    static constexpr std::string_view UserAttributesStartPriceBuffNumber = "user_attributes_start_price_buff_number";
    static constexpr std::string_view UserAttributesStartPriceBuffSpeed = "user_attributes_start_price_buff_speed";
    static constexpr std::string_view UserAttributesStartPriceBuffMoneyPerPieces =
        "user_attributes_start_price_buff_money_per_pieces";
    static constexpr std::string_view UserAttributesStartPriceOfflineMoney =
        "user_attributes_start_price_offline_money";
    // The nine increase values are decimal text, such as "1.3" or "4.4", and not numbers, so a
    // reader must convert them. Text keeps the decimal exact, which a binary double cannot do for
    // 1.3.
    static constexpr std::string_view UserAttributesIncreasePickStrength = "user_attributes_increase_pick_strength";
    static constexpr std::string_view UserAttributesIncreasePickNumber = "user_attributes_increase_pick_number";
    static constexpr std::string_view UserAttributesIncreasePickSpeed = "user_attributes_increase_pick_speed";
    static constexpr std::string_view UserAttributesIncreasePickMoneyPerPieces =
        "user_attributes_increase_pick_money_per_pieces";
    static constexpr std::string_view UserAttributesIncreaseBuffStrength = "user_attributes_increase_buff_strength";
    static constexpr std::string_view UserAttributesIncreaseBuffNumber = "user_attributes_increase_buff_number";
    static constexpr std::string_view UserAttributesIncreaseBuffSpeed = "user_attributes_increase_buff_speed";
    static constexpr std::string_view UserAttributesIncreaseBuffMoneyPerPieces =
        "user_attributes_increase_buff_money_per_pieces";
    static constexpr std::string_view UserAttributesIncreaseOfflineMoney = "user_attributes_increase_offline_money";
    static constexpr std::string_view EndGameRewardedMultiplier = "end_game_rewarded_multiplier";
    static constexpr std::string_view EndGameBonusDivider = "end_game_bonus_divider";
    static constexpr std::string_view InGameBoosterMultiplier = "in_game_booster_multiplier";
    // An integer in seconds: the built-in 1800 is half an hour. The offline minimum of 60 and
    // maximum of 86400, a full day, use the same unit.
    static constexpr std::string_view UserAttributesOfflineSecondsPerLevel =
        "user_attributes_offline_seconds_per_level";
    static constexpr std::string_view UserAttributesOfflineMinSeconds = "user_attributes_offline_min_seconds";
    static constexpr std::string_view UserAttributesOfflineDivision = "user_attributes_offline_division";
    // A switch placed between the offline settings; the order here is the table's and not a
    // grouping by subject.
    static constexpr std::string_view AdsFrictionless = "ads_frictionless";
    static constexpr std::string_view UserAttributesOfflineMaxTimeSeconds = "user_attributes_offline_max_time_seconds";
    static constexpr std::string_view InGameBoosterSpeed = "in_game_booster_speed";
    static constexpr std::string_view InGameBoosterStrength = "in_game_booster_strength";
    static constexpr std::string_view InGameBoosterMoneyPerPieces = "in_game_booster_money_per_pieces";
    // Not the same entry as InGameBoosterMoneyPerPiecesTime, whose text differs only by
    // "per_pieces": the built-in values are 60 here and 20 there.
    static constexpr std::string_view InGameBoosterMoneyTime = "in_game_booster_money_time";
    static constexpr std::string_view InGameBoosterStrengthTime = "in_game_booster_strength_time";
    static constexpr std::string_view InGameBoosterSpeedTime = "in_game_booster_speed_time";
    static constexpr std::string_view InGameBoosterMoneyPerPiecesTime = "in_game_booster_money_per_pieces_time";
    static constexpr std::string_view InGameBoosterTimeShowBooster = "in_game_booster_time_show_booster";
    static constexpr std::string_view InGameBoosterTimeBetweenBoosterMin = "in_game_booster_time_between_booster_min";
    // The paired minimum is spelled normally, so this key cannot be made from it by swapping "min"
    // for "max". The built-in pair is 20 and 30, and the minimum should stay no larger than the
    // maximum when either is changed.
    static constexpr std::string_view InGameBoosterTimeBetweenBoosterMax = "in_game_booster_time_bewteen_booster_max";
    // The five price ratios are integers that fall in this order: 10, 8, 6, 4 and 1.
    static constexpr std::string_view InGameToolOfflinePriceRatio = "in_game_tool_offline_price_ratio";
    static constexpr std::string_view InGameToolMoneyPerPiecePriceRatio = "in_game_tool_money_per_piece_price_ratio";
    static constexpr std::string_view InGameToolStrengthPriceRatio = "in_game_tool_strength_price_ratio";
    static constexpr std::string_view InGameToolSpeedPriceRatio = "in_game_tool_speed_price_ratio";
    static constexpr std::string_view InGameToolQuantityPriceRatio = "in_game_tool_quantity_price_ratio";
    static constexpr std::string_view InGameTimePerLevelMin = "in_game_time_per_level_min";
    static constexpr std::string_view InGameTimePerLevelMax = "in_game_time_per_level_max";
    // Held as the text "0.1", although the minimum, maximum and target around it are integers.
    static constexpr std::string_view InGameTimePerLevelToolLevelRatioImportance =
        "in_game_time_per_level_tool_level_ratio_importance";
    // The built-in target of 600 lies between the minimum of 30 and the maximum of 1200.
    static constexpr std::string_view InGameTimePerLevelTargetAtEquilibrium =
        "in_game_time_per_level_target_at_equilibrium";
    // The three phase ratios are text: "0.5", "0.25" and "0.25". They add up to 1, so changing one
    // alone breaks that sum.
    static constexpr std::string_view InGameTimePerLevelPhase1Ratio = "in_game_time_per_level_phase_1_ratio";
    static constexpr std::string_view InGameTimePerLevelPhase2Ratio = "in_game_time_per_level_phase_2_ratio";
    static constexpr std::string_view InGameTimePerLevelPhase3Ratio = "in_game_time_per_level_phase_3_ratio";
    // Holds a JSON text like the missions entry, but with its own layout and with fractional
    // amounts such as 0.5.
    static constexpr std::string_view InGameClickSculptureConfiguration = "in_game_click_sculpture_configuration";
    static constexpr std::string_view InGameDiamondBonusValue = "in_game_diamond_bonus_value";
    static constexpr std::string_view InGameDiamondBonusClicks = "in_game_diamond_bonus_clicks";
    static constexpr std::string_view PlayerLevelRewardAmount = "player_level_reward_amount";
    static constexpr std::string_view PlayerLevelGainPerCompletedLevel = "player_level_gain_per_completed_level";
    static constexpr std::string_view PlayerLevelGainPerUpgrade = "player_level_gain_per_upgrade";
    static constexpr std::string_view PlayerLevelGainPerBooster = "player_level_gain_per_booster";
    static constexpr std::string_view DownloadAssetBundleBasePath = "download_asset_base_path";
    // The shorter of the two addresses: it ends at "tessaroon-bundles/", without the
    // "assetbundles/" folder, so the two cannot be exchanged.
    static constexpr std::string_view DownloadAssetBundleBasePathVersioned = "download_asset_base_path_versioned";
    // The built-in version is the text "1" and not an integer, unlike the other whole numbers in
    // the table.
    static constexpr std::string_view DownloadAssetBundleVersion = "download_asset_version";
};

}  // namespace data
