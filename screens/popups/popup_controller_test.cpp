/*
 * Drives the popup controller through its phases with hand-fed requests, a hand-set screen state
 * and an animator that moves only when told to, then compares the states it publishes and the
 * warnings it logs. PopupRig binds the fakes into a container, installs the popup code and starts
 * it; the fixture adds a debug build and a captured log. A table of scripts covers the phase rules
 * step by step, while the later tests record whole sequences of states. The re-entrancy tests show
 * a popup from inside a subscriber, where the order of subscribing matters, so recorders and
 * requesters have to be created in the order written.
 */
#include "screens/popups/popup_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/engine/log.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_application.h"
#include "platform/engine/testing/scoped_log.h"
#include "screens/popups/popup_installer.h"
#include "screens/testing/manual_show_hide_animator.h"
#include "screens/testing/screen_fakes.h"

namespace screens {
namespace {

// The zero value stands for no popup: it is what T{} gives, so the controller's start state
// carries None and a real popup has to use another value.
enum class Kind { None = 0, A = 1, B = 2, C = 3 };
std::string ToString(Kind kind) {
    switch (kind) {
        case Kind::A:
            return "A";
        case Kind::B:
            return "B";
        case Kind::C:
            return "C";
        // Leaves the switch instead of returning, so None and a value outside the enumeration both
        // end at the final return.
        case Kind::None:
            break;
    }
    return "None";
}

using enum MenuType;
using Phase = PopupTransitionState;
using Reason = PopupClosingReason;
using State = PopupState<Kind>;
using testing::Recorder;

// Both flags are set at once. The controller asks only whether Closing is among them, so this
// combined value is enough to close an Opened popup.
constexpr TransitionState kSix = TransitionState::Closing | TransitionState::Opening;
constexpr TransitionState kDone = TransitionState::Done;
// Carries no Closing flag, so the screen rule lets an Opened popup stand. It is not Done either,
// so a show request made in this state would still warn.
constexpr TransitionState kSixteen = TransitionState::TryingToShowInterstitial;

// These four texts are compared for equality with what the controller logs, so they must match its
// literals to the letter, including the uneven capitals in "hidden state" and "Shown State".
constexpr const char* kOpenInTransition = "Danger ! Trying to open Popup while in menu transition !";
constexpr const char* kHideNotOpened = "Danger ! Trying to hide Popup while it is not opened !";
constexpr const char* kHiddenNotClosing = "Danger ! Animator in hidden state while Popup was not in closing state !";
constexpr const char* kShownNotOpening = "Danger ! Animator in Shown State while popup was not in Opening state !";

// The popup controller over a manual popup root, a screen state set by hand and hand-fed requests.
struct PopupRig {
    testing::ManualShowHideRoot root{"Popup/AnimationRoot"};
    // The menu state and the two subjects are held by shared pointer because the same objects are
    // bound into the container: what a test sets or feeds here is what the controller reads and
    // hears.
    std::shared_ptr<testing::FakeCurrentMenuState> menu = std::make_shared<testing::FakeCurrentMenuState>();
    std::shared_ptr<rx::Subject<WantToShowPopup<Kind>>> shows = std::make_shared<rx::Subject<WantToShowPopup<Kind>>>();
    std::shared_ptr<rx::Subject<WantToHidePopup>> hides = std::make_shared<rx::Subject<WantToHidePopup>>();
    // Declared last and therefore destroyed first, while the rig still holds the root, the menu
    // state and the subjects.
    di::Container container;

    // Begins with SplashMenu as the current screen and no change under way, so a first show
    // request raises no transition warning and its popup gets SplashMenu as its origin.
    PopupRig() { menu->Set(LoadingMenu, SplashMenu, kDone); }

