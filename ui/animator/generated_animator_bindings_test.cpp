/*
 * Checks the generated animator bindings against a running engine, along the whole path: a
 * receiver sets a parameter, the animator changes state, the state's behaviour raises its event,
 * and the dispatcher's subject reaches a counter. One group of tests walks every family in the
 * generated list, building a controller from the family's own tables. The rest use one hand-built
 * controller or a single family to pin down flags, lookup of the dispatcher, missing animators and
 * copies. An EngineScope comes before any scene object, and events appear only once frames are
 * stepped or the animator is evaluated.
 */
#include "ui/animator/generated/all_families.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"

namespace ui {
namespace {

namespace Dispatch = GeneratedEventDispatcher;
namespace Manip = GeneratedParameterManipulation;
using Dispatch::ShowHideAC::ShowHideACDispatcher;
using engine::testing::EngineScope;
using Manip::ShowHideAC::ShowHideACReceiver;

// A controller with every state of the family (one frame each, no transitions), its parameters and its
// state behaviours, so that tests move between states with Play.
template <class Family>
std::shared_ptr<engine::AnimatorController> FamilyController() {
    auto controller = engine::AnimatorController::Create(std::string(Family::Name));
    Manip::AddParameters(*controller, Family::Receiver::Parameters());
    for (const auto& entry : Family::States) {
        // The table repeats the layer name on each state, so the layer is searched for first and
        // added only at its first mention. Layers therefore stand in the order in which the table
        // first names them.
        engine::AnimatorControllerLayer* layer = nullptr;
        for (const auto& existing : controller->Layers())
            if (existing->Name() == entry.layer)
                layer = existing.get();
        if (layer == nullptr)
            layer = &controller->AddLayer(std::string(entry.layer));
        layer->AddState(std::string(entry.state)).Frames(1);
    }
    // Has to follow the loop above: attaching a behaviour to a layer or state that does not exist
    // yet is std::out_of_range.
    Family::AddStateBehaviours(*controller);
    return controller;
}

// Gives the position that Play expects, or -1 when no layer has that name. The callers here pass
// names from the table the controller was built from, so they find one.
int LayerIndex(const engine::AnimatorController& controller, std::string_view layer) {
    for (std::size_t i = 0; i < controller.Layers().size(); ++i)
        if (controller.Layers()[i]->Name() == layer)
            return static_cast<int>(i);
    return -1;
}

// Runs one family through its states and compares every stream's count with what the default flags
// allow, then calls each marked receiver operation and reads the parameter back from the animator.
template <class Family>
void CheckFamily() {
    SCOPED_TRACE(std::string(Family::Name));
    EngineScope engine;
    auto controller = FamilyController<Family>();
    auto object = engine::SceneObject::Create("Animated");
    auto animator = object->AddComponent<engine::Animator>();
    animator->SetController(controller);
    auto dispatcher = object->AddComponent<typename Family::Dispatcher>();

    // Without this step the first state would be entered twice under observation, once at the
    // start and once on the way back, and its Enter count would be 2 instead of 1.
    animator->Evaluate(0.02f);  // every layer enters its first state before anything is watched

    std::map<std::string, int> counts;
    std::vector<rx::Subscription> subscriptions;
    for (const auto& stream : Family::Dispatcher::Streams()) {
        const std::string name(stream.name);
        counts[name] = 0;
        // The callback copies the name, because the loop's string ends with each pass, but refers
        // to the shared map of counts.
        subscriptions.push_back(
            ((*dispatcher).*stream.subject).Subscribe([&counts, name](rx::Unit) { ++counts[name]; }));
    }
    // Visit the other states of every layer in order, then go back to the first: each state is entered and left
    // exactly once.
    std::map<std::string, std::string> firstOfLayer;
    for (const auto& entry : Family::States) {
        // The insertion succeeds only for a layer's first state, which is remembered and not
        // played. With states A, B and C, this loop plays B and C and the next one returns to A: A
        // exits, B enters and exits, C enters and exits, A enters.
        if (!firstOfLayer.try_emplace(std::string(entry.layer), std::string(entry.state)).second) {
            animator->Play(entry.state, LayerIndex(*controller, entry.layer));
            animator->Evaluate(0.02f);
        }
    }
    for (const auto& [layer, state] : firstOfLayer) {
        animator->Play(state, LayerIndex(*controller, layer));
        animator->Evaluate(0.02f);
    }

    for (const auto& stream : Family::Dispatcher::Streams()) {
        // Matches the initial flags in StateBehaviourBase, where only enter and exit start as
        // true. Update, Move and IK streams must stay at 0 although frames were evaluated in their
        // states.
        const bool onByDefault =
            stream.event == Dispatch::StateEvent::Enter || stream.event == Dispatch::StateEvent::Exit;
        const int expected = onByDefault ? 1 : 0;
        EXPECT_EQ(counts[std::string(stream.name)], expected) << stream.name;
        std::string joined = std::string(stream.layer) + std::string(stream.state);
        // Indexed by the value of StateEvent, so the order must stay that of the enum. Layer
        // BaseLayer, state Shown and event Enter give BaseLayerShownEnterSubject.
        const char* events[] = {"Enter", "Update", "Exit", "Move", "IK"};
        EXPECT_EQ(stream.name, joined + events[static_cast<int>(stream.event)] + "Subject");
    }

    // Every marked receiver operation reaches its parameter by id.
    auto receiverObject = engine::SceneObject::Create("Receiver");
    // The receiver sits on an object without an animator, which shows that it drives the one it
    // was given and does not look for one beside itself.
    auto receiver = receiverObject->AddComponent<typename Family::Receiver>();
    receiver->SetAnimator(animator);
    for (const auto& op : Family::Receiver::ClickableOperations()) {
        EXPECT_EQ(op.parameterId, engine::Crc32(op.parameter)) << op.name;
        // The suffix test below is case-sensitive: ShowSet ends in \"Set\", while ShowReset ends
        // in \"set\" and so falls to the last branch, which expects the parameter to read false.
        if (op.withFloat != nullptr) {
            ((*receiver).*op.withFloat)(0.75f);
            EXPECT_FLOAT_EQ(animator->GetFloat(op.parameterId), 0.75f) << op.name;
        } else if (op.name.ends_with("Set")) {
            ((*receiver).*op.plain)();
            // No frame runs between setting and reading, and this controller has no transitions,
            // so nothing can consume the trigger first.
            EXPECT_TRUE(animator->GetBool(op.parameterId)) << op.name;
        } else {
            ((*receiver).*op.plain)();
            EXPECT_FALSE(animator->GetBool(op.parameterId)) << op.name;
        }
    }
}

// The tuple's elements are passed only for their types. Each CheckFamily call makes its own
// EngineScope, so no family sees objects of the one before.
TEST(UiAnimatorBindingsFamilies, EveryStreamFiresOnItsOwnStateEventAndEveryOperationReachesItsParameter) {
    std::apply([](auto... family) { (CheckFamily<decltype(family)>(), ...); }, AnimatorFamilies::All{});
    // Pins the size of the list; a family that dropped out of it would otherwise just go
    // unchecked.
    EXPECT_EQ(std::tuple_size_v<AnimatorFamilies::All>, 16u);
}

TEST(UiAnimatorBindingsFamilies, CountsAndNamesOfTheTable) {
    std::size_t behaviours = 0;
    std::size_t operations = 0;
    std::apply(
        [&](auto... family) {
            ((behaviours += std::size(decltype(family)::States),
              operations += 3 * decltype(family)::Receiver::Parameters().size()),
             ...);
        },
        AnimatorFamilies::All{});
    // One behaviour is counted per listed state. The 180 operations below are three for each of 60
    // parameters: set, reset and get.
    EXPECT_EQ(behaviours, 76u);
    EXPECT_EQ(operations, 180u);

    // Ids are the CRC-32 of the exact name; case counts.
    static_assert(ShowHideACReceiver::HideId == 78341141);
    // Ids are signed 32-bit values, so a CRC above 2147483647 shows up negative: 2453435967
    // becomes -1841531329.
    static_assert(ShowHideACReceiver::ShowId == -1841531329);
    static_assert(Manip::Button_Shadow::Button_ShadowReceiver::ClickId == 2067262756);
    static_assert(Manip::InGameDiamondBonusController::InGameDiamondBonusControllerReceiver::BlendId == 1784438316);
    // This name differs from the NormalId below only in its first letter, and the two ids have
    // nothing in common.
    static_assert(Manip::ButtonFeedbackAC::ButtonFeedbackACReceiver::normalId == 562391268);
    static_assert(Manip::SingleLevelItemAC::SingleLevelItemACReceiver::NormalId == 640249298);
    // The id depends on the parameter's name alone, so equal names in two families share one id.
    static_assert(Manip::EndGameAnimator::EndGameAnimatorReceiver::ResetId ==
                  Manip::EndGameRewardedPopup::EndGameRewardedPopupReceiver::ResetId);

    // Only the float's Set carries the float marker; reads carry none.
    using Receiver = Manip::InGameDiamondBonusController::InGameDiamondBonusControllerReceiver;
    const auto& ops = Receiver::ClickableOperations();
    // An assertion that ends the test on failure, because the lines after it index into the list.
    ASSERT_EQ(ops.size(), 10u);
    EXPECT_EQ(ops[0].name, "BlendSet");
    EXPECT_EQ(ops[0].marker, Manip::ClickableMarker::QKClickableFloat);
    EXPECT_EQ(ops[1].name, "BlendReset");
    EXPECT_EQ(ops[1].marker, Manip::ClickableMarker::QKClickable);

    // The first stream of a state carries the heading.
    const auto& streams = Dispatch::LevelListItemAC::LevelListItemACDispatcher::Streams();
    // The heading is layer plus state, without the event. The second stream belongs to the same
    // state and leaves it empty.
    EXPECT_EQ(streams.front().heading, "BaseLayerUnlocked");
    EXPECT_EQ(streams[1].heading, "");
    EXPECT_EQ(streams.back().name, "FeedbackLayerPressedOverExitSubject");
}

// A ShowHideAC root: HiddenStart -Show-> Show (1 frame) -> Shown -Hide-> Hide (1 frame) -> Hidden.
struct UiAnimatorBindings : ::testing::Test {
    // Declared first, so it is built before the scene objects below and destroyed after them.
    EngineScope engine;
    std::shared_ptr<engine::AnimatorController> controller = engine::AnimatorController::Create("ShowHideAC");
    std::shared_ptr<engine::SceneObject> root = engine::SceneObject::Create("AnimationRoot");
    std::shared_ptr<engine::Animator> animator;
    std::shared_ptr<ShowHideACDispatcher> dispatcher;
    std::shared_ptr<ShowHideACReceiver> receiver;
    int shown = 0;
    int hidden = 0;
    // Declared after the counters its callbacks write to, so it is destroyed before they are.
    rx::CompositeDisposable subscriptions;

