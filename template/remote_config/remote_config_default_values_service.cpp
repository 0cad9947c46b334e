/*
 * Fills the template game's built-in remote-configuration table and binds the service that serves
 * it. The rows live in one static array; the service's constructor copies them in order into its
 * own collection, which callers afterwards only read. Position matters as well as content, since
 * tests compare the entries index by index with the game's own table. Adding or moving a row
 * therefore also means changing the expected list there.
 */
#include "template/remote_config/remote_config_default_values_service.h"

#include <span>
#include <string>
#include <string_view>

#include "framework/di_container_extensions.h"
#include "template/remote_config/remote_config_keys.h"

namespace baselode {

namespace {

using data::RemoteConfigDefaultValue;
using Keys = RemoteConfigKeys;
using Service = RemoteConfigDefaultValuesService;

// One key with its default value. The key is a view that owns no text, so it must refer to
// characters that outlive the table.
struct Row {
    std::string_view key;
    RemoteConfigDefaultValue value;
};

// The template's values of the game's first 35 keys, in the game's order.
std::span<const Row> Table() {
    // Static storage keeps the returned span valid after the function ends. The literal decides
    // the kind of value stored: 30.0 makes the minimum delay a double, while 3 makes the attempt
    // limit an integer.
    static const Row table[] = {
        {Keys::MissionsConfiguration, std::string(Service::MissionsConfigurationJson)},
        {Keys::SoftCurrencyWelcomePack, 10},
        {Keys::RateApplicationReminderFrequency, 20},
        {Keys::RateApplicationMinEndGameCount, 10},
        {Keys::AdBannerPauseEnabled, false},
        {Keys::AdBannerLevelsEnabled, true},
        {Keys::AdBannerSplashEnabled, true},
        {Keys::AdBannerOptionsEnabled, true},
        {Keys::AdBannerRewardedEnabled, false},
        {Keys::AdBannerInGameEnabled, false},
        {Keys::AdBannerEndGameEnabled, true},
        {Keys::NotificationReminder1Minutes, 720},
        {Keys::NotificationReminder2Minutes, 1440},
        {Keys::NotificationReminder3Minutes, 2880},
        {Keys::NotificationReminder4Minutes, 4320},
        {Keys::NotificationReminder5Minutes, 10080},
        {Keys::NotificationReminder6Minutes, 14400},
        {Keys::AdInterstitialMinLevelToShow, 5},
        {Keys::AdInterstitialEndGameToSplashEnabled, true},
        {Keys::AdInterstitialEndGameToInGameRetryEnabled, true},
        {Keys::AdInterstitialEndGameToInGameNextEnabled, true},
        {Keys::AdInterstitialInGameToSplashEnabled, true},
        {Keys::AdInterstitialInGameToPauseEnabled, false},
        {Keys::AdInterstitialInGameToEndGameEnabled, false},
        {Keys::AdInterstitialLevelsToSplashEnabled, false},
        {Keys::AdInterstitialLoadingToSplashEnabled, false},
        {Keys::AdInterstitialOptionsToSplashEnabled, false},
        {Keys::AdInterstitialPauseToInGameResumeEnabled, false},
        {Keys::AdInterstitialPauseToInGameRetryEnabled, true},
        {Keys::AdInterstitialPauseToSplashEnabled, false},
        {Keys::AdInterstitialSplashToInGameEnabled, false},
        {Keys::AdInterstitialSplashToOptionsEnabled, false},
        {Keys::AdInterstitialSplashToLevelEnabled, false},
        {Keys::AdInterstitialMinDelay, 30.0},
        {Keys::AdInterstitialMaxAttemptsInDelay, 3},
    };
    return table;
}

}  // namespace

// The table is complete once construction ends, so there is no loading step to call first.
RemoteConfigDefaultValuesService::RemoteConfigDefaultValuesService() {
    for (const Row& row : Table())
        defaultsValues_.Add(row.key, row.value);
}

// Consumers resolve the service by its interface, never by this class's name.
void RemoteConfigInstaller::InstallBindings() {
    framework::DiContainerExtensions::BindService<RemoteConfigDefaultValuesService>(GetContainer());
}

}  // namespace baselode
