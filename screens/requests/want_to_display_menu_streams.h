/*
 * Turns clicks, popup closings, level events and the back key into requests to show a screen, each
 * saying whether an interstitial may come with it. Every stream gives its paths in Describe, and
 * those with several paths merge them into one. The splash and in-game streams hear the same
 * next-level events and popup closings and share them out by whether the level is playable, so a
 * change to one side's conditions needs the matching change on the other. Which of the two routes
 * a Next takes, direct or through the rate popup, depends on the rate property read when the event
 * arrives.
 */
#pragma once

#include <memory>
#include <string_view>

#include "contracts/ads/interstitial_allowed_service.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/levels/level_clicked_info.h"
#include "contracts/levels/level_service.h"
#include "contracts/screens/back_key_and_quit.h"
#include "contracts/screens/end_game_trigger_stream.h"
#include "contracts/screens/level_flow_streams.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/navigation_menu_streams.h"
#include "contracts/screens/popup_state.h"
#include "contracts/screens/popup_type.h"
#include "contracts/services/rate_application_signals.h"
#include "contracts/ui/click_stream.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"
#include "platform/engine/graphics.h"
#include "platform/rx/creation.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "screens/requests/interstitial_keys.h"
#include "screens/requests/request_identifiers.h"
#include "screens/state/level_flow_connected.h"
#include "screens/state/screen_identifiers.h"
#include "ui/animator/generated/end_game_animator.h"

// The game's screen requests. Every path is a source event, conditions tested at that event, then the question
// to the interstitial allowance under the path's own key, whose answer the request carries. The question is
// asked when the path fires, before any filter after it and before the screen machine decides, so an attempt is
// counted for a request that is then dropped too.

