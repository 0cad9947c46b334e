/*
 * Checks version parsing, the version gate, the conversions of built-in values and the choice
 * between remote and built-in values. The fixture feeds JSON documents through a fake fetcher into
 * an sdk::RemoteConfig and reads them back through a ConfigValuesService, with virtual time and a
 * captured log. Order matters inside a test: a document has to be active before a key is read,
 * because the first read of a key as a type is cached. Tests that read again after a change
 * therefore use a new service, another key or another type, unless the cache itself is under test.
 */
#include "data/remote_config/config_values_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <locale>
#include <memory>
#include <string>

#include "data/remote_config/application_version.h"
#include "data/remote_config/remote_config_default_values_service.h"
#include "data/remote_config/remote_config_keys.h"
#include "framework/config_assets.h"
#include "framework/exceptions.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/testing/scoped_application.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_process.h"
#include "platform/engine/testing/scoped_time.h"
#include "platform/sdk/testing/fake_remote_config_fetcher.h"

namespace {

using namespace std::chrono_literals;
using data::RemoteConfigKeys;
using ::testing::HasSubstr;

// Members are built from top to bottom and later ones use earlier ones: `remote` takes `fetcher`,
// and `service` takes `defaults` and `remote`. GoogleTest makes a new fixture for each test, so no
// cached value passes from one test to the next.
class DataRemoteConfigValues : public ::testing::Test {
protected:
    // Makes `document` the SDK's active values, as a start-up step would.
    void Activate(const std::string& document) {
        fetcher->document = document;
        bool fetched = false;
        auto subscription = remote->FetchAsync(0s).Subscribe([&](const rx::Unit&) { fetched = true; });
        // The fetch has to complete within this single step. If it does not, the assertion below
        // returns before Activate, but only from this helper: the calling test goes on.
        loop.Step(10ms);
        ASSERT_TRUE(fetched);
        remote->Activate();
    }

    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    engine::ScopedLogCapture log;
    // Tests that want the gate open name a target of at least this version, such as "1.4.0", "2.0"
    // or "9.0".
    engine::ScopedApplicationVersion version{"1.4.0"};
    std::shared_ptr<sdk::testing::FakeRemoteConfigFetcher> fetcher =
        std::make_shared<sdk::testing::FakeRemoteConfigFetcher>();
    std::shared_ptr<sdk::RemoteConfig> remote =
        std::make_shared<sdk::RemoteConfig>(fetcher, sdk::RemoteConfigSettings{"https://config.test/values.json"});
    std::shared_ptr<data::RemoteConfigDefaultValuesService> defaults =
        std::make_shared<data::RemoteConfigDefaultValuesService>("https://bundles.test/");
    data::ConfigValuesService service{defaults, remote};
};

TEST(DataRemoteConfigVersion, ParsesTwoToFourComponentsOf32Bits) {
    struct Case {
        std::string text;
        std::vector<std::int32_t> components;  // empty: not a version
    };
    // 2147483647 is the largest signed 32-bit value and passes, while one more is refused. "01.2"
    // shows that a leading zero is allowed and lost, since components are kept as numbers.
    const Case cases[] = {
        {"1.4", {1, 4}},
        {"1.4.0", {1, 4, 0}},
        {"1.2.3.4", {1, 2, 3, 4}},
        {"01.2", {1, 2}},
        {"2147483647.0", {2147483647, 0}},
        {"1", {}},
        {"1.2.3.4.5", {}},
        {"", {}},
        {"1..2", {}},
        {"1.2.", {}},
        {".1.2", {}},
        {"1.-2", {}},
        {"+1.2", {}},
        {" 1.2", {}},
        {"1.2 ", {}},
        {"1.2a", {}},
        {"2147483648.0", {}},
        {"1.99999999999999999999", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto version = data::ApplicationVersion::TryParse(c.text);
        // An empty list can stand for "not a version" because a parsed version has at least two
        // components.
        EXPECT_EQ(version.has_value(), !c.components.empty());
        if (version) {
            EXPECT_EQ(version->Components(), c.components);
        }
    }
}

TEST_F(DataRemoteConfigValues, TheGateOpensWhenTheTargetIsAtLeastTheApplicationsVersion) {
    struct Case {
        std::string target;
        std::string application;
        bool remote;
    };
    const Case cases[] = {
        {"1.4.0", "1.4.0", true},       {"1.3.9", "1.4.0", false},
        {"1.4", "1.4.0", false},                                  // the shorter version is older
        {"1.4.0", "1.4", true},         {"1.10", "1.9.5", true},  // components compare as numbers
        {"2.0", "1.99.99.99", true},    {"", "1.4.0", false},
        {"latest", "1.4.0", false},      // a target that is no version closes the gate
        {"1.4.0", "1.4.0-beta", false},  // and so does an application version that is none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target + " vs " + c.application);
        // Replaces the fixture's version for one pass of the loop.
        engine::ScopedApplicationVersion application(c.application);
        // The target is pasted into the JSON as it is, so a case must not hold characters that
        // need escaping, such as quotes.
        Activate(R"({"target_application_version": ")" + c.target + R"(", "in_game_booster_multiplier": 7})");
        // Each case needs empty caches. The fixture's service would keep the 7 read in the first
        // case and return it in the cases where the gate is closed.
        data::ConfigValuesService fresh(defaults, remote);
        EXPECT_EQ(fresh.UseRemoteValues(), c.remote);
        // 7 is the remote value and 2 the built-in one. This read asks the gate a second time, so
        // the two cases with a bad version would log four warnings if each closed gate were
        // reported; the count below expects two.
        EXPECT_EQ(fresh.GetIntValue(RemoteConfigKeys::InGameBoosterMultiplier), c.remote ? 7 : 2);
    }
    // A version that does not parse is reported once per text, not at every read.
    EXPECT_EQ(log.Sink().Messages(engine::LogLevel::Warning).size(), 2u);
    EXPECT_TRUE(
        log.Sink().Contains(engine::LogLevel::Warning,
                            "The remote value of key target_application_version is not a version, built-in values"));
    EXPECT_TRUE(
        log.Sink().Contains(engine::LogLevel::Warning, "The application version \"1.4.0-beta\" is not a version"));
}

TEST_F(DataRemoteConfigValues, WithoutATargetVersionEveryKeyKeepsItsBuiltInValue) {
    service.InitializeDefaultValue();
    // The SDK now holds other values for both keys, so reading 2 and "1" shows that the closed
    // gate keeps them out.
    Activate(R"({"in_game_booster_multiplier": 7, "download_asset_version": "9"})");
    EXPECT_EQ(service.GetIntValue(RemoteConfigKeys::InGameBoosterMultiplier), 2);
    EXPECT_EQ(service.GetStringValue(RemoteConfigKeys::DownloadAssetBundleVersion), "1");
}

// No document is activated and the SDK is given no defaults, so there is no target version and the
// reads come from the table.
TEST_F(DataRemoteConfigValues, BuiltInValuesConvertToTheAskedType) {
    EXPECT_EQ(service.GetDoubleValue(RemoteConfigKeys::InGameTimePerLevelPhase1Ratio), 0.5);
    EXPECT_EQ(service.GetDoubleValue(RemoteConfigKeys::InGameTimePerLevelPhase2Ratio), 0.25);
    EXPECT_EQ(service.GetDoubleValue(RemoteConfigKeys::InGameToolSpeedPriceRatio), 4.0);
    // One entry is read as three types. Each read has its own cache and conversion, so none of
    // them depends on the order of these lines.
    EXPECT_EQ(service.GetIntValue(RemoteConfigKeys::AdInterstitialMinDelay), 30);
    EXPECT_EQ(service.GetDoubleValue(RemoteConfigKeys::AdInterstitialMinDelay), 30.0);
    EXPECT_EQ(service.GetStringValue(RemoteConfigKeys::AdInterstitialMinDelay), "30");
    EXPECT_EQ(service.GetLongValue(RemoteConfigKeys::InGameTimePerLevelTargetAtEquilibrium), 600);
    EXPECT_EQ(service.GetDoubleValue(RemoteConfigKeys::InGameTimePerLevelTargetAtEquilibrium), 600.0);
    EXPECT_EQ(service.GetStringValue(RemoteConfigKeys::DownloadAssetBundleVersion), "1");
    EXPECT_EQ(service.GetStringValue(RemoteConfigKeys::SoftCurrencyWelcomePack), "0");
    EXPECT_TRUE(service.GetBoolValue(RemoteConfigKeys::AdInterstitialSplashToInGameEnabled));
    EXPECT_FALSE(service.GetBoolValue(RemoteConfigKeys::SoftCurrencyWelcomePack));  // zero
    EXPECT_TRUE(service.GetBoolValue(RemoteConfigKeys::RateApplicationReminderFrequency));

    // A key the table does not know, or an entry that is not of the asked kind, is a programming error.
    EXPECT_THROW(service.GetIntValue("in_game_booster_time_between_booster_max"), framework::KeyNotFoundException);
    EXPECT_THROW(service.GetLongValue(RemoteConfigKeys::UserAttributesIncreasePickSpeed), framework::FormatException);
    EXPECT_THROW(service.GetDoubleValue(RemoteConfigKeys::AdsFrictionless), framework::FormatException);
    // The entry is the text "1". For text, ToBoolean takes only the words true and false, so it
    // throws where a numeric 1 would give true.
    EXPECT_THROW(service.GetBoolValue(RemoteConfigKeys::DownloadAssetBundleVersion), framework::FormatException);
}

TEST(DataRemoteConfigConversions, DoublesRoundToTheNearestIntegerHalvesToEven) {
    namespace conv = data::remote_config_conversions;
    // The exact halves go to the even neighbour: -3.5 gives -4, which is already even, and -2.5
    // gives -2. The values 2.4999 and 2.5001 lie just beside a half and round the usual way. At
    // 1e15 a double still holds .5 exactly, so the last case is a true half as well.
    const std::pair<double, std::int64_t> cases[] = {
        {30.0, 30}, {0.5, 0},    {1.5, 2},    {2.5, 2},  {-2.5, -2},
        {-3.5, -4}, {2.4999, 2}, {2.5001, 3}, {-0.4, 0}, {1e15 + 0.5, 1'000'000'000'000'000}};
    for (const auto& [value, rounded] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(conv::RoundHalfToEven(value), rounded);
    }
    EXPECT_EQ(conv::RoundHalfToEven(std::nan("")), std::nullopt);
    // 9.3e18 lies above 2^63, which is about 9.22e18. The next line takes -2^63, the lowest value
    // that still fits.
    EXPECT_EQ(conv::RoundHalfToEven(9.3e18), std::nullopt);
    EXPECT_EQ(conv::RoundHalfToEven(-9223372036854775808.0), INT64_MIN);
    // 3e9 fits 64 bits but exceeds 2147483647, so the 32-bit check is what throws.
    EXPECT_THROW(conv::ToInt32("k", data::RemoteConfigDefaultValue(3e9)), framework::FormatException);
    EXPECT_EQ(conv::ToInt32("k", data::RemoteConfigDefaultValue(-2.5)), -2);
    EXPECT_EQ(conv::ToBoolean("k", data::RemoteConfigDefaultValue(std::string(" True "))), true);
    EXPECT_EQ(conv::ToText(data::RemoteConfigDefaultValue(false)), "false");
}

// A culture that writes "0,25": what a conversion through the locale would produce.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3 asks for groups of three digits, so a stream using this facet
    // would write 1250.5 as 1.250,5.
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(DataRemoteConfigValues, NumbersReadTheSameInEveryCulture) {
    const engine::ScopedCulture culture("fr-FR");
    // The locale owns the facet made with new and deletes it when the last locale that uses it is
    // gone, so there is no delete here.
    const engine::ScopedGlobalLocale locale(std::locale(std::locale::classic(), new CommaDecimals));

    service.InitializeDefaultValue();
    // Asks the SDK directly, to check the text it makes of a default that came from the table.
    EXPECT_EQ(remote->GetString(RemoteConfigKeys::AdInterstitialMinDelay), "30");
    // These two keys are not read again after the activation below, because their cached doubles
    // would hide whatever the new document says.
    EXPECT_EQ(service.GetDoubleValue(RemoteConfigKeys::InGameTimePerLevelPhase3Ratio), 0.25);
    EXPECT_EQ(service.GetDoubleValue(RemoteConfigKeys::AdInterstitialMinDelay), 30.0);

    // The same through the remote source, where a comma only groups digits.
    Activate(R"({"target_application_version": "9.0", "in_game_time_per_level_phase_1_ratio": "0.75",
                 "in_game_time_per_level_tool_level_ratio_importance": "1,250.5"})");
    EXPECT_EQ(service.GetDoubleValue(RemoteConfigKeys::InGameTimePerLevelPhase1Ratio), 0.75);
    EXPECT_EQ(service.GetDoubleValue(RemoteConfigKeys::InGameTimePerLevelToolLevelRatioImportance), 1250.5);
}

TEST_F(DataRemoteConfigValues, RemoteValuesReadThroughTheSdkAndKeysItLacksFallBackToTheTable) {
    service.InitializeDefaultValue();
    // The target equals the application version, the lowest target that opens the gate. Numbers
    // come both quoted and bare, and 2e-1 checks the exponent form.
    Activate(R"({"target_application_version": "1.4.0", "in_game_booster_multiplier": "5",
                 "ad_interstitial_min_delay": 45.5, "end_game_bonus_divider": 3, "ads_frictionless": "false",
                 "download_asset_version": "12", "in_game_time_per_level_phase_2_ratio": 2e-1})");
    EXPECT_EQ(service.GetIntValue(RemoteConfigKeys::InGameBoosterMultiplier), 5);
    EXPECT_EQ(service.GetDoubleValue(RemoteConfigKeys::AdInterstitialMinDelay), 45.5);
    EXPECT_EQ(service.GetLongValue(RemoteConfigKeys::EndGameBonusDivider), 3);
    EXPECT_FALSE(service.GetBoolValue(RemoteConfigKeys::AdsFrictionless));
    EXPECT_EQ(service.GetStringValue(RemoteConfigKeys::DownloadAssetBundleVersion), "12");
    EXPECT_EQ(service.GetDoubleValue(RemoteConfigKeys::InGameTimePerLevelPhase2Ratio), 0.2);
    // Left out by the server: the SDK answers with the default it was given, which is the table's.
    EXPECT_EQ(service.GetDoubleValue(RemoteConfigKeys::InGameTimePerLevelPhase1Ratio), 0.5);
    // This key and the next are also absent from the document, so they rely on the
    // InitializeDefaultValue call at the top in the same way.
    EXPECT_EQ(service.GetIntValue(RemoteConfigKeys::AdInterstitialMaxAttemptsInDelay), 1);
    EXPECT_EQ(service.GetStringValue(RemoteConfigKeys::MissionsConfiguration),
              data::RemoteConfigDefaultValuesService::MissionsConfigurationJson);
    // Known to neither: still a programming error.
    EXPECT_THROW(service.GetBoolValue("no_such_key"), framework::KeyNotFoundException);
    // A key that the server leaves out is no fault of a value, so nothing is logged for it; the
    // unknown key throws instead of warning.
    EXPECT_TRUE(log.Sink().Messages(engine::LogLevel::Warning).empty());
}

TEST_F(DataRemoteConfigValues, ARemoteValueThatDoesNotFitItsTypeGivesTheBuiltInValueAndAWarningNamingTheKey) {
    service.InitializeDefaultValue();
    // Each entry fails in its own way: plain text, 2^32 for a 32-bit read, a number beyond 64
    // bits, a number with a trailing letter, a fraction read as an integer, a word that is no
    // boolean, and a NaN.
    Activate(R"({"target_application_version": "1.4.0",
                 "in_game_booster_multiplier": "secret-1",
                 "in_game_diamond_bonus_value": 4294967296,
                 "end_game_rewarded_multiplier": 99999999999999999999,
                 "in_game_tool_speed_price_ratio": "4,0.5x",
                 "ad_interstitial_min_delay": "30.5",
                 "ads_frictionless": "maybe",
                 "in_game_time_per_level_phase_1_ratio": "NaN"})");
    EXPECT_EQ(service.GetIntValue(RemoteConfigKeys::InGameBoosterMultiplier), 2);
    EXPECT_EQ(service.GetIntValue(RemoteConfigKeys::InGameDiamondBonusValue), 5);  // beyond 32 bits
    EXPECT_EQ(service.GetLongValue(RemoteConfigKeys::EndGameRewardedMultiplier), 2);
    EXPECT_EQ(service.GetDoubleValue(RemoteConfigKeys::InGameToolSpeedPriceRatio), 4.0);
    // Rounding 30.5 half to even would give 30 too, so the value alone does not prove the
    // fallback. The warning expected for this key below does.
    EXPECT_EQ(service.GetIntValue(RemoteConfigKeys::AdInterstitialMinDelay), 30);
    EXPECT_EQ(service.GetDoubleValue(RemoteConfigKeys::AdInterstitialMinDelay), 30.5);  // its own reading
    EXPECT_TRUE(service.GetBoolValue(RemoteConfigKeys::AdsFrictionless));
    EXPECT_EQ(service.GetDoubleValue(RemoteConfigKeys::InGameTimePerLevelPhase1Ratio), 0.5);

    const auto warnings = log.Sink().Messages(engine::LogLevel::Warning);
    // Eight reads give seven warnings: the double reading of ad_interstitial_min_delay is the one
    // that succeeds.
    ASSERT_EQ(warnings.size(), 7u);
    for (const char* key : {"in_game_booster_multiplier", "in_game_diamond_bonus_value", "end_game_rewarded_multiplier",
                            "in_game_tool_speed_price_ratio", "ad_interstitial_min_delay", "ads_frictionless",
                            "in_game_time_per_level_phase_1_ratio"}) {
        EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Warning, std::string("key ") + key + " is not")) << key;
    }
    // The warning may name the key and the type but must not carry the remote text.
    EXPECT_FALSE(log.Sink().Contains(engine::LogLevel::Warning, "secret-1"));
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Warning, "in_game_diamond_bonus_value is not a 32-bit integer"));
}