    // Must run once before requests are fed, because the controller subscribes to the streams only
    // when it is started.
    void Start(const std::function<void(di::Container&)>& before = {}) {
        container.Bind<ICurrentMenuStateController>().FromInstance(menu);
        container.Bind<rx::IObservable<WantToShowPopup<Kind>>>().FromInstance(shows);
        container.Bind<rx::IObservable<WantToHidePopup>>().FromInstance(hides);
        // The dispatcher and the receiver are bound under an id because the controller asks for
        // the pair by id; both come from the same root, so a trigger set through one is answered
        // by animator states through the other.
        container.Bind<testing::ManualShowHideRoot::Dispatcher>()
            .FromInstance(root.dispatcher)
            .WithId("Popup/AnimationRoot");
        container.Bind<testing::ManualShowHideRoot::Receiver>()
            .FromInstance(root.receiver)
            .WithId("Popup/AnimationRoot");
        // The hook runs after the fakes are bound and before the popup code is installed. A
        // controller bound here can use the fakes, and it starts, and so subscribes, ahead of the
        // popup controller.
        if (before)
            before(container);
        container.Install<PopupInstaller<Kind>>();
        container.Start();
    }

    std::shared_ptr<IPopupController<Kind>> Popups() { return container.Resolve<IPopupController<Kind>>(); }
    // Gives only the present value. A state that was passed through within one call, such as the
    // Closed state just before a queued popup opens, cannot be seen here and needs a Recorder.
    State Now() { return Popups()->CurrentPopupState()->Value(); }
    // Called from outside a publication, the request has been fully handled on return. Called from
    // a subscriber of the popup state, it is only posted and runs after that publication.
    void Show(Kind kind) { shows->OnNext(WantToShowPopup<Kind>{kind}); }
    void Hide(Reason reason) { hides->OnNext(WantToHidePopup{reason}); }
    // The popup root's animator plays the trigger it was given to its end.
    void Animate() { root.Play(); }
};

// The rig is built but not started, so that a test can pass a hook to Start or, like the scripted
// test, leave it idle and use rigs of its own.
class PopupControllerTest : public ::testing::Test {
protected:
    engine::testing::EngineScope engine;
    // The controller logs its warnings in debug builds only, so the warning checks depend on this
    // being true.
    engine::ScopedDebugBuild debug{true};
    engine::ScopedLogCapture log;
    PopupRig rig;

