/*
 * Checks which input makes the popup layer ask for a popup to be shown or hidden, and under which
 * conditions. Each table row gets a fresh PopupRun, which wires the real streams and services to
 * fake neighbours and records what the two streams emit. A row first sets up state, then fires its
 * sources, and the recorded kinds or reasons must match the expected list in order and number. The
 * fake popup controller supplies the current popup, so a request does not by itself open or close
 * anything here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/di_container_extensions.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_network.h"
#include "screens/popups/popup_services.h"
#include "screens/popups/want_to_hide_popup_stream.h"
#include "screens/popups/want_to_show_popup_stream.h"
#include "screens/testing/popup_world.h"
#include "screens/testing/transition_world.h"

namespace screens {
namespace {

using enum PopupType;
using gameplay::SplashPopupType;
using levels::ClickedLevelIntent;
using levels::DownloadState;
using Phase = PopupTransitionState;
using Reason = PopupClosingReason;
using testing::Recorder;

// One isolated wiring of the popup streams. Members are destroyed in reverse order, so the
// recorders go before the container, and the engine scope outlives everything that was built
// inside it.
struct PopupRun {
    engine::testing::EngineScope engine;
    testing::PopupNeighbours world;
    // Shared with the container through FromInstance, so a state set here by a test is the state
    // the streams read.
    std::shared_ptr<testing::FakePopupController<PopupType>> popups =
        std::make_shared<testing::FakePopupController<PopupType>>();
    di::Container container;
    // Pointers because a recorder can only be built from a resolved stream, which Start provides.
    std::unique_ptr<Recorder<WantToShowPopup<PopupType>>> shows;
    std::unique_ptr<Recorder<WantToHidePopup>> hides;
    testing::GameLevelPtr level = testing::MakeLevel(1, "L1");

    // Must run once before a row touches shows or hides, which are null until then.
    void Start() {
        world.Bind(container);
        container.Bind<IPopupController<PopupType>>().FromInstance(popups);
        using Bind = framework::DiContainerExtensions;
        // These are the real classes under test; everything they listen to comes from the fakes
        // bound above.
        Bind::BindStream<WantToShowPopupStream<levels::LevelConfigData>>(container);
        Bind::BindStream<WantToHidePopupStream>(container);
        Bind::BindService<PopupServices>(container);
        container.Start();
        // The recorders attach after the container has started, and before the row fires, so that
        // no request made by the row is missed.
        shows = std::make_unique<Recorder<WantToShowPopup<PopupType>>>(
            container.Resolve<rx::IObservable<WantToShowPopup<PopupType>>>());
        hides = std::make_unique<Recorder<WantToHidePopup>>(container.Resolve<rx::IObservable<WantToHidePopup>>());
    }

    // Keeps the order and the repeats of the requests, so a row can tell one request from two.
    std::vector<PopupType> ShownKinds() const {
        std::vector<PopupType> kinds;
        for (const auto& show : shows->values)
            kinds.push_back(show.CustomInfo);
        return kinds;
    }
    // Reads the closing reasons in the order they were emitted, repeats included.
    std::vector<Reason> HideReasons() const {
        std::vector<Reason> reasons;
        for (const auto& hide : hides->values)
            reasons.push_back(hide.Reason);
        return reasons;
    }
    // Puts the game on the splash screen with the transition from the loading menu finished, one
    // of the conditions for the back key to offer quitting.
    void SplashDone() { world.menu->Set(MenuType::LoadingMenu, MenuType::SplashMenu, TransitionState::Done); }
    // Writes the setting as text into the fake configuration. Rows that never call this expect the
    // frictionless outcome, so a row that needs the other one has to pass false.
    void Frictionless(bool on) { world.config->values["ads_frictionless"] = on ? "true" : "false"; }
};

// Covers the sources of show requests. An empty expected list is a check too: the source fired and
// no popup may be requested.
TEST(PopupRequests, EachShowSourceRequestsItsKindUnderItsCondition) {
    struct Case {
        const char* name;
        std::function<void(PopupRun&)> fire;
        std::vector<PopupType> expected;
    };
    const std::vector<Case> cases = {
        {"consent signal", [](PopupRun& t) { t.world.gdprPopup->OnNext({}); }, {GDPR}},
        {"privacy-policy button",
         [](PopupRun& t) { t.world.privacyPolicyButton->PressedOverEntered(); },
         {PrivacyPolicy}},
        {"back key, splash done, no popup",
         [](PopupRun& t) {
             // The passing case for quitting: splash finished, no popup and no splash popup. The
             // back key rows after it each change one of these conditions.
             t.SplashDone();
             t.world.back->Emit();
         },
         {ApplicationQuit}},
        {"back key, splash still opening",
         [](PopupRun& t) {
             // Two flags combined describe a transition still under way, with one menu closing
             // while the other opens. The splash menu is already the target, yet the back key must
             // wait for Done.
             t.world.menu->Set(MenuType::LoadingMenu, MenuType::SplashMenu,
                               TransitionState::Closing | TransitionState::Opening);
             t.world.back->Emit();
         },
         {}},
        {"back key, splash done, a popup opened",
         [](PopupRun& t) {
             t.SplashDone();
             // With a popup already open the back key belongs to that popup, so no quit popup may
             // be stacked on it. The hide test covers the other half, where the same key closes
             // it.
             t.popups->Set(SocialLoginError, Phase::Opened);
             t.world.back->Emit();
         },
         {}},
        {"back key, splash done, a splash popup opening",
         [](PopupRun& t) {
             t.SplashDone();
             // A splash popup blocks the quit request from Opening onwards, not just once it is
             // fully open.
             t.world.splashPopups->Set(SplashPopupType::Missions, Phase::Opening);
             t.world.back->Emit();
         },
         {}},
        {"back key, a splash popup closed again",
         [](PopupRun& t) {
             t.SplashDone();
             // The last splash popup's kind remains known after it closes, so the condition has to
             // look at the phase and not at the kind alone.
             t.world.splashPopups->Set(SplashPopupType::OfflineEarnings, Phase::Closed);
             t.world.back->Emit();
         },
         {ApplicationQuit}},
        {"back key on the options screen",
         [](PopupRun& t) {
             // Done alone is not enough: the finished transition must have led to the splash menu.
             t.world.menu->Set(MenuType::SplashMenu, MenuType::OptionMenu, TransitionState::Done);
             t.world.back->Emit();
         },
         {}},
        {"end-of-level retry, rate due",
         [](PopupRun& t) {
             // The retry, next and hide sources each have their own rate kind, so whoever handles
             // the popup's closing can tell where the player was heading.
             t.world.rate->due.SetValue(true);
             t.world.endGameRetryButton->Press();
         },
         {RateApplicationAfterEndGameRetry}},
        {"end-of-level next, rate due",
         [](PopupRun& t) {
             t.world.rate->due.SetValue(true);
             t.world.endGameNextButton->PressedOverEntered();
         },
         {RateApplicationAfterEndGameNext}},
        {"end-of-level panel hidden, rate due",
         [](PopupRun& t) {
             t.world.rate->due.SetValue(true);
             // The trigger here is the end of the panel's hide animation state, not a button
             // press.
             t.world.endGameDispatcher->BaseLayerEndGameHideExitSubject.OnNext();
         },
         {RateApplicationAfterEndGameSplash}},
        {"retry, next and home with the rate popup not due",
         [](PopupRun& t) {
             // Same three sources as above, but due is left at its starting value, and none of
             // them may request the rate popup.
             t.world.endGameRetryButton->Press();
             t.world.endGameNextButton->PressedOverEntered();
             t.world.endGameDispatcher->BaseLayerEndGameHideExitSubject.OnNext();
         },
         {}},
        {"sign-in error", [](PopupRun& t) { t.world.socialLoginError->OnNext({}); }, {SocialLoginError}},
        {"tap on a level that needs a video, not frictionless",
         [](PopupRun& t) {
             // The offer appears only when frictionless is off. The next row repeats the tap with
             // the setting untouched and expects no popup.
             t.Frictionless(false);
             t.world.clicks->Tap(t.level, ClickedLevelIntent::DisplayRewardedAd);
         },
         {UnlockLevelRewardedAd}},
        {"tap on a level that needs a video, frictionless",
         [](PopupRun& t) { t.world.clicks->Tap(t.level, ClickedLevelIntent::DisplayRewardedAd); },
         {}},
        {"tap on a level that needs more levels, twice",
         [](PopupRun& t) {
             // Two identical taps must give two requests, so the stream may not drop a value for
             // being equal to the one before.
             t.world.clicks->Tap(t.level, ClickedLevelIntent::MustCompleteMoreLevels);
             t.world.clicks->Tap(t.level, ClickedLevelIntent::MustCompleteMoreLevels);
         },
         {MustCompleteMoreLevels, MustCompleteMoreLevels}},
        {"tap on a level to download, online",
         [](PopupRun& t) { t.world.clicks->Tap(t.level, ClickedLevelIntent::MustBeDownloaded); },
         {DownloadAssetBundle}},
        {"tap on a level to download, offline",
         [](PopupRun& t) {
             // Reachability is overridden only while this object lives, so the tap has to happen
             // inside its scope. Offline, the error kind replaces the download popup.
             engine::ScopedInternetReachability offline(engine::NetworkReachability::NotReachable);
             t.world.clicks->Tap(t.level, ClickedLevelIntent::MustBeDownloaded);
         },
         {DownloadAssetBundleDownloadError}},
        {"taps that ask for no popup",
         [](PopupRun& t) {
             // These intents need no popup, so the tap stream must let them pass without a
             // request.
             for (auto intent : {ClickedLevelIntent::LevelIsPlayable, ClickedLevelIntent::LevelIsCompleted,
                                 ClickedLevelIntent::LevelJustUnlocked})
                 t.world.clicks->Tap(t.level, intent);
         },
         {}},
        {"unlock-level request without a video, then with one",
         [](PopupRun& t) {
             // The flag tells whether a video was available. Only the false request leads to the
             // notice, hence one entry from two emissions.
             t.world.unlockLevelRewarded->Emit(false);
             t.world.unlockLevelRewarded->Emit(true);
         },
         {UnlockLevelRewardedAdUnavailable}},
        {"the no-video notice closes, not frictionless",
         [](PopupRun& t) {
             // Closing the notice brings the offer back, but only when not frictionless. The next
             // row closes it with the setting untouched and expects nothing.
             t.Frictionless(false);
             t.popups->OpenAndClose(UnlockLevelRewardedAdUnavailable, Reason::Close);
         },
         {UnlockLevelRewardedAd}},
        {"the no-video notice closes, frictionless",
         [](PopupRun& t) { t.popups->OpenAndClose(UnlockLevelRewardedAdUnavailable, Reason::Back); },
         {}},
        {"rewarded results",
         [](PopupRun& t) {
             using ads::AdRewardedResultType;
             using ads::RewardedAdSourceType;
             // Four results with two errors give two requests: Skipped and Completed are ignored,
             // and the source of the video makes no difference.
             t.world.rewardedResults->Emit({RewardedAdSourceType::EndGame, AdRewardedResultType::Error});
             t.world.rewardedResults->Emit({RewardedAdSourceType::MissionsReset, AdRewardedResultType::Skipped});
             t.world.rewardedResults->Emit({RewardedAdSourceType::InGameSpeed, AdRewardedResultType::Completed});
             t.world.rewardedResults->Emit({RewardedAdSourceType::LevelUnlock, AdRewardedResultType::Error});
         },
         {RewardedAdError, RewardedAdError}},
        {"in-game offer popup request", [](PopupRun& t) { t.world.inGameRewardedPopup->Emit(); }, {InGameRewarded}},
        {"rewarded requests without a video, in source order",
         [](PopupRun& t) {
             // Each source has its own unavailable kind. The emission order matches the expected
             // list, so two swapped kinds would fail the comparison.
             t.world.endGameRewarded->Emit(false);
             t.world.offlineDouble->Emit(false);
             t.world.inGameRewarded->Emit(false);
             t.world.missionsReset->Emit(false);
             t.world.speed->Emit(false);
             t.world.strength->Emit(false);
             t.world.moneyPerPieces->Emit(false);
             t.world.diamondBonus->Emit(false);
         },
         {EndGameRewardedAdUnavailable, OfflineRewardedUnavailable, InGameRewardedUnavailable,
          MissionsResetRewardedAdUnavailable, InGameSpeedRewardedUnavailable, InGameStrengthRewardedUnavailable,
          InGameMoneyPerPiecesRewardedUnavailable, InGameDiamondBonusRewardedUnavailable}},
        {"rewarded requests with a video",
         [](PopupRun& t) {
             // The same eight sources as the row above, now with a video available, so none may
             // show a notice.
             t.world.endGameRewarded->Emit(true);
             t.world.offlineDouble->Emit(true);
             t.world.inGameRewarded->Emit(true);
             t.world.missionsReset->Emit(true);
             t.world.speed->Emit(true);
             t.world.strength->Emit(true);
             t.world.moneyPerPieces->Emit(true);
             t.world.diamondBonus->Emit(true);
         },
         {}},
        {"category taps",
         [](PopupRun& t) {
             // The taps differ only in their flag and one request is expected, so just one of the
             // two values leads to the popup. The null first field shows that the request does not
             // depend on it.
             t.world.categoryTaps->Emit({nullptr, true});
             t.world.categoryTaps->Emit({nullptr, false});
         },
         {NotEnoughSoftCurrencyToUnlockCategory}},
        {"download states",
         [](PopupRun& t) {
             // Failed occurs twice among the five states and gives two error popups; the other
             // states give none.
             for (auto state : {DownloadState::Started, DownloadState::Completed, DownloadState::Failed,
                                DownloadState::NothingToDownload, DownloadState::Failed})
                 t.world.download->Set(state);
         },
         {DownloadAssetBundleDownloadError, DownloadAssetBundleDownloadError}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PopupRun run;
        run.Start();
        // Guards against a source that emits on subscription, which would otherwise be counted as
        // the row's own result. Being an ASSERT, it ends the whole test, while the comparison
        // below lets later rows run.
        ASSERT_TRUE(run.shows->values.empty()) << "connecting requested a popup";
        c.fire(run);
        EXPECT_EQ(run.ShownKinds(), c.expected);
    }
}

// Covers the sources of hide requests. Each row also names the popup that is current and its
// phase, because several sources act only under certain kinds or phases.
TEST(PopupRequests, EachHideSourceGivesItsReasonUnderItsCondition) {
    struct Case {
        const char* name;
        PopupType open;
        Phase phase;
        std::function<void(PopupRun&)> fire;
        std::vector<Reason> expected;
    };
    const std::vector<Case> cases = {
        {"accept, decline, next",
         SocialLoginError,
         Phase::Opened,
         [](PopupRun& t) {
             // The fake popup stays Opened after each press, so three presses give three reasons
             // in a row.
             t.world.acceptButton->PressedOverEntered();
             t.world.declineButton->PressedOverEntered();
             t.world.nextButton->PressedOverEntered();
         },
         {Reason::Accept, Reason::Decline, Reason::Next}},
        {"any close button",
         SocialLoginError,
         Phase::Opened,
         [](PopupRun& t) {
             // Both buttons of the group are pressed, so a stream that listened to the first one
             // alone would give one reason instead of two. The next row shows that the consent
             // popup ignores them.
             t.world.closeButtons[0]->PressedOverEntered();
             t.world.closeButtons[1]->PressedOverEntered();
         },
         {Reason::Close, Reason::Close}},
        {"a close button under the consent popup",
         GDPR,
         Phase::Opened,
         [](PopupRun& t) { t.world.closeButtons[1]->PressedOverEntered(); },
         {}},
        {"the consent popup's accept button leaves Clicked",
         GDPR,
         Phase::Opened,
         [](PopupRun& t) { t.world.gdprAcceptButton->BaseLayerClickedExitSubject.OnNext(); },
         {Reason::Close}},
        {"back key on an opened popup",
         ApplicationQuit,
         Phase::Opened,
         [](PopupRun& t) { t.world.back->Emit(); },
         {Reason::Back}},
        {"back key on an opening popup",
         ApplicationQuit,
         Phase::Opening,
         [](PopupRun& t) { t.world.back->Emit(); },
         {}},
        {"back key under the consent popup", GDPR, Phase::Opened, [](PopupRun& t) { t.world.back->Emit(); }, {}},
        {"rate button",
         RateApplicationAfterEndGameNext,
         Phase::Opened,
         [](PopupRun& t) { t.world.rateButton->PressedOverEntered(); },
         {Reason::Accept}},
        {"download close button",
         DownloadAssetBundle,
         Phase::Opened,
         [](PopupRun& t) { t.world.downloadCloseButton->PressedOverEntered(); },
         {Reason::Close}},
        {"download outcomes under the download popup",
         DownloadAssetBundle,
         Phase::Opened,
         [](PopupRun& t) {
             // Four states yield one Accept and then one Decline, so the other two must close
             // nothing.
             for (auto state : {DownloadState::Started, DownloadState::Completed, DownloadState::NothingToDownload,
                                DownloadState::Failed})
                 t.world.download->Set(state);
         },
         {Reason::Accept, Reason::Decline}},
        {"download outcomes under the quit popup",
         ApplicationQuit,
         Phase::Opened,
         [](PopupRun& t) {
             // Download outcomes may close only the download popup. Here another popup is open,
             // and it must stay.
             t.world.download->Set(DownloadState::Completed);
             t.world.download->Set(DownloadState::Failed);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PopupRun run;
        run.Start();
        // The popup has to be in place before the row fires, since the conditions are judged when
        // the source emits.
        run.popups->Set(c.open, c.phase);
        c.fire(run);
        EXPECT_EQ(run.HideReasons(), c.expected);
    }
}

// Pins down when a press on the main button gives AcceptError instead of Accept. Three things must
// hold together: one of the two requested offers is current, it is fully Opened, and no video is
// ready.
TEST(PopupRequests, TheRewardedMainButtonAcceptsUnlessAnOpenOfferFindsNoVideo) {
    struct Case {
        PopupType open;
        Phase phase;
        bool videoReady;
        Reason expected;
    };
    // For example, InGameRewarded without a video gives AcceptError when Opened, but Accept when
    // Opening or Closing. EndGameRewardedAdUnavailable gives Accept even when Opened, as it is a
    // notice and not an offer.
    const std::vector<Case> cases = {
        {UnlockLevelRewardedAd, Phase::Opened, false, Reason::AcceptError},
        {UnlockLevelRewardedAd, Phase::Opened, true, Reason::Accept},
        {InGameRewarded, Phase::Opened, false, Reason::AcceptError},
        {InGameRewarded, Phase::Opening, false, Reason::Accept},
        {InGameRewarded, Phase::Closing, false, Reason::Accept},
        // Offers that the game never requests are not rewarded popups for the rule.
        {InGameSpeedRewarded, Phase::Opened, false, Reason::Accept},
        {InGameDiamondBonusRewarded, Phase::Opened, false, Reason::Accept},
        {EndGameRewardedAdUnavailable, Phase::Opened, false, Reason::Accept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.open) + " " + ToString(c.phase) + (c.videoReady ? " ready" : " not ready"));
        PopupRun run;
        run.Start();
        // Popup state and video readiness are both set before the press, because the press alone
        // decides the reason.
        run.popups->Set(c.open, c.phase);
        run.world.rewardedReady->ready.SetValue(c.videoReady);
        run.world.rewardedMainButton->PressedOverEntered();
        // Compares the whole list, so a second hide request from the same press fails as well.
        EXPECT_EQ(run.HideReasons(), std::vector<Reason>{c.expected});
    }
}

// Fixes the set of kinds that the main button rule treats as offers. It needs no container, as the
// answer depends on the kind alone.
TEST(PopupServicesTest, OnlyTheTwoRequestedOffersAreRewardedVideoPopups) {
    PopupServices services;
    // Walks the kinds by number so that each one in the range is checked, not just the two that
    // match. A kind numbered above 36 would go unchecked until this bound is raised.
    for (int value = 0; value <= 36; ++value) {
        const auto kind = static_cast<PopupType>(value);
        EXPECT_EQ(services.IsRewardedVideoPopup(kind), kind == InGameRewarded || kind == UnlockLevelRewardedAd)
            << value;
    }
}

}  // namespace
}  // namespace screens
