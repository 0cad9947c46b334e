/*
 * Checks the journal by the exact text it writes, with a container of fake streams and a clock
 * moved by hand. Each test builds a JournalWorld, whose constructor already has the journal
 * watching, then sets the time, pushes values into the fakes and compares the lines gathered since
 * the last look. Progress lines also need calls to Tick, which the tests make themselves.
 */
#include "app/tessaroon/game_journal.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "contracts/gameplay/startup_signals.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_result_data.h"
#include "contracts/levels/level_save_data.h"
#include "contracts/screens/game_completed_stream.h"
#include "contracts/screens/level_flow_streams.h"
#include "contracts/screens/menu_state_streams.h"
#include "data/catalogue/game_configuration.h"
#include "platform/di/container.h"
#include "platform/rx/rx.h"

namespace tessaroon {
namespace {

using levels::LevelConfigData;
using levels::LevelResultData;
using levels::LevelSaveData;
using screens::MenuState;
using screens::MenuType;
using screens::TransitionState;
using ::testing::ElementsAre;

// Stands in for a stream interface of the container; T must be the type that interface emits, or
// the override does not match. The subject is public so that a test can push values through it.
template <class TInterface, class T>
class FakeStream final : public TInterface {
public:
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<T> observer) override {
        // A subject passes on only what is pushed after the subscription, so a value sent before
        // Watch would be lost.
        return subject.Subscribe(std::move(observer));
    }
    rx::Subject<T> subject;
};

using PopupState = screens::PopupState<screens::PopupType>;

class FakePopups final : public screens::IPopupController<screens::PopupType> {
public:
    std::shared_ptr<rx::IReadOnlyReactiveProperty<PopupState>> CurrentPopupState() const override {
        // Hands out a view of the same property, so a later SetValue on state reaches the
        // journal's subscription.
        return state->AsReadOnly();
    }
    std::shared_ptr<rx::ReactiveProperty<PopupState>> state = std::make_shared<rx::ReactiveProperty<PopupState>>();
};

using Loaded = screens::LoadedLevelData<LevelConfigData, LevelSaveData>;
using Result = screens::EndGameResult<LevelConfigData, LevelResultData>;

// A container with fakes of the streams the journal reads, on a clock the test moves.
struct JournalWorld {
    double now = 0.0;
    // The clock and the output are declared before the journal because it refers to both: they
    // exist when it is built and are destroyed after it.
    std::ostringstream out;
    // The clock lambda captures this, so setting now changes the stamp of the next line at once.
    // Reports come every 5 seconds.
    GameJournal journal{out, [this] { return now; }, 5.0};
    di::Container container;
    std::shared_ptr<rx::Subject<gameplay::WantToInitializeLocalizationInfo>> localizationAsked =
        std::make_shared<rx::Subject<gameplay::WantToInitializeLocalizationInfo>>();
    std::shared_ptr<rx::Subject<gameplay::LocalizationInitializedInfo>> localizationReady =
        std::make_shared<rx::Subject<gameplay::LocalizationInitializedInfo>>();
    std::shared_ptr<rx::Subject<gameplay::SocialInitializedInfo>> socialReady =
        std::make_shared<rx::Subject<gameplay::SocialInitializedInfo>>();
    std::shared_ptr<FakeStream<gameplay::ILoadingCompletedStream, rx::Unit>> completed =
        std::make_shared<FakeStream<gameplay::ILoadingCompletedStream, rx::Unit>>();
    std::shared_ptr<FakeStream<screens::ICurrentMenuStateStream, MenuState>> menus =
        std::make_shared<FakeStream<screens::ICurrentMenuStateStream, MenuState>>();
    std::shared_ptr<FakePopups> popups = std::make_shared<FakePopups>();
    std::shared_ptr<FakeStream<screens::ILoadGameLevelStream<LevelConfigData, LevelSaveData>, Loaded>> loads =
        std::make_shared<FakeStream<screens::ILoadGameLevelStream<LevelConfigData, LevelSaveData>, Loaded>>();
    std::shared_ptr<FakeStream<screens::IGameCompletedStream<LevelConfigData, LevelResultData>, Result>> ends =
        std::make_shared<FakeStream<screens::IGameCompletedStream<LevelConfigData, LevelResultData>, Result>>();
    // The id "classics_01" is the part that shows up in the level lines.
    std::shared_ptr<data::ILevelConfiguration<LevelConfigData>> level =
        std::make_shared<data::LevelConfiguration<LevelConfigData>>(1, "classics_01", "classics", LevelConfigData{},
                                                                    false, 0, false);

