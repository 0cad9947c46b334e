/*
 * Drives the controller through a real container, with a fake fetcher, a virtual clock and a
 * hand-stepped frame loop. Each test sets the fetcher's behaviour or the reachability, sends a
 * request through a subject, steps the loop and checks the number of answers and the booster
 * multiplier. The multiplier shows which source is active: 2 is built in and 7 comes from the
 * fetched document.
 */
#include "data/remote_config/remote_config_controller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "data/remote_config/config_values_service.h"
#include "data/remote_config/remote_config_default_values_service.h"
#include "data/remote_config/remote_config_keys.h"
#include "data/remote_config/remote_config_service_installer.h"
#include "framework/config_assets.h"
#include "platform/di/container.h"
#include "platform/engine/application.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_network.h"
#include "platform/engine/testing/scoped_time.h"
#include "platform/sdk/testing/fake_remote_config_fetcher.h"

namespace {

using namespace std::chrono_literals;
using Behaviour = sdk::testing::FakeRemoteConfigFetcher::Behaviour;
using gameplay::RemoteConfigInitializedInfo;
using gameplay::WantToInitializeRemoteConfigInfo;

constexpr const char* kRemoteDocument = R"({"target_application_version": "9.0", "in_game_booster_multiplier": 7})";

// The constructor binds what the controller needs before starting the container, then counts the
// answers through the same interface other code would resolve.
class DataRemoteConfigController : public ::testing::Test {
protected:
    DataRemoteConfigController() {
        framework::KeyValueValueUnion host;
        // The default-values service reads the bundle storage root from this asset; without the
        // key, building the table throws KeyNotFoundException.
        host.key = std::string(data::RemoteConfigDefaultValuesService::BundleStorageHostKey);
        host.value->stringValue = "https://bundles.test/";
        container.Install<framework::GlobalConfigInstallerSO>(
            std::make_shared<framework::CommonConfigScriptableObject>(std::vector{host}));
        container.Bind<rx::IObservable<WantToInitializeRemoteConfigInfo>>().FromInstance(requests);
        // Binding this instance makes the controller use it instead of the program's default one,
        // so the tests can look at the same SDK state.
        container.BindInstance(remote);
        container.Install<data::RemoteConfigServiceInstaller>();
        container.Install<data::RemoteConfigInstaller>();
        container.Start();
        answers = container.Resolve<rx::IObservable<RemoteConfigInitializedInfo>>();
        counting = rx::From(answers).Subscribe([this](const RemoteConfigInitializedInfo&) { ++answered; });
    }

    // Builds a new service on every call, over the container's table and the controller's SDK
    // instance, so the result reflects what is active at that moment.
    int BoosterMultiplier() {
        return data::ConfigValuesService(container.Resolve<data::IRemoteConfigDefaultValuesService>(), remote)
            .GetIntValue(data::RemoteConfigKeys::InGameBoosterMultiplier);
    }