    std::vector<std::string> Warnings() { return log.Sink().Messages(engine::LogLevel::Warning); }
    void Start(const std::function<void(di::Container&)>& before = {}) { rig.Start(before); }
    std::shared_ptr<IPopupController<Kind>> Popups() { return rig.Popups(); }
    State Now() { return rig.Now(); }
    void Show(Kind kind) { rig.Show(kind); }
    void Hide(Reason reason) { rig.Hide(reason); }
    void Animate() { rig.Animate(); }
};

// One event of a popup sequence and the state it leaves.
struct PopupStep {
    std::string event;
    std::function<void(PopupRig&)> act;
    // Compared whole after the step has run to its end, including the steps it set off.
    State after;
    // Empty by default, so a step that lists no warnings also asserts that none was logged.
    std::vector<std::string> warnings = {};
};

struct PopupScript {
    std::string name;
    std::vector<PopupStep> steps;
};

// Each script starts a fresh rig and checks the state and the warnings after each event, so a
// failure points to the first event that went astray.
TEST_F(PopupControllerTest, ShowAndHideEventsAgainstThePhasesTheQueueAndTheScreenRule) {
    const auto show = [](Kind kind) { return [kind](PopupRig& t) { t.Show(kind); }; };
    const auto hide = [](Reason reason) { return [reason](PopupRig& t) { t.Hide(reason); }; };
    // Plays the trigger the controller has set, whereas the two below report an animator state
    // directly, whatever was triggered. That is how the scripts produce states that arrive out of
    // phase.
    const auto animate = [](PopupRig& t) { t.Animate(); };
    const auto enterShown = [](PopupRig& t) { t.root.EnterShown(); };
    const auto enterHidden = [](PopupRig& t) { t.root.EnterHidden(); };
    // The screen rule looks at the popup's phase at the moment a screen state is published. Phase
    // 6 sent while A is Opening is therefore dropped, and A reaching Opened later during the same
    // change does not close it, because no new screen state arrives.
    const auto screen = [](MenuType previous, MenuType current, TransitionState phase) {
        return [=](PopupRig& t) { t.menu->Set(previous, current, phase); };
    };
    // The arguments follow the field order of PopupState: closing reason, phase, the screen
    // current when the popup was displayed, kind.
    const auto state = [](Reason reason, Phase phase, MenuType origin, Kind kind) {
        return State{reason, phase, origin, kind};
    };
    // Displaying a popup writes this reason, so Opening and Opened carry it before a hide replaces
    // it. The screen rule closes with the same value, which leaves the reason unchanged in those
    // scripts.
    const Reason ncbu = Reason::NotClosedByUser;

    // One event can cause several states, and only the last is listed. In the second script,
    // playing A's hide publishes Closed with reason Close, which posts a dequeue; B is at the
    // head, so it is displayed and the listed state is already Opening for B, with the reason back
    // at NotClosedByUser. C stays queued until B has closed. The origin is read when a popup is
    // displayed, not when it is requested, so in the last script B gets InGameMenu although it was
    // requested over SplashMenu.
    const std::vector<PopupScript> scripts{
        {"one popup, opened and closed",
         {{"show A", show(Kind::A), state(ncbu, Phase::Opening, SplashMenu, Kind::A)},
          {"shown", animate, state(ncbu, Phase::Opened, SplashMenu, Kind::A)},
          {"hide Accept", hide(Reason::Accept), state(Reason::Accept, Phase::Closing, SplashMenu, Kind::A)},
          {"hidden", animate, state(Reason::Accept, Phase::Closed, SplashMenu, Kind::A)}}},
        {"two shows while opened wait in order",
         {{"show A", show(Kind::A), state(ncbu, Phase::Opening, SplashMenu, Kind::A)},
          {"shown", animate, state(ncbu, Phase::Opened, SplashMenu, Kind::A)},
          {"show B", show(Kind::B), state(ncbu, Phase::Opened, SplashMenu, Kind::A)},
          {"show C", show(Kind::C), state(ncbu, Phase::Opened, SplashMenu, Kind::A)},
          {"hide Close", hide(Reason::Close), state(Reason::Close, Phase::Closing, SplashMenu, Kind::A)},
          {"hidden: B opens", animate, state(ncbu, Phase::Opening, SplashMenu, Kind::B)},
          {"shown", animate, state(ncbu, Phase::Opened, SplashMenu, Kind::B)},
          {"hide Next", hide(Reason::Next), state(Reason::Next, Phase::Closing, SplashMenu, Kind::B)},
          {"hidden: C opens", animate, state(ncbu, Phase::Opening, SplashMenu, Kind::C)}}},
        {"a show while opening waits",
         {{"show A", show(Kind::A), state(ncbu, Phase::Opening, SplashMenu, Kind::A)},
          {"show B", show(Kind::B), state(ncbu, Phase::Opening, SplashMenu, Kind::A)},
          {"shown", animate, state(ncbu, Phase::Opened, SplashMenu, Kind::A)},
          {"hide Back", hide(Reason::Back), state(Reason::Back, Phase::Closing, SplashMenu, Kind::A)},
          {"hidden: B opens", animate, state(ncbu, Phase::Opening, SplashMenu, Kind::B)}}},
        {"a hide while opening is dropped",
         {{"show A", show(Kind::A), state(ncbu, Phase::Opening, SplashMenu, Kind::A)},
          {"hide Accept", hide(Reason::Accept), state(ncbu, Phase::Opening, SplashMenu, Kind::A), {kHideNotOpened}},
          {"shown", animate, state(ncbu, Phase::Opened, SplashMenu, Kind::A)}}},
        {"a show while closing waits for the Closed state",
         {{"show A", show(Kind::A), state(ncbu, Phase::Opening, SplashMenu, Kind::A)},
          {"shown", animate, state(ncbu, Phase::Opened, SplashMenu, Kind::A)},
          {"hide Decline", hide(Reason::Decline), state(Reason::Decline, Phase::Closing, SplashMenu, Kind::A)},
          {"show B", show(Kind::B), state(Reason::Decline, Phase::Closing, SplashMenu, Kind::A)},
          {"hidden: A closed, then B opens", animate, state(ncbu, Phase::Opening, SplashMenu, Kind::B)}}},
        {"hides outside Opened are dropped",
         {{"hide while closed", hide(Reason::Accept), State{}, {kHideNotOpened}},
          {"show A", show(Kind::A), state(ncbu, Phase::Opening, SplashMenu, Kind::A)},
          {"shown", animate, state(ncbu, Phase::Opened, SplashMenu, Kind::A)},
          {"hide Accept", hide(Reason::Accept), state(Reason::Accept, Phase::Closing, SplashMenu, Kind::A)},
          {"hide again while closing",
           hide(Reason::Decline),
           state(Reason::Accept, Phase::Closing, SplashMenu, Kind::A),
           {kHideNotOpened}}}},
        {"animator states out of phase change nothing",
         {{"hidden while closed", enterHidden, State{}, {kHiddenNotClosing}},
          {"shown while closed", enterShown, State{}, {kShownNotOpening}},
          {"show A", show(Kind::A), state(ncbu, Phase::Opening, SplashMenu, Kind::A)},
          {"hidden while opening", enterHidden, state(ncbu, Phase::Opening, SplashMenu, Kind::A), {kHiddenNotClosing}},
          {"shown", enterShown, state(ncbu, Phase::Opened, SplashMenu, Kind::A)},
          {"shown again", enterShown, state(ncbu, Phase::Opened, SplashMenu, Kind::A), {kShownNotOpening}}}},
        {"a change that starts closes an opened popup",
         {{"show A", show(Kind::A), state(ncbu, Phase::Opening, SplashMenu, Kind::A)},
          {"shown", animate, state(ncbu, Phase::Opened, SplashMenu, Kind::A)},
          {"phase 6", screen(SplashMenu, InGameMenu, kSix), state(ncbu, Phase::Closing, SplashMenu, Kind::A)},
          {"hidden", animate, state(ncbu, Phase::Closed, SplashMenu, Kind::A)}}},
        {"an interstitial first closes it only when phase 6 follows",
         {{"show A", show(Kind::A), state(ncbu, Phase::Opening, SplashMenu, Kind::A)},
          {"shown", animate, state(ncbu, Phase::Opened, SplashMenu, Kind::A)},
          {"phase 16", screen(SplashMenu, InGameMenu, kSixteen), state(ncbu, Phase::Opened, SplashMenu, Kind::A)},
          {"phase 6", screen(SplashMenu, InGameMenu, kSix), state(ncbu, Phase::Closing, SplashMenu, Kind::A)}}},
        {"the screen rule spares a popup that opens or is shown during the change",
         {{"show A", show(Kind::A), state(ncbu, Phase::Opening, SplashMenu, Kind::A)},
          {"phase 6 while opening", screen(SplashMenu, InGameMenu, kSix),
           state(ncbu, Phase::Opening, SplashMenu, Kind::A)},
          {"shown during 6", animate, state(ncbu, Phase::Opened, SplashMenu, Kind::A)},
          {"done", screen(SplashMenu, InGameMenu, kDone), state(ncbu, Phase::Opened, SplashMenu, Kind::A)},
          {"hide Close", hide(Reason::Close), state(Reason::Close, Phase::Closing, SplashMenu, Kind::A)},
          {"hidden", animate, state(Reason::Close, Phase::Closed, SplashMenu, Kind::A)},
          {"phase 6 again", screen(InGameMenu, EndGameMenu, kSix),
           state(Reason::Close, Phase::Closed, SplashMenu, Kind::A)},
          {"show B during the change, over the screen asked for",
           show(Kind::B),
           state(ncbu, Phase::Opening, EndGameMenu, Kind::B),
           {kOpenInTransition}},
          {"shown", animate, state(ncbu, Phase::Opened, EndGameMenu, Kind::B)},
          {"done", screen(InGameMenu, EndGameMenu, kDone), state(ncbu, Phase::Opened, EndGameMenu, Kind::B)}}},
        {"a queued popup takes the screen current when it opens",
         {{"show A", show(Kind::A), state(ncbu, Phase::Opening, SplashMenu, Kind::A)},
          {"shown", animate, state(ncbu, Phase::Opened, SplashMenu, Kind::A)},
          {"show B", show(Kind::B), state(ncbu, Phase::Opened, SplashMenu, Kind::A)},
          {"phase 6", screen(SplashMenu, InGameMenu, kSix), state(ncbu, Phase::Closing, SplashMenu, Kind::A)},
          {"done", screen(SplashMenu, InGameMenu, kDone), state(ncbu, Phase::Closing, SplashMenu, Kind::A)},
          {"hidden: B opens over the game", animate, state(ncbu, Phase::Opening, InGameMenu, Kind::B)}}},
    };

    for (const auto& script : scripts) {
        SCOPED_TRACE(script.name);
        // The phase and the queue outlive a step, so a shared rig would carry an open or waiting
        // popup into the next script.
        PopupRig run;
        run.Start();
        for (const auto& step : script.steps) {
            SCOPED_TRACE(step.event);
            // Cleared before the event, so the warnings read afterwards belong to this step alone.
            log.Sink().Clear();
            step.act(run);
            EXPECT_EQ(run.Now(), step.after);
            EXPECT_EQ(Warnings(), step.warnings);
        }
    }
}

TEST_F(PopupControllerTest, PublishesEveryPhaseOnceAndFiresTheRootsTriggers) {
    Start();
    // Subscribing delivers the present state at once, which is why the expected list begins with
    // the start state.
    Recorder<State> published(rig.container.Resolve<rx::IObservable<State>>());
    Show(Kind::A);
    EXPECT_EQ(rig.root.PendingTriggers(), "Show");
    Animate();
    // A is Opened, so B only joins the queue: nothing is published and no trigger is set, and the
    // next expected state is A's Closing.
    Show(Kind::B);
    Hide(Reason::AcceptError);
    EXPECT_EQ(rig.root.PendingTriggers(), "Hide");
    Animate();  // A closes, B opens
    // This Show belongs to B. Reaching Closed made the controller take B from the queue and
    // trigger the root again within the same call.
    EXPECT_EQ(rig.root.PendingTriggers(), "Show");

    const Reason ncbu = Reason::NotClosedByUser;
    // Six values: the start state, four phases of A and the Opening of B. A's Closed state keeps
    // AcceptError, so a requester can still read how its popup ended before B replaces it.
    EXPECT_EQ(published.values, (std::vector<State>{
                                    State{},
                                    {ncbu, Phase::Opening, SplashMenu, Kind::A},
                                    {ncbu, Phase::Opened, SplashMenu, Kind::A},
                                    {Reason::AcceptError, Phase::Closing, SplashMenu, Kind::A},
                                    {Reason::AcceptError, Phase::Closed, SplashMenu, Kind::A},
                                    {ncbu, Phase::Opening, SplashMenu, Kind::B},
                                }));
    // This contract reads its phase from the same property as the published states, so it agrees
    // with the last recorded one.
    EXPECT_EQ(rig.container.Resolve<ICurrentPopupTransitionState>()->CurrentPopupTransitionState(), Phase::Opening);
}

// A requester waits for the first Closed state of its own kind: the start state (kind 0) is none.
TEST_F(PopupControllerTest, TheStartStateIsNoOutcome) {
    Start();
    std::vector<Reason> outcomes;
    // The start state is Closed too and is delivered on subscribing. Without the test on the kind,
    // its reason would be taken for an answer before A was even shown.
    auto requester =
        rx::From(Popups()->CurrentPopupState())
            .Where([](const State& s) { return s.TransitionState == Phase::Closed && s.CustomInfo == Kind::A; })
            .Subscribe([&](const State& s) { outcomes.push_back(s.ClosingReason); });
    EXPECT_EQ(Now(), State{});
    EXPECT_TRUE(outcomes.empty());
    Show(Kind::A);
    Animate();
    Hide(Reason::Decline);
    Animate();
    // Exactly one outcome: of A's four states only the last is Closed, and with an empty queue
    // nothing follows it.
    EXPECT_EQ(outcomes, (std::vector<Reason>{Reason::Decline}));
}

TEST_F(PopupControllerTest, WarningsAreForDebugBuildsOnly) {
    // Overrides the fixture's debug setting, which would otherwise let the warnings through.
    engine::ScopedDebugBuild release(false);
    Start();
    // The calls from here to the show request meet the four warning conditions in turn: a hide
    // while Closed, a hidden state while Closed, a shown state while Closed, and a show while the
    // screen is changing.
    Hide(Reason::Accept);
    rig.root.EnterHidden();
    rig.root.EnterShown();
    // Closes nothing, since the screen rule needs an Opened popup; it only puts the menu in
    // transition for the show below.
    rig.menu->Set(SplashMenu, InGameMenu, kSix);
    Show(Kind::A);
    // The transition warning does not refuse the request: the popup opens over the current screen,
    // which is already InGameMenu during the change.
    EXPECT_EQ(Now(), (State{Reason::NotClosedByUser, Phase::Opening, InGameMenu, Kind::A}));
    EXPECT_TRUE(Warnings().empty());
}

// Re-entrancy: a popup shown by a subscriber of a Closed state, while another waits in the queue, joins the
// queue behind it, whether that subscriber hears the Closed state before or after the controller does, and
// every subscriber sees the Closed state before the next popup opens.
class PopupReentrancy : public PopupControllerTest, public ::testing::WithParamInterface<bool> {};

// Subscribes, when it starts, to the popup state and shows C when B closes; bound before the popup controller,
// it hears each state before the controller's own queue does.
class ShowsCWhenAClosesFirst final : public framework::AbstractController {
protected:
    // Runs when the container starts, ahead of the popup controller's own initialization, which
    // gives this subscription its earlier place.
    void InitializeController() override {
        Disposable->Add(rx::From(popups_->CurrentPopupState()).Subscribe([this](const State& s) {
            // Only A's Closed state qualifies. The start state is Closed with None, and C's own
            // Closed state must not show C again.
            if (s.TransitionState == Phase::Closed && s.CustomInfo == Kind::A)
                shows_->OnNext(WantToShowPopup<Kind>{Kind::C});
        }));
    }

private:
    DI_INJECT(popups_, shows_)
    std::shared_ptr<IPopupController<Kind>> popups_;
    // The subject itself rather than the observable the rig binds, because this class has to send
    // requests. The test's hook adds that binding.
    std::shared_ptr<rx::Subject<WantToShowPopup<Kind>>> shows_;
};

TEST_P(PopupReentrancy, APopupShownInsideClosedJoinsTheQueue) {
    // Chooses the order of two subscribers to the popup state: the one that shows C and the
    // controller's own, which posts the dequeue.
    const bool requesterFirst = GetParam();
    std::unique_ptr<Recorder<State>> early;
    // Declared outside the branch that fills it, so the subscription lasts until the end of the
    // test.
    rx::Subscription lateRequester;
    Start([&](di::Container& c) {
        if (requesterFirst) {
            c.Bind<rx::Subject<WantToShowPopup<Kind>>>().FromInstance(rig.shows);
            framework::DiContainerExtensions::BindController<ShowsCWhenAClosesFirst>(c);
        }
    });
    // Created after Start because the controller must exist first. When the requester is the late
    // one, it subscribes between this recorder and the second, so the two show whether its request
    // disturbs those before or after it.
    early = std::make_unique<Recorder<State>>(Popups()->CurrentPopupState());
    if (!requesterFirst) {
        lateRequester = rx::From(Popups()->CurrentPopupState()).Subscribe([&](const State& s) {
            if (s.TransitionState == Phase::Closed && s.CustomInfo == Kind::A)
                Show(Kind::C);
        });
    }
    Recorder<State> late(Popups()->CurrentPopupState());

    Show(Kind::A);
    Animate();
    Show(Kind::B);
    Hide(Reason::Accept);
    // Both orders give B, then C. If the requester hears Closed first, the steps are show C, then
    // dequeue: the phase is Closed but B is waiting, so C goes behind it and the dequeue opens B.
    // If the controller hears it first, the steps are dequeue, then show C: B opens, and C is
    // queued because the phase is now Opening.
    Animate();  // A closes; B, then C, follow
    EXPECT_EQ(Now().CustomInfo, Kind::B);
    Animate();
    Hide(Reason::Close);
    Animate();
    EXPECT_EQ(Now(), (State{Reason::NotClosedByUser, Phase::Opening, SplashMenu, Kind::C}));
    Animate();
    Hide(Reason::Decline);
    Animate();
    EXPECT_EQ(Now(), (State{Reason::Decline, Phase::Closed, SplashMenu, Kind::C}));

    const Reason ncbu = Reason::NotClosedByUser;
    // Holds for both parameter values. Each Closed state stands directly before the next Opening,
    // with the reason of the hide that caused it.
    const std::vector<State> expected{
        {ncbu, Phase::Opening, SplashMenu, Kind::A},
        {ncbu, Phase::Opened, SplashMenu, Kind::A},
        {Reason::Accept, Phase::Closing, SplashMenu, Kind::A},
        {Reason::Accept, Phase::Closed, SplashMenu, Kind::A},
        {ncbu, Phase::Opening, SplashMenu, Kind::B},
        {ncbu, Phase::Opened, SplashMenu, Kind::B},
        {Reason::Close, Phase::Closing, SplashMenu, Kind::B},
        {Reason::Close, Phase::Closed, SplashMenu, Kind::B},
        {ncbu, Phase::Opening, SplashMenu, Kind::C},
        {ncbu, Phase::Opened, SplashMenu, Kind::C},
        {Reason::Decline, Phase::Closing, SplashMenu, Kind::C},
        {Reason::Decline, Phase::Closed, SplashMenu, Kind::C},
    };
    // Skips the first value, the start state handed over on subscribing, because the expected list
    // holds changes only.
    EXPECT_EQ(std::vector<State>(early->values.begin() + 1, early->values.end()), expected);
    EXPECT_EQ(std::vector<State>(late.values.begin() + 1, late.values.end()), expected);
}

// Runs the test for false and true. The generator names the two cases, and GoogleTest needs such
// names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(RequesterBeforeOrAfterTheQueue, PopupReentrancy, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& row) {
                             return row.param ? "HeardBeforeTheQueue" : "HeardAfterTheQueue";
                         });