    // Of the thirteen start-up answers only steps 1 and 7 are bound, and a request only for step
    // 1, so the others must be passed over. No economy, carving controller or meshes are bound
    // either, which is why the expected level lines have no money total, reward or percentage.
    JournalWorld() {
        container.Bind<rx::IObservable<gameplay::WantToInitializeLocalizationInfo>>().FromInstance(localizationAsked);
        container.Bind<rx::IObservable<gameplay::LocalizationInitializedInfo>>().FromInstance(localizationReady);
        container.Bind<rx::IObservable<gameplay::SocialInitializedInfo>>().FromInstance(socialReady);
        container.Bind<gameplay::ILoadingCompletedStream>().FromInstance(completed);
        container.Bind<screens::ICurrentMenuStateStream>().FromInstance(menus);
        container.Bind<screens::IPopupController<screens::PopupType>>().FromInstance(popups);
        container.Bind<screens::ILoadGameLevelStream<LevelConfigData, LevelSaveData>>().FromInstance(loads);
        container.Bind<screens::IGameCompletedStream<LevelConfigData, LevelResultData>>().FromInstance(ends);
        // Watch resolves from the container straight away, so it comes after the last binding and
        // after Start.
        container.Start();
        journal.Watch(container);
    }

    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        std::istringstream text(out.str());
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        // Emptying the stream makes each call return only the lines written since the previous
        // one.
        out.str("");
        return lines;
    }
};

// The interstitial flag changes the text only for a state handled as opening; the other branches
// of the journal do not read it.
MenuState State(MenuType previous, MenuType current, TransitionState phase, bool interstitial = false) {
    MenuState state;
    state.Previous = previous;
    state.Current = current;
    state.TransitionState = phase;
    state.TryToShowInterstitial = interstitial;
    return state;
}

TEST(GameJournal, WritesTheStartUpStepsWithTheirTimesAndSkipsWhatIsNotBound) {
    JournalWorld world;
    world.now = 0.5;
    world.localizationAsked->OnNext({});
    // 20 ms after the request, which is the duration expected in the line of step 1.
    world.now = 0.52;
    world.localizationReady->OnNext({});
    world.localizationReady->OnNext({});  // the chain reads the first answer only
    world.now = 1.25;
    // No request stream is bound for this step, so its line carries no duration, only the sign-in
    // note.
    world.socialReady->OnNext({true});
    // Steps 8 to 13 are not bound and already count as passed, so the closing line comes out at
    // once.
    world.completed->subject.OnNext(rx::Unit{});
    EXPECT_THAT(world.Lines(), ElementsAre("[   0.520 s] start-up 1/13: translations ready in 20 ms",
                                           "[   1.250 s] start-up 7/13: games service ready, signed in",
                                           "[   1.250 s] start-up complete"));
    // Two, not three: the repeated answer is ignored, and unbound steps are not counted.
    EXPECT_EQ(world.journal.StartupStepsDone(), 2);
    EXPECT_TRUE(world.journal.StartupComplete());
}

// Answers that come nested in one call arrive last step first; the journal still writes them in step order.
TEST(GameJournal, WritesNestedStartUpAnswersInStepOrder) {
    JournalWorld world;
    world.now = 1.0;
    // Start-up completes before any step has answered. This line and that of step 7 both wait
    // behind step 1, hence the empty output at first; the answer of step 1 then releases all
    // three.
    world.completed->subject.OnNext(rx::Unit{});
    world.socialReady->OnNext({false});
    EXPECT_THAT(world.Lines(), ::testing::IsEmpty());
    world.localizationReady->OnNext({});
    EXPECT_THAT(world.Lines(), ElementsAre("[   1.000 s] start-up 1/13: translations ready",
                                           "[   1.000 s] start-up 7/13: games service ready, not signed in",
                                           "[   1.000 s] start-up complete"));
}

