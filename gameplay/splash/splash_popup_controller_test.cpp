/*
 * Runs the real splash popup controller against fake streams and a panel whose animation plays
 * only when a test asks for it. A test sends a request, looks at the phase and the active content
 * while the trigger is pending, then calls Animate so that the panel delivers its shown or hidden
 * event. A recorder keeps the published states in order, beginning with the one current at its
 * creation, so whole sequences can be compared.
 */
#include "gameplay/splash/splash_popup_controller.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/di/container.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_application.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/rx/rx.h"
#include "screens/testing/manual_show_hide_animator.h"
#include "screens/testing/screen_fakes.h"

namespace gameplay {
namespace {

using screens::PopupClosingReason;
using screens::PopupTransitionState;
using screens::testing::MakeStream;
using screens::testing::SubjectStream;
using State = SplashPopupController::State;

// A button pressed from the test: Click reaches the subscribers before it returns, so the effect
// can be checked on the next line.
class FakeButton final : public ui::IClickStream {
public:
    rx::Observable<rx::Unit> OnClickAsObservable() const override { return clicks.AsObservable(); }
    void Click() { clicks.OnNext(rx::Unit{}); }
    rx::Subject<rx::Unit> clicks;
};

// Builds an expected state. The menu type is fixed, as the controller publishes SplashMenu with
// each state.
State Splash(PopupClosingReason reason, PopupTransitionState phase, SplashPopupType kind) {
    return State{reason, phase, screens::MenuType::SplashMenu, kind};
}

class GameplaySplashPopup : public ::testing::Test {
protected:
    void SetUp() override {
        // The bindings use the controller's own id constants, so an id changed there needs no
        // change here.
        container.Bind<SplashPopupController::PanelDispatcher>()
            .FromInstance(panel.dispatcher)
            .WithId(SplashPopupController::PanelId);
        container.Bind<SplashPopupController::PanelReceiver>()
            .FromInstance(panel.receiver)
            .WithId(SplashPopupController::PanelId);
        container.Bind<SplashPopupController::OfflineDispatcher>().FromInstance(offline).WithId(
            SplashPopupController::OfflineContentId);
        container.Bind<levels::MissionsPopupExposer>().FromInstance(missions);
        container.Bind<ui::IClickStream>().FromInstance(okButton).WithId(SplashPopupController::MissionOkButtonId);
        container.Bind<screens::ICurrentPopupTransitionState>().FromInstance(popupPhase);
        container.Bind<levels::IWantToShowMissionPopupStream>().FromInstance(wantMissions);
        container.Bind<IWantToShowOfflineEarningsStream>().FromInstance(wantOffline);
        container.Bind<screens::IWantToBackStream>().FromInstance(back);
        // NonLazy has Start create the controller, so its subscriptions exist before a test emits
        // anything.
        container.Bind<SplashPopupController, ISplashPopupController>().To<SplashPopupController>().NonLazy();
        container.Start();
        // Made after Start, because it resolves the controller's state. Subscribing delivers the
        // current value at once, so the first entry is Closed with kind None.
        states = std::make_unique<screens::testing::Recorder<State>>(
            container.Resolve<ISplashPopupController>()->SplashPopupState());
    }
    // Disposes the container while the panel and the fakes, which are members of the fixture,
    // still exist.
    void TearDown() override { container.Dispose(); }

    State Current() { return container.Resolve<ISplashPopupController>()->SplashPopupState()->Value(); }
    // ActiveSelf is the object's own flag, so the state of the panel above it doesn't affect the
    // answer.
    bool OfflineShown() const { return offlineObject->ActiveSelf(); }
    bool MissionsShown() const { return missionsObject->ActiveSelf(); }
    // The panel plays its pending show (or hide) to its end.
    void Animate() { panel.Play(); }

