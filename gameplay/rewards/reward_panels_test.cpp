/*
 * Runs both reward panels in a real container and engine scope, with fakes for the economy, the
 * popups, the menu state and the buttons. The fixture binds every dependency, starts the container
 * and takes one step. A test then plays the outside world: it emits requests, back keys and video
 * results, and raises the dispatcher subjects that an animator would raise. The effects are read
 * back from texts, animator triggers, the published popup state and the counters. Time moves only
 * through explicit steps, so the order of emits and steps is part of what is tested.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "contracts/ads/ad_show_streams.h"
#include "data/localization/localization_manager.h"
#include "framework/di_container_extensions.h"
#include "gameplay/rewards/end_game_reward_streams.h"
#include "gameplay/rewards/reward_panels.h"
#include "gameplay/testing/fake_economy.h"
#include "gameplay/testing/reward_fakes.h"
#include "platform/di/container.h"
#include "platform/engine/animator.h"
#include "platform/engine/canvas.h"
#include "platform/engine/graphics.h"
#include "platform/engine/rect_transform.h"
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
using screens::PopupClosingReason;
using screens::PopupTransitionState;
using screens::PopupType;
using screens::TransitionState;
using screens::testing::MakeStream;
using screens::testing::SubjectStream;
using Results = ads::IAdRewardedResultStream<RewardedAdSourceType>;

// An animator with these triggers on a new object, and a receiver of type R driving it.
template <class R>
std::shared_ptr<R> MakeReceiver(engine::SceneObject& parent, const std::string& name,
                                std::initializer_list<const char*> triggers, std::shared_ptr<engine::Animator>& out) {
    // The receiver and its animator sit on the same new child object. The animator is also handed
    // out through the last parameter, so that a test can look at the triggers the receiver sets.
    auto object = parent.CreateChild(name);
    out = object->AddComponent<engine::Animator>();
    auto controller = engine::AnimatorController::Create(name);
    for (const char* trigger : triggers)
        controller->AddTrigger(trigger);
    // The controller gets triggers and one layer but no states or transitions. No animation state
    // is therefore entered by itself, and the tests have to raise the enter events by hand.
    controller->AddLayer("Base Layer");
    out->SetController(controller);
    auto receiver = object->AddComponent<R>();
    receiver->SetAnimator(out);
    return receiver;
}

class GameplayRewardPanels : public ::testing::Test {
protected:
    // Declared first, so it exists before the engine objects created by the members below and is
    // destroyed after them.
    engine::testing::EngineScope scope;
    engine::ScopedLogCapture log;
    std::shared_ptr<engine::SceneObject> root = engine::SceneObject::Create("Root");
    std::shared_ptr<data::LocalizationManager> localization = std::make_shared<data::LocalizationManager>();
    std::shared_ptr<testing::FakeEconomy> economy = std::make_shared<testing::FakeEconomy>();
    // The result stream is shared by both panels, so the source in each emitted result decides
    // which of them reacts.
    std::shared_ptr<SubjectStream<Results>> results = MakeStream<Results>();
    std::shared_ptr<testing::FakePopupStates> popups = std::make_shared<testing::FakePopupStates>();
    std::shared_ptr<testing::FakeSplashPopup> splash = std::make_shared<testing::FakeSplashPopup>();
    std::shared_ptr<SubjectStream<screens::IWantToBackStream>> back = MakeStream<screens::IWantToBackStream>();
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menu =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    std::shared_ptr<SubjectStream<IWantToShowEndGameRewardedPopupStream>> showPanel =
        MakeStream<IWantToShowEndGameRewardedPopupStream>();
    std::shared_ptr<testing::FakeButton> endGameClose = std::make_shared<testing::FakeButton>();
    std::shared_ptr<testing::FakeButton> offlineClose = std::make_shared<testing::FakeButton>();
    // Kept as a member because the tests raise its shown and hidden events. The offline dispatcher
    // is created while binding and not kept, as no test raises its events.
    std::shared_ptr<EndGameRewardedPopupController::ShowHideDispatcher> showHide =
        root->AddComponent<EndGameRewardedPopupController::ShowHideDispatcher>();
    std::shared_ptr<RewardDispatcher> endGameReward = root->AddComponent<RewardDispatcher>();
    // Filled by MakeReceiver during SetUp and null before that.
    std::shared_ptr<engine::Animator> showHideAnimator, endGameAnimator, offlineAnimator;
    std::shared_ptr<engine::CanvasGroup> background = root->AddComponent<engine::CanvasGroup>();
    // Looking up an id that was never registered adds a null pointer to the map, so the ids in the
    // expectations must equal those passed to Text.
    std::map<std::string, std::shared_ptr<engine::Text>> texts;
    // Declared last and so destroyed first, while the fakes and engine objects bound in it still
    // exist.
    di::Container container;

    // Creates a text object, binds it under the id and remembers it. The controllers write to the
    // same object that the expectations read.
    std::shared_ptr<engine::Text> Text(const std::string& id) {
        auto text = root->CreateChild(id)->AddComponent<engine::Text>();
        texts[id] = text;
        container.Bind<engine::Text>().WithId(id).FromInstance(text);
        return text;
    }

    void SetUp() override {
        // The first row names the key column and the language. The {0} in the two end-of-level
        // strings is where the multiplier goes; the offline strings have no placeholder.
        localization->LoadFromString(
            "Keys,en_US\nEndGameWatchingAdPopup_title,Bonus x{0}\nEndGameWatchingAdPopup_Rewarded,Watch for x{0}\n"
            "OfflineEarningsPopup_text,While you were away\nOfflineEarningsPopup_double,Double it\n");
        localization->SetLanguage("en_US");
        auto& c = container;
        c.Bind<data::ILocalizationManager>().FromInstance(localization);
        c.Bind<IUserAttributesController>().FromInstance(economy);
        c.Bind<Results>().FromInstance(results);
        // The same fake is bound as the state stream and as the popup controller, so what is
        // observed and what is asked for cannot disagree.
        c.Bind<RewardedOfferStream::PopupStates>().FromInstance(popups);
        c.Bind<screens::IPopupController<PopupType>>().FromInstance(popups);
        c.Bind<ISplashPopupController>().FromInstance(splash);
        c.Bind<screens::IWantToBackStream>().FromInstance(back);
        c.Bind<screens::ICurrentMenuStateStream>().FromInstance(menu);
        c.Bind<IWantToShowEndGameRewardedPopupStream>().FromInstance(showPanel);
        // The id comes from the stream that owns it, so this binding follows if the constant
        // changes.
        c.Bind<ui::IClickStream>().WithId(EndGameCollectNoRewardedStream::CloseButtonId).FromInstance(endGameClose);
        c.Bind<ui::IClickStream>().WithId("Splash/OfflineRewarded/CloseButton").FromInstance(offlineClose);
        c.Bind<EndGameRewardedPopupController::ShowHideDispatcher>()
            .WithId("EndGameMenu/PopupRewarded")
            .FromInstance(showHide);
        c.Bind<EndGameRewardedPopupController::ShowHideReceiver>()
            .WithId("EndGameMenu/PopupRewarded")
            .FromInstance(MakeReceiver<EndGameRewardedPopupController::ShowHideReceiver>(
                *root, "ShowHide", {"Show", "Hide"}, showHideAnimator));
        c.Bind<RewardDispatcher>().WithId("EndGameMenu/EndGameRewarded/Animator").FromInstance(endGameReward);
        c.Bind<RewardReceiver>()
            .WithId("EndGameMenu/EndGameRewarded/Animator")
            .FromInstance(MakeReceiver<RewardReceiver>(
                *root, "EndGameReward", {"Reset", "CollectRewarded", "CollectNoRewarded"}, endGameAnimator));
        c.Bind<engine::CanvasGroup>().WithId("EndGameMenu/PopupBackground").FromInstance(background);
        Text("EndGameMenu/EndGameRewarded/TitleText");
        Text("EndGameMenu/EndGameRewarded/FirstPhase/Money");
        Text("EndGameMenu/EndGameRewarded/CollectedRewardedPhase/Money");
        Text("EndGameMenu/EndGameRewarded/RewardedButton");
        c.Bind<RewardDispatcher>()
            .WithId("Splash/OfflineRewarded/Root")
            .FromInstance(root->AddComponent<RewardDispatcher>());
        c.Bind<RewardReceiver>()
            .WithId("Splash/OfflineRewarded/Root")
            .FromInstance(MakeReceiver<RewardReceiver>(
                *root, "OfflineReward", {"Reset", "CollectRewarded", "CollectNoRewarded"}, offlineAnimator));
        Text("Splash/OfflineRewarded/TitleText");
        Text("Splash/OfflineRewarded/FirstPhase/Money");
        Text("Splash/OfflineRewarded/CollectedRewardedPhase/Money");
        Text("Splash/OfflineRewarded/RewardedButton");
        // The two collect streams are the real ones. A back key or a video result therefore passes
        // through their own filtering before it reaches the panel.
        Extensions::BindStream<EndGameCollectRewardedStream>(c);
        Extensions::BindStream<EndGameCollectNoRewardedStream>(c);
        Extensions::BindController<EndGameRewardedPopupController>(c);
        Extensions::BindStream<WantToShowOfflineEarningsStream>(c);
        Extensions::BindController<OfflineEarningsPopupController>(c);
        // Starting comes after all bindings, since the streams and controllers take their
        // dependencies from the container. The step after it lets the first frame pass before a
        // test begins.
        c.Start();
        scope.Step();
    }
    // Counts in steps of 0.02 s, so 0.6 s asks for 30 steps. The cast drops any part of a step
    // that is left over.
    void Run(float seconds) { scope.Step(static_cast<int>(seconds / 0.02f)); }
    // Resolves the interface and not the class, so the phase is read the way other code would see
    // it.
    PopupTransitionState PanelPhase() {
        return container.Resolve<IEndGameRewardedPopupStateStream>()
            ->EndGameRewardedPopupState()
            ->Value()
            .TransitionState;
    }
};

TEST_F(GameplayRewardPanels, TheEndGamePanelOpensCollectsPlainOrMultipliedAndCloses) {
    // The bonus has to be set before the request, because the money text is checked right after it
    // with no step between. The stored 500 appears as 5000.
    economy->bonus = 500;
    showPanel->Emit();
    EXPECT_EQ(PanelPhase(), PopupTransitionState::Opening);
    EXPECT_EQ(texts["EndGameMenu/EndGameRewarded/TitleText"]->GetText(), "Bonus x2");
    EXPECT_EQ(texts["EndGameMenu/EndGameRewarded/FirstPhase/Money"]->GetText(),
              localization->GetNumberStringBigUnitsFormat(5000.0, 1));
    EXPECT_EQ(texts["EndGameMenu/EndGameRewarded/RewardedButton"]->GetText(), "Watch for x2");
    EXPECT_TRUE(showHideAnimator->GetBool("Show"));
    EXPECT_TRUE(endGameAnimator->GetBool("Reset"));
    // Gives the background time to fade in fully. The phase is still Opening until the shown event
    // below.
    Run(0.6f);
    EXPECT_FLOAT_EQ(background->Alpha(), 1.0f);
    showHide->BaseLayerShownEnterSubject.OnNext();
    EXPECT_EQ(PanelPhase(), PopupTransitionState::Opened);

    // The back key collects the plain bonus.
    back->Emit();
    EXPECT_TRUE(endGameAnimator->GetBool("CollectNoRewarded"));
    // The choice alone does not close the panel: the completed animation moves it to Closing, and
    // the hidden event then moves it to Closed.
    endGameReward->BaseLayerCollectNoRewardedCompleteEnterSubject.OnNext();
    EXPECT_EQ(PanelPhase(), PopupTransitionState::Closing);
    EXPECT_TRUE(showHideAnimator->GetBool("Hide"));
    showHide->BaseLayerHiddenEnterSubject.OnNext();
    const auto closed = container.Resolve<IEndGameRewardedPopupStateStream>()->EndGameRewardedPopupState()->Value();
    EXPECT_EQ(closed.TransitionState, PopupTransitionState::Closed);
    EXPECT_EQ(closed.ClosingReason, PopupClosingReason::Close);

    // A completed video: the counter runs from 500 to 1 000 after 1.15 s.
    showPanel->Emit();
    showHide->BaseLayerShownEnterSubject.OnNext();
    results->Emit({RewardedAdSourceType::EndGame, AdRewardedResultType::Completed});
    EXPECT_TRUE(endGameAnimator->GetBool("CollectRewarded"));
    // At 1.1 s the counter has not begun to run, hence still 500. The next 1.2 s bring the total
    // to 2.3 s, past the end of the run.
    Run(1.1f);
    EXPECT_EQ(container.Resolve<EndGameRewardedPopupController>()->RewardedMoneyCurrentValue(), 500);
    Run(1.2f);
    EXPECT_EQ(container.Resolve<EndGameRewardedPopupController>()->RewardedMoneyCurrentValue(), 1000);
    // The stored 1000 is shown as 10000, by the same factor of ten as in the first phase.
    EXPECT_EQ(texts["EndGameMenu/EndGameRewarded/CollectedRewardedPhase/Money"]->GetText(),
              localization->GetNumberStringBigUnitsFormat(10000.0, 1));
}

TEST_F(GameplayRewardPanels, TheOfflineContentFillsClosesAndShowsTheDouble) {
    economy->offlineEarnings = 180;
    std::vector<rx::Unit> showRequests;
    // Subscribed before the first menu state is set, so the single value cannot pass unnoticed.
    auto subscription =
        rx::From(container.Resolve<IWantToShowOfflineEarningsStream>()).Subscribe([&](const rx::Unit& unit) {
            showRequests.push_back(unit);
        });
    // Two different states both have the splash screen open with 180 earned. Only the first may
    // give a value.
    menu->Set(MenuType::LoadingMenu, MenuType::SplashMenu, TransitionState::Done);
    menu->Set(MenuType::LevelMenu, MenuType::SplashMenu, TransitionState::Done);
    EXPECT_EQ(showRequests.size(), 1u);  // once per run

    splash->Set(SplashPopupType::OfflineEarnings, PopupTransitionState::Opening);
    EXPECT_TRUE(texts["Splash/OfflineRewarded/TitleText"]->GetText().empty());  // a frame later
    // This one step is what separates the empty title from the filled one; the Opening phase alone
    // writes nothing in its own frame.
    scope.Step();
    EXPECT_EQ(texts["Splash/OfflineRewarded/TitleText"]->GetText(), "While you were away");
    EXPECT_EQ(texts["Splash/OfflineRewarded/FirstPhase/Money"]->GetText(),
              localization->GetNumberStringBigUnitsFormat(1800.0, 1));
    EXPECT_EQ(texts["Splash/OfflineRewarded/RewardedButton"]->GetText(), "Double it");
    EXPECT_TRUE(offlineAnimator->GetBool("Reset"));

    // The back key does not count while a single popup is up.
    splash->Set(SplashPopupType::OfflineEarnings, PopupTransitionState::Opened);
    // The splash popup stays Opened throughout, so the single popup's state is the sole difference
    // between the ignored back key and the one that counts.
    popups->Set(PopupType::OfflineRewardedUnavailable, PopupTransitionState::Opened);
    back->Emit();
    EXPECT_FALSE(offlineAnimator->GetBool("CollectNoRewarded"));
    popups->Set(PopupType::OfflineRewardedUnavailable, PopupTransitionState::Closed);
    back->Emit();
    EXPECT_TRUE(offlineAnimator->GetBool("CollectNoRewarded"));

    // The result arrives after the plain collect was already triggered, and the doubling still
    // starts. The counter ends on 180 times 2, that is 360.
    results->Emit({RewardedAdSourceType::OfflineDouble, AdRewardedResultType::Completed});
    EXPECT_TRUE(offlineAnimator->GetBool("CollectRewarded"));
    Run(2.3f);
    EXPECT_EQ(container.Resolve<OfflineEarningsPopupController>()->RewardedMoneyCurrentValue(), 360);
    // Ends the subscription before the local vector its callback writes to goes out of scope.
    subscription->Dispose();
}

}  // namespace
}  // namespace gameplay
