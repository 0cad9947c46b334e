/*
 * Checks the UI widgets against an engine whose frames the tests step by hand. A widget test
 * creates the engine scope first, then the scene objects, fills the widget's public fields as a
 * scene would, and steps the loop so that components start before anything is asserted. Services
 * that a widget asks for come from fakes bound in a container. Results are read from counters,
 * component state and the captured log. The fixtures rely on member order: the scope comes first,
 * so it is destroyed after the objects that live in it.
 */
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "contracts/ui/click_stream.h"
#include "framework/exceptions.h"
#include "framework/scene_components.h"
#include "platform/di/injection.h"
#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/canvas.h"
#include "platform/engine/graphics.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/rx/rx.h"
#include "platform/tween/tween.h"
#include "ui/canvas_workarounds.h"
#include "ui/choice_popup.h"
#include "ui/color_extension.h"
#include "ui/feedback_button_script.h"
#include "ui/progress_bars.h"
#include "ui/safe_zone_bottom.h"
#include "ui/soft_currency_icon.h"
#include "ui/testing/soft_currency_icon_fixture.h"

namespace ui {
namespace {

using namespace std::chrono_literals;

// --- Feedback button -------------------------------------------------------------------------------------------

class UiFeedbackButtonTest : public ::testing::Test {
protected:
    // Builds the path a click travels: the press sets a trigger on the animator through the
    // receiver, the state behaviours tell the dispatcher that the pressed-over state was entered,
    // and the script turns that into a click.
    void SetUp() override {
        auto controller = engine::AnimatorController::Create("ButtonFeedbackAC");
        controller->AddTrigger("pressed").AddTrigger("normal");
        auto& base = controller->AddLayer("BaseLayer");
        // One press runs Normal, Pressed for 0.1 s, PressedOver for 0.1 s and back to Normal, so
        // another press can start its own run about 0.2 s later. No transition here uses the
        // "normal" trigger.
        base.AddState("DummyFeedbackNormal").OnTrigger("pressed", "DummyFeedbackPressed");
        base.AddState("DummyFeedbackPressed").Seconds(0.1f).ThenTo("DummyFeedbackPressedOver");
        base.AddState("DummyFeedbackPressedOver").Seconds(0.1f).ThenTo("DummyFeedbackNormal");
        // Comes after the states have been added, because it attaches behaviours to them.
        GeneratedEventDispatcher::ButtonFeedbackAC::AddStateBehaviours(*controller);

        auto animator = object->AddComponent<engine::Animator>();
        animator->SetController(controller);
        dispatcher = object->AddComponent<FeedbackButtonScript::DispatcherType>();
        auto receiver = object->AddComponent<FeedbackButtonScript::ReceiverType>();
        receiver->SetAnimator(animator);
        button = object->AddComponent<engine::Button>();
        sound = object->AddComponent<engine::AudioSource>();
        script = object->AddComponent<FeedbackButtonScript>();
        // The fields are filled before the first step, so the script starts with its whole chain
        // in place.
        script->Button = button;
        script->Receiver = receiver;
        script->Dispatcher = dispatcher;
        script->SoundToPlayWhenClick = sound;
        // The callback below holds its own reference to the counter, since the clicks member is
        // destroyed before the script and the scope are.
        clicks = std::make_shared<int>(0);
        (void)script->OnClickAsObservable().Subscribe([c = clicks](rx::Unit) { ++*c; });
        // Two frames let the components start and the animator reach its first state. Sound
        // requests made up to then are cleared, so a test counts only its own.
        scope.Step(2);
        sound->ClearRequests();
    }

