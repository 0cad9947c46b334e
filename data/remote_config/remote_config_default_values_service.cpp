/*
 * Builds the table of built-in values once, on first demand, and hands out the same table from
 * then on. The storage root comes from the constructor or else from the configuration asset; it is
 * checked and given a closing slash before BuildTable appends the bundle paths to it. A missing or
 * malformed root therefore stops the whole table from being built, not just the bundle entries.
 * Initialize brings that failure forward to start-up.
 */
#include "data/remote_config/remote_config_default_values_service.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/remote_config/remote_config_keys.h"
#include "framework/config_assets.h"
#include "framework/di_container_extensions.h"
#include "framework/exceptions.h"

namespace data {

namespace {

// Text, Int, Double and Bool name the variant's alternative at each entry, so that no implicit
// conversion picks it. Text also copies the characters, which leaves the entry independent of the
// view it was given.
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

using Service = RemoteConfigDefaultValuesService;

// The order of the lines is the order in which the table is iterated. Add throws on a repeated
// key, so two constants with the same text would make every build of the table fail. The storage
// root must already end in a slash.
RemoteConfigDefaultValues BuildTable(const std::string& storageRoot) {
    RemoteConfigDefaultValues values;
    values.Add(RemoteConfigKeys::MissionsConfiguration, Text(Service::MissionsConfigurationJson));
    values.Add(RemoteConfigKeys::SoftCurrencyWelcomePack, Int(0));
    values.Add(RemoteConfigKeys::RateApplicationReminderFrequency, Int(10));
    values.Add(RemoteConfigKeys::RateApplicationMinEndGameCount, Int(10));
    values.Add(RemoteConfigKeys::AdBannerPauseEnabled, Bool(true));
    values.Add(RemoteConfigKeys::AdBannerLevelsEnabled, Bool(true));
    values.Add(RemoteConfigKeys::AdBannerSplashEnabled, Bool(true));
    values.Add(RemoteConfigKeys::AdBannerOptionsEnabled, Bool(true));
    values.Add(RemoteConfigKeys::AdBannerRewardedEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdBannerInGameEnabled, Bool(true));
    values.Add(RemoteConfigKeys::AdBannerEndGameEnabled, Bool(true));
    // The six reminders grow from 720 minutes, which is 12 hours, through 1, 2, 3 and 7 days to
    // 14400 minutes, which is 10 days.
    values.Add(RemoteConfigKeys::NotificationReminder1Minutes, Int(720));
    values.Add(RemoteConfigKeys::NotificationReminder2Minutes, Int(1440));
    values.Add(RemoteConfigKeys::NotificationReminder3Minutes, Int(2880));
    values.Add(RemoteConfigKeys::NotificationReminder4Minutes, Int(4320));
    values.Add(RemoteConfigKeys::NotificationReminder5Minutes, Int(10080));
    values.Add(RemoteConfigKeys::NotificationReminder6Minutes, Int(14400));
    values.Add(RemoteConfigKeys::AdInterstitialMinLevelToShow, Int(2));
    values.Add(RemoteConfigKeys::AdInterstitialEndGameToSplashEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdInterstitialEndGameToInGameRetryEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdInterstitialEndGameToInGameNextEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdInterstitialInGameToSplashEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdInterstitialInGameToPauseEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdInterstitialInGameToEndGameEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdInterstitialLevelsToSplashEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdInterstitialLoadingToSplashEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdInterstitialOptionsToSplashEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdInterstitialPauseToInGameResumeEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdInterstitialPauseToInGameRetryEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdInterstitialPauseToSplashEnabled, Bool(true));
    values.Add(RemoteConfigKeys::AdInterstitialSplashToInGameEnabled, Bool(true));
    values.Add(RemoteConfigKeys::AdInterstitialSplashToOptionsEnabled, Bool(false));
    values.Add(RemoteConfigKeys::AdInterstitialSplashToLevelEnabled, Bool(false));
    // The one entry held as a double; being a whole number, it has no decimal separator to write
    // when turned into text.
    values.Add(RemoteConfigKeys::AdInterstitialMinDelay, Double(30.0));
    values.Add(RemoteConfigKeys::AdInterstitialMaxAttemptsInDelay, Int(1));
    values.Add(RemoteConfigKeys::UserAttributesStartMoneyAmount, Int(0));
    values.Add(RemoteConfigKeys::UserAttributesStartPricePickStrength, Int(100));
    values.Add(RemoteConfigKeys::UserAttributesStartPricePickNumber, Int(100));
    values.Add(RemoteConfigKeys::UserAttributesStartPricePickSpeed, Int(200));
    values.Add(RemoteConfigKeys::UserAttributesStartPricePickMoneyPerPieces, Int(200));
    values.Add(RemoteConfigKeys::UserAttributesStartPriceBuffStrength, Int(100));
    values.Add(RemoteConfigKeys::UserAttributesStartPriceBuffNumber, Int(100));
    values.Add(RemoteConfigKeys::UserAttributesStartPriceBuffSpeed, Int(200));
    values.Add(RemoteConfigKeys::UserAttributesStartPriceBuffMoneyPerPieces, Int(200));
    values.Add(RemoteConfigKeys::UserAttributesStartPriceOfflineMoney, Int(100));
    // Factors with a fraction are stored as text with a point, so they look the same under every
    // device language. Keep new ones in this form.
    values.Add(RemoteConfigKeys::UserAttributesIncreasePickStrength, Text("1.3"));
    values.Add(RemoteConfigKeys::UserAttributesIncreasePickNumber, Text("1.3"));
    values.Add(RemoteConfigKeys::UserAttributesIncreasePickSpeed, Text("1.4"));
    values.Add(RemoteConfigKeys::UserAttributesIncreasePickMoneyPerPieces, Text("4.4"));
    values.Add(RemoteConfigKeys::UserAttributesIncreaseBuffStrength, Text("1.3"));
    values.Add(RemoteConfigKeys::UserAttributesIncreaseBuffNumber, Text("1.3"));
    values.Add(RemoteConfigKeys::UserAttributesIncreaseBuffSpeed, Text("1.4"));
    values.Add(RemoteConfigKeys::UserAttributesIncreaseBuffMoneyPerPieces, Text("4.4"));
    values.Add(RemoteConfigKeys::UserAttributesIncreaseOfflineMoney, Text("1.3"));
    values.Add(RemoteConfigKeys::EndGameRewardedMultiplier, Int(2));
    values.Add(RemoteConfigKeys::EndGameBonusDivider, Int(2));
    values.Add(RemoteConfigKeys::InGameBoosterMultiplier, Int(2));
    // 1800 seconds are 30 minutes; the maximum further down, 86400 seconds, is 24 hours.
    values.Add(RemoteConfigKeys::UserAttributesOfflineSecondsPerLevel, Int(1800));
    values.Add(RemoteConfigKeys::UserAttributesOfflineMinSeconds, Int(60));
    values.Add(RemoteConfigKeys::UserAttributesOfflineDivision, Int(10));
    values.Add(RemoteConfigKeys::AdsFrictionless, Bool(true));
    values.Add(RemoteConfigKeys::UserAttributesOfflineMaxTimeSeconds, Int(86400));
    values.Add(RemoteConfigKeys::InGameBoosterSpeed, Int(20));
    values.Add(RemoteConfigKeys::InGameBoosterStrength, Int(40));
    values.Add(RemoteConfigKeys::InGameBoosterMoneyPerPieces, Int(40));
    values.Add(RemoteConfigKeys::InGameBoosterMoneyTime, Int(60));
    values.Add(RemoteConfigKeys::InGameBoosterStrengthTime, Int(20));
    values.Add(RemoteConfigKeys::InGameBoosterSpeedTime, Int(20));
    values.Add(RemoteConfigKeys::InGameBoosterMoneyPerPiecesTime, Int(20));
    values.Add(RemoteConfigKeys::InGameBoosterTimeShowBooster, Int(20));
    // The lower bound of a pair with the next entry: 20 up to 30.
    values.Add(RemoteConfigKeys::InGameBoosterTimeBetweenBoosterMin, Int(20));
    values.Add(RemoteConfigKeys::InGameBoosterTimeBetweenBoosterMax, Int(30));
    values.Add(RemoteConfigKeys::InGameToolOfflinePriceRatio, Int(10));
    values.Add(RemoteConfigKeys::InGameToolMoneyPerPiecePriceRatio, Int(8));
    values.Add(RemoteConfigKeys::InGameToolStrengthPriceRatio, Int(6));
    values.Add(RemoteConfigKeys::InGameToolSpeedPriceRatio, Int(4));
    values.Add(RemoteConfigKeys::InGameToolQuantityPriceRatio, Int(1));
    values.Add(RemoteConfigKeys::InGameTimePerLevelMin, Int(30));
    values.Add(RemoteConfigKeys::InGameTimePerLevelMax, Int(1200));
    values.Add(RemoteConfigKeys::InGameTimePerLevelToolLevelRatioImportance, Text("0.1"));
    // Lies between the minimum of 30 and the maximum of 1200 set above.
    values.Add(RemoteConfigKeys::InGameTimePerLevelTargetAtEquilibrium, Int(600));
    // The three phase ratios add up to 1: 0.5 + 0.25 + 0.25. Changing one means adjusting the
    // others if the sum is to stay.
    values.Add(RemoteConfigKeys::InGameTimePerLevelPhase1Ratio, Text("0.5"));
    values.Add(RemoteConfigKeys::InGameTimePerLevelPhase2Ratio, Text("0.25"));
    values.Add(RemoteConfigKeys::InGameTimePerLevelPhase3Ratio, Text("0.25"));
    values.Add(RemoteConfigKeys::InGameClickSculptureConfiguration,
               Text(Service::InGameClickSculptureConfigurationJson));
    values.Add(RemoteConfigKeys::InGameDiamondBonusValue, Int(5));
    values.Add(RemoteConfigKeys::InGameDiamondBonusClicks, Int(20));
    values.Add(RemoteConfigKeys::PlayerLevelRewardAmount, Int(5));
    values.Add(RemoteConfigKeys::PlayerLevelGainPerCompletedLevel, Int(1));
    values.Add(RemoteConfigKeys::PlayerLevelGainPerUpgrade, Int(1));
    values.Add(RemoteConfigKeys::PlayerLevelGainPerBooster, Int(1));
    // Joined without a separator, relying on the slash that BundleStorageRoot guarantees. Both
    // paths keep their own closing slash.
    values.Add(RemoteConfigKeys::DownloadAssetBundleBasePath, Text(storageRoot + "tessaroon-bundles/assetbundles/"));
    values.Add(RemoteConfigKeys::DownloadAssetBundleBasePathVersioned, Text(storageRoot + "tessaroon-bundles/"));
    // The version is text, not an integer, although it looks like a number.
    values.Add(RemoteConfigKeys::DownloadAssetBundleVersion, Text("1"));
    return values;
}

// Compares plain ranges, so the result does not depend on the locale, and a negative char is
// simply outside them; std::isalnum would need a cast first.
bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

// A root given here takes precedence, and the configuration asset is then not consulted.
RemoteConfigDefaultValuesService::RemoteConfigDefaultValuesService(std::string bundleStorageHost)
    : bundleStorageHost_(std::move(bundleStorageHost)) {}

// Called for its side effect: the table is built now, so a bad storage root throws here and not at
// the first read of a value.
void RemoteConfigDefaultValuesService::Initialize() {
    DefaultsValues();
}

const RemoteConfigDefaultValues& RemoteConfigDefaultValuesService::DefaultsValues() const {
    // If the root is missing or refused, the exception leaves defaultsValues_ unset and the next
    // call tries again. Once built, the table is not replaced, so the returned reference lasts as
    // long as the service.
    if (!defaultsValues_)
        defaultsValues_ = BuildTable(BundleStorageRoot(StorageHost()));
    return *defaultsValues_;
}

std::string RemoteConfigDefaultValuesService::StorageHost() const {
    if (bundleStorageHost_)
        return *bundleStorageHost_;
    const std::string key(BundleStorageHostKey);
    // The null test comes first, so a service without an asset gets the same exception as an asset
    // without the key.
    if (!config_ || !config_->HasKey(key)) {
        throw framework::KeyNotFoundException(
            key, fmt::format("RemoteConfigDefaultValuesService - The configuration asset has no {}: the https:// "
                             "root of the bundle storage of this build",
                             key));
    }
    return config_->GetString(key);
}

// Returns the root with its spelling unchanged except for a closing slash where one is missing, or
// throws ArgumentException with the reason. The checks run in order, and the later ones rely on
// the earlier.
std::string RemoteConfigDefaultValuesService::BundleStorageRoot(std::string_view host) {
    // Only builds the exception; each caller throws it, which keeps the control flow visible at
    // the check.
    const auto refuse = [host](std::string_view why) {
        return framework::ArgumentException(
            fmt::format("The bundle storage root \"{}\" {}", fmt::string_view(host.data(), host.size()), why), "host");
    };
    constexpr std::string_view scheme = "https://";
    // The length is tested first because std::equal reads eight characters from host. Only the
    // host side is lowered, as the scheme is already lower case: H becomes h, so an upper-case
    // scheme passes too.
    if (host.size() < scheme.size() || !std::equal(scheme.begin(), scheme.end(), host.begin(), [](char a, char b) {
            return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
        }))
        throw refuse("is not an https:// address");
    const std::string_view rest = host.substr(scheme.size());
    // Emptiness is tested before front() is called. The first character must be an ASCII letter or
    // digit, so a third slash, a bracketed IPv6 address or a leading dot is refused.
    if (rest.empty() || !IsAsciiLetterOrDigit(rest.front()))
        throw refuse("names no host");
    for (char c : rest) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters below; the cast lets them through.
        const auto byte = static_cast<unsigned char>(c);
        // Covers the space at 0x20, the control characters beneath it, including tab and line
        // breaks, and delete at 0x7f.
        if (byte <= 0x20 || byte == 0x7f)
            throw refuse("holds white space or a control character");
        // Paths are appended to the root, and after either of these characters they would become
        // part of the query or fragment.
        if (c == '?' || c == '#')
            throw refuse("holds a query or a fragment");
    }
    std::string root(host);
    // The string has at least nine characters here, the scheme and one more, so back() is valid. A
    // root that already ends in a slash is left alone and does not get a second one.
    if (root.back() != '/')
        root += '/';
    return root;
}

void RemoteConfigInstaller::InstallBindings() {
    framework::DiContainerExtensions::BindService<RemoteConfigDefaultValuesService>(GetContainer());
}

}  // namespace data
