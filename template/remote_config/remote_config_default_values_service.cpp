#include "template/remote_config/remote_config_default_values_service.h"

#include <cstdint>
#include <string>

#include "framework/di_container_extensions.h"
#include "template/remote_config/remote_config_keys.h"

namespace baselode {

namespace {

using data::RemoteConfigDefaultValue;
using Service = RemoteConfigDefaultValuesService;

RemoteConfigDefaultValue Text(std::string_view value) {
    return std::string(value);
}
RemoteConfigDefaultValue Int(std::int32_t value) {
    return value;
}
RemoteConfigDefaultValue Double(double value) {
    return value;
}
RemoteConfigDefaultValue Bool(bool value) {
    return value;
}

}  // namespace

RemoteConfigDefaultValuesService::RemoteConfigDefaultValuesService() {
    data::RemoteConfigDefaultValues& values = defaultsValues_;
    values.Add(RemoteConfigKeys::MissionsConfiguration, Text(Service::MissionsConfigurationJson));
    values.Add(RemoteConfigKeys::SoftCurrencyWelcomePack, Int(10));
    values.Add(RemoteConfigKeys::RateApplicationReminderFrequency, Int(20));
    values.Add(RemoteConfigKeys::RateApplicationMinEndGameCount, Int(10));
    values.Add(RemoteConfigKeys::AdBannerPauseEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdBannerLevelsEnabled, Bool(true));
    values.Add(RemoteConfigKeys::AdBannerSplashEnabled, Bool(true));
    values.Add(RemoteConfigKeys::AdBannerOptionsEnabled, Bool(true));
    values.Add(RemoteConfigKeys::AdBannerRewardedEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdBannerInGameEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdBannerEndGameEnabled, Bool(true));
    values.Add(RemoteConfigKeys::NotificationReminder1Minutes, Int(720));
    values.Add(RemoteConfigKeys::NotificationReminder2Minutes, Int(1440));
    values.Add(RemoteConfigKeys::NotificationReminder3Minutes, Int(2880));
    values.Add(RemoteConfigKeys::NotificationReminder4Minutes, Int(4320));
    values.Add(RemoteConfigKeys::NotificationReminder5Minutes, Int(10080));
    values.Add(RemoteConfigKeys::NotificationReminder6Minutes, Int(14400));
    values.Add(RemoteConfigKeys::AdInterstitialMinLevelToShow, Int(5));
    values.Add(RemoteConfigKeys::AdInterstitialEndGameToSplashEnabled, Bool(true));
    values.Add(RemoteConfigKeys::AdInterstitialEndGameToInGameRetryEnabled, Bool(true));
    values.Add(RemoteConfigKeys::AdInterstitialEndGameToInGameNextEnabled, Bool(true));
    values.Add(RemoteConfigKeys::AdInterstitialInGameToSplashEnabled, Bool(true));
    values.Add(RemoteConfigKeys::AdInterstitialInGameToPauseEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdInterstitialInGameToEndGameEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdInterstitialLevelsToSplashEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdInterstitialLoadingToSplashEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdInterstitialOptionsToSplashEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdInterstitialPauseToInGameResumeEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdInterstitialPauseToInGameRetryEnabled, Bool(true));
    values.Add(RemoteConfigKeys::AdInterstitialPauseToSplashEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdInterstitialSplashToInGameEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdInterstitialSplashToOptionsEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdInterstitialSplashToLevelEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdInterstitialMinDelay, Double(30.0));
    values.Add(RemoteConfigKeys::AdInterstitialMaxAttemptsInDelay, Int(3));
}

void RemoteConfigInstaller::InstallBindings() {
    framework::DiContainerExtensions::BindService<RemoteConfigDefaultValuesService>(GetContainer());
}

}  // namespace baselode
