/*
 * Exercises the booster panel controller on a hand-built scene, with fakes in place of the
 * economy, the menu state and the streams. SetUp binds every button, text and animator under the
 * id the controller injects it by, then starts the container. Tests push input in by changing fake
 * economy fields, emitting on the subject streams or setting the menu state, and read the result
 * from widgets, pending animator triggers and the controller's getters. Economy fields are noticed
 * when a frame runs or a level starts, while stream events take effect during the emit, apart from
 * the upgrade texts, which wait for the end of the frame. Offer timing needs StartLevel to draw a
 * delay and Open to let it count.
 */
#include "gameplay/boosters/sculpture_ui_boosts_controller.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/localization/localization_manager.h"
#include "data/save/testing/save_fakes.h"
#include "framework/di_container_extensions.h"
#include "framework/exceptions.h"
#include "gameplay/debug/debug_options.h"
#include "gameplay/testing/fake_economy.h"
#include "gameplay/testing/map_config.h"
#include "platform/di/container.h"
#include "platform/engine/animator.h"
#include "platform/engine/canvas.h"
#include "platform/engine/random.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"
#include "screens/testing/screen_fakes.h"

namespace gameplay {
namespace {

using Controller = SculptureUIBoostsController;
using Extensions = framework::DiContainerExtensions;
using Source = ads::RewardedAdSourceType;
using screens::MenuType;
using screens::TransitionState;
using screens::testing::MakeStream;
using screens::testing::SubjectStream;

// An offer's (or the money button's) animator: its triggers stay pending, so a test reads what was asked.
struct Offer {
    std::shared_ptr<engine::Animator> animator;
    std::shared_ptr<Controller::Receiver> receiver;
    // An animator trigger reads as true from the moment it is set until a transition consumes it
    // or it is reset, so this tells whether the request is still outstanding, not whether an
    // animation played.
    bool Pending(const char* trigger) const { return animator->GetBool(trigger); }
};

// The in-game lower panel over a small scene, the economy set by hand, 20 ms frames.
class GameplaySculptureUIBoosts : public ::testing::Test {
protected:
    // Declared first so that it is destroyed last: members die in reverse order, and the scene
    // objects, the container and the controller below have to go while the engine scope still
    // exists.
    engine::testing::EngineScope scope;
    engine::ScopedLogCapture log;
    std::shared_ptr<engine::SceneObject> canvas = engine::SceneObject::Create("Canvas");
    std::shared_ptr<data::LocalizationManager> localization = std::make_shared<data::LocalizationManager>();
    // Delays and the multiplier are strings, as remote configuration delivers them. Tests
    // overwrite entries under exactly these spellings; a differently spelled key would add a new
    // entry and leave the old value in force. With 20 and 30 the drawn delay is a whole number
    // from 20 to 29.
    std::shared_ptr<testing::MapConfig> config = std::make_shared<testing::MapConfig>(
        std::map<std::string, std::string, std::less<>>{{"in_game_booster_time_show_booster", "20"},
                                                        {"in_game_booster_time_between_booster_min", "20"},
                                                        {"in_game_booster_time_bewteen_booster_max", "30"},
                                                        {"in_game_booster_multiplier", "2"}});
    // The tests write its fields directly, which raises no booster or attribute event. A test that
    // wants the event as well emits it on the matching stream.
    std::shared_ptr<testing::FakeEconomy> economy = std::make_shared<testing::FakeEconomy>();
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menu =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    std::shared_ptr<SubjectStream<Controller::CurrentLevelStream>> levels =
        MakeStream<Controller::CurrentLevelStream>();
    std::shared_ptr<SubjectStream<IBoosterStateStream>> boosterStates = MakeStream<IBoosterStateStream>();
    std::shared_ptr<SubjectStream<IUserAttributesUpdateStream>> updates = MakeStream<IUserAttributesUpdateStream>();
    std::shared_ptr<SubjectStream<ads::IWantToShowRewardedStream<Source>>> wantToShow =
        MakeStream<ads::IWantToShowRewardedStream<Source>>();
    std::shared_ptr<SubjectStream<ads::IAdRewardedResultStream<Source>>> results =
        MakeStream<ads::IAdRewardedResultStream<Source>>();
    std::shared_ptr<AttributesButtonScript> number, speed, strength, moneyPerPieces;
    // Two buttons share one id here, as do the two multiplier texts, because the controller
    // injects both as vectors and has to update each element.
    std::vector<std::shared_ptr<AttributesButtonScript>> offline;
    std::shared_ptr<engine::Text> money, moneyBig;
    std::vector<std::shared_ptr<engine::Text>> multiplierTexts;
    std::shared_ptr<engine::SceneObject> badge;
    Offer moneyButton, speedOffer, strengthOffer, moneyPerPiecesOffer;
    std::shared_ptr<engine::Image> tab;
    std::shared_ptr<engine::ScrollRect> scroll;
    std::shared_ptr<engine::RectTransform> content;
    std::shared_ptr<engine::CanvasGroup> arrowLeft, arrowRight;
    std::shared_ptr<engine::ParticleSystem> moneyField;
    di::Container container;
    // Declared after the container, so this reference is released before the container and its
    // bindings are.
    std::shared_ptr<Controller> controller;

