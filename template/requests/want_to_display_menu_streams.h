#pragma once

#include <memory>
#include <string_view>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/interstitial_allowed_service.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/levels/level_clicked_info.h"
#include "contracts/screens/back_key_and_quit.h"
#include "contracts/screens/level_flow_streams.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/popup_state.h"
#include "contracts/services/rate_application_signals.h"
#include "contracts/ui/click_stream.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"
#include "platform/engine/graphics.h"
#include "platform/rx/combining.h"
#include "platform/rx/creation.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "screens/requests/request_identifiers.h"
#include "screens/state/level_flow_connected.h"
#include "screens/state/screen_identifiers.h"
#include "template/navigation/navigation_menu.h"
#include "template/popups/popup_type.h"
#include "template/records/rewarded_ad_source_type.h"
#include "template/remote_config/remote_config_keys.h"
#include "template/requests/request_identifiers.h"

// The template game's screen requests. As in the game, every path is a source event, conditions tested at that
// event, then the question to the interstitial allowance under the path's own key, asked when the path fires. The
// template reaches the pause, achievements and advertisement screens too, and none of its streams drops a request
// by the current screen: the screen machine decides.

namespace baselode {

namespace detail {

using screens::PopupState;
using screens::WantToDisplayMenuParameters;
using RewardedResult = ads::AdRewardedResult<RewardedAdSourceType>;

// A path's request: the allowance asked under `key` at the moment the path fires.
inline auto AskInterstitial(const std::shared_ptr<ads::IInterstitialAllowedService>& allowance, std::string_view key) {
    return [service = allowance.get(), key](const auto&) {
        return WantToDisplayMenuParameters{service->CanShowInterstitialWithConfigKey(key)};
    };
}

// A path that never puts an interstitial first and does not ask the allowance.
inline auto NoInterstitial() {
    return [](const auto&) { return WantToDisplayMenuParameters{false}; };
}

// The popup state becomes Closed with this kind, whatever the closing reason.
inline auto ClosedWith(PopupType kind) {
    return [kind](const PopupState<PopupType>& state) {
        return state.TransitionState == screens::PopupTransitionState::Closed && state.CustomInfo == kind;
    };
}

// The in-game screen is current (any phase) and no popup is up: the back key there asks for the splash screen
// and for the pause screen at once.
inline bool BackKeyOnInGame(const screens::ICurrentMenuStateController& menus,
                            const screens::IPopupController<PopupType>& popups) {
    return menus.CurrentMenuState()->Value().Current == screens::MenuType::InGameMenu &&
           popups.CurrentPopupState()->Value().TransitionState == screens::PopupTransitionState::Closed;
}

}  // namespace detail

// The splash screen: after loading, from the pause, level and in-game screens' Home buttons, the end-of-level
// Home and Next buttons (rate popup not due) or the closing of the Home rate popup, the bar's Home button, the
// back key in game, and a level unlocked by a rewarded video from the splash screen.
class WantToDisplaySplashMenuStream final : public framework::AbstractHotStream<screens::WantToDisplayMenuParameters>,
                                            public screens::IWantToDisplaySplashMenuStream {
public:
    using Contracts = di::Contracts<screens::IWantToDisplaySplashMenuStream>;

protected:
    rx::Observable<screens::WantToDisplayMenuParameters> Describe() override {
        using Keys = RemoteConfigKeys;
        using screens::MenuType;
        const auto ask = [this](std::string_view key) {
            return detail::AskInterstitial(interstitialAllowedService_, key);
        };
        const auto notDue = [this](rx::Unit) {
            return !rateApplicationPopupShouldBeShownController_->RateApplicationShouldBeShown()->Value();
        };
        return rx::Merge<screens::WantToDisplayMenuParameters>({
            rx::From(loadingCompletedStream_).Select(ask(Keys::AdInterstitialLoadingToSplashEnabled)),
            pauseMenuHomeButton_->OnClick().Select(ask(Keys::AdInterstitialPauseToSplashEnabled)),
            levelMenuHomeButton_->OnClick().Select(ask(Keys::AdInterstitialLevelsToSplashEnabled)),
            rx::From(wantToBackStream_)
                .Where([this](rx::Unit) {
                    return detail::BackKeyOnInGame(*currentMenuStateController_, *popupController_);
                })
                .Select(ask(Keys::AdInterstitialOptionsToSplashEnabled)),
            rx::From(popupController_->CurrentPopupState())
                .Where(detail::ClosedWith(PopupType::RateApplicationAfterEndGameSplash))
                .Select(ask(Keys::AdInterstitialEndGameToSplashEnabled)),
            rx::From(navigationMenuButtonClickedStream_)
                .Where([](NavigationMenuButtonEnum button) { return button == NavigationMenuButtonEnum::Home; })
                .Select(ask(Keys::AdInterstitialOptionsToSplashEnabled)),
            rx::From(adRewardedResultStream_)
                .Where([this](const detail::RewardedResult& result) {
                    return result.SourceInfo == RewardedAdSourceType::LevelUnlock &&
                           currentMenuStateController_->CurrentMenuState()->Value().Previous == MenuType::SplashMenu;
                })
                .Select(detail::NoInterstitial()),
            endGameMenuHomeButton_->OnClick().Where(notDue).Select(ask(Keys::AdInterstitialEndGameToSplashEnabled)),
            endGameMenuNextLevelButton_->OnClick().Where(notDue).Select(
                ask(Keys::AdInterstitialEndGameToSplashEnabled)),
            inGameMenuHomeButton_->OnClick().Select(ask(Keys::AdInterstitialInGameToSplashEnabled)),
        });
    }

private:
    DI_INJECT(di::WithId(endGameMenuHomeButton_, EndGameMenuHomeButton),
              di::WithId(endGameMenuNextLevelButton_, screens::EndGameMenuNextLevelButton),
              di::WithId(pauseMenuHomeButton_, screens::PauseMenuHomeButton),
              di::WithId(levelMenuHomeButton_, LevelMenuHomeButton),
              di::WithId(inGameMenuHomeButton_, screens::InGameMenuHomeButton), loadingCompletedStream_,
              wantToBackStream_, currentMenuStateController_, popupController_, interstitialAllowedService_,
              rateApplicationPopupShouldBeShownController_, navigationMenuButtonClickedStream_, adRewardedResultStream_)
    std::shared_ptr<engine::Button> endGameMenuHomeButton_;
    std::shared_ptr<engine::Button> endGameMenuNextLevelButton_;
    std::shared_ptr<engine::Button> pauseMenuHomeButton_;
    std::shared_ptr<engine::Button> levelMenuHomeButton_;
    std::shared_ptr<engine::Button> inGameMenuHomeButton_;
    std::shared_ptr<gameplay::ILoadingCompletedStream> loadingCompletedStream_;
    std::shared_ptr<screens::IWantToBackStream> wantToBackStream_;
    std::shared_ptr<screens::ICurrentMenuStateController> currentMenuStateController_;
    std::shared_ptr<screens::IPopupController<PopupType>> popupController_;
    std::shared_ptr<ads::IInterstitialAllowedService> interstitialAllowedService_;
    std::shared_ptr<services::IRateApplicationPopupShouldBeShownController>
        rateApplicationPopupShouldBeShownController_;
    std::shared_ptr<INavigationMenuButtonClickedStream> navigationMenuButtonClickedStream_;
    std::shared_ptr<ads::IAdRewardedResultStream<RewardedAdSourceType>> adRewardedResultStream_;
};

// The in-game screen: the splash screen's Play button, the end-of-level Retry (rate popup not due) or the closing
// of the Retry and Next rate popups, the pause screen's Resume, Retry and back key, a chosen level, and every
// rewarded result (an in-game hint result twice).
template <class TLevelConfigData>
class WantToDisplayInGameMenuStream final : public framework::AbstractHotStream<screens::WantToDisplayMenuParameters>,
                                            public screens::IWantToDisplayInGameMenuStream {
public:
    using Contracts = di::Contracts<screens::IWantToDisplayInGameMenuStream>;
    using Level = screens::LevelConfigurationPtr<TLevelConfigData>;

protected:
    rx::Observable<screens::WantToDisplayMenuParameters> Describe() override {
        using Keys = RemoteConfigKeys;
        const auto ask = [this](std::string_view key) {
            return detail::AskInterstitial(interstitialAllowedService_, key);
        };
        // Retry and a chosen level also name the level to load: the level flow hears them first.
        const auto retryClicks =
            screens::AfterLevelFlowConnected(levelFlowConnected_, endGameMenuRetryButton_->OnClick());
        const auto selectedLevels =
            screens::AfterLevelFlowConnected(levelFlowConnected_, rx::From(wantToPlaySelectedLevelStream_));
        const auto popupStates = rx::From(popupController_->CurrentPopupState());
        const auto results = rx::From(adRewardedResultStream_);
        return rx::Merge<screens::WantToDisplayMenuParameters>({
            splashMenuPlayButton_->OnClickAsObservable().Select(ask(Keys::AdInterstitialSplashToInGameEnabled)),
            retryClicks
                .Where([this](rx::Unit) {
                    return !rateApplicationPopupShouldBeShownController_->RateApplicationShouldBeShown()->Value();
                })
                .Select(ask(Keys::AdInterstitialEndGameToInGameRetryEnabled)),
            pauseMenuResumeButton_->OnClick().Select(ask(Keys::AdInterstitialPauseToInGameResumeEnabled)),
            pauseMenuRetryButton_->OnClick().Select(ask(Keys::AdInterstitialPauseToInGameRetryEnabled)),
            results.Select(detail::NoInterstitial()),
            rx::From(wantToBackStream_)
                .Where([this](rx::Unit) {
                    return currentMenuStateController_->CurrentMenuState()->Value().Current ==
                           screens::MenuType::PauseMenu;
                })
                .Select(ask(Keys::AdInterstitialPauseToInGameResumeEnabled)),
            // Asked first, an attempt counted, even for a level that asks for a rewarded video, which then
            // comes without an interstitial.
            selectedLevels.Select([this](const Level& level) {
                const bool allowed = interstitialAllowedService_->CanShowInterstitialWithConfigKey(
                    Keys::AdInterstitialSplashToInGameEnabled);
                return screens::WantToDisplayMenuParameters{allowed && !level->RequireAdDisplay()};
            }),
            popupStates.Where(detail::ClosedWith(PopupType::RateApplicationAfterEndGameRetry))
                .Select(ask(Keys::AdInterstitialEndGameToInGameRetryEnabled)),
            popupStates.Where(detail::ClosedWith(PopupType::RateApplicationAfterEndGameNext))
                .Select(ask(Keys::AdInterstitialEndGameToInGameNextEnabled)),
            results
                .Where([](const detail::RewardedResult& result) {
                    return result.SourceInfo == RewardedAdSourceType::InGameHint;
                })
                .Select(detail::NoInterstitial()),
        });
    }

private:
    DI_INJECT(di::WithId(splashMenuPlayButton_, SplashMenuPlayButton),
              di::WithId(endGameMenuRetryButton_, screens::EndGameMenuRetryButton),
              di::WithId(pauseMenuRetryButton_, screens::PauseMenuRetryButton),
              di::WithId(pauseMenuResumeButton_, screens::PauseMenuResumeButton), currentMenuStateController_,
              wantToBackStream_, popupController_, interstitialAllowedService_,
              rateApplicationPopupShouldBeShownController_, wantToPlaySelectedLevelStream_, adRewardedResultStream_,
              levelFlowConnected_)
    std::shared_ptr<ui::IClickStream> splashMenuPlayButton_;
    std::shared_ptr<engine::Button> endGameMenuRetryButton_;
    std::shared_ptr<engine::Button> pauseMenuRetryButton_;
    std::shared_ptr<engine::Button> pauseMenuResumeButton_;
    std::shared_ptr<screens::ICurrentMenuStateController> currentMenuStateController_;
    std::shared_ptr<screens::IWantToBackStream> wantToBackStream_;
    std::shared_ptr<screens::IPopupController<PopupType>> popupController_;
    std::shared_ptr<ads::IInterstitialAllowedService> interstitialAllowedService_;
    std::shared_ptr<services::IRateApplicationPopupShouldBeShownController>
        rateApplicationPopupShouldBeShownController_;
    std::shared_ptr<screens::IWantToPlaySelectedLevelStream<TLevelConfigData>> wantToPlaySelectedLevelStream_;
    std::shared_ptr<ads::IAdRewardedResultStream<RewardedAdSourceType>> adRewardedResultStream_;
    std::shared_ptr<screens::ILevelFlowConnectedStream> levelFlowConnected_;
};

// The level screen, for every click of the splash screen's Level-menu button.
class WantToDisplayLevelMenuStream final : public framework::AbstractHotStream<screens::WantToDisplayMenuParameters>,
                                           public screens::IWantToDisplayLevelMenuStream {
public:
    using Contracts = di::Contracts<screens::IWantToDisplayLevelMenuStream>;

protected:
    rx::Observable<screens::WantToDisplayMenuParameters> Describe() override {
        return splashMenuLevelMenuButton_->OnClickAsObservable().Select(
            detail::AskInterstitial(interstitialAllowedService_, RemoteConfigKeys::AdInterstitialSplashToLevelEnabled));
    }

private:
    DI_INJECT(di::WithId(splashMenuLevelMenuButton_, SplashMenuLevelMenuButton), interstitialAllowedService_)
    std::shared_ptr<ui::IClickStream> splashMenuLevelMenuButton_;
    std::shared_ptr<ads::IInterstitialAllowedService> interstitialAllowedService_;
};

// The options screen: the splash screen's Option-menu button and the bar's Settings button.
class WantToDisplayOptionMenuStream final : public framework::AbstractHotStream<screens::WantToDisplayMenuParameters>,
                                            public screens::IWantToDisplayOptionMenuStream {
public:
    using Contracts = di::Contracts<screens::IWantToDisplayOptionMenuStream>;

protected:
    rx::Observable<screens::WantToDisplayMenuParameters> Describe() override {
        return splashMenuOptionMenuButton_->OnClickAsObservable()
            .Merge(
                rx::From(navigationMenuButtonClickedStream_)
                    .Where([](NavigationMenuButtonEnum button) { return button == NavigationMenuButtonEnum::Settings; })
                    .Select([](NavigationMenuButtonEnum) { return rx::Unit{}; }))
            .Select(detail::AskInterstitial(interstitialAllowedService_,
                                            RemoteConfigKeys::AdInterstitialSplashToOptionsEnabled));
    }

private:
    DI_INJECT(di::WithId(splashMenuOptionMenuButton_, SplashMenuOptionMenuButton), navigationMenuButtonClickedStream_,
              interstitialAllowedService_)
    std::shared_ptr<ui::IClickStream> splashMenuOptionMenuButton_;
    std::shared_ptr<INavigationMenuButtonClickedStream> navigationMenuButtonClickedStream_;
    std::shared_ptr<ads::IInterstitialAllowedService> interstitialAllowedService_;
};

// The pause screen: the in-game Pause button, and the back key in game with no popup up.
class WantToDisplayPauseMenuStream final : public framework::AbstractHotStream<screens::WantToDisplayMenuParameters>,
                                           public screens::IWantToDisplayPauseMenuStream {
public:
    using Contracts = di::Contracts<screens::IWantToDisplayPauseMenuStream>;

protected:
    rx::Observable<screens::WantToDisplayMenuParameters> Describe() override {
        return inGameMenuPauseButton_->OnClick()
            .Merge(rx::From(wantToBackStream_).Where([this](rx::Unit) {
                return detail::BackKeyOnInGame(*currentMenuStateController_, *popupController_);
            }))
            .Select(detail::AskInterstitial(interstitialAllowedService_,
                                            RemoteConfigKeys::AdInterstitialInGameToPauseEnabled));
    }

private:
    DI_INJECT(di::WithId(inGameMenuPauseButton_, InGameMenuPauseButton), wantToBackStream_, currentMenuStateController_,
              popupController_, interstitialAllowedService_)
    std::shared_ptr<engine::Button> inGameMenuPauseButton_;
    std::shared_ptr<screens::IWantToBackStream> wantToBackStream_;
    std::shared_ptr<screens::ICurrentMenuStateController> currentMenuStateController_;
    std::shared_ptr<screens::IPopupController<PopupType>> popupController_;
    std::shared_ptr<ads::IInterstitialAllowedService> interstitialAllowedService_;
};

// The achievements screen, for the bar's Achievements button, under the options key. The screen machine takes
// no achievements request, so nothing follows.
class WantToDisplayAchievementsMenuStream final
    : public framework::AbstractHotStream<screens::WantToDisplayMenuParameters>,
      public screens::IWantToDisplayAchievementsMenuStream {
public:
    using Contracts = di::Contracts<screens::IWantToDisplayAchievementsMenuStream>;

protected:
    rx::Observable<screens::WantToDisplayMenuParameters> Describe() override {
        return rx::From(navigationMenuButtonClickedStream_)
            .Where([](NavigationMenuButtonEnum button) { return button == NavigationMenuButtonEnum::Achievements; })
            .Select(detail::AskInterstitial(interstitialAllowedService_,
                                            RemoteConfigKeys::AdInterstitialSplashToOptionsEnabled));
    }

private:
    DI_INJECT(navigationMenuButtonClickedStream_, interstitialAllowedService_)
    std::shared_ptr<INavigationMenuButtonClickedStream> navigationMenuButtonClickedStream_;
    std::shared_ptr<ads::IInterstitialAllowedService> interstitialAllowedService_;
};

// The advertisement screen, for every rewarded video about to be shown, without an interstitial.
class WantToDisplayAdvertisementMenuStream final
    : public framework::AbstractHotStream<screens::WantToDisplayMenuParameters>,
      public screens::IWantToDisplayAdvertisementMenuStream {
public:
    using Contracts = di::Contracts<screens::IWantToDisplayAdvertisementMenuStream>;

protected:
    rx::Observable<screens::WantToDisplayMenuParameters> Describe() override {
        return rx::From(wantToPrepareForShowRewardedStream_).Select(detail::NoInterstitial());
    }

private:
    DI_INJECT(wantToPrepareForShowRewardedStream_)
    std::shared_ptr<ads::IWantToPrepareForShowRewardedStream<RewardedAdSourceType>> wantToPrepareForShowRewardedStream_;
};

}  // namespace baselode