TEST_F(DataRemoteConfigValues, TheFirstReadOfAKeyAsATypeFixesItForTheProcess) {
    service.InitializeDefaultValue();
    Activate(R"({"target_application_version": "2.0", "ad_interstitial_min_delay": "40"})");
    EXPECT_EQ(service.GetIntValue(RemoteConfigKeys::AdInterstitialMinDelay), 40);

    Activate(R"({"target_application_version": "2.0", "ad_interstitial_min_delay": "50"})");
    // The cached 40 wins over the new 50. The key has not been read as a double before, so the
    // next line still sees the new document.
    EXPECT_EQ(service.GetIntValue(RemoteConfigKeys::AdInterstitialMinDelay), 40);
    EXPECT_EQ(service.GetDoubleValue(RemoteConfigKeys::AdInterstitialMinDelay), 50.0);  // another type, another cache

    Activate("{}");  // the gate closes: cached values stay
    EXPECT_EQ(service.GetIntValue(RemoteConfigKeys::AdInterstitialMinDelay), 40);
    // This is the key's first read as a 64-bit integer and it happens with the gate closed, so it
    // takes the table's 30, although the caches of the other two types hold 40 and 50.
    EXPECT_EQ(service.GetLongValue(RemoteConfigKeys::AdInterstitialMinDelay), 30);
}

}  // namespace