    // Must stay the first member: the initialiser of object below already creates a scene object,
    // which needs the engine.
    engine::testing::EngineScope scope;
    std::shared_ptr<engine::SceneObject> object = engine::SceneObject::Create("Button");
    std::shared_ptr<FeedbackButtonScript::DispatcherType> dispatcher;
    std::shared_ptr<engine::Button> button;
    std::shared_ptr<engine::AudioSource> sound;
    std::shared_ptr<FeedbackButtonScript> script;
    std::shared_ptr<int> clicks;
};

TEST_F(UiFeedbackButtonTest, ClickIsReportedWhenThePressedOverStateIsEnteredNotAtThePress) {
    ASSERT_TRUE(button->Press());
    EXPECT_EQ(*clicks, 0);
    EXPECT_EQ(sound->Requests().size(), 1u);  // the sound plays at the press
    scope.Step(3);
    EXPECT_EQ(*clicks, 0);  // still in the pressed state (0.1 s)
    scope.Step(10);
    EXPECT_EQ(*clicks, 1);
    // Covers the way back to the normal state, which must not report a second click.
    scope.Step(20);
    EXPECT_EQ(*clicks, 1);
}

TEST_F(UiFeedbackButtonTest, InactiveOrNotInteractableButtonReportsNothing) {
    button->SetInteractable(false);
    EXPECT_FALSE(button->Press());
    object->SetActive(false);
    EXPECT_FALSE(button->Press());
    scope.Step(20);
    EXPECT_EQ(*clicks, 0);
    EXPECT_TRUE(sound->Requests().empty());
}

TEST_F(UiFeedbackButtonTest, DeactivatedDuringThePressAnimationReportsNoClick) {
    button->Press();
    // Two frames leave the animation inside the pressed state, so the click is still to come when
    // the object goes inactive.
    scope.Step(2);
    object->SetActive(false);
    scope.Step(20);
    EXPECT_EQ(*clicks, 0);
}

TEST_F(UiFeedbackButtonTest, LateSubscriberDoesNotReceiveAnEarlierClick) {
    button->Press();
    scope.Step(20);
    int late = 0;
    (void)script->OnClickAsObservable().Subscribe([&](rx::Unit) { ++late; });
    // Subscribing alone delivers nothing: the stream does not replay its last click.
    EXPECT_EQ(late, 0);
    button->Press();
    scope.Step(20);
    EXPECT_EQ(late, 1);
    // The first subscriber has seen both presses, the late one only the second.
    EXPECT_EQ(*clicks, 2);
}

TEST(UiFeedbackButton, ButtonWithoutDispatcherReportsThroughOneOnItsOwnObject) {
    engine::testing::EngineScope scope;
    auto object = engine::SceneObject::Create("Lonely");
    auto script = object->AddComponent<FeedbackButtonScript>();
    // A button built without a dispatcher gets one on its own object, so clicks still have a channel.
    int clicks = 0;
    (void)script->OnClickAsObservable().Subscribe([&](rx::Unit) { ++clicks; });
    // Called by hand, as there is no animator here to enter the state.
    script->PressedOverEntered();
    EXPECT_EQ(clicks, 1);
    EXPECT_NE(object->GetComponent<FeedbackButtonScript::DispatcherType>(), nullptr);
}

TEST(UiFeedbackButton, ButtonWithoutDispatcherWhoseAnimatorIsElsewhereWarnsOnceNamingTheButton) {
    engine::testing::EngineScope scope;
    // In place before the buttons are built, so a warning is caught whether it comes while
    // building, starting or pressing.
    engine::ScopedLogCapture log;
    auto controller = engine::AnimatorController::Create("ButtonFeedbackAC");
    controller->AddTrigger("pressed").AddTrigger("normal");
    auto& base = controller->AddLayer("BaseLayer");
    base.AddState("DummyFeedbackNormal").OnTrigger("pressed", "DummyFeedbackPressed");
    base.AddState("DummyFeedbackPressed").Seconds(0.1f).ThenTo("DummyFeedbackPressedOver");
    base.AddState("DummyFeedbackPressedOver").Seconds(0.1f).ThenTo("DummyFeedbackNormal");
    GeneratedEventDispatcher::ButtonFeedbackAC::AddStateBehaviours(*controller);

    // The button and its animator on separate objects, the dispatcher left unset.
    const auto build = [&](const std::string& name, bool animatorElsewhere) {
        auto object = engine::SceneObject::Create(name);
        // When the animator is not elsewhere, visual and object are the same scene object, and the
        // vector returned below simply holds it twice.
        auto visual = animatorElsewhere ? engine::SceneObject::Create(name + "Visual") : object;
        auto animator = visual->AddComponent<engine::Animator>();
        animator->SetController(controller);
        auto receiver = object->AddComponent<FeedbackButtonScript::ReceiverType>();
        receiver->SetAnimator(animator);
        auto script = object->AddComponent<FeedbackButtonScript>();
        script->Button = object->AddComponent<engine::Button>();
        script->Receiver = receiver;
        // The objects are returned along with the script so that the caller keeps them for the
        // whole test.
        return std::make_pair(std::vector{object, visual}, script);
    };
    auto [elsewhere, lost] = build("PlayButton", true);
    auto [together, heard] = build("ShopButton", false);
    int lostClicks = 0;
    int heardClicks = 0;
    const auto lostWatch = lost->OnClickAsObservable().Subscribe([&](rx::Unit) { ++lostClicks; });
    const auto heardWatch = heard->OnClickAsObservable().Subscribe([&](rx::Unit) { ++heardClicks; });
    scope.Step(2);
    // Pressed twice, so a warning repeated at each press would appear as a second message.
    for (int i = 0; i < 2; ++i) {
        // The press itself succeeds on both buttons; they differ only in whether the pressed-over
        // state can reach a dispatcher.
        ASSERT_TRUE(lost->Button->Press());
        ASSERT_TRUE(heard->Button->Press());
        scope.Step(20);
    }
    EXPECT_EQ(lostClicks, 0);
    EXPECT_EQ(heardClicks, 2);
    // Comparing the whole list also proves that the button with its animator on its own object
    // warns about nothing.
    EXPECT_EQ(log.Sink().Messages(engine::LogLevel::Warning),
              std::vector<std::string>{
                  "FeedbackButtonScript on 'PlayButton': Dispatcher is not set and the animator is on "
                  "'PlayButtonVisual', so no click will be reported (set Dispatcher to the dispatcher of the "
                  "animator's object)"});
}

// Knows the button only as a click stream.
class ClickCounter : public engine::Behaviour {
public:
    int count = 0;

protected:
    // Subscribes in Start, by which time injection has filled clicks_. AddTo ties the subscription
    // to this component, so the callback, which captures this, does not outlive the counter.
    void Start() override {
        engine::AddTo(clicks_->OnClickAsObservable().Subscribe([this](rx::Unit) { ++count; }), *this);
    }

private:
    // The identifier has to match the one given to Bind in the scene, as the interface type alone
    // does not say which button is meant.
    DI_INJECT(di::WithId(clicks_, "Menu/PlayButton"))
    std::shared_ptr<IClickStream> clicks_;
};

TEST(UiFeedbackButton, ASceneBindsItAsAClickStreamUnderItsIdentifier) {
    // The variable has the name of the namespace, yet engine::SceneBuilder below still resolves,
    // because lookup of a name before :: ignores variables.
    engine::testing::EngineScope engine;
    std::shared_ptr<FeedbackButtonScript> play;
    std::shared_ptr<ClickCounter> counter;
    engine.scenes.RegisterScene(1, "Menu", [&](engine::SceneBuilder& scene) {
        // Inactive: the button's clicks work before it starts, and it has no press animation here.
        auto object = scene.CreateObject("Play");
        object->SetActive(false);
        play = object->AddComponent<FeedbackButtonScript>();
        // Bound under the interface, so the counter gets the button without knowing its class.
        scene.Bind<IClickStream>(play, "Menu/PlayButton");
        counter = scene.CreateObject("Counter")->AddComponent<ClickCounter>();
    });
    engine.scenes.LoadScene(1);
    // The counter has to have started, and so subscribed, before the clicks below, since earlier
    // clicks are not replayed.
    engine.Step();
    play->PressedOverEntered();
    play->PressedOverEntered();
    EXPECT_EQ(counter->count, 2);
}

// --- Progress bars ---------------------------------------------------------------------------------------------

struct FakeLocalization : data::ILocalizationManager {
    std::string DefaultLang() const override { return "en_US"; }
    std::string GetNumberStringFormat(double number, int, bool) const override { return Format(number); }
    std::string GetNumberStringFormat(double number) const override { return Format(number); }
    std::string GetNumberStringBigUnitsFormat(double number) const override { return Format(number); }
    std::string GetNumberStringBigUnitsFormat(double number, int) const override { return Format(number); }
    void LoadFromString(const std::string&) override {}
    // The "T:" prefix lets a test tell a looked-up text from a raw key. Suffixes and arguments are
    // ignored.
    std::string Get(const std::string& key, const std::string&) const override { return "T:" + key; }
    std::string Get(const std::string& key) const override { return "T:" + key; }
    std::string Get(const std::string& key, const std::string&, const std::vector<std::string>&) const override {
        return "T:" + key;
    }
    std::string GetWithOrWithoutSuffix(const std::string& key, const std::string&) const override { return key; }
    std::string GetWithOrWithoutSuffix(const std::string& key, const std::string&, const std::string&) const override {
        return key;
    }
    std::string GetLocalizationCurrency(const std::string& currency) const override { return currency; }
    std::string GetDate(int) const override { return ""; }
    std::string GetHourOfDay(int) const override { return ""; }
    void SetLanguage(const std::string&) override {}
    void SetVersion(const std::string&) override {}
    void ResetTrad() override {}
    // Shared by the number formats above, which drop their other arguments. It rounds to the
    // nearest whole number, halves away from zero, so 45.6 becomes "46".
    static std::string Format(double number) { return std::to_string(static_cast<long long>(std::llround(number))); }
};

TEST(UiProgressBar, AnimatedChangeKeepsFirstFillAndGrowsSecondWithOneCompletion) {
    engine::testing::EngineScope scope;
    auto root = engine::SceneObject::Create("Bar");
    auto bar = root->AddComponent<DoubleColorProgressBarScript>();
    auto first = root->CreateChild("First");
    auto second = root->CreateChild("Second");
    bar->firstColorFillRoot = first->AddComponent<engine::RectTransform>();
    bar->secondColorFillRoot = second->AddComponent<engine::RectTransform>();
    int completions = 0;
    (void)bar->OnProgressAnimationComplete().Subscribe([&](rx::Unit) { ++completions; });
    // A step of no length lets the components start without moving any animation forward.
    scope.loop.Step(0ms);

    // The first fill takes 0.2 at once and the second grows from there to 0.6 over one second.
    // Progress() already gives the target, not the value on display.
    bar->SetProgress(0.2f, 0.6f, 1.0f);
    EXPECT_FLOAT_EQ(bar->Progress(), 0.6f);
    scope.loop.Step(500ms);
    EXPECT_FLOAT_EQ(first->GetTransform().LocalScale().x, 0.2f);
    // Ease-in quad at one half: a quarter of the way.
    EXPECT_NEAR(second->GetTransform().LocalScale().x, 0.2f + 0.4f * 0.25f, 1e-5f);
    EXPECT_EQ(completions, 0);
    // Completes the second: the second fill arrives at 0.6, the first has not moved, and the
    // completion is reported once.
    scope.loop.Step(500ms);
    EXPECT_FLOAT_EQ(second->GetTransform().LocalScale().x, 0.6f);
    EXPECT_FLOAT_EQ(first->GetTransform().LocalScale().x, 0.2f);
    EXPECT_EQ(completions, 1);

    // The form with one argument applies at once, with no step before the scale is read. It clamps
    // to the range 0 to 1 and turns NaN into 0.
    for (const auto& [given, shown] : std::vector<std::pair<float, float>>{
             {1.5f, 1.0f}, {-1.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
        bar->SetProgress(given);
        EXPECT_FLOAT_EQ(bar->Progress(), shown) << given;
        EXPECT_FLOAT_EQ(first->GetTransform().LocalScale().x, shown) << given;
    }
}

TEST(UiProgressBar, PercentIsShownWithoutDecimalsAndTheBarUnclamped) {
    engine::testing::EngineScope scope;
    di::Container container;
    container.Bind<data::ILocalizationManager>().FromInstance(std::make_shared<FakeLocalization>());
    auto root = engine::SceneObject::Create("Download");
    auto bar = root->AddComponent<ProgressBarScript>();
    // The percent text is formatted by the localisation manager, so the bar needs it before
    // UpdatePercent is called.
    container.Inject(bar);
    bar->progressTransform = root->CreateChild("Fill")->AddComponent<engine::RectTransform>();
    bar->messageText = root->CreateChild("Message")->AddComponent<engine::RichText>();
    bar->percentText = root->CreateChild("Percent")->AddComponent<engine::RichText>();
    bar->UpdatePercent("Downloading", 0.456f);
    EXPECT_EQ(bar->messageText->GetText(), "Downloading");
    // 0.456 is 45.6 percent, which the fake's rounding turns into 46, while the bar below keeps
    // the exact fraction.
    EXPECT_EQ(bar->percentText->GetText(), "46 %");
    EXPECT_FLOAT_EQ(bar->progressTransform->LocalScale().x, 0.456f);
    // Beyond 100 percent the scale goes on to 1.25, where the two-colour bar above would stop at
    // 1.
    bar->UpdatePercent("", 1.25f);
    EXPECT_FLOAT_EQ(bar->progressTransform->LocalScale().x, 1.25f);
}

// --- Toggle ----------------------------------------------------------------------------------------------------

class UiToggleTest : public ::testing::Test {
protected:
    void SetUp() override {
        container.Bind<data::ILocalizationManager>().FromInstance(std::make_shared<FakeLocalization>());
        // Inactive while it is being wired, so each test decides when the switch is enabled, and
        // with which state.
        root->SetActive(false);
        toggle = root->AddComponent<ToggleButtonScript>();
        container.Inject(toggle);
        toggle->onText = "ON_KEY";
        toggle->offText = "OFF_KEY";
        toggle->onButtonColor = {0.0f, 1.0f, 0.0f, 1.0f};
        toggle->offButtonColor = {1.0f, 0.0f, 0.0f, 1.0f};
        // These sizes fix the knob's two places: (200 - 80) / 2 = 60 to either side of the centre,
        // so 60 when on and -60 when off.
        toggle->mainSize = 200.0f;
        toggle->buttonSize = 80.0f;
        toggle->backgroundOn = root->CreateChild("On")->AddComponent<engine::CanvasGroup>();
        toggle->backgroundOff = root->CreateChild("Off")->AddComponent<engine::CanvasGroup>();
        auto knob = root->CreateChild("Knob");
        toggle->buttonTransform = knob->AddComponent<engine::RectTransform>();
        toggle->buttonImage = knob->AddComponent<engine::Image>();
        toggle->text = root->CreateChild("Label")->AddComponent<engine::RichText>();
        scope.loop.Step(0ms);
    }
    float KnobX() const { return toggle->buttonTransform->AnchoredPosition().x; }

    engine::testing::EngineScope scope;
    // Declared before the toggle, so it is destroyed after the fixture has let go of the component
    // it injected.
    di::Container container;
    std::shared_ptr<engine::SceneObject> root = engine::SceneObject::Create("Toggle");
    std::shared_ptr<ToggleButtonScript> toggle;
};

TEST_F(UiToggleTest, HiddenSwitchShowsItsStateAtTheEndOfTheFrameItIsEnabled) {
    // Set while hidden, the state changes at once but nothing is animated and the knob stays where
    // it was.
    toggle->SetNewStatus(true);
    EXPECT_TRUE(toggle->CurrentState());
    EXPECT_FALSE(toggle->IsAnimating());
    EXPECT_FLOAT_EQ(KnobX(), 0.0f);
    root->SetActive(true);
    EXPECT_FLOAT_EQ(KnobX(), 0.0f);  // not before the end of the frame
    // The end of this frame applies the whole state in one go, knob, backgrounds, label and
    // colour, without an animation.
    scope.loop.Step(20ms);
    EXPECT_FLOAT_EQ(KnobX(), 60.0f);
    EXPECT_FLOAT_EQ(toggle->backgroundOn->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(toggle->backgroundOff->Alpha(), 0.0f);
    EXPECT_EQ(toggle->text->GetText(), "T:ON_KEY");
    EXPECT_EQ(toggle->text->Alignment(), engine::TextAlignment::Left);
    EXPECT_EQ(toggle->text->VerticalAlignment(), engine::TextVerticalAlignment::Midline);
    EXPECT_FLOAT_EQ(toggle->text->Alpha(), 1.0f);
    EXPECT_EQ(toggle->buttonImage->Color(), toggle->onButtonColor);
    EXPECT_FALSE(toggle->IsAnimating());
}

TEST_F(UiToggleTest, SecondToggleKillsTheFirstAndRunsFromWhereItLeft) {
    root->SetActive(true);
    scope.loop.Step(20ms);
    // Enabling it without setting a status shows the off state.
    EXPECT_FLOAT_EQ(KnobX(), -60.0f);
    toggle->SetNewStatus(true);
    // Shorter than the animation, so the knob is strictly between its two ends. The exact place
    // depends on the easing and is not checked.
    scope.loop.Step(100ms);
    const float midway = KnobX();
    EXPECT_GT(midway, -60.0f);
    EXPECT_LT(midway, 60.0f);
    toggle->SetNewStatus(false);
    // Were the first animation still alive, it would go on pulling the knob towards 60 and this
    // comparison could fail.
    scope.loop.Step(20ms);
    EXPECT_LT(KnobX(), midway);  // heading back, from where the first left it
    // Long enough for the way back to finish, so everything below describes the resting off state.
    scope.loop.Step(1000ms);
    EXPECT_FLOAT_EQ(KnobX(), -60.0f);
    EXPECT_FALSE(toggle->CurrentState());
    EXPECT_EQ(toggle->text->GetText(), "T:OFF_KEY");
    // The label sits on the side away from the knob: right when the switch is off and the knob is
    // on the left, left when it is on.
    EXPECT_EQ(toggle->text->Alignment(), engine::TextAlignment::Right);
    EXPECT_EQ(toggle->text->VerticalAlignment(), engine::TextVerticalAlignment::Midline);
    EXPECT_FLOAT_EQ(toggle->text->Alpha(), 1.0f);
}

TEST_F(UiToggleTest, EmptyOnTextFadesTheLabelOutAndLeavesItInvisible) {
    toggle->onText.clear();
    root->SetActive(true);
    scope.loop.Step(20ms);
    toggle->SetNewStatus(true);
    scope.loop.Step(1000ms);
    // With no text to show for the on state, the label is not faded in again; the knob still makes
    // its full move.
    EXPECT_FLOAT_EQ(toggle->text->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(KnobX(), 60.0f);
}

// --- Soft currency ---------------------------------------------------------------------------------------------

class UiSoftCurrencyTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvasObject->AddComponent<engine::Canvas>();
        // The pool's copies are made from this icon. It hangs under a stored object rather than
        // the canvas, so it is not one of the icons on display.
        source = MakeIcon("Source", SceneObjectStored());
        start = MakeIcon("Start", canvasObject.get());
        end = MakeIcon("End", canvasObject.get());
        // Moved away from the start icon, so the flights have a distance to cover.
        end->Icon->GetRectTransform().SetAnchoredPosition({300.0f, 500.0f});
        pool = std::make_shared<SoftCurrencyIcon::Pool>();
        pool->SetFactory([this] {
            auto copy = engine::Instantiate(*source, canvasObject.get());
            // Copies are handed to the pool inactive, so icons waiting in it are not displayed.
            copy->Owner().SetActive(false);
            return copy;
        });
        // Ten is twice the largest number of icons that a test below asks for in one flight.
        pool->Prewarm(10);
        animator = std::make_shared<SoftCurrencyIncrementAnimatorScript>(pool);
        // Each signal is stamped with the time that Run has reached, which gives one arrival time
        // per landed icon.
        animator->Subscribe(rx::MakeObserver<IncrementSoftCurrencySignal>(
            [this](const IncrementSoftCurrencySignal&) { arrivals.push_back(elapsed); }));
        scope.loop.Step(0ms);
    }
    engine::SceneObject* SceneObjectStored() {
        // Kept in a member because only a raw pointer is returned, and the parent has to live as
        // long as the source icon under it.
        stored = engine::SceneObject::CreateStored("Stored");
        return stored.get();
    }
    static std::shared_ptr<SoftCurrencyIcon> MakeIcon(const std::string& name, engine::SceneObject* parent) {
        return testing::MakeSoftCurrencyIcon(name, parent);
    }
    void Run(float seconds) {
        // Rounded, because a quotient a hair below a whole number would lose a step in a plain
        // cast. Two seconds give 40 steps.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.05f)); ++i) {
            scope.loop.Step(50ms);
            // Advanced after the step, so a signal sent during a step carries the time at which
            // that step began. An icon landing at 0.7 s may be recorded as 0.65, which is why the
            // arrival test allows 0.051.
            elapsed += 0.05f;
        }
    }

    engine::testing::EngineScope scope;
    std::shared_ptr<engine::SceneObject> stored;
    std::shared_ptr<engine::SceneObject> canvasObject = engine::SceneObject::Create("Canvas");
    std::shared_ptr<SoftCurrencyIcon> source;
    std::shared_ptr<SoftCurrencyIcon> start;
    std::shared_ptr<SoftCurrencyIcon> end;
    std::shared_ptr<SoftCurrencyIcon::Pool> pool;
    std::shared_ptr<SoftCurrencyIncrementAnimatorScript> animator;
    std::vector<float> arrivals;
    float elapsed = 0.0f;
};

TEST_F(UiSoftCurrencyTest, FiveIconsOverOneAndAHalfSecondsLandFromPointSevenToOnePointFive) {
    // Launches are 0.2 s apart, at 0 to 0.8 s, and the last icon has to land at 1.5 s, which
    // leaves 1.5 - 4 * 0.2 = 0.7 s for each flight. Landings are thus at 0.7, 0.9, 1.1, 1.3 and
    // 1.5 s.
    auto flight = animator->PlayAnimation(5, 1.5f, 0.2f, *start, nullptr, *end, nullptr);
    // All five icons are taken from the pool by the call itself, not one by one as they launch.
    EXPECT_EQ(pool->NumActive(), 5u);
    EXPECT_FLOAT_EQ(flight.Elapsed(), 0.0f);
    // 0.1 s longer than the requested 1.5 s, because an icon goes back to the pool 0.1 s after it
    // lands.
    EXPECT_FLOAT_EQ(flight.Duration(), 1.6f);
    Run(2.0f);
    ASSERT_EQ(arrivals.size(), 5u);
    const float expected[] = {0.7f, 0.9f, 1.1f, 1.3f, 1.5f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(arrivals[i], expected[i], 0.051f) << i;
    EXPECT_EQ(pool->NumActive(), 0u);
}

TEST_F(UiSoftCurrencyTest, LongDelayFloorsTheFlightAtATenthOfASecond) {
    // Two gaps of 1 s already exceed the total of 1 s: 1 - 2 * 1 = -1 s would be left for a
    // flight, so the floor of 0.1 s applies.
    auto flight = animator->PlayAnimation(3, 1.0f, 1.0f, *start, nullptr, *end, nullptr);
    // Launches at 0, 1 and 2 s, each flying 0.1 s, each back 0.1 s after landing.
    EXPECT_NEAR(flight.Duration(), 2.2f, 1e-5f);
    // Without icons there is nothing to wait for, and the flight has no length at all.
    EXPECT_EQ(animator->PlayAnimation(0, 1.0f, 0.2f, *start, nullptr, *end, nullptr).Duration(), 0.0f);
}

TEST_F(UiSoftCurrencyTest, KilledFlightGivesEveryIconBack) {
    // Both forms of the call are tried, without and with a curve. The second round needs the pool
    // to have been emptied of active icons by the first.
    for (bool curve : {false, true}) {
        auto flight = curve ? animator->PlayAnimation(5, 1.5f, 0.2f, *start, nullptr, *end, nullptr,
                                                      tween::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f))
                            : animator->PlayAnimation(5, 1.5f, 0.2f, *start, nullptr, *end, nullptr);
        // Without a curve the first icon lands at 0.7 s and is back at 0.8 s, so at 0.9 s fewer
        // than five are out and the rest are still under way.
        Run(0.9f);
        // With a curve the bound is looser: at most five may be out, with no claim about the first
        // one being back.
        EXPECT_LT(pool->NumActive(), 5u + (curve ? 1u : 0u));
        // Hands back the icons still out at once, with no further step before the count is read.
        flight.Kill();
        EXPECT_EQ(pool->NumActive(), 0u) << curve;
    }
}

TEST_F(UiSoftCurrencyTest, BounceRestartsFromBaseScaleAndDustEmitsThirty) {
    auto icon = MakeIcon("Counter", canvasObject.get());
    // Set before the icon's first step, as that is when the base scale is taken.
    icon->Icon->GetTransform().SetLocalScale(glm::vec3(2.0f));
    scope.loop.Step(20ms);  // Start takes the base scale
    EXPECT_EQ(icon->BaseScale(), glm::vec3(2.0f));
    icon->Bounce(1.5f, 0.1f);
    scope.loop.Step(20ms);
    EXPECT_NE(icon->Icon->GetTransform().LocalScale(), glm::vec3(2.0f));
    // Begins while the first bounce is under way. The scale is put back to its base at once, so
    // that repeated bounces cannot build on each other and leave the icon too large.
    icon->Bounce(1.5f, 0.1f);
    EXPECT_EQ(icon->Icon->GetTransform().LocalScale(), glm::vec3(2.0f));
    // Twice the length of the bounce, so it has ended, and it ends on the base scale.
    scope.loop.Step(200ms);
    EXPECT_EQ(icon->Icon->GetTransform().LocalScale(), glm::vec3(2.0f));
    icon->PlayDustAnimation();
    EXPECT_EQ(icon->dustParticleSystem->EmittedCount(), 30);
}

TEST_F(UiSoftCurrencyTest, DisablingAShakingIconLeavesItAtRest) {
    start->Shake();
    Run(1.3f);
    // glm::quat takes w first, so this value is the identity, the rotation at rest.
    EXPECT_NE(start->GetTransform().LocalRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Disabling has to stop the shake and restore rotation and scale by itself: no frame is
    // stepped before the checks.
    start->SetEnabled(false);
    EXPECT_FALSE(start->IsShaking());
    EXPECT_EQ(start->GetTransform().LocalRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(start->GetTransform().LocalScale(), glm::vec3(1.0f));
}

// --- Safe zone -------------------------------------------------------------------------------------------------

struct FixedSafeArea : framework::ISafeAreaProvider {
    // Tests change this while the zone is live; the zone picks up the new value on a later frame.
    engine::Rect area;
    engine::Rect SafeArea() const override { return area; }
};

struct BannerStream : framework::IBannerVisibilityStream {
    // A plain subject does not replay, so a zone hears only what a test sends after it has
    // subscribed, and until then no banner is reported.
    rx::Subject<bool> subject;
    rx::Subscription Subscribe(rx::ObserverPtr<bool> observer) override {
        return subject.Subscribe(std::move(observer));
    }
};

class UiSafeZoneBottomTest : public ::testing::Test {
protected:
    std::shared_ptr<SafeZoneBottom> Make(bool ownProvider) {
        auto canvas = engine::SceneObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        scaler = canvas->AddComponent<engine::CanvasScaler>();
        scaler->SetReferenceResolution({1080.0f, 1920.0f});
        auto panel = canvas->CreateChild("Panel");
        // Inactive while it is being wired, so the zone becomes active only once its fields and
        // its services are in place.
        panel->SetActive(false);
        auto zone = panel->AddComponent<SafeZoneBottom>();
        zone->rectTransform = panel->AddComponent<engine::RectTransform>();
        zone->canvasScaler = scaler;
        zone->rectMask2D = panel->AddComponent<engine::RectMask2D>();
        zone->ownSafeAreaProvider = ownProvider;
        // With its own provider nothing is bound or injected, so the zone has to manage without
        // the container.
        if (!ownProvider) {
            container.Bind<framework::ISafeAreaProvider>().FromInstance(provider);
            container.Bind<framework::IBannerVisibilityStream>().FromInstance(banner);
            container.Inject(zone);
        }
        panel->SetActive(true);
        return zone;
    }

    engine::testing::EngineScope scope;
    // Outlives the components: a container clears what it injected when it goes.
    di::Container container;
    std::shared_ptr<FixedSafeArea> provider = std::make_shared<FixedSafeArea>();
    std::shared_ptr<BannerStream> banner = std::make_shared<BannerStream>();
    std::shared_ptr<engine::CanvasScaler> scaler;
};

TEST_F(UiSafeZoneBottomTest, TopNotchSubtractsTheUnsafeHeightTwice) {
    // The area starts at the bottom of the screen and ends 90 pixels below the top, as under a
    // notch.
    provider->area = {0.0f, 0.0f, 1080.0f, 2340.0f - 90.0f};
    auto zone = Make(false);
    scope.Step(2);
    EXPECT_FLOAT_EQ(scaler->ReferenceResolution().x, 1080.0f);
    // The 90 lost pixels count twice, 2340 - 180 = 2160, so the height becomes 1920 * 2340 / 2160
    // = 2080.
    EXPECT_FLOAT_EQ(scaler->ReferenceResolution().y, 1920.0f * 2340.0f / (2340.0f - 180.0f));
    EXPECT_TRUE(zone->rectMask2D->Enabled());

    // With the full screen available again, one frame is enough to restore the height of 1920 and
    // switch the mask off.
    provider->area = {0.0f, 0.0f, 1080.0f, 2340.0f};
    scope.Step(1);
    EXPECT_FLOAT_EQ(scaler->ReferenceResolution().y, 1920.0f);
    EXPECT_FALSE(zone->rectMask2D->Enabled());
}

TEST_F(UiSafeZoneBottomTest, BannerReappliesTheLayoutOnTheNextFrame) {
    provider->area = {0.0f, 0.0f, 1080.0f, 2340.0f};
    auto zone = Make(false);
    scope.Step(2);
    // Nothing has been sent on the banner stream yet, so the panel keeps its full size.
    EXPECT_EQ(zone->rectTransform->SizeDelta(), glm::vec2(0.0f));
    banner->subject.OnNext(true);
    scope.Step(1);
    // Rising by 30 and shrinking by 60 around a centred pivot lifts the bottom edge by 60 and
    // leaves the top edge where it was.
    EXPECT_EQ(zone->rectTransform->AnchoredPosition(), glm::vec2(0.0f, 30.0f));
    EXPECT_EQ(zone->rectTransform->SizeDelta(), glm::vec2(0.0f, -60.0f));
}

TEST_F(UiSafeZoneBottomTest, DegenerateHeightKeepsTheLastGoodReferenceHeight) {
    provider->area = {0.0f, 0.0f, 1080.0f, 2340.0f - 90.0f};
    Make(false);
    scope.Step(2);
    // The height that results from a valid notch of 90 pixels, 2080.
    const float good = scaler->ReferenceResolution().y;
    // Taking the unsafe height off twice leaves nothing to divide by: 1170 gives 2340 - 2 * 1170 =
    // 0, 1000 gives -340 and 0 gives -2340. The height must then stay as it was rather than become
    // infinite or negative.
    for (float height : {1170.0f, 1000.0f, 0.0f}) {
        provider->area = {0.0f, 0.0f, 1080.0f, height};
        scope.Step(1);
        EXPECT_FLOAT_EQ(scaler->ReferenceResolution().y, good) << height;
        EXPECT_TRUE(std::isfinite(scaler->ReferenceResolution().x)) << height;
    }
}

TEST_F(UiSafeZoneBottomTest, OwnProviderWithScalerNeedsNoBannerStream) {
    auto zone = Make(true);
    scope.Step(2);
    // The zone's own provider reports the area of the engine's screen.
    EXPECT_EQ(zone->LastSafeArea(), engine::Screen::SafeArea());
    // No banner stream was injected, which counts as no banner instead of an error.
    EXPECT_FALSE(zone->BannerIsVisible());
}

// --- Choice popup and colours ----------------------------------------------------------------------------------

TEST(UiChoicePopup, ButtonsConfigurationShowsTheRightButtonsAndRefusesOthers) {
    engine::testing::EngineScope scope;
    auto root = engine::SceneObject::Create("Popup");
    auto popup = root->AddComponent<ChoicePopup>();
    auto accept = root->CreateChild("Accept")->AddComponent<FeedbackTextButtonScript>();
    auto decline = root->CreateChild("Decline")->AddComponent<FeedbackTextButtonScript>();
    auto close = root->CreateChild("Close")->AddComponent<FeedbackButtonScript>();
    popup->AcceptButton = accept;
    popup->DeclineButton = decline;
    popup->CloseButton = close;
    popup->SetButtonsConfiguration(ChoicePopupButtonsConfiguration::AcceptAndDeclineButton);
    EXPECT_TRUE(decline->Owner().ActiveSelf());
    EXPECT_FALSE(close->Owner().ActiveSelf());
    popup->SetButtonsConfiguration(ChoicePopupButtonsConfiguration::AcceptAndCloseButton);
    EXPECT_FALSE(decline->Owner().ActiveSelf());
    EXPECT_TRUE(close->Owner().ActiveSelf());
    // 3 is cast to a value that the popup does not support. The call has to throw before it
    // touches a button, so the close button shown by the previous call is still active afterwards.
    EXPECT_THROW(popup->SetButtonsConfiguration(static_cast<ChoicePopupButtonsConfiguration>(3)),
                 framework::ArgumentOutOfRangeException);
    EXPECT_TRUE(close->Owner().ActiveSelf());
}

TEST(UiChoicePopup, TextsPictureAndClear) {
    engine::testing::EngineScope scope;
    di::Container container;
    container.Bind<data::ILocalizationManager>().FromInstance(std::make_shared<FakeLocalization>());
    auto root = engine::SceneObject::Create("Popup");
    auto popup = root->AddComponent<ChoicePopup>();
    // The popup needs the localisation manager for the button texts that Clear puts back.
    container.Inject(popup);
    auto accept = root->CreateChild("Accept")->AddComponent<FeedbackTextButtonScript>();
    accept->Textfield = accept->Owner().AddComponent<engine::RichText>();
    auto decline = root->CreateChild("Decline")->AddComponent<FeedbackTextButtonScript>();
    decline->Textfield = decline->Owner().AddComponent<engine::RichText>();
    popup->AcceptButton = accept;
    popup->DeclineButton = decline;
    popup->titleTextfield = root->CreateChild("Title")->AddComponent<engine::RichText>();
    popup->descriptionTextfield = root->CreateChild("Description")->AddComponent<engine::RichText>();
    popup->descriptionImageContainerRoot = root->CreateChild("Images")->AddComponent<engine::RectTransform>();

    popup->SetChoicePopupTexts("Title", "Text");
    EXPECT_TRUE(popup->titleTextfield->Owner().ActiveSelf());
    EXPECT_EQ(popup->titleTextfield->GetText(), "Title");
    // A single argument is the description, and the title's object is switched off instead of
    // keeping the old title.
    popup->SetChoicePopupTexts("Only");
    EXPECT_FALSE(popup->titleTextfield->Owner().ActiveSelf());
    EXPECT_EQ(popup->descriptionTextfield->GetText(), "Only");

    auto picture = engine::SceneObject::Create("Picture");
    // The picture is moved under the popup's image container, and from then on the popup decides
    // when it goes.
    popup->SetChoicePopupDescriptionImage(picture);
    EXPECT_EQ(picture->Parent(), &popup->descriptionImageContainerRoot->Owner());
    // Destroys the picture even though the test still holds a pointer to it, and resets both
    // buttons to their default texts. The "T:" below shows that those come from a lookup.
    popup->Clear();
    EXPECT_TRUE(picture->IsDestroyed());
    EXPECT_EQ(popup->CurrentDescriptionImage(), nullptr);
    EXPECT_EQ(accept->Textfield->GetText(), "T:ChoicePopup_Accept_Button");
    EXPECT_EQ(decline->Textfield->GetText(), "T:ChoicePopup_Decline_Button");
}

TEST(UiColor, ComparisonsAreStrictAndAlphaConversionsStayInRange) {
    const engine::Color base{0.5f, 0.5f, 0.5f, 0.5f};
    // Red differs by 0.005, which is within the default precision, and the different alpha is
    // ignored.
    EXPECT_TRUE(ColorExtension::IsSameColor(base, {0.505f, 0.5f, 0.5f, 0.0f}));
    // 0.75 - 0.5 is exactly 0.25 in binary, so this really tests the limit and not a rounding
    // error next to it.
    EXPECT_FALSE(ColorExtension::IsSameColor(base, {0.5f, 0.5f, 0.75f, 0.5f}, 0.25));  // equal to precision
    EXPECT_FALSE(ColorExtension::IsSameColorAndAlpha(base, {0.5f, 0.5f, 0.5f, 0.0f}));
    EXPECT_TRUE(ColorExtension::IsSameColorAndAlpha(base, {0.5f, 0.5f, 0.5f, 0.505f}));

    const engine::Color32 color{10, 20, 30, 40};
    // The alpha is cut off, not rounded: 0.5 * 255 = 127.5 gives 127 and 0.999 * 255 = 254.7 gives
    // 254. Values outside 0 to 1, and NaN, have to be dealt with before the conversion, because
    // casting a float that does not fit an integer type is undefined in C++.
    const std::vector<std::pair<float, int>> cases = {{0.5f, 127},
                                                      {1.0f, 255},
                                                      {2.0f, 255},
                                                      {-1.0f, 0},
                                                      {0.999f, 254},
                                                      {std::numeric_limits<float>::quiet_NaN(), 0},
                                                      {std::numeric_limits<float>::infinity(), 255}};
    for (const auto& [alpha, byte] : cases) {
        const auto result = ColorExtension::GetColorWithCustomAlpha(color, alpha);
        EXPECT_EQ(result.a, byte) << alpha;
        EXPECT_EQ(result.r, 10);
    }
    // The explicit type picks the overload that takes a byte as it stands; as a fraction, 7 would
    // end up as 255.
    EXPECT_EQ(ColorExtension::GetColorWithCustomAlpha(color, std::uint8_t{7}).a, 7);
    EXPECT_EQ(ColorExtension::GetColorWithCustomAlpha(base, 0.25f), (engine::Color{0.5f, 0.5f, 0.5f, 0.25f}));
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// --- Canvas workarounds ----------------------------------------------------------------------------------------

TEST(UiCanvasWorkAround, AnimatorFollowsItsRootCanvasOnAtOnceOffOneFrameLater) {
    engine::testing::EngineScope scope;
    auto root = engine::SceneObject::Create("Root");
    auto canvas = root->AddComponent<engine::Canvas>();
    auto holder = root->CreateChild("Animated");
    auto animator = holder->AddComponent<engine::Animator>();
    auto workaround = holder->AddComponent<AnimatorWorkAround>();
    scope.Step(1);
    ASSERT_EQ(workaround->RootCanvas(), canvas);
    EXPECT_TRUE(animator->Enabled());

    canvas->SetEnabled(false);
    scope.Step(1);  // the change is seen; the switch-off waits a frame
    EXPECT_TRUE(animator->Enabled());
    // Gets past the one frame of waiting, after which the animator is really off.
    scope.Step(2);
    EXPECT_FALSE(animator->Enabled());

    canvas->SetEnabled(true);
    scope.Step(1);
    EXPECT_TRUE(animator->Enabled());

    // Off and on again before the frame passed: the animator never stops.
    canvas->SetEnabled(false);
    // Lets the component see that the canvas is off, so a switch-off is pending when the canvas
    // comes back on.
    scope.Step(1);
    canvas->SetEnabled(true);
    // More frames than the wait lasts, so a switch-off that had not been cancelled would show
    // here.
    scope.Step(3);
    EXPECT_TRUE(animator->Enabled());
}

// The root canvas is the one found at creation, whichever object moves later; any change above the component
// (its own parent or a farther object moved, a canvas on the way switched) checks again.
TEST(UiCanvasWorkAround, KeepsTheRootCanvasFoundAtCreationAndChecksOnEveryChangeAbove) {
    engine::testing::EngineScope scope;
    auto first = engine::SceneObject::Create("FirstRoot");
    auto firstCanvas = first->AddComponent<engine::Canvas>();
    auto other = engine::SceneObject::Create("OtherRoot");
    auto otherCanvas = other->AddComponent<engine::Canvas>();
    // Off on purpose: a component that took this one as its root after a move would leave the
    // animator off, and the checks below would notice.
    otherCanvas->SetEnabled(false);
    auto panel = first->CreateChild("Panel");
    // A canvas between the component and its root, which the search for the root has to pass over.
    auto nested = panel->AddComponent<engine::Canvas>();
    auto holder = panel->CreateChild("Animated");
    auto animator = holder->AddComponent<engine::Animator>();
    auto workaround = holder->AddComponent<AnimatorWorkAround>();
    scope.Step(1);
    ASSERT_EQ(workaround->RootCanvas(), firstCanvas);
    ASSERT_FALSE(nested->IsRootCanvas());

    // Each change above turns the animator, switched off by hand, on again at once, as its root canvas is on.
    struct Move {
        const char* what;
        std::function<void()> change;
    };
    // The order counts, as each change starts from the scene left by the one before: the panel is
    // already under the other root when the holder leaves it for the first one.
    const Move moves[] = {
        {"a canvas on the way is switched", [&] { nested->SetEnabled(false); }},
        {"a farther object moves", [&] { panel->SetParent(other.get()); }},
        {"its own parent changes", [&] { holder->SetParent(first.get()); }},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.what);
        animator->SetEnabled(false);
        scope.Step(1);
        EXPECT_FALSE(animator->Enabled());  // nothing changed above: no check
        move.change();
        // One step is enough, since switching on does not wait a frame as switching off does.
        scope.Step(1);
        EXPECT_TRUE(animator->Enabled());
        EXPECT_EQ(workaround->RootCanvas(), firstCanvas);
    }

    // Under a root canvas that is off, it still follows the first one.
    holder->SetParent(other.get());
    // Enough frames for a delayed switch-off to happen, had the component begun to follow the
    // disabled canvas it now sits under.
    scope.Step(3);
    EXPECT_EQ(workaround->RootCanvas(), firstCanvas);
    EXPECT_TRUE(animator->Enabled());
    // The holder is no longer below this canvas, yet switching it off still stops the animator.
    firstCanvas->SetEnabled(false);
    scope.Step(3);
    EXPECT_FALSE(animator->Enabled());
}

}  // namespace
}  // namespace ui