    // Parents the object to the canvas and gives it a RectTransform, so that widgets added later
    // have a rectangle to work with.
    std::shared_ptr<engine::SceneObject> Object(const std::string& name) {
        auto object = engine::SceneObject::Create(name, canvas.get());
        object->AddComponent<engine::RectTransform>();
        return object;
    }
    // Builds an upgrade button with the parts the tests read back: a clickable button, a value
    // text and a single price text. The script reaches these parts through references that must be
    // locked, so the scene tree under the canvas is what keeps them alive.
    std::shared_ptr<AttributesButtonScript> MakeButton(const std::string& id) {
        auto object = Object(id);
        auto script = object->AddComponent<AttributesButtonScript>();
        script->button = object->AddComponent<engine::Button>();
        script->currentValue = object->CreateChild("Value")->AddComponent<engine::Text>();
        script->priceOn = {object->CreateChild("Price")->AddComponent<engine::Text>()};
        container.Bind<AttributesButtonScript>().WithId(id).FromInstance(script);
        return script;
    }
    // Wires a receiver to an animator of its own, so that requests made for one offer cannot show
    // up on another.
    Offer MakeOffer(const std::string& id) {
        auto object = Object(id);
        Offer offer{object->AddComponent<engine::Animator>(), object->AddComponent<Controller::Receiver>()};
        auto animatorController = engine::AnimatorController::Create(id);
        // These names must match the triggers the receiver sets, and the strings passed to
        // Pending. The layer added next gets no states or transitions, so nothing consumes a
        // trigger once it is set.
        animatorController->AddTrigger("Show").AddTrigger("Hide").AddTrigger("HideInstant");
        animatorController->AddLayer("Base Layer");
        offer.animator->SetController(animatorController);
        offer.receiver->SetAnimator(offer.animator);
        container.Bind<Controller::Receiver>().WithId(id).FromInstance(offer.receiver);
        return offer;
    }
    // Creates a component on a fresh object and binds it under the same id. Calling it twice with
    // one id gives two bindings, which suits the vector injections.
    template <class T>
    std::shared_ptr<T> Add(const std::string& id) {
        auto component = Object(id)->AddComponent<T>();
        container.Bind<T>().WithId(id).FromInstance(component);
        return component;
    }

