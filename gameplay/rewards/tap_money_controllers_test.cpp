/*
 * Checks the booster round robin by itself, then runs both tap controllers in one container over a
 * small scene. The fixture binds the collaborators, starts the container and keeps the fakes and
 * components at hand. The tests push events into the fake streams and read the outcome from texts,
 * animator parameters, render counts and recorded signals. State carries over from step to step
 * within a test, so the order of the emissions matters, and the icon flight advances through
 * scope.Step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contracts/ads/ad_show_streams.h"
#include "data/localization/localization_manager.h"
#include "data/save/testing/save_fakes.h"
#include "framework/di_container_extensions.h"
#include "gameplay/rewards/tap_money_controllers.h"
#include "gameplay/testing/currency_scene.h"
#include "gameplay/testing/fake_economy.h"
#include "gameplay/testing/map_config.h"
#include "gameplay/testing/reward_fakes.h"
#include "platform/di/container.h"
#include "platform/engine/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"
#include "screens/testing/screen_fakes.h"

namespace gameplay {
namespace {

using ads::AdRewardedResultType;
using ads::RewardedAdSourceType;
using Extensions = framework::DiContainerExtensions;
using screens::MenuType;
using screens::TransitionState;
using screens::testing::MakeStream;
using screens::testing::Recorder;
using screens::testing::SubjectStream;
using Results = ads::IAdRewardedResultStream<RewardedAdSourceType>;

// One "last" runs through changing sets of flags, so each result depends on the calls before it.
TEST(GameplayBoosterBursts, TheRoundRobinGivesEachRunningBoosterItsTurn) {
    engine::ScopedLogCapture log;
    BoosterType last = BoosterType::None;
    const BoosterType speedAndMoney = BoosterType::Speed | BoosterType::MoneyMultiplier;
    std::vector<BoosterType> shown;
    // Starting from None, the first pick is money and the next is speed. Strength and money per
    // piece are not running, so the round wraps to money, then speed again.
    for (int i = 0; i < 4; ++i)
        shown.push_back(NextBoosterToShow(speedAndMoney, last));
    // The speed booster ends: money only.
    shown.push_back(NextBoosterToShow(BoosterType::MoneyMultiplier, last));
    // With a single running booster the search comes round to the one just shown and repeats it;
    // it does not return None.
    shown.push_back(NextBoosterToShow(BoosterType::MoneyMultiplier, last));
    const BoosterType all =
        BoosterType::MoneyMultiplier | BoosterType::Speed | BoosterType::Strength | BoosterType::MoneyPerPieces;
    // Five calls over four boosters, to see the round wrap: after money come speed, strength and
    // money per piece, then money and speed once more.
    for (int i = 0; i < 5; ++i)
        shown.push_back(NextBoosterToShow(all, last));
    // No running booster gives None and also clears the memory, so a later round begins at money
    // again.
    shown.push_back(NextBoosterToShow(BoosterType::None, last));
    EXPECT_EQ(last, BoosterType::None);
    // Twelve picks in the order of the calls above: four with speed and money, two with money
    // only, five with all four boosters, one with none.
    const std::vector<BoosterType> expected{BoosterType::MoneyMultiplier, BoosterType::Speed,
                                            BoosterType::MoneyMultiplier, BoosterType::Speed,
                                            BoosterType::MoneyMultiplier, BoosterType::MoneyMultiplier,
                                            // "last" held money: the others come first, then the round starts again.
                                            BoosterType::Speed, BoosterType::Strength, BoosterType::MoneyPerPieces,
                                            BoosterType::MoneyMultiplier, BoosterType::Speed, BoosterType::None};
    EXPECT_EQ(shown, expected);
    // Flags of no known booster: a warning, nothing shown.
    EXPECT_EQ(NextBoosterToShow(static_cast<BoosterType>(1), last), BoosterType::None);
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Warning, "Dorvel - No Booster type found !"));
}

// The tap bursts and the diamond bonus over a small scene.
class GameplayTapMoney : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the engine scope is there
    // before the scene objects and outlives them and the container.
    engine::testing::EngineScope scope;
    engine::ScopedLogCapture log;
    testing::CurrencyScene scene;
    std::shared_ptr<data::LocalizationManager> localization = std::make_shared<data::LocalizationManager>();
    // The table is unreadable on purpose, to reach the built-in one. The other two values set the
    // diamond bonus: 20 taps fill it and it pays 5.
    std::shared_ptr<testing::MapConfig> config = std::make_shared<testing::MapConfig>(
        std::map<std::string, std::string, std::less<>>{{"in_game_click_sculpture_configuration", "not a table"},
                                                        {"in_game_diamond_bonus_clicks", "20"},
                                                        {"in_game_diamond_bonus_value", "5"}});
    std::shared_ptr<testing::FakeEconomy> economy = std::make_shared<testing::FakeEconomy>();
    std::shared_ptr<SubjectStream<IClickInGameSculptureStream>> taps = MakeStream<IClickInGameSculptureStream>();
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menu =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    std::shared_ptr<SubjectStream<rx::IObservable<RemoteConfigInitializedInfo>>> remote =
        MakeStream<rx::IObservable<RemoteConfigInitializedInfo>>();
    // A property whose value points to the save data, which lets Complete add levels without
    // setting a new value.
    std::shared_ptr<rx::ReactiveProperty<data::CurrentUserSaveData<levels::LevelSaveData>>> save =
        std::make_shared<rx::ReactiveProperty<data::CurrentUserSaveData<levels::LevelSaveData>>>(
            data::UserSaveData<levels::LevelSaveData>::CreateDefault());
    std::shared_ptr<SubjectStream<IBoosterStateStream>> boosterStates = MakeStream<IBoosterStateStream>();
    std::shared_ptr<SubjectStream<IBoosterMoneyGainStream>> boosterGains = MakeStream<IBoosterMoneyGainStream>();
    std::shared_ptr<SubjectStream<InGameDiamondBonusController::LoadGameLevelStream>> loads =
        MakeStream<InGameDiamondBonusController::LoadGameLevelStream>();
    std::shared_ptr<SubjectStream<Results>> results = MakeStream<Results>();
    std::shared_ptr<testing::FakeButton> diamondButton = std::make_shared<testing::FakeButton>();
    std::shared_ptr<engine::Animator> diamondAnimator;
    std::shared_ptr<engine::ParticleSystem> clickBurst, boostBurst;
    std::shared_ptr<engine::Text> clickText, boostText, diamondText;
    std::shared_ptr<engine::Camera> gameCamera, clickCamera, boostCamera;
    di::Container container;

    // Makes a scene object named after the id, under the canvas, and binds its new component under
    // the same id. The component is also returned, so a test can inspect the very instance that
    // the controller was given.
    template <class T>
    std::shared_ptr<T> Add(const std::string& id) {
        auto component = engine::SceneObject::Create(id, scene.canvasObject.get())->AddComponent<T>();
        container.Bind<T>().WithId(id).FromInstance(component);
        return component;
    }

    void SetUp() override {
        // Only speed and money have texts, the two boosters that the fixture's tests report. The
        // column name must match the language set on the next line.
        localization->LoadFromString("Keys,en_US\nInGame_Booster_Speed,Speed!\nInGame_Booster_Money,Money!\n");
        localization->SetLanguage("en_US");
        auto& c = container;
        c.Bind<data::ILocalizationManager>().FromInstance(localization);
        c.Bind<data::IConfigValuesService>().FromInstance(config);
        c.Bind<IUserAttributesController>().FromInstance(economy);
        c.Bind<IClickInGameSculptureStream>().FromInstance(taps);
        c.Bind<screens::ICurrentMenuStateStream>().FromInstance(menu);
        c.Bind<rx::IObservable<RemoteConfigInitializedInfo>>().FromInstance(remote);
        c.Bind<InGameClickSculptureController::CurrentSave>().FromInstance(save);
        c.Bind<IBoosterStateStream>().FromInstance(boosterStates);
        c.Bind<IBoosterMoneyGainStream>().FromInstance(boosterGains);
        c.Bind<InGameDiamondBonusController::LoadGameLevelStream>().FromInstance(loads);
        c.Bind<Results>().FromInstance(results);
        c.Bind<ui::SoftCurrencyIncrementAnimatorScript>().FromInstance(scene.animator);
        auto settings = std::make_shared<carving::SuperMeshShaperFromIndependentMeshSettings>();
        // Pure blue marks the speed booster, so the burst's colour tells which booster was shown.
        settings->BoostSpeedColor = engine::Color{0.0f, 0.0f, 1.0f, 1.0f};
        c.Bind<carving::SuperMeshShaperFromIndependentMeshSettings>().FromInstance(settings);
        clickBurst = Add<engine::ParticleSystem>("InGame/MeshSculptJob/MoneyBlastClick");
        clickText = Add<engine::Text>("InGame/MeshSculptJob/MoneyBlastClick/Text");
        clickCamera = Add<engine::Camera>("Game/CameraTextMoneyClickSculpture");
        boostBurst = Add<engine::ParticleSystem>("InGame/MeshSculptJob/MoneyBlastBoost");
        boostText = Add<engine::Text>("InGame/MeshSculptJob/MoneyBlastClickBoost/Text");
        boostCamera = Add<engine::Camera>("Game/CameraTextMoneyClickSculptureBoost");
        gameCamera = Add<engine::Camera>("Game/Camera3D");
        // The camera stands at z = 10, which gives a hit at z = 2 a known direction towards it.
        gameCamera->Owner().GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
        Add<engine::Camera>("Game/Camera2D");
        Add<engine::Camera>("NavigationMenu/Camera");
        Add<engine::Camera>("Foreground/Camera");
        diamondText = Add<engine::Text>("InGame/DiamondBonus/Text");
        c.Bind<ui::SoftCurrencyIcon>()
            .WithId("InGame/DiamondBonus/SoftCurrencyIcon")
            .FromInstance(scene.MakeIcon("Bonus"));
        c.Bind<ui::SoftCurrencyIcon>().WithId("NavigationMenu/SoftCurrencyIcon").FromInstance(scene.MakeIcon("Nav"));
        c.Bind<ui::IClickStream>().WithId("InGame/DiamondBonus/Root").FromInstance(diamondButton);
        auto root = engine::SceneObject::Create("DiamondRoot", scene.canvasObject.get());
        diamondAnimator = root->AddComponent<engine::Animator>();
        auto controller = engine::AnimatorController::Create("Diamond");
        // The names must match those that the receiver sets. The layer gets no states or
        // transitions, so nothing consumes a trigger: once fired, it can be read with GetBool
        // until a test resets it.
        controller->AddFloat("Blend")
            .AddTrigger("Activate")
            .AddTrigger("Reset")
            .AddTrigger("Click")
            .AddTrigger("Completed");
        controller->AddLayer("Base Layer");
        diamondAnimator->SetController(controller);
        auto receiver = root->AddComponent<InGameDiamondBonusController::Receiver>();
        receiver->SetAnimator(diamondAnimator);
        c.Bind<InGameDiamondBonusController::Receiver>().WithId("InGame/DiamondBonus/Root").FromInstance(receiver);
        c.Bind<InGameDiamondBonusController::Dispatcher>()
            .WithId("InGame/DiamondBonus/Root")
            .FromInstance(root->AddComponent<InGameDiamondBonusController::Dispatcher>());
        // Both controllers live in one container and listen to the same tap stream, so a test's
        // taps are meant for the burst and the bonus alike.
        Extensions::BindController<InGameClickSculptureController>(c);
        Extensions::BindController<InGameDiamondBonusController>(c);
        // Comes after the last binding, because the controllers take their injected members from
        // the bindings above.
        c.Start();
        // One frame before the test acts. A step is 0.02 s, as 120 of them make 2.4 s.
        scope.Step();
    }
    // Fills the save up to "count" levels and removes none: a call with 10 and then 21 adds L10 to
    // L20 the second time. The entries are null, as only their number matters here. The map is
    // changed in place and the property is not set, so its subscribers hear nothing; a test must
    // follow up with an event that refreshes the text.
    void Complete(int count) {
        auto& levels = save->Value().UserSaveData->LevelSaveData;
        while (static_cast<int>(levels.size()) < count)
            levels.Set("L" + std::to_string(levels.size()), nullptr);
    }
};

TEST_F(GameplayTapMoney, TheTapBurstCarriesTheCurrentAmount) {
    remote->Emit();  // an unusable remote table: the built-in one, with a warning
    // The capture began before SetUp, so a count of one also says that starting the container
    // logged no warning of its own.
    EXPECT_EQ(log.Sink().Messages(engine::LogLevel::Warning).size(), 1u);
    auto table = container.Resolve<InGameClickSculptureController>()->InGameClickSculptureConfiguration();
    EXPECT_EQ(table->Value().variants.size(), 4u);
    Complete(10);
    // Arriving in the in-game menu writes the text for the 10 completed levels and renders its
    // camera once. The text shows ten times the money of a tap, so +5$ stands for 0.5 while no
    // booster runs.
    menu->Set(MenuType::LevelMenu, MenuType::InGameMenu, TransitionState::Done);
    EXPECT_EQ(clickText->GetText(), "+5$");
    EXPECT_EQ(clickCamera->RenderCount(), 1);
    Complete(21);
    // The economy changes before the event, since the amount is worked out when the event arrives.
    // The jump to 200 comes from the 21 levels and the booster together.
    economy->moneyBooster = true;
    boosterStates->Emit({BoosterType::MoneyMultiplier, true});
    EXPECT_EQ(clickText->GetText(), "+200$");
    boosterStates->Emit({BoosterType::Speed, true});  // another booster: no new text
    // Two renders in all, one for each new text, so the speed event caused none.
    EXPECT_EQ(clickCamera->RenderCount(), 2);

    // A tap plays the burst one unit in front of the hit, towards the camera.
    taps->Emit(glm::vec3(0.0f, 0.0f, 2.0f));
    EXPECT_TRUE(clickBurst->IsPlaying());
    // From the hit at z = 2 towards the camera at z = 10, one unit further is 2 + 1 = 3.
    EXPECT_EQ(clickBurst->Owner().GetTransform().Position(), glm::vec3(0.0f, 0.0f, 3.0f));

    // Two equal reports, and the round robin gives money the first and speed the second. The text
    // and colour checked below are therefore those of the second report.
    boosterGains->Emit({BoosterType::Speed | BoosterType::MoneyMultiplier, 12.0});
    boosterGains->Emit({BoosterType::Speed | BoosterType::MoneyMultiplier, 12.0});
    EXPECT_EQ(boostText->GetText(), "Speed!");
    // One particle for each report; the second adds to the first and doesn't replace it.
    EXPECT_EQ(boostBurst->EmittedCount(), 2);
    EXPECT_EQ(boostBurst->main.startColor.gradient.colorKeys.front().color, (engine::Color{0.0f, 0.0f, 1.0f, 1.0f}));
}

TEST_F(GameplayTapMoney, TwentyTapsFillTheDiamondBonusAndAVideoPaysIt) {
    // Both recorders subscribe before the first event, so they hold whatever is sent during the
    // whole test.
    Recorder<IncrementSoftCurrencyFromInGameDiamondBonusSignal> paid(
        container.Resolve<IIncrementSoftCurrencyFromInGameDiamondBonusStream>());
    Recorder<rx::Unit> landed(container.Resolve<IInGameDiamondSoftCurrencyAnimationCompleteStream>());
    // Loading a level writes the payout from the configuration and fires Reset, before any tap has
    // been counted.
    loads->Emit({data::testing::MakeLevel("L1"), {}});
    EXPECT_EQ(diamondText->GetText(), "+5");
    EXPECT_TRUE(diamondAnimator->GetBool("Reset"));
    // Ten of the twenty taps: 10 / 20 gives a blend of 0.5.
    for (int i = 0; i < 10; ++i)
        taps->Emit(glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(diamondAnimator->GetFloat("Blend"), 0.5f);
    // The twentieth tap brings the blend to 20 / 20 = 1 and fires Activate in the same step.
    for (int i = 0; i < 10; ++i)
        taps->Emit(glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(diamondAnimator->GetFloat("Blend"), 1.0f);
    EXPECT_TRUE(diamondAnimator->GetBool("Activate"));
    // The trigger would stay set, so it is cleared by hand; otherwise the check after the next tap
    // would see the old one.
    diamondAnimator->ResetTrigger("Activate");
    taps->Emit(glm::vec3(0.0f));  // the 21st changes nothing
    EXPECT_FALSE(diamondAnimator->GetBool("Activate"));

    // The click only fires its animation trigger at this point; the video's result is delivered
    // separately below.
    diamondButton->Click();
    EXPECT_TRUE(diamondAnimator->GetBool("Click"));
    results->Emit({RewardedAdSourceType::InGameDiamondBonus, AdRewardedResultType::Completed});
    // Paid as soon as the result arrives, with no frame stepped in between, and once for the click
    // and the video together.
    EXPECT_EQ(paid.values, std::vector<IncrementSoftCurrencyFromInGameDiamondBonusSignal>{{5}});
    EXPECT_TRUE(diamondAnimator->GetBool("Completed"));
    scope.Step(120);  // 2.4 s
    // At 2.4 s the last icon is still on its way, so the completion signal must not have been
    // sent.
    EXPECT_TRUE(landed.values.empty());
    scope.Step(20);  // about 2.5 s after the video
    // 5 × 0.2 s + 1.5 s = 2.5 s lies between the two checks, at 2.4 s and 2.8 s. All five icons
    // have arrived by now, and they share one completion signal.
    EXPECT_EQ(scene.arrivals, 5);
    EXPECT_EQ(landed.values.size(), 1u);

    // A new level starts counting again.
    loads->Emit({data::testing::MakeLevel("L2"), {}});
    EXPECT_FLOAT_EQ(diamondAnimator->GetFloat("Blend"), 0.0f);
    taps->Emit(glm::vec3(0.0f));
    // 1 / 20 = 0.05 shows that the count itself went back to zero, and not just the blend.
    EXPECT_FLOAT_EQ(diamondAnimator->GetFloat("Blend"), 0.05f);
}

}  // namespace
}  // namespace gameplay
