/*
 * Runs RemoteConfig against a scripted fetcher, with virtual time and a frame loop that the tests
 * step by hand. A typical test sets the fetcher's behaviour and document, starts a fetch, steps
 * the loop so the outcome can arrive, and then checks the outcome, the values read and the effect
 * of Activate. The fixture holds the subscriptions, so a test can drop them all at once while the
 * fetch goes on. Two tests stand outside the fixture: one for the typed readings of a value, one
 * for the settings asset.
 */
#include "platform/sdk/remote_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/frame_loop.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_network.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/engine/testing/scoped_time.h"
#include "platform/sdk/testing/fake_remote_config_fetcher.h"

namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using Behaviour = sdk::testing::FakeRemoteConfigFetcher::Behaviour;

// What a fetch's observable delivered.
struct Outcome {
    bool succeeded = false;
    std::optional<std::string> error;
    // False means still pending: neither a value nor an error has arrived.
    bool Done() const { return succeeded || error.has_value(); }
};

class SdkRemoteConfig : public ::testing::Test {
protected:
    // The callbacks share ownership of the outcome, so a test may discard the returned pointer
    // while the fetch is still running. The default age of zero rules out a cached result, so a
    // plain Fetch() asks the fetcher again.
    std::shared_ptr<Outcome> Fetch(std::chrono::nanoseconds maxCacheAge = 0s) {
        auto outcome = std::make_shared<Outcome>();
        subscriptions.Add(remote->FetchAsync(maxCacheAge)
                              .Subscribe([outcome](const rx::Unit&) { outcome->succeeded = true; },
                                         [outcome](std::exception_ptr error) {
                                             try {
                                                 std::rethrow_exception(error);
                                             } catch (const sdk::FetchError& fetchError) {
                                                 outcome->error = fetchError.what();
                                             } catch (...) {
                                                 // Kept as a text that none of the expected messages
                                                 // contains, so an error of the wrong type fails the
                                                 // check instead of escaping the callback.
                                                 outcome->error = "not a FetchError";
                                             }
                                         }));
        return outcome;
    }

    // Fetches `document` and activates it.
    void FetchAndActivate(const std::string& document) {
        // Both settings stay on the fetcher after this helper returns; later fetches of the same
        // test use them until it changes them.
        fetcher->behaviour = Behaviour::Succeed;
        fetcher->document = document;
        auto outcome = Fetch();
        loop.Step(10ms);
        // A failed ASSERT leaves only this helper, not the test that called it, which then goes on
        // with whatever values are active.
        ASSERT_TRUE(outcome->succeeded);
        ASSERT_TRUE(remote->Activate());
    }

    // Members are destroyed in reverse order, so the RemoteConfig goes first, while the loop and
    // the virtual time it runs on still exist. The fetcher must stay above it because its
    // initializer uses it.
    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    engine::ScopedLogCapture log;
    rx::CompositeDisposable subscriptions;
    std::shared_ptr<sdk::testing::FakeRemoteConfigFetcher> fetcher =
        std::make_shared<sdk::testing::FakeRemoteConfigFetcher>();
    std::shared_ptr<sdk::RemoteConfig> remote =
        std::make_shared<sdk::RemoteConfig>(fetcher, sdk::RemoteConfigSettings{"https://config.test/values.json"});
};

TEST_F(SdkRemoteConfig, ReadsTheActiveValueElseTheDefaultElseNothing) {
    // "remote" has the default 1 and is fetched as 5, so reading 5 below shows that the active
    // value wins over the default.
    remote->SetDefaults({{"text", std::string("a")},
                         {"whole", std::int64_t{30}},
                         {"ratio", 0.25},
                         {"flag", true},
                         {"delay", 30.0},
                         {"remote", std::int64_t{1}}});
    FetchAndActivate(R"({"remote": 5, "only_remote": "x"})");

    EXPECT_EQ(remote->GetValue("remote"), (sdk::ConfigValue{"5", sdk::ValueSource::Remote}));
    EXPECT_EQ(remote->GetValue("only_remote"), (sdk::ConfigValue{"x", sdk::ValueSource::Remote}));
    EXPECT_EQ(remote->GetValue("text"), (sdk::ConfigValue{"a", sdk::ValueSource::Default}));
    EXPECT_EQ(remote->GetValue("missing"), (sdk::ConfigValue{"", sdk::ValueSource::Static}));

    // Defaults are held as the invariant text of their value.
    EXPECT_EQ(remote->GetString("ratio"), "0.25");
    // The double 30.0 is held without its fraction; a fetched text "30.0" would stay as written
    // and have no long reading.
    EXPECT_EQ(remote->GetString("delay"), "30");
    EXPECT_EQ(remote->GetString("flag"), "true");
    EXPECT_EQ(remote->GetLong("whole"), 30);
    EXPECT_EQ(remote->GetDouble("delay"), 30.0);
    EXPECT_EQ(remote->GetBool("flag"), true);
    EXPECT_EQ(remote->GetLong("missing"), std::nullopt);
    EXPECT_EQ(remote->GetBool("missing"), std::nullopt);
}

