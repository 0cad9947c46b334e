/*
 * Tests the reset stream by driving its sources by hand and collecting what it emits in `values`.
 * The fixture binds fakes for the button, the readiness, both popup sources and the rewarded
 * results, then resolves the stream from a started container. The first test follows the one-click
 * arm and the moment the readiness is read. The second runs a table of events and checks after
 * each whether a click gets through.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/di_container_extensions.h"
#include "levels/missions/testing/missions_fakes.h"
#include "levels/missions/want_to_request_missions_reset_rewarded_stream.h"
#include "platform/di/container.h"
#include "platform/rx/rx.h"

namespace levels {
namespace {

using ::testing::ElementsAre;

// Stands in for the game's popup kinds. Unavailable is the kind given to the stream as its "no
// video" popup, and Other shows that the kind is checked.
enum class GamePopup : std::int32_t { None = 0, Other = 24, Unavailable = 25 };
using Stream = WantToRequestMissionsResetRewardedStream<GamePopup, GamePopup::Unavailable>;
using SplashState = screens::PopupState<gameplay::SplashPopupType>;
using RewardedResult = ads::AdRewardedResult<ads::RewardedAdSourceType>;

class ResetButton final : public ui::IClickStream {
public:
    [[nodiscard]] rx::Observable<rx::Unit> OnClickAsObservable() const override { return clicks.AsObservable(); }
    rx::Subject<rx::Unit> clicks;
};

class Readiness final : public ads::IAdIsRewardedVideoReadyController {
public:
    std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> IsRewardedVideoReady() const override {
        return ready.AsReadOnly();
    }
    // Starts as not ready, so a `true` in the results can only come from a test that set it.
    rx::ReactiveProperty<bool> ready{false};
};

SplashState Splash(gameplay::SplashPopupType kind, screens::PopupTransitionState phase) {
    SplashState state;
    state.CustomInfo = kind;
    state.TransitionState = phase;
    return state;
}

class MissionsResetStreamTest : public ::testing::Test {
protected:
    // The bindings come before Start and the resolve after it. The button needs the id the stream
    // asks for, and the popup source is bound under the exact interface type the stream injects,
    // with GamePopup as its kind.
    void SetUp() override {
        container.Bind<ui::IClickStream>().FromInstance(button).WithId(MissionsResetIds::ResetButton);
        container.Bind<ads::IAdIsRewardedVideoReadyController>().FromInstance(readiness);
        container.Bind<gameplay::ISplashPopupController>().FromInstance(splash);
        container.Bind<rx::IObservable<screens::PopupState<GamePopup>>>().FromInstance(popups);
        container.Bind<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>>().FromInstance(rewarded);
        framework::DiContainerExtensions::BindStream<Stream>(container);
        container.Start();
        subscription =
            rx::From(container.Resolve<IWantToRequestMissionsResetRewardedStream>()).Subscribe([this](bool ready) {
                values.push_back(ready);
            });
    }

    void Click() { button->clicks.OnNext(rx::Unit{}); }
    // Goes through Opening first, as a popup does. This also makes Opened a change of state when
    // the popup was already open, so calling it twice in a row gives two arms.
    void OpenMissions() {
        splash->state.SetValue(Splash(gameplay::SplashPopupType::Missions, screens::PopupTransitionState::Opening));
        splash->state.SetValue(Splash(gameplay::SplashPopupType::Missions, screens::PopupTransitionState::Opened));
    }
    void Popup(GamePopup kind, screens::PopupTransitionState phase) {
        screens::PopupState<GamePopup> state;
        state.CustomInfo = kind;
        state.TransitionState = phase;
        popups->Send(state);
    }

    // The fakes are shared with the container, so the tests can keep driving the same objects that
    // the stream listens to.
    std::shared_ptr<ResetButton> button = std::make_shared<ResetButton>();
    std::shared_ptr<Readiness> readiness = std::make_shared<Readiness>();
    std::shared_ptr<testing::FakeSplashPopups> splash = std::make_shared<testing::FakeSplashPopups>();
    std::shared_ptr<
        testing::SubjectStream<rx::IObservable<screens::PopupState<GamePopup>>, screens::PopupState<GamePopup>>>
        popups = std::make_shared<
            testing::SubjectStream<rx::IObservable<screens::PopupState<GamePopup>>, screens::PopupState<GamePopup>>>();
    std::shared_ptr<testing::SubjectStream<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>, RewardedResult>>
        rewarded = std::make_shared<
            testing::SubjectStream<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>, RewardedResult>>();
    di::Container container;
    std::vector<bool> values;
    // Declared last and so destroyed first, while `values`, which its callback writes to, still
    // exists.
    rx::Subscription subscription;
};

// The readiness is changed between arm and click to show that the click decides the value.
// ElementsAre also checks the count, so an extra value from the second click would fail the test.
TEST_F(MissionsResetStreamTest, OpeningTheMissionsPopupArmsOneClickThatGivesTheReadiness) {
    Click();
    EXPECT_TRUE(values.empty());
    // Another splash popup, or the missions popup still opening, arms nothing.
    splash->state.SetValue(Splash(gameplay::SplashPopupType::OfflineEarnings, screens::PopupTransitionState::Opened));
    Click();
    EXPECT_TRUE(values.empty());
    readiness->ready.SetValue(true);
    OpenMissions();
    Click();
    Click();
    EXPECT_THAT(values, ElementsAre(true));
    // A second arm before any click still yields one value.
    splash->state.SetValue(Splash(gameplay::SplashPopupType::Missions, screens::PopupTransitionState::Closed));
    OpenMissions();
    OpenMissions();
    // Set after both arms: the expected `false` shows that the value was not taken when the button
    // was armed.
    readiness->ready.SetValue(false);
    Click();
    Click();
    EXPECT_THAT(values, ElementsAre(true, false));
}

// Each arming event is paired with near misses that differ in one respect: another result, another
// source, another phase or another popup kind.
TEST_F(MissionsResetStreamTest, AFailedOrSkippedResetAndTheClosedNoVideoPopupArmAgainAndNothingElseDoes) {
    struct Case {
        const char* name;
        // Run inside the loop, after the popup's own arm has been used up.
        std::function<void()> event;
        bool arms;
    };
    const std::vector<Case> cases{
        {"reset skipped",
         [this] {
             rewarded->Send({ads::RewardedAdSourceType::MissionsReset, ads::AdRewardedResultType::Skipped});
         },
         true},
        {"reset failed",
         [this] {
             rewarded->Send({ads::RewardedAdSourceType::MissionsReset, ads::AdRewardedResultType::Error});
         },
         true},
        {"reset completed",
         [this] {
             rewarded->Send({ads::RewardedAdSourceType::MissionsReset, ads::AdRewardedResultType::Completed});
         },
         false},
        {"other source skipped",
         [this] {
             rewarded->Send({ads::RewardedAdSourceType::EndGame, ads::AdRewardedResultType::Skipped});
         },
         false},
        {"no-video popup closed", [this] { Popup(GamePopup::Unavailable, screens::PopupTransitionState::Closed); },
         true},
        {"no-video popup opened", [this] { Popup(GamePopup::Unavailable, screens::PopupTransitionState::Opened); },
         false},
        {"other popup closed", [this] { Popup(GamePopup::Other, screens::PopupTransitionState::Closed); }, false},
    };
    // Each case starts from the same point: the popup arms, the first click uses that arm, and its
    // value is cleared. What the second click gives then depends on the event alone. Without the
    // first click, the non-arming cases would yield a value too.
    for (const auto& c : cases) {
        OpenMissions();
        Click();  // uses the popup's arm
        values.clear();
        c.event();
        Click();
        // Only the number of values matters here, since the readiness stays false throughout; the
        // name tells which case failed.
        EXPECT_EQ(values.size(), c.arms ? 1u : 0u) << c.name;
    }
}

}  // namespace
}  // namespace levels
