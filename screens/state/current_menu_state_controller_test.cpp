/*
 * Tests the screen state machine in two ways. A table calls the transition function directly with
 * chosen states and intents, and checks the result, the error and whether interstitial readiness
 * was read. The other tests drive the whole controller through a TransitionWorld, raising requests
 * or ad results from inside its own notifications, and compare the exact sequences that
 * subscribers saw. Recorders that subscribe before and after the interfering subscriber reveal a
 * difference in order between them.
 */
#include "screens/state/current_menu_state_controller.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "platform/engine/testing/engine_scope.h"
#include "screens/testing/transition_world.h"

namespace screens {
namespace {

using enum MenuType;
using Type = ChangeMenuIntentType;
using testing::Recorder;
using testing::TransitionWorld;

constexpr TransitionState kClosing = TransitionState::Closing;
constexpr TransitionState kOpening = TransitionState::Opening;
// Closing 2 and Opening 4 combine to 6, the phase of an ordinary change.
constexpr TransitionState kSix = TransitionState::Closing | TransitionState::Opening;
constexpr TransitionState kDone = TransitionState::Done;
constexpr TransitionState kSixteen = TransitionState::TryingToShowInterstitial;

// The last argument is the stored interstitial wish. It takes part in the comparisons, so expected
// states must set it when the request asked for an interstitial.
MenuState State(MenuType previous, MenuType current, TransitionState phase, bool interstitial = false) {
    return MenuState{previous, current, phase, interstitial};
}

// Gives each test a started world. The engine scope is declared before the world, so it is built
// first and destroyed last, and the world lives entirely inside it.
class ScreenStateMachine : public ::testing::Test {
protected:
    engine::testing::EngineScope engine;
    TransitionWorld world;