// With nothing waiting, a popup shown by a subscriber of the Closed state opens at once, after the Closed state
// has reached every subscriber.
TEST_F(PopupControllerTest, APopupShownInsideClosedWithAnEmptyQueueOpensAfterThePublication) {
    Start();
    Recorder<State> early(Popups()->CurrentPopupState());
    // The controller subscribed during Start, so its dequeue is posted before this show. The
    // dequeue finds an empty queue and does nothing; the show then finds the phase Closed with
    // nothing waiting and displays B.
    auto requester = rx::From(Popups()->CurrentPopupState()).Subscribe([&](const State& s) {
        if (s.TransitionState == Phase::Closed && s.CustomInfo == Kind::A)
            Show(Kind::B);
    });
    // Subscribes after the requester. If B opened inside the requester's callback, this recorder
    // could hear B's Opening before A's Closed.
    Recorder<State> late(Popups()->CurrentPopupState());
    Show(Kind::A);
    Animate();
    Hide(Reason::Accept);
    Animate();
    const std::vector<State> tail{{Reason::Accept, Phase::Closed, SplashMenu, Kind::A},
                                  {Reason::NotClosedByUser, Phase::Opening, SplashMenu, Kind::B}};
    // Both recorders hold six values by now, the start state, four for A and one for B, so taking
    // the last two is within range.
    EXPECT_EQ(std::vector<State>(early.values.end() - 2, early.values.end()), tail);
    EXPECT_EQ(std::vector<State>(late.values.end() - 2, late.values.end()), tail);
    // B was really displayed, not just published: the root has been given its show trigger.
    EXPECT_EQ(rig.root.PendingTriggers(), "Show");
}

}  // namespace
}  // namespace screens
