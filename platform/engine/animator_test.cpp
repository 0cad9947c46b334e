/*
 * Drives small state-machine controllers frame by frame and compares the callbacks they raise with
 * expected lists. Probes attached to the states write into one shared journal, and the fixture
 * supplies a three-state controller and an object to carry an animator. Time advances either
 * through the engine scope's Step or by calling Evaluate directly; giving an animator a controller
 * enters no state by itself. Tests clear the journal between phases, so an expectation covers just
 * what happened since the last clear.
 */
#include "platform/engine/animator.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using testing::EngineScope;
using ::testing::IsEmpty;

using Journal = std::vector<std::string>;

// Writes "State.Callback" for every callback it gets; an optional action runs on enter.
class Probe : public StateMachineBehaviour {
public:
    explicit Probe(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}

    std::function<void(Animator&)> onEnter;
    int copyId = 0;

    void OnStateEnter(Animator& animator, const AnimatorStateInfo& info, int) override {
        // The entry is written before the action runs, so Enter is in the journal even when the
        // action throws or disables the animator. Two tests below depend on this order.
        journal_->push_back(info.name + ".Enter");
        // Calling an empty std::function throws std::bad_function_call, and most probes have no
        // action.
        if (onEnter)
            onEnter(animator);
    }
    void OnStateUpdate(Animator&, const AnimatorStateInfo& info, int) override {
        journal_->push_back(info.name + ".Update");
    }
    void OnStateExit(Animator&, const AnimatorStateInfo& info, int) override {
        journal_->push_back(info.name + ".Exit");
    }
    void OnStateMove(Animator&, const AnimatorStateInfo& info, int) override {
        journal_->push_back(info.name + ".Move");
    }
    void OnStateIK(Animator&, const AnimatorStateInfo& info, int) override { journal_->push_back(info.name + ".IK"); }

private:
    // Shared, not owned: each animator works on its own copies of the probes, and copying this
    // pointer keeps them all writing to the one journal the test reads.
    std::shared_ptr<Journal> journal_;
};

// A show/hide controller: Hidden -Show-> Showing (2 frames) -> Shown -Hide-> Hidden.
struct EngineAnimator : ::testing::Test {
    // Declared first so that it is built before the controller and object and destroyed after
    // them.
    EngineScope engine;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<AnimatorController> controller = AnimatorController::Create("ShowHide");
    std::shared_ptr<SceneObject> object = SceneObject::Create("Root");

    void SetUp() override {
        controller->AddTrigger("Show").AddTrigger("Hide").AddFloat("Blend", 0.5f);
        auto& base = controller->AddLayer("BaseLayer");
        // The target is given by name and Showing is added only on the next line, so a transition
        // may name a state that does not exist yet.
        base.AddState("Hidden").OnTrigger("Show", "Showing");
        base.AddState("Showing").Frames(2).ThenTo("Shown");
        base.AddState("Shown").OnTrigger("Hide", "Hidden");
        for (const char* state : {"Hidden", "Showing", "Shown"})
            base.State(state).AddBehaviour<Probe>(journal);
    }

    // Puts an animator on the fixture's object without stepping it. Tests that alter the
    // controller do so before this call, so the animator is given the finished asset.
    std::shared_ptr<Animator> MakeAnimator() {
        auto animator = object->AddComponent<Animator>();
        animator->SetController(controller);
        return animator;
    }
};

TEST_F(EngineAnimator, EntersTheDefaultStateAndRaisesCallbacksInTheFixedOrder) {
    auto animator = MakeAnimator();
    // One step both enters the default state and runs its Update, Move and IK.
    engine.Step();
    EXPECT_THAT(*journal, ElementsAre("Hidden.Enter", "Hidden.Update", "Hidden.Move", "Hidden.IK"));
    journal->clear();

    animator->SetTrigger("Show");
    // Exit, Enter and the new state's first Update share a single step. That step already counts
    // as the first of Showing's two frames.
    engine.Step();
    EXPECT_THAT(*journal, ElementsAre("Hidden.Exit", "Showing.Enter", "Showing.Update", "Showing.Move", "Showing.IK"));
    EXPECT_FALSE(animator->GetBool("Show")) << "the transition consumes its trigger";
    journal->clear();

    engine.Step();  // second frame of Showing
    // Both frames are used up by now, so this third step since the trigger leaves Showing and
    // enters Shown.
    engine.Step();
    EXPECT_THAT(*journal, ElementsAre("Showing.Update", "Showing.Move", "Showing.IK", "Showing.Exit", "Shown.Enter",
                                      "Shown.Update", "Shown.Move", "Shown.IK"));
    EXPECT_TRUE(animator->IsInState("Shown"));
}

