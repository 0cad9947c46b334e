/*
 * Exercises the rewarded offers end to end: fakes stand in for buttons, popups, menus, animator
 * dispatchers, ad results and config, and recorders collect what the offers emit. An offer counts
 * a tap only when an earlier event has armed it, and a counted tap uses the arming up. The request
 * streams emit a bool, true when a video was ready at the tap and false when it was not. Popup and
 * collect streams emit only a unit. A test resolves its streams first, then pushes events in
 * order, because arming, readiness and the ads_frictionless value all depend on what came before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/gameplay/rewarded_request_streams.h"
#include "data/save/testing/save_fakes.h"
#include "framework/di_container_extensions.h"
#include "gameplay/rewards/end_game_reward_streams.h"
#include "gameplay/rewards/rewarded_offers.h"
#include "gameplay/testing/map_config.h"
#include "gameplay/testing/reward_fakes.h"
#include "platform/di/container.h"
#include "platform/rx/rx.h"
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
using screens::testing::Recorder;
using screens::testing::SubjectStream;
using testing::FakeButton;
using Results = ads::IAdRewardedResultStream<RewardedAdSourceType>;
using BoosterDispatcher =
    InGameBoosterRewardedStream<IWantToRequestInGameSpeedRewardedStream, InGameSpeedOffer>::Dispatcher;
using Clicked = levels::LevelClickedInfo<levels::LevelConfigData>;

// Stands in for the level list. Offers see clicked through its read-only view, while a test pushes
// into the property directly. No test here writes to raw; it is there because the interface has to
// return a reference that outlives the call.
class FakeLevelClicked final : public levels::ILevelClickedController<levels::LevelConfigData> {
public:
    std::shared_ptr<rx::IReadOnlyReactiveProperty<Clicked>> LastClickedLevel() const override {
        return clicked.AsReadOnly();
    }
    rx::ReactiveProperty<Level>& LastRawClickedLevel() override { return raw; }
    rx::ReactiveProperty<Clicked> clicked;
    rx::ReactiveProperty<Level> raw;
};

// Lets a test walk the end game panel through its phases by hand. The closing reason, menu and
// text stay the same throughout, so the phase is the one thing that can change an offer's
// behaviour.
class EndGamePanelState final : public IEndGameRewardedPopupStateStream {
public:
    using State = screens::PopupState<std::string>;
    std::shared_ptr<rx::IReadOnlyReactiveProperty<State>> EndGameRewardedPopupState() const override {
        return state.AsReadOnly();
    }
    // Forced notification delivers the state even when it equals the current one, so each call
    // reaches the subscribers.
    void Set(PopupTransitionState phase) {
        state.SetValueAndForceNotify(State{PopupClosingReason::NotClosedByUser, phase, MenuType::EndGameMenu, ""});
    }
    // The panel starts Closed, so a collect stream has nothing to wait for until a test opens it.
    rx::ReactiveProperty<State> state{
        State{PopupClosingReason::NotClosedByUser, PopupTransitionState::Closed, MenuType::EndGameMenu, ""}};
};

// Every rewarded offer in one container, over hand-driven scene objects.
class GameplayRewardedOffers : public ::testing::Test {
protected:
    // Decides whether a counted tap yields true or false. It starts out however the fake sets it,
    // so tests that depend on readiness set it before the first tap.
    std::shared_ptr<testing::FakeRewardedReadiness> readiness = std::make_shared<testing::FakeRewardedReadiness>();
    std::shared_ptr<SubjectStream<Results>> results = MakeStream<Results>();
    std::shared_ptr<testing::FakePopupStates> popups = std::make_shared<testing::FakePopupStates>();
    // Frictionless is on by default, which lets a tap request the video directly. Tests change the
    // entry between taps and expect the very next tap to follow the new value.
    std::shared_ptr<testing::MapConfig> config = std::make_shared<testing::MapConfig>(
        std::map<std::string, std::string, std::less<>>{{"ads_frictionless", "true"}});
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menu =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    std::shared_ptr<testing::FakeSplashPopup> splash = std::make_shared<testing::FakeSplashPopup>();
    std::shared_ptr<FakeLevelClicked> levelClicked = std::make_shared<FakeLevelClicked>();
    std::shared_ptr<EndGamePanelState> panel = std::make_shared<EndGamePanelState>();
    std::shared_ptr<SubjectStream<screens::IWantToBackStream>> back = MakeStream<screens::IWantToBackStream>();
    // Holds the same button instances that are bound in the container, so clicking one here is
    // what the offer with that id hears.
    std::map<std::string, std::shared_ptr<FakeButton>> buttons;
    // One dispatcher type, named through the speed offer, serves all four booster roots, so the id
    // alone tells them apart.
    std::map<std::string, std::shared_ptr<BoosterDispatcher>> boosterRoots;
    std::shared_ptr<WantToRequestInGameDiamondBonusRewardedStream::Dispatcher> diamondRoot =
        std::make_shared<WantToRequestInGameDiamondBonusRewardedStream::Dispatcher>();
    std::shared_ptr<WantToShowEndGameRewardedPopupStream::Dispatcher> endGameAnimator =
        std::make_shared<WantToShowEndGameRewardedPopupStream::Dispatcher>();
    // Declared last and therefore destroyed first, while the fixture still holds its own
    // references to the fakes.
    di::Container container;

    // googletest builds a new fixture for each test, so arming left over from one test cannot leak
    // into the next. Inputs are bound first, then the streams that consume them, and Start comes
    // after the last binding.
    void SetUp() override {
        auto& c = container;
        c.Bind<ads::IAdIsRewardedVideoReadyController>().FromInstance(readiness);
        c.Bind<Results>().FromInstance(results);
        c.Bind<RewardedOfferStream::PopupStates>().FromInstance(popups);
        c.Bind<data::IConfigValuesService>().FromInstance(config);
        c.Bind<screens::ICurrentMenuStateStream>().FromInstance(menu);
        c.Bind<ISplashPopupController>().FromInstance(splash);
        c.Bind<levels::ILevelClickedController<levels::LevelConfigData>>().FromInstance(levelClicked);
        c.Bind<IEndGameRewardedPopupStateStream>().FromInstance(panel);
        c.Bind<screens::IWantToBackStream>().FromInstance(back);
        // The explicit std::string_view keeps the braced list to a single element type, which the
        // loop needs to deduce its initializer list.
        for (const std::string_view id :
             {InGameMultiplierOffer::ButtonId, InGameSpeedOffer::ButtonId, InGameStrengthOffer::ButtonId,
              InGameMoneyPerPiecesOffer::ButtonId, WantToRequestEndGameRewardedStream::ButtonId,
              WantToShowOfflineDoubleRewardedStream::ButtonId,
              std::string_view(EndGameCollectNoRewardedStream::CloseButtonId)}) {
            auto button = std::make_shared<FakeButton>();
            buttons[std::string(id)] = button;
            // Seven click streams share one interface, so each is bound under its button id. A
            // missing id would leave one offer without its button.
            c.Bind<ui::IClickStream>().WithId(std::string(id)).FromInstance(button);
        }
        // These roots deliver the animator events that arm the booster offers; ShowOffer looks
        // them up by the same ids.
        for (const std::string_view id : {InGameMultiplierOffer::RootId, InGameSpeedOffer::RootId,
                                          InGameStrengthOffer::RootId, InGameMoneyPerPiecesOffer::RootId}) {
            auto root = std::make_shared<BoosterDispatcher>();
            boosterRoots[std::string(id)] = root;
            c.Bind<BoosterDispatcher>().WithId(std::string(id)).FromInstance(root);
        }
        c.Bind<WantToRequestInGameDiamondBonusRewardedStream::Dispatcher>()
            .WithId(std::string(WantToRequestInGameDiamondBonusRewardedStream::RootId))
            .FromInstance(diamondRoot);
        c.Bind<WantToShowEndGameRewardedPopupStream::Dispatcher>().FromInstance(endGameAnimator);
        // Binds the concrete streams, which the tests then resolve through their interfaces.
        Extensions::BindStream<WantToRequestInGameRewardedStream>(c);
        Extensions::BindStream<WantToRequestInGameSpeedRewardedStream>(c);
        Extensions::BindStream<WantToRequestInGameStrengthRewardedStream>(c);
        Extensions::BindStream<WantToRequestInGameMoneyPerPiecesRewardedStream>(c);
        Extensions::BindStream<WantToRequestInGameDiamondBonusRewardedStream>(c);
        Extensions::BindStream<WantToRequestEndGameRewardedStream>(c);
        Extensions::BindStream<WantToShowOfflineDoubleRewardedStream>(c);
        Extensions::BindStream<WantToRequestUnlockLevelRewardedStream>(c);
        Extensions::BindStream<WantToShowInGameRewardedPopupStream>(c);
        Extensions::BindStream<WantToShowEndGameRewardedPopupStream>(c);
        Extensions::BindStream<EndGameCollectRewardedStream>(c);
        Extensions::BindStream<EndGameCollectNoRewardedStream>(c);
        c.Start();
    }

    // Resolves the offer and starts recording at once, so it has to run before the events a test
    // wants to see. The recorder is returned as a temporary and is built straight into the
    // caller's variable.
    template <class TInterface>
    Recorder<bool> Record() {
        return Recorder<bool>(container.Resolve<TInterface>());
    }
    // Using at() makes an unknown id throw, where operator[] would insert a null button and then
    // dereference it.
    void Tap(std::string_view id) { buttons.at(std::string(id))->Click(); }
    // Plays the moment the offer's show animation is entered, which arms that offer for one tap.
    void ShowOffer(std::string_view rootId) {
        boosterRoots.at(std::string(rootId))->BaseLayerShowEnterSubject.OnNext();
    }
};

// Follows the speed offer through each event that may arm it. Every tap that should be ignored is
// followed later by one that counts, so a wrongly accepted tap would show up as an extra value in
// the vector.
TEST_F(GameplayRewardedOffers, OneArmedTapYieldsOneRequest) {
    auto speed = Record<IWantToRequestInGameSpeedRewardedStream>();
    auto strength = Record<IWantToRequestInGameStrengthRewardedStream>();
    readiness->ready.SetValue(true);
    Tap(InGameSpeedOffer::ButtonId);  // not armed yet
    ShowOffer(InGameSpeedOffer::RootId);
    Tap(InGameSpeedOffer::ButtonId);
    Tap(InGameSpeedOffer::ButtonId);
    EXPECT_EQ(speed.values, std::vector<bool>{true});
    // A completed video does not arm; a skipped one does.
    results->Emit({RewardedAdSourceType::InGameSpeed, AdRewardedResultType::Completed});
    Tap(InGameSpeedOffer::ButtonId);
    results->Emit({RewardedAdSourceType::InGameSpeed, AdRewardedResultType::Skipped});
    // Readiness changes after arming and before the tap, so the expected false shows that it is
    // read at the tap, not when the offer was armed.
    readiness->ready.SetValue(false);
    Tap(InGameSpeedOffer::ButtonId);
    EXPECT_EQ(speed.values, (std::vector<bool>{true, false}));
    // Its unavailability popup closing, whatever the button, arms it again; another offer's does not.
    popups->OpenAndClose(PopupType::InGameStrengthRewardedUnavailable, PopupClosingReason::Close);
    Tap(InGameSpeedOffer::ButtonId);
    popups->OpenAndClose(PopupType::InGameSpeedRewardedUnavailable, PopupClosingReason::Decline);
    readiness->ready.SetValue(true);
    Tap(InGameSpeedOffer::ButtonId);
    EXPECT_EQ(speed.values, (std::vector<bool>{true, false, true}));
    // Closing the strength popup may arm the strength offer, but without a tap on its own button
    // it must stay silent.
    EXPECT_TRUE(strength.values.empty());
}

// Contrasts the two modes. With frictionless on, an armed tap requests directly; with it off, the
// request has to come from the confirmation popup.
TEST_F(GameplayRewardedOffers, WithoutFrictionlessATapIsUsedUpAndOnlyConfirmationsRequest) {
    auto multiplier = Record<IWantToRequestInGameRewardedStream>();
    Recorder<rx::Unit> confirmations(container.Resolve<IWantToShowInGameRewardedPopupStream>());
    readiness->ready.SetValue(true);
    ShowOffer(InGameMultiplierOffer::RootId);
    Tap(InGameMultiplierOffer::ButtonId);
    EXPECT_EQ(confirmations.values.size(), 0u);  // frictionless: no confirmation popup
    EXPECT_EQ(multiplier.values, std::vector<bool>{true});

    config->values["ads_frictionless"] = "false";
    ShowOffer(InGameMultiplierOffer::RootId);
    Tap(InGameMultiplierOffer::ButtonId);
    config->values["ads_frictionless"] = "true";
    Tap(InGameMultiplierOffer::ButtonId);  // the armed tap was used up
    EXPECT_EQ(multiplier.values, std::vector<bool>{true});
    config->values["ads_frictionless"] = "false";
    // This tap is not armed, yet it counts as the second confirmation: the confirmation stream
    // follows taps whether or not the offer is armed.
    Tap(InGameMultiplierOffer::ButtonId);
    popups->OpenAndClose(PopupType::InGameRewardedUnavailable, PopupClosingReason::Close);
    EXPECT_EQ(confirmations.values.size(), 3u);  // two taps, one closing

    // The confirmation popup: Accept requests, AcceptError yields false, a decline nothing.
    popups->OpenAndClose(PopupType::InGameRewarded, PopupClosingReason::Accept);
    // Readiness is still true here, so the false comes from the closing reason alone.
    popups->OpenAndClose(PopupType::InGameRewarded, PopupClosingReason::AcceptError);
    popups->OpenAndClose(PopupType::InGameRewarded, PopupClosingReason::Decline);
    EXPECT_EQ(multiplier.values, (std::vector<bool>{true, true, false}));
}

// The end game offer is armed by its screen being shown instead of by an animator event. Leaving
// the screen drops the wait, and coming back starts a new one that is good for one tap.
TEST_F(GameplayRewardedOffers, TheEndGameOfferIsArmedWhileItsScreenIsVisible) {
    auto endGame = Record<IWantToRequestEndGameRewardedStream>();
    config->values["ads_frictionless"] = "false";  // no gate here
    readiness->ready.SetValue(true);
    menu->Set(MenuType::InGameMenu, MenuType::EndGameMenu, TransitionState::Done);
    // Both flags are set because one menu closes while the other opens within the same transition.
    menu->Set(MenuType::EndGameMenu, MenuType::SplashMenu, TransitionState::Closing | TransitionState::Opening);
    menu->Set(MenuType::EndGameMenu, MenuType::SplashMenu, TransitionState::Done);
    Tap(WantToRequestEndGameRewardedStream::ButtonId);  // dropped when the screen closed
    EXPECT_TRUE(endGame.values.empty());
    menu->Set(MenuType::InGameMenu, MenuType::EndGameMenu, TransitionState::Done);
    Tap(WantToRequestEndGameRewardedStream::ButtonId);
    Tap(WantToRequestEndGameRewardedStream::ButtonId);
    // A direct true with ads_frictionless at "false" shows that this offer ignores the setting.
    EXPECT_EQ(endGame.values, std::vector<bool>{true});
}

// Taps while the popup is Opening or Closing are ignored. Only the Opened phase arms the offer.
TEST_F(GameplayRewardedOffers, TheOfflineDoubleCountsOnlyWhileItsPopupIsOpen) {
    auto offline = Record<IWantToShowOfflineDoubleRewardedStream>();
    readiness->ready.SetValue(true);
    splash->Set(SplashPopupType::OfflineEarnings, PopupTransitionState::Opening);
    Tap(WantToShowOfflineDoubleRewardedStream::ButtonId);
    // Opened arms the double and Closing drops it again with no tap in between, so the tap that
    // follows must yield nothing.
    splash->Set(SplashPopupType::OfflineEarnings, PopupTransitionState::Opened);
    splash->Set(SplashPopupType::OfflineEarnings, PopupTransitionState::Closing);
    Tap(WantToShowOfflineDoubleRewardedStream::ButtonId);
    EXPECT_TRUE(offline.values.empty());
    splash->Set(SplashPopupType::OfflineEarnings, PopupTransitionState::Opened);
    readiness->ready.SetValue(false);
    Tap(WantToShowOfflineDoubleRewardedStream::ButtonId);
    // No video: the unavailability popup, whose closing arms the double again.
    popups->OpenAndClose(PopupType::OfflineRewardedUnavailable, PopupClosingReason::Close);
    readiness->ready.SetValue(true);
    // The splash popup is still Opened and the first tap used up its arming, so this true depends
    // on the unavailability popup having closed.
    Tap(WantToShowOfflineDoubleRewardedStream::ButtonId);
    EXPECT_EQ(offline.values, (std::vector<bool>{false, true}));
}

// Covers two offers without a button of their own in the fixture: one listens to animator exits,
// the other to level clicks.
TEST_F(GameplayRewardedOffers, TheDiamondBonusAndTheLevelUnlock) {
    auto diamond = Record<IWantToRequestInGameDiamondBonusRewardedStream>();
    auto unlock = Record<IWantToRequestUnlockLevelRewardedStream>();
    readiness->ready.SetValue(true);
    // A click exit before any activate exit is ignored. The activate exit arms one click, so of
    // the three click exits only the second yields a value.
    diamondRoot->BaseLayerClickExitSubject.OnNext();
    diamondRoot->BaseLayerActivateExitSubject.OnNext();
    diamondRoot->BaseLayerClickExitSubject.OnNext();
    diamondRoot->BaseLayerClickExitSubject.OnNext();
    EXPECT_EQ(diamond.values, std::vector<bool>{true});

    auto level = data::testing::MakeLevel("L1");
    levelClicked->clicked.SetValueAndForceNotify({level, levels::ClickedLevelIntent::LevelIsPlayable});
    // The same click is sent twice and both count, since the unlock needs no arming. Forced
    // notification is what lets the identical second value through.
    levelClicked->clicked.SetValueAndForceNotify({level, levels::ClickedLevelIntent::DisplayRewardedAd});
    levelClicked->clicked.SetValueAndForceNotify({level, levels::ClickedLevelIntent::DisplayRewardedAd});
    config->values["ads_frictionless"] = "false";
    // With frictionless off the click itself requests nothing, so the last recorded value, false,
    // comes from the popup closing with AcceptError.
    levelClicked->clicked.SetValueAndForceNotify({level, levels::ClickedLevelIntent::DisplayRewardedAd});
    popups->OpenAndClose(PopupType::UnlockLevelRewardedAd, PopupClosingReason::AcceptError);
    EXPECT_EQ(unlock.values, (std::vector<bool>{true, true, false}));
}

// Close button and back key feed the same plain collect, and one arming allows one collect
// whichever comes first. The multiplied collect depends on the ad result instead.
TEST_F(GameplayRewardedOffers, TheEndGamePanelCollectsOnceByCloseOrBack) {
    Recorder<rx::Unit> plain(container.Resolve<IEndGameCollectNoRewardedStream>());
    Recorder<rx::Unit> multiplied(container.Resolve<IEndGameCollectRewardedStream>());
    Recorder<rx::Unit> panelRequests(container.Resolve<IWantToShowEndGameRewardedPopupStream>());
    // The panel is requested although frictionless is on, unlike the in-game confirmation popup.
    endGameAnimator->BaseLayerEndGameShowSuccessEnterSubject.OnNext();
    EXPECT_EQ(panelRequests.values.size(), 1u);

    back->Emit();  // the panel is not open
    panel->Set(PopupTransitionState::Opening);
    panel->Set(PopupTransitionState::Opened);
    // The back key counts whatever single popup is up.
    popups->Set(PopupType::EndGameRewardedAdUnavailable, PopupTransitionState::Opened);
    back->Emit();
    // The back key has already used up the arming, so this tap adds nothing and the count stays at
    // one.
    Tap(EndGameCollectNoRewardedStream::CloseButtonId);
    EXPECT_EQ(plain.values.size(), 1u);
    // The unavailability popup closing and a skipped video arm the close again.
    popups->Set(PopupType::EndGameRewardedAdUnavailable, PopupTransitionState::Closed);
    Tap(EndGameCollectNoRewardedStream::CloseButtonId);
    // The skipped video arms the close again, but the panel starts closing before the next tap and
    // cancels that wait.
    results->Emit({RewardedAdSourceType::EndGame, AdRewardedResultType::Skipped});
    panel->Set(PopupTransitionState::Closing);
    Tap(EndGameCollectNoRewardedStream::CloseButtonId);  // the wait ended with the panel
    EXPECT_EQ(plain.values.size(), 2u);

    // Completed, but from another source, so it must not collect the end game reward.
    results->Emit({RewardedAdSourceType::OfflineDouble, AdRewardedResultType::Completed});
    // The panel is already closing here, and the completed video still collects: the multiplied
    // reward does not wait on the panel's phase.
    results->Emit({RewardedAdSourceType::EndGame, AdRewardedResultType::Completed});
    EXPECT_EQ(multiplied.values.size(), 1u);
}

}  // namespace
}  // namespace gameplay