    void SetUp() override {
        Manip::AddParameters(*controller, ShowHideACReceiver::Parameters());
        auto& base = controller->AddLayer("BaseLayer");
        base.AddState("HiddenStart").OnTrigger("Show", "Show");
        base.AddState("Show").Frames(1).ThenTo("Shown");
        base.AddState("Shown").OnTrigger("Hide", "Hide");
        base.AddState("Hide").Frames(1).ThenTo("Hidden");
        base.AddState("Hidden").OnTrigger("Show", "Show");
        Dispatch::ShowHideAC::AddStateBehaviours(*controller);

        animator = root->AddComponent<engine::Animator>();
        animator->SetController(controller);
        dispatcher = root->AddComponent<ShowHideACDispatcher>();
        receiver = engine::SceneObject::Create("Receiver")->AddComponent<ShowHideACReceiver>();
        receiver->SetAnimator(animator);
        Watch(*dispatcher);
    }

    // Adds to the existing subscriptions and replaces none. After a second call with another
    // dispatcher, events from both go into the same two counters.
    void Watch(const ShowHideACDispatcher& d) {
        subscriptions.Add(d.BaseLayerShownEnterSubject.Subscribe([this](rx::Unit) { ++shown; }));
        subscriptions.Add(d.BaseLayerHiddenEnterSubject.Subscribe([this](rx::Unit) { ++hidden; }));
    }
};

TEST_F(UiAnimatorBindings, ShowAndHideTriggersLeadToTheShownAndHiddenEvents) {
    // Lets the animator enter HiddenStart, the state that waits for the Show trigger, before the
    // trigger is set.
    engine.Step();
    receiver->ShowSet();
    EXPECT_TRUE(receiver->ShowGet());
    engine.Step(3);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(receiver->ShowGet()) << "consumed by the transition";
    receiver->HideSet();
    // Cleared before a frame runs, so no transition sees the trigger. The same trigger set again
    // below does lead to Hidden, which shows that the clearing, and not a broken path, kept the
    // count at 0.
    receiver->HideReset();
    engine.Step(3);
    EXPECT_EQ(hidden, 0) << "a cleared trigger does nothing";
    receiver->HideSet();
    engine.Step(3);
    EXPECT_EQ(hidden, 1);
}

TEST_F(UiAnimatorBindings, AClearedEnterFlagOverridesButRaisesNothing) {
    for (auto& sb : animator->GetBehaviours<Dispatch::ShowHideAC::BaseLayer::BaseLayerShownSB>())
        sb->SetEnter(false);
    engine.Step();
    receiver->ShowSet();
    engine.Step(3);
    // Proves that the state was really entered, so the count of 0 comes from the flag: Raise
    // returns on a false flag before it looks for a dispatcher.
    EXPECT_TRUE(animator->IsInState("Shown"));
    EXPECT_EQ(shown, 0);
}

TEST_F(UiAnimatorBindings, DefaultFlagsAndBehavioursThatOverrideNothing) {
    const Dispatch::ShowHideAC::BaseLayer::BaseLayerHideSB hide;
    EXPECT_TRUE(hide.GetEnter());
    EXPECT_FALSE(hide.GetUpdate());
    EXPECT_TRUE(hide.GetExit());
    EXPECT_FALSE(hide.GetMove());
    EXPECT_FALSE(hide.GetIK());
}

TEST_F(UiAnimatorBindings, WithoutADispatcherEventsAreDroppedAndTheLookupIsRepeated) {
    engine::Destroy(dispatcher);
    engine.Step();  // the destruction completes at the end of this frame
    // Capturing starts after the destruction has completed, so an empty log speaks only for the
    // dropped events.
    engine::ScopedLogCapture log;
    receiver->ShowSet();
    engine.Step(3);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(log.Sink().Lines().empty());

    // The states entered so far found no dispatcher. Since an empty answer is not cached, the same
    // behaviours can find this one: Hidden is counted on the way out, and Shown, missed the first
    // time, on the next show.
    auto replacement = root->AddComponent<ShowHideACDispatcher>();
    Watch(*replacement);
    receiver->HideSet();
    engine.Step(3);
    receiver->ShowSet();
    engine.Step(3);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(shown, 1);
}

TEST_F(UiAnimatorBindings, ACachedDispatcherIsDroppedOnceDestroyed) {
    engine.Step();
    receiver->ShowSet();
    engine.Step(3);
    ASSERT_EQ(shown, 1);
    engine::Destroy(dispatcher);
    // Added with no frame in between, while the old dispatcher's destruction is still pending
    // until the end of the frame. The next event must already go to the new one.
    auto replacement = root->AddComponent<ShowHideACDispatcher>();
    int replacementHidden = 0;
    // Uses a counter of its own instead of Watch, so that hidden keeps counting the old dispatcher
    // alone: 0 there and 1 here.
    subscriptions.Add(replacement->BaseLayerHiddenEnterSubject.Subscribe([&](rx::Unit) { ++replacementHidden; }));
    receiver->HideSet();
    engine.Step(3);
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(replacementHidden, 1);
}

TEST_F(UiAnimatorBindings, StatesOfTheSameNameInAnotherFamilyLookOnlyForTheirOwnDispatcher) {
    // The booster family's Hidden behaviour on this animator finds no booster dispatcher here.
    controller->Layer("BaseLayer")
        .State("Hidden")
        .AddBehaviour<Dispatch::InGameBoosterButtonController::BaseLayer::BaseLayerHiddenSB>();
    // The animator received this controller in SetUp, before the extra behaviour was attached, so
    // it is set again to take the behaviour up.
    animator->SetController(controller);
    // From here on the object carries both dispatchers. One entry into Hidden runs both
    // behaviours, and each raises its event on its own dispatcher type, so both counters reach 1.
    auto booster =
        root->AddComponent<Dispatch::InGameBoosterButtonController::InGameBoosterButtonControllerDispatcher>();
    int boosterHidden = 0;
    subscriptions.Add(booster->BaseLayerHiddenEnterSubject.Subscribe([&](rx::Unit) { ++boosterHidden; }));
    engine.Step();
    receiver->ShowSet();
    engine.Step(3);
    receiver->HideSet();
    engine.Step(3);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(boosterHidden, 1);

    // A second object shares the controller but has only the booster dispatcher. Its entry into
    // Hidden must leave the first object's count at 1.
    auto lone = engine::SceneObject::Create("OnlyBooster");
    auto other = lone->AddComponent<engine::Animator>();
    other->SetController(controller);
    auto loneBooster =
        lone->AddComponent<Dispatch::InGameBoosterButtonController::InGameBoosterButtonControllerDispatcher>();
    int loneBoosterHidden = 0;
    subscriptions.Add(loneBooster->BaseLayerHiddenEnterSubject.Subscribe([&](rx::Unit) { ++loneBoosterHidden; }));
    other->Play("Hidden");
    engine.Step();
    EXPECT_EQ(hidden, 1) << "the show/hide behaviour finds no show/hide dispatcher on that object";
    EXPECT_EQ(loneBoosterHidden, 1);
}

TEST_F(UiAnimatorBindings, ALateSubscriberMissesEarlierEventsAndSubscribersRunInsideTheCallback) {
    engine.Step();
    receiver->ShowSet();
    engine.Step(3);
    int late = 0;
    subscriptions.Add(dispatcher->BaseLayerShownEnterSubject.Subscribe([&](rx::Unit) {
        ++late;
        receiver->HideSet();  // a subscriber may drive the animator
    }));
    // The subject keeps no history, so the entry into Shown that came before the subscription is
    // not replayed.
    EXPECT_EQ(late, 0);
    // Playing the state the animator is already in enters it again and raises Enter once more. The
    // trigger set inside that callback then carries the animator on to Hidden.
    animator->Play("Shown");
    engine.Step();
    EXPECT_EQ(late, 1);
    engine.Step(3);
    EXPECT_EQ(hidden, 1);
}

TEST_F(UiAnimatorBindings, ReceiverWithoutAnimatorFailsWithTheNullReferenceError) {
    // Built on the stack and attached to nothing. Asking for its owner fails inside Driven, which
    // catches that and reports \"on no object\".
    ShowHideACReceiver unset;
    EXPECT_THROW(unset.ShowSet(), engine::MissingReferenceException);
    EXPECT_THROW((void)unset.HideGet(), engine::MissingReferenceException);

    // The error names the receiver, its object and the field: a scene holds many receivers.
    const auto messageOf = [](auto&& operation) {
        try {
            operation();
        } catch (const engine::MissingReferenceException& error) {
            return std::string(error.what());
        }
        // A plain text in place of an exception, so an operation that does not throw shows up as a
        // mismatch in the comparison.
        return std::string("no error");
    };
    EXPECT_EQ(messageOf([&] { unset.ShowSet(); }),
              "ShowHideACReceiver on no object: animator is missing (destroyed or never set)");
    auto button = engine::SceneObject::Create("PlayButton");
    auto onButton = button->AddComponent<ShowHideACReceiver>();
    auto animated = engine::SceneObject::Create("Panel");
    onButton->SetAnimator(animated->AddComponent<engine::Animator>());
    // Only the animator's object goes; the receiver's stays and gives its name to the message. No
    // frame is stepped before the check, so the reference has to count as missing right away.
    engine::Destroy(animated);
    EXPECT_EQ(messageOf([&] { (void)onButton->HideGet(); }),
              "ShowHideACReceiver on 'PlayButton': animator is missing (destroyed or never set)");
}

TEST_F(UiAnimatorBindings, FloatResetSetsZeroNotTheDefault) {
    auto diamond = engine::AnimatorController::Create("InGameDiamondBonusController");
    // A default other than zero is what tells the two outcomes apart: a reset that restored the
    // default would read 0.4, not 0. AddParameters would have given the float a zero default, so
    // this controller is built by hand.
    diamond->AddFloat("Blend", 0.4f);
    diamond->AddLayer("BaseLayer").AddState("Desactivate");
    auto object = engine::SceneObject::Create("DiamondBonus");
    auto diamondAnimator = object->AddComponent<engine::Animator>();
    diamondAnimator->SetController(diamond);
    auto diamondReceiver =
        object->AddComponent<Manip::InGameDiamondBonusController::InGameDiamondBonusControllerReceiver>();
    diamondReceiver->SetAnimator(diamondAnimator);
    EXPECT_FLOAT_EQ(diamondReceiver->BlendGet(), 0.4f);
    diamondReceiver->BlendSet(0.9f);
    EXPECT_FLOAT_EQ(diamondReceiver->BlendGet(), 0.9f);
    diamondReceiver->BlendReset();
    EXPECT_FLOAT_EQ(diamondReceiver->BlendGet(), 0.0f);
}

TEST(UiAnimatorBindingsMissionItem, UpdateMoveAndIKFireOnlyWhenTheirFlagsAreOn) {
    using Family = AnimatorFamilies::MissionPopupItemControllerAC;
    namespace Sb = Dispatch::MissionPopupItemControllerAC::BaseLayer;
    EngineScope engine;
    auto controller = FamilyController<Family>();
    // No Play call follows, so the counts rely on InProgress being the state the layer starts in.
    // A hundred frames is far longer than the five stepped here.
    controller->Layer(0).State("InProgress").Frames(100);
    auto object = engine::SceneObject::Create("Row");
    auto animator = object->AddComponent<engine::Animator>();
    animator->SetController(controller);
    auto dispatcher = object->AddComponent<Family::Dispatcher>();
    int update = 0;
    int move = 0;
    int ik = 0;
    rx::CompositeDisposable subscriptions;
    subscriptions.Add(dispatcher->BaseLayerInProgressUpdateSubject.Subscribe([&](rx::Unit) { ++update; }));
    subscriptions.Add(dispatcher->BaseLayerInProgressMoveSubject.Subscribe([&](rx::Unit) { ++move; }));
    subscriptions.Add(dispatcher->BaseLayerInProgressIKSubject.Subscribe([&](rx::Unit) { ++ik; }));
    engine.Step(3);
    EXPECT_EQ(update + move + ik, 0);

    // The flags are changed on the behaviour taken from this animator while it runs, and the very
    // next frames follow them.
    auto sb = animator->GetBehaviours<Sb::BaseLayerInProgressSB>().front();
    sb->SetUpdate(true);
    sb->SetIK(true);
    engine.Step(2);
    // One event per stepped frame for the two flags switched on. Move was left off and stays at 0
    // over the same frames.
    EXPECT_EQ(update, 2);
    EXPECT_EQ(move, 0);
    EXPECT_EQ(ik, 2);
}

TEST(UiAnimatorBindingsCopies, ACopiedPrefabDrivesAndReportsItsOwnAnimator) {
    EngineScope engine;
    auto controller = FamilyController<AnimatorFamilies::InGameBoosterButtonController>();
    using Dispatcher = AnimatorFamilies::InGameBoosterButtonController::Dispatcher;
    using Receiver = AnimatorFamilies::InGameBoosterButtonController::Receiver;
    // The receiver's reference to the animator is set inside the stored object, so each copy has
    // to end up with a reference to its own animator.
    auto prefab = engine::SceneObject::CreateStored("Root");
    auto animator = prefab->AddComponent<engine::Animator>();
    animator->SetController(controller);
    prefab->AddComponent<Dispatcher>();
    prefab->AddComponent<Receiver>()->SetAnimator(animator);

    auto money = engine::Instantiate(*prefab);
    auto speed = engine::Instantiate(*prefab);
    int moneyShows = 0;
    int speedShows = 0;
    rx::CompositeDisposable subscriptions;
    subscriptions.Add(
        money->GetComponent<Dispatcher>()->BaseLayerShowEnterSubject.Subscribe([&](rx::Unit) { ++moneyShows; }));
    subscriptions.Add(
        speed->GetComponent<Dispatcher>()->BaseLayerShowEnterSubject.Subscribe([&](rx::Unit) { ++speedShows; }));
    // If the copied reference still pointed at the prefab's animator, the receiver would drive the
    // wrong object.
    EXPECT_EQ(money->GetComponent<Receiver>()->GetAnimator(), money->GetComponent<engine::Animator>());
    money->GetComponent<engine::Animator>()->Play("Show");
    engine.Step();
    EXPECT_EQ(moneyShows, 1);
    // Both copies come from one dispatcher, but copying a StateEventSubject creates a new subject,
    // so an event on one copy does not reach the other's subscribers. The second copy is stepped
    // too, yet it stays in its first state because the controller has no transitions.
    EXPECT_EQ(speedShows, 0);
}

}  // namespace
}  // namespace ui