TEST_F(EngineAnimator, ParametersByIdAndByName) {
    auto animator = MakeAnimator();
    EXPECT_EQ(Animator::StringToHash("Hide"), 78341141);
    // Ids are signed, so a hash with its top bit set comes out negative; a negative id is an
    // ordinary one.
    EXPECT_EQ(Animator::StringToHash("Show"), -1841531329);
    EXPECT_EQ(Animator::StringToHash("Blend"), 1784438316);
    // Being inside a static_assert, this also requires Crc32 to be usable at compile time.
    static_assert(Crc32("Click") == 2067262756);

    // The number is the id checked above for "Blend". Reading by id what was set by name shows
    // that both forms reach the same parameter.
    EXPECT_FLOAT_EQ(animator->GetFloat(1784438316), 0.5f);
    animator->SetFloat("Blend", 0.25f);
    EXPECT_FLOAT_EQ(animator->GetFloat(1784438316), 0.25f);
    animator->SetTrigger(78341141);
    EXPECT_TRUE(animator->GetBool("Hide"));
    animator->ResetTrigger("Hide");
    EXPECT_FALSE(animator->GetBool("Hide"));
}

TEST_F(EngineAnimator, UnknownOrMismatchedParametersWarnAndChangeNothing) {
    auto animator = MakeAnimator();
    ScopedLogCapture log;
    animator->SetTrigger("Missing");
    animator->SetFloat("Show", 2.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Missing"), 0.0f);
    EXPECT_FALSE(animator->GetBool("Show"));
    // The three warnings come from the unknown trigger, the float written to a trigger and the
    // unknown float. Reading the trigger Show with GetBool adds none, because triggers are
    // readable as bools.
    EXPECT_EQ(log.Sink().Messages(LogLevel::Warning).size(), 3u);

    auto bare = SceneObject::Create("Bare")->AddComponent<Animator>();
    bare->SetTrigger("Show");
    EXPECT_TRUE(log.Sink().Contains(LogLevel::Warning, "no controller"));
}

TEST_F(EngineAnimator, TriggersSetInsideACallbackAreSeenAtTheNextEvaluation) {
    controller->Layer(0).State("Showing").Frames(100);
    auto animator = MakeAnimator();
    // The animator has its own probe copies as soon as the controller is set, so the action can be
    // installed before the first step enters Hidden.
    animator->GetBehaviours<Probe>("Hidden").front()->onEnter = [](Animator& a) { a.SetTrigger("Show"); };
    engine.Step();
    // The trigger set during Enter stays pending for the rest of this step; the next step finds it
    // and makes the transition.
    EXPECT_TRUE(animator->IsInState("Hidden"));
    EXPECT_TRUE(animator->GetBool("Show"));
    engine.Step();
    EXPECT_TRUE(animator->IsInState("Showing"));
}

TEST_F(EngineAnimator, DisabledAnimatorOrInactiveObjectRaisesNothingAndStartsOverWhenBack) {
    auto animator = MakeAnimator();
    engine.Step();
    animator->SetTrigger("Show");
    engine.Step();
    journal->clear();

    animator->SetEnabled(false);
    engine.Step(5);
    // A direct Evaluate must respect the disabled flag too, not just the engine's stepping. The
    // journal was cleared before disabling, so its emptiness also shows that the reset raises no
    // Exit.
    animator->Evaluate(1.0f);
    EXPECT_THAT(*journal, IsEmpty());
    EXPECT_FALSE(animator->CurrentState().has_value()) << "disabling resets the state machine";

    animator->SetEnabled(true);
    object->SetActive(false);
    engine.Step();
    EXPECT_THAT(*journal, IsEmpty());
    object->SetActive(true);
    engine.Step();
    // The animator was in Showing when it was disabled, yet it begins again with Hidden.Enter: the
    // old state is not resumed.
    EXPECT_THAT(*journal, ElementsAre("Hidden.Enter", "Hidden.Update", "Hidden.Move", "Hidden.IK"));
}

TEST_F(EngineAnimator, EachAnimatorWorksOnItsOwnBehaviourCopies) {
    auto first = MakeAnimator();
    auto second = SceneObject::Create("Other")->AddComponent<Animator>();
    second->SetController(controller);
    // One probe for each of the three states.
    EXPECT_EQ(first->GetBehaviours<Probe>().size(), 3u);
    EXPECT_NE(first->GetBehaviour<Probe>(), second->GetBehaviour<Probe>());
    // The controller holds the prototype, and even the first animator gets a copy of it, so
    // changing an animator's probe leaves the asset alone.
    EXPECT_NE(first->GetBehaviour<Probe>(), controller->Layer(0).State("Hidden").Behaviours().front().prototype);
}

TEST_F(EngineAnimator, SecondsStatesEndOnTimeAndFinishStateCompletesByHand) {
    controller->Layer(0).State("Showing").Seconds(0.5f);
    auto animator = MakeAnimator();
    animator->Play("Showing");
    animator->Evaluate(0.2f);
    animator->Evaluate(0.2f);
    EXPECT_TRUE(animator->IsInState("Showing"));
    // Time is the sum of the evaluations since Play: 0.2 + 0.2 = 0.4, still short of 0.5.
    EXPECT_FLOAT_EQ(animator->CurrentState()->time, 0.4f);
    animator->Evaluate(0.2f);  // reaches 0.6 s: the end
    // A zero-length evaluation adds no time but gives the finished state a pass in which to follow
    // its ThenTo transition.
    animator->Evaluate(0.0f);
    EXPECT_TRUE(animator->IsInState("Shown"));

    animator->Play("Showing");
    animator->Evaluate(0.0f);
    // No Evaluate follows, so FinishState itself has to complete the state and move on to Shown.
    animator->FinishState();
    EXPECT_TRUE(animator->IsInState("Shown"));
}

TEST_F(EngineAnimator, SwappingTheControllerStartsTheNewOneFromItsDefaults) {
    auto animator = MakeAnimator();
    engine.Step();
    animator->SetFloat("Blend", 3.0f);

    auto other = AnimatorController::Create("Fade");
    other->AddTrigger("Show").AddFloat("Blend", 1.0f);
    auto& base = other->AddLayer("BaseLayer");
    base.AddState("FadeHidden").OnTrigger("Show", "FadeShown");
    base.AddState("FadeShown");
    base.State("FadeShown").AddBehaviour<Probe>(journal);
    // SetController starts afresh: the 3.0 written to Blend is dropped for the new default of 1.0,
    // and there is no current state until the next evaluation. SwapController, tested further
    // down, carries on instead.
    animator->SetController(other);
    EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), 1.0f);
    EXPECT_FALSE(animator->CurrentState().has_value());

    journal->clear();
    animator->SetTrigger("Show");
    // Two steps leave room to enter FadeHidden and then to take the Show transition.
    engine.Step(2);
    EXPECT_TRUE(animator->IsInState("FadeShown"));
    EXPECT_THAT(*journal, ::testing::Contains("FadeShown.Enter"));
}