    // The scene objects below are created in their initializers, which run in declaration order.
    // The engine scope therefore comes first, and the panel before the contents that take it as
    // their parent.
    engine::testing::EngineScope engine;
    screens::testing::ManualShowHideRoot panel{"SplashPopup"};
    std::shared_ptr<engine::SceneObject> offlineObject = engine::SceneObject::Create("Offline", panel.object);
    std::shared_ptr<SplashPopupController::OfflineDispatcher> offline =
        offlineObject->AddComponent<SplashPopupController::OfflineDispatcher>();
    std::shared_ptr<engine::SceneObject> missionsObject = engine::SceneObject::Create("Missions", panel.object);
    std::shared_ptr<levels::MissionsPopupExposer> missions =
        missionsObject->AddComponent<levels::MissionsPopupExposer>();
    std::shared_ptr<FakeButton> okButton = std::make_shared<FakeButton>();
    // The controller asks for this phase when the back key is pressed and doesn't subscribe to it,
    // so setting the field is enough.
    std::shared_ptr<screens::testing::FakePopupPhase> popupPhase = std::make_shared<screens::testing::FakePopupPhase>();
    std::shared_ptr<SubjectStream<levels::IWantToShowMissionPopupStream>> wantMissions =
        MakeStream<levels::IWantToShowMissionPopupStream>();
    std::shared_ptr<SubjectStream<IWantToShowOfflineEarningsStream>> wantOffline =
        MakeStream<IWantToShowOfflineEarningsStream>();
    std::shared_ptr<SubjectStream<screens::IWantToBackStream>> back = MakeStream<screens::IWantToBackStream>();
    di::Container container;
    std::unique_ptr<screens::testing::Recorder<State>> states;
};

TEST_F(GameplaySplashPopup, OfflineEarningsCloseOnceEitherCollectAnimationCompletes) {
    // Both rounds are alike but for the collect event. The second starts from the closed state
    // left by the first, so it also covers reopening.
    for (const bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded ? "collected with the video" : "collected without the video");
        // Drops the initial state in the first round and the first round's four states in the
        // second, which lets both compare with the same list.
        states->values.clear();
        wantOffline->Emit();
        EXPECT_TRUE(OfflineShown());
        EXPECT_FALSE(MissionsShown());
        // The trigger is set but not yet played; the phase stays at Opening until Animate.
        EXPECT_EQ(panel.PendingTriggers(), "Show");
        Animate();

        // Neither the back key nor the missions' OK button closes this content; the button says why.
        engine::ScopedLogCapture log;
        // Two inputs, one warning: the back key is filtered out before Close and logs nothing,
        // while the button reaches Close and is refused there.
        back->Emit();
        okButton->Click();
        EXPECT_EQ(log.Sink().Messages(engine::LogLevel::Warning),
                  std::vector<std::string>{
                      "Trying to close splash popup Missions while current is OfflineEarnings and Opened"});
        EXPECT_EQ(Current(), Splash(PopupClosingReason::NotClosedByUser, PopupTransitionState::Opened,
                                    SplashPopupType::OfflineEarnings));

        if (rewarded)
            offline->BaseLayerCollectRewardedCompleteEnterSubject.OnNext();
        else
            offline->BaseLayerCollectNoRewardedCompleteEnterSubject.OnNext();
        // The collect event starts the hiding by itself, with no further input.
        EXPECT_EQ(panel.PendingTriggers(), "Hide");
        EXPECT_TRUE(OfflineShown()) << "the content stays while the panel hides";
        Animate();
        // The content goes off with the panel's hidden event, not with the request to close.
        EXPECT_FALSE(OfflineShown());
        EXPECT_FALSE(MissionsShown());
        // One full cycle is four states. The reason turns to Close at Closing and stays so in
        // Closed, and the kind is the same throughout.
        EXPECT_EQ(
            states->values,
            (std::vector<State>{
                Splash(PopupClosingReason::NotClosedByUser, PopupTransitionState::Opening,
                       SplashPopupType::OfflineEarnings),
                Splash(PopupClosingReason::NotClosedByUser, PopupTransitionState::Opened,
                       SplashPopupType::OfflineEarnings),
                Splash(PopupClosingReason::Close, PopupTransitionState::Closing, SplashPopupType::OfflineEarnings),
                Splash(PopupClosingReason::Close, PopupTransitionState::Closed, SplashPopupType::OfflineEarnings)}));
    }
}

TEST_F(GameplaySplashPopup, TheBackKeyClosesTheMissionsOnlyWhenShownAndNoRegularPopupIsUp) {
    EXPECT_EQ(Current(),
              Splash(PopupClosingReason::NotClosedByUser, PopupTransitionState::Closed, SplashPopupType::None));
    wantMissions->Emit();
    EXPECT_FALSE(OfflineShown());
    EXPECT_TRUE(MissionsShown());
    back->Emit();  // still opening: not taken
    EXPECT_EQ(Current().TransitionState, PopupTransitionState::Opening);
    Animate();

    // The missions are now fully shown, so the regular popup's phase is the only condition left
    // that holds the back key off.
    popupPhase->phase = PopupTransitionState::Opened;
    back->Emit();
    EXPECT_EQ(Current().TransitionState, PopupTransitionState::Opened);
    // No pending trigger shows that no hide animation was started either, beyond the unchanged
    // phase.
    EXPECT_EQ(panel.PendingTriggers(), "");

    // The same key press with that one condition changed now closes the popup.
    popupPhase->phase = PopupTransitionState::Closed;
    back->Emit();
    EXPECT_EQ(Current(), Splash(PopupClosingReason::Close, PopupTransitionState::Closing, SplashPopupType::Missions));
    Animate();
    EXPECT_EQ(Current(), Splash(PopupClosingReason::Close, PopupTransitionState::Closed, SplashPopupType::Missions));
    EXPECT_FALSE(MissionsShown());

    // The OK button closes them as well.
    wantMissions->Emit();
    // Opens again from Closed; the earlier cycle leaves nothing behind that blocks a new request.
    Animate();
    // The button goes straight to Close, without the back key's check for a regular popup.
    okButton->Click();
    Animate();
    EXPECT_EQ(Current(), Splash(PopupClosingReason::Close, PopupTransitionState::Closed, SplashPopupType::Missions));
}

TEST_F(GameplaySplashPopup, AnOpenRequestRestartsTheOpeningAndEventsOutOfPhaseAreIgnored) {
    // Turned on for this test, as the warning about an out-of-phase hidden event is logged in
    // debug builds only.
    engine::ScopedDebugBuild debug(true);
    engine::ScopedLogCapture log;
    // A shown event with no opening, a close request of the wrong phase.
    panel.dispatcher->BaseLayerShownEnterSubject.OnNext();
    okButton->Click();
    // The single entry is the initial state, so neither event published anything. The click did
    // log a refusal, which is the first of the warnings expected below.
    EXPECT_EQ(states->values.size(), 1u);

    // Two requests without an animation in between: the second replaces the kind and the content,
    // and the phase is Opening again.
    wantOffline->Emit();
    wantMissions->Emit();
    EXPECT_EQ(Current(),
              Splash(PopupClosingReason::NotClosedByUser, PopupTransitionState::Opening, SplashPopupType::Missions));
    EXPECT_FALSE(OfflineShown());
    EXPECT_TRUE(MissionsShown());
    // One play is enough to finish the opening, and it does so for the later request, the
    // missions.
    Animate();

    // A hidden event while shown changes nothing; in a debug build it warns.
    panel.dispatcher->BaseLayerHiddenEnterSubject.OnNext();
    EXPECT_EQ(Current().TransitionState, PopupTransitionState::Opened);
    EXPECT_TRUE(MissionsShown());
    // The refused click comes first and the hidden event second. The shown event at the start left
    // no line.
    EXPECT_EQ(log.Sink().Messages(engine::LogLevel::Warning),
              (std::vector<std::string>{"Trying to close splash popup Missions while current is None and Closed",
                                        "Danger ! Animator in Hidden State while splash popup was not in Closing "
                                        "state !"}));

    // The same event again with only the build flag changed. The log is cleared first, so its
    // emptiness speaks for this event alone.
    debug.Set(false);
    log.Sink().Clear();
    panel.dispatcher->BaseLayerHiddenEnterSubject.OnNext();
    EXPECT_TRUE(log.Sink().Lines().empty()) << "the out-of-phase warning is for debug builds only";
}

}  // namespace
}  // namespace gameplay
