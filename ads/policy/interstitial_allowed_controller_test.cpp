/*
 * Checks the answers of the interstitial controller over a scripted course of time. The table test
 * puts fakes around the real controller and configuration service, feeds in a catalogue and one
 * save, then moves a virtual clock from step to step and asks, reports a result or signals the
 * configuration. State carries over between the steps of a case, so their order matters. A
 * separate test reads the controller's properties to follow the level index and the attempt count.
 */
#include "ads/policy/interstitial_allowed_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ads/testing/ad_fakes.h"
#include "ads/testing/remote_values.h"
#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_save_data.h"
#include "data/save/testing/save_fakes.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/engine/testing/scoped_network.h"
#include "platform/engine/testing/scoped_time.h"

namespace ads {
namespace {

using namespace std::chrono_literals;
using Controller =
    InterstitialAllowedController<levels::LevelConfigData, levels::CategoryConfigurationData, levels::LevelSaveData>;
using Save = data::UserSaveData<levels::LevelSaveData>;

class FakeLastSaveStream final : public data::ILastUserSaveDataStream<levels::LevelSaveData> {
public:
    rx::ReplaySubject<data::UserSaveDataPtr<levels::LevelSaveData>> saves{1};
    rx::Subscription Subscribe(rx::ObserverPtr<data::UserSaveDataPtr<levels::LevelSaveData>> observer) override {
        return saves.Subscribe(std::move(observer));
    }
};

// Three levels, at catalogue indices 1 to 3.
std::shared_ptr<data::testing::Catalogue> ThreeLevels() {
    std::vector<std::shared_ptr<data::testing::Level>> levels;
    for (int index = 1; index <= 3; ++index) {
        levels.push_back(std::make_shared<data::LevelConfiguration<levels::LevelConfigData>>(
            index, "level-" + std::to_string(index), "c1", levels::LevelConfigData{}, false, 0, false));
    }
    return data::testing::MakeCatalogue(levels);
}

// One step of a pacing scenario, `at` seconds of real time after the start.
struct Step {
    enum Kind { Ask, AskSwitchedOff, Completed, Failed, RemoteReady } kind;
    double at;
    // Read for Ask alone; AskSwitchedOff has to be refused in any case.
    bool expected = false;
};

struct PacingCase {
    std::string name;
    std::string remoteValues;     // members of the remote document
    std::string lastCompletedId;  // "" for a fresh player
    std::vector<Step> steps;
};

// GoogleTest finds this by argument lookup and prints the case name in place of the raw bytes of
// the struct.
void PrintTo(const PacingCase& c, std::ostream* out) {
    *out << c.name;
}

class AdsInterstitialPacing : public ::testing::TestWithParam<PacingCase> {
protected:
    engine::ScopedVirtualTime time;
    engine::ScopedInternetReachability reachability{engine::NetworkReachability::ReachableViaLocalAreaNetwork};
    engine::FrameLoop loop;
};

TEST_P(AdsInterstitialPacing, AnswersByFlagDelayAttemptsAndProgress) {
    const PacingCase& c = GetParam();
    // The values can be read from here on, with or without a RemoteReady step. A case without that
    // step still uses its maximum of 3: the last show time stays 0, questions at 5 and 6 s are
    // refused and the third, at 7 s, is allowed.
    auto values = testing::RemoteValues(loop, c.remoteValues);
    auto saves = std::make_shared<FakeLastSaveStream>();
    auto catalogue = std::make_shared<data::testing::FakeGameConfigurationStream>();
    auto results = testing::MakeSubject<IAdInterstitialResultStream>();
    auto remoteReady = testing::MakeSubject<rx::IObservable<gameplay::RemoteConfigInitializedInfo>>();
    di::Container container;
    // The values are the test's: the container does not inject them.
    container.Bind<data::IConfigValuesService>().FromMethod(
        [values]() -> std::shared_ptr<data::IConfigValuesService> { return values; });
    container.Bind<data::ILastUserSaveDataStream<levels::LevelSaveData>>().FromInstance(saves);
    container.Bind<data::IGameConfigurationStream<levels::LevelConfigData, levels::CategoryConfigurationData>>()
        .FromInstance(catalogue);
    container.Bind<IAdInterstitialResultStream>().FromInstance(results);
    container.Bind<rx::IObservable<gameplay::RemoteConfigInitializedInfo>>().FromInstance(remoteReady);
    framework::DiContainerExtensions::BindController<Controller>(container);
    container.Start();
    auto service = container.Resolve<IInterstitialAllowedService>();

    catalogue->catalogues.OnNext(ThreeLevels());
    // The level index is set once both the catalogue and the save are in. With level-2 and a
    // minimum of 3 the check is 3 <= 2 + 1 and passes; with level-1 it is 3 <= 1 + 1 and fails.
    // level-9 is not in the catalogue and counts as 0.
    saves->saves.OnNext(std::make_shared<Save>(Save::Dictionary{}, c.lastCompletedId));

    const double start = loop.RealtimeSinceStartup();
    for (const Step& step : c.steps) {
        // Frames of half a second reach step times such as 30.5; the small tolerance keeps a
        // rounding error from adding one more frame.
        while (loop.RealtimeSinceStartup() - start + 1e-6 < step.at)
            loop.Step(500ms);
        SCOPED_TRACE(::testing::Message() << "at " << step.at << " s");
        switch (step.kind) {
            case Step::Ask:
                // With a maximum of 3 and a show completed at 1 s, questions at 2 and 3 s are
                // attempts 1 and 2 and are refused; the one at 4 s is attempt 3 and is allowed
                // although the delay still runs.
                EXPECT_EQ(service->CanShowInterstitialWithConfigKey("ad_interstitial_splash_to_ingame_enabled"),
                          step.expected);
                break;
            case Step::AskSwitchedOff:
                // Refused at the flag, before the count. With a maximum of 2, two such questions
                // leave the count at 0, so the Ask at 4 s is attempt 1 and is refused, and the one
                // at 5 s is attempt 2 and is allowed.
                EXPECT_FALSE(service->CanShowInterstitialWithConfigKey("ad_interstitial_endgame_to_splash_enabled"));
                break;
            case Step::Completed:
                // Sets the count to 0 and the last show to now. After a show at 1 s, a question at
                // 30.5 s is refused with 29.5 s gone, and one at 31.5 s is allowed on attempt 2 of
                // 3, so by the delay alone.
                results->Emit(AdInterstitialResultType::Completed);
                break;
            case Step::Failed:
                // Any result but Completed leaves count and time as they are.
                results->Emit(AdInterstitialResultType::Error);
                break;
            case Step::RemoteReady:
                // With a delay of 10 s the last show moves to -10, so the question at 2 s finds
                // the delay over and is allowed on attempt 2 of 3.
                remoteReady->Emit();
                break;
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, AdsInterstitialPacing, ::testing::Values(
    // With the defaults the delay never blocks: one attempt already reaches the maximum.
    PacingCase{"DefaultsNeverWait", "", "level-1",
               {{Step::RemoteReady, 0}, {Step::Ask, 1, true}, {Step::Completed, 2}, {Step::Ask, 3, true}, {Step::Ask, 4, true}}},
    PacingCase{"AttemptsWithinTheDelay", "\"ad_interstitial_max_attempts_in_delay\": 3", "level-1",
               {{Step::RemoteReady, 0}, {Step::Completed, 1}, {Step::Ask, 2, false}, {Step::Ask, 3, false},
                {Step::Ask, 4, true}, {Step::Ask, 5, true}}},
    PacingCase{"TheDelayOver", "\"ad_interstitial_max_attempts_in_delay\": 3", "level-1",
               {{Step::RemoteReady, 0}, {Step::Completed, 1}, {Step::Ask, 30.5, false}, {Step::Ask, 31.5, true}}},
    PacingCase{"AFailedInterstitialStartsNoDelay", "\"ad_interstitial_max_attempts_in_delay\": 3", "level-1",
               {{Step::RemoteReady, 0}, {Step::Failed, 1}, {Step::Ask, 2, true}}},
    PacingCase{"ASwitchedOffChangeIsNoAttempt", "\"ad_interstitial_max_attempts_in_delay\": 2", "level-1",
               {{Step::RemoteReady, 0}, {Step::Completed, 1}, {Step::AskSwitchedOff, 2}, {Step::AskSwitchedOff, 3},
                {Step::Ask, 4, false}, {Step::Ask, 5, true}}},
    PacingCase{"BeforeTheRemoteConfigurationTheDelayRunsFromTheStart", "\"ad_interstitial_max_attempts_in_delay\": 3", "level-1",
               {{Step::Ask, 5, false}, {Step::Ask, 6, false}, {Step::Ask, 7, true}}},
    PacingCase{"TheRemoteConfigurationPutsTheLastShowOneDelayBack", "\"ad_interstitial_max_attempts_in_delay\": 3, \"ad_interstitial_min_delay\": 10", "level-1",
               {{Step::Ask, 1, false}, {Step::RemoteReady, 2}, {Step::Ask, 2, true}}},
    PacingCase{"AFreshPlayerNeverGetsOne", "", "",
               {{Step::RemoteReady, 0}, {Step::Ask, 1, false}, {Step::Ask, 40, false}}},
    PacingCase{"ALevelTheCatalogueLacksIsNoProgress", "", "level-9",
               {{Step::RemoteReady, 0}, {Step::Ask, 1, false}}},
    PacingCase{"TheMinimumLevelIsTheNextOne", "\"ad_interstitial_min_level_to_show\": 3", "level-2",
               {{Step::RemoteReady, 0}, {Step::Ask, 1, true}}},
    PacingCase{"BelowTheMinimumLevel", "\"ad_interstitial_min_level_to_show\": 3", "level-1",
               {{Step::RemoteReady, 0}, {Step::Ask, 1, false}}}),
    [](const auto& row) { return row.param.name; });
// clang-format on

TEST(AdsInterstitialPacingState, FollowsTheLatestSaveAndCountsEveryQuestion) {
    engine::ScopedVirtualTime time;
    engine::ScopedInternetReachability reachability{engine::NetworkReachability::ReachableViaLocalAreaNetwork};
    engine::FrameLoop loop;
    auto values = testing::RemoteValues(loop, "");
    auto saves = std::make_shared<FakeLastSaveStream>();
    auto catalogue = std::make_shared<data::testing::FakeGameConfigurationStream>();
    di::Container container;
    // The values are the test's: the container does not inject them.
    container.Bind<data::IConfigValuesService>().FromMethod(
        [values]() -> std::shared_ptr<data::IConfigValuesService> { return values; });
    container.Bind<data::ILastUserSaveDataStream<levels::LevelSaveData>>().FromInstance(saves);
    container.Bind<data::IGameConfigurationStream<levels::LevelConfigData, levels::CategoryConfigurationData>>()
        .FromInstance(catalogue);
    // Nothing is emitted on this subject or the next, so no result resets the count during the
    // test.
    container.Bind<IAdInterstitialResultStream>().FromInstance(testing::MakeSubject<IAdInterstitialResultStream>());
    container.Bind<rx::IObservable<gameplay::RemoteConfigInitializedInfo>>().FromInstance(
        testing::MakeSubject<rx::IObservable<gameplay::RemoteConfigInitializedInfo>>());
    framework::DiContainerExtensions::BindController<Controller>(container);
    container.Start();
    auto controller = container.Resolve<Controller>();

    saves->saves.OnNext(std::make_shared<Save>(Save::Dictionary{}, "level-3"));
    EXPECT_EQ(controller->LastLevelIndex()->Value(), 0) << "the catalogue is waited for";
    catalogue->catalogues.OnNext(ThreeLevels());
    EXPECT_EQ(controller->LastLevelIndex()->Value(), 3);
    // A new save is enough to compute the index again, with the catalogue taken earlier; the index
    // follows the save down as well as up.
    saves->saves.OnNext(std::make_shared<Save>(Save::Dictionary{}, "level-2"));
    EXPECT_EQ(controller->LastLevelIndex()->Value(), 2);
    saves->saves.OnNext(std::make_shared<Save>(Save::Dictionary{}, ""));
    EXPECT_EQ(controller->LastLevelIndex()->Value(), 0);

    (void)controller->CanShowInterstitial();
    (void)controller->CanShowInterstitialWithConfigKey("ad_interstitial_pause_to_splash_enabled");
    (void)controller->CanShowInterstitialWithConfigKey("ad_interstitial_splash_to_level_enabled");  // off
    // The direct question and the one whose flag is on count; the last stops at its flag.
    EXPECT_EQ(controller->ShowAttempts()->Value(), 2);
}

}  // namespace
}  // namespace ads