TEST(GameJournal, WritesScreenChangesAndPopupsWithTheirReasons) {
    JournalWorld world;
    // The first state seen has the same screen on both sides, so the line names it alone, without
    // an arrow.
    world.menus->subject.OnNext(MenuState::Start());
    world.menus->subject.OnNext(State(MenuType::LoadingMenu, MenuType::LoadingMenu, TransitionState::Done));
    world.now = 2.0;
    auto popup = PopupState{};
    popup.CustomInfo = screens::PopupType::GDPR;
    popup.OriginMenu = MenuType::LoadingMenu;
    // The opening phase writes no line; only the opened and closed ones do.
    popup.TransitionState = screens::PopupTransitionState::Opening;
    world.popups->state->SetValue(popup);
    popup.TransitionState = screens::PopupTransitionState::Opened;
    world.popups->state->SetValue(popup);
    world.now = 3.0;
    popup.TransitionState = screens::PopupTransitionState::Closed;
    popup.ClosingReason = screens::PopupClosingReason::Accept;
    world.popups->state->SetValue(popup);
    world.menus->subject.OnNext(
        State(MenuType::LoadingMenu, MenuType::SplashMenu, TransitionState::Closing | TransitionState::Opening));
    world.menus->subject.OnNext(
        State(MenuType::InGameMenu, MenuType::EndGameMenu, TransitionState::TryingToShowInterstitial, true));
    // The interstitial flag is still set here, but a finished transition is written without
    // mention of it.
    world.menus->subject.OnNext(State(MenuType::InGameMenu, MenuType::EndGameMenu, TransitionState::Done, true));
    EXPECT_THAT(world.Lines(),
                ElementsAre("[   0.000 s] screen LoadingMenu opening", "[   0.000 s] screen LoadingMenu shown",
                            "[   2.000 s] popup GDPR opened over LoadingMenu", "[   3.000 s] popup GDPR closed: Accept",
                            "[   3.000 s] screen LoadingMenu -> SplashMenu",
                            "[   3.000 s] screen InGameMenu -> EndGameMenu: an interstitial may show",
                            "[   3.000 s] screen EndGameMenu shown"));
    // Stops the test here if no state was stored, since the next line reads through the optional.
    ASSERT_TRUE(world.journal.CurrentMenuState().has_value());
    EXPECT_TRUE(world.journal.CurrentMenuState()->IsOpen(MenuType::EndGameMenu));
    EXPECT_EQ(world.journal.CurrentPopupState()->ClosingReason, screens::PopupClosingReason::Accept);
}

TEST(GameJournal, FollowsALevelFromItsStartToItsEndWithProgressEveryFewSeconds) {
    JournalWorld world;
    // Puts the level screen up, as Tick withholds progress on any other known screen. Its own line
    // is then read and thrown away.
    world.menus->subject.OnNext(State(MenuType::SplashMenu, MenuType::InGameMenu, TransitionState::Done));
    (void)world.Lines();
    world.now = 10.0;
    // The save data is empty, so the line must not say "won before".
    world.loads->subject.OnNext(Loaded{world.level, {}});
    EXPECT_EQ(world.journal.LevelBeingCarved(), "classics_01");
    // Half-second steps are exact in binary, so the ticks land right on 15.0 and 20.0, the two due
    // times. The next one, 25.0, lies beyond the loop.
    for (double t = 10.0; t <= 21.0; t += 0.5) {
        world.now = t;
        world.journal.Tick();
    }
    // A gain of 12.4 is rounded to 12 units and shown times ten, as 120.
    world.ends->subject.OnNext(Result(screens::UserLevelStatus::Win3Stars, world.level, LevelResultData{12.4f, {}}, 3));
    // Well past the due time of 25 s, yet nothing may be written: the level has ended and its id
    // is cleared.
    world.now = 30.0;
    world.journal.Tick();
    EXPECT_THAT(world.Lines(),
                ElementsAre("[  10.000 s] level classics_01 started", "[  15.000 s] level classics_01: carving",
                            "[  20.000 s] level classics_01: carving",
                            "[  21.000 s] level classics_01 completed: won, 3 stars, gained 120"));
    EXPECT_EQ(world.journal.LevelBeingCarved(), "");
    EXPECT_EQ(world.journal.LevelsStarted(), 1);
    EXPECT_EQ(world.journal.LevelsCompleted(), 1);
}

TEST(GameJournal, WritesNothingOnceStopped) {
    JournalWorld world;
    world.journal.Stop();
    // The fakes still emit after Stop, so silence here means the subscriptions are really gone.
    world.localizationReady->OnNext({});
    world.menus->subject.OnNext(MenuState::Start());
    // The output was not emptied before, so this also shows that watching a container with most
    // steps unbound writes nothing by itself.
    EXPECT_TRUE(world.Lines().empty());
}

}  // namespace
}  // namespace tessaroon