    void SetUp() override {
        // A fixed seed makes the random delays repeat from run to run; the offer timing test
        // reseeds to cover several draws.
        engine::Random::InitState(7);
        canvas->AddComponent<engine::Canvas>();
        // The single key is the text shown in place of a price at the top level, which the counter
        // test later expects as MAX.
        localization->LoadFromString("Keys,en_US\nInGame_Tools_Max,MAX\n");
        localization->SetLanguage("en_US");
        auto& c = container;
        c.Bind<data::ILocalizationManager>().FromInstance(localization);
        c.Bind<data::IConfigValuesService>().FromInstance(config);
        c.Bind<IUserAttributesController>().FromInstance(economy);
        c.Bind<screens::ICurrentMenuStateController>().FromInstance(menu);
        c.Bind<Controller::CurrentLevelStream>().FromInstance(levels);
        c.Bind<IBoosterStateStream>().FromInstance(boosterStates);
        c.Bind<IUserAttributesUpdateStream>().FromInstance(updates);
        c.Bind<ads::IWantToShowRewardedStream<Source>>().FromInstance(wantToShow);
        c.Bind<ads::IAdRewardedResultStream<Source>>().FromInstance(results);
        number = MakeButton("Game/Buttons/Picks/Number");
        speed = MakeButton("Game/Buttons/Picks/Speed");
        strength = MakeButton("Game/Buttons/Picks/Strength");
        moneyPerPieces = MakeButton("Game/Buttons/Picks/MoneyPerPieces");
        offline = {MakeButton("Game/Buttons/MoneyOffline"), MakeButton("Game/Buttons/MoneyOffline")};
        money = Add<engine::Text>("Game/CurrentValue/Money");
        moneyBig = Add<engine::Text>("Game/CurrentValue/MoneyBigFormat");
        badge = Object("Game/CurrentValue/Booster");
        // The controller asks for the badge as a Transform, while the tests keep the scene object
        // itself to read whether it is active.
        c.Bind<engine::Transform>()
            .WithId("Game/CurrentValue/Booster")
            .FromInstance(badge->GetComponent<engine::Transform>());
        for (int i = 0; i < 2; ++i)
            multiplierTexts.push_back(Add<engine::Text>("InGame/Boosters/Money/MultiplierText"));
        moneyButton = MakeOffer("InGame/Boosters/Money/Root");
        speedOffer = MakeOffer("InGame/Boosters/Speed/Root");
        strengthOffer = MakeOffer("InGame/Boosters/Strength/Root");
        moneyPerPiecesOffer = MakeOffer("InGame/Boosters/MoneyPerPieces/Root");
        // A 100-wide tab over 300-wide content.
        auto tabObject = Object("Game/Tabs/Picks/PicksScrollView");
        tabObject->GetComponent<engine::RectTransform>()->SetSizeDelta({100.0f, 50.0f});
        tab = tabObject->AddComponent<engine::Image>();
        scroll = tabObject->AddComponent<engine::ScrollRect>();
        content = tabObject->CreateChild("Content")->AddComponent<engine::RectTransform>();
        // Anchoring and pivoting the content at its left edge makes its x offset read directly as
        // scroll distance: 0 is the left end, -200 the right end (300 - 100), and the -100 set
        // below is the middle. Starting off the left end lets a test see the level start move it
        // back.
        content->SetAnchorMin({0.0f, 0.5f});
        content->SetAnchorMax({0.0f, 0.5f});
        content->SetPivot({0.0f, 0.5f});
        content->SetSizeDelta({300.0f, 50.0f});
        content->SetAnchoredPosition({-100.0f, 0.0f});
        scroll->SetContent(content);
        // The image and the scroll rect sit on one object and share an id; the bindings stay apart
        // because their types differ.
        c.Bind<engine::Image>().WithId("Game/Tabs/Picks/PicksScrollView").FromInstance(tab);
        c.Bind<engine::ScrollRect>().WithId("Game/Tabs/Picks/PicksScrollView").FromInstance(scroll);
        arrowLeft = Add<engine::CanvasGroup>("Game/Tabs/Picks/PicksArrowLeft");
        arrowRight = Add<engine::CanvasGroup>("Game/Tabs/Picks/PicksArrowRight");
        // Both arrows start invisible to agree with the controller's own flags, which begin as not
        // shown.
        arrowLeft->SetAlpha(0.0f);
        arrowRight->SetAlpha(0.0f);
        moneyField = Add<engine::ParticleSystem>("InGame/MeshSculptJob/MoneyField");
        // Every dependency has to be bound by this point, since resolving the controller injects
        // them. The step afterwards runs one frame before the test body, with no menu set yet.
        Extensions::BindController<Controller>(c);
        c.Start();
        controller = c.Resolve<Controller>();
        scope.Step();
    }