// Another show/hide asset with a slower show and a hide state of its own: what a screen's transition swaps in.
std::shared_ptr<AnimatorController> SlowFade(const std::shared_ptr<Journal>& journal) {
    auto fade = AnimatorController::Create("Fade");
    // Trigger and state names match the fixture's controller, which lets a swap continue by name.
    // Blend differs in type on purpose, and Fading exists only here.
    fade->AddTrigger("Show").AddTrigger("Hide").AddBool("Blend");
    auto& base = fade->AddLayer("BaseLayer");
    base.AddState("Hidden").OnTrigger("Show", "Showing");
    base.AddState("Showing").Frames(4).ThenTo("Shown");
    base.AddState("Shown").OnTrigger("Hide", "Fading");
    base.AddState("Fading").Frames(1).ThenTo("Hidden");
    for (const char* state : {"Hidden", "Showing", "Shown", "Fading"})
        base.State(state).AddBehaviour<Probe>(journal);
    return fade;
}

TEST_F(EngineAnimator, SwappingTheControllerKeepsTheStatesTheTriggersAndTheSharedParameters) {
    struct Case {
        const char* name;
        const char* before;   // the state the old asset is in at the swap
        const char* trigger;  // set before the swap, or after it when `triggerAfter`
        bool triggerAfter;
        const char* reached;  // the state the new asset reaches once its animations end
    };
    const std::vector<Case> cases = {
        {"hide set just before the swap", "Shown", "Hide", false, "Hidden"},
        {"hide set just after the swap", "Shown", "Hide", true, "Hidden"},
        {"show set just before the swap", "Hidden", "Show", false, "Shown"},
        {"swapped in the middle of a show", "Showing", "", false, "Shown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new animator for each case keeps one case's state and parameters out of the next.
        auto animator = SceneObject::Create("Root")->AddComponent<Animator>();
        animator->SetController(controller);
        animator->Play(c.before);
        animator->Evaluate(0.0f);
        // If this value were carried over into the bool it would read as true, so the check at the
        // end of the loop would catch it.
        animator->SetFloat("Blend", 3.0f);
        if (*c.trigger != '\0' && !c.triggerAfter)
            animator->SetTrigger(c.trigger);
        // Play and the first evaluation have already written entries; dropping them leaves the
        // journal to show what the swap does.
        journal->clear();
        animator->SwapController(SlowFade(journal));
        EXPECT_THAT(*journal, IsEmpty()) << "the state goes on: no exit and no enter";
        EXPECT_TRUE(animator->IsInState(c.before));
        if (*c.trigger != '\0' && c.triggerAfter)
            animator->SetTrigger(c.trigger);
        // Eight evaluations outlast the longest path. From Hidden, the first enters Showing and
        // counts as one of its four frames, and the fifth enters Shown.
        for (int frame = 0; frame < 8; ++frame)
            animator->Evaluate(0.02f);
        EXPECT_TRUE(animator->IsInState(c.reached)) << animator->CurrentState()->name;
        EXPECT_THAT(*journal, ::testing::Contains(std::string(c.reached) + ".Enter"));
        // Blend is a float in the old asset and a bool in the new one: the new default.
        EXPECT_FALSE(animator->GetBool("Blend"));
    }
}

TEST_F(EngineAnimator, SwappingToAnAssetWithoutTheStateEntersItsDefaultState) {
    auto animator = MakeAnimator();
    animator->Play("Shown");
    animator->Evaluate(0.0f);
    auto other = AnimatorController::Create("Other");
    other->AddTrigger("Show");
    auto& base = other->AddLayer("BaseLayer");
    base.AddState("Start");
    base.State("Start").AddBehaviour<Probe>(journal);
    journal->clear();
    animator->SwapController(other);
    // With no Shown state in the new asset there is nothing to continue, so the state is empty
    // until the next evaluation enters the default.
    EXPECT_FALSE(animator->CurrentState().has_value());
    animator->Evaluate(0.02f);
    EXPECT_TRUE(animator->IsInState("Start"));
    EXPECT_THAT(*journal, ::testing::Contains("Start.Enter"));
}

TEST_F(EngineAnimator, AnyStateTransitionsAndLayersEvaluateInOrder) {
    // From Showing, Hide has no transition of its own; this one lets it interrupt the show before
    // its two frames are over.
    controller->Layer(0).AnyStateOnTrigger("Hide", "Hidden");
    auto& second = controller->AddLayer("FeedbackLayer");
    second.AddState("Normal").OnTrigger("Show", "Pressed");
    second.AddState("Pressed");
    second.State("Normal").AddBehaviour<Probe>(journal);
    second.State("Pressed").AddBehaviour<Probe>(journal);
    auto animator = MakeAnimator();
    engine.Step();
    journal->clear();

    animator->SetTrigger("Show");
    engine.Step();
    // The first layer consumes the trigger; the second does not see it.
    EXPECT_TRUE(animator->IsInState("Showing", 0));
    // Normal also listens for Show, so it would be in Pressed had the trigger outlived the first
    // layer.
    EXPECT_TRUE(animator->IsInState("Normal", 1));
    animator->SetTrigger("Hide");
    engine.Step();
    EXPECT_TRUE(animator->IsInState("Hidden", 0));
}

TEST_F(EngineAnimator, ACallbackThatDisablesTheAnimatorEndsTheEvaluation) {
    auto animator = MakeAnimator();
    animator->GetBehaviours<Probe>("Hidden").front()->onEnter = [](Animator& a) { a.SetEnabled(false); };
    engine.Step();
    // Update, Move and IK of the same pass are skipped, and disabling adds no Exit.
    EXPECT_THAT(*journal, ElementsAre("Hidden.Enter"));
}

TEST_F(EngineAnimator, AFailingCallbackIsLoggedAndTheOthersStillRun) {
    auto animator = MakeAnimator();
    animator->GetBehaviours<Probe>("Hidden").front()->onEnter = [](Animator&) { throw std::runtime_error("boom"); };
    ScopedLogCapture log;
    engine.Step();
    EXPECT_TRUE(log.Sink().Contains(LogLevel::Error, "boom"));
    // Enter is present because the probe writes it before throwing; the three callbacks after it
    // still run in the same step.
    EXPECT_THAT(*journal, ElementsAre("Hidden.Enter", "Hidden.Update", "Hidden.Move", "Hidden.IK"));
}

TEST(EngineAnimatorAsset, RejectsDuplicatesAndTransitionsThatWouldAlwaysFire) {
    auto controller = AnimatorController::Create("C");
    controller->AddTrigger("Go");
    // Parameter names are unique across types: a bool cannot reuse a trigger's name.
    EXPECT_THROW(controller->AddBool("Go"), std::invalid_argument);
    auto& layer = controller->AddLayer("BaseLayer");
    layer.AddState("A");
    EXPECT_THROW(layer.AddState("A"), std::invalid_argument);
    // With no conditions and false as its last field, nothing would hold this transition back, so
    // it is refused when added.
    EXPECT_THROW(layer.State("A").AddTransition({"A", {}, false}), std::invalid_argument);
    // State only looks up and does not create, so a misspelt name throws.
    EXPECT_THROW(layer.State("B"), std::out_of_range);
}

}  // namespace
}  // namespace engine