TEST(SdkRemoteConfigValue, TypedReadingsOfAText) {
    struct Case {
        std::string text;
        std::optional<std::int64_t> asLong;
        std::optional<std::int32_t> asInt;
        std::optional<bool> asBool;
    };
    // 4294967296 is 2^32, which fits 64 bits but not 32, so it has a long reading and no int one;
    // -2147483648 is the lowest 32-bit value and still has both. "2" is a number but none of the
    // boolean words.
    const Case cases[] = {
        {"1", 1, 1, true},
        {"0", 0, 0, false},
        {"TRUE", std::nullopt, std::nullopt, true},
        {"Off", std::nullopt, std::nullopt, false},
        {"yes", std::nullopt, std::nullopt, true},
        {"2", 2, 2, std::nullopt},
        {"4294967296", 4294967296, std::nullopt, std::nullopt},
        {"-2147483648", -2147483648LL, INT32_MIN, std::nullopt},
        {"30.0", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const sdk::ConfigValue value{c.text, sdk::ValueSource::Remote};
        EXPECT_EQ(value.LongValue(), c.asLong);
        EXPECT_EQ(value.IntValue(), c.asInt);
        EXPECT_EQ(value.BooleanValue(), c.asBool);
    }
    // The source decides before the text: even "30" has no reading when the value is static.
    EXPECT_EQ((sdk::ConfigValue{"30", sdk::ValueSource::Static}.LongValue()), std::nullopt);
}

TEST_F(SdkRemoteConfig, FetchedValuesWaitForActivateWhichReplacesTheActiveOnesWhole) {
    FetchAndActivate(R"({"a": "1", "b": "2"})");
    fetcher->document = R"({"a": "3"})";
    auto outcome = Fetch();
    EXPECT_FALSE(outcome->Done());  // never inside the call
    loop.Step(10ms);
    ASSERT_TRUE(outcome->succeeded);
    EXPECT_EQ(remote->GetString("a"), "1");
    EXPECT_TRUE(remote->Activate());
    EXPECT_EQ(remote->GetString("a"), "3");
    // "b" was active as "2", but the second document lacks it and it has no default, so nothing of
    // the old set is merged in.
    EXPECT_EQ(remote->GetValue("b").Source, sdk::ValueSource::Static);
    EXPECT_FALSE(remote->Activate());  // nothing new
    EXPECT_EQ(remote->LastFetch(), sdk::LastFetchStatus::Success);
}

TEST_F(SdkRemoteConfig, AFetchWithoutAUsableDocumentFailsAndKeepsWhatWasFetchedBefore) {
    FetchAndActivate(R"({"a": "kept"})");
    fetcher->document = R"({"a": "fetched"})";
    // These values stay waiting through all the failures below; the Activate at the end shows that
    // none of them cleared or replaced them.
    Fetch();
    loop.Step(10ms);  // fetched, not activated

    engine::ScopedInternetReachability reachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    struct Case {
        std::string name;
        std::function<void()> arrange;
        std::string message;
    };
    // Only the reachability and the settings are put back before each case, while the fetcher's
    // behaviour carries over. The order therefore matters: the failing transfer leaves Fail
    // switched on, and the malformed document has to switch it back to Succeed.
    const Case cases[] = {
        {"no address", [&] { remote->SetSettings({}); }, "No remote configuration address is configured"},
        {"other scheme", [&] { remote->SetSettings({"ftp://config.test/values.json"}); }, "not an http, https or file"},
        {"offline", [&] { reachability.Set(engine::NetworkReachability::NotReachable); },
         "The internet is not reachable"},
        {"transfer failed", [&] { fetcher->behaviour = Behaviour::Fail; }, "The fake server is down"},
        {"malformed document",
         [&] {
             fetcher->behaviour = Behaviour::Succeed;
             fetcher->document = R"({"a": )";
         },
         "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reachability.Set(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        remote->SetSettings({"https://config.test/values.json"});
        // Must follow the two resets above, which would otherwise undo what the case arranges.
        c.arrange();
        auto outcome = Fetch();
        EXPECT_FALSE(outcome->Done());
        loop.Step(10ms);
        // Fatal, because the next line dereferences the optional.
        ASSERT_TRUE(outcome->error.has_value());
        EXPECT_THAT(*outcome->error, HasSubstr(c.message));
        EXPECT_EQ(remote->LastFetch(), sdk::LastFetchStatus::Failure);
        EXPECT_EQ(remote->GetString("a"), "kept");
    }
    EXPECT_TRUE(remote->Activate());
    EXPECT_EQ(remote->GetString("a"), "fetched");
}

TEST_F(SdkRemoteConfig, IgnoredValuesAreReportedByKeyOnly) {
    FetchAndActivate(R"({"list": ["secret-value"], "n": 1})");
    // The quotes belong to the expected text: the key is logged in its quoted form.
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Warning, "\"list\""));
    EXPECT_FALSE(log.Sink().Contains(engine::LogLevel::Warning, "secret-value"));
    EXPECT_EQ(remote->GetString("n"), "1");
}