namespace screens {

namespace detail {

// A path's request: the allowance asked under `key` at the moment the path fires.
inline auto AskInterstitial(const std::shared_ptr<ads::IInterstitialAllowedService>& allowance, std::string_view key) {
    // The returned lambda keeps a raw pointer and a string view, so both the service and the key's
    // characters must outlive the stream. The service is held by a member of the class that
    // describes the stream; a key must point to lasting storage, not to a temporary string. The
    // parameter is generic because the event's content is not used: clicks, popup states and
    // levels all fit.
    return [service = allowance.get(), key](const auto&) {
        // Runs once for each event, not once when the stream is described, so two clicks ask the
        // service twice and may get different answers.
        return WantToDisplayMenuParameters{service->CanShowInterstitialWithConfigKey(key)};
    };
}

// The popup state becomes Closed with this kind, whatever the closing reason.
inline auto ClosedWith(PopupType kind) {
    // Both halves are needed: a popup of this kind in another phase does not pass, nor does the
    // closing of another kind. The kind is captured by value, so the filter does not depend on the
    // caller's variable.
    return [kind](const PopupState<PopupType>& state) {
        return state.TransitionState == PopupTransitionState::Closed && state.CustomInfo == kind;
    };
}

}  // namespace detail

// The splash screen: after loading, from the pause, options, level and in-game screens, from the end-of-level
// screen's Home and Next (directly or after the rate popup), and the back key. A request is dropped while the
// splash screen is current, in any phase.
template <class TLevelConfigData>
class WantToDisplaySplashMenuStream final : public framework::AbstractHotStream<WantToDisplayMenuParameters>,
                                            public IWantToDisplaySplashMenuStream {
public:
    using Contracts = di::Contracts<IWantToDisplaySplashMenuStream>;
    using Level = LevelConfigurationPtr<TLevelConfigData>;
    using EndGameAnimatorDispatcher = ui::GeneratedEventDispatcher::EndGameAnimator::EndGameAnimatorDispatcher;

protected:
    // Next reaches the splash screen by two routes. With no rate popup due, the next-level event
    // itself passes; with one due, that event is held back and the closing of the
    // RateApplicationAfterEndGameNext popup takes its place. Both routes pass only a level that is
    // not playable, as the in-game stream takes the playable ones. The back key asks under
    // OptionsToSplash from all the screens it leaves.
    rx::Observable<WantToDisplayMenuParameters> Describe() override {
        namespace Keys = InterstitialKeys;
        // This helper is used only while Describe runs. The selector it returns carries the
        // service pointer and the key, so nothing refers to the helper afterwards.
        const auto ask = [this](std::string_view key) {
            return detail::AskInterstitial(interstitialAllowedService_, key);
        };
        // The level is recorded before the filters below, so it is kept even when a due rate popup
        // holds the event back. The popup's closing carries no level and depends on this record.
        // As the recording is part of the path, it happens only while the stream is subscribed.
        const auto nextLevels = AfterLevelFlowConnected(levelFlowConnected_, rx::From(wantToPlayNextLevelStream_))
                                    .Do([this](const Level& level) { lastNextLevel_ = level; });
        const auto popupStates = rx::From(popupController_->CurrentPopupState());
        // The paths are independent of one another: an event that satisfied two of them would ask
        // twice and give two requests, so conditions on a shared source must exclude each other.
        return rx::Merge<WantToDisplayMenuParameters>(
                   {
                       rx::From(loadingCompletedStream_).Select(ask(Keys::LoadingToSplashNext)),
                       pauseMenuHomeButton_->OnClickAsObservable().Select(ask(Keys::PauseToSplash)),
                       rx::From(wantToBackStream_)
                           .Where([this](rx::Unit) { return BackKeyLeaves(); })
                           .Select(ask(Keys::OptionsToSplash)),
                       popupStates.Where(detail::ClosedWith(PopupType::RateApplicationAfterEndGameSplash))
                           .Select(ask(Keys::EndGameToSplash)),
                       popupStates.Where(detail::ClosedWith(PopupType::RateApplicationAfterEndGameNext))
                           .Where([this](const PopupState<PopupType>&) {
                               // The record is empty until the first next-level event, and testing
                               // it first keeps an empty pointer from being dereferenced.
                               // Playability is looked up when the popup closes, not when Next was
                               // chosen, so a level that became playable in between goes to the
                               // in-game stream.
                               return lastNextLevel_ && !levelService_->IsLevelPlayable(*lastNextLevel_);
                           })
                           .Select(ask(Keys::EndGameToSplash)),
                       nextLevels
                           .Where([this](const Level& level) {
                               // With no popup due and an unplayable level, both parts are true
                               // and the request goes out here. With no popup due and a playable
                               // level, the second part fails and the in-game stream's matching
                               // path passes instead. With the popup due, neither direct path
                               // passes.
                               return !RateApplicationDue() && !levelService_->IsLevelPlayable(*level);
                           })
                           .Select(ask(Keys::EndGameToSplash)),
                       optionMenuCloseButton_->OnClickAsObservable().Select(ask(Keys::OptionsToSplash)),
                       endGameAnimatorDispatcher_->BaseLayerEndGameHideExitSubject.AsObservable()
                           .Where([this](rx::Unit) { return !RateApplicationDue(); })
                           .Select(ask(Keys::EndGameToSplash)),
                       inGameMenuHomeButton_->OnClick().Select(ask(Keys::InGameToSplashNext)),
                       levelMenuCloseButton_->OnClickAsObservable().Select(ask(Keys::LevelsToSplashNext)),
                   })
            .Where(
                [this](const WantToDisplayMenuParameters&) { return CurrentMenu().Current != MenuType::SplashMenu; });
    }

private:
    // Read anew at each call, so a filter sees the screen that is current when its event arrives,
    // not the one at the time of Describe.
    const MenuState& CurrentMenu() const { return currentMenuStateController_->CurrentMenuState()->Value(); }

    // The options, level or in-game screen is current (whatever the phase) and no popup is up.
    bool BackKeyLeaves() const {
        // The pause screen is left out because the in-game stream takes the back key there as a
        // resume. One press thus never asks for both screens.
        const MenuType current = CurrentMenu().Current;
        return (current == MenuType::OptionMenu || current == MenuType::LevelMenu || current == MenuType::InGameMenu) &&
               popupController_->CurrentPopupState()->Value().TransitionState == PopupTransitionState::Closed;
    }

    // Selects between the direct route and the one through the rate popup. It is read at each
    // event, so the answer can differ from one end of level to the next.
    bool RateApplicationDue() const {
        return rateApplicationPopupShouldBeShownController_->RateApplicationShouldBeShown()->Value();
    }

    // The most recent level of the next-level stream, for the Next rate popup's closing.
    Level lastNextLevel_;

    // Several members have the type ui::IClickStream, so the identifiers are what tells the
    // buttons apart. Swapping two of them would still compile but would ask under the wrong key.
    DI_INJECT(di::WithId(pauseMenuHomeButton_, PauseMenuHomeButton),
              di::WithId(inGameMenuHomeButton_, InGameMenuHomeButton),
              di::WithId(levelMenuCloseButton_, LevelMenuCloseButton),
              di::WithId(optionMenuCloseButton_, OptionsMenuCloseButton), endGameAnimatorDispatcher_,
              currentMenuStateController_, wantToBackStream_, popupController_, interstitialAllowedService_,
              rateApplicationPopupShouldBeShownController_, levelService_, wantToPlayNextLevelStream_,
              loadingCompletedStream_, levelFlowConnected_)
    std::shared_ptr<ui::IClickStream> pauseMenuHomeButton_;
    // An engine button rather than a click stream, which is why Describe calls OnClick() here and
    // OnClickAsObservable() on the other three.
    std::shared_ptr<engine::Button> inGameMenuHomeButton_;
    std::shared_ptr<ui::IClickStream> levelMenuCloseButton_;
    std::shared_ptr<ui::IClickStream> optionMenuCloseButton_;
    // The request is made when the animator leaves the EndGameHide state, so it follows the hide
    // animation and not a click.
    std::shared_ptr<EndGameAnimatorDispatcher> endGameAnimatorDispatcher_;
    std::shared_ptr<ICurrentMenuStateController> currentMenuStateController_;
    std::shared_ptr<IWantToBackStream> wantToBackStream_;
    std::shared_ptr<IPopupController<PopupType>> popupController_;
    std::shared_ptr<ads::IInterstitialAllowedService> interstitialAllowedService_;
    std::shared_ptr<services::IRateApplicationPopupShouldBeShownController>
        rateApplicationPopupShouldBeShownController_;
    // Decides who takes a Next: an unplayable level is handled by this stream, a playable one by
    // the in-game stream.
    std::shared_ptr<levels::ILevelService<TLevelConfigData>> levelService_;
    std::shared_ptr<IWantToPlayNextLevelStream<TLevelConfigData>> wantToPlayNextLevelStream_;
    std::shared_ptr<gameplay::ILoadingCompletedStream> loadingCompletedStream_;
    // Passed to AfterLevelFlowConnected together with the next-level source; the in-game stream
    // wraps the same source in the same way.
    std::shared_ptr<ILevelFlowConnectedStream> levelFlowConnected_;
};

// The in-game screen: the end-of-level Retry and Next (directly or after the rate popup), a chosen level, and
// the pause screen's Resume, Retry and back key. No final filter.
template <class TLevelConfigData>
class WantToDisplayInGameMenuStream final : public framework::AbstractHotStream<WantToDisplayMenuParameters>,
                                            public IWantToDisplayInGameMenuStream {
public:
    using Contracts = di::Contracts<IWantToDisplayInGameMenuStream>;
    using Level = LevelConfigurationPtr<TLevelConfigData>;

protected:
    // Retry has two routes, as Next does: the click itself when no rate popup is due, or else the
    // closing of the RateApplicationAfterEndGameRetry popup. Retry needs no playability test,
    // while both Next routes accept only a playable level, the opposite of the splash stream's
    // test.
    rx::Observable<WantToDisplayMenuParameters> Describe() override {
        namespace Keys = InterstitialKeys;
        const auto ask = [this](std::string_view key) {
            return detail::AskInterstitial(interstitialAllowedService_, key);
        };
        // Retry, Next and a chosen level also name the level to load: the level flow hears them first.
        const auto retryClicks = AfterLevelFlowConnected(levelFlowConnected_, endGameMenuRetryButton_->OnClick());
        // Recorded ahead of the playability and popup filters, so that a Next held back by the
        // rate popup can still be resolved when that popup closes.
        const auto nextLevels = AfterLevelFlowConnected(levelFlowConnected_, rx::From(wantToPlayNextLevelStream_))
                                    .Do([this](const Level& level) { lastNextLevel_ = level; });
        const auto selectedLevels =
            AfterLevelFlowConnected(levelFlowConnected_, rx::From(wantToPlaySelectedLevelStream_));
        const auto popupStates = rx::From(popupController_->CurrentPopupState());
        return rx::Merge<WantToDisplayMenuParameters>({
            retryClicks.Where([this](rx::Unit) { return !RateApplicationDue(); })
                .Select(ask(Keys::EndGameToInGameRetry)),
            pauseMenuResumeButton_->OnClickAsObservable().Select(ask(Keys::PauseToInGameResume)),
            pauseMenuRetryButton_->OnClick().Select(ask(Keys::PauseToInGameRetry)),
            rx::From(wantToBackStream_)
                .Where([this](rx::Unit) {
                    // The splash stream's BackKeyLeaves covers the options, level and in-game
                    // screens and not this one, so the two streams never answer the same press.
                    return currentMenuStateController_->CurrentMenuState()->Value().Current == MenuType::PauseMenu;
                })
                .Select(ask(Keys::PauseToInGameResume)),
            // A level that asks for a rewarded video comes without an interstitial, and without an attempt.
            selectedLevels.Select([this](const Level& level) {
                // Returning before the service call is what avoids the attempt; asking first and
                // discarding the answer would still count it.
                if (level->RequireAdDisplay())
                    return WantToDisplayMenuParameters{false};
                return WantToDisplayMenuParameters{
                    interstitialAllowedService_->CanShowInterstitialWithConfigKey(Keys::SplashToInGame)};
            }),
            // The retry key, not the next key, as the game has always asked.
            nextLevels
                .Where([this](const Level& level) {
                    // The popup half is the same as in the splash stream and the playability half
                    // is its opposite. With no popup due, a playable level passes here and fails
                    // there, so one Next gives one request between the two streams.
                    return !RateApplicationDue() && levelService_->IsLevelPlayable(*level);
                })
                .Select(ask(Keys::EndGameToInGameRetry)),
            popupStates.Where(detail::ClosedWith(PopupType::RateApplicationAfterEndGameRetry))
                .Select(ask(Keys::EndGameToInGameRetry)),
            popupStates.Where(detail::ClosedWith(PopupType::RateApplicationAfterEndGameNext))
                .Where([this](const PopupState<PopupType>&) {
                    // The same guard against an empty record as in the splash stream, with the
                    // playability test reversed. This route asks under EndGameToInGameNext while
                    // the direct one asks under EndGameToInGameRetry, so the answer to a Next can
                    // depend on whether the rate popup came between.
                    return lastNextLevel_ && levelService_->IsLevelPlayable(*lastNextLevel_);
                })
                .Select(ask(Keys::EndGameToInGameNext)),
        });
    }

private:
    // Holds back the direct Retry and Next paths while it is true; the closings of the rate popups
    // do not consult it.
    bool RateApplicationDue() const {
        return rateApplicationPopupShouldBeShownController_->RateApplicationShouldBeShown()->Value();
    }

    // Written by the next-level path and read when the Next rate popup closes; empty before the
    // first Next. The splash stream keeps a separate record of its own, so neither relies on the
    // other being subscribed.
    Level lastNextLevel_;

    // The two Retry buttons have the same type, so only their identifiers keep the end-of-level
    // one, which is subject to the rate popup, apart from the pause one, which is not.
    DI_INJECT(di::WithId(endGameMenuRetryButton_, EndGameMenuRetryButton),
              di::WithId(pauseMenuRetryButton_, PauseMenuRetryButton),
              di::WithId(pauseMenuResumeButton_, PauseMenuResumeButton), currentMenuStateController_, wantToBackStream_,
              popupController_, interstitialAllowedService_, rateApplicationPopupShouldBeShownController_,
              levelService_, wantToPlayNextLevelStream_, wantToPlaySelectedLevelStream_, levelFlowConnected_)
    std::shared_ptr<engine::Button> endGameMenuRetryButton_;
    std::shared_ptr<engine::Button> pauseMenuRetryButton_;
    std::shared_ptr<ui::IClickStream> pauseMenuResumeButton_;
    std::shared_ptr<ICurrentMenuStateController> currentMenuStateController_;
    std::shared_ptr<IWantToBackStream> wantToBackStream_;
    std::shared_ptr<IPopupController<PopupType>> popupController_;
    std::shared_ptr<ads::IInterstitialAllowedService> interstitialAllowedService_;
    std::shared_ptr<services::IRateApplicationPopupShouldBeShownController>
        rateApplicationPopupShouldBeShownController_;
    std::shared_ptr<levels::ILevelService<TLevelConfigData>> levelService_;
    std::shared_ptr<IWantToPlayNextLevelStream<TLevelConfigData>> wantToPlayNextLevelStream_;
    std::shared_ptr<IWantToPlaySelectedLevelStream<TLevelConfigData>> wantToPlaySelectedLevelStream_;
    std::shared_ptr<ILevelFlowConnectedStream> levelFlowConnected_;
};

// The end-of-level screen, at every end of a level.
class WantToDisplayEndGameMenuStream final : public framework::AbstractHotStream<WantToDisplayMenuParameters>,
                                             public IWantToDisplayEndGameMenuStream {
public:
    using Contracts = di::Contracts<IWantToDisplayEndGameMenuStream>;

protected:
    // A single path without a filter: each trigger asks the allowance once and gives one request,
    // whatever screen is current.
    rx::Observable<WantToDisplayMenuParameters> Describe() override {
        return rx::From(endGameTriggerStream_)
            .Select(detail::AskInterstitial(interstitialAllowedService_, InterstitialKeys::InGameToEndGameNext));
    }

private:
    DI_INJECT(endGameTriggerStream_, interstitialAllowedService_)
    std::shared_ptr<IEndGameTriggerStream> endGameTriggerStream_;
    std::shared_ptr<ads::IInterstitialAllowedService> interstitialAllowedService_;
};

// The level screen, for a tap on a completed level whose content is there.
template <class TLevelConfigData>
class WantToDisplayLevelMenuStream final : public framework::AbstractHotStream<WantToDisplayMenuParameters>,
                                           public IWantToDisplayLevelMenuStream {
public:
    using Contracts = di::Contracts<IWantToDisplayLevelMenuStream>;

protected:
    // The filter stands before the question, so a tap with another intent neither makes a request
    // nor uses up an attempt.
    rx::Observable<WantToDisplayMenuParameters> Describe() override {
        return rx::From(levelClickedController_->LastClickedLevel())
            .Where([](const levels::LevelClickedInfo<TLevelConfigData>& info) {
                return info.ClickedLevelIntent == levels::ClickedLevelIntent::LevelIsCompleted;
            })
            .Select(detail::AskInterstitial(interstitialAllowedService_, InterstitialKeys::SplashToLevel));
    }

private:
    DI_INJECT(levelClickedController_, interstitialAllowedService_)
    std::shared_ptr<levels::ILevelClickedController<TLevelConfigData>> levelClickedController_;
    std::shared_ptr<ads::IInterstitialAllowedService> interstitialAllowedService_;
};

// The options screen, for each counted click of the navigation bar's Settings button.
class WantToDisplayOptionMenuStream final : public framework::AbstractHotStream<WantToDisplayMenuParameters>,
                                            public IWantToDisplayOptionMenuStream {
public:
    using Contracts = di::Contracts<IWantToDisplayOptionMenuStream>;

protected:
    // Clicks on the bar's other buttons are removed before the allowance is asked, so they do not
    // count as attempts under SplashToOptions.
    rx::Observable<WantToDisplayMenuParameters> Describe() override {
        return rx::From(navigationMenuButtonClickedStream_)
            .Where([](NavigationMenuButtonEnum button) { return button == NavigationMenuButtonEnum::Settings; })
            .Select(detail::AskInterstitial(interstitialAllowedService_, InterstitialKeys::SplashToOptions));
    }

private:
    DI_INJECT(navigationMenuButtonClickedStream_, interstitialAllowedService_)
    std::shared_ptr<INavigationMenuButtonClickedStream> navigationMenuButtonClickedStream_;
    std::shared_ptr<ads::IInterstitialAllowedService> interstitialAllowedService_;
};

// The pause, achievements and advertisement screens: no path of the game leads there.
template <class TInterface>
class NeverRequestedMenuStream : public framework::AbstractHotStream<WantToDisplayMenuParameters>, public TInterface {
public:
    using Contracts = di::Contracts<TInterface>;

protected:
    // Never neither emits nor completes, so a subscriber simply waits. The contract can still be
    // bound and injected like those of the other screens, and no allowance service is needed.
    rx::Observable<WantToDisplayMenuParameters> Describe() override { return rx::Never<WantToDisplayMenuParameters>(); }
};

// The base supplies both the contract and the silent stream, so these classes only fix the
// interface. Giving one of them a real path means overriding Describe with sources of its own.
class WantToDisplayPauseMenuStream final : public NeverRequestedMenuStream<IWantToDisplayPauseMenuStream> {};
class WantToDisplayAchievementsMenuStream final
    : public NeverRequestedMenuStream<IWantToDisplayAchievementsMenuStream> {};
class WantToDisplayAdvertisementMenuStream final
    : public NeverRequestedMenuStream<IWantToDisplayAdvertisementMenuStream> {};

}  // namespace screens