    // Members are destroyed in reverse order, so the subscription and the container go before the
    // log capture, the loop and the clock.
    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    engine::ScopedLogCapture log;
    // A plain subject keeps nothing for late subscribers, so a request counts only once the
    // container has been started.
    std::shared_ptr<rx::Subject<WantToInitializeRemoteConfigInfo>> requests =
        std::make_shared<rx::Subject<WantToInitializeRemoteConfigInfo>>();
    // Shared with the SDK instance, so a test can change its behaviour between requests.
    std::shared_ptr<sdk::testing::FakeRemoteConfigFetcher> fetcher =
        std::make_shared<sdk::testing::FakeRemoteConfigFetcher>();
    std::shared_ptr<sdk::RemoteConfig> remote =
        std::make_shared<sdk::RemoteConfig>(fetcher, sdk::RemoteConfigSettings{"https://config.test/values.json"});
    di::Container container;
    std::shared_ptr<rx::IObservable<RemoteConfigInitializedInfo>> answers;
    rx::Subscription counting;
    int answered = 0;
};

TEST_F(DataRemoteConfigController, HandsOverTheDefaultsFetchesActivatesAndAnswers) {
    fetcher->document = kRemoteDocument;
    requests->OnNext({});
    // The defaults are with the SDK at once; the answer waits for the fetch.
    EXPECT_EQ(remote->GetValue(data::RemoteConfigKeys::InGameBoosterMultiplier),
              (sdk::ConfigValue{"2", sdk::ValueSource::Default}));
    // The table holds the double 30.0, and the SDK receives it as the text 30, without a fraction.
    EXPECT_EQ(remote->GetValue(data::RemoteConfigKeys::AdInterstitialMinDelay).StringValue, "30");
    EXPECT_EQ(answered, 0);
    loop.StepFrames(3, 10ms);
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(fetcher->urls, std::vector<std::string>{"https://config.test/values.json"});
    EXPECT_EQ(BoosterMultiplier(), 7);
    // Runs well past the three-second limit, to show that Take(1) lets the race answer only once.
    loop.StepFor(5s, 100ms);
    EXPECT_EQ(answered, 1);  // the losing timer does nothing
}

TEST_F(DataRemoteConfigController, AFailedFetchIsLoggedAndStillAnswered) {
    fetcher->behaviour = Behaviour::Fail;
    requests->OnNext({});
    loop.StepFrames(3, 10ms);
    EXPECT_EQ(answered, 1);
    // The part after the colon is the message of the fake's exception, as MessageOf extracts it.
    EXPECT_EQ(
        log.Sink().Messages(engine::LogLevel::Warning),
        std::vector<std::string>{"Exception Handled when trying to fetch Remote Config : The fake server is down"});
    // Nothing was fetched, so activation leaves the built-in 2 in place.
    EXPECT_EQ(BoosterMultiplier(), 2);
}

TEST_F(DataRemoteConfigController, OfflineItAnswersWithinTheRequestWithoutFetching) {
    // Has to be in place before the request, because the controller checks reachability each time
    // one arrives.
    engine::ScopedInternetReachability offline(engine::NetworkReachability::NotReachable);
    requests->OnNext({});
    // The loop has not been stepped, so the answer was sent from inside OnNext.
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(fetcher->urls.empty());
    EXPECT_EQ(remote->GetValue(data::RemoteConfigKeys::InGameBoosterMultiplier).Source, sdk::ValueSource::Default);
}

TEST_F(DataRemoteConfigController, AFetchThatNeverCompletesIsAnsweredAfterThreeSeconds) {
    fetcher->behaviour = Behaviour::Never;
    loop.Step(0ms);
    requests->OnNext({});
    // 29 steps of 100 ms stop just short of FetchTimeout; the next step reaches 3000 ms and lets
    // the timer win.
    loop.StepFor(2900ms, 100ms);
    EXPECT_EQ(answered, 0);
    loop.Step(100ms);
    EXPECT_EQ(answered, 1);
    // Only the Catch branch logs, so a timeout passes without a warning.
    EXPECT_TRUE(log.Sink().Messages(engine::LogLevel::Warning).empty());
}

TEST_F(DataRemoteConfigController, ALateFetchIsActivatedOnlyByALaterRequestEvenOneWhoseFetchFails) {
    fetcher->behaviour = Behaviour::Hold;
    requests->OnNext({});
    // 30 steps of 100 ms reach the limit while the fetch is still held, which produces the first
    // answer.
    loop.StepFor(3s, 100ms);
    EXPECT_EQ(answered, 1);

    // The race is already decided, so this completion reaches the SDK but adds no answer.
    fetcher->CompleteHeld(kRemoteDocument);
    loop.StepFrames(3, 10ms);
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(BoosterMultiplier(), 2);  // fetched, not active

    // The second fetch brings nothing, yet its request still calls Activate, which picks up the
    // document left from the first. That is why the multiplier changes from 2 to 7.
    fetcher->behaviour = Behaviour::Fail;
    requests->OnNext({});
    loop.StepFrames(3, 10ms);
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(BoosterMultiplier(), 7);
}

TEST_F(DataRemoteConfigController, ALaterSubscriberReceivesEveryAnswerSentSoFar) {
    engine::ScopedInternetReachability offline(engine::NetworkReachability::NotReachable);
    requests->OnNext({});
    requests->OnNext({});
    int late = 0;
    // Both answers are replayed during Subscribe, with no step of the loop in between.
    auto subscription = rx::From(answers).Subscribe([&](const RemoteConfigInitializedInfo&) { ++late; });
    EXPECT_EQ(late, 2);
    // The interface and the concrete class must resolve to one object. The interface is a virtual
    // base, and C++ does not allow static_cast down from one, hence the dynamic_cast.
    EXPECT_EQ(container.Resolve<data::RemoteConfigController>().get(),
              dynamic_cast<data::RemoteConfigController*>(answers.get()));
}

TEST_F(DataRemoteConfigController, DisposingTheContainerStopsARunningStep) {
    fetcher->behaviour = Behaviour::Never;
    requests->OnNext({});
    // Both the fetch and the timer are pending here. The counting subscription is still held by
    // the fixture, so a late answer would be noticed.
    container.Dispose();
    loop.StepFor(5s, 100ms);
    EXPECT_EQ(answered, 0);
}

}  // namespace