    void SetUp() override { world.Start(); }
    // Resolves the concrete class, because the transition function belongs to no interface in the
    // controller's contract list that the tests could use instead.
    CurrentMenuStateController& Machine() { return *world.container.Resolve<CurrentMenuStateController>(); }
};

// One row of the transition function: the present state, the intent, whether an interstitial is ready, and
// the next state with whether readiness was read, or the error.
struct TransitionRow {
    std::string name;
    MenuState present;
    ChangeMenuIntent intent;
    bool ready;
    // Empty means that the call must throw, and the two error strings below then hold the expected
    // parameter and message.
    std::optional<MenuState> next;
    // Left at false in rows that do not name it, so those rows also demand that readiness is not
    // read.
    bool readsReady = false;
    std::string errorParameter = {};
    std::string errorMessage = {};
};

// The present state is passed as an argument, so the rows are independent of each other and of the
// state the world is in. Only readiness comes from the world.
TEST_F(ScreenStateMachine, TransitionFunctionTable) {
    // The stored wish is true here, so the first row proves that a new request's own wish replaces
    // it: a request without a wish must end with false.
    const MenuState done = State(SplashMenu, InGameMenu, kDone, true);
    const MenuState six = State(SplashMenu, InGameMenu, kSix, true);
    const MenuState start = MenuState::Start();
    const MenuState sixteen = State(SplashMenu, InGameMenu, kSixteen, true);
    const MenuState two = State(SplashMenu, InGameMenu, kClosing, false);
    const MenuState twoWithWish = State(SplashMenu, InGameMenu, kClosing, true);
    const auto intent = [](MenuType menu, Type type, bool interstitial = false) {
        return ChangeMenuIntent{menu, type, interstitial};
    };
    // Fills in the expected error only. The empty name, state and intent are placeholders that
    // error() overwrites.
    const auto unknownIntent = [](const std::string& message) {
        return TransitionRow{"", {}, {}, false, std::nullopt, false, "intent.IntentType", message};
    };
    const auto unknownPhase = [](const std::string& message) {
        return TransitionRow{"", {}, {}, false, std::nullopt, false, "menuState.TransitionState", message};
    };
    // Takes the row by value, so it completes a copy of the template and returns it.
    const auto error = [](TransitionRow row, std::string name, MenuState present, ChangeMenuIntent change) {
        row.name = std::move(name);
        row.present = present;
        row.intent = change;
        return row;
    };

    // Columns are the name, present state, intent, readiness, expected state and whether readiness
    // is read. Rows that expect no change repeat the present state, often with readiness true to
    // show that it has no influence there.
    const std::vector<TransitionRow> rows{
        // Done: a change starts, through the interstitial only when one is wished for and ready.
        {"done, begin, no wish", done, intent(EndGameMenu, Type::BeginTransition, false), true,
         State(InGameMenu, EndGameMenu, kSix, false), false},
        {"done, begin, wish, not ready", done, intent(EndGameMenu, Type::BeginTransition, true), false,
         State(InGameMenu, EndGameMenu, kSix, true), true},
        {"done, begin, wish, ready", done, intent(EndGameMenu, Type::BeginTransition, true), true,
         State(InGameMenu, EndGameMenu, kSixteen, true), true},
        {"done, begin, the screen already current", done, intent(InGameMenu, Type::BeginTransition, true), true, done,
         false},
        {"done, open finished", done, intent(InGameMenu, Type::OpenAnimationFinished), true, done},
        {"done, close finished", done, intent(SplashMenu, Type::CloseAnimationFinished), true, done},
        {"done, interstitial finished", done, intent(InGameMenu, Type::InterstitialFinished), true, done},
        {"done, shown", done, intent(InGameMenu, Type::CloseAndOpenAnimationFinished), true, done},
        // 6: only the target's shown state ends the change.
        {"6, target shown", six, intent(InGameMenu, Type::CloseAndOpenAnimationFinished), true,
         State(SplashMenu, InGameMenu, kDone, true)},
        {"6, other screen shown", six, intent(SplashMenu, Type::CloseAndOpenAnimationFinished), true, six},
        {"6, begin", six, intent(EndGameMenu, Type::BeginTransition, true), true, six},
        {"6, open finished", six, intent(InGameMenu, Type::OpenAnimationFinished), true, six},
        {"6, interstitial finished", six, intent(InGameMenu, Type::InterstitialFinished), true, six},
        {"6, close finished", six, intent(SplashMenu, Type::CloseAnimationFinished), true, six},
        // 4: only the loading screen's shown state, at start.
        {"4, loading shown", start, intent(LoadingMenu, Type::OpenAnimationFinished), true,
         State(LoadingMenu, LoadingMenu, kDone)},
        {"4, other screen's open", start, intent(SplashMenu, Type::OpenAnimationFinished), true, start},
        {"4, loading shown as a change", start, intent(LoadingMenu, Type::CloseAndOpenAnimationFinished), true, start},
        {"4, begin", start, intent(SplashMenu, Type::BeginTransition, true), true, start},
        // 16: the interstitial's end, which carries the present target.
        {"16, interstitial finished", sixteen, intent(InGameMenu, Type::InterstitialFinished), true,
         State(SplashMenu, InGameMenu, kSix, true)},
        {"16, interstitial finished names the target", sixteen, intent(EndGameMenu, Type::InterstitialFinished), true,
         State(SplashMenu, EndGameMenu, kSix, true)},
        {"16, begin", sixteen, intent(EndGameMenu, Type::BeginTransition, true), true, sixteen},
        {"16, shown", sixteen, intent(InGameMenu, Type::CloseAndOpenAnimationFinished), true, sixteen},
        // 2: never produced; the closing screen's end opens the target, through the interstitial if wished.
        {"2, closed, no wish", two, intent(SplashMenu, Type::CloseAnimationFinished), true,
         State(SplashMenu, InGameMenu, kOpening, false), false},
        {"2, closed, wish, not ready", twoWithWish, intent(SplashMenu, Type::CloseAnimationFinished), false,
         State(SplashMenu, InGameMenu, kOpening, true), true},
        {"2, closed, wish, ready", twoWithWish, intent(SplashMenu, Type::CloseAnimationFinished), true,
         State(SplashMenu, InGameMenu, kSixteen, true), true},
        {"2, other screen closed", twoWithWish, intent(InGameMenu, Type::CloseAnimationFinished), true, twoWithWish},
        {"2, begin", two, intent(EndGameMenu, Type::BeginTransition), true, two},
        // Intent types outside 1 to 5, in every known phase.
        error(unknownIntent("Unknown intent type SetUp menu Current InGameMenu Transition: Done"), "done, set-up", done,
              intent(EndGameMenu, Type::SetUp)),
        error(unknownIntent("Unknown intent type 0 menu Current InGameMenu Transition: Closing, Opening"), "6, type 0",
              six, intent(InGameMenu, static_cast<Type>(0))),
        error(unknownIntent("Unknown intent type 7 menu Current LoadingMenu Transition: Opening"), "4, type 7", start,
              intent(LoadingMenu, static_cast<Type>(7))),
        error(unknownIntent("Unknown intent type SetUp menu Current InGameMenu Transition: TryingToShowInterstitial"),
              "16, set-up", sixteen, intent(InGameMenu, Type::SetUp)),
        error(unknownIntent("Unknown intent type SetUp menu Current InGameMenu Transition: Closing"), "2, set-up", two,
              intent(InGameMenu, Type::SetUp)),
        // Unknown phases fail first, whatever the intent.
        error(unknownPhase("Unknown menuState TransitionState 0"), "phase 0",
              State(SplashMenu, InGameMenu, static_cast<TransitionState>(0)),
              intent(InGameMenu, Type::CloseAndOpenAnimationFinished)),
        error(unknownPhase("Unknown menuState TransitionState 1"), "phase 1",
              State(SplashMenu, InGameMenu, static_cast<TransitionState>(1)), intent(InGameMenu, Type::SetUp)),
        error(unknownPhase("Unknown menuState TransitionState Opening, Done"), "phase 12",
              State(SplashMenu, InGameMenu, kOpening | kDone), intent(InGameMenu, Type::OpenAnimationFinished)),
        error(unknownPhase("Unknown menuState TransitionState 32"), "phase 32",
              State(SplashMenu, InGameMenu, static_cast<TransitionState>(32)),
              intent(InGameMenu, Type::BeginTransition)),
    };

    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        world.ads->ready.SetValue(row.ready);
        // Cleared after readiness is set and right before the call, so the count covers the
        // transition function alone.
        world.ads->readyReads = 0;
        if (row.next) {
            EXPECT_EQ(Machine().GetNextGameStateStatusFromIntent(row.present, row.intent), *row.next);
            // Compares whether a read took place and not how many there were. In the row "done,
            // begin, no wish" readiness is true, yet it must not be looked at.
            EXPECT_EQ(world.ads->readyReads > 0, row.readsReady);
            continue;
        }
        try {
            (void)Machine().GetNextGameStateStatusFromIntent(row.present, row.intent);
            // Reached only when the call returned normally. Without this line a missing exception
            // would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const framework::ArgumentOutOfRangeException& failure) {
            EXPECT_EQ(failure.ParamName(), row.errorParameter);
            EXPECT_EQ(failure.BaseMessage(), row.errorMessage);
            // The full text joins message and parameter name, for example "Unknown menuState
            // TransitionState 0 (Parameter 'menuState.TransitionState')".
            EXPECT_EQ(std::string(failure.what()), row.errorMessage + " (Parameter '" + row.errorParameter + "')");
        }
        // Both checks come before the phases are handled, so a failing call must not have read
        // readiness.
        EXPECT_EQ(world.ads->readyReads, 0);
    }
}

// A state set from inside the publication of another reaches every subscriber after it, never before: the
// machine handles an intent raised during its own publication once that publication is over.
TEST_F(ScreenStateMachine, ARequestFromInsideAPublicationFollowsItForEverySubscriber) {
    const auto stream = world.container.Resolve<ICurrentMenuStateStream>();
    // Subscribes before the requester, while the second recorder subscribes after it. If the
    // nested request were handled at once, the later one would get the InGameMenu change before
    // the SplashMenu Done state that caused it.
    Recorder<MenuState> early(stream);
    std::vector<MenuState> seenByRequester;
    auto requester = rx::From(stream).Subscribe([&](const MenuState& state) {
        seenByRequester.push_back(state);
        // Matches a single state of the run, so the request is raised once, from inside the
        // publication of that state.
        if (state == State(LoadingMenu, SplashMenu, kDone))
            world.requests.Request(InGameMenu);
    });
    Recorder<MenuState> late(stream);

    world.OpenSplash();

    const std::vector<MenuState> expected{State(LoadingMenu, LoadingMenu, kDone), State(LoadingMenu, SplashMenu, kSix),
                                          State(LoadingMenu, SplashMenu, kDone), State(SplashMenu, InGameMenu, kSix)};
    // Skips the first value, which is the state replayed on subscribing. The rest must be the same
    // list for all three subscribers, with the nested change last.
    EXPECT_EQ(std::vector<MenuState>(early.values.begin() + 1, early.values.end()), expected);
    EXPECT_EQ(std::vector<MenuState>(late.values.begin() + 1, late.values.end()), expected);
    EXPECT_EQ(std::vector<MenuState>(seenByRequester.begin() + 1, seenByRequester.end()), expected);
}

TEST_F(ScreenStateMachine, AnInterstitialFailingAtOnceEndsPhase16AfterItsPublication) {
    const auto stream = world.container.Resolve<ICurrentMenuStateStream>();
    Recorder<MenuState> early(stream);
    world.OpenSplash();
    world.ads->ready.SetValue(true);
    // Makes the ad side answer during the show request itself, so the result arrives while phase
    // 16 is still being published.
    world.ads->answerAtOnce = ads::AdInterstitialResultType::Error;
    // Subscribes after the splash screen has opened, so its first value is the replayed Done state
    // and the two phases of the new change follow.
    Recorder<MenuState> late(stream);

    world.requests.Request(InGameMenu, true);

    // Phase 16 was entered once, so one show request is expected; the failure must not cause
    // another.
    EXPECT_EQ(world.ads->showRequestCount, 1);
    // A failed interstitial still lets the change go on: the result type is ignored, and the state
    // moves from 16 to 6 with the same target and the wish kept.
    EXPECT_EQ(world.State(), State(SplashMenu, InGameMenu, kSix, true));
    const std::vector<MenuState> tail{State(SplashMenu, InGameMenu, kSixteen, true),
                                      State(SplashMenu, InGameMenu, kSix, true)};
    // The early recorder also holds the states of the splash opening, so its last two values are
    // compared. The late one is checked in full after its replayed value.
    EXPECT_EQ(std::vector<MenuState>(early.values.end() - 2, early.values.end()), tail);
    EXPECT_EQ(std::vector<MenuState>(late.values.begin() + 1, late.values.end()), tail);
    // The target's root has been told to show, so the change can finish although no ad was
    // displayed.
    EXPECT_EQ(world.Root(InGameMenu).PendingTriggers(), "Show");
}

// A request raised by a subscriber of the announcement waits for the request being handled, then finds the
// change under way: announced with the new current screen, and dropped.
TEST_F(ScreenStateMachine, ARequestRaisedByTheAnnouncementIsHandledAfterIt) {
    // Opens the splash screen first, because a request is taken only in phase Done.
    world.OpenSplash();
    Recorder<PreviousAndCurrentMenu> announced(world.container.Resolve<IWantToSetUpForTransitionsStream>());
    std::vector<MenuState> statesAtAnnouncement;
    auto nested = rx::From(world.container.Resolve<IWantToSetUpForTransitionsStream>())
                      .Subscribe([&](const PreviousAndCurrentMenu& pair) {
                          // Notes the state at the moment of each announcement, which shows
                          // whether the change had been computed by then.
                          statesAtAnnouncement.push_back(world.State());
                          // Limits the nested request to the first announcement. The one for
                          // OptionMenu must not raise another, or the requests would never end.
                          if (pair.CurrentMenu == InGameMenu)
                              world.requests.Request(OptionMenu);
                      });

    world.requests.Request(InGameMenu);

    // The second pair starts from InGameMenu and not SplashMenu, which proves that the first
    // request was fully handled before the nested one was announced.
    EXPECT_EQ(announced.values,
              (std::vector<PreviousAndCurrentMenu>{{SplashMenu, InGameMenu}, {InGameMenu, OptionMenu}}));
    // The first announcement still sees the splash screen in Done, since it precedes the change.
    // The second sees phase 6, the reason its request is then dropped.
    EXPECT_EQ(statesAtAnnouncement,
              (std::vector<MenuState>{State(LoadingMenu, SplashMenu, kDone), State(SplashMenu, InGameMenu, kSix)}));
    // OptionMenu left no trace in the state: the request is not kept for when the change ends.
    EXPECT_EQ(world.State(), State(SplashMenu, InGameMenu, kSix));
}

}  // namespace
}  // namespace screens