TEST_F(SdkRemoteConfig, ACachedResultIsTakenOnlyWithinTheMaximumAge) {
    FetchAndActivate(R"({"a": "1"})");
    loop.Step(5s);
    // The stored result is about 5 seconds old, well within the minute, so the fetch succeeds
    // without a second request.
    auto cached = Fetch(1min);
    loop.Step(10ms);
    EXPECT_TRUE(cached->succeeded);
    EXPECT_EQ(fetcher->urls.size(), 1u);
    // A cached success brings no new values, and the first ones were already activated, so nothing
    // is waiting.
    EXPECT_FALSE(remote->Activate());

    Fetch(0s);  // zero takes no cached result
    loop.Step(10ms);
    EXPECT_EQ(fetcher->urls.size(), 2u);
    loop.Step(2min);
    // The last success is now at least 2 minutes old, past the 1 minute allowed, so a third
    // request goes out.
    Fetch(1min);
    loop.Step(10ms);
    EXPECT_EQ(fetcher->urls.size(), 3u);
}

TEST_F(SdkRemoteConfig, ALateFetchStillStoresItsValuesUnlessANewerOneDid) {
    fetcher->behaviour = Behaviour::Hold;
    auto first = Fetch();
    subscriptions.Clear();  // the caller stops waiting; the fetch goes on
    EXPECT_EQ(fetcher->cancelled, 0);
    fetcher->CompleteHeld(R"({"a": "late"})");
    // No loop step is needed: completing the held fetch stores its values at once.
    EXPECT_TRUE(remote->Activate());
    EXPECT_EQ(remote->GetString("a"), "late");

    auto older = Fetch();
    // Affects the next fetch only; the older one is already held and stays so until CompleteHeld.
    fetcher->behaviour = Behaviour::Succeed;
    fetcher->document = R"({"a": "newer"})";
    Fetch();
    loop.Step(10ms);
    fetcher->CompleteHeld(R"({"a": "older"})");
    // Its values are dropped because the newer fetch has stored its own, yet its subscriber still
    // hears a success.
    EXPECT_TRUE(older->succeeded);
    EXPECT_TRUE(remote->Activate());
    EXPECT_EQ(remote->GetString("a"), "newer");
}

TEST_F(SdkRemoteConfig, DestroyingTheSdkCancelsItsFetches) {
    fetcher->behaviour = Behaviour::Hold;
    auto outcome = Fetch();
    EXPECT_EQ(remote->FetchesInFlight(), 1u);
    remote.reset();
    EXPECT_EQ(fetcher->cancelled, 1);
    // Completing after the cancel must reach nobody: the outcome gets neither a value nor an
    // error.
    fetcher->CompleteHeld("{}");
    EXPECT_FALSE(outcome->Done());
}

TEST(SdkRemoteConfigSettings, ReadFromTheSettingsAssetOrNone) {
    engine::ScopedTempAssetsFolder assets;
    engine::ScopedLogCapture log;
    EXPECT_EQ(sdk::LoadRemoteConfigSettings(), sdk::RemoteConfigSettings{});
    // A missing asset is a normal setup and logs nothing, unlike the unreadable one further down.
    EXPECT_TRUE(log.Sink().Lines().empty());

    assets.WriteFile("config/remote_config.json", R"({"fetchUrl": "https://config.test/values.json"})");
    EXPECT_EQ(sdk::LoadRemoteConfigSettings(), sdk::RemoteConfigSettings{"https://config.test/values.json"});

    // Valid JSON, but the address is a number instead of a string, which counts as unreadable: an
    // error is logged and the settings stay empty.
    assets.WriteFile("config/broken.json", R"({"fetchUrl": 5})");
    EXPECT_EQ(sdk::LoadRemoteConfigSettings("config/broken.json"), sdk::RemoteConfigSettings{});
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "Remote config settings could not be read"));
}

}  // namespace
