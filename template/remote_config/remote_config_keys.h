#pragma once

#include <string>

namespace baselode {

// The key texts of the template game's remote-configuration values: the same texts as the game's, for the keys
// the template reads.
class RemoteConfigKeys {
public:
    inline static const std::string MissionsConfiguration = "missions_configuration";
    inline static const std::string SoftCurrencyWelcomePack = "soft_currency_welcome_pack";
    inline static const std::string RateApplicationReminderFrequency = "rate_application_reminder_frequency";
    inline static const std::string RateApplicationMinEndGameCount = "rate_application_min_end_game_count";
    inline static const std::string AdBannerPauseEnabled = "ad_banner_pause_enabled";
    inline static const std::string AdBannerLevelsEnabled = "ad_banner_levels_enabled";
    inline static const std::string AdBannerSplashEnabled = "ad_banner_splash_enabled";
    inline static const std::string AdBannerOptionsEnabled = "ad_banner_options_enabled";
    inline static const std::string AdBannerRewardedEnabled = "ad_banner_rewarded_enabled";
    inline static const std::string AdBannerInGameEnabled = "ad_banner_ingame_enabled";
    inline static const std::string AdBannerEndGameEnabled = "ad_banner_endgame_enabled";
    inline static const std::string NotificationReminder1Minutes = "notification_reminder_delay_minutes_1";
    inline static const std::string NotificationReminder2Minutes = "notification_reminder_delay_minutes_2";
    inline static const std::string NotificationReminder3Minutes = "notification_reminder_delay_minutes_3";
    inline static const std::string NotificationReminder4Minutes = "notification_reminder_delay_minutes_4";
    inline static const std::string NotificationReminder5Minutes = "notification_reminder_delay_minutes_5";
    inline static const std::string NotificationReminder6Minutes = "notification_reminder_delay_minutes_6";
    inline static const std::string AdInterstitialMinLevelToShow = "ad_interstitial_min_level_to_show";
    inline static const std::string AdInterstitialEndGameToSplashEnabled = "ad_interstitial_endgame_to_splash_enabled";
    inline static const std::string AdInterstitialEndGameToInGameRetryEnabled =
        "ad_interstitial_endgame_to_ingame_retry_enabled";
    inline static const std::string AdInterstitialEndGameToInGameNextEnabled =
        "ad_interstitial_endgame_to_ingame_next_enabled";
    inline static const std::string AdInterstitialInGameToSplashEnabled =
        "ad_interstitial_ingame_to_splash_next_enabled";
    inline static const std::string AdInterstitialInGameToPauseEnabled = "ad_interstitial_ingame_to_pause_next_enabled";
    inline static const std::string AdInterstitialInGameToEndGameEnabled =
        "ad_interstitial_ingame_to_endgame_next_enabled";
    inline static const std::string AdInterstitialLevelsToSplashEnabled =
        "ad_interstitial_levels_to_splash_next_enabled";
    inline static const std::string AdInterstitialLoadingToSplashEnabled =
        "ad_interstitial_loading_to_splash_next_enabled";
    inline static const std::string AdInterstitialOptionsToSplashEnabled = "ad_interstitial_options_to_splash_enabled";
    inline static const std::string AdInterstitialPauseToInGameResumeEnabled =
        "ad_interstitial_pause_to_ingame_resume_enabled";
    inline static const std::string AdInterstitialPauseToInGameRetryEnabled =
        "ad_interstitial_pause_to_ingame_retry_enabled";
    inline static const std::string AdInterstitialPauseToSplashEnabled = "ad_interstitial_pause_to_splash_enabled";
    inline static const std::string AdInterstitialSplashToInGameEnabled = "ad_interstitial_splash_to_ingame_enabled";
    inline static const std::string AdInterstitialSplashToOptionsEnabled = "ad_interstitial_splash_to_options_enabled";
    inline static const std::string AdInterstitialSplashToLevelEnabled = "ad_interstitial_splash_to_level_enabled";
    inline static const std::string AdInterstitialMinDelay = "ad_interstitial_min_delay";
    inline static const std::string AdInterstitialMaxAttemptsInDelay = "ad_interstitial_max_attempts_in_delay";
};

}  // namespace baselode