    void Open() { menu->Set(MenuType::LevelMenu, MenuType::InGameMenu, TransitionState::Done); }
    // Leaves the screen in its opening transition, so the level is set up but offers do not count
    // down. Call Open afterwards to let time run.
    void StartLevel() {
        menu->Set(MenuType::LevelMenu, MenuType::InGameMenu, TransitionState::Opening);
        levels->Emit(data::testing::MakeLevel("L1"));
    }
    // Frames of 20 ms until the controller shows an offer; the virtual seconds that took.
    double SecondsUntilOffer(double limit = 60.0) {
        // The limit keeps a missing offer from looping forever: after about 3000 frames the
        // function returns roughly 60, which then fails the caller's range check.
        double seconds = 0.0;
        while (controller->CurrentBoosterShow() == BoosterType::None && seconds < limit) {
            scope.Step();
            seconds += 0.02;
        }
        return seconds;
    }
};

TEST_F(GameplaySculptureUIBoosts, IsTheInstanceAndStartsALevelWithItsOffersHidden) {
    EXPECT_EQ(Controller::Instance(), controller.get());
    EXPECT_EQ(controller->BoosterList(),
              (std::vector<BoosterType>{BoosterType::Speed, BoosterType::Strength, BoosterType::MoneyPerPieces}));
    // A level started while the money multiplier still runs.
    economy->moneyBooster = true;
    // Changed after the controller was created; the x3 texts show that the multiplier is read
    // again at level start.
    config->values["in_game_booster_multiplier"] = "3";
    // The flame and the badge are switched on by hand so that the level start has something to
    // clear.
    speed->ShowFlame(true);
    badge->SetActive(true);
    StartLevel();
    EXPECT_FALSE(badge->ActiveSelf()) << "hidden by the level start";
    EXPECT_EQ(content->AnchoredPosition().x, 0.0f) << "the tools tab at its left end";
    for (const auto& text : multiplierTexts)
        EXPECT_EQ(text->GetText(), "x3");
    EXPECT_TRUE(moneyButton.Pending("Hide"));
    EXPECT_FALSE(moneyButton.Pending("Show"));
    EXPECT_TRUE(moneyField->IsPlaying());
    for (const Offer* offer : {&speedOffer, &strengthOffer, &moneyPerPiecesOffer})
        EXPECT_TRUE(offer->Pending("HideInstant"));
    EXPECT_FALSE(speed->FlameVisible());
    EXPECT_EQ(controller->CurrentBoosterShow(), BoosterType::None);
    // The lower bound is included and the upper one is not. Casting to int and back checks for
    // whole seconds: 24.0 survives the round trip, 24.5 would become 24.
    const float delay = controller->TimeLeftShowNextBooster();
    EXPECT_GE(delay, 20.0f);
    EXPECT_LT(delay, 30.0f);
    EXPECT_EQ(delay, static_cast<float>(static_cast<int>(delay))) << "whole seconds";
    Open();
    scope.Step();
    EXPECT_TRUE(badge->ActiveSelf()) << "shown again by the next frame";

    // Without the multiplier the button is offered and the particles stop.
    economy->moneyBooster = false;
    // A second start on the same controller has to reverse the earlier state, not just set up a
    // fresh one.
    StartLevel();
    EXPECT_TRUE(moneyButton.Pending("Show"));
    EXPECT_FALSE(moneyField->IsPlaying());
}

TEST_F(GameplaySculptureUIBoosts, ADelayRangeWithoutRoomDrawsItsLowerBound) {
    struct Row {
        const char* min;
        const char* max;
        float delay;
    };
    // With an exclusive upper bound, 25..26 leaves 25 as the one possible draw. The equal range
    // 25..25 and the reversed range 25..10 hold no value at all, and the minimum is used.
    for (const Row& row : {Row{"25", "26", 25.0f}, Row{"25", "25", 25.0f}, Row{"25", "10", 25.0f}}) {
        config->values["in_game_booster_time_between_booster_min"] = row.min;
        config->values["in_game_booster_time_bewteen_booster_max"] = row.max;
        StartLevel();
        EXPECT_EQ(controller->TimeLeftShowNextBooster(), row.delay) << row.min << ".." << row.max;
    }
}

TEST_F(GameplaySculptureUIBoosts, TheFirstOfferComesTwentyToTwentyNineOpenSecondsInAndStaysTwenty) {
    // Several seeds vary the drawn delay. Each pass starts a new level on the same controller,
    // after the previous pass has seen its offer withdrawn.
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        engine::Random::InitState(seed);
        StartLevel();
        const float delay = controller->TimeLeftShowNextBooster();
        // The screen still opening: nothing counts down.
        scope.Step(100);
        EXPECT_EQ(controller->TimeLeftShowNextBooster(), delay);
        Open();
        // The index is read instead of assumed to be 0, because the rotation's starting point
        // differs between passes.
        const int index = controller->NextIndexBoosterToShow();
        const BoosterType expected = controller->BoosterList()[static_cast<std::size_t>(index)];
        const double waited = SecondsUntilOffer();
        // The tolerance of 0.05 s is two and a half frames, which absorbs stepping and float
        // rounding. The two limits after it are the smallest and largest whole delays, 20 and 29,
        // widened by the same amount.
        EXPECT_NEAR(waited, delay, 0.05) << "seed " << seed;
        EXPECT_GE(waited, 19.95);
        EXPECT_LT(waited, 29.05);
        EXPECT_EQ(controller->CurrentBoosterShow(), expected);
        // The index already points past the offer being shown and wraps around: after the third
        // entry, index 2, it is 0 again.
        EXPECT_EQ(controller->NextIndexBoosterToShow(), (index + 1) % 3);
        Offer& offer = expected == BoosterType::Speed      ? speedOffer
                       : expected == BoosterType::Strength ? strengthOffer
                                                           : moneyPerPiecesOffer;
        EXPECT_TRUE(offer.Pending("Show"));

        // A rewarded video freezes the offer's time; its result lets it run again.
        wantToShow->Emit(Source::InGameSpeed);
        scope.Step(200);
        EXPECT_EQ(controller->TimeShowCurrentBooster(), 20.0f);
        results->Emit({});
        // 995 frames are 19.9 s, just short of the 20 s display time; the 10 frames that follow
        // bring it to 20.1 s.
        scope.Step(995);
        EXPECT_EQ(controller->CurrentBoosterShow(), expected) << "still shown after 19.9 s";
        scope.Step(10);
        EXPECT_EQ(controller->CurrentBoosterShow(), BoosterType::None) << "gone after 20 s";
        EXPECT_TRUE(offer.Pending("Hide"));
        EXPECT_GE(controller->TimeLeftShowNextBooster(), 20.0f);
        EXPECT_LT(controller->TimeLeftShowNextBooster(), 30.0f);
    }
}

TEST_F(GameplaySculptureUIBoosts, RunningToolBoostersAreSkippedOneFrameAtATime) {
    // The range 1..2 leaves one second as the sole delay, which keeps the wait short and known in
    // advance.
    config->values["in_game_booster_time_between_booster_min"] = "1";
    config->values["in_game_booster_time_bewteen_booster_max"] = "2";
    economy->speedBooster = economy->strengthBooster = economy->moneyPerPiecesBooster = true;
    StartLevel();
    Open();
    scope.Step(55);  // the delay of one second is over
    std::vector<int> indices;
    // While every tool booster runs, each frame should move the rotation on by one and offer
    // nothing. The delay stays at 0 instead of being redrawn, so a booster that ends is picked up
    // within a few frames.
    for (int i = 0; i < 4; ++i) {
        indices.push_back(controller->NextIndexBoosterToShow());
        scope.Step();
    }
    EXPECT_EQ(controller->CurrentBoosterShow(), BoosterType::None);
    EXPECT_EQ(controller->TimeLeftShowNextBooster(), 0.0f);
    for (std::size_t i = 1; i < indices.size(); ++i)
        EXPECT_EQ(indices[i], (indices[i - 1] + 1) % 3);
    EXPECT_TRUE(speed->FlameVisible() && strength->FlameVisible() && moneyPerPieces->FlameVisible());

    // The strength booster ends: it is offered once the rotation reaches it, within one round.
    economy->strengthBooster = false;
    // Three frames are one full round, so strength is reached wherever the rotation stood. Its
    // flame goes out too, although no state event was emitted, because the frame check follows the
    // economy.
    scope.Step(3);
    EXPECT_EQ(controller->CurrentBoosterShow(), BoosterType::Strength);
    EXPECT_FALSE(strength->FlameVisible());
}

TEST_F(GameplaySculptureUIBoosts, BoosterStatesMarkTheButtonsAndWithdrawTheOffer) {
    StartLevel();
    Open();
    // Shows the offer directly, without waiting for its turn. No frame runs in this test, so
    // everything checked below comes from the calls and events themselves and not from the frame
    // check on the economy.
    controller->ShowBoosterButtonStrength();
    EXPECT_EQ(controller->CurrentBoosterShow(), BoosterType::Strength);
    // The booster that starts is not the one on offer. The start of any tool booster is expected
    // to withdraw whichever offer is up and to draw a new delay.
    boosterStates->Emit({BoosterType::Speed, true});
    EXPECT_TRUE(speed->FlameVisible());
    EXPECT_EQ(controller->CurrentBoosterShow(), BoosterType::None) << "the strength offer is withdrawn";
    EXPECT_TRUE(strengthOffer.Pending("Hide"));
    EXPECT_GE(controller->TimeLeftShowNextBooster(), 20.0f);
    boosterStates->Emit({BoosterType::Speed, false});
    EXPECT_FALSE(speed->FlameVisible());

    // The level start left Show pending on this button, as the multiplier was not running. Asking
    // for Hide must also clear Show, or both would be pending together; the end of the booster
    // does the reverse.
    boosterStates->Emit({BoosterType::MoneyMultiplier, true});
    EXPECT_TRUE(moneyButton.Pending("Hide"));
    EXPECT_FALSE(moneyButton.Pending("Show"));
    EXPECT_TRUE(moneyField->IsPlaying());
    boosterStates->Emit({BoosterType::MoneyMultiplier, false});
    EXPECT_TRUE(moneyButton.Pending("Show"));
    EXPECT_FALSE(moneyButton.Pending("Hide"));
    EXPECT_FALSE(moneyField->IsPlaying());

    // Types the panel does not know.
    try {
        // The multiplier is a real booster with a permanent button, not a timed offer, so the show
        // call rejects it although ShowActiveBooster accepts it.
        controller->ShowBoosterButton(BoosterType::MoneyMultiplier);
        ADD_FAILURE() << "no error";
    } catch (const framework::ArgumentOutOfRangeException& error) {
        EXPECT_EQ(error.ParamName(), "toShow");
        EXPECT_EQ(error.BaseMessage(), "Unknown booster to show");
    }
    // The type is a set of flags, so a combination such as Speed | Strength is a legal value that
    // matches no single booster. Like None, it must be refused, both on start and on end.
    for (const BoosterType type : {BoosterType::None, BoosterType::Speed | BoosterType::Strength}) {
        for (const bool started : {true, false}) {
            try {
                started ? controller->ShowActiveBooster(type) : controller->HideActiveBooster(type);
                ADD_FAILURE() << "no error";
            } catch (const framework::ArgumentOutOfRangeException& error) {
                EXPECT_EQ(error.ParamName(), "boosterType");
                // The exception carries the value as text, with combined flags listed by name and
                // separated by a comma.
                EXPECT_EQ(error.ActualValue(), type == BoosterType::None ? "None" : "Speed, Strength");
            }
        }
    }
}

TEST_F(GameplaySculptureUIBoosts, TheDebugOptionsShowEachOfferAtOnce) {
    StartLevel();
    Open();
    struct Row {
        // A pointer to member lets one loop body drive the three debug entries, which reach the
        // controller through its static instance.
        void (DebugOptions::*show)();
        BoosterType shown;
        Offer* offer;
    };
    for (const Row& row :
         {Row{&DebugOptions::ShowBoosterButtonSpeed, BoosterType::Speed, &speedOffer},
          Row{&DebugOptions::ShowBoosterButtonStrength, BoosterType::Strength, &strengthOffer},
          Row{&DebugOptions::ShowBoosterButtonMoneyPerPieces, BoosterType::MoneyPerPieces, &moneyPerPiecesOffer}}) {
        (DebugOptions::Instance().*row.show)();
        EXPECT_EQ(controller->CurrentBoosterShow(), row.shown);
        EXPECT_TRUE(row.offer->Pending("Show"));
        // No frame has run since the call, so the full 20 s from the configuration remain.
        EXPECT_EQ(controller->TimeShowCurrentBooster(), 20.0f);
        // Withdrawn again so that the next row starts with no offer shown.
        controller->HideBoosterButton();
    }
}

TEST_F(GameplaySculptureUIBoosts, ButtonsLookAvailableByTheirOwnComparison) {
    struct Row {
        std::int64_t money;
        bool maxReached;
        bool greaterOrEqualButtons;  // speed and offline
        bool strictButtons;          // number, strength, money per piece
    };
    Open();
    // The price is 600 in money units. At 599 nothing is affordable; at exactly 600 the buttons
    // comparing with >= light up and those comparing with > do not; at 601 both groups do. The
    // last row has enough money but the top level reached, which turns both groups off.
    for (const Row& row : {Row{599, false, false, false}, Row{600, false, true, false}, Row{601, false, true, true},
                           Row{601, true, false, false}}) {
        economy->currentMoney = row.money;
        economy->maxReached = row.maxReached;
        // Availability is worked out during a frame, so each row needs one before its buttons are
        // read.
        scope.Step();
        EXPECT_EQ(speed->Interactable(), row.greaterOrEqualButtons) << row.money;
        for (const auto& button : offline)
            EXPECT_EQ(button->Interactable(), row.greaterOrEqualButtons) << row.money;
        for (const auto& button : {number, strength, moneyPerPieces})
            EXPECT_EQ(button->Interactable(), row.strictButtons) << row.money;
    }
}

TEST_F(GameplaySculptureUIBoosts, TheCounterShowsTenTimesTheMoneyAndTheTextsFollowOncePerFrame) {
    Open();
    economy->currentMoney = 1000;
    scope.Step();
    // The counter jumps from 0 to 1000 × 10 within a single frame, whereas the small gap tested
    // next is closed gradually.
    EXPECT_EQ(controller->CurrentPrintedMoney(), 10000.0) << "a large gap closes at once";
    EXPECT_EQ(money->GetText(), localization->GetNumberStringFormat(10000.0) + " $");
    EXPECT_EQ(moneyBig->GetText(), localization->GetNumberStringBigUnitsFormat(10000.0, 1));
    // A gap of 10 displayed units closes at 10 per second.
    economy->currentMoney = 1001;
    // 25 frames are 0.5 s, which at 10 units per second adds 5 to 10000. The next 30 frames would
    // add 6 more, but the counter must stop exactly at the target of 10010.
    scope.Step(25);
    EXPECT_NEAR(controller->CurrentPrintedMoney(), 10005.0, 1e-4);
    scope.Step(30);
    EXPECT_EQ(controller->CurrentPrintedMoney(), 10010.0);
    // Frozen while the screen is not open, and during a video.
    economy->currentMoney = 0;
    // The money drops to 0, so a counter that was still running would visibly fall. First the
    // pause menu holds it; then the video request holds it even after the screen opens again. No
    // result is emitted, so that pause lasts for the rest of the test.
    menu->Set(MenuType::InGameMenu, MenuType::PauseMenu, TransitionState::Done);
    scope.Step(10);
    wantToShow->Emit(Source::InGameMultiplier);
    Open();
    scope.Step(10);
    EXPECT_EQ(controller->CurrentPrintedMoney(), 10010.0);

    // Three records in one frame: the texts show the last one, at the end of the frame.
    economy->offline.SetValue(3);  // 5400 s of capacity
    // The last record is (3, 4, 5, 6, 0, 3, 0). The texts checked below show its first value on
    // strength, the second on number, the third on speed and the fourth on money per piece.
    for (std::int64_t level = 1; level <= 3; ++level)
        updates->Emit(UserAttributes(level, level + 1, level + 2, level + 3, 0, 3, 0));
    // Still empty, because a record is merely stored when it arrives; the step below writes the
    // texts.
    EXPECT_EQ(number->currentValue.Lock()->GetText(), "");
    scope.Step();
    // Prices get the same factor of ten as the counter: 600 becomes 6000 before formatting.
    const std::string price = localization->GetNumberStringBigUnitsFormat(6000.0, 1) + " $";
    EXPECT_EQ(number->currentValue.Lock()->GetText(), "4");
    EXPECT_EQ(speed->currentValue.Lock()->GetText(), "5");
    EXPECT_EQ(strength->currentValue.Lock()->GetText(), "3");
    EXPECT_EQ(moneyPerPieces->currentValue.Lock()->GetText(), "6");
    EXPECT_EQ(speed->priceOn.front().Lock()->GetText(), price);
    for (const auto& button : offline) {
        // The 5400 s capacity is shown as hours and minutes: 5400 / 3600 is one and a half hours.
        EXPECT_EQ(button->currentValue.Lock()->GetText(), "01:30");
        EXPECT_EQ(button->priceOn.front().Lock()->GetText(), price);
    }
    economy->maxReached = true;
    // The flag changes no text by itself. A new record asks for the rebuild, and its level values
    // do not matter for the price text.
    updates->Emit(UserAttributes(1, 1, 1, 1, 0, 1, 0));
    scope.Step();
    EXPECT_EQ(number->priceOn.front().Lock()->GetText(), "MAX");
    EXPECT_EQ(offline.back()->priceOn.front().Lock()->GetText(), "MAX");
}

TEST_F(GameplaySculptureUIBoosts, UpgradeClicksBuyOnlyWhileTheScreenIsOpen) {
    const auto clickAll = [this] {
        for (const auto& button : {number, speed, strength, moneyPerPieces, offline.front(), offline.back()}) {
            // Forced on before each press, since too little money may have turned the button off.
            // That leaves the state of the screen as the one thing that can stop a purchase.
            button->button.Lock()->SetInteractable(true);
            button->button.Lock()->Press();
        }
    };
    clickAll();
    EXPECT_EQ(economy->bought, 0);
    Open();
    clickAll();
    EXPECT_EQ(economy->bought, 6);
    // The transition has merely begun to close, and clicks must already be ignored: the count
    // stays at 6.
    menu->Set(MenuType::InGameMenu, MenuType::EndGameMenu, TransitionState::Closing);
    clickAll();
    EXPECT_EQ(economy->bought, 6);
}

TEST_F(GameplaySculptureUIBoosts, TheToolsTabFadesAndItsArrowsFollowThePosition) {
    // Starts fully transparent so that the fade in can be seen.
    tab->SetColor(engine::Color{1.0f, 1.0f, 1.0f, 0.0f});
    StartLevel();
    Open();
    // 30 frames are 0.6 s, enough for the 0.5 s fade but well inside the 2 s wait, so the tab is
    // caught at full opacity. By the end of the next 130 frames 3.2 s have passed, against 3 s for
    // fade, wait and fade back.
    scope.Step(30);
    EXPECT_FLOAT_EQ(tab->Color().a, 1.0f);
    EXPECT_FLOAT_EQ(arrowLeft->Alpha(), 0.0f) << "at the left end";
    EXPECT_FLOAT_EQ(arrowRight->Alpha(), 1.0f);
    scope.Step(130);  // past the 2 s wait and the 0.5 s fade back
    EXPECT_FLOAT_EQ(tab->Color().a, 0.4f);
    // A drag begins: the tab is lit again; the view in the middle shows both arrows.
    scroll->BeginDrag();
    scroll->SetHorizontalNormalizedPosition(0.5f);
    scope.Step(30);
    EXPECT_FLOAT_EQ(tab->Color().a, 1.0f);
    EXPECT_FLOAT_EQ(arrowLeft->Alpha(), 1.0f);
    // At the right end there is nothing further to scroll to, so the right arrow fades out.
    scroll->SetHorizontalNormalizedPosition(1.0f);
    scope.Step(30);
    EXPECT_FLOAT_EQ(arrowRight->Alpha(), 0.0f);
    // The screen starts closing: the money particles stop.
    moneyField->Play(true);
    menu->Set(MenuType::InGameMenu, MenuType::EndGameMenu, TransitionState::Closing);
    EXPECT_FALSE(moneyField->IsPlaying());
}

}  // namespace
}  // namespace gameplay
